/*
 * Editor for the company entries of Kelo.ini. LoadList reads sections CONEXION1..CONEXIONn into
 * grid rows 1..n, below header row 0. The toolbar buttons add, change, delete and reorder those
 * rows, and SaveList writes them all back in one IniEdit commit when the window closes. The tag is
 * the change flag: onLoad sets "N", and markChanged sets "S" after a delete, a move or a save from
 * the detail window; closeEvent saves only when it reads "S". "Nueva" and "Modificar" open a
 * frmCat_ConexionesData window that writes back through addEntry or setEntry, and m_detail tracks
 * it so closing the list also closes it.
 */
#include "frmCat_Conexiones.h"
#include "shell/shared/WindowNames.h"
#include "frmCat_ConexionesData.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Kelo.ini lists at most this many companies, as the login window reads it.
constexpr int kMaxCompanies = 999;

// Shared by LoadList and SaveList, so the count is read and written under the same section and
// key.
const QString kGeneral = QStringLiteral("GENERAL");
const QString kCount = QStringLiteral("CONEXIONES");

// entrySection(3) gives "CONEXION3"; numbering starts at 1.
QString entrySection(int n) { return QStringLiteral("CONEXION") + QString::number(n); }

} // namespace

frmCat_Conexiones::frmCat_Conexiones(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmCat_Conexiones);
    setWindowTitle(QStringLiteral("Empresas"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // Each tool is registered under a one-letter key, which tool() looks up later.
    Toolbar1 = newKeyToolBar(this);
    addTool(QStringLiteral("N"), QStringLiteral("Nueva"), QStringLiteral("Agregar Conexion"),
            &frmCat_Conexiones::NewEntry);
    addTool(QStringLiteral("M"), QStringLiteral("Modificar"), QStringLiteral("Modificar Conexion"),
            &frmCat_Conexiones::ChangeEntry);
    addTool(QStringLiteral("E"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar Conexion"),
            &frmCat_Conexiones::DeleteEntry);
    addTool(QStringLiteral("U"), QStringLiteral("Subir"), QStringLiteral("Subir Prioriodad"),
            &frmCat_Conexiones::MoveUp);
    addTool(QStringLiteral("B"), QStringLiteral("Bajar"), QStringLiteral("Bajar Prioridad"),
            &frmCat_Conexiones::MoveDown);
    // The "S" tool only closes the window; the save happens in closeEvent, and only when the tag
    // is "S".
    connect(addKeyTool(Toolbar1, QStringLiteral("S"), QStringLiteral("Regresar"), QStringLiteral("Regresar")),
            &QAction::triggered, this, &QWidget::close);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(ColNumber);
    // Column 0 is a fixed, unnamed column, which is why the Column numbers start at 1; a single
    // row leaves only the header.
    vsData->setCols(7);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const char* const headers[] = {"", "#", "Empresa", "Servidor", "WS1", "WS2", "WebService"};
    // Header texts go into row 0, which every loop over entries skips by starting at 1.
    for (int c = 0; c < 7; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColDataType(ColWebService, FlexGrid::ColType::Boolean);
    vsData->setColWidth(0, 150);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Toolbar1);
    main->addWidget(vsData, 1);

    setFixedSize(640, 330);
}

frmCat_Conexiones::~frmCat_Conexiones() = default;

QAction* frmCat_Conexiones::addTool(const QString& key, const QString& caption, const QString& tooltip,
                                    void (frmCat_Conexiones::*slot)())
{
    QAction* a = addKeyTool(Toolbar1, key, caption, tooltip);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction* frmCat_Conexiones::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

void frmCat_Conexiones::onLoad()
{
    // Starts unchanged: reading the file never calls markChanged, so closing without edits writes
    // nothing.
    setTag(QStringLiteral("N"));
    LoadList();
}

void frmCat_Conexiones::LoadList()
{
    // The path is set again here, so SaveList writes the same file this list was read from.
    ls().IniPath = ProgramFile(QStringLiteral("Kelo.ini"));
    const QString& ini = ls().IniPath;
    const double count = ValNoCommas(ReadIni(ini, kGeneral, kCount, QStringLiteral("0")));
    // Clamped as in the login window: 2.7 gives 2, 0 or less gives none, above 999 gives 999.
    const int entries = count < 1 ? 0 : count > kMaxCompanies ? kMaxCompanies : int(count);

    // Everything but the header is dropped first, so a second load does not duplicate rows.
    vsData->setRows(1);
    for (int n = 1; n <= entries; ++n) {
        const QString section = entrySection(n);
        const auto value = [&](const char* key) { return ReadIni(ini, section, QString::fromLatin1(key), QString()); };
        addEntry(QString::number(n), value("NOMBRE"), value("SERVER"), value("WS1"), value("WS2"),
                 ReadIni(ini, section, QStringLiteral("WEBSERVICE"), QStringLiteral("0")) == QLatin1String("1"));
    }
    fitColumns();
}

void frmCat_Conexiones::addEntry(const QString& number, const QString& name, const QString& server,
                                 const QString& ws1, const QString& ws2, bool webService)
{
    // The new row's index is the current row count: with the header and 3 entries, rows() is 4 and
    // the entry lands in row 4.
    const int row = vsData->rows();
    vsData->setRows(row + 1);
    vsData->setTextMatrix(row, ColNumber, number);
    setEntry(row, name, server, ws1, ws2, webService);
}

void frmCat_Conexiones::setEntry(int row, const QString& name, const QString& server, const QString& ws1,
                                 const QString& ws2, bool webService)
{
    // The header row and rows past the end are ignored, so a stale row number from a detail window
    // writes nothing.
    if (row < 1 || row >= vsData->rows()) return;
    vsData->setTextMatrix(row, ColName, name);
    vsData->setTextMatrix(row, ColServer, server);
    vsData->setTextMatrix(row, ColWs1, ws1);
    vsData->setTextMatrix(row, ColWs2, ws2);
    vsData->setCellChecked(row, ColWebService, webService ? FlexGrid::Checked : FlexGrid::Unchecked);
}

void frmCat_Conexiones::fitColumns() { vsData->autoSize(ColNumber, ColWebService); }

frmCat_ConexionesData* frmCat_Conexiones::detailWindow() const { return m_detail; }

// True only when there is at least one entry and the current row is not the header.
bool frmCat_Conexiones::hasSelectedEntry() const { return vsData->rows() > 1 && vsData->row() >= 1; }

void frmCat_Conexiones::openDetail(frmCat_ConexionesData* detail)
{
    // As a QPointer, m_detail reads null once the detail window is destroyed.
    m_detail = detail;
    // When the detail window closes, control returns to this list; closeEvent cuts this connection
    // before closing the detail itself.
    connect(detail, &KeloWindow::closed, this, [this] { returnToOpener(this); });
    openChild(this, detail);
}

void frmCat_Conexiones::NewEntry()
{
    auto* d = new frmCat_ConexionesData(this);
    d->ensureLoaded();
    // Both branches give rows(): with 3 entries, rows() is 4, so the new entry is numbered 4; with
    // none it is 1.
    d->setNumber(vsData->rows() <= 1 ? QStringLiteral("1") : QString::number(vsData->rows()));
    // "N" makes Grabar append a row through addEntry.
    d->setMode(QStringLiteral("N"));
    openDetail(d);
}

void frmCat_Conexiones::ChangeEntry()
{
    if (!hasSelectedEntry()) return;
    const int row = vsData->row();
    auto* d = new frmCat_ConexionesData(this);
    d->setMode(QStringLiteral("M"));
    // The detail window's tag carries the grid row that Grabar passes back to setEntry.
    d->setTag(QString::number(row));
    d->showEntry(vsData->textMatrix(row, ColNumber), vsData->textMatrix(row, ColName), vsData->textMatrix(row, ColServer),
                 vsData->textMatrix(row, ColWs1), vsData->textMatrix(row, ColWs2),
                 vsData->cellChecked(row, ColWebService) == FlexGrid::Checked);
    openDetail(d);
}

void frmCat_Conexiones::DeleteEntry()
{
    if (!hasSelectedEntry()) return;
    const int row = vsData->row();
    if (!askYesNo(QStringLiteral("Desea eliminar la conexion [") + vsData->textMatrix(row, ColName)
                      + QStringLiteral("]?"),
                  QStringLiteral("Eliminar?")))
        return;
    vsData->removeItem(row);
    // Renumbering keeps the numbers consecutive: deleting entry 2 of 4 turns the old 3 and 4 into
    // 2 and 3.
    for (int r = 1; r < vsData->rows(); ++r) vsData->setTextMatrix(r, ColNumber, QString::number(r));
    markChanged();
}

void frmCat_Conexiones::swapRows(int a, int b)
{
    // The numbers stay in place: only the entries change rows.
    for (int c = ColName; c <= ColWebService; ++c) {
        const QString t = vsData->textMatrix(a, c);
        vsData->setTextMatrix(a, c, vsData->textMatrix(b, c));
        vsData->setTextMatrix(b, c, t);
    }
    // The highlight follows the moved entry, so pressing Subir again keeps moving the same entry.
    vsData->select(b, 1, b, vsData->cols() - 1);
    markChanged();
}

void frmCat_Conexiones::MoveUp()
{
    const int row = vsData->row();
    // Row 1 is already first and cannot move up.
    if (!hasSelectedEntry() || row < 2) return;
    swapRows(row, row - 1);
}

void frmCat_Conexiones::MoveDown()
{
    const int row = vsData->row();
    // The last row cannot move down.
    if (!hasSelectedEntry() || row >= vsData->rows() - 1) return;
    swapRows(row, row + 1);
}

bool frmCat_Conexiones::SaveList()
{
    const QString& ini = ls().IniPath;
    // Row 0 is the header, so a grid of 4 rows saves 3 entries.
    const int entries = vsData->rows() - 1;
    // The count and the sections go out in one write: a failure leaves the
    // file as it was, never a count that names the wrong sections.
    IniEdit edit(ini);
    for (int n = 1; n <= entries; ++n) {
        const QString section = entrySection(n);
        edit.set(section, QStringLiteral("NOMBRE"), vsData->textMatrix(n, ColName));
        edit.set(section, QStringLiteral("SERVER"), vsData->textMatrix(n, ColServer));
        // The grid has no DATABASE column; every entry is written with this fixed value.
        edit.set(section, QStringLiteral("DATABASE"), QStringLiteral("CorvanaCore"));
        edit.set(section, QStringLiteral("WS1"), vsData->textMatrix(n, ColWs1));
        edit.set(section, QStringLiteral("WS2"), vsData->textMatrix(n, ColWs2));
        // The check box is saved as "1" or "0", the same texts LoadList reads back.
        edit.set(section, QStringLiteral("WEBSERVICE"),
                 vsData->cellChecked(n, ColWebService) == FlexGrid::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Sections beyond the new count stay as they are: only 1..CONEXIONES are read.
    edit.set(kGeneral, kCount, QString::number(entries));
    if (edit.commit()) return true;
    showMessage(QStringLiteral("No se pudo guardar la lista de empresas en el archivo %1; el archivo quedó como "
                               "estaba y los cambios siguen en la ventana.\nDetalle: %2")
                    .arg(QDir::toNativeSeparators(ini), edit.errorText()),
                QStringLiteral("Error"), UserDialogs::Icon::Critical);
    return false;
}

void frmCat_Conexiones::closeEvent(QCloseEvent* e)
{
    // A detail window still open loses its input; the list is what gets saved.
    if (m_detail) {
        // Disconnected first, so the detail's closed signal does not send control back to a list
        // that is itself closing.
        disconnect(m_detail, nullptr, this, nullptr);
        m_detail->close();
    }
    // A list that could not be written stays open with its changes, unless
    // the user would rather leave without them: the file stays as it was.
    if (tag() == QLatin1String("S") && !SaveList()
        && !askYesNo(QStringLiteral("¿Desea salir sin grabar los cambios?"), QStringLiteral("Error"))) {
        e->ignore();
        returnToOpener(this);
        return;
    }
    // The login window that opened the editor is enabled and reloads its list
    // when it hears closed().
    KeloWindow::closeEvent(e);
}

} // namespace kelo

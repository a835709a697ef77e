/*
 * Lists the payable documents of one petty-cash fund, whose IdCajaChica is this window's Tag and
 * whose name is the rest of the caption. The list loads on the first activation and afterwards
 * only through GetCxPTem, which is also the reload hook other windows call after a document is
 * written or brought in. Toolbar actions, double-click and Enter hand the selected grid row to the
 * shared pending-document helpers. Deleting reads the hidden mark column to choose between
 * deleting the document and only detaching it from the fund. Printing sends the fund id and the
 * fund name to the petty-cash report.
 */
#include "frmMov_CajaChicaCon.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_LiquidacionesCxP.h"
#include "arMov_CajaChica.h"
#include "calls/ServerCalls.h"
#include "payables/frmMov_MovimientoData.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The fund selector builds this caption from the same text followed by the fund's name, so
// fundName can strip it off again.
const QString kCaptionHead = QStringLiteral("Ingreso de Documentos - ");
// Hidden column that holds the server's xColor; GetCxPTem writes "0" there for a null value, and
// DeleteDocument treats exactly "0" as one of the fund's own documents.
constexpr int kMarkCol = 10;

} // namespace

frmMov_CajaChicaCon::frmMov_CajaChicaCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_CajaChicaCon);
    setWindowTitle(QStringLiteral("Ingreso de Documentos"));

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "N", "Nuevo", "Agregar Registro"), &QAction::triggered, this,
            &frmMov_CajaChicaCon::NewDocument);
    connect(addKeyTool(Toolbar1, "M", "Modificar", "Modificar Registro"), &QAction::triggered, this,
            &frmMov_CajaChicaCon::EditDocument);
    connect(addKeyTool(Toolbar1, "D", "Eliminar", "Eliminar Registro"), &QAction::triggered, this,
            &frmMov_CajaChicaCon::DeleteDocument);
    connect(addKeyTool(Toolbar1, "V", "Validar", "Registrar Movimiento"), &QAction::triggered, this,
            &frmMov_CajaChicaCon::ValidateDocument);
    connect(addKeyTool(Toolbar1, "I", "Imprimir"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_CajaChicaCon::PrintPettyCash));
    connect(addKeyTool(Toolbar1, "Im", "Importar", "Importar desde CxP"), &QAction::triggered, this,
            &frmMov_CajaChicaCon::ImportDocument);
    addExitTool(Toolbar1, this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 1 holds the IdCxP that DeleteDocument sends to the server.
    vsData->setKeyCol(1);   // IdCxP
    vsData->setCols(11);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const char* const headers[] = {"",       "IdTabla", "Proveedor", "Documento",  "Numero", "Fecha",
                                   "Vence",  "Moneda",  "Valor",     "IdDocGasto", "xColor"};
    // One header per column, so this loop count and the array must stay at the 11 set by setCols.
    for (int c = 0; c < 11; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    vsData->setColHidden(1, true);
    vsData->setColHidden(9, true);
    vsData->setColHidden(kMarkCol, true);
    vsData->setColAlignment(8, FlexGrid::Align::Right);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(vsData, 1);

    connect(vsData, &FlexGrid::dblClick, this, &frmMov_CajaChicaCon::EditDocument);
    // Setting key to 0 consumes Enter so the grid does not also act on it before the editor opens.
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            EditDocument();
        }
    });

    resize(10350 / 15, 5910 / 15);
}

frmMov_CajaChicaCon::~frmMov_CajaChicaCon() = default;

// A function-local static, so the color is built on the first call and every window shares it.
const QColor& frmMov_CajaChicaCon::attachedColor()
{
    static const QColor green = FlexGrid::vbColor(0x8000);
    return green;
}

QAction* frmMov_CajaChicaCon::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

// For example, the caption "Ingreso de Documentos - Caja Norte" yields "Caja Norte";
// QString::remove drops every occurrence of the head, not only the leading one.
QString frmMov_CajaChicaCon::fundName() const
{
    QString name = windowTitle();
    name.remove(kCaptionHead);
    return name;
}

ExecText frmMov_CajaChicaCon::listCommand(const QString& idCajaChica)
{
    return ExecText::call(calls::GetPagosCxP::FundDocuments)
        .num(QStringLiteral("IdCajaChica"), ValNoCommas(idCajaChica));
}

ExecText frmMov_CajaChicaCon::deleteCommand(const QString& idCxP)
{
    return ExecText::call(calls::SetPagosCxP::Delete)
        .num(QStringLiteral("IdCxP"), ValNoCommas(idCxP));
}

ExecText frmMov_CajaChicaCon::detachCommand(const QString& idCxP, const QString& idCajaChica)
{
    return ExecText::call(calls::SetPagosCxP::TakeOutOfFund)
        .num(QStringLiteral("IdCxP"), ValNoCommas(idCxP))
        .num(QStringLiteral("IdCajaChica"), ValNoCommas(idCajaChica))
        .lead(QStringLiteral(","));
}

ExecText frmMov_CajaChicaCon::printCommand(const QString& idCajaChica)
{
    return ExecText::call(calls::GetPagosCxP::FundPrint)
        .num(QStringLiteral("IdCajaChica"), ValNoCommas(idCajaChica));
}

void frmMov_CajaChicaCon::onActivate()
{
    // Loaded once; afterwards only GetCxPTem refreshes the list, so coming
    // back from the editor or a dialog does not reload it on that account.
    if (m_listed) return;
    m_listed = true;
    Guarded([this] { GetCxPTem(); });
}

void frmMov_CajaChicaCon::resizeEvent(QResizeEvent* e)
{
    KeloWindow::resizeEvent(e);
    if (isMinimized()) return;
    fitColumns();
}

// Columns 1 to the last fitted to their texts, after each load and resize.
void frmMov_CajaChicaCon::fitColumns() { vsData->autoSize(1, vsData->cols() - 1); }

// Resets the grid to its header row, so each call rebuilds the list instead of adding to it.
void frmMov_CajaChicaCon::GetCxPTem()
{
    vsData->setRows(1);
    const RowSet rs = RunCommand(listCommand(tag()));
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                            {2, QStringLiteral("Proveedor")},
                            {3, QStringLiteral("DocumentoGasto")},
                            {4, QStringLiteral("Numero")},
                            FlexGrid::Field::date(5, QStringLiteral("Fecha")),
                            FlexGrid::Field::date(6, QStringLiteral("Vence")),
                            {7, QStringLiteral("IdMoneda")},
                            FlexGrid::Field::amount(8, QStringLiteral("Valor")),
                            {9, QStringLiteral("IdDocGasto")},
                            {kMarkCol, QStringLiteral("xColor"), [](const Value& v) { return v.isNull() ? QStringLiteral("0") : v.toString(); }}});
    vsData->setRedraw(false);
    // Record i lands on grid row i + 1 because row 0 holds the headers. Rows with a nonzero mark
    // are colored across columns 1 to kMarkCol. Every other row gets a default QColor, which
    // clears any color left from an earlier load. Redraw stays off until the loop and the column
    // fitting are done.
    for (int i = 0; i < rs.size(); ++i) {
        const bool attached = rs.at(i, QStringLiteral("xColor")).toDouble() != 0;
        vsData->setForeColor(i + 1, 1, i + 1, kMarkCol, attached ? attachedColor() : QColor());
    }
    fitColumns();
    vsData->setRedraw(true);
}

bool frmMov_CajaChicaCon::hasSelection() const { return PendingRowChosen(vsData); }

void frmMov_CajaChicaCon::NewDocument() { OpenNewPendingDocument(this); }

void frmMov_CajaChicaCon::EditDocument() { OpenPendingDocument(this, vsData); }

void frmMov_CajaChicaCon::ValidateDocument() { OpenPendingDocumentEntry(this, vsData); }

void frmMov_CajaChicaCon::DeleteDocument()
{
    // Needs a data row selected; a disabled window, such as one waiting on a child, ignores the
    // action.
    if (!isEnabled() || !hasSelection()) return;
    const int row = vsData->row();
    const QString id = vsData->textMatrix(row, 1);
    // The fund's own document is deleted from the accounts payable; one that
    // was brought in only leaves the fund. Each question says which.
    const bool own = vsData->textMatrix(row, kMarkCol) == QLatin1String("0");
    const QString document = vsData->textMatrix(row, 3) + QLatin1Char(' ') + vsData->textMatrix(row, 4);
    if (own) {
        if (!askYesNo(QStringLiteral("Desea eliminar el registro seleccionado?\n\nEl documento %1 se borrara de las "
                                     "cuentas por pagar.")
                          .arg(document),
                      QStringLiteral("Eliminar?")))
            return;
    } else if (!askYesNo(QStringLiteral("Desea quitar el documento %1 de esta caja chica?\n\nEl documento no se borra: "
                                        "sigue en las cuentas por pagar.")
                             .arg(document),
                         QStringLiteral("Quitar?"))) {
        return;
    }
    Guarded([&] {
        // The list is reloaded before the server's answer is checked for an error row, so the grid
        // shows the server's current state even when the error is then reported.
        RowSet answer = RunCommand(own ? deleteCommand(id) : detachCommand(id, tag()));
        GetCxPTem();
        CheckErrorRow(answer);
    });
}

void frmMov_CajaChicaCon::PrintPettyCash()
{
    if (!isEnabled()) return;
    // Qualified with kelo:: so it reaches the free report function rather than this member of the
    // same name, which would call itself.
    kelo::PrintPettyCash(printCommand(tag()), fundName());
}

void frmMov_CajaChicaCon::ImportDocument()
{
    if (!isEnabled()) return;
    KeloWindow* picker = nullptr;
    // Guarded returns false when building the picker fails, and then nothing is opened.
    if (!Guarded([&] { picker = new frmMov_LiquidacionesCxP; })) return;
    picker->setTag(QStringLiteral("2"));
    // The picker's "Consulta" control is emptied only if it exists; a missing control is skipped.
    if (QWidget* search = findControl(picker, QStringLiteral("Consulta"))) setControlText(search, QString());
    openChild(this, picker);
}

} // namespace kelo

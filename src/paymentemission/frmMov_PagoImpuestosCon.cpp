/*
 * Lists the customs-duty payments in a grid and drives their upkeep. The toolbar, a double-click
 * or Enter on the grid opens frmMov_PagoImpuestosData on a new payment or on the selected one.
 * Delete and Apply send server calls and reload the list, and Regimenes opens the regime catalog
 * after a permission check. GetCxPImp is the one path that fills the grid: it binds each answer
 * column named in kColumns to grid columns 1 to 13 with its format, and column 1 holds the hidden
 * payment key that every row action reads. Applying prints a debit note from row values taken
 * before the call, then reloads the list.
 */
#include "frmMov_PagoImpuestosCon.h"
#include "shell/shared/WindowNames.h"
#include "arNotaDebitoBan.h"
#include "frmMov_PagoImpuestosData.h"
#include "calls/ServerCalls.h"
#include "masterdata/frmCat_PagoImpuestosRegimenes.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/Permissions.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Answer columns of the list, in grid columns 1 to 13, with their formats.
enum class Shown { Text, Date, Amount, Rate };
// Ties one grid column's header and its answer column to how the value is formatted and aligned.
struct ListColumn {
    const char* header;
    const char* answer;
    Shown shown;
    FlexGrid::Align align;
};
// Entry i fills grid column i + 1, so this order fixes the column numbers read elsewhere: 2 is
// Numero, 9 to 11 are Base, Dai and Iva, and 12 and 13 are Banco and Cuenta, as declarationSummary
// and ApplyPayment expect.
const ListColumn kColumns[] = {{"IdTabla", "IdPagoImpuesto", Shown::Text, FlexGrid::Align::General},
                               {"Numero", "NumeroPoliza", Shown::Text, FlexGrid::Align::General},
                               {"Fecha", "Fecha", Shown::Date, FlexGrid::Align::General},
                               {"Regimen", "Regimen", Shown::Text, FlexGrid::Align::Left},
                               {"FOB", "FOB", Shown::Amount, FlexGrid::Align::Right},
                               {"Flete", "Flete", Shown::Amount, FlexGrid::Align::Right},
                               {"Seguro", "Seguro", Shown::Amount, FlexGrid::Align::Right},
                               {"Tasa", "Tasa", Shown::Rate, FlexGrid::Align::Right},
                               {"Base", "Base", Shown::Amount, FlexGrid::Align::Right},
                               {"Dai", "Dai", Shown::Amount, FlexGrid::Align::Right},
                               {"Iva", "Iva", Shown::Amount, FlexGrid::Align::Right},
                               {"Banco", "Banco", Shown::Text, FlexGrid::Align::General},
                               {"Cuenta", "Cuenta", Shown::Text, FlexGrid::Align::General}};
// The 13 entries of kColumns plus the fixed column 0.
constexpr int kCols = 14;

// Builds the bind field for one grid column. Dates and amounts get their formats, and a rate is an
// amount with 5 decimals, the same count the editor's Tasa box uses. Text falls through to a plain
// field.
FlexGrid::Field listField(int col, const ListColumn& c)
{
    const QString name = QString::fromLatin1(c.answer);
    switch (c.shown) {
    case Shown::Date: return FlexGrid::Field::date(col, name);
    case Shown::Amount: return FlexGrid::Field::amount(col, name);
    case Shown::Rate: return FlexGrid::Field::amount(col, name, 5);
    case Shown::Text: break;
    }
    return {col, name};
}

} // namespace

frmMov_PagoImpuestosCon::frmMov_PagoImpuestosCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_PagoImpuestosCon);
    setWindowTitle(QStringLiteral("Pago de Impuestos"));

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "N", "Nuevo", "Agregar Registro"), &QAction::triggered, this,
            &frmMov_PagoImpuestosCon::NewPayment);
    connect(addKeyTool(Toolbar1, "M", "Modificar", "Modificar Registro"), &QAction::triggered, this,
            &frmMov_PagoImpuestosCon::ModifyPayment);
    connect(addKeyTool(Toolbar1, "D", "Eliminar", "Eliminar Registro"), &QAction::triggered, this,
            &frmMov_PagoImpuestosCon::DeletePayment);
    connect(addKeyTool(Toolbar1, "V", "Aplicar", "Registrar Movimiento"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_PagoImpuestosCon::ApplyPayment));
    connect(addKeyTool(Toolbar1, "Re", "Regimenes"), &QAction::triggered, this, &frmMov_PagoImpuestosCon::OpenRegimes);
    addExitTool(Toolbar1, this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(1);   // IdPagoImpuesto
    vsData->setCols(kCols);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    vsData->setColWidth(0, 105);
    for (int c = 1; c < kCols; ++c) {
        const ListColumn& col = kColumns[c - 1];
        vsData->setTextMatrix(0, c, QString::fromLatin1(col.header));
        vsData->setColAlignment(c, col.align);
        // Column 2 (Numero) and column 10 (Dai) get their own widths; every other data column gets
        // 960.
        vsData->setColWidth(c, c == 2 ? 1005 : c == 10 ? 975 : 960);
    }
    // The key stays in the grid for the row actions to read but is not shown.
    vsData->setColHidden(1, true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(vsData, 1);

    connect(vsData, &FlexGrid::dblClick, this, &frmMov_PagoImpuestosCon::ModifyPayment);
    // Enter on the grid opens the selected payment as a double-click does; the key, passed by
    // reference, is zeroed so it counts as handled.
    connect(vsData, &FlexGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            ModifyPayment();
        }
    });

    resize(9030 / 15, 5895 / 15);
}

frmMov_PagoImpuestosCon::~frmMov_PagoImpuestosCon() = default;

QAction* frmMov_PagoImpuestosCon::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_PagoImpuestosCon::listCommand() { return ExecText::call(calls::GetPagosImpuestos::List); }

ExecText frmMov_PagoImpuestosCon::deleteCommand(const QString& id)
{
    return ExecText::call(calls::SetPagosImpuestos::Delete).numText(QStringLiteral("IdPagoImpuesto"), id);
}

ExecText frmMov_PagoImpuestosCon::applyCommand(const QString& id)
{
    ExecText e = ExecText::call(calls::SetPagosImpuestos::Apply);
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser);
    e.numText(QStringLiteral("IdPagoImpuesto"), id);
    return e;
}

void frmMov_PagoImpuestosCon::onLoad()
{
    Guarded([this] { GetCxPImp(); });
}

void frmMov_PagoImpuestosCon::resizeEvent(QResizeEvent* e)
{
    KeloWindow::resizeEvent(e);
    // A minimized window has no useful size to fit the columns to.
    if (isMinimized()) return;
    vsData->autoSize(1, kCols - 1);
}

void frmMov_PagoImpuestosCon::GetCxPImp()
{
    // The query runs first: a failing one leaves the grid as it was.
    const RowSet rs = RunCommand(listCommand());
    // Fields are built in the same column order as the constructor's headers, so each header sits
    // over its own answer column.
    QList<FlexGrid::Field> fields;
    for (int c = 1; c < kCols; ++c) fields << listField(c, kColumns[c - 1]);
    vsData->bindRowSet(rs, fields);
    vsData->autoSize(1, kCols - 1);
}

// Row 0 is the header, so a payment counts as selected only when the current row is a data row and
// at least one data row exists.
bool frmMov_PagoImpuestosCon::hasSelection() const { return vsData->row() > 0 && vsData->rows() >= 2; }

void frmMov_PagoImpuestosCon::openEditor(bool isNew, const QString& key)
{
    // The editor gets this list so it can reload it after saving. The new flag and the key are set
    // before openChild shows it, and an empty key (a new payment) leaves its Tag untouched.
    auto* editor = new frmMov_PagoImpuestosData;
    editor->setList(this);
    editor->setNewPayment(isNew);
    if (!key.isEmpty()) editor->setTag(key);
    openChild(this, editor);
}

void frmMov_PagoImpuestosCon::NewPayment()
{
    if (!isEnabled()) return;
    openEditor(true, QString());
}

void frmMov_PagoImpuestosCon::ModifyPayment()
{
    if (!isEnabled() || !hasSelection()) return;
    openEditor(false, vsData->textMatrix(vsData->row(), 1));
}

void frmMov_PagoImpuestosCon::DeletePayment()
{
    if (!isEnabled() || !hasSelection()) return;
    // The key is read before the question box, while the current row is still the one the user
    // chose.
    const QString id = vsData->textMatrix(vsData->row(), 1);
    if (!askYesNo(QStringLiteral("Desea eliminar el registro seleccionado"), QStringLiteral("Eliminar?"))) return;
    Guarded([&] {
        RowSet answer = RunCommand(deleteCommand(id));
        // The list is reloaded before the answer is checked, so the grid shows what the server
        // kept whether the delete was done or refused.
        GetCxPImp();
        // An applied payment is not deleted; say why instead of nothing.
        CheckErrorRow(answer);
    });
}

QString frmMov_PagoImpuestosCon::declarationSummary(int row) const
{
    // Joins Numero, Base, Dai and Iva of the row, as "N, Base: B, DAI: D, IVA: I", with each value
    // as the grid shows it.
    return vsData->textMatrix(row, 2) + QStringLiteral(", Base: ") + vsData->textMatrix(row, 9) +
           QStringLiteral(", DAI: ") + vsData->textMatrix(row, 10) + QStringLiteral(", IVA: ") +
           vsData->textMatrix(row, 11);
}

void frmMov_PagoImpuestosCon::ApplyPayment()
{
    // The same selection test as hasSelection.
    if (!isEnabled() || !(vsData->row() > 0 && vsData->rows() > 1)) return;
    const int row = vsData->row();
    if (!askYesNo(QStringLiteral("Este proceso no tiene reversion desea aplicar el pago?"), QStringLiteral("Aplicar")))
        return;
    // The note's texts are taken from the row now, since the grid is reloaded at the end.
    const QString id = vsData->textMatrix(row, 1);
    const QString declaration = declarationSummary(row);
    const QString accountLine = vsData->textMatrix(row, 12) + QStringLiteral(" - ") + vsData->textMatrix(row, 13);
    RowSet answer;
    // When Guarded answers false or the answer carries an error row, nothing more happens: no note
    // is printed and the list is not reloaded.
    if (!Guarded([&] { answer = RunCommand(applyCommand(id)); })) return;
    if (!CheckErrorRow(answer)) return;
    // The bank movement of the applied payment comes from the first answer row; an empty answer
    // gives 0, which is passed to the note as it is.
    const qint64 movement = answer.size() ? answer.at(0, QStringLiteral("IdMovBanco")).toInt() : 0;
    PrintCustomsDebitNote(movement, declaration, accountLine);
    // Reloaded after printing so the applied payment shows as it now stands.
    Guarded([this] { GetCxPImp(); });
}

void frmMov_PagoImpuestosCon::OpenRegimes()
{
    if (!isEnabled()) return;
    bool granted = false;
    // The catalog opens only when the permission check ran and granted access to the current user.
    if (!Guarded([&] { granted = HasPermission(QStringLiteral("AE02"), ls().CurrentUser); }) || !granted) return;
    auto* catalog = new frmCat_PagoImpuestosRegimenes;
    catalog->setOpener(this);
    openChild(this, catalog);
}

} // namespace kelo

/*
 * Implements the expense catalog: a search-driven grid list with a workbook export, and an edit
 * window for one expense. The edit window holds the description, initials, a proration flag, an
 * expense group, an account and a purchase-book type. The list sends the search text with the
 * GetGastosCompra list call and binds the result to a five-column grid, whose column 1 holds the
 * key and is hidden. The edit window fills its two combos in loadLists, loads a record by its
 * code, and saves through SetGastosCompra Insert or Update.
 */
#include "frmCat_Gastos.h"
#include "calls/ServerCalls.h"
#include "platform/data/RowSet.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace kelo {

// --- list --------------------------------------------------------------------

frmCat_GastosCon::frmCat_GastosCon(QWidget* parent) : CatalogListWindow(QStringLiteral("Gastos"), parent)
{
    addTool(QStringLiteral("N"));
    addTool(QStringLiteral("M"));
    // "X" exports the grid as it stands to a new workbook.
    addTool(QStringLiteral("X"), [this] { ExportGastosExcel(); });
    addTool(QStringLiteral("S"));
    addSearchBox(100);
    setSearchSelectsAll(true);
    setDownEntersList(true);
    setEscReturnsToSearch(true);
    Consulta = searchBox();

    vsData = addGrid();
    // Row 0 holds the headers: column 0 is unlabelled and 240 wide, and column 1 is the hidden key
    // column.
    vsData->setCols(5);
    vsData->setColWidth(0, 240);
    const char* headers[] = {"", "IdGasto", "Gasto", "Cuenta", "Descripcion"};
    for (int c = 0; c < 5; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColHidden(1, true);
    vsData->setKeyCol(1);
    resize(640, 420);
}

// Cutting the grid to its header row leaves the list empty until a search runs.
void frmCat_GastosCon::onLoad() { vsData->setRows(1); }

ExecText frmCat_GastosCon::listCommand() const
{
    // The same "EXEC ... @OPCION" spelling that the petty-cash list uses, written inline.
    return ExecText::call(calls::GetGastosCompra::CatalogList, {.keyword = QStringLiteral("EXEC"), .name = QStringLiteral("OPCION")})
        .text(QStringLiteral("Consulta"), Consulta->text(), QStringLiteral(" = "));
}

void frmCat_GastosCon::GetDataGastosC()
{
    // The query runs first: a failing one leaves the list as it was.
    const RowSet rs = RunCommand(listCommand());
    // Grid columns take result columns by index: 1 gets IdGasto, the "Gasto" column 2 gets
    // Descripcion, 3 gets IdCuenta, and the "Descripcion" column 4 gets Cuenta.
    vsData->bindRowSet(rs, {{1, QStringLiteral("IdGasto")},
                            {2, QStringLiteral("Descripcion")},
                            {3, QStringLiteral("IdCuenta"),
                             [](const Value& v) {
                                 // An expense without an account shows an empty code, not a mask error.
                                 const QString code = v.toString();
                                 // An empty code stays empty; any other code goes through
                                 // FormatAccount.
                                 return code.isEmpty() ? QString() : FormatAccount(code);
                             }},
                            {4, QStringLiteral("Cuenta")}});
    // Columns 1 to 4 are sized to their contents, leaving column 0 at its set width.
    vsData->autoSize(1, vsData->cols() - 1);
}

// Columns 0 to 4 are copied, so the unlabelled column and the hidden key are exported too.
void frmCat_GastosCon::ExportGastosExcel() { copyGridToNewWorkbook(*vsData, 0, vsData->cols() - 1); }

CatalogEditWindow* frmCat_GastosCon::createEditWindow() { return new frmCat_GastosData; }

// --- edit window ---------------------------------------------------------------

frmCat_GastosData::frmCat_GastosData(QWidget* parent)
    : CatalogEditWindow(QStringLiteral("Catalogo de Gastos"), QStringLiteral("IdGasto"), QStringLiteral("Auto.."),
                        parent)
{
    setLoadOnce(true);
    IdGasto = codeField();
    Descripcion = addTextField(QStringLiteral("Descripcion"), QStringLiteral("Descripción:"), 100, true, true);
    // The initials field takes at most 5 characters and is narrowed to 90 wide.
    Iniciales = addTextField(QStringLiteral("Iniciales"), QStringLiteral("Iniciales:"), 5, true, true);
    Iniciales->setMaximumWidth(90);
    chkTipo = new QCheckBox(this);
    chkTipo->setObjectName(QStringLiteral("chkTipo"));
    // The checkbox is built here and added as a field, unlike the helper-made fields.
    addField(QStringLiteral("Mostrar en Prorrateo:"), chkTipo);
    IdGrupoGastos = addComboField(QStringLiteral("IdGrupoGastos"), QStringLiteral("Grupo de Gastos:"));
    IdCuenta = addAccountField(QStringLiteral("IdCuenta"), QStringLiteral("Cuenta Contable:"),
                               QStringLiteral("lblCuenta"));
    lblCuenta = accountLabel(IdCuenta);
    TipoLC = addComboField(QStringLiteral("TipoLC"), QStringLiteral("Libro de Compras:"));
    resize(520, 400);
}

void frmCat_GastosData::loadLists()
{
    // Each combo shows Descripcion and keeps its key column, IdGrupoGastos or TipoLC, which
    // setComboChoice and tag() work with.
    FillCombo(IdGrupoGastos, QStringLiteral("Descripcion"), QStringLiteral("IdGrupoGastos"),
              ExecText::call(calls::GetPagosGruposGastos::DropDown));
    FillCombo(TipoLC, QStringLiteral("Descripcion"), QStringLiteral("TipoLC"),
              ExecText::call(calls::GetGastosCompra::PurchaseBookTypes));
}

ExecText frmCat_GastosData::recordCommand() const
{
    return ExecText::call(calls::GetGastosCompra::Record, QStringLiteral(" = "))
        .numText(QStringLiteral("IdGasto"), IdGasto->text());
}

bool frmCat_GastosData::LoadGasto()
{
    RowSet rs = RunCommand(recordCommand());
    if (rs.size() == 0) return false;
    auto col = [&](const char* name) { return Nz(rs.at(0, QString::fromLatin1(name)), QString()); };
    Descripcion->setText(col("Descripcion"));
    Iniciales->setText(col("Iniciales"));
    // The box is ticked only when Tipo is exactly "P"; any other value, empty included, leaves it
    // clear.
    chkTipo->setChecked(col("Tipo") == QLatin1String("P"));
    setComboChoice(IdGrupoGastos, col("IdGrupoGastos"));
    IdCuenta->setValue(col("IdCuenta"));
    lblCuenta->setText(col("cCuenta"));
    setComboChoice(TipoLC, col("TipoLC"));
    fillAudit(rs);
    return true;
}

// Only the description is validated; the group, account and purchase-book type are not checked.
bool frmCat_GastosData::checkInput() { return descriptionGiven(Descripcion); }

ExecText frmCat_GastosData::saveCommand() const
{
    ExecText e = ExecText::call(isNewRecord() ? calls::SetGastosCompra::Insert : calls::SetGastosCompra::Update,
                                QStringLiteral(" = "));
    if (!isNewRecord()) {
        e.num(QStringLiteral("IdGasto"), ValNoCommas(IdGasto->text()), QStringLiteral(" = "));
    }
    e.text(QStringLiteral("Descripcion"), Descripcion->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("Iniciales"), Iniciales->text()).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdCuenta"), IdCuenta->value(), QStringLiteral(" =")).lead(QStringLiteral(","));
    // A ticked box is saved as "P" and a clear one as "O", matching how LoadGasto reads Tipo back.
    e.text(QStringLiteral("Tipo"), chkTipo->isChecked() ? QStringLiteral("P") : QStringLiteral("O"))
        .lead(QStringLiteral(","));
    // The group goes as a number made from the chosen item's tag, while TipoLC below goes as text.
    e.num(QStringLiteral("IdGrupoGastos"), ValNoCommas(IdGrupoGastos->tag())).lead(QStringLiteral(","));
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    e.text(QStringLiteral("TipoLC"), TipoLC->tag()).lead(QStringLiteral(","));
    return e;
}

} // namespace kelo

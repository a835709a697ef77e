/*
 * Holds the advances-grid filler and the posting-date and filter openers shared by both advances
 * windows, and the main advances list for the supplier id in the Tag. The list loads on load
 * through GetPagosInfo, which is also the reload hook. A double-click or Enter opens the advance's
 * documents with the balance read from column 12. Posting needs permission AE01. Excel export
 * copies the visible columns to a new workbook.
 */
#include "frmMov_LiquidacionesCon.h"
#include "shell/shared/WindowNames.h"
#include "arMov_CxL.h"
#include "frmMov_LiquidacionesDoc.h"
#include "frmMov_LiquidacionesFecha.h"
#include "frmMov_LiquidacionesFiltros.h"
#include "calls/ServerCalls.h"
#include "platform/excel/Workbook.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/Permissions.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace kelo {

// The grid must have 18 columns. With withBalance true, Saldo goes to 12, Liquidado to 13, the
// three users to 14 to 16 and Observaciones to 17. With it false, Liquidado goes to 12, the users
// to 13 to 15, Observaciones to 16 and Saldo to the hidden 17. Null bank or account fields show
// "Error" or "ERROR", depending on the caller.
void fillAdvancesGrid(FlexGrid* grid, const RowSet& rs, bool withBalance)
{
    const QString nullText = withBalance ? QStringLiteral("Error") : QStringLiteral("ERROR");
    const auto orError = [nullText](const Value& v) { return v.isNull() ? nullText : v.toString(); };
    // A shown balance stands before what was liquidated; otherwise it rides
    // in the last column, hidden.
    const int shift = withBalance ? 1 : 0;
    grid->bindRowSet(rs, {{1, QStringLiteral("IdPago")},
                          {2, QStringLiteral("IdProveedor")},
                          {3, QStringLiteral("Proveedor")},
                          {4, QStringLiteral("IdMoneda")},
                          {5, QStringLiteral("Banco"), orError},
                          {6, QStringLiteral("Cuenta"), orError},
                          {7, QStringLiteral("Moneda")},
                          FlexGrid::Field::date(8, QStringLiteral("FechaDocumento")),
                          {9, QStringLiteral("NumeroBanco")},
                          {10, QStringLiteral("Proveedor")},
                          FlexGrid::Field::amount(11, QStringLiteral("Valor")),
                          FlexGrid::Field::amount(withBalance ? 12 : 17, QStringLiteral("Saldo")),
                          FlexGrid::Field::amount(12 + shift, QStringLiteral("Liquidado")),
                          {13 + shift, QStringLiteral("IdUsuarioSolicita")},
                          {14 + shift, QStringLiteral("IdUsuarioAutoriza")},
                          {15 + shift, QStringLiteral("IdUsuarioEmite")},
                          {16 + shift, QStringLiteral("Observaciones")}});
    grid->setRedraw(false);
    // For example, Valor 150.00 and Liquidado 149.9999999 both round to 15000 cents, so grid row i
    // + 1 is shown bold.
    for (int i = 0; i < rs.size(); ++i) {
        const int r = i + 1;
        // Wholly liquidated, compared in cents: the server's sums carry binary dust.
        if (std::llround(rs.at(i, QStringLiteral("Valor")).toDouble() * 100)
            == std::llround(rs.at(i, QStringLiteral("Liquidado")).toDouble() * 100))
            grid->setBold(r, 1, r, grid->cols() - 1, true);
    }
    grid->autoSize(1, grid->cols() - 1);
    grid->setRedraw(true);
}

void openPostingDate(QWidget* list, FlexGrid* grid)
{
    // The advance of the row chosen now: the dialog keeps it whatever the
    // list shows later.
    const QString idPago = grid->textMatrix(grid->row(), 1);
    // Without permission AE01 for the current user, no dialog opens.
    if (!HasPermission(QStringLiteral("AE01"), ls().CurrentUser, false, QString())) return;
    auto* posting = new frmMov_LiquidacionesFecha;
    // The dialog keeps a reference to the list window that opened it.
    posting->list = list;
    posting->setTag(idPago);
    openChild(list, posting, OpenerWaits::No);
}

void openLiquidationFilters(QWidget* list)
{
    auto* filters = new frmMov_LiquidacionesFiltros;
    // The filter window is told which list called it, since both advances windows open it.
    filters->setEntryCaller(list);
    openChild(list, filters, OpenerWaits::No);
}

frmMov_LiquidacionesCon::frmMov_LiquidacionesCon(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LiquidacionesCon);
    setWindowTitle(QStringLiteral("Liquidacion de Gastos"));

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "D", "Documentos"), &QAction::triggered, this, &frmMov_LiquidacionesCon::ShowDocuments);
    connect(addKeyTool(Toolbar1, "L", "Liquidar"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_LiquidacionesCon::ShowPostingData));
    connect(addKeyTool(Toolbar1, "I", "Imprimir", "Imprimir polizas a Generar"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_LiquidacionesCon::PrintLiquidation));
    connect(addKeyTool(Toolbar1, "F", "Filtros"), &QAction::triggered, this, &frmMov_LiquidacionesCon::ShowFilters);
    connect(addKeyTool(Toolbar1, "X", "Excel", "Exportar a Excel"), &QAction::triggered, this,
            &frmMov_LiquidacionesCon::ExportToExcel);
    connect(addKeyTool(Toolbar1, "S", "Salir"), &QAction::triggered, this, &QWidget::close);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(1);   // IdPago
    vsData->setCols(18);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const char* const headers[] = {"", "IdPago", "IdProveedor", "Proveedor", "IdMoneda", "Banco", "Cuenta", "Moneda",
                                   "Fecha", "Numero", "Proveedor", "Valor", "Saldo", "Liquidado", "Solicitado Por:",
                                   "Autorizado Por:", "Emitido Por:", "Observaciones"};
    for (int c = 0; c < 18; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    for (int c = 1; c <= 4; ++c) vsData->setColHidden(c, true);
    vsData->setColAlignment(8, FlexGrid::Align::Center);
    // Valor, Saldo and Liquidado are numeric and right-aligned, matching the withBalance layout.
    for (int c = 11; c <= 13; ++c) {
        vsData->setColDataType(c, FlexGrid::ColType::Number);
        vsData->setColAlignment(c, FlexGrid::Align::Right);
    }
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_LiquidacionesCon::ShowDocuments);
    connect(vsData, &FlexGrid::keyPress, this, [this](int& ascii) {
        if (ascii == 13) {
            ascii = 0;
            ShowDocuments();
        }
    });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Toolbar1);
    root->addWidget(vsData, 1);
    resize(1100, 600);
    setWindowState(Qt::WindowMaximized);
}

frmMov_LiquidacionesCon::~frmMov_LiquidacionesCon() = default;

QAction* frmMov_LiquidacionesCon::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_LiquidacionesCon::listCommand(const QString& idProveedor)
{
    return ExecText::call(calls::GetPagosCxL::OpenAdvances).text(QStringLiteral("IdProveedor"), idProveedor);
}

void frmMov_LiquidacionesCon::onLoad()
{
    Guarded([this] { GetPagosInfo(); });
}

void frmMov_LiquidacionesCon::GetPagosInfo()
{
    vsData->setRows(1);
    // withBalance true puts the visible Saldo in column 12, the one ShowDocuments reads.
    fillAdvancesGrid(vsData, RunCommand(listCommand(tag())), true);
}

bool frmMov_LiquidacionesCon::hasSelection() const { return vsData->row() > 0 && vsData->rows() >= 2; }

void frmMov_LiquidacionesCon::ShowDocuments()
{
    if (!isEnabled() || !hasSelection()) return;
    const int row = vsData->row();
    frmMov_LiquidacionesDoc::open(this, vsData, row, vsData->textMatrix(row, 12));
}

void frmMov_LiquidacionesCon::ShowPostingData()
{
    if (hasSelection()) openPostingDate(this, vsData);
}

void frmMov_LiquidacionesCon::PrintLiquidation()
{
    if (!hasSelection()) return;
    kelo::PrintLiquidation(vsData->textMatrix(vsData->row(), 1));
}

// Copies from column 5 to the last column, leaving out the row-header column and the hidden ids in
// columns 1 to 4.
void frmMov_LiquidacionesCon::ExportToExcel() { copyGridToNewWorkbook(*vsData, 5, vsData->cols() - 1); }

void frmMov_LiquidacionesCon::ShowFilters()
{
    openLiquidationFilters(this);
}

} // namespace kelo

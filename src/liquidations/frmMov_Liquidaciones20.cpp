/*
 * Shows one supplier's advances in an upper grid and that supplier's pending payable documents in
 * a lower one, both keyed by the supplier id in the Tag. GetPagosInfo fills the upper grid through
 * the shared fillAdvancesGrid without a visible balance, so the balance rides in hidden column 17.
 * GetCxPData fills the lower grid. Both are the reload hooks that other windows call. The
 * documents, posting, print and filter actions use the same helpers as the main advances list.
 * resizeEvent places the toolbar and the two grids by hand.
 */
#include "frmMov_Liquidaciones20.h"
#include "shell/shared/WindowNames.h"
#include "arMov_CxL.h"
#include "frmMov_LiquidacionesCon.h"
#include "frmMov_LiquidacionesDoc.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QResizeEvent>
#include <QToolBar>

namespace kelo {

namespace {

// fillAdvancesGrid writes Saldo here when it is called with withBalance false.
constexpr int kBalanceCol = 17;   // hidden: the advance's balance, for its documents window

} // namespace

frmMov_Liquidaciones20::frmMov_Liquidaciones20(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_Liquidaciones20);
    setWindowTitle(QStringLiteral("Liquidaciones"));
    QPalette bg = palette();
    bg.setColor(QPalette::Window, FlexGrid::vbColor(0xC0FFC0));
    setAutoFillBackground(true);
    setPalette(bg);

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "D", "Documentos"), &QAction::triggered, this, &frmMov_Liquidaciones20::ShowDocuments);
    connect(addKeyTool(Toolbar1, "L", "Liquidar"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_Liquidaciones20::ShowPostingData));
    connect(addKeyTool(Toolbar1, "I", "Imprimir", "Imprimir polizas a Generar"), &QAction::triggered, this,
            GuardedSlot(this, &frmMov_Liquidaciones20::PrintLiquidation));
    connect(addKeyTool(Toolbar1, "F", "Filtros"), &QAction::triggered, this, &frmMov_Liquidaciones20::ShowFilters);
    connect(addKeyTool(Toolbar1, "S", "Salir"), &QAction::triggered, this, &QWidget::close);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(1);   // IdPago
    vsData->setFont(QFont(QStringLiteral("MS Sans Serif")));
    vsData->setCols(18);
    vsData->setFixedCols(1);
    vsData->setRows(1);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    // Unlike the main advances list, Saldo is last because the shared filler keeps it at column 17
    // here.
    const char* const headers[] = {"", "IdPago", "IdProveedor", "Proveedor", "IdMoneda", "Banco", "Cuenta", "Moneda",
                                   "Fecha", "Numero", "Proveedor", "Valor", "Liquidado", "Solicitado Por:",
                                   "Autorizado Por:", "Emitido Por:", "Observaciones", "Saldo"};
    for (int c = 0; c < 18; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    // Ids and the balance stay hidden; rows still carry them for the documents, posting and print
    // actions.
    for (int c : {1, 2, 3, 4, kBalanceCol}) vsData->setColHidden(c, true);
    vsData->setColAlignment(8, FlexGrid::Align::Center);
    vsData->setColDataType(11, FlexGrid::ColType::Number);
    vsData->setColAlignment(11, FlexGrid::Align::Right);
    vsData->setColAlignment(12, FlexGrid::Align::Right);
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_Liquidaciones20::ShowDocuments);
    connect(vsData, &FlexGrid::keyPress, this, [this](int& ascii) {
        // ASCII 13 is carriage return; setting it to 0 consumes the key before the documents
        // window opens.
        if (ascii == 13) {
            ascii = 0;
            ShowDocuments();
        }
    });

    vsAbonos = new FlexGrid(this);
    vsAbonos->setObjectName(QStringLiteral("vsAbonos"));
    vsAbonos->setKeyCol(1);   // IdCxP
    vsAbonos->setFont(QFont(QStringLiteral("Arial Narrow")));
    vsAbonos->setCols(11);
    vsAbonos->setFixedCols(1);
    vsAbonos->setRows(1);
    const char* const pending[] = {"", "IdTabla", "Liquidar", "Proveedor", "Documento", "Numero", "Fecha", "Vence",
                                   "Moneda", "Saldo", "IdDocGasto"};
    for (int c = 0; c < 11; ++c) vsAbonos->setTextMatrix(0, c, QString::fromLatin1(pending[c]));
    vsAbonos->setColWidth(0, 135);
    vsAbonos->setColHidden(1, true);
    vsAbonos->setColHidden(10, true);
    // Column 2 is the only editable column, a checkbox; GetCxPData binds no field to it, so every
    // row starts unmarked.
    vsAbonos->setColDataType(2, FlexGrid::ColType::Boolean);
    vsAbonos->setColAlignment(2, FlexGrid::Align::Center);
    vsAbonos->setColAlignment(9, FlexGrid::Align::Right);
    vsAbonos->setEditableColumns({2});

    // The same minimum is applied in resizeEvent, so the grids are laid out for at least this
    // height.
    setMinimumHeight(twipsToPixels(9000));
    resize(1100, 700);
    setWindowState(Qt::WindowMaximized);
}

frmMov_Liquidaciones20::~frmMov_Liquidaciones20() = default;

QAction* frmMov_Liquidaciones20::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_Liquidaciones20::pendingCommand(const QString& idProveedor)
{
    return ExecText::call(calls::GetPagosCxP::ToLiquidate).text(QStringLiteral("IdProveedor"), idProveedor);
}

void frmMov_Liquidaciones20::resizeEvent(QResizeEvent* e)
{
    KeloWindow::resizeEvent(e);
    if (isMinimized()) return;
    const int top = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, width(), top);
    // For example, with h = 1000 the upper grid is 400 pixels tall. The lower grid starts at 400
    // plus the pixels of 1320 twips and fills the rest, less a 480-twip bottom margin, with its
    // height clamped at zero.
    const int h = std::max(height(), twipsToPixels(9000));
    const int upper = int(0.4 * h);
    vsData->setGeometry(0, top, width() - twipsToPixels(120), upper);
    const int lowerTop = upper + twipsToPixels(1320);
    vsAbonos->setGeometry(0, lowerTop, width() - twipsToPixels(120), std::max(0, h - lowerTop - twipsToPixels(480)));
}

void frmMov_Liquidaciones20::GetPagosInfo()
{
    vsData->setRows(1);
    // Uses the main advances list's server call with the Tag as the supplier id.
    fillAdvancesGrid(vsData, RunCommand(frmMov_LiquidacionesCon::listCommand(tag())), false);
}

void frmMov_Liquidaciones20::GetCxPData()
{
    vsAbonos->setRows(1);
    const RowSet rs = RunCommand(pendingCommand(tag()));
    vsAbonos->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                              {3, QStringLiteral("Nombre")},
                              {4, QStringLiteral("Documento")},
                              {5, QStringLiteral("Numero")},
                              FlexGrid::Field::date(6, QStringLiteral("Fecha")),
                              FlexGrid::Field::date(7, QStringLiteral("Vence")),
                              {8, QStringLiteral("Moneda")},
                              FlexGrid::Field::amount(9, QStringLiteral("Saldo"))});
    vsAbonos->autoSize(1, vsAbonos->cols() - 1);
}

// Row 0 is the header, so a usable selection needs at least one data row and the cursor below row
// 0.
bool frmMov_Liquidaciones20::hasSelection() const { return vsData->row() > 0 && vsData->rows() >= 2; }

// The documents window shows the advance's balance beside "Saldo:".
void frmMov_Liquidaciones20::ShowDocuments()
{
    if (!isEnabled() || !hasSelection()) return;
    const int row = vsData->row();
    // The balance comes from the hidden column 17, since this grid shows none.
    frmMov_LiquidacionesDoc::open(this, vsData, row, vsData->textMatrix(row, kBalanceCol));
}

void frmMov_Liquidaciones20::ShowPostingData()
{
    if (hasSelection()) openPostingDate(this, vsData);
}

void frmMov_Liquidaciones20::PrintLiquidation()
{
    if (!hasSelection()) return;
    // Qualified with kelo:: to reach the free print function, not this member of the same name.
    kelo::PrintLiquidation(vsData->textMatrix(vsData->row(), 1));
}

void frmMov_Liquidaciones20::ShowFilters()
{
    openLiquidationFilters(this);
}

} // namespace kelo

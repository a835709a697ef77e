/*
 * Runs the window that lists scheduled payable documents for validation. Enter in the search box
 * loads the read-only grid through GetPagosInfo, which ticks the not-negotiable cells and shades
 * grouped rows. A double-click opens frmMov_PagosValidacionesB for the current row, and Agrupar
 * opens frmMov_ProgramacionesAgrupar. Both dialogs receive this window as their list, so they can
 * reload it or write a row back through showPaymentData. EliminarGrupo asks for confirmation,
 * undoes the group on the server and reloads. The hidden columns keep the document id, the group
 * and the currency id that the dialogs need.
 */
#include "frmMov_PagosValidaciones.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_PagosValidacionesB.h"
#include "frmMov_ProgramacionesAgrupar.h"
#include "calls/ServerCalls.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Background of the rows whose document belongs to a group.
const QColor kGroupColor = FlexGrid::vbColor(0xC4FEFF);

// An authorisation date shows as a display stamp. A value that does not convert to a valid date
// shows as its own text.
QString stampText(const Value& v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? DisplayFormat::stamp(d) : v.toString();
}

} // namespace

frmMov_PagosValidaciones::frmMov_PagosValidaciones(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_PagosValidaciones);
    setWindowTitle(QStringLiteral("Validacion de Pagos Programados"));

    Toolbar1 = newKeyToolBar(this);
    connect(addKeyTool(Toolbar1, "A", "Agrupar"), &QAction::triggered, this, &frmMov_PagosValidaciones::Agrupar);
    connect(addKeyTool(Toolbar1, "E", "Eliminar Grupo"), &QAction::triggered, this,
            &frmMov_PagosValidaciones::EliminarGrupo);
    connect(addKeyTool(Toolbar1, "S", "Salir"), &QAction::triggered, this, &QWidget::close);

    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setMaxLength(100);
    QFont search(QStringLiteral("Tahoma"));
    search.setPointSizeF(9.75);
    Consulta->setFont(search);
    // The filter catches Enter in the search box; see eventFilter.
    Consulta->installEventFilter(this);
    auto* hint = new QLabel(
        QStringLiteral("Ingrese una parte del nombre o el nombre completo del proveedor y presione Enter"), this);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCols({ColId, ColGrupo});
    vsData->setCols(ColCount);
    vsData->setFixedCols(1);
    // Only the header row until the first search.
    vsData->setRows(1);
    // The headers are indexed by column number, and entry 0 is the fixed column's blank caption.
    // The array must keep exactly ColCount entries in the enum's order.
    const char* const headers[] = {"", "IdTabla", "IdGrupo", "Proveedor", "Factura", "Fecha", "Vence", "Moneda", "Saldo",
                                   "Autorizado", "Autoriza", "Fecha Autorizacion", "Forma de Pago", "Cuenta Destino",
                                   "A Nombre de:", "No Negociable", "Banco y Cuenta de Origen", "IdMoneda"};
    for (int c = 0; c < ColCount; ++c) vsData->setTextMatrix(0, c, QString::fromLatin1(headers[c]));
    vsData->setColWidth(0, 135);
    // These columns are hidden but still filled; the dialogs read the document id, the group and
    // the currency id from them.
    for (int c : {ColId, ColGrupo, ColIdMoneda}) vsData->setColHidden(c, true);
    vsData->setColDataType(ColFactura, FlexGrid::ColType::Text);
    for (int c : {ColFactura, ColFecha, ColVence, ColFechaAutoriza}) vsData->setColAlignment(c, FlexGrid::Align::Center);
    for (int c : {ColSaldo, ColAutorizado}) {
        vsData->setColDataType(c, FlexGrid::ColType::Number);
        vsData->setColAlignment(c, FlexGrid::Align::Right);
    }
    vsData->setColAlignment(ColAutoriza, FlexGrid::Align::Left);
    vsData->setColDataType(ColNoNegociable, FlexGrid::ColType::Boolean);
    // Read-only: every edit is cancelled before it starts.
    connect(vsData, &FlexGrid::beforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(vsData, &FlexGrid::dblClick, this, &frmMov_PagosValidaciones::ValidarPago);

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("Proveedor:"), this));
    searchLine->addWidget(Consulta, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 0, 4, 4);
    root->addWidget(Toolbar1);
    root->addLayout(searchLine);
    root->addWidget(hint);
    root->addWidget(vsData, 1);

    resize(1000, 600);
    setWindowState(Qt::WindowMaximized);
}

frmMov_PagosValidaciones::~frmMov_PagosValidaciones() = default;

QAction* frmMov_PagosValidaciones::tool(const QString& key) const
{
    return keyTool(Toolbar1, key);
}

ExecText frmMov_PagosValidaciones::listCommand() const
{
    // The typed text goes out wrapped in %, e.g. "acme" is sent as "%acme%"; an empty box sends
    // "%%".
    return ExecText::call(calls::GetPagosCxP::ScheduledForValidation)
        .text(QStringLiteral("Consulta"), QLatin1Char('%') + Consulta->text() + QLatin1Char('%'));
}

ExecText frmMov_PagosValidaciones::undoGroupCommand(double group)
{
    return ExecText::call(calls::SetPagosCxP::UndoGroup).num(QStringLiteral("IdGrupo"), group);
}

bool frmMov_PagosValidaciones::eventFilter(QObject* watched, QEvent* e)
{
    // Only Return or Enter in the search box is taken. Other keys and other watched objects go on
    // to the base filter.
    if (watched == Consulta && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The load reads the database, so it runs inside Guarded and its errors do not escape
            // the key handler.
            Guarded([this] { GetPagosInfo(); });
            // Returning true consumes the key, so the line edit does not also handle it.
            return true;
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

void frmMov_PagosValidaciones::GetPagosInfo()
{
    // The grid is cut back to the header first, so a read that throws leaves an empty list rather
    // than stale rows.
    vsData->setRows(1);
    const RowSet rs = RunCommand(listCommand());
    // NoNegociable is not bound like the other columns. Its index is taken once here and used
    // below to tick the check column.
    const int noNegociable = rs.fieldIndex(QStringLiteral("NoNegociable"));
    vsData->bindRowSet(rs, {{ColId, QStringLiteral("IdCxP")},
                            {ColGrupo, QStringLiteral("IdGrupo")},
                            {ColProveedor, QStringLiteral("Proveedor")},
                            {ColFactura, QStringLiteral("Factura")},
                            FlexGrid::Field::date(ColFecha, QStringLiteral("Fecha")),
                            FlexGrid::Field::date(ColVence, QStringLiteral("Vence")),
                            {ColMoneda, QStringLiteral("Moneda")},
                            FlexGrid::Field::amount(ColSaldo, QStringLiteral("Saldo")),
                            FlexGrid::Field::amount(ColAutorizado, QStringLiteral("Cantidad")),
                            {ColAutoriza, QStringLiteral("IdUsuarioAutoriza")},
                            {ColFechaAutoriza, QStringLiteral("FechaAutoriza"), stampText},
                            {ColFormaPago, QStringLiteral("TipoPago")},
                            {ColCuentaDestino, QStringLiteral("CuentaPagar")},
                            {ColNombre, QStringLiteral("NombreChequeCuenta")},
                            {ColBanco, QStringLiteral("BancoPago")},
                            {ColIdMoneda, QStringLiteral("IdMoneda")}});
    // Redraw stays off while each row is ticked and shaded, and is turned back on after the
    // autosize.
    vsData->setRedraw(false);
    for (int r = 1; r < vsData->rows(); ++r) {
        // Grid row r is read as record r-1 because row 0 is the header. "S" ticks the cell; any
        // other value unticks it.
        const bool checked = rs.at(r - 1, noNegociable).toString() == QLatin1String("S");
        vsData->setCellChecked(r, ColNoNegociable, checked ? FlexGrid::Checked : FlexGrid::Unchecked);
        // A group number of 0 means no group. A grouped row is shaded from column 1 to the last
        // column.
        if (ValNoCommas(vsData->textMatrix(r, ColGrupo)) != 0) vsData->setBackColor(r, 1, r, ColCount - 1, kGroupColor);
    }
    vsData->autoSize(1, ColCount - 1);
    vsData->setRedraw(true);
}

// True only when the current row is past the header and at least one data row exists.
bool frmMov_PagosValidaciones::dataRowSelected() const { return vsData->row() > 0 && vsData->rows() >= 2; }

void frmMov_PagosValidaciones::showPaymentData(int row, const QStringList& texts, bool noNegociable)
{
    // Rows outside the grid are ignored, e.g. a row number a dialog kept after the list was
    // reloaded with fewer rows.
    if (row <= 0 || row >= vsData->rows()) return;
    // The first three texts go to ColFormaPago, ColCuentaDestino and ColNombre. ColNoNegociable
    // lies between them and ColBanco, so the fourth text is written on its own.
    for (int k = 0; k < 3 && k < texts.size(); ++k) vsData->setTextMatrix(row, ColFormaPago + k, texts.at(k));
    vsData->setCellChecked(row, ColNoNegociable, noNegociable ? FlexGrid::Checked : FlexGrid::Unchecked);
    if (texts.size() > 3) vsData->setTextMatrix(row, ColBanco, texts.at(3));
    vsData->autoSize(1, ColCount - 1);
}

void frmMov_PagosValidaciones::ValidarPago()
{
    // Nothing happens while the window is disabled or no data row is current.
    if (!isEnabled() || !dataRowSelected()) return;
    const int row = vsData->row();
    auto* dialog = new frmMov_PagosValidacionesB;
    dialog->setList(this);
    // The dialog gets the row's group, its currency id and the grid row number, so that it can
    // write its result back into this row.
    dialog->setScheduledPayment(vsData->textMatrix(row, ColGrupo), vsData->textMatrix(row, ColIdMoneda), row);
    // The dialog's tag carries the document id (IdCxP) used by all its reads and writes.
    dialog->setTag(vsData->textMatrix(row, ColId));
    openChild(this, dialog);
}

void frmMov_PagosValidaciones::Agrupar()
{
    if (!isEnabled() || !dataRowSelected()) return;
    const int row = vsData->row();
    // The row's own group is not tested: the dialog offers only documents in no group.
    auto* grouping = new frmMov_ProgramacionesAgrupar;
    grouping->setList(this);
    grouping->setHandOver(vsData->textMatrix(row, ColIdMoneda), row);
    grouping->setTag(vsData->textMatrix(row, ColId));
    openChild(this, grouping);
}

void frmMov_PagosValidaciones::EliminarGrupo()
{
    if (!isEnabled() || !dataRowSelected()) return;
    // Rows in no group (a group of 0) return without asking.
    const double group = ValNoCommas(vsData->textMatrix(vsData->row(), ColGrupo));
    if (!(group > 0)) return;
    if (!askYesNo(QStringLiteral("Desea Deshacer el grupo seleccionado?,\nTome en cuenta que solo se separara cada pago "
                                 "pero no se borraran los parametros seleccionados."),
                  QStringLiteral("Deshacer?")))
        return;
    QString error;
    // If the command throws, Guarded returns false and the list is not reloaded.
    if (!Guarded([&] { error = ErrorText(RunCommand(undoGroupCommand(group))); })) return;
    // An error text from the server is shown, and the list still reloads after it.
    if (!error.isEmpty()) ShowError(error);
    Guarded([this] { GetPagosInfo(); });
}

} // namespace kelo

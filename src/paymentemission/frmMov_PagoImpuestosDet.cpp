/*
 * Links purchase orders to one saved customs-duty payment, whose key is the Tag. Typing a supplier
 * name and pressing Enter lists the matching orders in the upper list. A double-click there links
 * the order, and a double-click in the lower list unlinks it; after each, the lower list is read
 * again from the server. The lower list is also reread on every activation, and on close the
 * editor that opened the window refreshes its orders text.
 */
#include "frmMov_PagoImpuestosDet.h"
#include "frmMov_PagoImpuestosData.h"
#include "calls/ServerCalls.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelo {

namespace {

QFont narrow(double points)
{
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSizeF(points);
    return f;
}

} // namespace

frmMov_PagoImpuestosDet::frmMov_PagoImpuestosDet(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("frmMov_PagoImpuestosDet"));
    setWindowTitle(QStringLiteral("Seleccione O.C."));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, 0xFFC0C0);

    Label1 = new QLabel(QStringLiteral("Seleccione las Ordenes a Afectar y presione doble click para Adicionarlas"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setMaxLength(100);
    Consulta->setFont(narrow(9.75));
    // The search text is typed in capitals.
    useUpperCase(Consulta);
    lvCab = new ListView(this);
    lvCab->setObjectName(QStringLiteral("lvCab"));
    lvCab->setKeyCol(0);   // the order's number
    for (const char* h : {"Numero", "Proveedor", "Fecha", "OC", "Moneda", "Total", "Tipo"})
        lvCab->addColumn(QString::fromLatin1(h), 1200);
    Label2 = new QLabel(QStringLiteral("Seleccionadas - Presione doble click para quitarlas"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFrameShape(QFrame::Box);
    Label2->setFont(narrow(11.25));
    paintBackground(Label2, 0xC0FFFF);
    lvDet = new ListView(this);
    lvDet->setObjectName(QStringLiteral("lvDet"));
    lvDet->setKeyCol(0);
    for (const char* h : {"Numero", "OC", "Proveedor"}) lvDet->addColumn(QString::fromLatin1(h), 1500);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label1);
    root->addWidget(Consulta);
    root->addWidget(lvCab, 3);
    root->addWidget(Label2);
    root->addWidget(lvDet, 2);

    // Enter runs the search through GuardedSlot, the one path into SearchOrders.
    connect(Consulta, &QLineEdit::returnPressed, this, GuardedSlot([this] { SearchOrders(); }));
    connect(lvCab, &ListView::rowDoubleClicked, this, [this](int) { LinkOrder(); });
    connect(lvDet, &ListView::rowDoubleClicked, this, [this](int) { UnlinkOrder(); });

    resize(9105 / 15, 7230 / 15);
}

frmMov_PagoImpuestosDet::~frmMov_PagoImpuestosDet() = default;

void frmMov_PagoImpuestosDet::setEditor(frmMov_PagoImpuestosData* editor) { m_editor = editor; }

ExecText frmMov_PagoImpuestosDet::searchCommand() const
{
    // The supplier name is sent exactly as typed in Consulta.
    return ExecText::call(calls::GetOrdenesCompra::AuthorisedBySupplierName,
                          {.name = QStringLiteral("OPCION"), .eq = QStringLiteral(" = ")})
        .text(QStringLiteral("NOMPROV"), Consulta->text());
}

ExecText frmMov_PagoImpuestosDet::linkedCommand() const
{
    // Reads the orders already linked to the payment of the Tag.
    return ExecText::call(calls::GetPagosImpuestos::Orders, {.name = QStringLiteral("OPCION"), .eq = QStringLiteral(" = ")})
        .numText(QStringLiteral("IdPagoImpuesto"), tag());
}

ExecText frmMov_PagoImpuestosDet::linkCommand(const QString& order, bool link) const
{
    // One command serves both directions: link picks the link call and otherwise the unlink call
    // is used, each with the payment key and the order number.
    ExecText e = ExecText::call(link ? calls::SetPagosImpuestos::LinkOrder : calls::SetPagosImpuestos::UnlinkOrder);
    e.numText(QStringLiteral("IdPagoImpuesto"), tag());
    e.numText(QStringLiteral("NumeroOC"), order).lead(QStringLiteral(","));
    return e;
}

void frmMov_PagoImpuestosDet::SearchOrders()
{
    RowSet rs = RunCommand(searchCommand());
    // The upper list is rebuilt from scratch on every search.
    lvCab->clearRows();
    for (int r = 0; r < rs.size(); ++r) {
        auto v = [&](const char* column) { return rs.at(r, QString::fromLatin1(column)); };
        // Null text values show empty; Total and Tipo are both shown as amounts, with a null one
        // shown as 0.
        lvCab->addRow({Nz(v("NUMERO"), QString()), Nz(v("NOMBRE"), QString()), DisplayFormat::date(v("FECHA")),
                       Nz(v("OC"), QString()), Nz(v("IDMONEDA"), QString()), FormatAmount(v("Total").toDouble()),
                       FormatAmount(v("Tipo").toDouble())});
    }
    lvCab->autoSizeColumns();
}

void frmMov_PagoImpuestosDet::ListSelectedOrders()
{
    RowSet rs = RunCommand(linkedCommand());
    lvDet->clearRows();
    for (int r = 0; r < rs.size(); ++r)
        lvDet->addRow({Nz(rs.at(r, QStringLiteral("NUMERO")), QString()), Nz(rs.at(r, QStringLiteral("OC")), QString()),
                       Nz(rs.at(r, QStringLiteral("Proveedor")), QString())});
    lvDet->autoSizeColumns();
}

void frmMov_PagoImpuestosDet::LinkOrder()
{
    // Nothing happens unless a row is selected.
    if (lvCab->rowCount() == 0 || lvCab->selectedRow() < 0) return;
    const QString order = lvCab->text(lvCab->selectedRow(), 0);
    Guarded([&] {
        // A refusal (an order of another payment, an applied payment) is told.
        CheckErrorRow(RunCommand(linkCommand(order, true)));
        // The lower list is reread whether the link was done or refused.
        ListSelectedOrders();
    });
}

void frmMov_PagoImpuestosDet::UnlinkOrder()
{
    if (lvDet->rowCount() == 0 || lvDet->selectedRow() < 0) return;
    // The order number is the key column 0 of the selected row.
    const QString order = lvDet->text(lvDet->selectedRow(), 0);
    Guarded([&] {
        CheckErrorRow(RunCommand(linkCommand(order, false)));
        ListSelectedOrders();
    });
}

void frmMov_PagoImpuestosDet::onActivate()
{
    // Runs on every activation, including the first, so the lower list always shows the payment's
    // current orders.
    Guarded([this] { ListSelectedOrders(); });
}

void frmMov_PagoImpuestosDet::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    if (!e->isAccepted() || m_released) return;
    m_released = true;
    // The editor may already be gone. If it is still there, its orders label is refreshed before
    // the opener is released, and this happens only once.
    if (m_editor) Guarded([this] { m_editor->getInfoOrdenes(); });
    releaseOpener(m_editor);
}

} // namespace kelo

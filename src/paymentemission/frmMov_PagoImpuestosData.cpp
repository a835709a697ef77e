/*
 * Edits one customs-duty payment. The boxes take the declaration's amounts and rate; Base is
 * computed as (FOB + freight + insurance) × rate, and Iva as (Base + Dai) × the login's VAT rate.
 * An existing payment is read once, at its first activation. Leaving an amount box reformats it
 * and recomputes what depends on it, and saving recomputes both results again, validates, then
 * inserts or updates according to m_isNew. A successful insert stores the returned key in the Tag
 * and turns the window into an update, so the orders window, which needs a saved payment, and a
 * later Grabar both act on the same record.
 */
#include "frmMov_PagoImpuestosData.h"
#include "frmMov_PagoImpuestosCon.h"
#include "frmMov_PagoImpuestosDet.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FocusKeeper.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Each amount box takes the amount key filter and selects its text on focus; spec sets the
// decimals and other input limits, with the default when none is given.
AmountInput* amountBox(QWidget* parent, const char* name, const AmountSpec& spec = {})
{
    auto* box = new AmountInput(QString::fromLatin1(name), parent, spec);
    useAmountKeys(box);
    selectAllOnFocus(box);
    return box;
}

DatePicker* dateBox(QWidget* parent, const char* name)
{
    return DatePicker::typedBox(QString::fromLatin1(name), parent);
}

} // namespace

frmMov_PagoImpuestosData::frmMov_PagoImpuestosData(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("frmMov_PagoImpuestosData"));
    setWindowTitle(QStringLiteral("Pago de Impuestos"));
    // A fixed-size window with only a title bar and a close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);
    paintBackground(this, 0xC0FFC0);

    NumeroPoliza = new QLineEdit(this);
    NumeroPoliza->setObjectName(QStringLiteral("NumeroPoliza"));
    NumeroPoliza->setMaxLength(50);
    selectAllOnFocus(NumeroPoliza);
    Fecha = dateBox(this, "Fecha");
    IdRegimen = new ComboList(this);
    IdRegimen->setObjectName(QStringLiteral("IdRegimen"));
    Fob = amountBox(this, "Fob");
    Flete = amountBox(this, "Flete");
    Seguro = amountBox(this, "Seguro");
    // The rate keeps every decimal typed; the server rounds it to its column.
    Tasa = amountBox(this, "Tasa", AmountSpec{.decimals = 5, .moreDecimals = true});
    // The computed boxes are locked.
    Base = amountBox(this, "Base");
    Base->setReadOnly(true);
    // Dai stays editable: it is typed, not computed.
    Dai = amountBox(this, "Dai");
    Iva = amountBox(this, "Iva");
    Iva->setReadOnly(true);
    IdBancoCuenta = new ComboList(this);
    IdBancoCuenta->setObjectName(QStringLiteral("IdBancoCuenta"));
    Numero = new QLineEdit(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(50);
    // The debit number takes digits only.
    useDigitKeys(Numero);
    selectAllOnFocus(Numero);
    FechaDebito = dateBox(this, "FechaDebito");
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    // Tab moves to the next control instead of typing a tab, so the tab chain continues through
    // the description.
    Observaciones->setTabChangesFocus(true);
    Observaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Observaciones->setFixedHeight(70);
    // Shows N/A until getInfoOrdenes reads the linked orders.
    lblOrdenes = new QLabel(QStringLiteral("N/A"), this);
    lblOrdenes->setObjectName(QStringLiteral("lblOrdenes"));
    lblOrdenes->setToolTip(QStringLiteral("Doble click para seleccionar ordenes"));
    lblOrdenes->setWordWrap(true);
    paintForeground(lblOrdenes, Qt::blue);
    QFont bold = lblOrdenes->font();
    bold.setBold(true);
    lblOrdenes->setFont(bold);
    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));

    auto* form = new QGridLayout;
    int r = 0;
    // Each call puts a caption and its field on the next grid row. The rule below takes a whole
    // row of its own, which is why it advances r itself.
    auto addRow = [&](const char* text, QWidget* field) {
        form->addWidget(caption(this, QString::fromUtf8(text)), r, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(field, r, 1);
        ++r;
    };
    addRow("Numero Póliza:", NumeroPoliza);
    addRow("Fecha:", Fecha);
    addRow("Regimen:", IdRegimen);
    addRow("Total F.O.B.:", Fob);
    addRow("Total Flete:", Flete);
    addRow("Total Seguro:", Seguro);
    addRow("Tasa de Cambio:", Tasa);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    form->addWidget(rule, r++, 0, 1, 2);
    addRow("Base:", Base);
    addRow("Dai:", Dai);
    addRow("Iva:", Iva);
    addRow("Cuenta para pago:", IdBancoCuenta);
    addRow("Numero Débito:", Numero);
    addRow("Fecha Débito:", FechaDebito);
    addRow("Descripcion:", Observaciones);
    addRow("Ordenes Afectas:", lblOrdenes);
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addStretch(1);
    root->addLayout(buttons);

    QWidget* order[] = {NumeroPoliza, Fecha, IdRegimen, Fob, Flete, Seguro, Tasa, Base, Dai, Iva,
                        IdBancoCuenta, Numero, FechaDebito, Observaciones, btActualizar, btRegresar};
    // Chains each control to the next, so Tab follows the order of the form and ends on the two
    // buttons.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(btActualizar, &QPushButton::clicked, this, &frmMov_PagoImpuestosData::Grabar);
    // Salir goes through close, and so through closeEvent.
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    resize(7695 / 15, 8760 / 15);
}

frmMov_PagoImpuestosData::~frmMov_PagoImpuestosData() = default;

double frmMov_PagoImpuestosData::ComputeBase(double fob, double flete, double seguro, double tasa)
{
    // Example: FOB 1,000, freight 200 and insurance 50 at rate 7.5 give 1,250 × 7.5 = 9,375.
    return (fob + flete + seguro) * tasa;
}

// Example: base 9,375 and Dai 468.75 at a rate of 0.12 give 9,843.75 × 0.12 = 1,181.25.
double frmMov_PagoImpuestosData::ComputeIva(double base, double dai, double ivaRate) { return (base + dai) * ivaRate; }

ExecText frmMov_PagoImpuestosData::loadCommand() const
{
    // The key is the window's Tag, read as a number.
    return ExecText::call(calls::GetPagosImpuestos::Record).num(QStringLiteral("IdPagoImpuesto"), ValNoCommas(tag()));
}

ExecText frmMov_PagoImpuestosData::ordersTextCommand() const
{
    return ExecText::call(calls::GetPagosImpuestos::OrdersText).num(QStringLiteral("IdPagoImpuesto"), ValNoCommas(tag()));
}

ExecText frmMov_PagoImpuestosData::saveCommand() const
{
    const QString comma = QStringLiteral(",");
    // A new payment is inserted and an existing one is updated; only an update sends the key.
    ExecText e = ExecText::call(m_isNew ? calls::SetPagosImpuestos::Insert : calls::SetPagosImpuestos::Update);
    if (!m_isNew) {
        e.num(QStringLiteral("IdPagoImpuesto"), ValNoCommas(tag())).lead(comma);
    }
    // The debit number may be longer than a number holds: its digits go as typed.
    e.digits(QStringLiteral("Numero"), Numero->text()).lead(comma);
    e.text(QStringLiteral("NumeroPoliza"), NumeroPoliza->text()).lead(comma);
    e.date(QStringLiteral("Fecha"), Fecha->date()).lead(comma);
    e.date(QStringLiteral("FechaDebito"), FechaDebito->date()).lead(comma);
    // Base and Iva are sent as their boxes show them. ValidatePayment has just recomputed both,
    // and at that point Base holds the unrounded text.
    e.num(QStringLiteral("Base"), ValNoCommas(Base->text())).lead(comma);
    e.num(QStringLiteral("Dai"), ValNoCommas(Dai->text())).lead(comma);
    e.num(QStringLiteral("Iva"), ValNoCommas(Iva->text())).lead(comma);
    e.num(QStringLiteral("IdRegimen"), ValNoCommas(IdRegimen->tag())).lead(comma);
    e.num(QStringLiteral("FOB"), ValNoCommas(Fob->text())).lead(comma);
    e.num(QStringLiteral("Flete"), ValNoCommas(Flete->text())).lead(comma);
    e.num(QStringLiteral("Seguro"), ValNoCommas(Seguro->text())).lead(comma);
    e.num(QStringLiteral("Tasa"), ValNoCommas(Tasa->text())).lead(comma);
    e.num(QStringLiteral("IdBancoCuenta"), ValNoCommas(IdBancoCuenta->tag())).lead(comma);
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(comma);
    e.text(QStringLiteral("Observaciones"), Observaciones->toPlainText()).lead(comma);
    return e;
}

void frmMov_PagoImpuestosData::onLoad()
{
    // Both combos are filled before any record is read, with one query each.
    Guarded([this] {
        FillCombo(IdBancoCuenta, QStringLiteral("BancoCuenta"), QStringLiteral("IdBancoCuenta"),
                  ExecText::call(calls::GetBancosCatalogo::CustomsPaymentAccounts));
        FillCombo(IdRegimen, QStringLiteral("Descripcion"), QStringLiteral("IdRegimen"),
                  ExecText::call(calls::GetPagosImpuestosRegimen::ForPayments));
    });
}

void frmMov_PagoImpuestosData::onActivate()
{
    // Only an existing payment is read, and only at its first activation. The flag is cleared
    // first, so neither a failed read nor a return from the orders window ever reads again over
    // what the user typed.
    if (m_isNew || !m_loadPending) return;
    m_loadPending = false;
    Guarded([this] { LoadPayment(); });
}

void frmMov_PagoImpuestosData::LoadPayment()
{
    RowSet rs = RunCommand(loadCommand());
    // With no row, the error is shown and the boxes keep what they had.
    if (rs.size() == 0) {
        ShowError(QStringLiteral("EL PAGO DE IMPUESTOS NO EXISTE"));
        return;
    }
    // A null value becomes empty text, and amounts show 2 decimals unless a call asks for another
    // count.
    auto text = [&](const char* column) { return Nz(rs.at(0, QString::fromLatin1(column)), QString()); };
    auto amount = [&](const char* column, int decimals = 2) {
        return FormatAmount(rs.at(0, QString::fromLatin1(column)).toDouble(), decimals);
    };
    Numero->setText(text("Numero"));
    NumeroPoliza->setText(text("NumeroPoliza"));
    Fecha->setDate(rs.at(0, QStringLiteral("Fecha")).toDateTime().date());
    FechaDebito->setDate(rs.at(0, QStringLiteral("FechaDebito")).toDateTime().date());
    // Each combo is given the stored id together with its text from the same answer.
    IdRegimen->showId(text("IdRegimen"), text("Regimen"));
    Fob->setText(amount("Fob"));
    Flete->setText(amount("Flete"));
    Seguro->setText(amount("Seguro"));
    Base->setText(amount("Base"));
    Dai->setText(amount("Dai"));
    Iva->setText(amount("Iva"));
    // The rate keeps the 5 decimals its box allows.
    Tasa->setText(amount("Tasa", 5));
    IdBancoCuenta->showId(text("IdBancoCuenta"), text("BancoCuenta"));
    Observaciones->setPlainText(text("Observaciones"));
    getInfoOrdenes();
}

void frmMov_PagoImpuestosData::getInfoOrdenes()
{
    // A payment not yet saved has no key and so no orders: no query is sent.
    if (ValNoCommas(tag()) == 0) {
        lblOrdenes->setText(QStringLiteral("N/A"));
        return;
    }
    RowSet rs = RunCommand(ordersTextCommand());
    // An empty answer and a null value both show N/A.
    lblOrdenes->setText(rs.size() ? Nz(rs.at(0, QStringLiteral("Ordenes")), QStringLiteral("N/A"))
                                  : QStringLiteral("N/A"));
}

// A computed amount is refused, as a typed one would be, when its column
// does not hold it; the box keeps what it showed.
bool frmMov_PagoImpuestosData::fits(const AmountInput* box, double value)
{
    // The value is formatted with the box's decimals and checked as a typed entry would be, so a
    // result with more digits than the column holds is refused in the same way.
    const AmountCheck c = checkAmountText(FormatAmount(value, box->spec().decimals), box->spec(), true);
    if (!c.ok) AmountInput::showRefusal(c.message);
    return c.ok;
}

// The base of the values shown, kept unrounded as the plain text of its number.
bool frmMov_PagoImpuestosData::setBaseFromBoxes()
{
    const double base = ComputeBase(ValNoCommas(Fob->text()), ValNoCommas(Flete->text()),
                                    ValNoCommas(Seguro->text()), ValNoCommas(Tasa->text()));
    // On refusal Base keeps its previous text.
    if (!fits(Base, base)) return false;
    Base->setText(plainNumber(base));
    return true;
}

bool frmMov_PagoImpuestosData::setIvaFromBoxes()
{
    // Reads Base as its box shows it, so it has to run after any change to Base.
    const double iva = ComputeIva(ValNoCommas(Base->text()), ValNoCommas(Dai->text()), ls().IvaRate);
    if (!fits(Iva, iva)) return false;
    Iva->setText(FormatAmount(iva));
    return true;
}

// During a focus-out, the application's focus widget is already the one taking the focus, so this
// tells whether the user is moving to Salir.
bool frmMov_PagoImpuestosData::leavingForSalir() const { return QApplication::focusWidget() == btRegresar; }

bool frmMov_PagoImpuestosData::eventFilter(QObject* watched, QEvent* e)
{
    // A double-click on the orders label opens the orders window, and the event goes no further.
    if (watched == lblOrdenes && e->type() == QEvent::MouseButtonDblClick) {
        OpenOrders();
        return true;
    }
    if (e->type() == QEvent::FocusOut) {
        // Only a move to another control of this window validates the box
        // left, and "Salir" never does.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup also takes the focus; those two reasons
        // do not count as a move.
        const bool moved = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        auto* box = qobject_cast<QLineEdit*>(watched);
        // What a leave sets off works on the amount kept.
        if (auto* amount = qobject_cast<AmountInput*>(watched); amount && moved) amount->commit();
        if (moved && box && !leavingForSalir() && QApplication::focusWidget() &&
            QApplication::focusWidget()->window() == this) {
            // Leaving FOB, freight or insurance only reformats that box; Base follows when Tasa is
            // left or when saving.
            if (box == Fob || box == Flete || box == Seguro) {
                box->setText(FormatAmount(ValNoCommas(box->text())));
            } else if (box == Tasa) {
                // A rate whose base the column cannot hold stays to be corrected.
                if (!setBaseFromBoxes()) keepFocusAfterRefusal(Tasa, reason);
            } else if (box == Base || box == Dai) {
                // Iva is computed before the box just left is reformatted, so it uses the
                // unrounded Base text. Leaving Base then rounds its shown text to the display
                // format.
                setIvaFromBoxes();
                box->setText(FormatAmount(ValNoCommas(box->text())));
            }
        }
    }
    // The label's double-click is the one event stopped here; every other event, including a
    // focus-out after the work above, goes on to the base window's filter.
    return KeloWindow::eventFilter(watched, e);
}

bool frmMov_PagoImpuestosData::ValidatePayment()
{
    // What is saved is always the base and VAT of the values shown.
    if (!setBaseFromBoxes() || !setIvaFromBoxes()) return false;
    QWidget* focus = nullptr;
    QString message;
    // The checks run in this order and only the first failure is reported; its box, if it has one,
    // gets the focus.
    if (NumeroPoliza->text().trimmed().isEmpty()) {
        message = QStringLiteral("El numero de poliza es obligatorio");
        focus = NumeroPoliza;
    } else if (!FechaDebito->date().isValid()) {
        message = QStringLiteral("La fecha del debito es obligatoria");
        focus = FechaDebito;
    } else if (ValNoCommas(IdRegimen->tag()) == 0) {
        message = QStringLiteral("Debe seleccionar un regimen");
        focus = IdRegimen;
    } else if (ValNoCommas(Numero->text()) == 0) {
        message = QStringLiteral("El numero de débito es obligatorio");
        focus = Numero;
    } else if (ValNoCommas(Base->text()) == 0) {
        // Base is read-only, so no box takes the focus here.
        message = QStringLiteral("La base obligatoria");
    } else if (!Fecha->date().isValid()) {
        message = QStringLiteral("Ingrese una fecha válida");
        focus = Fecha;
    } else if (Observaciones->toPlainText().trimmed().size() <= 5) {
        message = QStringLiteral("Ingrese una descripción válida");
        focus = Observaciones;
    } else if (ValNoCommas(IdBancoCuenta->tag()) == 0) {
        message = QStringLiteral("Debe ingresar una cuenta para aplicar el pago");
        focus = IdBancoCuenta;
    }
    if (message.isEmpty()) return true;
    ShowError(message);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmMov_PagoImpuestosData::SavePayment()
{
    if (!ValidatePayment()) return false;
    RowSet answer;
    if (!Guarded([&] { answer = RunCommand(saveCommand()); })) return false;
    const QString error = ErrorText(answer);
    if (!error.isEmpty()) {
        // A refused insert leaves a new payment without a key.
        ShowError(error);
        return false;
    }
    if (m_isNew) {
        // The new key comes from the first row of the answer's IdPagoImpuesto column. A missing
        // column, no row or a zero key leaves the payment still new in this window.
        const int c = answer.columnIndex(QStringLiteral("IdPagoImpuesto"));
        const QString key = c >= 0 && answer.size() ? answer.at(0, c).toString() : QString();
        if (ValNoCommas(key) == 0) {
            ShowError(QStringLiteral("EL SERVIDOR NO DEVOLVIO EL NUMERO DEL PAGO"));
            return false;
        }
        // From here the window holds a saved payment, so a later save updates this key instead of
        // inserting a second record.
        setTag(key);
        m_isNew = false;
    }
    return true;
}

void frmMov_PagoImpuestosData::Grabar()
{
    if (!SavePayment()) return;
    // The list is reloaded only while it still exists; m_list, a QPointer, becomes null once the
    // list is destroyed.
    if (auto* list = qobject_cast<frmMov_PagoImpuestosCon*>(m_list.data())) Guarded([list] { list->GetCxPImp(); });
    close();
}

void frmMov_PagoImpuestosData::OpenOrders()
{
    if (!isEnabled()) return;
    // The orders belong to a saved payment: it is saved first, and a refused
    // save opens nothing.
    if (!SavePayment()) return;
    // The orders window gets the key just saved, and also this editor, which it refreshes when it
    // closes.
    auto* orders = new frmMov_PagoImpuestosDet;
    orders->setTag(tag());
    orders->setEditor(this);
    openChild(this, orders);
}

void frmMov_PagoImpuestosData::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // A refused close, or one already handled, releases nothing.
    if (!e->isAccepted() || m_released) return;
    m_released = true;
    releaseOpener(m_list);
}

} // namespace kelo

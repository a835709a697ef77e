/*
 * Shared payment-data fields a host dialog places in its grid and reads back: payment form,
 * destination account, cheque payee, non-negotiable tick, paying bank account and bank commission.
 * The handling code of the chosen form, read from SEGUIMIENTOS_TP, decides which fields are
 * enabled and what payee is proposed. Transfers take a destination account from the host's
 * command, cheques offer the host's names, cashier's cheques propose the bank's name and company
 * cheques the company name. m_payeeTyped records whether the payee came from the user, so a bank
 * proposal does not overwrite it. checkPaymentData is meant to pass before addParameters builds a
 * save call.
 */
#include "PaymentForm.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace kelo {

namespace {

// Handling codes compared with TipoManejo; a form with any other code leaves the fields as they
// are.
const QString kTransfer = QStringLiteral("Tf");
const QString kCheque = QStringLiteral("Ch");
const QString kCashier = QStringLiteral("Cx");
const QString kCompanyCheque = QStringLiteral("Ck");

// Value of a column in the first row; empty when there are no rows or the column is absent.
QString firstText(const RowSet& rs, const char* column)
{
    if (rs.size() == 0) return QString();
    const int c = rs.columnIndex(QString::fromLatin1(column));
    return c < 0 ? QString() : Nz(rs.at(0, c), QString());
}

} // namespace

// Commas are stripped and the rest parsed in the C locale, with blank text counting as 0: "
// 1,250.50 " gives 1250.5, while "12abc" is refused, as is any infinite or NaN result. value may
// be null to only check the text.
bool CommissionText(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    double v = 0;
    if (!t.isEmpty()) {
        bool ok = false;
        // The C locale takes a dot as the decimal separator whatever the user's locale is.
        v = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(v)) return false;
    }
    if (value) *value = v;
    return true;
}

PaymentForm::PaymentForm(QWidget* host, Setup setup) : QObject(host), m_host(host), m_setup(std::move(setup))
{
    IdTipoPago = new ComboList(host);
    IdTipoPago->setObjectName(QStringLiteral("IdTipoPago"));
    IdCuentaPago = new ComboList(host);
    IdCuentaPago->setObjectName(QStringLiteral("IdCuentaPago"));
    NombreChequeCuenta = new QComboBox(host);
    NombreChequeCuenta->setObjectName(QStringLiteral("NombreChequeCuenta"));
    NombreChequeCuenta->setEditable(true);
    NombreChequeCuenta->setInsertPolicy(QComboBox::NoInsert);
    chkNoNegociable = new QCheckBox(host);
    chkNoNegociable->setObjectName(QStringLiteral("chkNoNegociable"));
    IdBancoCuenta = new ComboList(host);
    IdBancoCuenta->setObjectName(QStringLiteral("IdBancoCuenta"));
    // A box that takes any key refuses what is not a number on save.
    Comision = m_setup.amountKeysOnCommission ? new AmountInput(host) : new QLineEdit(host);
    Comision->setObjectName(QStringLiteral("Comision"));
    // Only the AmountInput box gets the amount-key filter; the plain box takes any key.
    if (m_setup.amountKeysOnCommission) useAmountKeys(Comision);
    Comision->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    selectAllOnFocus(Comision);
    for (ComboList* list : {IdTipoPago, IdCuentaPago, IdBancoCuenta}) list->setMinimumContentsLength(30);

    connect(IdTipoPago, &ComboList::rowChosen, this, &PaymentForm::onPaymentFormChosen);
    connect(IdBancoCuenta, &ComboList::rowChosen, this, &PaymentForm::onBankAccountChosen);
    // Typing or picking a payee marks it as the user's; setPayee and SetNombreBanco clear the
    // mark.
    connect(NombreChequeCuenta->lineEdit(), &QLineEdit::textEdited, this, [this] { m_payeeTyped = true; });
    connect(NombreChequeCuenta, qOverload<int>(&QComboBox::activated), this, [this] { m_payeeTyped = true; });
    connect(NombreChequeCuenta->lineEdit(), &QLineEdit::editingFinished, this, &PaymentForm::onPayeeLeft);
    connect(Comision, &QLineEdit::editingFinished, this, &PaymentForm::onCommissionLeft);
}

PaymentForm::~PaymentForm() = default;

void PaymentForm::addToGrid(QGridLayout* grid, int firstRow, const QString& bankCaption, const QString& commissionNote)
{
    const std::pair<QString, QWidget*> rows[] = {{QStringLiteral("Forma de Pago:"), IdTipoPago},
                                                 {QStringLiteral("Cuenta Destino:"), IdCuentaPago},
                                                 {QStringLiteral("Cheque a nombre de:"), NombreChequeCuenta},
                                                 {QStringLiteral("No Negociable:"), chkNoNegociable},
                                                 {bankCaption, IdBancoCuenta},
                                                 {QStringLiteral("Comision Banco:"), Comision}};
    int r = firstRow;
    for (const auto& [text, field] : rows) {
        grid->addWidget(caption(m_host, text), r, 0);
        // With a note, the commission box and the note share the cell; without one the box takes
        // the cell alone.
        if (field == Comision && !commissionNote.isEmpty()) {
            auto* line = new QHBoxLayout;
            line->addWidget(Comision);
            line->addWidget(new QLabel(commissionNote, m_host));
            line->addStretch(1);
            grid->addLayout(line, r, 1);
        } else {
            grid->addWidget(field, r, 1);
        }
        ++r;
    }
}

ExecText PaymentForm::paymentFormsCommand()
{
    // Forms whose handling is Cr or Cc are not offered.
    return ExecText::sql(QStringLiteral("SELECT IdTipoPagoSG, TipoPagoSG FROM SEGUIMIENTOS_TP "
                                        "WHERE TipoManejo Not In ('Cr','Cc') ORDER BY TIPOPAGOSG"));
}

ExecText PaymentForm::handlingCodeCommand(double idTipoPago)
{
    return ExecText::sql(QStringLiteral("Select TipoManejo From Seguimientos_TP Where IdTipoPagoSG = ?"),
                         {Value::number(idTipoPago)});
}

ExecText PaymentForm::bankAccountsCommand(const QString& idMoneda)
{
    return ExecText::call(calls::GetBancos::ActiveAccountsOfCurrency).text(QStringLiteral("IdMoneda"), idMoneda);
}

ExecText PaymentForm::bankNameCommand(double idBancoCuenta)
{
    return ExecText::call(calls::GetBancosCatalogo::BankOfAccount)
        .num(QStringLiteral("IdTabla"), idBancoCuenta);
}

void PaymentForm::fillPaymentForms()
{
    FillCombo(IdTipoPago, QStringLiteral("TipoPagoSG"), QStringLiteral("IdTipoPagoSG"), paymentFormsCommand());
}

void PaymentForm::fillBankAccounts(const QString& idMoneda)
{
    FillCombo(IdBancoCuenta, QStringLiteral("BancoCuenta"), QStringLiteral("IdTabla"), bankAccountsCommand(idMoneda));
}

void PaymentForm::SetFormaPago()
{
    // Reads the handling code of the form in IdTipoPago's Tag; with no row the code is empty and
    // no field changes. The call is not guarded here, so callers wrap it in Guarded.
    m_handling = firstText(RunCommand(handlingCodeCommand(ValNoCommas(IdTipoPago->tag()))), "TipoManejo");
    // Transfer: payee disabled and blanked, destination accounts enabled and refilled from the
    // host's command, non-negotiable unticked and locked.
    if (m_handling == kTransfer) {
        NombreChequeCuenta->setEnabled(false);
        NombreChequeCuenta->setEditText(QString());
        m_payeeTyped = false;
        IdCuentaPago->setEnabled(true);
        if (m_setup.destinationAccounts)
            FillCombo(IdCuentaPago, QStringLiteral("Cuenta"), QStringLiteral("IdTabla"), m_setup.destinationAccounts());
        chkNoNegociable->setChecked(false);
        chkNoNegociable->setEnabled(false);
        return;
    }
    // Past this point only the three cheque codes change the fields.
    if (m_handling != kCheque && m_handling != kCashier && m_handling != kCompanyCheque) return;

    IdCuentaPago->clearChoice();
    IdCuentaPago->setEnabled(false);
    NombreChequeCuenta->setEnabled(true);
    chkNoNegociable->setEnabled(true);
    NombreChequeCuenta->clear();
    NombreChequeCuenta->setEditText(QString());
    m_payeeTyped = false;
    // Ch offers the non-empty "Nombre" and "RazonSocial" of the host's first row with nothing
    // preselected; Cx proposes the bank's name; Ck preselects the company name.
    if (m_handling == kCheque) {
        if (!m_setup.payeeNames) return;
        const RowSet rs = RunCommand(m_setup.payeeNames());
        for (const char* column : {"Nombre", "RazonSocial"}) {
            const QString name = firstText(rs, column);
            if (!name.isEmpty()) NombreChequeCuenta->addItem(name);
        }
        NombreChequeCuenta->setCurrentIndex(-1);
        NombreChequeCuenta->setEditText(QString());
    } else if (m_handling == kCashier) {
        SetNombreBanco();
    } else {
        NombreChequeCuenta->addItem(ls().CompanyName);
        NombreChequeCuenta->setCurrentIndex(0);
        NombreChequeCuenta->setEditText(ls().CompanyName);
    }
}

void PaymentForm::SetNombreBanco()
{
    // Only cashier's cheques are made out to the bank.
    if (m_handling != kCashier) return;
    // What the user typed or picked stays; only a proposal is replaced.
    if (m_payeeTyped && !payee().trimmed().isEmpty()) return;
    const double account = ValNoCommas(IdBancoCuenta->tag());
    // A zero account means no bank is chosen, so the proposal is blanked.
    if (account == 0) {
        NombreChequeCuenta->setEditText(QString());
        return;
    }
    NombreChequeCuenta->setEditText(firstText(RunCommand(bankNameCommand(account)), "Banco"));
    m_payeeTyped = false;
}

void PaymentForm::showChoice(ComboList* list, const QString& id, const QString& text)
{
    // A row matches only when both its id (column 1) and its text (column 0) agree, so a row whose
    // text changed counts as not offered.
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->columnText(r, 1) == id && list->columnText(r, 0) == text) {
            // A non-editable list shows the matched row itself.
            list->setEditable(false);
            list->setCurrentIndex(r);
            list->setTag(id);
            return;
        }
    }
    // A row the list does not offer (a form no longer offered, an account
    // closed since) still shows what was saved.
    list->setEditable(true);
    list->lineEdit()->setReadOnly(true);
    list->setCurrentIndex(-1);
    list->setEditText(text);
    list->setTag(id);
}

void PaymentForm::setPayee(const QString& text)
{
    NombreChequeCuenta->setEditText(text);
    m_payeeTyped = false;
}

QString PaymentForm::payee() const { return NombreChequeCuenta->currentText(); }

void PaymentForm::setNoNegociable(bool ticked) { chkNoNegociable->setChecked(ticked); }

void PaymentForm::setCommission(double amount) { Comision->setText(FormatAmount(amount)); }

bool PaymentForm::checkPaymentData()
{
    QString message;
    QWidget* field = nullptr;
    // Checked in this order, stopping at the first failure: destination account while enabled,
    // payee while enabled, paying account always, then a commission that parses as a number.
    if (IdCuentaPago->isEnabled() && ValNoCommas(IdCuentaPago->tag()) == 0) {
        message = QStringLiteral("Debe seleccionar una cuenta a donde se transferira");
        field = IdCuentaPago;
    } else if (NombreChequeCuenta->isEnabled() && payee().trimmed().isEmpty()) {
        // A payee of blanks would print a cheque to nobody.
        message = QStringLiteral("Debe seleccionar a nombre de quien se emitira el cheque");
        field = NombreChequeCuenta;
    } else if (ValNoCommas(IdBancoCuenta->tag()) == 0) {
        message = QStringLiteral("Debe seleccionar una cuenta para pagar");
        field = IdBancoCuenta;
    } else if (!CommissionText(Comision->text())) {
        // Sent as 0 it would silently drop the bank's charge.
        message = QStringLiteral("La comision del banco debe ser un numero");
        field = Comision;
    }
    if (message.isEmpty()) return true;
    ShowError(message);
    // Focus moves only to an enabled field.
    if (field && field->isEnabled()) field->setFocus();
    return false;
}

void PaymentForm::addParameters(ExecText& command, std::initializer_list<Field> order) const
{
    const QString comma = QStringLiteral(",");
    // Parameters are appended in the caller's order, each followed by lead(comma).
    for (Field f : order) {
        switch (f) {
        case Field::IdTipoPago: command.num(QStringLiteral("IdTipoPago"), ValNoCommas(IdTipoPago->tag())); break;
        case Field::IdCuentaPago: command.num(QStringLiteral("IdCuentaPago"), ValNoCommas(IdCuentaPago->tag())); break;
        case Field::NombreChequeCuenta: command.text(QStringLiteral("NombreChequeCuenta"), payee()); break;
        case Field::NoNegociable:
            command.text(QStringLiteral("NoNegociable"), chkNoNegociable->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            break;
        case Field::IdBancoCuenta: command.num(QStringLiteral("IdBancoCuenta"), ValNoCommas(IdBancoCuenta->tag())); break;
        case Field::Comision: {
            double v = 0;
            // CommissionText writes only on success, so v stays 0 when the text is refused or
            // blank.
            CommissionText(Comision->text(), &v);
            command.num(QStringLiteral("Comision"), v);
            break;
        }
        case Field::IdUsuario: command.text(QStringLiteral("IdUsuario"), ls().CurrentUser); break;
        }
        command.lead(comma);
    }
}

void PaymentForm::onPaymentFormChosen()
{
    // A form chosen from the list shows as a row of it.
    IdTipoPago->setEditable(false);
    // Guarded because SetFormaPago runs server calls.
    Guarded([this] { SetFormaPago(); });
}

void PaymentForm::onBankAccountChosen()
{
    IdBancoCuenta->setEditable(false);
    // Choosing an account from the list shows it as a row and may re-propose the bank's name for a
    // cashier's cheque.
    Guarded([this] { SetNombreBanco(); });
}

void PaymentForm::onPayeeLeft()
{
    // Only when the host gives a fallback and the payee is in use; the fallback counts as typed,
    // so a later bank choice keeps it.
    if (!m_setup.payeeWhenLeftEmpty || !NombreChequeCuenta->isEnabled()) return;
    if (payee().trimmed().isEmpty()) {
        NombreChequeCuenta->setEditText(m_setup.payeeWhenLeftEmpty());
        m_payeeTyped = true;
    }
}

void PaymentForm::onCommissionLeft()
{
    double v = 0;
    // A valid number is reformatted; blank or refused text stays as typed, so checkPaymentData can
    // still report it.
    if (!Comision->text().trimmed().isEmpty() && CommissionText(Comision->text(), &v)) Comision->setText(FormatAmount(v));
}

} // namespace kelo

#include "PaymentForm.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

namespace kelo {

namespace {

// A text that reads as a whole as a number (thousands separators allowed).
bool numericText(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    QLocale::c().toDouble(t, &ok);
    return ok;
}

} // namespace

PaymentForm::PaymentForm(QWidget* dialog, const Fields& fields, Calls calls)
    : QObject(dialog), m_dialog(dialog), f(fields), m_calls(std::move(calls))
{
    f.NombreChequeCuenta->setEditable(true);
    f.NombreChequeCuenta->setInsertPolicy(QComboBox::NoInsert);
    connect(f.IdTipoPago, &ComboList::rowChosen, this, [this] { Guarded([this] { SetFormaPago(); }); });
    connect(f.IdBancoCuenta, &ComboList::rowChosen, this, [this] { Guarded([this] { SetNombreBanco(); }); });
    f.Comision->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(f.Comision, &QLineEdit::editingFinished, this, [this] {
        // A text that is no number stays as typed, for the check to refuse.
        if (numericText(f.Comision->text())) f.Comision->setText(FormatAmount(ValNoCommas(f.Comision->text())));
    });
}

ExecText PaymentForm::paymentFormsCommand()
{
    return ExecText::sql(QStringLiteral("SELECT IdTipoPagoSG, TipoPagoSG FROM SEGUIMIENTOS_TP "
                                        "WHERE TipoManejo Not In ('Cr','Cc') ORDER BY TIPOPAGOSG"));
}

ExecText PaymentForm::handlingCommand(double idTipoPago)
{
    return ExecText::sql(QStringLiteral("Select TipoManejo From Seguimientos_TP Where IdTipoPagoSG = ?"),
                         {Value::number(idTipoPago)});
}

ExecText PaymentForm::bankAccountsCommand(const QString& currency)
{
    return ExecText::proc(QStringLiteral("zebGetBancos")).opt(QStringLiteral("D")).text(QStringLiteral("IdMoneda"), currency);
}

ExecText PaymentForm::bankNameCommand(double idBancoCuenta)
{
    return ExecText::proc(QStringLiteral("zebGetBancosCatalogo"))
        .opt(QStringLiteral("13"))
        .num(QStringLiteral("IdTabla"), idBancoCuenta);
}

void PaymentForm::fillPaymentForms()
{
    FillCombo(f.IdTipoPago, QStringLiteral("TipoPagoSG"), QStringLiteral("IdTipoPagoSG"), paymentFormsCommand());
}

void PaymentForm::fillBankAccounts(const QString& currency)
{
    FillCombo(f.IdBancoCuenta, QStringLiteral("BancoCuenta"), QStringLiteral("IdTabla"), bankAccountsCommand(currency));
}

void PaymentForm::SetFormaPago()
{
    RowSet rs = RunCommand(handlingCommand(ValNoCommas(f.IdTipoPago->tag())));
    m_handling = rs.size() ? rs.at(0, 0).toString().trimmed() : QString();
    const QString& h = m_handling;
    if (h == QLatin1String("Tf")) {
        f.NombreChequeCuenta->setEnabled(false);
        f.NombreChequeCuenta->setCurrentIndex(-1);
        f.NombreChequeCuenta->setEditText(QString());
        f.IdCuentaPago->setEnabled(true);
        FillCombo(f.IdCuentaPago, QStringLiteral("Cuenta"), QStringLiteral("IdTabla"), m_calls.destinationAccounts());
        f.chkNoNegociable->setChecked(false);
        f.chkNoNegociable->setEnabled(false);
        return;
    }
    if (h != QLatin1String("Ch") && h != QLatin1String("Cx") && h != QLatin1String("Ck")) return;
    f.IdCuentaPago->clearChoice();
    f.IdCuentaPago->setEnabled(false);
    f.NombreChequeCuenta->setEnabled(true);
    f.chkNoNegociable->setEnabled(true);
    f.NombreChequeCuenta->clear();
    f.NombreChequeCuenta->setEditText(QString());
    m_bankPayee.clear();
    if (h == QLatin1String("Ch")) {
        RowSet names = RunCommand(m_calls.payeeNames());
        if (names.size() == 0) return;
        for (const char* col : {"Nombre", "RazonSocial"}) {
            const QString n = names.at(0, QString::fromLatin1(col)).toString();
            if (!n.isEmpty()) f.NombreChequeCuenta->addItem(n);
        }
        f.NombreChequeCuenta->setCurrentIndex(-1);
        f.NombreChequeCuenta->setEditText(QString());
    } else if (h == QLatin1String("Cx")) {
        SetNombreBanco();
    } else {
        f.NombreChequeCuenta->addItem(ls().CompanyName);
        f.NombreChequeCuenta->setCurrentIndex(0);
    }
}

void PaymentForm::SetNombreBanco()
{
    if (m_handling != QLatin1String("Cx")) return;
    const QString typed = f.NombreChequeCuenta->currentText();
    // A payee the user wrote himself stays.
    const bool ours = typed.trimmed().isEmpty() || typed == m_bankPayee;
    const double account = ValNoCommas(f.IdBancoCuenta->tag());
    if (account == 0) {
        if (ours) {
            f.NombreChequeCuenta->setEditText(QString());
            m_bankPayee.clear();
        }
        return;
    }
    if (!ours) return;
    RowSet rs = RunCommand(bankNameCommand(account));
    m_bankPayee = rs.size() ? rs.at(0, QStringLiteral("Banco")).toString() : QString();
    f.NombreChequeCuenta->setEditText(m_bankPayee);
}

bool PaymentForm::check()
{
    QString message;
    QWidget* at = nullptr;
    if (f.IdCuentaPago->isEnabled() && ValNoCommas(f.IdCuentaPago->tag()) == 0) {
        message = QStringLiteral("Debe seleccionar una cuenta a donde se transferira");
        at = f.IdCuentaPago;
    } else if (f.NombreChequeCuenta->isEnabled() && f.NombreChequeCuenta->currentText().trimmed().isEmpty()) {
        // A payee of blanks names nobody.
        message = QStringLiteral("Debe seleccionar a nombre de quien se emitira el cheque");
        at = f.NombreChequeCuenta;
    } else if (ValNoCommas(f.IdBancoCuenta->tag()) == 0) {
        message = QStringLiteral("Debe seleccionar una cuenta para pagar");
        at = f.IdBancoCuenta;
    } else if (!f.Comision->text().trimmed().isEmpty() && !numericText(f.Comision->text())) {
        message = QStringLiteral("La comision del banco debe ser un numero");
        at = f.Comision;
    }
    if (message.isEmpty()) return true;
    showMessage(message, QStringLiteral("Error"), UserDialogs::Icon::Information);
    if (at && at->isEnabled()) at->setFocus();
    return false;
}

double PaymentForm::idTipoPago() const { return ValNoCommas(f.IdTipoPago->tag()); }
double PaymentForm::idCuentaPago() const { return ValNoCommas(f.IdCuentaPago->tag()); }
QString PaymentForm::payee() const { return f.NombreChequeCuenta->currentText(); }
QString PaymentForm::noNegociable() const
{
    return f.chkNoNegociable->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}
double PaymentForm::idBancoCuenta() const { return ValNoCommas(f.IdBancoCuenta->tag()); }
double PaymentForm::comision() const { return ValNoCommas(f.Comision->text()); }

void PaymentForm::restoreDestination(const QString& id, const QString& text)
{
    f.IdCuentaPago->setTag(id);
    f.IdCuentaPago->setEditable(true);
    f.IdCuentaPago->setEditText(text);
    for (int r = 0; r < f.IdCuentaPago->rowCount(); ++r) {
        if (f.IdCuentaPago->columnText(r, 1) == id) {
            f.IdCuentaPago->selectRow(r);
            break;
        }
    }
}

void PaymentForm::setPayee(const QString& text)
{
    f.NombreChequeCuenta->setEditText(text);
    // A saved payee counts as the one the rules wrote: the next account choice replaces it.
    m_bankPayee = text;
}

} // namespace kelo

#pragma once
#include "shell/shared/ExecText.h"
#include <QObject>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace kelo {

class ComboList;

// The payment data of one payment (a scheduled document, a group of them, an
// advance) and the rules that tie them to the payment form: the six fields
// of a dialog, the lists behind them, the set-up of a chosen form
// (SetFormaPago), the bank name of cashier's cheques (SetNombreBanco) and
// the check before every write. Both payment dialogs hold one; they differ
// only in the calls that list payees and destination accounts.
class PaymentForm : public QObject {
    Q_OBJECT
public:
    struct Fields {
        ComboList* IdTipoPago = nullptr;
        ComboList* IdCuentaPago = nullptr;
        QComboBox* NombreChequeCuenta = nullptr;   // editable: rows are plain names
        QCheckBox* chkNoNegociable = nullptr;
        ComboList* IdBancoCuenta = nullptr;
        QLineEdit* Comision = nullptr;
    };
    struct Calls {
        std::function<ExecText()> destinationAccounts;   // rows: Cuenta, IdTabla
        std::function<ExecText()> payeeNames;            // first row: Nombre, RazonSocial
    };

    PaymentForm(QWidget* dialog, const Fields& fields, Calls calls);

    // The forms the payment dialogs offer: neither "Cr" nor "Cc".
    static ExecText paymentFormsCommand();
    static ExecText handlingCommand(double idTipoPago);
    static ExecText bankAccountsCommand(const QString& currency);
    static ExecText bankNameCommand(double idBancoCuenta);

    void fillPaymentForms();
    void fillBankAccounts(const QString& currency);

    // The set-up of the chosen form; the handling code read is kept.
    void SetFormaPago();
    // A cashier's cheque is written to the paying account's bank.
    void SetNombreBanco();
    QString handling() const { return m_handling; }

    // Shows the message of the first field at fault and gives it the focus;
    // true when the payment data may be written.
    bool check();

    // The payment data as the writes send them.
    double idTipoPago() const;
    double idCuentaPago() const;
    QString payee() const;
    QString noNegociable() const;   // "S" / "N"
    double idBancoCuenta() const;
    double comision() const;

    // Saved data put back after a set-up: the destination account and the payee.
    void restoreDestination(const QString& id, const QString& text);
    void setPayee(const QString& text);

private:
    QWidget* m_dialog;
    Fields f;
    Calls m_calls;
    QString m_handling;
    // The payee the bank-name rule wrote last: a payee the user typed over
    // it is not replaced by the next account choice.
    QString m_bankPayee;
};

} // namespace kelo

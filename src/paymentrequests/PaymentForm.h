#pragma once
#include "shell/shared/ExecText.h"
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace kelo {

class ComboList;

// The payment data of one payment (a scheduled document, a group of them or
// an advance) and the rules that tie them to the chosen payment form, for the
// dialogs that record how a payment will be made. The host dialog owns the six
// controls (they are its children, found by their names) and gives the two
// lists that depend on what is paid: the destination accounts of a transfer
// and the names a cheque can be written to.
//
// Handling codes of SEGUIMIENTOS_TP: "Tf" transfer to an account of the payee,
// "Ch" cheque to the supplier, "Cx" cashier's cheque (the payee is the paying
// account's bank), "Ck" cheque to the company itself; "Cc" and "Cr" are never
// offered here and leave the fields as they are.
//
// The operations that read the database throw DbError; the host runs them
// inside Guarded. Choices the user makes in the controls run them guarded.
class PaymentForm : public QObject {
    Q_OBJECT
public:
    struct Setup {
        // Rows Cuenta (shown) and IdTabla (id).
        std::function<ExecText()> destinationAccounts;
        // First row: Nombre and RazonSocial.
        std::function<ExecText()> payeeNames;
        // The commission box is an amount box (AmountInput).
        bool amountKeysOnCommission = true;
        // When set, leaving the payee box empty (or with blanks) puts this text in it.
        std::function<QString()> payeeWhenLeftEmpty;
    };

    // A parameter of the writes, in the form every write sends it.
    enum class Field { IdTipoPago, IdCuentaPago, NombreChequeCuenta, NoNegociable, IdBancoCuenta, Comision, IdUsuario };

    PaymentForm(QWidget* host, Setup setup);
    ~PaymentForm() override;

    ComboList* IdTipoPago;           // "Forma de Pago:"
    ComboList* IdCuentaPago;         // "Cuenta Destino:"
    QComboBox* NombreChequeCuenta;   // "Cheque a nombre de:" (free text, rows of names)
    QCheckBox* chkNoNegociable;      // "No Negociable:"
    ComboList* IdBancoCuenta;        // the paying account; caption per dialog
    QLineEdit* Comision;             // "Comision Banco:"

    // The six fields with their captions, one per row from firstRow on, in
    // columns 0 (caption) and 1 (field); note is written beside the commission.
    void addToGrid(QGridLayout* grid, int firstRow, const QString& bankCaption, const QString& commissionNote = QString());

    // The commands of the lists and reads.
    static ExecText paymentFormsCommand();
    static ExecText handlingCodeCommand(double idTipoPago);
    static ExecText bankAccountsCommand(const QString& idMoneda);
    static ExecText bankNameCommand(double idBancoCuenta);

    // The payment forms offered (every one but "Cr" and "Cc"); nothing chosen.
    void fillPaymentForms();
    // The company's bank accounts in a currency; nothing chosen.
    void fillBankAccounts(const QString& idMoneda);

    // Set-up of the fields for the chosen payment form.
    void SetFormaPago();
    // The payee of a cashier's cheque is the bank of the paying account.
    void SetNombreBanco();
    // The handling code of the last set-up; empty before the first.
    QString handlingCode() const { return m_handling; }

    // Saved data as the server gives them: the id goes into the list's Tag and
    // the text is shown, even when the list does not offer that row.
    static void showChoice(ComboList* list, const QString& id, const QString& text);
    void setPayee(const QString& text);
    QString payee() const;
    void setNoNegociable(bool ticked);
    void setCommission(double amount);

    // The check before every write: on the first failed test its message is
    // shown (information icon, title "Error"), the field at fault gets the
    // focus and false comes back.
    bool checkPaymentData();

    // Appends the parameters in the order given, each after ",".
    void addParameters(ExecText& command, std::initializer_list<Field> order) const;

private:
    void onPaymentFormChosen();
    void onBankAccountChosen();
    void onPayeeLeft();
    void onCommissionLeft();

    QWidget* m_host;
    Setup m_setup;
    QString m_handling;
    // The user typed or picked the payee since the last set-up; a cashier's
    // cheque then keeps it when the paying account changes.
    bool m_payeeTyped = false;
};

// A commission as typed: empty is 0; otherwise the whole text (thousands
// separators allowed) must read as a number.
bool CommissionText(const QString& text, double* value = nullptr);

} // namespace kelo

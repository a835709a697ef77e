/*
 * Qt Test cases that drive a PaymentForm inside a small host window and check what the form shows,
 * validates and sends. Each case seeds a test company with payment validation data, opens a
 * FormHost on a document id through openHost, then works the combo boxes and line edits through
 * the test helpers. The cases check enabled states, listed rows, the handling code, error dialogs
 * with where focus lands, and the parameters that addParameters appends to an ExecText. The host's
 * two lambdas read tag() when the form calls them, so openHost sets the tag before it fills
 * anything.
 */
#include "paymentrequests/PaymentForm.h"
#include "paymentrequests/ValidationFixture.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "support/SentCall.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace kelo;

namespace {

using Field = PaymentForm::Field;

// A dialog that hosts the payment data of one payable document (its Tag),
// as the payment dialogs do, with a button to leave the fields for.
class FormHost : public KeloWindow {
public:
    // amountKeys becomes amountKeysOnCommission. With true, commissionBox shows letters dropped as
    // they are typed; with false, a text such as "diez" is kept. fallback becomes
    // payeeWhenLeftEmpty, and an empty fallback leaves a blank payee empty.
    explicit FormHost(bool amountKeys = true, std::function<QString()> fallback = {})
    {
        PaymentForm::Setup setup;
        // Each call builds a new procedure call from the host's current tag, passed through
        // ValNoCommas as the numeric IdCxP. The destination and payee lists therefore follow
        // whatever document the host holds when the form asks for them.
        setup.destinationAccounts = [this] {
            return ExecText::proc(QStringLiteral("zebGetPagosCxP")).opt(QStringLiteral("05")).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
        };
        setup.payeeNames = [this] {
            return ExecText::proc(QStringLiteral("zebGetPagosCxP")).opt(QStringLiteral("04")).num(QStringLiteral("IdCxP"), ValNoCommas(tag()));
        };
        setup.amountKeysOnCommission = amountKeys;
        setup.payeeWhenLeftEmpty = std::move(fallback);
        // The form gets its lists and behaviour from setup, so every setup field has to be set
        // before this line.
        form = new PaymentForm(this, setup);
        // The button only gives focus somewhere to go, so that leaving a field fires the form's
        // leave-time handling; leave() and check() rely on it.
        other = new QPushButton(QStringLiteral("Otro"), this);
        auto* grid = new QGridLayout(this);
        // The form lays out its own labelled fields from grid row 0. The button goes in row 6 of
        // the same grid.
        form->addToGrid(grid, 0, QStringLiteral("Banco y Cuenta Origen:"));
        grid->addWidget(other, 6, 1);
    }
    PaymentForm* form;
    QPushButton* other;
};

// Returns every item text in index order, or an empty list for an empty box, so comparisons cover
// both the order of the rows and how many there are.
QStringList rowsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Opens a host on a document, with the forms and the Q accounts listed.
// The window closes and goes with the test's Screens.
QPointer<FormHost> openHost(const QString& idCxP, bool amountKeys = true, std::function<QString()> fallback = {})
{
    // A QPointer lets callers see the window go away. The tag is set before the fill calls because
    // the host's lambdas read it.
    QPointer<FormHost> host = new FormHost(amountKeys, std::move(fallback));
    host->setTag(idCxP);
    host->form->fillPaymentForms();
    host->form->fillBankAccounts(QStringLiteral("Q"));
    // A window that cannot be shown and made active yields null, and each caller's QVERIFY(host)
    // then stops the case.
    if (!test::showActive(host)) return nullptr;
    return host;
}

// Focus is put on the box and then moved to the button so the box always gets a focus-out, even
// when it was not focused. processEvents delivers those events, so any reformatting or fallback
// has happened before the caller compares.
void leave(QWidget* box, FormHost* host)
{
    box->setFocus();
    host->other->setFocus();
    QCoreApplication::processEvents();
}

} // namespace

class TestPaymentForm : public QObject {
    Q_OBJECT

private slots:
    // Checks the untouched form: the offered forms in list order, no form chosen, the Q accounts
    // listed, an empty handling code and every dependent field enabled.
    void offersEveryFormButCcAndCr()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        QCOMPARE(rowsOf(f->IdTipoPago),
                 (QStringList{"CHEQUE", "CHEQUE DE CAJA", "CHEQUE EMPRESA", "TRANSFERENCIA"}));
        QCOMPARE(f->IdTipoPago->tag(), QString());
        QCOMPARE(rowsOf(f->IdBancoCuenta), (QStringList{"BANCO DOS - 222 (Q)", "BANCO UNO - 111 (Q)"}));
        QCOMPARE(f->handlingCode(), QString());
        // Before any set-up every field is enabled.
        for (QWidget* w : {static_cast<QWidget*>(f->IdCuentaPago), static_cast<QWidget*>(f->NombreChequeCuenta),
                           static_cast<QWidget*>(f->chkNoNegociable)})
            QVERIFY(w->isEnabled());
        // The fields are found by object name, which check() also relies on when it walks up from
        // the focused widget.
        QVERIFY(test::control<ComboList>(host.data(), QStringLiteral("IdTipoPago")));
        QVERIFY(test::control<QLineEdit>(host.data(), QStringLiteral("Comision")));
    }

    // One row per offered form. Each row gives the expected handling code, whether the destination
    // and payee boxes are enabled, their rows, the payee text, and the enabled and ticked state of
    // the non-negotiable box. For example, a transfer enables two destination accounts, disables
    // the payee and the box, and clears its tick. The company cheque fills its single payee name.
    void handlingCodes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("destinationOn");
        QTest::addColumn<QStringList>("destinations");
        QTest::addColumn<bool>("payeeOn");
        QTest::addColumn<QStringList>("payees");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<bool>("noNegOn");
        QTest::addColumn<bool>("noNegTicked");
        const QStringList accounts{"BANCO INDUSTRIAL - 001-22 - DISTRIBUIDORA EL SOL", "BANRURAL - 3-999"};
        QTest::newRow("transfer") << "TRANSFERENCIA" << "Tf" << true << accounts << false << QStringList{} << "" << false
                                  << false;
        QTest::newRow("cheque") << "CHEQUE" << "Ch" << false << QStringList{} << true
                                << QStringList{"DISTRIBUIDORA EL SOL", "DISTRIBUIDORA EL SOL, S.A."} << "" << true << true;
        QTest::newRow("cashier") << "CHEQUE DE CAJA" << "Cx" << false << QStringList{} << true << QStringList{} << ""
                                 << true << true;
        QTest::newRow("company") << "CHEQUE EMPRESA" << "Ck" << false << QStringList{} << true
                                 << QStringList{"COMERCIAL KELO, S.A."} << "COMERCIAL KELO, S.A." << true << true;
    }

    void handlingCodes()
    {
        QFETCH(QString, form);
        QFETCH(QString, code);
        QFETCH(bool, destinationOn);
        QFETCH(QStringList, destinations);
        QFETCH(bool, payeeOn);
        QFETCH(QStringList, payees);
        QFETCH(QString, payee);
        QFETCH(bool, noNegOn);
        QFETCH(bool, noNegTicked);
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        // Ticked before the form is chosen, so each row shows whether choosing that form clears
        // the tick (transfer) or keeps it (the cheque forms).
        f->chkNoNegociable->setChecked(true);
        test::chooseText(f->IdTipoPago, form);
        QCOMPARE(f->handlingCode(), code);
        QCOMPARE(f->IdCuentaPago->isEnabled(), destinationOn);
        QCOMPARE(rowsOf(f->IdCuentaPago), destinations);
        // No form preselects a destination, even when it lists accounts.
        QCOMPARE(f->IdCuentaPago->tag(), QString());
        QCOMPARE(f->IdCuentaPago->currentText(), QString());
        QCOMPARE(f->NombreChequeCuenta->isEnabled(), payeeOn);
        QCOMPARE(rowsOf(f->NombreChequeCuenta), payees);
        QCOMPARE(f->payee(), payee);
        QCOMPARE(f->chkNoNegociable->isEnabled(), noNegOn);
        QCOMPARE(f->chkNoNegociable->isChecked(), noNegTicked);
        // Switching forms never raises a dialog.
        QVERIFY(screens.dialogs.messages().isEmpty());
    }

    // Covers forms that are not in the offered list. Id 5 yields handling code "Cc": the
    // destination is disabled and the payee rows listed under the cheque are kept. Id 99 yields an
    // empty code and re-enables the payee box. After these, choosing a listed form still works
    // normally.
    void otherCodesLeaveTheFieldsAlone()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        test::chooseText(f->IdTipoPago, QStringLiteral("CHEQUE"));
        // A saved form the list does not offer shows all the same.
        PaymentForm::showChoice(f->IdTipoPago, QStringLiteral("5"), QStringLiteral("TARJETA"));
        QCOMPARE(f->IdTipoPago->currentText(), QStringLiteral("TARJETA"));
        QCOMPARE(f->IdTipoPago->tag(), QStringLiteral("5"));
        f->SetFormaPago();
        QCOMPARE(f->handlingCode(), QStringLiteral("Cc"));
        QVERIFY(!f->IdCuentaPago->isEnabled());
        QCOMPARE(rowsOf(f->NombreChequeCuenta), (QStringList{"DISTRIBUIDORA EL SOL", "DISTRIBUIDORA EL SOL, S.A."}));
        // A form without a row in the table changes nothing either.
        PaymentForm::showChoice(f->IdTipoPago, QStringLiteral("99"), QStringLiteral("NINGUNA"));
        f->SetFormaPago();
        QCOMPARE(f->handlingCode(), QString());
        QVERIFY(f->NombreChequeCuenta->isEnabled());
        // Choosing an offered form again shows its row.
        test::chooseText(f->IdTipoPago, QStringLiteral("TRANSFERENCIA"));
        QCOMPARE(f->IdTipoPago->currentText(), QStringLiteral("TRANSFERENCIA"));
        QCOMPARE(f->IdTipoPago->tag(), QStringLiteral("1"));
        // Showing an unlisted choice does not leave the box editable once a listed form is chosen.
        QVERIFY(!f->IdTipoPago->isEditable());
    }

    // Going from cheque to transfer empties the payee but keeps its two rows, and unticks and
    // disables the non-negotiable box. Going back to cheque re-enables the box without ticking it
    // again, and clears the chosen destination while keeping its rows.
    void chequeToTransferAndBack()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        test::chooseText(f->IdTipoPago, QStringLiteral("CHEQUE"));
        f->NombreChequeCuenta->setCurrentIndex(1);
        f->chkNoNegociable->setChecked(true);
        test::chooseText(f->IdTipoPago, QStringLiteral("TRANSFERENCIA"));
        QVERIFY(!f->NombreChequeCuenta->isEnabled());
        QCOMPARE(f->payee(), QString());
        QCOMPARE(rowsOf(f->NombreChequeCuenta).size(), 2);   // the rows stay
        QVERIFY(!f->chkNoNegociable->isChecked());
        QVERIFY(!f->chkNoNegociable->isEnabled());
        test::chooseId(f->IdCuentaPago, QStringLiteral("2"));
        QCOMPARE(f->IdCuentaPago->tag(), QStringLiteral("2"));

        test::chooseText(f->IdTipoPago, QStringLiteral("CHEQUE"));
        QVERIFY(f->chkNoNegociable->isEnabled());
        QVERIFY(!f->chkNoNegociable->isChecked());
        QCOMPARE(rowsOf(f->NombreChequeCuenta), (QStringList{"DISTRIBUIDORA EL SOL", "DISTRIBUIDORA EL SOL, S.A."}));
        QCOMPARE(f->payee(), QString());
        // The destination account is dropped: a cheque sends 0.
        QVERIFY(!f->IdCuentaPago->isEnabled());
        QCOMPARE(f->IdCuentaPago->tag(), QString());
        QCOMPARE(f->IdCuentaPago->currentText(), QString());
        QCOMPARE(rowsOf(f->IdCuentaPago).size(), 2);
        // Only IdCuentaPago is asked for, so the call must carry exactly that parameter with the
        // value 0.
        ExecText e = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("03"));
        f->addParameters(e, {Field::IdCuentaPago});
        QCOMPARE(test::sent(e), test::SentCall("zebSetPagosCxP", "03", {{"IdCuentaPago", 0}}));
    }

    // Under a cashier's cheque the payee follows the bank of the chosen source account. Choosing
    // account 1 gives the bank name shown in its row, and account 2 gives the other. That proposal
    // replaces an empty payee or one set through setPayee, but it does not replace text the user
    // typed.
    void cashierChequePayeeIsTheBank()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        test::chooseText(f->IdTipoPago, QStringLiteral("CHEQUE DE CAJA"));
        QCOMPARE(f->payee(), QString());
        test::chooseId(f->IdBancoCuenta, QStringLiteral("1"));
        QCOMPARE(f->payee(), QStringLiteral("BANCO UNO"));
        test::chooseId(f->IdBancoCuenta, QStringLiteral("2"));
        QCOMPARE(f->payee(), QStringLiteral("BANCO DOS"));
        // A payee restored from the saved data gives way to the next account's bank.
        f->setPayee(QStringLiteral("BANCO GUARDADO"));
        test::chooseId(f->IdBancoCuenta, QStringLiteral("1"));
        QCOMPARE(f->payee(), QStringLiteral("BANCO UNO"));
        // One the user typed stays.
        test::typeInto(f->NombreChequeCuenta->lineEdit(), QStringLiteral("BANCO UNO AGENCIA CENTRAL"));
        test::chooseId(f->IdBancoCuenta, QStringLiteral("2"));
        QCOMPARE(f->payee(), QStringLiteral("BANCO UNO AGENCIA CENTRAL"));
        // Emptied, the bank is proposed again.
        test::typeInto(f->NombreChequeCuenta->lineEdit(), QString());
        test::chooseId(f->IdBancoCuenta, QStringLiteral("1"));
        QCOMPARE(f->payee(), QStringLiteral("BANCO UNO"));
        // Under another form the account does not touch the payee.
        test::chooseText(f->IdTipoPago, QStringLiteral("CHEQUE EMPRESA"));
        test::chooseId(f->IdBancoCuenta, QStringLiteral("2"));
        QCOMPARE(f->payee(), QStringLiteral("COMERCIAL KELO, S.A."));
    }

    // An empty column means the case leaves that field untouched. The first failing check decides
    // the message and the field that gets focus. With nothing set, the destination message comes
    // first. With a destination and a bank but no form, the payee message comes next, because a
    // missing form is not treated as a transfer.
    void check_data()
    {
        QTest::addColumn<QString>("idCxP");
        QTest::addColumn<QString>("form");      // "" none, "#5" a saved form not offered
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString toAccount = QStringLiteral("Debe seleccionar una cuenta a donde se transferira");
        const QString toWhom = QStringLiteral("Debe seleccionar a nombre de quien se emitira el cheque");
        const QString payFrom = QStringLiteral("Debe seleccionar una cuenta para pagar");
        const QString commission = QStringLiteral("La comision del banco debe ser un numero");
        QTest::newRow("no form") << "12" << "" << "" << "" << "" << "" << toAccount << "IdCuentaPago";
        QTest::newRow("no form, account held") << "12" << "" << "1" << "" << "1" << "" << toWhom << "NombreChequeCuenta";
        QTest::newRow("transfer without account") << "12" << "TRANSFERENCIA" << "" << "" << "1" << "" << toAccount
                                                  << "IdCuentaPago";
        QTest::newRow("transfer without bank") << "12" << "TRANSFERENCIA" << "1" << "" << "" << "" << payFrom
                                               << "IdBancoCuenta";
        QTest::newRow("transfer") << "12" << "TRANSFERENCIA" << "1" << "" << "1" << "" << "" << "";
        QTest::newRow("cheque without payee") << "12" << "CHEQUE" << "" << "" << "1" << "" << toWhom
                                              << "NombreChequeCuenta";
        // A payee of only spaces fails like an empty one.
        QTest::newRow("cheque to blanks") << "12" << "CHEQUE" << "" << "   " << "1" << "" << toWhom << "NombreChequeCuenta";
        // Document 19 has no payee names to list, so only a typed name satisfies the cheque.
        QTest::newRow("supplier without names") << "19" << "CHEQUE" << "" << "" << "1" << "" << toWhom
                                                << "NombreChequeCuenta";
        QTest::newRow("typed payee") << "19" << "CHEQUE" << "" << "JUAN PEREZ" << "1" << "" << "" << "";
        QTest::newRow("cheque without bank") << "12" << "CHEQUE" << "" << "X" << "" << "" << payFrom << "IdBancoCuenta";
        QTest::newRow("commission not a number") << "12" << "CHEQUE" << "" << "X" << "1" << "12abc" << commission
                                                 << "Comision";
        // Thousands separators still count as a number.
        QTest::newRow("commission with separators") << "12" << "CHEQUE" << "" << "X" << "1" << "1,250.50" << "" << "";
        // The company cheque passes without a typed payee because choosing it fills one.
        QTest::newRow("no commission") << "12" << "CHEQUE EMPRESA" << "" << "" << "2" << "" << "" << "";
        // A shown form that is not offered is held to the destination rule, even with a payee
        // typed.
        QTest::newRow("form not offered") << "12" << "#5" << "" << "X" << "1" << "" << toAccount << "IdCuentaPago";
    }

    void check()
    {
        QFETCH(QString, idCxP);
        QFETCH(QString, form);
        QFETCH(QString, destination);
        QFETCH(QString, payee);
        QFETCH(QString, bank);
        QFETCH(QString, commission);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        // amountKeys is false so "12abc" reaches the commission check instead of being filtered
        // while typed.
        auto host = openHost(idCxP, false);
        QVERIFY(host);
        PaymentForm* f = host->form;
        if (form.startsWith(QLatin1Char('#'))) {
            PaymentForm::showChoice(f->IdTipoPago, form.mid(1), QStringLiteral("TARJETA"));
            f->SetFormaPago();
        } else if (!form.isEmpty()) {
            test::chooseText(f->IdTipoPago, form);
        }
        if (!destination.isEmpty()) {
            // Forms that leave the destination list empty get one row carrying the wanted id, so
            // chooseId has something to select.
            if (f->IdCuentaPago->rowCount() == 0)
                f->IdCuentaPago->addRow({QStringLiteral("CUENTA"), destination});
            test::chooseId(f->IdCuentaPago, destination);
        }
        if (!payee.isEmpty()) test::typeInto(f->NombreChequeCuenta->lineEdit(), payee);
        if (!bank.isEmpty()) test::chooseId(f->IdBancoCuenta, bank);
        if (!commission.isEmpty()) test::typeInto(f->Comision, commission);
        // Focus starts away from every field, so finding it on the named field proves the check
        // moved it there.
        host->other->setFocus();
        // checkPaymentData returns true exactly when the row expects no message.
        QCOMPARE(f->checkPaymentData(), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(screens.dialogs.shown.isEmpty());
            return;
        }
        QCOMPARE(screens.dialogs.messages(), QStringList{message});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        // A failed check shows an Information icon under the title "Error".
        QCOMPARE(int(screens.dialogs.shown.first().icon), int(UserDialogs::Icon::Information));
        QWidget* at = QApplication::focusWidget();
        QVERIFY(at);
        // The focus may sit in an inner part of the field (a drop-down's text).
        while (at && at->objectName() != focus && at != host.data()) at = at->parentWidget();
        QVERIFY(at && at->objectName() == focus);
    }

    // addParameters appends the requested fields in the order given, after anything the caller
    // already added. A cheque sends form id 2, destination 0, the non-negotiable tick as "S" or
    // "N", the commission parsed to a number and the seeded user's name.
    void parameters()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        test::chooseText(f->IdTipoPago, QStringLiteral("CHEQUE"));
        test::typeInto(f->NombreChequeCuenta->lineEdit(), QStringLiteral("O'BRIEN Y ASOCIADOS"));
        f->chkNoNegociable->setChecked(true);
        test::chooseId(f->IdBancoCuenta, QStringLiteral("1"));
        test::typeInto(f->Comision, QStringLiteral("1250.5"));
        ExecText single = ExecText::proc(QStringLiteral("zebSetPagosCxP")).opt(QStringLiteral("03"));
        // IdCxP belongs to the caller and is added before the form's fields, so it leads the
        // expected list.
        single.num(QStringLiteral("IdCxP"), 12).lead(QStringLiteral(","));
        f->addParameters(single, {Field::IdTipoPago, Field::IdCuentaPago, Field::NombreChequeCuenta, Field::NoNegociable,
                                  Field::IdBancoCuenta, Field::Comision, Field::IdUsuario});
        QCOMPARE(test::sent(single),
                 test::SentCall("zebSetPagosCxP", "03", {{"IdCxP", 12}, {"IdTipoPago", 2}, {"IdCuentaPago", 0},
                                                         {"NombreChequeCuenta", "O'BRIEN Y ASOCIADOS"},
                                                         {"NoNegociable", "S"}, {"IdBancoCuenta", 1},
                                                         {"Comision", 1250.5}, {"IdUsuario", "ana"}}));
        // The values travel bound, the quote as typed.
        QCOMPARE(single.param(QStringLiteral("NombreChequeCuenta"))->toString(), QStringLiteral("O'BRIEN Y ASOCIADOS"));
        // Another order for another write.
        f->chkNoNegociable->setChecked(false);
        // Fewer fields in a different order: the output follows the list passed in, not a fixed
        // order.
        ExecText advance = ExecText::proc(QStringLiteral("zebSetPagosSolicitudes")).opt(QStringLiteral("06"));
        f->addParameters(advance, {Field::IdCuentaPago, Field::IdTipoPago, Field::NoNegociable});
        QCOMPARE(test::sent(advance),
                 test::SentCall("zebSetPagosSolicitudes", "06", {{"IdCuentaPago", 0}, {"IdTipoPago", 2},
                                                                 {"NoNegociable", "N"}}));
    }

    // The commission box is right-aligned. It filters keys while typing when amountKeys is on and
    // shows two decimals with thousands separators after focus leaves. CommissionText parses
    // blank, separated and padded texts.
    void commissionBox()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        auto host = openHost(QStringLiteral("12"));
        QVERIFY(host);
        PaymentForm* f = host->form;
        QCOMPARE(f->Comision->alignment() & Qt::AlignRight, Qt::AlignRight);
        // The amount keys only: letters and a second point are dropped as typed, without a message.
        f->setCommission(1);
        // The dialogs are cleared after setCommission, so only dialogs raised by typing are
        // counted below.
        screens.dialogs.clear();
        test::typeInto(f->Comision, QStringLiteral("1a2b5.5.0-"));
        // Trace of "1a2b5.5.0-": keeps 1, drops a, keeps 2, drops b, keeps 5, keeps the first
        // point, keeps 5, drops the second point, keeps 0, drops the minus, giving "125.50".
        QCOMPARE(f->Comision->text(), QStringLiteral("125.50"));
        QVERIFY(screens.dialogs.shown.isEmpty());
        leave(f->Comision, host.data());
        QCOMPARE(f->Comision->text(), QStringLiteral("125.50"));
        test::typeInto(f->Comision, QStringLiteral("1250"));
        leave(f->Comision, host.data());
        // Leaving formats the typed 1250 with a separator and two decimals.
        QCOMPARE(f->Comision->text(), QStringLiteral("1,250.00"));
        f->setCommission(15);
        // setCommission formats at once, without needing focus to leave.
        QCOMPARE(f->Comision->text(), QStringLiteral("15.00"));

        // A box that takes any key keeps a text that is no number as typed.
        auto open = openHost(QStringLiteral("12"), false);
        QVERIFY(open);
        test::typeInto(open->form->Comision, QStringLiteral("diez"));
        leave(open->form->Comision, open.data());
        QCOMPARE(open->form->Comision->text(), QStringLiteral("diez"));
        // A text that is no number parses as false.
        QVERIFY(!CommissionText(QStringLiteral("diez")));
        // Starts at -1 so the check shows that an empty text really writes 0.
        double v = -1;
        QVERIFY(CommissionText(QString(), &v));
        QCOMPARE(v, 0.0);
        // Spaces around the number and thousands separators are accepted: " 1,234.5 " gives
        // 1234.5.
        QVERIFY(CommissionText(QStringLiteral(" 1,234.5 "), &v));
        QCOMPARE(v, 1234.5);
    }

    // The fallback applies when focus leaves a payee that is blank or only spaces. The "  " case
    // shows that whitespace counts as empty. Without a fallback the payee stays empty.
    void payeeLeftEmpty()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        // Where the dialog says so, an empty payee becomes the supplier's name.
        auto host = openHost(QStringLiteral("12"), false, [] { return QStringLiteral("DISTRIBUIDORA EL SOL"); });
        QVERIFY(host);
        test::chooseText(host->form->IdTipoPago, QStringLiteral("CHEQUE"));
        test::typeInto(host->form->NombreChequeCuenta->lineEdit(), QStringLiteral("  "));
        leave(host->form->NombreChequeCuenta->lineEdit(), host.data());
        QCOMPARE(host->form->payee(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        // Elsewhere it stays empty.
        auto plain = openHost(QStringLiteral("12"));
        QVERIFY(plain);
        test::chooseText(plain->form->IdTipoPago, QStringLiteral("CHEQUE"));
        leave(plain->form->NombreChequeCuenta->lineEdit(), plain.data());
        QCOMPARE(plain->form->payee(), QString());
    }
};

// The moc include after this line is needed because the Q_OBJECT test class is declared in this
// .cpp file.
KELO_TEST_MAIN(TestPaymentForm)
#include "test_payment_form.moc"

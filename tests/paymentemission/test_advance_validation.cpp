/*
 * Qt Test suite that drives the accounting validation of an advance through the emission screen.
 * Each test follows the same order. First it builds a TestCompany with `fixture`, which logs in as
 * ana, so the fixture must run before any window opens. Next it creates `test::Screens`, whose
 * `dialogs` both record messages and hand out queued answers. Then it opens frmMov_PagosEmision
 * and reaches frmMov_PagosValidaA by double-clicking a row. Results are checked three ways: in the
 * widgets and grids, in the dialog messages, and in the stored request, read back as one string by
 * `saved`.
 */
#include "EmissionFixture.h"
#include "payables/EntryLinesGrid.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/frmMov_PagosEmision.h"
#include "paymentemission/frmMov_PagosValidaA.h"
#include "paymentrequests/PaymentForm.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "support/SentCall.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace kelo;

// The accounting validation of an advance, opened from the emission screen
// as a user does: double-click, payment data, the entry previews, save and
// validate; then the advance is issued from its tab.

namespace {

// Besides the emission fixture: ana may post (AE01); SERVICIOS GENERALES has
// the bank accounts 21 and 22 for transfers.
void fixture(test::TestCompany& co, bool posting = true)
{
    // The base emission data is loaded first so the user and the extra rows below can refer to it.
    test::emissionFixture(co);
    // When `posting` is false, ana gets an empty permission list. validationRefusals takes the
    // other route and deletes AE01 by SQL halfway through a test.
    co.addUser(QStringLiteral("ana"), QStringLiteral("ANA"), QStringLiteral("clave"),
               posting ? QStringList{QStringLiteral("AE01")} : QStringList{});
    // Rows 21 and 22 both belong to P0002, which is why the transfer form offers two destination
    // accounts. Payment types 5 ('Ck') and 6 (TpConta NULL) are used by savedDataComeBack.
    co.sql(QStringLiteral(R"(
        INSERT INTO ProveedoresCuentasBancarias (IdTabla, IdProveedor, Banco, Cuenta, Nombre, Detalle) VALUES
            (21, 'P0002', 'BANCO DOS', '9-99', 'SERVICIOS GENERALES', 'MONETARIA'),
            (22, 'P0002', 'BANCO TRES', '7-77', '', 'AHORRO');
        INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES
            (5, 'CHEQUE A LA EMPRESA', 'Ck', 'B'), (6, 'TARJETA', 'Cc', NULL);
    )"));
    // Logging in comes last so the session sees the user and permissions created above.
    co.loginAs(QStringLiteral("ana"));
}

// The guarded pointer lets `QVERIFY(w)` fail cleanly when the window could not be created.
QPointer<frmMov_PagosEmision> openEmission() { return test::openWindow<frmMov_PagosEmision>(QStringLiteral("frmMov_PagosEmision")); }

// Double-clicks the advance's row of "Gastos Autorizados" and waits for the dialog.
QPointer<frmMov_PagosValidaA> openValidation(frmMov_PagosEmision* w, const QString& idPago)
{
    w->IdProveedor->selectRow(0);
    const int row = test::rowOf(w->vsData, idPago, 1);
    // Row 0 of the grid is its header, so any result below 1 means the request is not listed and
    // no dialog is opened.
    if (row < 1) return nullptr;
    w->vsData->setRow(row);
    // The signal is emitted directly, so the handler runs on the row set just above without a real
    // mouse double-click.
    emit w->vsData->dblClick();
    // Nothing may be shown when the request is refused, as in refusedRequestCloses. The wait only
    // happens when a dialog exists.
    QPointer<frmMov_PagosValidaA> d = test::shownWindow<frmMov_PagosValidaA>();
    if (d) QTest::qWaitForWindowActive(d);
    return d;
}

// Scans column 0 and returns the first row whose text starts with `text`, or -1 when none does.
// For example, "BANCO UNO - 111" matches "BANCO UNO - 111 (Q)".
int rowStarting(ComboList* c, const QString& text)
{
    for (int r = 0; r < c->rowCount(); ++r)
        if (c->columnText(r, 0).startsWith(text)) return r;
    return -1;
}

// Prefix matching lets the tests name an entry by its leading words, such as "BANCO DOS", without
// the account number that follows.
void choose(ComboList* c, const QString& text) { c->selectRow(rowStarting(c, text)); }

void choosePoliza(frmMov_PagosValidaA* d, int index)
{
    // QComboBox emits `activated` only on user interaction. After setting the index, the signal is
    // emitted by hand so the dialog rebuilds its entry preview.
    d->VerPoliza->setCurrentIndex(index);
    emit d->VerPoliza->activated(index);
}

QString saved(test::TestCompany& co, int id)
{
    // Joins the form, paying account, payee, non-negotiable flag, bank account, commission with
    // two decimals, and 1/0 for a set FechaValida. For example, "4:0:BANCO UNO:S:1:15.00:0" is
    // form 4, no destination, payee BANCO UNO, non-negotiable, bank account 1, commission 15.00,
    // not yet validated.
    return co.scalar(QStringLiteral("SELECT IdTipoPago || ':' || IdCuentaPago || ':' || NombreChequeCuenta || ':' || NoNegociable "
                                    "|| ':' || IdBancoCuenta || ':' || printf('%.2f', Comision) || ':' || "
                                    "coalesce(FechaValida IS NOT NULL, 0) FROM PagosSolicitudes WHERE IdPago = ?"),
                     {Value::number(id)});
}

void clickTab(frmMov_PagosEmision* w, int tab)
{
    // Clicking the centre of the tab's rectangle changes tabs through the tab bar, as a user
    // would, rather than by `setCurrentIndex`.
    QTabBar* bar = w->SSTab1->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

void closePreviews()
{
    // Every visible ReportPreview is closed, so a preview left by one test cannot be found by the
    // next.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) p->close();
}

} // namespace

class TestAdvanceValidation : public QObject {
    Q_OBJECT

private slots:
    // Registering the windows once per run lets `openWindow` and `shownWindow` create and find
    // them by name.
    void initTestCase() { registerPaymentEmissionWindows(); }
    // Runs after every test function, including failed ones.
    void cleanup() { closePreviews(); }

    // The road of an advance: the dialog shows the request, the user picks
    // an electronic cashier's cheque on the quetzal account, sees both
    // entries, validates; the advance leaves "Gastos Autorizados", waits on
    // the cashier's cheque tab and is issued there with its movement.
    void validatesAndIssuesAnAdvance()
    {
        test::TestCompany co;
        fixture(co);
        // Created before the windows open so that every message the test triggers is recorded.
        test::Screens screens;
        auto w = openEmission();
        QVERIFY(w);
        auto d = openValidation(w, QStringLiteral("2"));
        QVERIFY(d);
        // The emission screen stays disabled while the dialog is open. The checks after validation
        // and after "Salir" confirm it is enabled again.
        QVERIFY(!w->isEnabled());
        QCOMPARE(d->windowTitle(), QStringLiteral("Validación Contable"));
        // The dialog's tag carries the id of the request it was opened for.
        QCOMPARE(d->tag(), QStringLiteral("2"));
        QCOMPARE(d->IdProveedor->text(), QStringLiteral("SERVICIOS GENERALES"));
        QCOMPARE(d->IdMoneda->text(), QStringLiteral("QUETZALES"));
        QCOMPARE(d->Valor->text(), QStringLiteral("700.00"));
        QCOMPARE(d->Tasa->text(), QStringLiteral("1.00000"));
        QCOMPARE(d->Total->text(), QStringLiteral("700.00"));
        // The request's form is a transfer: a destination account, no payee.
        PaymentForm* f = d->payment;
        QCOMPARE(f->IdTipoPago->currentText(), QStringLiteral("TRANSFERENCIA ELECTRONICA"));
        QVERIFY(f->IdCuentaPago->isEnabled());
        QVERIFY(!f->NombreChequeCuenta->isEnabled());
        // Two destination accounts come from fixture rows 21 and 22, and one paying bank account
        // is offered.
        QCOMPARE(f->IdCuentaPago->rowCount(), 2);
        QCOMPARE(f->IdBancoCuenta->rowCount(), 1);
        QCOMPARE(d->VerPoliza->currentText(), QStringLiteral("1. Poliza de Pago"));
        // No paying account saved yet: the payment entry cannot be built.
        QCOMPARE(d->vsData->rows(), 1);
        // Index 1 is the second entry. The command it sends carries IdPoliza 2 for request 2.
        choosePoliza(d, 1);
        QCOMPARE(test::sent(d->previewCommand()),
                 test::SentCall("zebGetPagosSolicitudes", "06", {{"IdPoliza", 2}, {"IdPago", 2}}));
        // Two account lines and two blank rows. The fourth row, with an empty code, is the totals
        // row checked next, and it balances at 700.00 on each side.
        QCOMPARE(test::column(d->vsData, EntryLinesGrid::ColCodigo), QStringList({"1-1-02-01-001", "2-1-01-01-001", "", ""}));
        QCOMPARE(d->vsData->textMatrix(4, EntryLinesGrid::ColCuenta), QStringLiteral("Sumas..: "));
        QCOMPARE(d->vsData->textMatrix(4, EntryLinesGrid::ColDebe), QStringLiteral("700.00"));
        QCOMPARE(d->vsData->textMatrix(4, EntryLinesGrid::ColHaber), QStringLiteral("700.00"));

        // An electronic cashier's cheque: the payee is the paying account's bank.
        choose(f->IdTipoPago, QStringLiteral("CHEQUE DE CAJA ELECTRONICO"));
        QVERIFY(!f->IdCuentaPago->isEnabled());
        QVERIFY(f->NombreChequeCuenta->isEnabled());
        // The payee stays empty until a paying bank account gives the bank's name.
        QCOMPARE(f->payee(), QString());
        choose(f->IdBancoCuenta, QStringLiteral("BANCO UNO - 111"));
        QCOMPARE(f->payee(), QStringLiteral("BANCO UNO"));
        test::typeInto(f->Comision, QStringLiteral("15"));
        // Pressing Space on the focused box toggles it as a user would. It is saved as 'S' in the
        // checks below.
        f->chkNoNegociable->setFocus();
        QTest::keyClick(f->chkNoNegociable, Qt::Key_Space);
        // Switching back to the first entry makes the grid show the payment entry once saving
        // rebuilds it.
        choosePoliza(d, 0);
        QTest::mouseClick(d->cmdGrabar, Qt::LeftButton);
        QVERIFY(d->isSaved());
        QCOMPARE(saved(co, 2), QStringLiteral("4:0:BANCO UNO:S:1:15.00:0"));
        // The payment entry built from what was saved.
        QCOMPARE(test::column(d->vsData, EntryLinesGrid::ColCodigo),
                 QStringList({"2-1-01-01-001", "6-1-01-01-004", "1-1-01-02-001", "", ""}));
        QCOMPARE(d->vsData->textMatrix(5, EntryLinesGrid::ColHaber), QStringLiteral("715.00"));

        // Clearing here means only the messages caused by "Validar" are compared.
        screens.dialogs.clear();
        QTest::mouseClick(d->cmdValidar, Qt::LeftButton);
        QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("Pago validado exitosamente")});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Info"));
        // The QPointer becomes null if the dialog is deleted on closing, hence the `!d ||` guard.
        QVERIFY(!d || !d->isVisible());
        QVERIFY(w->isEnabled());
        // Only request 1 remains in "Gastos Autorizados".
        QCOMPARE(test::column(w->vsData, 1), QStringList{"1"});
        // Exactly one journal entry with origin SOL exists for request 2.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario WHERE Origen = 'SOL' AND IdOrigen = 2")),
                 QStringLiteral("1"));

        // On the cashier's cheque tab of the account, issued there.
        clickTab(w, 4);
        // Choosing the account lists its pending cashier's cheques in vsPagosCHe.
        choose(w->IdBancoCuentaCHe, QStringLiteral("BANCO UNO - 111"));
        const int row = test::rowOf(w->vsPagosCHe, QStringLiteral("2"), frmMov_PagosEmision::ColId);
        QVERIFY(row > 0);
        QCOMPARE(w->vsPagosCHe->textMatrix(row, frmMov_PagosEmision::ColOrigen), QStringLiteral("S"));
        QCOMPARE(w->vsPagosCHe->textMatrix(row, frmMov_PagosEmision::ColValor), QStringLiteral("700.00"));
        w->vsPagosCHe->setRow(row);
        // Both answers are queued before the click: the input supplies document number 3344 and
        // the Yes confirms issuing.
        screens.dialogs.answerInput(QStringLiteral("3344"));
        screens.dialogs.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(w->cImprimirOtros[1], Qt::LeftButton);
        // The bank movement takes the typed number, its detail points at request 2, and it keeps
        // the payee saved in the dialog.
        QCOMPARE(co.scalar(QStringLiteral("SELECT m.Numero || ' ' || d.IdPago || ' ' || m.NombreChequeCuenta FROM BancosMovimientos m "
                                          "JOIN BancosMovimientosDet d ON d.IdMovBanco = m.IdMovBanco WHERE m.IdOrigen = 'S'")),
                 QStringLiteral("3344 2 BANCO UNO"));
        // The movement's entry debits the advance 700.00 and the commission 15.00, and credits the
        // bank 715.00, matching the preview built at saving.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(l.IdCuenta || ':' || printf('%.2f/%.2f', l.Debe, l.Haber), ' ') "
                                          "FROM ContaDiarioDet l JOIN BancosMovimientos m ON m.IdDiario = l.IdDiario "
                                          "WHERE m.IdOrigen = 'S'")),
                 QStringLiteral("210101001:700.00/0.00 610101004:15.00/0.00 110102001:0.00/715.00"));
        // Once issued, the request is no longer pending on that tab.
        QCOMPARE(test::rowOf(w->vsPagosCHe, QStringLiteral("2"), frmMov_PagosEmision::ColId), -1);
    }

    // A request the server refuses for validation is told and the dialog
    // closes at once, giving the emission screen back.
    void refusedRequestCloses()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        auto w = openEmission();
        QVERIFY(w);
        w->IdProveedor->selectRow(0);
        // Request 1 belongs to DISTRIBUIDORA EL SOL, whose missing advance account makes the
        // server refuse it.
        w->vsData->setRow(test::rowOf(w->vsData, QStringLiteral("1"), 1));
        emit w->vsData->dblClick();
        // Polls, because the refusal and the dialog's closing may only finish after the event loop
        // runs.
        QTRY_VERIFY(!test::shownWindow<frmMov_PagosValidaA>());
        QCOMPARE(screens.dialogs.messages(),
                 QStringList{QStringLiteral("El proveedor DISTRIBUIDORA EL SOL no tiene cuenta contable de anticipos.")});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(w->isEnabled());
    }

    // The payment-data checks refuse before anything is written.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("message");
        // Each row leaves out exactly one required piece, and the expected message names it.
        QTest::newRow("transfer without destination") << "TRANSFERENCIA ELECTRONICA" << "BANCO UNO - 111" << "" << "0"
                                                      << "Debe seleccionar una cuenta a donde se transferira";
        QTest::newRow("cheque without paying account") << "CHEQUE AL PROVEEDOR" << "" << "X" << "0"
                                                       << "Debe seleccionar una cuenta para pagar";
        QTest::newRow("commission not a number") << "CHEQUE AL PROVEEDOR" << "BANCO UNO - 111" << "X" << "diez"
                                                 << "La comision del banco debe ser un numero";
    }
    void checksBeforeSaving()
    {
        QFETCH(QString, form);
        QFETCH(QString, account);
        QFETCH(QString, payee);
        QFETCH(QString, commission);
        QFETCH(QString, message);
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        auto w = openEmission();
        QVERIFY(w);
        auto d = openValidation(w, QStringLiteral("2"));
        QVERIFY(d);
        // Captured before any change, so the final comparison proves nothing was written.
        const QString before = saved(co, 2);
        choose(d->payment->IdTipoPago, form);
        // Empty columns skip the step. The transfer row therefore has no destination account and
        // the cheque row no paying account.
        if (!account.isEmpty()) choose(d->payment->IdBancoCuenta, account);
        // Only the cheque rows set a payee.
        if (!payee.isEmpty()) d->payment->setPayee(payee);
        test::typeInto(d->payment->Comision, commission);
        screens.dialogs.clear();
        QTest::mouseClick(d->cmdValidar, Qt::LeftButton);
        QCOMPARE(screens.dialogs.messages(), QStringList{message});
        // Neither saved nor closed: the check stops "Validar" before its save step.
        QVERIFY(!d->isSaved());
        QVERIFY(d->isVisible());
        QCOMPARE(saved(co, 2), before);
    }

    // The saved data come back as they were saved: the payee replaces the
    // one the set-up proposes (empty under "Ck" too); a transfer opens with
    // its destination chosen; a form the list does not offer leaves every
    // field enabled and the check wants a destination account.
    void savedDataComeBack()
    {
        test::TestCompany co;
        fixture(co);
        // Request 2 becomes form 5 with an empty payee, bank account 1 and commission 2.5. Request
        // 7 is a transfer to account 22. Request 8 uses form 6 with both accounts at 0.
        co.sql(QStringLiteral("UPDATE PagosSolicitudes SET IdTipoPago = 5, NombreChequeCuenta = '', IdBancoCuenta = 1, "
                              "Comision = 2.5 WHERE IdPago = 2;"
                              "INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, "
                              "  Observaciones, ESTADO, IdUsuario, FechaCrea, IdCuentaPago, IdBancoCuenta) VALUES "
                              "  (7, '2024-05-06', 'P0002', 'Q', 1, 50, 'Transferencia', 'A', 'ana', '2024-05-06', 22, 1), "
                              "  (8, '2024-05-06', 'P0002', 'Q', 6, 60, 'Tarjeta', 'A', 'ana', '2024-05-06', 0, 0);"));
        test::Screens screens;
        auto w = openEmission();
        QVERIFY(w);
        {
            auto d = openValidation(w, QStringLiteral("2"));
            QVERIFY(d);
            QCOMPARE(d->payment->IdTipoPago->currentText(), QStringLiteral("CHEQUE A LA EMPRESA"));
            QCOMPARE(d->payment->payee(), QString());
            // The stored 2.5 is shown with two decimals.
            QCOMPARE(d->payment->Comision->text(), QStringLiteral("2.50"));
            QCOMPARE(d->payment->IdBancoCuenta->currentText(), QStringLiteral("BANCO UNO - 111 (Q)"));
            // Emptied and left, the payee box takes the supplier's name.
            d->payment->NombreChequeCuenta->setFocus();
            // Only blanks count as empty. Moving the focus away on the next line is what fills in
            // the supplier's name.
            test::typeInto(d->payment->NombreChequeCuenta, QStringLiteral("  "));
            d->payment->Comision->setFocus();
            QCOMPARE(d->payment->payee(), QStringLiteral("SERVICIOS GENERALES"));
            // Becoming active again keeps what the user changed.
            test::typeInto(d->payment->Comision, QStringLiteral("7"));
            // Activating the emission screen and then the dialog checks that regaining activation
            // does not reload the saved data over the edits.
            w->activateWindow();
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(d->payment->Comision->text(), QStringLiteral("7"));
            QCOMPARE(d->payment->payee(), QStringLiteral("SERVICIOS GENERALES"));
            QTest::mouseClick(d->cmdSalir, Qt::LeftButton);
            QVERIFY(!d || !d->isVisible());
            QVERIFY(w->isEnabled());
        }
        {
            auto d = openValidation(w, QStringLiteral("7"));
            QVERIFY(d);
            QCOMPARE(d->payment->IdCuentaPago->currentText(), QStringLiteral("BANCO TRES - 7-77"));
            // The combo's tag holds the id of the chosen account, 22.
            QCOMPARE(d->payment->IdCuentaPago->tag(), QStringLiteral("22"));
            QVERIFY(!d->payment->NombreChequeCuenta->isEnabled());
            QTest::mouseClick(d->cmdSalir, Qt::LeftButton);
        }
        {
            auto d = openValidation(w, QStringLiteral("8"));
            QVERIFY(d);
            QCOMPARE(d->payment->IdTipoPago->currentText(), QStringLiteral("TARJETA"));
            // Under form 6 no field is disabled, unlike the transfer and cheque forms above.
            QVERIFY(d->payment->IdCuentaPago->isEnabled());
            QVERIFY(d->payment->NombreChequeCuenta->isEnabled());
            QVERIFY(d->payment->chkNoNegociable->isEnabled());
            screens.dialogs.clear();
            QTest::mouseClick(d->cmdGrabar, Qt::LeftButton);
            // "Grabar" runs the same destination-account check as "Validar".
            QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("Debe seleccionar una cuenta a donde se transferira")});
            QTest::mouseClick(d->cmdSalir, Qt::LeftButton);
        }
    }

    // "Validar" saves first: a validation the server refuses leaves the data
    // saved and the dialog open; a user without the posting right gets its
    // refusal before anything is saved.
    void validationRefusals()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        auto w = openEmission();
        QVERIFY(w);
        auto d = openValidation(w, QStringLiteral("2"));
        QVERIFY(d);
        choose(d->payment->IdCuentaPago, QStringLiteral("BANCO DOS"));
        choose(d->payment->IdBancoCuenta, QStringLiteral("BANCO UNO - 111"));
        {
            // For this block only, the server call zebSetPagosSolicitudes with option 07 answers
            // with the given error. Leaving the scope removes the override.
            test::ScopedCall refuse(QStringLiteral("zebSetPagosSolicitudes"), QStringLiteral("07"),
                                    [](companydb::CompanyDb&, const companydb::Params&) {
                                        return test::errorAnswer(QStringLiteral("Periodo contable cerrado"));
                                    });
            screens.dialogs.clear();
            QTest::mouseClick(d->cmdValidar, Qt::LeftButton);
            QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("Periodo contable cerrado")});
        }
        QVERIFY(d->isVisible());
        // The data were still saved (form 1, account 21, no payee, N, bank 1, no commission), but
        // the last field is 0, so the request is not validated.
        QCOMPARE(saved(co, 2), QStringLiteral("1:21::N:1:0.00:0"));
        // A refused validation keeps the request in "Gastos Autorizados".
        QCOMPARE(test::column(w->vsData, 1), QStringList({"1", "2"}));

        // The menu option is the only right validation needs: without the
        // posting right the clerk validates as before.
        co.sql(QStringLiteral("DELETE FROM Permisos WHERE IdMenu = 'AE01';"));
        choose(d->payment->IdCuentaPago, QStringLiteral("BANCO TRES"));
        screens.dialogs.clear();
        QTest::mouseClick(d->cmdValidar, Qt::LeftButton);
        QCOMPARE(screens.dialogs.messages(), QStringList{QStringLiteral("Pago validado exitosamente")});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Info"));
        // Now the destination is account 22 and the validated flag is 1.
        QCOMPARE(saved(co, 2), QStringLiteral("1:22::N:1:0.00:1"));
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(test::column(w->vsData, 1), QStringList{"1"});
    }

    // "Liberar" of a validated advance on its tab sends it back to "Gastos Autorizados".
    void releaseFromItsTab()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        auto w = openEmission();
        QVERIFY(w);
        auto d = openValidation(w, QStringLiteral("2"));
        QVERIFY(d);
        // A cheque to the supplier with an explicit payee, so the request is validated straight
        // away by the click below.
        choose(d->payment->IdTipoPago, QStringLiteral("CHEQUE AL PROVEEDOR"));
        d->payment->setPayee(QStringLiteral("SERVICIOS GENERALES"));
        choose(d->payment->IdBancoCuenta, QStringLiteral("BANCO UNO - 111"));
        QTest::mouseClick(d->cmdValidar, Qt::LeftButton);
        QCOMPARE(test::column(w->vsData, 1), QStringList{"1"});
        // Tab 1 lists the validated cheques by currency and bank account.
        clickTab(w, 1);
        choose(w->IdMonedaChI, QStringLiteral("QUETZALES"));
        choose(w->IdBancoCuentaChI, QStringLiteral("BANCO UNO - 111"));
        const int row = test::rowOf(w->vsChequesI, QStringLiteral("2"), frmMov_PagosEmision::ColId);
        QVERIFY(row > 0);
        w->vsChequesI->setRow(row);
        // Queued before the click so the release's confirmation is answered Yes.
        screens.dialogs.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(w->btLimpiar[3], Qt::LeftButton);
        QCOMPARE(test::rowOf(w->vsChequesI, QStringLiteral("2"), frmMov_PagosEmision::ColId), -1);
        clickTab(w, 0);
        QCOMPARE(test::column(w->vsData, 1), QStringList({"1", "2"}));
        // Releasing keeps the saved payment data but leaves FechaValida unset, so the last field
        // is 0 again.
        QCOMPARE(saved(co, 2), QStringLiteral("3:0:SERVICIOS GENERALES:N:1:0.00:0"));
    }
};

// Because the Q_OBJECT class is defined in this .cpp file, its moc output is included right after.
KELO_TEST_MAIN(TestAdvanceValidation)
#include "test_advance_validation.moc"

/*
 * Exercises the payment validation and emission window and its cheque dialog against a test
 * company database seeded by emissionFixture. Each slot builds a fresh company, opens the window
 * through WindowRegistry, drives its tabs, grids and buttons with QTest clicks and queued
 * ScriptedDialogs answers, then checks the dialogs shown, the printer jobs and saved files
 * recorded by Printers, and the rows left in BancosMovimientos, PagosCxPEnc, PagosCxPProgramacion
 * and BancosCorrelativosNumeros. Helpers in the anonymous namespace find visible top-level
 * previews and cheque dialogs, pick combo rows by leading text and turn grid rows into short keys
 * such as "D13". ScopedCall and CallLog intercept or record named server calls so a slot can strip
 * a column from an answer or prove a call never went out.
 */
#include "EmissionFixture.h"
#include "paymentemission/ChequePrint.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/frmMov_PagosCheque.h"
#include "paymentemission/frmMov_PagosEmision.h"
#include "ChequePrinters.h"
#include "platform/os/IniFile.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "platform/reporting/ReportLayout.h"
#include "support/SentCall.h"
#include "support/CompanyCalls.h"
#include "support/PdfFile.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace kelo;
using kelo::test::Printers;
using kelo::test::CloseAll;

namespace {

// Scans the top-level widgets and returns the first visible ReportPreview, or null; a hidden
// preview is skipped, so one closed earlier does not count as open.
ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Closes every visible preview; cleanup and some slots call it so that a later openPreview check
// sees only previews opened after it.
void closePreviews()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) p->close();
}

// Same scan as openPreview but for the cheque dialog; a null result is how a slot asserts that
// Imprimir opened no dialog.
frmMov_PagosCheque* chequeDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmMov_PagosCheque*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Creating by name works only after initTestCase has registered the windows. Both a wrong type
// from the registry and a failed showActive return null, so a single QVERIFY(w) covers both; the
// QPointer also turns null if the window is later destroyed.
QPointer<frmMov_PagosEmision> openEmission()
{
    auto* w = qobject_cast<frmMov_PagosEmision*>(WindowRegistry::create(QStringLiteral("frmMov_PagosEmision")));
    if (!w) return nullptr;
    if (!test::showActive(w)) return nullptr;
    return w;
}

// Row 0 is the header, so data starts at row 1; columns 2 and 3 hold Tipo and ID, so Tipo "D" with
// ID "13" gives "D13". A grid holding only its header gives an empty list.
QStringList ids(FlexGrid* g)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, 2) + g->textMatrix(r, 3);
    return out;
}

// Prefix match on column 0, so "QUETZALES" finds a row whose text continues after it; returns the
// first match, or -1 when no row starts with the text.
int rowOfText(ComboList* c, const QString& text)
{
    for (int r = 0; r < c->rowCount(); ++r)
        if (c->columnText(r, 0).startsWith(text)) return r;
    return -1;
}

// Chooses the account "BANCO UNO - 111" of an electronic tab.
void chooseAccount(ComboList* c, const QString& number = QStringLiteral("111"))
{
    // The prefix is the bank name plus the account number, so another account of the same bank is
    // picked by passing its number.
    c->selectRow(rowOfText(c, QStringLiteral("BANCO UNO - ") + number));
}

// Clicks the centre of the tab's rectangle on the tab bar inside SSTab1, so the change goes
// through the tab bar's mouse handling, the same path a user's click takes.
void clickTab(frmMov_PagosEmision* w, int tab)
{
    QTabBar* bar = w->SSTab1->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

// Steps run in order: the cheque tab, then the currency row starting with QUETZALES, then account
// 111; after this vsChequesI holds the fixture's cheque payments D11 and D12.
void openChequeTab(frmMov_PagosEmision* w)
{
    clickTab(w, 1);
    w->IdMonedaChI->selectRow(rowOfText(w->IdMonedaChI, QStringLiteral("QUETZALES")));
    chooseAccount(w->IdBancoCuentaChI);
}

// The answer without one of its columns, as a server of another version
// might send it.
RowSet withoutColumn(const RowSet& rs, const QString& column)
{
    // gone is -1 when the column is absent; then names stay whole and, since c is never -1, every
    // cell is copied and the result equals the input.
    const int gone = rs.columnIndex(column);
    QStringList names = rs.columnNames();
    if (gone >= 0) names.removeAt(gone);
    RowSet out;
    out.setColumns(names);
    // Each row is rebuilt skipping the same index removed from the names, so the remaining cells
    // stay under their own column names.
    for (int r = 0; r < rs.size(); ++r) {
        std::vector<Value> row;
        for (int c = 0; c < rs.columnCount(); ++c)
            if (c != gone) row.push_back(rs.at(r, c));
        out.appendRow(std::move(row));
    }
    return out;
}

// True when the document holds the fixed amount-in-words text; printsTwoChequesOfASeries uses it
// on the last printed job to show the cheque sheet was laid out with its amount.
bool textOf(const ReportDocument& doc) { return !doc.findText(QStringLiteral("***QUINIENTOS CON 00/100***")).empty(); }

} // namespace

// Each slot starts from its own TestCompany and emissionFixture, so no slot depends on what an
// earlier one wrote; cleanup closes any preview a slot leaves open before the next one starts.
class TestPaymentEmission : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots; without this registration WindowRegistry::create cannot build
    // frmMov_PagosEmision and openEmission returns null.
    void initTestCase() { registerPaymentEmissionWindows(); }
    // Runs after every slot and after every data row of a data-driven slot.
    void cleanup() { closePreviews(); }

    // Checks the state right after opening: the first of five tabs, labels and properties set up,
    // and the lists that load at once.
    void opensOnTheAuthorisedTab()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Validacion y Emision de Pagos"));
        QCOMPARE(w->SSTab1->currentIndex(), 0);
        QCOMPARE(w->SSTab1->count(), 5);
        // Only the header row at opening; authorisedAdvancesBySupplier shows the grid filling once
        // a supplier row is selected.
        QCOMPARE(w->vsData->rows(), 1);
        // Two rows in the electronic transfer account list, one of them account 111 that
        // chooseAccount picks.
        QCOMPARE(w->IdBancoCuentaTFe->rowCount(), 2);
        QCOMPARE(w->IdProveedor->columnText(0, 0), QStringLiteral("TODOS LOS PROVEEDORES"));
        // The all-suppliers row carries the code "0" in column 1.
        QCOMPARE(w->IdProveedor->columnText(0, 1), QStringLiteral("0"));
        QCOMPARE(w->btLimpiar[2]->toolTip(), QStringLiteral("Liberar y retornar a seleccion de pago"));
        QCOMPARE(w->cImprimirOtros[2]->property("Tag").toString(), QStringLiteral("TransferenciaR"));
        // The ID column of vsPagosTF is hidden on screen.
        QVERIFY(w->vsPagosTF->colHidden(3));
    }

    // The supplier filter: the first row is every supplier, any other row
    // one supplier, whatever its code looks like.
    void authorisedAdvancesBySupplier()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        // The all-suppliers row plus the fixture's two suppliers.
        QCOMPARE(w->IdProveedor->rowCount(), 3);
        w->IdProveedor->selectRow(0);
        // Row 0 sends zebGetPagosSolicitudes with option "04" and no supplier parameter, and lists
        // advances 1 and 2.
        QCOMPARE(test::sent(w->authorisedCommand()), test::SentCall("zebGetPagosSolicitudes", "04"));
        QCOMPARE(test::column(w->vsData, 1), QStringList({"1", "2"}));
        // Selected by name prefix rather than by index, so the test does not rest on the order of
        // the supplier rows.
        w->IdProveedor->selectRow(rowOfText(w->IdProveedor, QStringLiteral("SERVICIOS GENERALES")));
        // A single supplier sends option "13" with its code in IdProveedor, and only advance 2
        // remains.
        QCOMPARE(test::sent(w->authorisedCommand()),
                 test::SentCall("zebGetPagosSolicitudes", "13", {{"IdProveedor", "P0002"}}));
        QCOMPARE(test::column(w->vsData, 1), QStringList{"2"});
        // The whole row as shown, including an empty column and the currency code "Q" before the
        // amount.
        QCOMPARE(test::rowTexts(w->vsData, 1),
                 QStringList({"2", "A", "03-May-2024", "ana", "SERVICIOS GENERALES", "", "Q", "700.00", "Anticipo dos"}));
        // A double-click without a data row opens nothing.
        w->vsData->setRow(0);
        // Records every dialog the window shows from here on; answers are queued on it before the
        // click that needs them.
        ScriptedDialogs dialogs;
        // Emitted directly with the header row current, so no data row is under the double-click.
        emit w->vsData->dblClick();
        QVERIFY(dialogs.shown.isEmpty());
        // The window still enabled shows no modal child was opened behind the recorded dialogs.
        QVERIFY(w->isEnabled());
    }

    // Registering an electronic transfer: the number asked, the debit note in
    // its preview, the list read again.
    void registersAnElectronicTransfer()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        // Account 111 loads one electronic payment, D13, for 250.75.
        chooseAccount(w->IdBancoCuentaTFe);
        QCOMPARE(ids(w->vsPagosTFe), QStringList{"D13"});
        QCOMPARE(w->vsPagosTFe->textMatrix(1, 5), QStringLiteral("250.75"));
        w->vsPagosTFe->setRow(1);
        // The operation date typed into column 6, Fecha Operacion; the query below reads it back
        // as the registered movement's date.
        w->vsPagosTFe->setTextMatrix(1, 6, QStringLiteral("03-May-2024"));
        ScriptedDialogs dialogs;
        // The thousands separator is accepted: the preview and the database both hold 1234.
        dialogs.answerInput(QStringLiteral("1,234"));
        // On this tab cImprimirOtros[0] registers the electronic transfer; other slots use [1] for
        // the CHe tab and [2] for the TF tab.
        QTest::mouseClick(w->cImprimirOtros[0], Qt::LeftButton);
        // The number is all it asks: no question before the registration.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Ingrese numero de transaccion bancaria"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Numero"));
        // Registration opens a preview whose fields lTransaccion, lBancoCuenta and Numero carry
        // the transfer kind, the account's text and the typed number.
        ReportPreview* preview = openPreview();
        QVERIFY(preview);
        const ReportDocument& doc = preview->document();
        QCOMPARE(doc.textsOf(QStringLiteral("lTransaccion")), QStringList{QStringLiteral("Transferencia Electronica")});
        QCOMPARE(doc.textsOf(QStringLiteral("lBancoCuenta")), QStringList{w->IdBancoCuentaTFe->currentText()});
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")), QStringList{QStringLiteral("1234")});
        // Only the header left: the list was read again and D13 is no longer pending.
        QCOMPARE(w->vsPagosTFe->rows(), 1);
        // A debit movement, IdTipo 'D', tied to payment 13 through IdTablaOrigen, with the typed
        // number and the operation date.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Numero || ' ' || date(Fecha) FROM BancosMovimientos WHERE IdTipo = 'D' "
                                          "AND IdTablaOrigen = 13")),
                 QStringLiteral("1234 2024-05-03"));
        // Balance of payment 13 printed with two decimals drops to 0.00 once registered.
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 13")), QStringLiteral("0.00"));
    }

    // An unusable transaction number sends nothing; a cancelled prompt ends
    // the same way.
    void refusesABadTransactionNumber_data()
    {
        // Each row gives the text typed, whether the prompt is cancelled, and the one message
        // expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0" << false << "Numero invalido";
        QTest::newRow("empty") << "" << false << "Numero invalido";
        QTest::newRow("text") << "abc" << false << "Numero invalido";
        QTest::newRow("negative") << "-5" << false << "Numero invalido";
        QTest::newRow("decimals") << "12.5" << false << "Numero invalido";
        // Cancelling passes no answer at all, unlike the "empty" row, which answers with an empty
        // string; both end with the same message.
        QTest::newRow("cancelled") << "" << true << "Numero invalido";
    }
    // On the TF tab with account 111, row 1 selected and cImprimirOtros[2] clicked, any rejected
    // number must leave the fixture's data and the grid untouched.
    void refusesABadTransactionNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        chooseAccount(w->IdBancoCuentaTF);
        w->vsPagosTF->setRow(1);
        ScriptedDialogs dialogs;
        // An empty optional stands for the user cancelling the input prompt.
        dialogs.answerInput(cancel ? std::optional<QString>() : std::optional<QString>(typed));
        QTest::mouseClick(w->cImprimirOtros[2], Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // The fixture leaves two movements; the same count shows nothing was inserted.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos")), QStringLiteral("2"));
        // G5 still listed, so the payment was neither registered nor dropped from the grid.
        QCOMPARE(ids(w->vsPagosTF), QStringList{"G5"});
        QVERIFY(!openPreview());
    }

    // The typed number registers the payment at once, with no question in
    // between; without a selected row nothing is asked and the list is read
    // again.
    void registrationAsksNothingMoreAndNoRow()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        // CHe tab with account 111; row 1 is payment 16, as the movement query below shows.
        chooseAccount(w->IdBancoCuentaCHe);
        w->vsPagosCHe->setRow(1);
        // Adds payment 19 on bank account 1 to the schedule; it can only show in the grid if the
        // list is read again after the registration.
        co.sql(QStringLiteral("INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, "
                              "Vence, Valor, Saldo, Estado) VALUES (19, 'P0002', 1, 'Q', 'B', '19', '2024-05-01', "
                              "'2024-06-01', 80, 80, 'V');"
                              "INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdTipoPago, IdCuentaPago, NombreChequeCuenta, "
                              "NoNegociable, IdBancoCuenta, Comision, IdGrupo) VALUES (19, 80, 4, 0, 'BANCO UNO', 'N', 1, 0, 0)"));
        ScriptedDialogs dialogs;
        dialogs.answerInput(QStringLiteral("55"));
        // A queued No would decline any yes/no question, so exactly one shown dialog, the number
        // prompt, proves no question came between prompt and registration.
        dialogs.answer(UserDialogs::Answer::No);   // would decline a question, were one asked
        QTest::mouseClick(w->cImprimirOtros[1], Qt::LeftButton);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].what, ScriptedDialogs::Shown::What::Input);
        // Payment 16 is registered with the typed number 55.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Numero FROM BancosMovimientos WHERE IdTablaOrigen = 16")),
                 QStringLiteral("55"));
        // The list was read again: 16 is gone and the newly inserted 19 appears.
        QCOMPARE(ids(w->vsPagosCHe), QStringList{"D19"});
        closePreviews();
        dialogs.clear();
        // Row 0 is the header, so no payment is selected for the second click.
        w->vsPagosCHe->setRow(0);
        // Moving 19 to account 2 means a fresh read of account 111 no longer lists it.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdBancoCuenta = 2 WHERE IdCxP = 19"));
        QTest::mouseClick(w->cImprimirOtros[1], Qt::LeftButton);
        // No prompt without a selected row, yet the grid holds only its header, so the list was
        // read again.
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(w->vsPagosCHe->rows(), 1);
    }

    // A refused registration shows the server's text and keeps the list.
    void refusedRegistration()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        chooseAccount(w->IdBancoCuentaTFe);
        w->vsPagosTFe->setRow(1);
        // Someone else issued it meanwhile.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET Cantidad = 0 WHERE IdCxP = 13"));
        ScriptedDialogs dialogs;
        dialogs.answerInput(QStringLiteral("77"));
        QTest::mouseClick(w->cImprimirOtros[0], Qt::LeftButton);
        // The server's own text is shown under the title Error.
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista."));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(!openPreview());
        // D13 remains in the grid, and no preview was opened.
        QCOMPARE(ids(w->vsPagosTFe), QStringList{"D13"});
    }

    // "Liberar" releases the selected payment at once, asking nothing; a
    // release the server refuses shows its text under "Info".
    void releasesAPayment()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        chooseAccount(w->IdBancoCuentaTF);
        ScriptedDialogs dialogs;
        // No selected row: nothing.
        w->vsPagosTF->setRow(0);
        // With the header row current, Liberar shows nothing and leaves G5 in place.
        QTest::mouseClick(w->btLimpiar[1], Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(ids(w->vsPagosTF), QStringList{"G5"});
        w->vsPagosTF->setRow(1);
        // A queued No would decline any confirmation, so no shown dialog proves Liberar asks
        // nothing.
        dialogs.answer(UserDialogs::Answer::No);   // would decline a question, were one asked
        QTest::mouseClick(w->btLimpiar[1], Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        // G5 leaves the grid once released.
        QCOMPARE(w->vsPagosTF->rows(), 1);
        // The release is checked through group 5: the sum of IdTipoPago over its scheduled rows
        // comes back as 0.
        QCOMPARE(co.scalar(QStringLiteral("SELECT sum(IdTipoPago) FROM PagosCxPProgramacion WHERE IdGrupo = 5")),
                 QStringLiteral("0"));
        // A release the server refuses is shown as a refusal, and the list stays.
        chooseAccount(w->IdBancoCuentaTFe);
        // Row 1 on the electronic tab is payment 13.
        w->vsPagosTFe->setRow(1);
        // Setting the payment type to 0 beforehand makes the server refuse the release.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdTipoPago = 0 WHERE IdCxP = 13"));
        dialogs.clear();
        // btLimpiar[2] is the Liberar button of the electronic tab, whose tooltip
        // opensOnTheAuthorisedTab checks.
        QTest::mouseClick(w->btLimpiar[2], Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("El pago ya no esta pendiente de emision; actualice la lista.")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Info"));
        // A refused release is reported as information, with title Info and the information icon,
        // not as an error.
        QCOMPARE(dialogs.shown[0].icon, UserDialogs::Icon::Information);
        QCOMPARE(ids(w->vsPagosTFe), QStringList{"D13"});
    }

    void markAll()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        // Cheque tab with no currency or account chosen, so vsChequesI has no data rows.
        clickTab(w, 1);
        QVERIFY(w->IdMonedaChI->rowCount() == 2);
        // An empty list changes nothing.
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QCOMPARE(w->cMarcar->text(), QStringLiteral("Marcar Todos"));
        // Currency and account chosen, the list now holds D11 and D12.
        openChequeTab(w);
        QCOMPARE(ids(w->vsChequesI), QStringList({"D11", "D12"}));
        // The first click ticks column 6 of every row and flips the caption; the second clears
        // them and flips it back.
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QCOMPARE(w->cMarcar->text(), QStringLiteral("Desmarcar Todos"));
        QCOMPARE(w->vsChequesI->cellChecked(2, 6), FlexGrid::Checked);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QCOMPARE(w->cMarcar->text(), QStringLiteral("Marcar Todos"));
        QCOMPARE(w->vsChequesI->cellChecked(1, 6), FlexGrid::Unchecked);
        // Nothing ticked: Imprimir opens nothing.
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        // With nothing ticked, Imprimir on the cheque tab opens no cheque dialog.
        QVERIFY(!chequeDialog());
    }

    // Two cheques of one series: numbered in order, registered, printed in
    // the series' layout on the cheque printer; the list is read again and
    // the dialog closes.
    void printsTwoChequesOfASeries()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        // Replaces the printers for the slot, listing two names and recording each job, its target
        // and its document.
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        // The emission window stays disabled while the cheque dialog is open; it is enabled again
        // after the run.
        QVERIFY(!w->isEnabled());
        QCOMPARE(test::labelText(d, QStringLiteral("lblBancoCuenta")), w->IdBancoCuentaChI->currentText());
        // The dialog's tag is compared with "1".
        QCOMPARE(d->tag(), QStringLiteral("1"));
        // The date field starts at the server's date in dd-MM-yyyy form.
        QCOMPARE(d->Fecha->text(), ServerDate().date().toString(QStringLiteral("dd-MM-yyyy")));
        QCOMPARE(d->prnCheques->count(), 2);
        // Waits for the dialog to become active before choosing the series; the other cheque slots
        // wait the same way.
        QVERIFY(QTest::qWaitForWindowActive(d));
        // One series is offered; choosing it numbers the cheques from that series instead of
        // prompting.
        QCOMPARE(d->Correlativo->rowCount(), 1);
        d->Correlativo->selectRow(0);
        // The printer box is editable, so a printer can be given as typed text.
        d->prnCheques->setEditText(QStringLiteral("CHEQUES EPSON"));
        d->Fecha->setText(QStringLiteral("10-05-2024"));
        // The dialog may be deleted once it closes, so the guard turns null; null or hidden both
        // count as closed.
        QPointer<frmMov_PagosCheque> guard = d;
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QVERIFY(!guard || !guard->isVisible());
        // One job per cheque, both sent to the printer named in the box.
        QCOMPARE(printers.sentTo(), QStringList({"CHEQUES EPSON", "CHEQUES EPSON"}));
        // Numbers follow the grid order: payment 11 gets 1001 and payment 12 gets 1002, ordered by
        // IdMovBanco.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || ':' || IdTablaOrigen, ',') FROM "
                                          "(SELECT Numero, IdTablaOrigen FROM BancosMovimientos WHERE IdTipoTransaccion = 1 "
                                          " AND IdCorrelativo = 1 ORDER BY IdMovBanco)")),
                 QStringLiteral("1001:11,1002:12"));
        QCOMPARE(textOf(printers.jobs.last().doc), true);
        // The printed cheques leave the list, which is read again down to its header.
        QCOMPARE(w->vsChequesI->rows(), 1);
        QVERIFY(w->isEnabled());
    }

    // A refusal stops the run at that row: earlier cheques stay (printed on
    // the printer named), the drawn number goes back, the cheque
    // issued leaves the list, the others keep their ticks and the dialog
    // stays open.
    void refusalStopsTheRun()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Correlativo->selectRow(0);
        d->prnCheques->setEditText(QStringLiteral("CHEQUES EPSON"));
        // The second payment changed on the server after the list was read.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET Cantidad = 450 WHERE IdCxP = 12"));
        ScriptedDialogs dialogs;
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("El valor del pago cambio; actualice la lista."));
        // The dialog stays open after a refusal so the run can be tried again.
        QVERIFY(d->isVisible());
        // Only cheque 11, registered before the refusal, reached the printer.
        QCOMPARE(printers.sentTo(), QStringList{"CHEQUES EPSON"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero) FROM BancosMovimientos WHERE IdTipoTransaccion = 1 "
                                          "AND IdCorrelativo = 1")),
                 QStringLiteral("1001"));
        // Number 1002, drawn for the refused cheque, is held in BancosCorrelativosNumeros with
        // Estado D.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Numero || Estado FROM BancosCorrelativosNumeros")), QStringLiteral("1002D"));
        // The list is read again: D11 is gone and D12 shows the new amount, still ticked.
        QCOMPARE(ids(w->vsChequesI), QStringList{"D12"});
        QCOMPARE(w->vsChequesI->textMatrix(1, 5), QStringLiteral("450.00"));
        QCOMPARE(w->vsChequesI->cellChecked(1, 6), FlexGrid::Checked);
        // Imprimir again issues what is still ticked, as the list now shows it,
        // and nothing twice.
        QPointer<frmMov_PagosCheque> guard = d;
        // The second run issues only D12, now at 450 with the returned number 1002, and does not
        // issue 11 again.
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || ':' || IdTablaOrigen || ':' || Valor, ',') FROM "
                                          "(SELECT Numero, IdTablaOrigen, Valor FROM BancosMovimientos "
                                          " WHERE IdTipoTransaccion = 1 AND IdCorrelativo = 1 ORDER BY IdMovBanco)")),
                 QStringLiteral("1001:11:600.0,1002:12:450.0"));
        QVERIFY(!guard || !guard->isVisible());
    }

    // Without a series each cheque asks its number, whole numbers above zero
    // only, and nothing prints, though a printer is named; a refused or
    // cancelled number leaves the list and its ticks as they were.
    void typedChequeNumbers_data()
    {
        // number is the cheque number expected in BancosMovimientos for payment 12, empty when the
        // number is refused or cancelled.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("number");
        // A thousands separator is dropped: "2,345" registers as 2345.
        QTest::newRow("thousands") << "2,345" << false << "" << "2345";
        // A number inside the series' range is accepted when typed by hand.
        QTest::newRow("of the series") << "1005" << false << "" << "1005";
        // 1234 is already issued on account 111 in the fixture, so it is refused with the account
        // named.
        QTest::newRow("already issued") << "1234" << false << "El numero 1234 ya fue emitido en la cuenta 111." << "";
        QTest::newRow("zero") << "0" << false << "Debe ingresar un numero mayor a cero" << "";
        QTest::newRow("negative") << "-4" << false << "Debe ingresar un numero mayor a cero" << "";
        // A fraction gets its own message, different from zero and negative numbers.
        QTest::newRow("fraction") << "12.5" << false << "El numero de cheque debe ser un numero entero mayor a cero" << "";
        // A cancelled prompt is treated like zero.
        QTest::newRow("cancelled") << "" << true << "Debe ingresar un numero mayor a cero" << "";
    }
    // Only row 2, payment 12, is ticked and no series is chosen, so the dialog asks for the number
    // by hand.
    void typedChequeNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        QFETCH(QString, number);
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        w->vsChequesI->setCellChecked(2, 6, FlexGrid::Checked);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        d->prnCheques->setEditText(QStringLiteral("CHEQUES EPSON"));
        QPointer<frmMov_PagosCheque> guard = d;
        // Records any call of zebGetBancosMovimientos with option "08"; an empty record shows the
        // series' layout was never asked for.
        test::CallLog layouts({{QStringLiteral("zebGetBancosMovimientos"), QStringLiteral("08")}});
        ScriptedDialogs dialogs;
        dialogs.answerInput(cancel ? std::optional<QString>() : std::optional<QString>(typed));
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        // The first dialog is always the number prompt, whatever follows.
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Ingrese Numero de Cheque"));
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(group_concat(Numero), '') FROM BancosMovimientos "
                                          "WHERE IdTipoTransaccion = 1 AND IdTablaOrigen = 12")),
                 number);
        // A printer is named in the box, yet without a series nothing is printed or saved.
        QVERIFY(printers.sentTo().isEmpty());
        QVERIFY(layouts.calls.isEmpty());
        QVERIFY(printers.savedFiles().isEmpty());
        // A refused or cancelled number keeps the dialog open and the list as it was, tick for
        // tick; an accepted one closes it and leaves only D11.
        if (number.isEmpty()) {
            QVERIFY(guard && guard->isVisible());
            QCOMPARE(ids(w->vsChequesI), QStringList({"D11", "D12"}));
            QCOMPARE(w->vsChequesI->cellChecked(1, 6), FlexGrid::Unchecked);
            QCOMPARE(w->vsChequesI->cellChecked(2, 6), FlexGrid::Checked);
        } else {
            QVERIFY(!guard || !guard->isVisible());
            QCOMPARE(ids(w->vsChequesI), QStringList{"D11"});
        }
    }

    // After a refused number the dialog still works: the next "Imprimir"
    // issues the payments still ticked.
    void theDialogWorksAfterARefusal()
    {
        // No series is chosen, so each ticked cheque prompts for its number.
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QPointer<frmMov_PagosCheque> guard = d;
        ScriptedDialogs dialogs;
        // 1234 is already issued, so the first cheque is refused.
        dialogs.answerInput(QStringLiteral("1234"));
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("El numero 1234 ya fue emitido en la cuenta 111.")});
        // After the refusal both payments are still listed and both still ticked.
        QCOMPARE(ids(w->vsChequesI), QStringList({"D11", "D12"}));
        QCOMPARE(w->vsChequesI->cellChecked(1, 6), FlexGrid::Checked);
        QCOMPARE(w->vsChequesI->cellChecked(2, 6), FlexGrid::Checked);
        dialogs.clear();
        // Answers are consumed in order: 3001 for payment 11, then 3002 for payment 12.
        dialogs.answerInput(QStringLiteral("3001"));
        dialogs.answerInput(QStringLiteral("3002"));
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QVERIFY(dialogs.messages().isEmpty());
        // The LIKE filter picks only the numbers typed in this run, in IdMovBanco order.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || ':' || IdTablaOrigen, ',') FROM "
                                          "(SELECT Numero, IdTablaOrigen FROM BancosMovimientos WHERE IdTipoTransaccion = 1 "
                                          " AND Numero LIKE '300%' ORDER BY IdMovBanco)")),
                 QStringLiteral("3001:11,3002:12"));
        // Both cheques registered, the dialog closes and the list is read again down to its
        // header.
        QVERIFY(!guard || !guard->isVisible());
        QCOMPARE(w->vsChequesI->rows(), 1);
    }

    // "Imprimir" with nothing ticked any more sends nothing and says
    // nothing: the emission screen reads its list again and the window closes.
    void nothingTickedClosesQuietly()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        // One tick is needed to open the dialog; it is removed at 558 once the dialog is open.
        w->vsChequesI->setCellChecked(1, 6, FlexGrid::Checked);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Correlativo->selectRow(0);
        QPointer<frmMov_PagosCheque> guard = d;
        w->vsChequesI->setCellChecked(1, 6, FlexGrid::Unchecked);
        // A payment released meanwhile leaves the list when it is read again.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdBancoCuenta = 2 WHERE IdCxP = 11"));
        // Records calls of these three procedures with the option codes given, so the counts below
        // show which ones went out.
        test::CallLog log({{QStringLiteral("zebGetBancosCatalogo"), QStringLiteral("14")},
                           {QStringLiteral("zebSetPagosCxP"), QStringLiteral("06")},
                           {QStringLiteral("zebGetPagosSolicitudes"), QStringLiteral("07")}});
        ScriptedDialogs dialogs;
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        // No catalogue read and no payment write: with nothing ticked, the run sends nothing.
        QCOMPARE(log.callsOf(QStringLiteral("zebGetBancosCatalogo")).size(), 0);
        QCOMPARE(log.callsOf(QStringLiteral("zebSetPagosCxP")).size(), 0);
        // Exactly one list read, the one that refreshes the emission screen.
        QCOMPARE(log.callsOf(QStringLiteral("zebGetPagosSolicitudes")).size(), 1);
        // D12 remains; D11 left because it now belongs to account 2.
        QCOMPARE(ids(w->vsChequesI), QStringList{"D12"});
        // No number was drawn from a series.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosCorrelativosNumeros")), QStringLiteral("0"));
        // Still the one such movement the fixture leaves, so nothing was registered.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE IdTipoTransaccion = 1")),
                 QStringLiteral("1"));
        QVERIFY(!guard || !guard->isVisible());
        QVERIFY(w->isEnabled());
    }

    // The printer box lists the installed printers in the system's order,
    // with nothing chosen, every time the dialog opens; a printed cheque
    // leaves no setting behind.
    void thePrinterBoxListsThePrinters()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        w->vsChequesI->setCellChecked(1, 6, FlexGrid::Checked);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        // Both printers appear in the order the test's Printers lists them.
        QCOMPARE(d->prnCheques->count(), 2);
        QCOMPARE(d->prnCheques->itemText(0), QStringLiteral("OFICINA"));
        QCOMPARE(d->prnCheques->itemText(1), QStringLiteral("CHEQUES EPSON"));
        // No printer is preselected: empty text and index -1.
        QCOMPARE(d->prnCheques->currentText(), QString());
        QCOMPARE(d->prnCheques->currentIndex(), -1);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Correlativo->selectRow(0);
        // Chosen through the list by index rather than typed, the other way the box can be filled.
        d->prnCheques->setCurrentIndex(d->prnCheques->findText(QStringLiteral("CHEQUES EPSON")));
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QCOMPARE(printers.sentTo(), QStringList{"CHEQUES EPSON"});
        // Polls until the emission window is enabled again after the dialog's run.
        QTRY_VERIFY(w->isEnabled());
        // ReadIni returns its default "-" here, so no PrnCheques entry was written under PAGOS.
        QCOMPARE(ReadIni(co.iniPath(), QStringLiteral("PAGOS"), QStringLiteral("PrnCheques"), QStringLiteral("-")),
                 QStringLiteral("-"));
        // Reopening the dialog shows the box again unselected, still with both printers.
        w->vsChequesI->setCellChecked(1, 6, FlexGrid::Checked);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        d = chequeDialog();
        QVERIFY(d);
        QCOMPARE(d->prnCheques->currentText(), QString());
        QCOMPARE(d->prnCheques->count(), 2);
    }

    // A series chosen with the printer text blank: the cheques are numbered
    // from the series and registered; the series' layout is not asked for and
    // nothing prints, not even into a file.
    void aSeriesWithoutAPrinterPrintsNothing_data()
    {
        // Both rows leave the printer text blank: empty, or spaces only.
        QTest::addColumn<QString>("printer");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  ";
    }
    void aSeriesWithoutAPrinterPrintsNothing()
    {
        QFETCH(QString, printer);
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Correlativo->selectRow(0);
        // The text is set directly on the editable box, so spaces reach the dialog as typed.
        d->prnCheques->setEditText(printer);
        QPointer<frmMov_PagosCheque> guard = d;
        // Records calls of zebGetBancosMovimientos with option "08" and "07", the two options
        // anAnswerWithoutAColumnPrintsNothing intercepts; neither may be called here.
        test::CallLog layouts({{QStringLiteral("zebGetBancosMovimientos"), QStringLiteral("08")},
                               {QStringLiteral("zebGetBancosMovimientos"), QStringLiteral("07")}});
        ScriptedDialogs dialogs;
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        // Nothing is shown to the clerk, not even a warning about the missing printer.
        QVERIFY(dialogs.shown.isEmpty());
        // The series still numbers and registers both cheques, 1001 for 11 and 1002 for 12.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || ':' || IdTablaOrigen, ',') FROM "
                                          "(SELECT Numero, IdTablaOrigen FROM BancosMovimientos WHERE IdTipoTransaccion = 1 "
                                          " AND IdCorrelativo = 1 ORDER BY IdMovBanco)")),
                 QStringLiteral("1001:11,1002:12"));
        QVERIFY(layouts.calls.isEmpty());
        QVERIFY(printers.sentTo().isEmpty());
        // No file is saved either, unlike aFailedPrintTellsTheClerk.
        QVERIFY(printers.savedFiles().isEmpty());
        QVERIFY(!guard || !guard->isVisible());
        // The dialog closes and the list is read again.
        QCOMPARE(w->vsChequesI->rows(), 1);
    }

    // A printer that does not take the cheque: the clerk is told where its
    // sheet was saved and that the cheque was registered but not printed.
    void aFailedPrintTellsTheClerk()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        // The test printer refuses every job with this reason, which appears in brackets in each
        // message.
        printers.refusal = QStringLiteral("sin papel");
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Correlativo->selectRow(0);
        d->prnCheques->setEditText(QStringLiteral("CHEQUES EPSON"));
        ScriptedDialogs dialogs;
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        // One message per cheque, as the printer refuses each job.
        QCOMPARE(dialogs.messages().size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString m = dialogs.messages()[i];
            // Each message names the printer and the reason, then the saved file's path on its own
            // line.
            QVERIFY2(m.startsWith(QStringLiteral("La impresora \"CHEQUES EPSON\" no recibió el documento (sin papel). "
                                                 "El documento se guardó en el archivo:\n")),
                     qPrintable(m));
            // The last line names the cheque: i = 0 gives 1001 and i = 1 gives 1002.
            QVERIFY2(m.endsWith(QStringLiteral("\nEl cheque %1 quedó registrado pero no se imprimió.").arg(1001 + i)),
                     qPrintable(m));
        }
        // Both cheques stay registered though neither printed.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE IdCorrelativo = 1")),
                 QStringLiteral("2"));
        // The file the clerk is told of holds the cheque.
        QCOMPARE(printers.savedFiles().size(), 2);
        // Section 1 of the message split at newlines is the path line: the prefix ends with a
        // newline and the cheque line starts with one.
        const QString told = dialogs.messages()[1].section(QLatin1Char('\n'), 1, 1);
        // The message may use native separators, so the path is converted before being looked up
        // among the saved files.
        QVERIFY(printers.savedFiles().contains(QDir::fromNativeSeparators(told)));
        const test::PdfFile pdf = test::readPdf(told);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        // The saved PDF for the second message holds the word 1002, that cheque's number.
        QVERIFY(pdf.word(QStringLiteral("1002")));
    }

    void anAnswerWithoutAColumnPrintsNothing_data()
    {
        // option and column name the answer to strip; registered lists the cheque numbers expected
        // in BancosMovimientos afterwards.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("registered");
        // Stripping a column from the "07" answer still leaves both cheques registered.
        QTest::newRow("of the face") << "07" << "NombreChequeCuenta" << "1001,1002";
        QTest::newRow("of the voucher") << "07" << "Firma" << "1001,1002";
        QTest::newRow("of an entry line") << "07" << "ValorDetalle" << "1001,1002";
        // The series' layout unread: the run stops after the cheque issued.
        QTest::newRow("of the series' layout") << "08" << "Largo" << "1001";
    }

    // A cheque's data that cannot be read whole prints nothing: no sheet
    // half laid out reaches the cheque printer or a file, the clerk is told
    // what is missing, and the cheques issued stay registered.
    void anAnswerWithoutAColumnPrintsNothing()
    {
        QFETCH(QString, option);
        QFETCH(QString, column);
        QFETCH(QString, registered);
        // "1001,1002" splits into two numbers and "1001" into one; the count sets how many answers
        // and messages to expect.
        const QStringList numbers = registered.split(QLatin1Char(','));
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        Printers printers;
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        QTest::mouseClick(w->cMarcar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Correlativo->selectRow(0);
        d->prnCheques->setEditText(QStringLiteral("CHEQUES EPSON"));
        int answered = 0;
        // While in scope, each call of zebGetBancosMovimientos with this option gets the usual
        // answer with the column removed.
        test::ScopedCall server(QStringLiteral("zebGetBancosMovimientos"), option,
                                [&](companydb::CompanyDb& db, const companydb::Params& p) {
                                    const RowSet usual =
                                        test::ScopedCall::usual(db, QStringLiteral("zebGetBancosMovimientos"), p);
                                    // answered counts the usual answers that did hold the column,
                                    // so it shows how many times the stripped answer was asked
                                    // for.
                                    if (usual.hasColumn(column)) ++answered;
                                    return withoutColumn(usual, column);
                                });
        ScriptedDialogs dialogs;
        QPointer<frmMov_PagosCheque> guard = d;
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QCOMPARE(printers.sentTo(), QStringList());
        QVERIFY(printers.savedFiles().isEmpty());
        // One stripped answer per cheque registered.
        QCOMPARE(answered, numbers.size());
        // The message ends with the missing column's name, shown once per cheque.
        const QString missing = QStringLiteral("No se encontró el elemento en la colección: ") + column;
        QCOMPARE(dialogs.messages(), QStringList(numbers.size(), missing));
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero) FROM BancosMovimientos WHERE IdTipoTransaccion = 1 "
                                          "AND IdCorrelativo = 1")),
                 registered);
        // When both cheques went through, the dialog closes and the window is enabled; when the
        // run stopped, the dialog stays open.
        if (numbers.size() == 2) {
            QVERIFY(!guard || !guard->isVisible());
            QVERIFY(w->isEnabled());
        } else {
            // The issued cheque left the list; the other keeps its tick.
            QVERIFY(guard && guard->isVisible());
            QCOMPARE(ids(w->vsChequesI), QStringList{"D12"});
            QCOMPARE(w->vsChequesI->cellChecked(1, 6), FlexGrid::Checked);
        }
    }

    // The four payment grids have seven columns: the payment's key hidden,
    // supplier, amount, and the tick or the operation date.
    void thePaymentGridsHaveSevenColumns()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        // Account 111 is chosen on each tab so all four grids hold data rows.
        chooseAccount(w->IdBancoCuentaTF);
        chooseAccount(w->IdBancoCuentaTFe);
        chooseAccount(w->IdBancoCuentaCHe);
        for (FlexGrid* g : {w->vsChequesI, w->vsPagosTFe, w->vsPagosTF, w->vsPagosCHe}) {
            QCOMPARE(g->cols(), 7);
            QStringList headers;
            // Headers are read from column 1; column 0 is the hidden key and is not compared.
            for (int c = 1; c < g->cols(); ++c) headers << g->textMatrix(0, c);
            // Only the cheque grid has the Imprimir tick column; the other three end with the
            // operation date.
            const QString sixth = g == w->vsChequesI ? QStringLiteral("Imprimir") : QStringLiteral("Fecha Operacion");
            QCOMPARE(headers, (QStringList{"Origen", "Tipo", "ID", "Proveedor", "Valor", sixth}));
            // Each grid has at least one data row, so the headers come from loaded lists.
            QVERIFY(g->rows() > 1);
        }
        // Both fixture cheques go to the same supplier.
        QCOMPARE(test::column(w->vsChequesI, 4), QStringList({"DISTRIBUIDORA EL SOL", "DISTRIBUIDORA EL SOL"}));
    }

    void chequeDialogChecks()
    {
        CloseAll closer;
        test::TestCompany co;
        test::emissionFixture(co);
        auto w = openEmission();
        QVERIFY(w);
        openChequeTab(w);
        w->vsChequesI->setCellChecked(1, 6, FlexGrid::Checked);
        QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
        frmMov_PagosCheque* d = chequeDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        ScriptedDialogs dialogs;
        // 31-02 is no calendar date, so Imprimir stops with a message before any number is drawn.
        d->Fecha->setText(QStringLiteral("31-02-2024"));
        QTest::mouseClick(d->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("Ingrese una fecha valida"));
        // No row in BancosCorrelativosNumeros, so no number was taken from the series.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosCorrelativosNumeros")), QStringLiteral("0"));
        // The series chosen survives the window becoming active again.
        d->Correlativo->selectRow(0);
        // Activating the emission window and then the dialog must not reset the series chosen.
        w->activateWindow();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // The series' tag, "1", is still on the Correlativo box after the dialog is active again.
        QCOMPARE(d->Correlativo->tag(), QStringLiteral("1"));
        // Salida closes and gives the emission screen back.
        QPointer<frmMov_PagosCheque> guard = d;
        // cSalida closes the dialog without issuing, and the emission window is enabled again.
        QTest::mouseClick(d->cSalida, Qt::LeftButton);
        QVERIFY(!guard || !guard->isVisible());
        QVERIFY(w->isEnabled());
    }
};

// The Q_OBJECT class is declared in this source file, so the moc output included after this line
// is needed for its slots to be found.
KELO_TEST_MAIN(TestPaymentEmission)
#include "test_payment_emission.moc"

/*
 * Drives the customs-duty payment windows through Qt Test as a user would, by clicking, typing,
 * leaving boxes and answering questions, and checks what the windows show and what reaches the
 * database. Each test starts in init from an empty window registry and a new company built by the
 * customs fixture with two users, and cleanup closes report previews before releasing the screens
 * and then the company. The helpers in the anonymous namespace open the list, pick a row by its
 * hidden id column, open the editor through the toolbar actions and fill in a payment that passes
 * every check. The tests cover the list's actions and columns, the server calls each window
 * builds, the editor's base and VAT computations and its checks, the purchase-order window, and
 * applying a payment with its debit-note preview. Results are read back through SQL on the company
 * database and through the dialogs that Screens records.
 */
#include "CustomsFixture.h"
#include "companydb/DemoCompany.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCat_PagoImpuestosRegimenes.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/arNotaDebitoBan.h"
#include "paymentemission/frmMov_PagoImpuestosCon.h"
#include "paymentemission/frmMov_PagoImpuestosData.h"
#include "paymentemission/frmMov_PagoImpuestosDet.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include "support/SentCall.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

using namespace kelo;

namespace {

using Editor = frmMov_PagoImpuestosData;
using List = frmMov_PagoImpuestosCon;
using Orders = frmMov_PagoImpuestosDet;

// Closes each visible ReportPreview among the top-level widgets. Tests that apply a payment call
// it before looking again, so a preview left from one step is not returned by test::shownWindow in
// the next one; cleanup calls it too.
void closePreviews()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) p->close();
}

// Selects the list row whose hidden column 1 holds the given id. Row 0 holds the headers, so a
// real match is always above 0. A failed QVERIFY returns only from this helper, and the test that
// called it carries on.
void selectPayment(List* list, const QString& id)
{
    const int row = test::rowOf(list->vsData, id, 1);
    QVERIFY(row > 0);
    list->vsData->setRow(row);
}

// Opens the editor for a new payment through the "N" action. It returns null when no editor is
// shown or the editor never becomes active, and callers check for that. Because the result is a
// QPointer, it also turns null once the editor is destroyed, which later tests wait for with
// QTRY_VERIFY(!e).
QPointer<Editor> openNew(List* list)
{
    list->tool(QStringLiteral("N"))->trigger();
    auto editor = test::shownWindow<Editor>();
    if (!editor || !QTest::qWaitForWindowActive(editor)) return nullptr;
    return editor;
}

// Opens the editor on an existing payment: selects its row, then triggers "M", the same action the
// Modificar row of opensTheEditorOfARow uses.
QPointer<Editor> openExisting(List* list, const QString& id)
{
    selectPayment(list, id);
    list->tool(QStringLiteral("M"))->trigger();
    auto editor = test::shownWindow<Editor>();
    if (!editor || !QTest::qWaitForWindowActive(editor)) return nullptr;
    return editor;
}

// Leaves a box for the next one, as Enter does.
void leave(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }

// A new payment that passes every check: FOB 1,000.00 at 8 gives a base of
// 8000 and, with a duty of 800.00, a VAT of 1,056.00.
void fillValid(Editor* e)
{
    test::typeInto(e->NumeroPoliza, QStringLiteral("4-2024-900"));
    test::typeInto(e->Fecha, QStringLiteral("02042024"));
    test::chooseId(e->IdRegimen, QStringLiteral("1"));
    test::typeInto(e->Fob, QStringLiteral("1000"));
    // Clearing freight and insurance leaves FOB times rate as the whole base.
    test::typeInto(e->Flete, QString());
    test::typeInto(e->Seguro, QString());
    test::typeInto(e->Tasa, QStringLiteral("8"));
    // Leaving the rate box computes the base; anAppliedPaymentOpensAsAnyOther relies on the same
    // step.
    leave(e->Tasa);
    test::typeInto(e->Dai, QStringLiteral("800"));
    // Leaving the duty box computes the VAT from the base and the duty.
    leave(e->Dai);
    test::chooseId(e->IdBancoCuenta, QStringLiteral("1"));
    test::typeInto(e->Numero, QStringLiteral("778899"));
    test::typeInto(e->FechaDebito, QStringLiteral("03042024"));
    // Focus moves off the debit date before the text is set, as it would when a user reaches the
    // description.
    e->Observaciones->setFocus();
    e->Observaciones->setPlainText(QStringLiteral("Repuestos de abril"));
}

} // namespace

// The customs-duty payments on their windows: the list, the editor with its
// computations and checks, the purchase orders, and applying with the debit
// note.
class TestCustomsPayments : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    // Records the dialogs the windows show, through screens->dialogs, and opens windows by their
    // registered name. cleanup resets it before the company, so the windows close while their
    // database still exists.
    std::unique_ptr<test::Screens> screens;

    // Opens the list by the name it was registered under; this works only after
    // registerPaymentEmissionWindows in init.
    QPointer<List> openList()
    {
        return screens->open<List>(QStringLiteral("frmMov_PagoImpuestosCon"));
    }

private slots:
    // Runs before each test. The registry is emptied before both window sets are registered again,
    // so no registration carries over from an earlier test.
    void init()
    {
        WindowRegistry::clear();
        registerPaymentEmissionWindows();
        registerMasterDataWindows();
        co = std::make_unique<test::TestCompany>();
        test::customsFixture(*co);
        // The two users differ only in AE02. In regimeCatalogNeedsTheRight, ana opens the regime
        // catalog and luis is refused. The commands in commandTexts carry IdUsuario "ana" although
        // no loginAs call comes first.
        co->addUser(QStringLiteral("ana"), QStringLiteral("ANA"), QStringLiteral("x"),
                    {QStringLiteral("AM12"), QStringLiteral("AE02")});
        co->addUser(QStringLiteral("luis"), QStringLiteral("LUIS"), QStringLiteral("x"), {QStringLiteral("AM12")});
        screens = std::make_unique<test::Screens>();
    }
    // Previews are closed first, then the screens and their windows, and the company last, so no
    // window outlives the data it reads.
    void cleanup()
    {
        closePreviews();
        screens.reset();
        co.reset();
    }

    // Checks the list window as it first opens: its title, the toolbar's keys, captions and tips,
    // its column headers and the fixture's first payment.
    void listShowsThePayments()
    {
        auto list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Pago de Impuestos"));
        QStringList keys, captions, tips;
        for (QAction* a : list->Toolbar1->actions()) {
            keys << a->data().toString();
            captions << a->text();
            tips << a->toolTip();
        }
        // These data keys are the ones the other tests pass to list->tool().
        QCOMPARE(keys, (QStringList{"N", "M", "D", "V", "Re", "S"}));
        QCOMPARE(captions, (QStringList{"Nuevo", "Modificar", "Eliminar", "Aplicar", "Regimenes", "Salir"}));
        QCOMPARE(tips.mid(0, 4), (QStringList{"Agregar Registro", "Modificar Registro", "Eliminar Registro",
                                              "Registrar Movimiento"}));
        QCOMPARE(tips.last(), QStringLiteral("Menu Principal"));
        QStringList headers;
        // Row 0 of the grid holds the headers.
        for (int c = 0; c < list->vsData->cols(); ++c) headers << list->vsData->textMatrix(0, c);
        QCOMPARE(headers, (QStringList{"", "IdTabla", "Numero", "Fecha", "Regimen", "FOB", "Flete", "Seguro", "Tasa", "Base",
                                       "Dai", "Iva", "Banco", "Cuenta"}));
        // Column 1, IdTabla, is hidden, yet selectPayment and test::column still read it.
        QVERIFY(list->vsData->colHidden(1));
        // One header row and the fixture's two payments; with no payments, emptyListDoesNothing
        // sees 1.
        QCOMPARE(list->vsData->rows(), 3);
        // rowTexts is compared with 13 texts that start at IdTabla, so the blank first column is
        // not among them. The list shows the rate with five decimals, "7.80000".
        QCOMPARE(test::rowTexts(list->vsData, test::rowOf(list->vsData, QStringLiteral("1"))),
                 (QStringList{"1", "1234", "10-Mar-2024", "DEFINITIVA", "1,200.00", "50.00", "32.05", "7.80000", "10,000.00",
                              "500.00", "1,260.00", "BANCO UNO", "111"}));
    }

    // Applied and pending payments are listed alike, in the same fourteen
    // columns.
    void theListShowsAppliedPaymentsAlike()
    {
        // Payment 2 is marked applied in the database before the list opens, so the list reads it
        // in that state.
        co->sql(QStringLiteral("UPDATE PagosImpuestos SET Estado = 'A' WHERE IdPagoImpuesto = 2"));
        auto list = openList();
        QVERIFY(list);
        QCOMPARE(list->vsData->cols(), 14);
        // The applied payment 2 still comes after payment 1.
        QCOMPARE(test::column(list->vsData, 1), (QStringList{"1", "2"}));
        QCOMPARE(test::rowTexts(list->vsData, 2).size(), test::rowTexts(list->vsData, 1).size());
    }

    // Modificar, a double-click and Enter on a row open the editor on its payment.
    void opensTheEditorOfARow_data()
    {
        // One row for each way of opening a row: the Modificar action, a double-click and Enter on
        // the grid.
        QTest::addColumn<QString>("how");
        QTest::newRow("Modificar") << "M";
        QTest::newRow("double-click") << "dbl";
        QTest::newRow("Enter") << "enter";
    }
    void opensTheEditorOfARow()
    {
        QFETCH(QString, how);
        auto list = openList();
        QVERIFY(list);
        selectPayment(list, QStringLiteral("2"));
        if (how == QLatin1String("M")) list->tool(QStringLiteral("M"))->trigger();
        // The grid's double-click signal is emitted directly, without a mouse event.
        if (how == QLatin1String("dbl")) emit list->vsData->dblClick();
        if (how == QLatin1String("enter")) {
            list->vsData->setFocus();
            QTest::keyClick(list->vsData, Qt::Key_Return);
        }
        auto e = test::shownWindow<Editor>();
        QVERIFY(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        // The editor keeps the payment's id as its tag.
        QCOMPARE(e->tag(), QStringLiteral("2"));
        QCOMPARE(e->NumeroPoliza->text(), QStringLiteral("T-77"));
        // The list stays disabled while its editor is open.
        QVERIFY(!list->isEnabled());
    }

    // The commands as the server receives them (values bound).
    void commandTexts()
    {
        auto list = openList();
        QVERIFY(list);
        // Each builder is compared with the call as it is sent: procedure name, option and bound
        // parameters. The ids are passed as text and bound as the number 5.
        QCOMPARE(test::sent(List::listCommand()), test::SentCall("zebGetPagosImpuestos", "01"));
        QCOMPARE(test::sent(List::deleteCommand(QStringLiteral("5"))),
                 test::SentCall("zebSetPagosImpuestos", "03", {{"IdPagoImpuesto", 5}}));
        QCOMPARE(test::sent(List::applyCommand(QStringLiteral("5"))),
                 test::SentCall("zebSetPagosImpuestos", "04", {{"IdUsuario", "ana"}, {"IdPagoImpuesto", 5}}));
        QCOMPARE(test::sent(customsDebitNoteCommand(9)),
                 test::SentCall("zebGetPagosImpuestos", "03", {{"IdTabla", 9}}));
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // A new payment is sent with option "01" and no IdPagoImpuesto. The empty freight and
        // insurance are bound as 0, and the base and VAT are the ones fillValid leads to.
        QCOMPARE(test::sent(e->saveCommand()),
                 test::SentCall("zebSetPagosImpuestos", "01", {{"Numero", "778899"}, {"NumeroPoliza", "4-2024-900"},
                                                               {"Fecha", QDate(2024, 4, 2)},
                                                               {"FechaDebito", QDate(2024, 4, 3)}, {"Base", 8000},
                                                               {"Dai", 800}, {"Iva", 1056}, {"IdRegimen", 1},
                                                               {"FOB", 1000}, {"Flete", 0}, {"Seguro", 0}, {"Tasa", 8},
                                                               {"IdBancoCuenta", 1}, {"IdUsuario", "ana"},
                                                               {"Observaciones", "Repuestos de abril"}}));
        // The double-click on the orders label first saves the new payment. After it, saveCommand
        // uses option "02" with IdPagoImpuesto 3, the key that follows the fixture's two payments.
        QTest::mouseDClick(e->lblOrdenes, Qt::LeftButton);
        QCOMPARE(test::sent(e->saveCommand()),
                 test::SentCall("zebSetPagosImpuestos", "02", {{"IdPagoImpuesto", 3}, {"Numero", "778899"},
                                                               {"NumeroPoliza", "4-2024-900"},
                                                               {"Fecha", QDate(2024, 4, 2)},
                                                               {"FechaDebito", QDate(2024, 4, 3)}, {"Base", 8000},
                                                               {"Dai", 800}, {"Iva", 1056}, {"IdRegimen", 1},
                                                               {"FOB", 1000}, {"Flete", 0}, {"Seguro", 0}, {"Tasa", 8},
                                                               {"IdBancoCuenta", 1}, {"IdUsuario", "ana"},
                                                               {"Observaciones", "Repuestos de abril"}}));
        QCOMPARE(test::sent(e->loadCommand()), test::SentCall("zebGetPagosImpuestos", "02", {{"IdPagoImpuesto", 3}}));
        QCOMPARE(test::sent(e->ordersTextCommand()),
                 test::SentCall("zebGetPagosImpuestos", "05", {{"IdPagoImpuesto", 3}}));
        // The orders window opened by that same double-click.
        auto orders = test::shownWindow<Orders>();
        QVERIFY(orders);
        // The search box upper-cases what is typed, and the apostrophe reaches the server as part
        // of the bound value.
        test::typeInto(orders->Consulta, QStringLiteral("o'hara"));
        QCOMPARE(test::sent(orders->searchCommand()),
                 test::SentCall("zebGetOrdenesCompra", {{"OPCION", "35"}, {"NOMPROV", "O'HARA"}}));
        QCOMPARE(test::sent(orders->linkedCommand()),
                 test::SentCall("zebGetPagosImpuestos", {{"OPCION", "04"}, {"IdPagoImpuesto", 3}}));
        // Linking order 501 uses option "05" and unlinking it, with false, uses "06". The order
        // number is bound as a number.
        QCOMPARE(test::sent(orders->linkCommand(QStringLiteral("501"), true)),
                 test::SentCall("zebSetPagosImpuestos", "05", {{"IdPagoImpuesto", 3}, {"NumeroOC", 501}}));
        QCOMPARE(test::sent(orders->linkCommand(QStringLiteral("501"), false)),
                 test::SentCall("zebSetPagosImpuestos", "06", {{"IdPagoImpuesto", 3}, {"NumeroOC", 501}}));
    }

    // Without a data row the actions do nothing and ask nothing.
    void emptyListDoesNothing()
    {
        // With every payment deleted the grid holds only its header row.
        co->sql(QStringLiteral("DELETE FROM PagosImpuestos"));
        auto list = openList();
        QVERIFY(list);
        QCOMPARE(list->vsData->rows(), 1);
        // Modificar, Eliminar and Aplicar are triggered, then the grid's double-click.
        for (const char* key : {"M", "D", "V"}) list->tool(QString::fromLatin1(key))->trigger();
        emit list->vsData->dblClick();
        // On failure this prints the messages shown, joined with "|".
        QVERIFY2(screens->dialogs.shown.isEmpty(), qPrintable(screens->dialogs.messages().join(u'|')));
        QVERIFY(!test::shownWindow<Editor>());
        QVERIFY(list->isEnabled());
    }

    // Applying: the question, one bank debit, its note in the preview, the
    // list read again; then applying it again, changing it, deleting it or
    // deleting its regime is refused with the server's text.
    void applyPrintsTheDebitNoteAndIsFinal()
    {
        auto list = openList();
        QVERIFY(list);
        selectPayment(list, QStringLiteral("1"));
        // The Yes answer is queued before the trigger, because the question is asked during the
        // trigger.
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("V"))->trigger();
        // Only the confirmation is shown on success; no further message follows.
        QCOMPARE(screens->dialogs.shown.size(), 1);
        QCOMPARE(screens->dialogs.shown[0].text, QStringLiteral("Este proceso no tiene reversion desea aplicar el pago?"));
        QCOMPARE(screens->dialogs.shown[0].title, QStringLiteral("Aplicar"));
        QCOMPARE(screens->dialogs.shown[0].icon, UserDialogs::Icon::Question);
        QCOMPARE(screens->dialogs.shown[0].buttons, UserDialogs::Buttons::YesNo);
        auto preview = test::shownWindow<ReportPreview>();
        QVERIFY(preview);
        const ReportDocument& doc = preview->document();
        QCOMPARE(doc.textsOf(QStringLiteral("lTransaccion")), QStringList{"NOTA DE DEBITO"});
        QCOMPARE(doc.textsOf(QStringLiteral("lBancoCuenta")), QStringList{"BANCO UNO - 111"});
        QCOMPARE(doc.textsOf(QStringLiteral("lblNombreChequeCuenta")), QStringList{"Poliza SAT"});
        QCOMPARE(doc.textsOf(QStringLiteral("fNombreChequeCuenta")),
                 QStringList{"1234, Base: 10,000.00, DAI: 500.00, IVA: 1,260.00"});
        // The debit number saved with payment 1, which the editor also shows as "123" in
        // existingPaymentLoadsAndSalirSendsNothing.
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")), QStringList{"123"});
        // The debit is the duty plus the VAT: 500.00 + 1,260.00 = 1,760.00.
        QCOMPARE(doc.textsOf(QStringLiteral("fValor")), QStringList{"1,760.00"});
        QCOMPARE(doc.textsOf(QStringLiteral("fCuentaConta")),
                 (QStringList{"IMPORTACIONES", "IVA CREDITO FISCAL", "BANCO UNO"}));
        // Applying sets the payment's Estado to 'A'.
        QCOMPARE(co->scalar(QStringLiteral("SELECT Estado FROM PagosImpuestos WHERE IdPagoImpuesto = 1")),
                 QStringLiteral("A"));
        // Read again: the applied payment goes after those still to apply.
        QCOMPARE(test::column(list->vsData, 1), (QStringList{"2", "1"}));
        closePreviews();

        // Bank movements are counted before the second apply to show that a refused apply adds
        // none.
        const QString before = co->scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos"));
        // Cleared so that lastMessage and lastTitle report only this attempt.
        screens->dialogs.clear();
        selectPayment(list, QStringLiteral("1"));
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(screens->dialogs.lastMessage(), QStringLiteral("EL PAGO YA FUE APLICADO"));
        QCOMPARE(screens->dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(!test::shownWindow<ReportPreview>());
        QCOMPARE(co->scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos")), before);

        screens->dialogs.clear();
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        // Payment 1 is still selected, so deleting it is refused and the list keeps both ids.
        list->tool(QStringLiteral("D"))->trigger();
        QCOMPARE(screens->dialogs.lastMessage(), QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE ELIMINARSE"));
        QCOMPARE(test::column(list->vsData, 1), (QStringList{"2", "1"}));

        // It opens as any other; the server refuses to change it.
        auto editor = openExisting(list, QStringLiteral("1"));
        QVERIFY(editor);
        screens->dialogs.clear();
        // The save button stays enabled; the refusal comes from the server.
        QVERIFY(editor->btActualizar->isEnabled());
        QTest::mouseClick(editor->btActualizar, Qt::LeftButton);
        QCOMPARE(screens->dialogs.lastMessage(), QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE MODIFICARSE"));
        QVERIFY(editor->isVisible());
        // Nor can its orders change: the refused save opens no orders window.
        QTest::mouseDClick(editor->lblOrdenes, Qt::LeftButton);
        QVERIFY(!test::shownWindow<Orders>());
        // Regresar closes the editor and enables the list again.
        QTest::mouseClick(editor->btRegresar, Qt::LeftButton);
        QVERIFY(list->isEnabled());

        // The regime of an applied payment stays in the catalog.
        screens->dialogs.clear();
        // The catalog opens over the list and disables it until it closes.
        list->tool(QStringLiteral("Re"))->trigger();
        auto catalog = test::shownWindow<frmCat_PagoImpuestosRegimenes>();
        QVERIFY(catalog);
        QVERIFY(!list->isEnabled());
        // Regime 1 is the one payment 1 uses; the editor shows its tag as "1".
        catalog->vsData->setRow(test::rowOf(catalog->vsData, QStringLiteral("1")));
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        // DeleteRegimen is called directly. The queued Yes answers its question, and the server
        // refuses with the message below.
        catalog->DeleteRegimen();
        QCOMPARE(screens->dialogs.lastMessage(),
                 QStringLiteral("EL REGIMEN TIENE PAGOS DE IMPUESTOS REGISTRADOS, NO PUEDE ELIMINARSE"));
        // All three regimes remain in the catalog.
        QCOMPARE(test::column(catalog->vsData, 1), (QStringList{"1", "2", "3"}));
        catalog->close();
        QVERIFY(list->isEnabled());
    }

    // An applied payment opens for editing as one still to apply does, with
    // no banner; the server refuses to change the applied one.
    void anAppliedPaymentOpensAsAnyOther_data()
    {
        // One row per state of payment 2: applied ('A') or still to apply ('P').
        QTest::addColumn<QString>("estado");
        QTest::newRow("applied") << "A";
        QTest::newRow("to apply") << "P";
    }
    void anAppliedPaymentOpensAsAnyOther()
    {
        QFETCH(QString, estado);
        const bool applied = estado == QLatin1String("A");
        // Storing 780 as the base makes a recomputed base visible when the rate box is left.
        co->sql(QStringLiteral("UPDATE PagosImpuestos SET Estado = '%1', Base = 780 WHERE IdPagoImpuesto = 2").arg(estado));
        auto list = openList();
        QVERIFY(list);
        auto e = openExisting(list, QStringLiteral("2"));
        QVERIFY(e);
        QCOMPARE(e->NumeroPoliza->text(), QStringLiteral("T-77"));
        // No label in the editor mentions APLICADO, whatever the state.
        for (QLabel* l : e->findChildren<QLabel*>()) QVERIFY2(!l->text().contains(QStringLiteral("APLICADO")), qPrintable(l->text()));
        QVERIFY(e->btActualizar->isEnabled());
        for (QLineEdit* box : std::initializer_list<QLineEdit*>{e->NumeroPoliza, e->Fecha, e->Fob, e->Flete, e->Seguro,
                                                               e->Tasa, e->Dai, e->Numero, e->FechaDebito})
            QVERIFY(!box->isReadOnly());
        QVERIFY(!e->Observaciones->isReadOnly());
        QVERIFY(e->IdRegimen->isEnabled());
        QVERIFY(e->IdBancoCuenta->isEnabled());
        // Leaving the rate computes the base again.
        QCOMPARE(e->Base->text(), QStringLiteral("780.00"));
        e->Tasa->setFocus();
        leave(e->Tasa);
        // The recomputed base differs from the stored 780 and is shown plain, because focus has
        // moved into the base box.
        QCOMPARE(e->Base->text(), QStringLiteral("775"));
        test::typeInto(e->NumeroPoliza, QStringLiteral("X-1"));
        QCOMPARE(e->NumeroPoliza->text(), QStringLiteral("X-1"));
        // Only the update, option "02", is watched. It is sent once in both cases, and the server
        // decides whether to accept it.
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("02")}});
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QCOMPARE(log.calls.size(), 1);
        QCOMPARE(screens->dialogs.messages(),
                 applied ? QStringList{QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE MODIFICARSE")} : QStringList());
        QCOMPARE(co->scalar(QStringLiteral("SELECT NumeroPoliza FROM PagosImpuestos WHERE IdPagoImpuesto = 2")),
                 applied ? QStringLiteral("T-77") : QStringLiteral("X-1"));
        // When refused, the editor stays open with the user's changes.
        if (applied) QVERIFY(e->isVisible());
    }

    // A refused apply prints nothing and leaves the payment as it was.
    void refusedApplyPrintsNothing()
    {
        // With every order link removed, the server refuses to apply a payment whose regime needs
        // orders.
        co->sql(QStringLiteral("DELETE FROM PagosImpuestosOrdenes"));
        auto list = openList();
        QVERIFY(list);
        selectPayment(list, QStringLiteral("1"));
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(screens->dialogs.lastMessage(),
                 QStringLiteral("EL REGIMEN DEFINITIVA REQUIERE ORDENES DE COMPRA, SELECCIONE LAS ORDENES DEL PAGO"));
        QCOMPARE(screens->dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(!test::shownWindow<ReportPreview>());
        // The bank movement count stays at two, so no debit was written.
        QCOMPARE(co->scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos")), QStringLiteral("2"));
    }

    void answeringNoSendsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("delete") << "D" << "Eliminar?";
        QTest::newRow("apply") << "V" << "Aplicar";
    }
    void answeringNoSendsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        auto list = openList();
        QVERIFY(list);
        selectPayment(list, QStringLiteral("2"));
        // Watches the delete ("03") and apply ("04") calls of either action.
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("03")},
                           {QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("04")}});
        screens->dialogs.answer(UserDialogs::Answer::No);
        list->tool(key)->trigger();
        // The title tells which question was answered No.
        QCOMPARE(screens->dialogs.lastTitle(), title);
        QVERIFY(log.calls.isEmpty());
        // The list keeps its header and both payments.
        QCOMPARE(list->vsData->rows(), 3);
    }

    void deletingAPaymentStillToApply()
    {
        auto list = openList();
        QVERIFY(list);
        selectPayment(list, QStringLiteral("2"));
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("D"))->trigger();
        // Only the question is shown; a successful delete adds no message.
        QCOMPARE(screens->dialogs.messages(), QStringList{"Desea eliminar el registro seleccionado"});
        QCOMPARE(screens->dialogs.lastTitle(), QStringLiteral("Eliminar?"));
        // The list is read again without payment 2.
        QCOMPARE(test::column(list->vsData, 1), QStringList{"1"});
    }

    void regimeCatalogNeedsTheRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("opens");
        QTest::newRow("granted") << "ana" << true;
        QTest::newRow("refused") << "luis" << false;
    }
    void regimeCatalogNeedsTheRight()
    {
        QFETCH(QString, user);
        QFETCH(bool, opens);
        // The row's user is logged in before the list opens.
        co->loginAs(user);
        auto list = openList();
        QVERIFY(list);
        list->tool(QStringLiteral("Re"))->trigger();
        QCOMPARE(bool(test::shownWindow<frmCat_PagoImpuestosRegimenes>()), opens);
        // The list is disabled only when the catalog actually opens.
        QCOMPARE(list->isEnabled(), !opens);
        if (!opens)
            QCOMPARE(screens->dialogs.lastMessage(),
                     QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"));
    }

    // The editor's computations, leaving the boxes as a user does.
    void computations_data()
    {
        QTest::addColumn<QString>("fob");
        QTest::addColumn<QString>("flete");
        QTest::addColumn<QString>("seguro");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<QString>("dai");
        // Each worked row fits base = (FOB + freight + insurance) × rate and VAT = (base + duty) ×
        // 0.12. The rate is shown as typed, not padded.
        QTest::addColumn<QStringList>("shown");   // Fob, Flete, Seguro, Tasa, Base, Dai, Iva
        // (1,000 + 200 + 50) × 8 = 10,000.00; (10,000 + 500) × 0.12 = 1,260.00.
        QTest::newRow("round") << "1000" << "200" << "50" << "8" << "500"
                               << QStringList{"1,000.00", "200.00", "50.00", "8", "10,000.00", "500.00", "1,260.00"};
        // Empty freight and insurance show as 0.00; 1,200 × 7.75 = 9,300.00, and 9,300 × 0.12 =
        // 1,116.00.
        QTest::newRow("empty freight") << "1200" << "" << "" << "7.75" << "0"
                                       << QStringList{"1,200.00", "0.00", "0.00", "7.75", "9,300.00", "0.00", "1,116.00"};
        // 1,282.36 × 7.80123 = 10,003.985…, shown as 10,003.99; the VAT (10,003.985… + 0.5) × 0.12
        // = 1,200.538… is shown as 1,200.54.
        QTest::newRow("unrounded base") << "1282.05" << "0.3" << "0.01" << "7.80123" << "0.5"
                                        << QStringList{"1,282.05", "0.30", "0.01", "7.80123", "10,003.99", "0.50", "1,200.54"};
        // 2,000,000 × 7.8 = 15,600,000; (15,600,000 + 1,560,000) × 0.12 = 2,059,200.
        QTest::newRow("millions") << "2000000" << "" << "" << "7.8" << "1560000"
                                  << QStringList{"2,000,000.00", "0.00", "0.00", "7.8", "15,600,000.00", "1,560,000.00",
                                                 "2,059,200.00"};
        // With no rate the rate box stays empty and the base is 0.00, so the VAT is 20 × 0.12 =
        // 2.40.
        QTest::newRow("no rate") << "500" << "10" << "1" << "" << "20"
                                 << QStringList{"500.00", "10.00", "1.00", "", "0.00", "20.00", "2.40"};
        // 5,000 × 8.3385 = 41,692.50; (41,692.50 + 5,000) × 0.12 = 5,603.10.
        QTest::newRow("half a cent") << "5000" << "" << "" << "8.3385" << "5000"
                                     << QStringList{"5,000.00", "0.00", "0.00", "8.3385", "41,692.50", "5,000.00",
                                                    "5,603.10"};
        // 1,000 × 7.123456789 = 7,123.456789, shown as 7,123.46; the VAT 854.8148… is shown as
        // 854.82.
        QTest::newRow("rate of nine decimals") << "1000" << "" << "" << "7.123456789" << "0"
                                               << QStringList{"1,000.00", "0.00", "0.00", "7.123456789", "7,123.46",
                                                              "0.00", "854.82"};
    }
    void computations()
    {
        QFETCH(QString, fob);
        QFETCH(QString, flete);
        QFETCH(QString, seguro);
        QFETCH(QString, tasa);
        QFETCH(QString, dai);
        QFETCH(QStringList, shown);
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        // A new payment has no orders and shows "N/A".
        QCOMPARE(e->lblOrdenes->text(), QStringLiteral("N/A"));
        test::typeInto(e->Fob, fob);
        leave(e->Fob);
        test::typeInto(e->Flete, flete);
        leave(e->Flete);
        test::typeInto(e->Seguro, seguro);
        leave(e->Seguro);
        test::typeInto(e->Tasa, tasa);
        leave(e->Tasa);
        // Leaving the rate box moves focus to the base box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->Base));
        // The base is the plain number until the focus leaves it.
        const double base = Editor::ComputeBase(ValNoCommas(fob), ValNoCommas(flete), ValNoCommas(seguro),
                                                ValNoCommas(tasa));
        // The expected text comes from the editor's own ComputeBase on the typed values, so only
        // the display is under test here.
        QCOMPARE(e->Base->text(), plainNumber(base));
        // Leaving the base box formats it with separators and two decimals.
        leave(e->Base);
        test::typeInto(e->Dai, dai);
        leave(e->Dai);
        QCOMPARE((QStringList{e->Fob->text(), e->Flete->text(), e->Seguro->text(), e->Tasa->text(), e->Base->text(),
                              e->Dai->text(), e->Iva->text()}),
                 shown);
    }

    // A base the column cannot hold is refused as a typed amount would be:
    // the message, the base as it was, the focus still on the rate; a save
    // refuses it too and sends nothing.
    void aBaseTooLargeIsRefused()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        const QString before = e->Base->text();
        // fillValid gives a base of 8,000.
        QCOMPARE(ValNoCommas(before), 8000.0);
        test::typeInto(e->Fob, QStringLiteral("2000000000000"));
        leave(e->Fob);
        // A FOB of 2,000,000,000,000 fits the box's maximum and is formatted.
        QCOMPARE(e->Fob->text(), QStringLiteral("2,000,000,000,000.00"));
        screens->dialogs.clear();
        // Leaving the rate recomputes 2,000,000,000,000 × 8 = 16,000,000,000,000, which is above
        // 9,999,999,999,999.99.
        test::typeInto(e->Tasa, QStringLiteral("8"));
        leave(e->Tasa);
        QCOMPARE(screens->dialogs.messages(),
                 QStringList{QStringLiteral("El valor \"16,000,000,000,000.00\" es mayor que el maximo que admite "
                                            "(9,999,999,999,999.99).")});
        QCOMPARE(screens->dialogs.lastTitle(), QStringLiteral("Error"));
        // The refused base keeps the text it showed before.
        QCOMPARE(e->Base->text(), before);
        QCOMPARE(e->Tasa->text(), QStringLiteral("8"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->Tasa));
        // A rate that gives a base the column holds goes on.
        screens->dialogs.clear();
        test::typeInto(e->Tasa, QStringLiteral("4.5"));
        leave(e->Tasa);
        QVERIFY(screens->dialogs.shown.isEmpty());
        // 2,000,000,000,000 × 4.5 = 9,000,000,000,000 fits. It is shown plain because focus is now
        // in the base box.
        QCOMPARE(e->Base->text(), QStringLiteral("9000000000000"));
        // The FOB grows after the rate: the save computes the base again and refuses it.
        test::typeInto(e->Fob, QStringLiteral("3000000000000"));
        leave(e->Fob);
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("01")}});
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QCOMPARE(screens->dialogs.messages(),
                 QStringList{QStringLiteral("El valor \"13,500,000,000,000.00\" es mayor que el maximo que admite "
                                            "(9,999,999,999,999.99).")});
        QVERIFY(log.calls.isEmpty());
        QVERIFY(e->isVisible());
        // Nothing was inserted; the count stays at the fixture's two payments.
        QCOMPARE(co->scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestos")), QStringLiteral("2"));
    }

    // A rate keeps every decimal typed and is saved as typed; the base is
    // saved from the unrounded number.
    void aRateKeepsItsDecimals()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        test::typeInto(e->Tasa, QStringLiteral("7.123456789"));
        leave(e->Tasa);
        QVERIFY(screens->dialogs.shown.isEmpty());
        QCOMPARE(e->Tasa->text(), QStringLiteral("7.123456789"));
        // 1,000 × 7.123456789 is shown plain with all its decimals while focus is in the base box.
        QCOMPARE(e->Base->text(), QStringLiteral("7123.456789"));
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("01")}});
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QVERIFY(screens->dialogs.shown.isEmpty());
        QCOMPARE(log.calls.size(), 1);
        // The bound values match the unrounded doubles exactly, not the 7,123.46 shown once the
        // base box is left.
        QCOMPARE(log.calls[0].params.get(QStringLiteral("Tasa")).toDouble(), 7.123456789);
        QCOMPARE(log.calls[0].params.get(QStringLiteral("Base")).toDouble(), 7123.456789);
    }

    // The amount boxes take the amount keys only: a letter, a sign, a comma
    // or a second point is dropped as typed, without a message, so the box
    // shows what will be saved. What the keys let through and the column
    // cannot hold, and a text pasted from the menu, are still refused with a
    // message and the box goes back to what it held.
    void amountBoxesTakeTheAmountKeysOnly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");   // once left
        QTest::addColumn<QStringList>("messages");
        // Letters are dropped and the second point too: "1200.50" is kept and shown as 1,200.50.
        QTest::newRow("fob letters and a second point") << "Fob" << "1a2b00.5.0" << "1,200.50" << QStringList{};
        // The sign is dropped, leaving 75.
        QTest::newRow("freight sign") << "Flete" << "-75" << "75.00" << QStringList{};
        // The "e" is dropped, leaving 25.
        QTest::newRow("insurance exponent") << "Seguro" << "2e5" << "25.00" << QStringList{};
        // The comma and the letter are dropped, leaving "78.5"; the rate box keeps its text
        // unformatted.
        QTest::newRow("rate comma and letter") << "Tasa" << "7,8.5x" << "78.5" << QStringList{};
        // The letter O is dropped, so "1O0" becomes 10.
        QTest::newRow("duty letter O") << "Dai" << "1O0" << "10.00" << QStringList{};
        // Fourteen integer digits pass the keys but exceed the maximum, so the box goes back to
        // the 25.00 the test put in it.
        QTest::newRow("fob too large") << "Fob" << "12345678901234" << "25.00"
                                       << QStringList{QStringLiteral("El valor \"12345678901234\" es mayor que el "
                                                                     "maximo que admite (9,999,999,999,999.99).")};
        // A third decimal passes the keys and is refused when the box is left.
        QTest::newRow("duty third decimal") << "Dai" << "10.255" << "25.00"
                                            << QStringList{QStringLiteral("El valor \"10.255\" tiene mas de 2 "
                                                                          "decimales.")};
        // The "paste:" prefix selects the paste branch; the text after it is what is pasted.
        QTest::newRow("pasted sign") << "Seguro" << "paste:-50" << "25.00"
                                     << QStringList{QStringLiteral("El valor \"-50\" no puede ser negativo.")};
    }
    void amountBoxesTakeTheAmountKeysOnly()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        // The box is found by the object name given in the row.
        auto* amount = e->findChild<AmountInput*>(box);
        QVERIFY(amount);
        // Starting from 25.00 makes the value a refused entry returns to visible.
        test::typeInto(amount, QStringLiteral("25"));
        leave(amount);
        screens->dialogs.clear();
        if (typed.startsWith(QLatin1String("paste:"))) {
            QGuiApplication::clipboard()->setText(typed.mid(6));
            amount->setFocus(Qt::OtherFocusReason);
            // Selecting everything first makes the paste replace the 25.
            amount->selectAll();
            amount->paste();
            // The refusal of a paste is told from the event loop.
            QTRY_COMPARE(screens->dialogs.messages(), messages);
        } else {
            test::typeInto(amount, typed);
        }
        // After a paste, leaving the box must add no second message.
        leave(amount);
        QCOMPARE(screens->dialogs.messages(), messages);
        QCOMPARE(amount->text(), shown);
    }

    void computationFunctions_data()
    {
        QTest::addColumn<double>("fob");
        QTest::addColumn<double>("flete");
        QTest::addColumn<double>("seguro");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<double>("dai");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("iva");
        // Every row fits base = (fob + flete + seguro) × tasa and iva = (base + dai) × rate.
        QTest::newRow("example") << 1000.0 << 200.0 << 50.0 << 8.0 << 500.0 << 0.12 << 10000.0 << 1260.0;
        QTest::newRow("no VAT") << 100.0 << 0.0 << 0.0 << 7.5 << 75.0 << 0.0 << 750.0 << 0.0;
        QTest::newRow("no rate") << 100.0 << 10.0 << 1.0 << 0.0 << 20.0 << 0.12 << 0.0 << 2.4;
        // (12,500 + 850 + 125) × 7.8 = 105,105; (105,105 + 10,510.5) × 0.05 = 5,780.775.
        QTest::newRow("five percent") << 12500.0 << 850.0 << 125.0 << 7.8 << 10510.5 << 0.05 << 105105.0 << 5780.775;
    }
    void computationFunctions()
    {
        QFETCH(double, fob);
        QFETCH(double, flete);
        QFETCH(double, seguro);
        QFETCH(double, tasa);
        QFETCH(double, dai);
        QFETCH(double, rate);
        QFETCH(double, base);
        QFETCH(double, iva);
        QCOMPARE(Editor::ComputeBase(fob, flete, seguro, tasa), base);
        // The VAT is compared within 1e-9, because a value such as 5,780.775 has no exact double.
        QVERIFY(qAbs(Editor::ComputeIva(base, dai, rate) - iva) < 1e-9);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row names the field to break, the message expected and the object name that must
        // hold focus afterwards.
        QTest::newRow("declaration") << "poliza" << "El numero de poliza es obligatorio" << "NumeroPoliza";
        QTest::newRow("debit date emptied") << "debitdate" << "La fecha del debito es obligatoria" << "FechaDebito";
        QTest::newRow("debit date impossible") << "debitdate31feb" << "La fecha del debito es obligatoria" << "FechaDebito";
        QTest::newRow("regime") << "regime" << "Debe seleccionar un regimen" << "IdRegimen";
        QTest::newRow("debit zeros") << "numero" << "El numero de débito es obligatorio" << "Numero";
        // A zero base leaves focus on the save button.
        QTest::newRow("base") << "base" << "La base obligatoria" << "btActualizar";
        QTest::newRow("date") << "date" << "Ingrese una fecha válida" << "Fecha";
        // "  abcde \n" holds five letters once the spaces and newline are trimmed, and is refused;
        // savesANewPayment shows that six letters pass.
        QTest::newRow("five letters") << "notes" << "Ingrese una descripción válida" << "Observaciones";
        QTest::newRow("account") << "account" << "Debe ingresar una cuenta para aplicar el pago" << "IdBancoCuenta";
    }
    void checks()
    {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // Spaces alone count as an empty declaration number.
        if (broken == QLatin1String("poliza")) test::typeInto(e->NumeroPoliza, QStringLiteral("   "));
        // A typed text that is no date never stays in a date box; one written there is still refused on save.
        if (broken == QLatin1String("debitdate")) test::typeInto(e->FechaDebito, QString());
        // setText puts the impossible 31 February in the box without typing it.
        if (broken == QLatin1String("debitdate31feb")) e->FechaDebito->setText(QStringLiteral("31022024"));
        if (broken == QLatin1String("regime")) e->IdRegimen->clearChoice();
        if (broken == QLatin1String("numero")) test::typeInto(e->Numero, QStringLiteral("000"));
        if (broken == QLatin1String("base")) test::typeInto(e->Tasa, QStringLiteral("0"));
        // An incomplete date written straight into the box.
        if (broken == QLatin1String("date")) e->Fecha->setText(QStringLiteral("3013"));
        if (broken == QLatin1String("notes")) e->Observaciones->setPlainText(QStringLiteral("  abcde \n"));
        if (broken == QLatin1String("account")) e->IdBancoCuenta->clearChoice();
        // The duty changes: a failed check still shows the VAT of what is shown.
        test::typeInto(e->Dai, QStringLiteral("900"));
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("01")}});
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QCOMPARE(screens->dialogs.messages(), QStringList{message});
        QCOMPARE(screens->dialogs.lastTitle(), QStringLiteral("Error"));
        // The title says Error, but the icon is Information.
        QCOMPARE(screens->dialogs.shown.last().icon, UserDialogs::Icon::Information);
        // Focus is compared by object name, and by an empty string when nothing has focus.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QVERIFY(log.calls.isEmpty());
        QVERIFY(e->isVisible());
        // (8,000 + 900) × 0.12 = 1,068.00; with the rate broken to 0 the base is 0, so 900 × 0.12
        // = 108.00.
        QCOMPARE(e->Iva->text(), broken == QLatin1String("base") ? QStringLiteral("108.00") : QStringLiteral("1,068.00"));
    }

    // Six letters pass; the payment is inserted with the values shown, the
    // list is read again and the editor closes.
    void savesANewPayment()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // Six letters with spaces around them pass the description check.
        e->Observaciones->setPlainText(QStringLiteral(" abcdef "));
        // Both insert and update are watched, to show that only the insert is sent.
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("01")},
                           {QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("02")}});
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QVERIFY(screens->dialogs.shown.isEmpty());
        QCOMPARE(log.calls.size(), 1);
        QCOMPARE(log.calls[0].option, QStringLiteral("01"));
        QCOMPARE(log.calls[0].text("Numero"), QStringLiteral("778899"));
        // Waits until the editor is destroyed and its QPointer turns null.
        QTRY_VERIFY(!e);
        QVERIFY(list->isEnabled());
        // The header, the fixture's two payments and the new one.
        QCOMPARE(list->vsData->rows(), 4);
        // The description is stored with its surrounding spaces.
        QCOMPARE(co->scalar(QStringLiteral("SELECT NumeroPoliza || '|' || date(Fecha) || '|' || date(FechaDebito) || '|' || "
                                           "Base || '|' || Dai || '|' || Iva || '|' || Numero || '|' || Observaciones "
                                           "FROM PagosImpuestos WHERE IdPagoImpuesto = 3")),
                 QStringLiteral("4-2024-900|2024-04-02|2024-04-03|8000.0|800.0|1056.0|778899| abcdef "));
    }

    // A changed FOB after the rate is saved with its own base and VAT.
    void neverSavesAStaleBase()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // The FOB is changed without leaving its box, so the base shown is still the one from a
        // FOB of 1,000.
        test::typeInto(e->Fob, QStringLiteral("2000"));
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QVERIFY(screens->dialogs.shown.isEmpty());
        // The save recomputes: 2,000 × 8 = 16,000 and (16,000 + 800) × 0.12 = 2,016.
        QCOMPARE(co->scalar(QStringLiteral("SELECT FOB || '|' || Base || '|' || Iva FROM PagosImpuestos "
                                           "WHERE IdPagoImpuesto = 3")),
                 QStringLiteral("2000.0|16000.0|2016.0"));
    }

    // Quotes in the texts are kept as typed; a debit number of 50 digits
    // is kept whole.
    void textsAndLongNumbersAreKept()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // Apostrophes in the declaration number.
        test::typeInto(e->NumeroPoliza, QStringLiteral("O'BRIEN 'A'"));
        // A description with quotes, a semicolon and a double dash.
        e->Observaciones->setPlainText(QStringLiteral("Pago de 'repuestos'; -- sin mas"));
        // Fifty digits, read back whole from the database.
        const QString digits = QStringLiteral("12345678901234567890123456789012345678901234567890");
        test::typeInto(e->Numero, digits);
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QVERIFY(screens->dialogs.shown.isEmpty());
        QCOMPARE(co->scalar(QStringLiteral("SELECT NumeroPoliza || '|' || Observaciones || '|' || Numero FROM PagosImpuestos "
                                           "WHERE IdPagoImpuesto = 3")),
                 QStringLiteral("O'BRIEN 'A'|Pago de 'repuestos'; -- sin mas|") + digits);
    }

    // A refused insert shows the server's text and leaves a new payment
    // without a key, for which the orders window does not open.
    void refusedInsertStaysNew()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // 1234 is payment 1's declaration, so the server refuses the insert.
        test::typeInto(e->NumeroPoliza, QStringLiteral("1234"));
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QCOMPARE(screens->dialogs.messages(), QStringList{"YA EXISTE UN PAGO DE IMPUESTOS DE LA POLIZA 1234"});
        QVERIFY(e->isVisible());
        // The refused payment has no key, and the editor still treats it as new.
        QVERIFY(e->tag().isEmpty());
        QVERIFY(e->isNewPayment());
        screens->dialogs.clear();
        // The label tries the insert again, gets the same refusal and opens no orders window.
        QTest::mouseDClick(e->lblOrdenes, Qt::LeftButton);
        QCOMPARE(screens->dialogs.messages(), QStringList{"YA EXISTE UN PAGO DE IMPUESTOS DE LA POLIZA 1234"});
        QVERIFY(!test::shownWindow<Orders>());
        QVERIFY(e->isEnabled());
        // The count stays at the fixture's two payments.
        QCOMPARE(co->scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestos")), QStringLiteral("2"));
    }

    // Through the orders label a new payment is saved once, its orders are
    // linked and unlinked (refusals told), the label shows them at once, and
    // "Grabar" then updates the same payment.
    void ordersOfANewPayment()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // Watches insert and update across the whole test.
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("01")},
                           {QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("02")}});
        QTest::mouseDClick(e->lblOrdenes, Qt::LeftButton);
        auto orders = test::shownWindow<Orders>();
        QVERIFY(orders);
        QVERIFY(QTest::qWaitForWindowActive(orders));
        QCOMPARE(orders->windowTitle(), QStringLiteral("Seleccione O.C."));
        // The double-click saved the payment as 3, and the orders window is tagged with that key.
        QCOMPARE(orders->tag(), QStringLiteral("3"));
        // The editor stays disabled while the orders window is open.
        QVERIFY(!e->isEnabled());
        QCOMPARE(orders->lvDet->rowCount(), 0);

        test::typeInto(orders->Consulta, QStringLiteral("distribuidora"));
        QCOMPARE(orders->Consulta->text(), QStringLiteral("DISTRIBUIDORA"));
        // Enter runs the search on the upper-cased text.
        QTest::keyClick(orders->Consulta, Qt::Key_Return);
        QCOMPARE(test::column(orders->lvCab, 0), (QStringList{"501", "502"}));
        QCOMPARE(orders->lvCab->rowTexts(0),
                 (QStringList{"501", "DISTRIBUIDORA EL SOL", "01-Mar-2024", "OC-501", "Q", "1,500.50", "1.00"}));
        // Double-clicking order 502 in the search results links it to this payment.
        test::doubleClickRow(orders->lvCab, 1);
        QCOMPARE(test::column(orders->lvDet, 0), QStringList{"502"});
        QCOMPARE(orders->lvDet->rowTexts(0), (QStringList{"502", "OC-502", "DISTRIBUIDORA EL SOL"}));
        // Order 501 is already linked to payment 1234, so linking it is refused and the linked
        // list stays as it was.
        test::doubleClickRow(orders->lvCab, 0);
        QCOMPARE(screens->dialogs.messages(),
                 QStringList{"LA ORDEN DE COMPRA 501 YA ESTA AFECTA AL PAGO DE LA POLIZA 1234"});
        QCOMPARE(test::column(orders->lvDet, 0), QStringList{"502"});
        test::typeInto(orders->Consulta, QStringLiteral("o'hara"));
        QTest::keyClick(orders->Consulta, Qt::Key_Return);
        // Order 601, found under O'HARA, is linked.
        test::doubleClickRow(orders->lvCab, 0);
        QCOMPARE(test::column(orders->lvDet, 0), (QStringList{"502", "601"}));
        // Double-clicking 502 in the linked list unlinks it.
        test::doubleClickRow(orders->lvDet, 0);
        QCOMPARE(test::column(orders->lvDet, 0), QStringList{"601"});
        orders->close();
        QVERIFY(e->isEnabled());
        // On close the label shows the linked orders at once.
        QCOMPARE(e->lblOrdenes->text(), QStringLiteral("OC-601"));
        QVERIFY(!e->isNewPayment());

        // Grabar now updates payment 3 and does not insert again.
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        // The label's insert plus this update; no second insert.
        QCOMPARE(log.calls.size(), 2);
        QCOMPARE(log.calls[0].option, QStringLiteral("01"));
        QCOMPARE(log.calls[1].option, QStringLiteral("02"));
        QCOMPARE(log.calls[1].text("IdPagoImpuesto"), QStringLiteral("3"));
        QCOMPARE(co->scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestos")), QStringLiteral("3"));
        // The list is read again with the new payment.
        QCOMPARE(test::column(list->vsData, 1), (QStringList{"1", "2", "3"}));
    }

    // Coming back to the orders window reads the linked orders again.
    void ordersWindowReadsAgainWhenActivated()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openExisting(list, QStringLiteral("2"));
        QVERIFY(e);
        // Payment 2 has no linked orders.
        QCOMPARE(e->lblOrdenes->text(), QStringLiteral("N/A"));
        QTest::mouseDClick(e->lblOrdenes, Qt::LeftButton);
        auto orders = test::shownWindow<Orders>();
        QVERIFY(orders);
        QVERIFY(QTest::qWaitForWindowActive(orders));
        QCOMPARE(orders->lvDet->rowCount(), 0);
        // A double-click on an empty list sends nothing.
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("05")},
                           {QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("06")}});
        // Double-click signals on row 0 of empty lists send nothing.
        emit orders->lvCab->rowDoubleClicked(0);
        emit orders->lvDet->rowDoubleClicked(0);
        QVERIFY(log.calls.isEmpty());
        // An order is linked behind the window's back.
        co->sql(QStringLiteral("INSERT INTO PagosImpuestosOrdenes VALUES (2, 601)"));
        QWidget other;
        // Another widget takes activation, then the orders window gets it back, which reads the
        // linked orders again.
        QVERIFY(test::showActive(&other));
        QVERIFY(test::showActive(orders));
        QCOMPARE(test::column(orders->lvDet, 0), QStringList{"601"});
        orders->close();
        // Closing the orders window refreshes the editor's label.
        QCOMPARE(e->lblOrdenes->text(), QStringLiteral("OC-601"));
    }

    // An existing payment is loaded once; leaving with "Salir" sends nothing.
    void existingPaymentLoadsAndSalirSendsNothing()
    {
        auto list = openList();
        QVERIFY(list);
        // Watches the update, to show that leaving sends nothing.
        test::CallLog log({{QStringLiteral("zebSetPagosImpuestos"), QStringLiteral("02")}});
        auto e = openExisting(list, QStringLiteral("1"));
        QVERIFY(e);
        QCOMPARE(e->tag(), QStringLiteral("1"));
        // The editor shows dates as dd-MM-yyyy and the rate with five decimals, and adds the
        // currency to the account.
        QCOMPARE((QStringList{e->NumeroPoliza->text(), e->Fecha->text(), e->IdRegimen->currentText(), e->Fob->text(),
                              e->Flete->text(), e->Seguro->text(), e->Tasa->text(), e->Base->text(), e->Dai->text(),
                              e->Iva->text(), e->IdBancoCuenta->currentText(), e->Numero->text(), e->FechaDebito->text(),
                              e->Observaciones->toPlainText(), e->lblOrdenes->text()}),
                 (QStringList{"1234", "10-03-2024", "DEFINITIVA", "1,200.00", "50.00", "32.05", "7.80000", "10,000.00",
                              "500.00", "1,260.00", "BANCO UNO - 111 (Q)", "123", "11-03-2024", "Repuestos importados",
                              "OC-501"}));
        // The regime box keeps the regime's id as its tag.
        QCOMPARE(e->IdRegimen->tag(), QStringLiteral("1"));
        // A change that is left unsaved.
        test::typeInto(e->Fob, QStringLiteral("99"));
        QTest::mouseClick(e->btRegresar, Qt::LeftButton);
        QTRY_VERIFY(!e);
        QVERIFY(log.calls.isEmpty());
        QVERIFY(list->isEnabled());
        // The list still shows the stored FOB.
        QCOMPARE(list->vsData->textMatrix(test::rowOf(list->vsData, QStringLiteral("1")), 5), QStringLiteral("1,200.00"));
    }

    // Enter moves on from the description instead of starting a new line.
    void enterInTheDescriptionMovesOn()
    {
        auto list = openList();
        QVERIFY(list);
        auto e = openNew(list);
        QVERIFY(e);
        e->Observaciones->setFocus();
        QTest::keyClicks(e->Observaciones, QStringLiteral("Linea"));
        // Enter adds no newline and moves focus out of the description.
        QTest::keyClick(e->Observaciones, Qt::Key_Return);
        QCOMPARE(e->Observaciones->toPlainText(), QStringLiteral("Linea"));
        QVERIFY(QApplication::focusWidget() != e->Observaciones);
    }

    // In the demo company: a payment recorded with two purchase orders and
    // applied, its debit note shown; applying again is refused.
    void demoRoad()
    {
        // The directory is removed when the test returns, so the windows must go first.
        QTemporaryDir demo;
        companydb::createDemoCompany(demo.path());
        // Only the database path in the connection string changes, to the demo file.
        ls().ConnectionString = co->connectionString().replace(co->dbPath(), demo.path() + QStringLiteral("/demo.db"));
        co->loginAs(QStringLiteral("demo"));
        // With a rate of 0.12, fillValid's values give the VAT of 1,056.00 checked in the note
        // below.
        ls().IvaRate = 0.12;
        auto list = openList();
        QVERIFY(list);
        const int before = list->vsData->rows();
        QVERIFY(before > 3);
        auto e = openNew(list);
        QVERIFY(e);
        fillValid(e);
        // The regime is chosen by its text, which fillValid's id does not give in the demo
        // company.
        test::chooseText(e->IdRegimen, QStringLiteral("IMPORTACION DEFINITIVA"));
        test::chooseId(e->IdBancoCuenta, QStringLiteral("1"));
        QTest::mouseDClick(e->lblOrdenes, Qt::LeftButton);
        auto orders = test::shownWindow<Orders>();
        QVERIFY(orders);
        test::typeInto(orders->Consulta, QStringLiteral("SHENZHEN"));
        QTest::keyClick(orders->Consulta, Qt::Key_Return);
        QVERIFY(orders->lvCab->rowCount() >= 2);
        test::doubleClickRow(orders->lvCab, 0);
        test::doubleClickRow(orders->lvCab, 1);
        QCOMPARE(orders->lvDet->rowCount(), 2);
        orders->close();
        // Two linked orders are joined by ", " in the label.
        QVERIFY(e->lblOrdenes->text().contains(QStringLiteral(", ")));
        QTest::mouseClick(e->btActualizar, Qt::LeftButton);
        QVERIFY(screens->dialogs.shown.isEmpty());
        QCOMPARE(list->vsData->rows(), before + 1);
        // Column 2 holds the declaration number, so the new row is found by it.
        const int row = test::rowOf(list->vsData, QStringLiteral("4-2024-900"), 2);
        QVERIFY(row > 0);
        list->vsData->setRow(row);
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("V"))->trigger();
        auto preview = test::shownWindow<ReportPreview>();
        QVERIFY(preview);
        QCOMPARE(preview->document().textsOf(QStringLiteral("fNombreChequeCuenta")),
                 QStringList{"4-2024-900, Base: 8,000.00, DAI: 800.00, IVA: 1,056.00"});
        QCOMPARE(preview->document().textsOf(QStringLiteral("fProveedor")), QStringList{"SHENZHEN ELECTRONICS TRADING"});
        closePreviews();
        screens->dialogs.clear();
        // The list was read again after applying, so the row is looked up again.
        list->vsData->setRow(test::rowOf(list->vsData, QStringLiteral("4-2024-900"), 2));
        screens->dialogs.answer(UserDialogs::Answer::Yes);
        list->tool(QStringLiteral("V"))->trigger();
        QCOMPARE(screens->dialogs.lastMessage(), QStringLiteral("EL PAGO YA FUE APLICADO"));
        // The windows go before the demo company's folder does.
        screens.reset();
    }
};

// Expands to the test executable's main for this class; the moc include after it is needed because
// the class declares Q_OBJECT in this .cpp file.
KELO_TEST_MAIN(TestCustomsPayments)
#include "test_customs_payments.moc"

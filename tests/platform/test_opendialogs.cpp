/*
 * Checks that a list window refuses to close while a dialog it opened is still shown, for seven
 * kinds of dialog. Each opener loads a fixture into the test company, opens its list window and
 * stores it through the list reference. It then drives the window until the dialog appears and
 * returns that dialog, or null when a step fails. The data-driven test asks the list to close,
 * expects a refusal with the dialog brought to the front, closes the dialog and then expects the
 * list to close. A last case checks that a date typed into the due-date dialog survives the
 * refused close and is the one saved.
 */
#include "liquidations/LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_LiquidacionesFecha.h"
#include "masterdata/MasterDataWindows.h"
#include "paymentemission/CustomsFixture.h"
#include "paymentemission/EmissionFixture.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/frmMov_PagoImpuestosCon.h"
#include "paymentemission/frmMov_PagoImpuestosData.h"
#include "paymentemission/frmMov_PagosCheque.h"
#include "paymentemission/frmMov_PagosEmision.h"
#include "payables/PayablesWindows.h"
#include "payables/frmMov_AnulacionDocumentos.h"
#include "payables/frmMov_MovimientoValida.h"
#include "payables/frmMov_MovimientosCon.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

using namespace kelo;

namespace {

// Opens the list window of a case with its dialog; returns the dialog.
using Opener = std::function<QWidget*(test::TestCompany&, test::Screens&, QPointer<KeloWindow>&)>;

// Returns the shown window of type T, or null when there is none or it was deleted.
template <class T> QWidget* shown()
{
    QPointer<T> w = test::shownWindow<T>();
    return w.data();
}

QWidget* advancePosting(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::liquidationFixture(co);
    auto l = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
    if (!l) return nullptr;
    list = l.data();
    // The "L" action opens the posting-date window, which is the dialog returned.
    l->tool(QStringLiteral("L"))->trigger();
    return shown<frmMov_LiquidacionesFecha>();
}

QWidget* customsEditor(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::customsFixture(co);
    co.addUser(QStringLiteral("ana"), QStringLiteral("ANA"), QStringLiteral("x"), {QStringLiteral("AM12")});
    auto l = screens.open<frmMov_PagoImpuestosCon>(QStringLiteral("frmMov_PagoImpuestosCon"));
    if (!l) return nullptr;
    list = l.data();
    // The "N" action opens the payment editor.
    l->tool(QStringLiteral("N"))->trigger();
    return shown<frmMov_PagoImpuestosData>();
}

QWidget* chequeDialog(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::emissionFixture(co);
    auto w = screens.open<frmMov_PagosEmision>(QStringLiteral("frmMov_PagosEmision"));
    if (!w) return nullptr;
    list = w.data();
    QTabBar* bar = w->SSTab1->findChild<QTabBar*>();
    // Clicks the second tab, where the cheque controls are.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // Picks the currency row whose text starts with QUETZALES; when several rows match, the last
    // one stays selected.
    for (int r = 0; r < w->IdMonedaChI->rowCount(); ++r)
        if (w->IdMonedaChI->columnText(r, 0).startsWith(QLatin1String("QUETZALES"))) w->IdMonedaChI->selectRow(r);
    for (int r = 0; r < w->IdBancoCuentaChI->rowCount(); ++r)
        if (w->IdBancoCuentaChI->columnText(r, 0).startsWith(QLatin1String("BANCO UNO - 111")))
            w->IdBancoCuentaChI->selectRow(r);
    // Marks the payments, then asks for the cheques, which opens the cheque dialog.
    QTest::mouseClick(w->cMarcar, Qt::LeftButton);
    QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
    return shown<frmMov_PagosCheque>();
}

// Saves the new document open in the editor; returns its accounting entry,
// which opens in the editor's place.
QWidget* saveNewDocument(test::Screens& screens)
{
    QPointer<frmMov_MovimientoData> ed = test::shownWindow<frmMov_MovimientoData>();
    // Null when no editor is shown or it cannot be brought to the front.
    if (!ed || !test::showActive(ed)) return nullptr;
    test::fillNewDocument(ed);
    ed->btActualizar->click();
    // A message shown, or the editor still visible, means the save failed. ed is tested again
    // because the click may have deleted the editor.
    if (!screens.dialogs.shown.isEmpty() || (ed && ed->isVisible())) return nullptr;
    return shown<frmMov_MovimientoValida>();
}

QWidget* registerEntry(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::liquidationFixture(co);
    auto l = screens.open<frmMov_MovimientosCon>(QStringLiteral("frmMov_MovimientosCon"));
    if (!l) return nullptr;
    list = l.data();
    l->tool(QStringLiteral("N"))->trigger();
    return saveNewDocument(screens);
}

QWidget* fundEntry(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::liquidationFixture(co);
    test::pettyCashFixture(co);
    // Opens the documents of fund 1 under its name.
    QPointer<frmMov_CajaChicaCon> fund = test::openFundDocuments(QStringLiteral("1"), QStringLiteral("CAJA GERENCIA"));
    if (!fund) return nullptr;
    list = fund.data();
    fund->tool(QStringLiteral("N"))->trigger();
    return saveNewDocument(screens);
}

QWidget* advanceEntry(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::liquidationFixture(co);
    QPointer<frmMov_LiquidacionesDoc> docs = test::openAdvanceDocuments(QStringLiteral("5"));
    if (!docs) return nullptr;
    list = docs.data();
    docs->vsData->setFocus();
    // Insert on the documents grid opens the entry editor.
    QTest::keyClick(docs->vsData, Qt::Key_Insert);
    return saveNewDocument(screens);
}

// The documents of P0001 found, the first one chosen, and its new due date asked for.
QWidget* newDueDate(test::TestCompany& co, test::Screens& screens, QPointer<KeloWindow>& list)
{
    test::liquidationFixture(co);
    auto w = screens.open<frmMov_AnulacionDocumentos>(QStringLiteral("frmMov_AnulacionDocumentos"));
    if (!w) return nullptr;
    list = w.data();
    // The supplier is given both as the control's tag and as its text.
    setControlTag(w->IdProveedor, QStringLiteral("P0001"));
    w->IdProveedor->setText(QStringLiteral("P0001"));
    w->fInicial->setDate(QDate(2021, 1, 1));
    w->fFinal->setDate(QDate(2021, 12, 31));
    QTest::mouseClick(w->cBuscar, Qt::LeftButton);
    // Fewer than 2 rows means only the header row, with no document found.
    if (w->vsData->rows() < 2) return nullptr;
    w->vsData->setRow(1);
    QTest::mouseClick(w->btCambiar, Qt::LeftButton);
    return w->dueDateWindow();
}

} // namespace

// Lets Opener be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Opener)

class TestOpenDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMasterDataWindows();
        registerPayablesWindows();
        registerPaymentEmissionWindows();
        registerLiquidationsWindows();
    }

    // A list window does not close under a dialog it opened: the dialog
    // comes to the front, keeps what it holds, and once it is closed the list
    // closes as before.
    void aListWithAnOpenDialogDoesNotClose_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("advances: posting date") << Opener(advancePosting);
        QTest::newRow("customs payments: editor") << Opener(customsEditor);
        QTest::newRow("payment emission: cheques") << Opener(chequeDialog);
        QTest::newRow("document register: entry of a new document") << Opener(registerEntry);
        QTest::newRow("fund documents: entry of a new document") << Opener(fundEntry);
        QTest::newRow("advance documents: entry of a new document") << Opener(advanceEntry);
        QTest::newRow("cancellations: new due date") << Opener(newDueDate);
    }

    void aListWithAnOpenDialogDoesNotClose()
    {
        QFETCH(Opener, open);
        test::TestCompany co;
        test::Screens screens;
        QPointer<KeloWindow> list;
        QPointer<QWidget> dialog = open(co, screens, list);
        QVERIFY(list);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The list must know the dialog as its only open one.
        QCOMPARE(list->openDialogs(), QList<QWidget*>{dialog.data()});

        // close() returns false and the list stays shown with its dialog.
        QVERIFY(!list->close());
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QVERIFY(dialog && dialog->isVisible());
        // Waits until the dialog becomes the active window.
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());

        dialog->close();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // Once the dialog is closed, the list holds no open dialogs.
        QVERIFY(list->openDialogs().isEmpty());
        list->setEnabled(true);
        QVERIFY(list->close());
        // Waits until the list is deleted, which nulls the QPointer.
        QTRY_VERIFY(!list);
    }

    // The date typed for a document is still there after its list was asked
    // to close, and is the one written.
    void aTypedDueDateOutlivesTheListsClose()
    {
        test::TestCompany co;
        test::Screens screens;
        QPointer<KeloWindow> list;
        QPointer<frmMov_Vencimientos> dueDate = qobject_cast<frmMov_Vencimientos*>(newDueDate(co, screens, list));
        QVERIFY(dueDate);
        // The dialog's tag holds the IdCxP of the document being changed.
        const QString idCxP = dueDate->tag();
        QVERIFY(!idCxP.isEmpty());
        QVERIFY(test::showActive(dueDate));
        // Digits typed as day, month and year: 20062021 reads as 20 June 2021.
        test::typeInto(test::control<DatePicker>(dueDate, QStringLiteral("Fecha")), QStringLiteral("20062021"));
        QCOMPARE(test::control<DatePicker>(dueDate, QStringLiteral("Fecha"))->date(), QDate(2021, 6, 20));

        QVERIFY(!list->close());
        QVERIFY(list && list->isVisible() && list->isEnabled());
        QVERIFY(dueDate && dueDate->isVisible());
        QCOMPARE(test::control<DatePicker>(dueDate, QStringLiteral("Fecha"))->date(), QDate(2021, 6, 20));

        QTest::mouseClick(dueDate->btGrabar, Qt::LeftButton);
        // On failure, the message of the last dialog is printed.
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.lastMessage()));
        QTRY_VERIFY(!dueDate);
        // date() turns the stored due date into a YYYY-MM-DD string for the comparison.
        QCOMPARE(co.scalar(QStringLiteral("SELECT date(Vence) FROM PagosCxPEnc WHERE IdCxP = ") + idCxP),
                 QStringLiteral("2021-06-20"));
        QVERIFY(list->close());
    }
};

KELO_TEST_MAIN(TestOpenDialogs)
#include "test_opendialogs.moc"

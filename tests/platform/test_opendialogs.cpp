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
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    for (int r = 0; r < w->IdMonedaChI->rowCount(); ++r)
        if (w->IdMonedaChI->columnText(r, 0).startsWith(QLatin1String("QUETZALES"))) w->IdMonedaChI->selectRow(r);
    for (int r = 0; r < w->IdBancoCuentaChI->rowCount(); ++r)
        if (w->IdBancoCuentaChI->columnText(r, 0).startsWith(QLatin1String("BANCO UNO - 111")))
            w->IdBancoCuentaChI->selectRow(r);
    QTest::mouseClick(w->cMarcar, Qt::LeftButton);
    QTest::mouseClick(w->cImprimirCh, Qt::LeftButton);
    return shown<frmMov_PagosCheque>();
}

} // namespace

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
        QCOMPARE(list->openDialogs(), QList<QWidget*>{dialog.data()});

        QVERIFY(!list->close());
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QVERIFY(dialog && dialog->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());

        dialog->close();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(list->openDialogs().isEmpty());
        list->setEnabled(true);
        QVERIFY(list->close());
        QTRY_VERIFY(!list);
    }
};

KELO_TEST_MAIN(TestOpenDialogs)
#include "test_opendialogs.moc"

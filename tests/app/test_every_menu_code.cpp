#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/DemoCompany.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "liquidations/LiquidationsWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ListView.h"
#include "reports/ReportsWindows.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/frmMenu.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace kelo;

// The whole program's registration, as start-up makes it: every option of the
// demo company's menu opens its own screen, from the menu, on the demo data.
class TestEveryMenuCode : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QTemporaryDir demo;
    std::unique_ptr<test::TestCompany> co;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid() && demo.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        setEndProgramHandler([](int) {});
        registerShellWindows();
        registerMasterDataWindows();
        registerPayablesWindows();
        registerPaymentEmissionWindows();
        registerPaymentRequestsWindows();
        registerLiquidationsWindows();
        registerEInvoicingWindows();
        registerReportsWindows();
        companydb::createDemoCompany(demo.path());
    }

    void init()
    {
        resetProgramEnded();
        co = std::make_unique<test::TestCompany>();
        ls().ConnectionString = co->connectionString().replace(co->dbPath(), demo.path() + QStringLiteral("/demo.db"));
        co->loginAs(QStringLiteral("demo"));
    }

    void cleanup()
    {
        {
            test::CloseAll closeAll;
        }
        frmMenu::discardInstance();
        co.reset();
    }

    void everyCodeHasItsScreen()
    {
        for (const MenuEntry& e : MenuEntries())
            QVERIFY2(WindowRegistry::has(e.window), qPrintable(e.code + QStringLiteral(" ") + e.window));
    }

    void everyOptionOpensFromTheMenu_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        const QList<std::pair<const char*, QStringList>> groups = {
            {"AA", {"AC00", "AC01", "AC03", "IC3", "AC04"}},
            {"AB", {"AM01", "AM08", "AM00", "AM15", "AM11", "AM10", "AM13", "AN00"}},
            {"AD", {"AM02", "AM03", "AM04", "AM09", "AM05", "AM12", "BN00"}},
            {"AF", {"AM06", "AM14", "AM16"}},
            {"AG", {"AM07"}},
            {"AR", {"AR00", "AR01", "AR02", "AR03"}}};
        for (const auto& [group, codes] : groups)
            for (const QString& code : codes)
                QTest::newRow(qPrintable(code)) << QString::fromLatin1(group) << code;
    }

    void everyOptionOpensFromTheMenu()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        ScriptedDialogs dialogs;
        frmMenu* m = frmMenu::instance();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        const int g = test::rowOf(m->lvMenu, group);
        QVERIFY2(g >= 0, qPrintable(group));
        test::clickRow(m->lvMenu, g);
        const int r = test::rowOf(m->lvOpciones, code, 1);
        QVERIFY2(r >= 0, qPrintable(code));
        test::clickRow(m->lvOpciones, r);

        const MenuEntry* e = FindMenuEntry(code);
        QVERIFY(e);
        // The fund picker of "AM16" opens the fund's documents at once when the user has one fund.
        QTRY_VERIFY2(test::shownWindowNamed(e->window) || (code == QLatin1String("AM16") &&
                                                     test::shownWindowNamed(QStringLiteral("frmMov_CajaChicaCon"))),
                     qPrintable(e->window));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastMessage()));
        QVERIFY(!m->isVisible());
    }
};

KELO_TEST_MAIN(TestEveryMenuCode)
#include "test_every_menu_code.moc"

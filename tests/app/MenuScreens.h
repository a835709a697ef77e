#pragma once
#include "companydb/DemoCompany.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_CajaChicaSel.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "platform/widgets/ListView.h"
#include "reports/ReportsWindows.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace kelo::test {

// The whole program's registration, as start-up makes it, with a home of its
// own, and the demo company made in demoDir.
inline void startWithTheDemo(const QString& homeDir, const QString& demoDir)
{
    qputenv("HOME", homeDir.toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    registerShellWindows();
    registerMasterDataWindows();
    registerPayablesWindows();
    registerPaymentEmissionWindows();
    registerPaymentRequestsWindows();
    registerLiquidationsWindows();
    registerEInvoicingWindows();
    registerReportsWindows();
    companydb::createDemoCompany(demoDir);
}

// The demo user logged in on the demo company of demoDir.
inline std::unique_ptr<TestCompany> loginOnTheDemo(const QString& demoDir)
{
    auto co = std::make_unique<TestCompany>();
    ls().ConnectionString = co->connectionString().replace(co->dbPath(), demoDir + QStringLiteral("/demo.db"));
    co->loginAs(QStringLiteral("demo"));
    return co;
}

// The screen a menu code shows once it has opened, waited for. The fund
// picker of "AM16" is answered as the user does (the first fund, Enter):
// the chosen fund's documents are the screen.
inline QPointer<KeloWindow> shownMenuScreen(const QString& code)
{
    const MenuEntry* e = FindMenuEntry(code);
    if (!e) return nullptr;
    QPointer<KeloWindow> w;
    for (int i = 0; i < 100 && !w; ++i) {
        w = shownWindowNamed(e->window);
        if (!w) QTest::qWait(20);
    }
    auto* picker = qobject_cast<frmMov_CajaChicaSel*>(w.data());
    if (!picker) return w;
    if (!showActive(picker) || picker->lvData->rowCount() == 0) return nullptr;
    picker->lvData->setFocus();
    picker->lvData->selectRow(0);
    QTest::keyClick(picker->lvData, Qt::Key_Return);
    QPointer<KeloWindow> fund;
    for (int i = 0; i < 100 && !fund; ++i) {
        fund = shownWindowNamed(QStringLiteral("frmMov_CajaChicaCon"));
        if (!fund) QTest::qWait(20);
    }
    return fund;
}

} // namespace kelo::test

#pragma once
#include "liquidations/frmMov_CajaChicaSel.h"
#include "platform/widgets/ListView.h"
#include "shell/MenuTable.h"
#include "support/Screen.h"
#include <QPointer>
#include <QTest>

namespace kelo::test {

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

#include "LookupOpener.h"
#include "DataAccess.h"
#include "HandOver.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

namespace {

// A look-up that holds its caller: the caller is disabled until it closes.
void openLookupWindow(const QString& window, const LookupHandOver& handOver)
{
    QWidget* caller = handOver.LookupCaller;
    if (!caller || !caller->isEnabled()) return;
    Guarded([&] {
        if (KeloWindow* w = WindowRegistry::create(window, handOver)) openChild(caller, w);
    });
}

} // namespace

void OpenLookup(QWidget* caller, QWidget* target, ListLookup kind, LookupMode mode, QWidget* target2)
{
    LookupHandOver h;
    h.LookupCaller = caller;
    h.LookupKind = kind;
    h.Mode = mode;
    h.LookupTarget = target;
    h.LookupTarget2 = target2;
    openLookupWindow(LookupWindows::List, h);
}

void OpenAccountLookup(QWidget* caller, QWidget* accountTarget, AccountLookup kind, LookupMode mode)
{
    LookupHandOver h;
    h.LookupCaller = caller;
    h.AccountKind = kind;
    h.Mode = mode;
    h.LookupAccountTarget = accountTarget;
    // The picker leaves its caller as it is: a second one may be opened for another field.
    Guarded([&] {
        if (KeloWindow* w = WindowRegistry::create(LookupWindows::Accounts, h)) openChild(caller, w, OpenerWaits::No);
    });
}

void OpenCostCentreLookup(QWidget* caller)
{
    LookupHandOver h;
    h.LookupCaller = caller;
    openLookupWindow(LookupWindows::CostCentres, h);
}

} // namespace kelo

#include "LookupOpener.h"
#include "DataAccess.h"
#include "LoginState.h"
#include "platform/ui/KeloWindow.h"

namespace kelo {

namespace {
// The list keeps its window name in the registry, so a test's stand-in
// registered under that name is the one the openers get.
const QString kLookupList = QStringLiteral("zConsultas");
} // namespace

void RegisterLookupList(WindowRegistry::Factory factory) { WindowRegistry::add(kLookupList, std::move(factory)); }

KeloWindow* CreateLookupList() { return WindowRegistry::create(kLookupList); }

void OpenLookup(QWidget* caller, QWidget* target, int kind, const QString& mode)
{
    if (!caller->isEnabled()) return;
    ls().Lookup.LookupCaller = caller;
    ls().Lookup.LookupMode = mode;
    ls().Lookup.LookupTarget = target;
    ls().Lookup.LookupKind = kind;
    Guarded([caller] {
        if (KeloWindow* w = CreateLookupList()) openChild(caller, w);
    });
}

} // namespace kelo

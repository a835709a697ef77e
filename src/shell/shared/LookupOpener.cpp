#include "LookupOpener.h"
#include "DataAccess.h"
#include "LoginState.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void OpenLookup(QWidget* caller, QWidget* target, LookupKinds::Kind kind, const QString& mode)
{
    if (!caller->isEnabled()) return;
    ls().Lookup.LookupCaller = caller;
    ls().Lookup.LookupMode = mode;
    ls().Lookup.LookupTarget = target;
    ls().Lookup.LookupKind = kind;
    Guarded([caller] {
        if (KeloWindow* w = WindowRegistry::create(QStringLiteral("zConsultas"))) openChild(caller, w);
    });
}

} // namespace kelo

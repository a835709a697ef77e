#include "LiquidationsWindows.h"
#include "frmMov_CajaChicaCon.h"
#include "frmMov_CajaChicaSel.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerLiquidationsWindows()
{
    WindowRegistry::add(QStringLiteral("frmMov_CajaChicaSel"), [] { return new frmMov_CajaChicaSel; });
    WindowRegistry::add(QStringLiteral("frmMov_CajaChicaCon"), [] { return new frmMov_CajaChicaCon; });
}

} // namespace kelo

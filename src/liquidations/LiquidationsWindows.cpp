#include "LiquidationsWindows.h"
#include "frmMov_CajaChicaCon.h"
#include "frmMov_CajaChicaSel.h"
#include "frmMov_Liquidaciones20.h"
#include "frmMov_LiquidacionesCon.h"
#include "frmMov_LiquidacionesCxP.h"
#include "frmMov_LiquidacionesData.h"
#include "frmMov_LiquidacionesDoc.h"
#include "frmMov_LiquidacionesFecha.h"
#include "frmMov_LiquidacionesFiltros.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerLiquidationsWindows()
{
    WindowRegistry::add(QStringLiteral("frmMov_LiquidacionesCon"), [] { return new frmMov_LiquidacionesCon; });
    WindowRegistry::add(QStringLiteral("frmMov_LiquidacionesFiltros"), [] { return new frmMov_LiquidacionesFiltros; });
    WindowRegistry::add(QStringLiteral("frmMov_LiquidacionesDoc"), [] { return new frmMov_LiquidacionesDoc; });
    WindowRegistry::add(QStringLiteral("frmMov_LiquidacionesCxP"), [] { return new frmMov_LiquidacionesCxP; });
    WindowRegistry::add(QStringLiteral("frmMov_LiquidacionesFecha"), [] { return new frmMov_LiquidacionesFecha; });
    WindowRegistry::add(QStringLiteral("frmMov_Liquidaciones20"), [] { return new frmMov_Liquidaciones20; });
    WindowRegistry::add(QStringLiteral("frmMov_CajaChicaSel"), [] { return new frmMov_CajaChicaSel; });
    WindowRegistry::add(QStringLiteral("frmMov_CajaChicaCon"), [] { return new frmMov_CajaChicaCon; });
    WindowRegistry::add(QStringLiteral("frmMov_LiquidacionesData"), [] { return new frmMov_LiquidacionesData; });
}

} // namespace kelo

/*
 * Registers the liquidation and petty-cash screens in WindowRegistry, each under its name from
 * WindowNames, with a factory that builds a new window of that class.
 */
#include "LiquidationsWindows.h"
#include "shell/shared/WindowNames.h"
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
    // The lambdas run only when a window is asked for, so registering builds no window.
    WindowRegistry::add(WindowNames::frmMov_LiquidacionesCon, [] { return new frmMov_LiquidacionesCon; });
    WindowRegistry::add(WindowNames::frmMov_LiquidacionesFiltros, [] { return new frmMov_LiquidacionesFiltros; });
    WindowRegistry::add(WindowNames::frmMov_LiquidacionesDoc, [] { return new frmMov_LiquidacionesDoc; });
    WindowRegistry::add(WindowNames::frmMov_LiquidacionesCxP, [] { return new frmMov_LiquidacionesCxP; });
    WindowRegistry::add(WindowNames::frmMov_LiquidacionesFecha, [] { return new frmMov_LiquidacionesFecha; });
    WindowRegistry::add(WindowNames::frmMov_Liquidaciones20, [] { return new frmMov_Liquidaciones20; });
    WindowRegistry::add(WindowNames::frmMov_CajaChicaSel, [] { return new frmMov_CajaChicaSel; });
    WindowRegistry::add(WindowNames::frmMov_CajaChicaCon, [] { return new frmMov_CajaChicaCon; });
    WindowRegistry::add(WindowNames::frmMov_LiquidacionesData, [] { return new frmMov_LiquidacionesData; });
}

} // namespace kelo

/*
 * Registers a factory for each master-data and look-up window in WindowRegistry, keyed by name, so
 * other code can create these windows from a name alone. The catalog list windows get plain
 * lambdas that return a new instance. The three look-up windows get factories from
 * WindowRegistry::handingOver, parametrised by the window type and LookupHandOver. This function
 * must have run before any of these names is asked of the registry.
 */
#include "MasterDataWindows.h"
#include "shell/shared/WindowNames.h"
#include "frmCat_CajasChicas.h"
#include "frmCat_Gastos.h"
#include "frmCat_GruposGastos.h"
#include "frmCat_Movimientos.h"
#include "frmCat_PagoImpuestosRegimenes.h"
#include "frmCat_ProveedoresN.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/shared/HandOver.h"
#include "zCentroCosto.h"
#include "zConsultas.h"
#include "zCuentasConta.h"

namespace kelo {

void registerMasterDataWindows()
{
    WindowRegistry::add(WindowNames::frmCat_GastosCon, [] { return new frmCat_GastosCon; });
    WindowRegistry::add(WindowNames::frmCat_GruposGastosCon, [] { return new frmCat_GruposGastosCon; });
    WindowRegistry::add(WindowNames::frmCat_MovimientosCon, [] { return new frmCat_MovimientosCon; });
    WindowRegistry::add(WindowNames::frmCat_CajasChicasCon, [] { return new frmCat_CajasChicasCon; });
    WindowRegistry::add(WindowNames::frmCat_PagoImpuestosRegimenes,
                        [] { return new frmCat_PagoImpuestosRegimenes; });
    WindowRegistry::add(WindowNames::frmCat_ProveedoresNCon, [] { return new frmCat_ProveedoresNCon; });
    // The look-up windows are keyed by LookupWindows names rather than WindowNames, and their
    // factories are built by handingOver with LookupHandOver as the hand-over type.
    WindowRegistry::add(LookupWindows::List, WindowRegistry::handingOver<zConsultas, LookupHandOver>());
    WindowRegistry::add(LookupWindows::Accounts, WindowRegistry::handingOver<zCuentasConta, LookupHandOver>());
    WindowRegistry::add(LookupWindows::CostCentres, WindowRegistry::handingOver<zCentroCosto, LookupHandOver>());
}

} // namespace kelo

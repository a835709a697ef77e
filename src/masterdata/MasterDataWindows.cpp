#include "MasterDataWindows.h"
#include "frmCat_CajasChicas.h"
#include "frmCat_Gastos.h"
#include "frmCat_GruposGastos.h"
#include "frmCat_Movimientos.h"
#include "frmCat_PagoImpuestosRegimenes.h"
#include "frmCat_ProveedoresN.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/shared/LookupOpener.h"
#include "zCentroCosto.h"
#include "zConsultas.h"
#include "zCuentasConta.h"

namespace kelo {

void registerMasterDataWindows()
{
    WindowRegistry::add(QStringLiteral("frmCat_GastosCon"), [] { return new frmCat_GastosCon; });
    WindowRegistry::add(QStringLiteral("frmCat_GruposGastosCon"), [] { return new frmCat_GruposGastosCon; });
    WindowRegistry::add(QStringLiteral("frmCat_MovimientosCon"), [] { return new frmCat_MovimientosCon; });
    WindowRegistry::add(QStringLiteral("frmCat_CajasChicasCon"), [] { return new frmCat_CajasChicasCon; });
    WindowRegistry::add(QStringLiteral("frmCat_PagoImpuestosRegimenes"),
                        [] { return new frmCat_PagoImpuestosRegimenes; });
    WindowRegistry::add(QStringLiteral("frmCat_ProveedoresNCon"), [] { return new frmCat_ProveedoresNCon; });
    RegisterLookupList([] { return new zConsultas; });
    WindowRegistry::add(QStringLiteral("zCuentasConta"), [] { return new zCuentasConta; });
    WindowRegistry::add(QStringLiteral("zCentroCosto"), [] { return new zCentroCosto; });
}

} // namespace kelo

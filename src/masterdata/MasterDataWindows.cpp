#include "MasterDataWindows.h"
#include "frmCat_Gastos.h"
#include "platform/ui/WindowRegistry.h"
#include "zCentroCosto.h"
#include "zConsultas.h"
#include "zCuentasConta.h"

namespace kelo {

void registerMasterDataWindows()
{
    WindowRegistry::add(QStringLiteral("frmCat_GastosCon"), [] { return new frmCat_GastosCon; });
    WindowRegistry::add(QStringLiteral("zConsultas"), [] { return new zConsultas; });
    WindowRegistry::add(QStringLiteral("zCuentasConta"), [] { return new zCuentasConta; });
    WindowRegistry::add(QStringLiteral("zCentroCosto"), [] { return new zCentroCosto; });
}

} // namespace kelo

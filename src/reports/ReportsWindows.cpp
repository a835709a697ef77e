#include "ReportsWindows.h"
#include "frmRep_CxP.h"
#include "frmRep_DetalleAbonos.h"
#include "frmRep_LibroCompras.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerReportsWindows()
{
    WindowRegistry::add(QStringLiteral("frmRep_CxP"), [] { return new frmRep_CxP; });
    WindowRegistry::add(QStringLiteral("frmRep_LibroCompras"), [] { return new frmRep_LibroCompras; });
    WindowRegistry::add(QStringLiteral("frmRep_DetalleAbonos"), [] { return new frmRep_DetalleAbonos; });
    WindowRegistry::add(QStringLiteral("frmRep_EstadoCuenta"), [] { return new frmRep_EstadoCuenta; });
}

} // namespace kelo

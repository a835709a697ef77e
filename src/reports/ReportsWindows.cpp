/*
 * Registers the four report windows with the window registry, each under its window name, with a
 * factory that creates a new window whenever the registry asks for one.
 */
#include "ReportsWindows.h"
#include "shell/shared/WindowNames.h"
#include "frmRep_CxP.h"
#include "frmRep_DetalleAbonos.h"
#include "frmRep_LibroCompras.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerReportsWindows()
{
    WindowRegistry::add(WindowNames::frmRep_CxP, [] { return new frmRep_CxP; });
    WindowRegistry::add(WindowNames::frmRep_LibroCompras, [] { return new frmRep_LibroCompras; });
    WindowRegistry::add(WindowNames::frmRep_DetalleAbonos, [] { return new frmRep_DetalleAbonos; });
    WindowRegistry::add(WindowNames::frmRep_EstadoCuenta, [] { return new frmRep_EstadoCuenta; });
}

} // namespace kelo

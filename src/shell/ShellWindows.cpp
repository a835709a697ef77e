/*
 * Registers five shell windows in the window registry under their names. Four of them use plain
 * factories that create the window.
 */
#include "ShellWindows.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/WindowRegistry.h"
#include "frmCat_Conexiones.h"
#include "frmCon_Usuarios.h"
#include "frmPermisosCon.h"
#include "frmSys_Password.h"
#include "zFiltro.h"

namespace kelo {

void registerShellWindows()
{
    WindowRegistry::add(WindowNames::zFiltro, [] { return new zFiltro; });
    WindowRegistry::add(WindowNames::frmCat_Conexiones, [] { return new frmCat_Conexiones; });
    WindowRegistry::add(WindowNames::frmSys_Password, [] { return new frmSys_Password; });
    // This one is registered through WindowRegistry::handingOver with UserListHandOver, not
    // through a plain factory.
    WindowRegistry::add(WindowNames::frmPermisosCon, WindowRegistry::handingOver<frmPermisosCon, UserListHandOver>());
    WindowRegistry::add(WindowNames::frmCon_Usuarios, [] { return new frmCon_Usuarios; });
}

} // namespace kelo

#include "ShellWindows.h"
#include "platform/ui/WindowRegistry.h"
#include "frmCat_Conexiones.h"
#include "frmCon_Usuarios.h"
#include "frmPermisosCon.h"
#include "frmSys_Password.h"
#include "zFiltro.h"

namespace kelo {

void registerShellWindows()
{
    WindowRegistry::add(QStringLiteral("zFiltro"), [] { return new zFiltro; });
    WindowRegistry::add(QStringLiteral("frmCat_Conexiones"), [] { return new frmCat_Conexiones; });
    WindowRegistry::add(QStringLiteral("frmSys_Password"), [] { return new frmSys_Password; });
    WindowRegistry::add(QStringLiteral("frmPermisosCon"), WindowRegistry::handingOver<frmPermisosCon, UserListHandOver>());
    WindowRegistry::add(QStringLiteral("frmCon_Usuarios"), [] { return new frmCon_Usuarios; });
}

} // namespace kelo

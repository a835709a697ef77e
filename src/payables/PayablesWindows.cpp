#include "PayablesWindows.h"
#include "frmMov_ContrasenasValidaConta.h"
#include "frmMov_LibroComprasData.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerPayablesWindows()
{
    WindowRegistry::add(QStringLiteral("frmMov_ContrasenasValidaConta"), [] { return new frmMov_ContrasenasValidaConta; });
    WindowRegistry::add(QStringLiteral("frmMov_LibroComprasData"), [] { return new frmMov_LibroComprasData; });
}

} // namespace kelo

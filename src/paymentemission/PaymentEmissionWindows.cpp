#include "PaymentEmissionWindows.h"
#include "frmCon_BancosCheques.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerPaymentEmissionWindows()
{
    WindowRegistry::add(QStringLiteral("frmCon_BancosCheques"), [] { return new frmCon_BancosCheques; });
}

} // namespace kelo

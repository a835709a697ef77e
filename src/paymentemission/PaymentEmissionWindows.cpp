/*
 * Registers the four payment-emission and bank-document screens in the window registry, each under
 * its window name, with a factory lambda that builds a new window every time it is called.
 */
#include "PaymentEmissionWindows.h"
#include "shell/shared/WindowNames.h"
#include "frmCon_BancosCheques.h"
#include "frmMov_PagoImpuestosCon.h"
#include "frmMov_PagosEmision.h"
#include "frmMov_PagosValidaA.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerPaymentEmissionWindows()
{
    WindowRegistry::add(WindowNames::frmMov_PagosEmision, [] { return new frmMov_PagosEmision; });
    WindowRegistry::add(WindowNames::frmCon_BancosCheques, [] { return new frmCon_BancosCheques; });
    WindowRegistry::add(WindowNames::frmMov_PagosValidaA, [] { return new frmMov_PagosValidaA; });
    WindowRegistry::add(WindowNames::frmMov_PagoImpuestosCon, [] { return new frmMov_PagoImpuestosCon; });
}

} // namespace kelo

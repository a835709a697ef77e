/*
 * Makes the six windows of payment requests and scheduling creatable by name.
 * registerPaymentRequestsWindows pairs each window name with a factory lambda, and each call of a
 * factory builds a fresh window.
 */
#include "PaymentRequestsWindows.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_PagosValidaciones.h"
#include "frmMov_PagosValidacionesB.h"
#include "frmMov_ProgramacionPagos.h"
#include "frmMov_ProgramacionesAgrupar.h"
#include "frmMov_SolicitudPagoCon.h"
#include "frmMov_SolicitudPagoData.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerPaymentRequestsWindows()
{
    // Each factory returns a new parentless window, and nothing is built at registration. The
    // registry can only open these names after this function has run.
    WindowRegistry::add(WindowNames::frmMov_SolicitudPagoCon, [] { return new frmMov_SolicitudPagoCon; });
    WindowRegistry::add(WindowNames::frmMov_SolicitudPagoData, [] { return new frmMov_SolicitudPagoData; });
    WindowRegistry::add(WindowNames::frmMov_ProgramacionPagos, [] { return new frmMov_ProgramacionPagos; });
    WindowRegistry::add(WindowNames::frmMov_PagosValidaciones, [] { return new frmMov_PagosValidaciones; });
    WindowRegistry::add(WindowNames::frmMov_PagosValidacionesB, [] { return new frmMov_PagosValidacionesB; });
    WindowRegistry::add(WindowNames::frmMov_ProgramacionesAgrupar, [] { return new frmMov_ProgramacionesAgrupar; });
}

} // namespace kelo

#include "PaymentRequestsWindows.h"
#include "frmMov_ProgramacionPagos.h"
#include "frmMov_SolicitudPagoCon.h"
#include "frmMov_SolicitudPagoData.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

void registerPaymentRequestsWindows()
{
    WindowRegistry::add(QStringLiteral("frmMov_SolicitudPagoCon"), [] { return new frmMov_SolicitudPagoCon; });
    WindowRegistry::add(QStringLiteral("frmMov_SolicitudPagoData"), [] { return new frmMov_SolicitudPagoData; });
    WindowRegistry::add(QStringLiteral("frmMov_ProgramacionPagos"), [] { return new frmMov_ProgramacionPagos; });
}

} // namespace kelo

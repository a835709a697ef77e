/*
 * Ties each accounts-payable window name from WindowNames to a function that builds that window,
 * so the registry can create any of these eleven windows by name. Registering them builds no
 * window.
 */
#include "PayablesWindows.h"
#include "shell/shared/WindowNames.h"
#include "frmMov_AnulacionDocumentos.h"
#include "frmMov_NotaCredito.h"
#include "frmMov_TrasladoSaldos.h"
#include "frmMov_Contrasenas.h"
#include "frmMov_ContrasenasValidaCon.h"
#include "frmMov_ContrasenasValidaConta.h"
#include "frmMov_LibroComprasData.h"
#include "frmMov_MovimientoData.h"
#include "frmMov_MovimientoValida.h"
#include "frmMov_MovimientosCon.h"
#include "frmMov_ValDoc.h"
#include "platform/ui/WindowRegistry.h"

namespace kelo {

// Each name gets a capture-free lambda, and each call to it returns a newly allocated window of
// the matching class, so every call gives a separate instance.
void registerPayablesWindows()
{
    WindowRegistry::add(WindowNames::frmMov_Contrasenas, [] { return new frmMov_Contrasenas; });
    WindowRegistry::add(WindowNames::frmMov_ContrasenasValidaCon, [] { return new frmMov_ContrasenasValidaCon; });
    WindowRegistry::add(WindowNames::frmMov_ContrasenasValidaConta, [] { return new frmMov_ContrasenasValidaConta; });
    // The purchase-book split dialog is registered like the other windows, so it too can be built
    // by name.
    WindowRegistry::add(WindowNames::frmMov_LibroComprasData, [] { return new frmMov_LibroComprasData; });
    WindowRegistry::add(WindowNames::frmMov_MovimientosCon, [] { return new frmMov_MovimientosCon; });
    WindowRegistry::add(WindowNames::frmMov_MovimientoData, [] { return new frmMov_MovimientoData; });
    WindowRegistry::add(WindowNames::frmMov_MovimientoValida, [] { return new frmMov_MovimientoValida; });
    WindowRegistry::add(WindowNames::frmMov_ValDoc, [] { return new frmMov_ValDoc; });
    WindowRegistry::add(WindowNames::frmMov_AnulacionDocumentos, [] { return new frmMov_AnulacionDocumentos; });
    WindowRegistry::add(WindowNames::frmMov_NotaCredito, [] { return new frmMov_NotaCredito; });
    WindowRegistry::add(WindowNames::frmMov_TrasladoSaldos, [] { return new frmMov_TrasladoSaldos; });
}

} // namespace kelo

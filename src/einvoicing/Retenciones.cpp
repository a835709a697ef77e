/*
 * Computes a special invoice's withholdings: the taxable base, the IVA and the ISR rounded to
 * cents with ties to even, and the invoice value formatted for display.
 */
#include "Retenciones.h"
#include "platform/data/Value.h"
#include "shell/shared/TextHelpers.h"
#include <cfenv>
#include <cmath>

namespace kelo {

double roundCentsEven(double v)
{
    // nearbyint rounds in the current rounding mode, so the mode is forced to nearest here and
    // restored afterwards for the caller.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v * 100.0) / 100.0;
    std::fesetround(mode);
    return r;
}

Retenciones CalcularRetenciones(double total, bool descontar, double ivaFactor)
{
    Retenciones r;
    // The negated test also returns the empty result for NaN.
    if (!(total > 0)) return r;
    const double f = ivaFactor;
    double iva = 0, isr = 0;
    QString valor;
    if (descontar) {
        valor = plainNumber(total);
        r.base = total / f;
        iva = total - r.base;
        isr = r.base * 0.05;
    } else {
        // Absorber with 950 typed: base 1000.00 and ISR 50.00; with a factor of 1.12 the value is
        // 1120 and IVA rounds to 120.00.
        r.base = roundCentsEven((total * 100.0) / 95.0);
        isr = r.base * 0.05;
        valor = plainNumber(f * r.base);
        iva = ValNoCommas(valor) - r.base;
    }
    r.montoIVA = roundCentsEven(iva);
    r.montoISR = roundCentsEven(isr);
    // Shown with ties away from zero, as the amount format does.
    r.valor = FormatAmount(ValNoCommas(valor), 2);
    r.computed = true;
    return r;
}

} // namespace kelo

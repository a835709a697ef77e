#pragma once
#include <QString>

namespace kelo {

// The withholdings of a special invoice: from the amount typed (T) and the
// calculation type, the invoice value and the rounded IVA and ISR.
// "Descontar": T is the invoice value; the withholdings come out of it.
// "Absorber": T is what the supplier receives; the value is grossed up.
struct Retenciones {
    bool computed = false;   // false when T is not above zero: nothing changes
    QString valor;           // invoice value as shown, "##,##0.00"
    double montoIVA = 0;
    double montoISR = 0;
    double base = 0;         // taxable base, for reading only
};

Retenciones CalcularRetenciones(double total, bool descontar, double ivaFactor);

// Rounds to two decimals as the computation does: the double scaled by 100,
// nearest integer with ties to even, scaled back.
double roundCentsEven(double v);

} // namespace kelo

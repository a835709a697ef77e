#pragma once
#include <QString>

namespace kelo {
// Spanish words of an amount for cheques and invoices, ending in " CON " and
// the cents as two digits over "/100".
QString AmountInWords(double amount);
}

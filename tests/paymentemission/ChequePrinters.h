#pragma once
#include "support/TestPrinters.h"

namespace kelo::test {

// The office printer (default) and the cheque printer.
struct Printers : TestPrinters {
    Printers() : TestPrinters({QStringLiteral("OFICINA"), QStringLiteral("CHEQUES EPSON")}) {}
};

} // namespace kelo::test

#pragma once

class QPrinter;
class QWidget;

namespace kelo {
// Gives the printer a custom paper length (inches) and a width of 8 inches
// before a cheque is printed on continuous forms. Length in tenths of a
// millimetre: round(inches * 254).
void SetPrinterPaperLength(QWidget* window, double inches, QPrinter* printer = nullptr);
int PaperLengthTenthsMm(double inches);
}

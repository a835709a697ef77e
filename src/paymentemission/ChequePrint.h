#pragma once
#include "platform/reporting/ReportDocument.h"
#include <QString>

namespace kelo {

// Cheques printed straight on the cheque printer: the face (number, date
// line, amount, payee, amount in words, the non-negotiable mark) and below
// it the voucher with the movement's journal entry, in one of the twelve
// layouts of the cheque series (IdFormato 1 to 12), in centimetres with the
// printer's draft device fonts.
class ChequePrint {
public:
    static constexpr int kLayouts = 12;
    static bool isLayout(int idFormato) { return idFormato >= 1 && idFormato <= kLayouts; }

    // Prints the cheque of a bank movement in a layout on the printer named
    // printer (trimmed, letter case counts); a blank name prints on the
    // current printer. A named printer that is not installed, or that does
    // not take the sheet, gets nothing: the sheet is saved as a PDF file and
    // the user is told where and that the cheque is registered but not
    // printed. paperLength (inches) is the series' paper for the layouts on
    // continuous forms (1, 2 and 12). Answers false when the movement's data
    // could not be read or the layout does not exist (the user has been told).
    static bool print(int idFormato, qint64 idMovBanco, double paperLength, const QString& printer);

    // Print position of a text: the layout's offsets added in single precision.
    static double offsetX(int idFormato) { return idFormato == 6 ? 0.4 : 0.2; }
    static double offsetY() { return -0.5; }
    // Entry lines a sheet holds above the voucher's footer.
    static int entryRoom(int idFormato);
};

} // namespace kelo

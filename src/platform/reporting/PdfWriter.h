#pragma once
#include "ReportDocument.h"

namespace kelo {

// Writes a ReportDocument as a PDF of its own making: each text is one
// string in one of the standard PDF fonts (Helvetica, Times, Courier and
// their bold and italic faces, WinAnsi encoding), placed and scaled to the
// width the layout measured in the installed font; lines, boxes and fills
// as paths; pictures as image objects, each written once. Pages have the
// document's sizes, landscape when wider than high.
//
// A document with a text the standard fonts cannot show (a character
// outside WinAnsi, a tab or another control character, a font that is not
// a sans, serif or fixed-pitch family) is not for this writer: canWrite
// answers false and the caller takes the painter's PDF engine, which embeds
// the fonts it needs.
class PdfWriter {
public:
    static bool canWrite(const ReportDocument& doc);
    // Writes the whole file or nothing (a temporary file replaces path at the end).
    static bool write(const ReportDocument& doc, const QString& path, QString* error = nullptr);
};

} // namespace kelo

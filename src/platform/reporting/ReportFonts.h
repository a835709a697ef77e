#pragma once
#include "ReportDocument.h"
#include <QFont>

namespace kelo {

// Maps the fonts printouts name to installed families: "Arial" to Liberation
// Sans, "Arial Narrow" to Liberation Sans Narrow, "Times New Roman" to
// Liberation Serif, "Courier New" to Liberation Mono, and the printers' device
// fonts ("Draft 17cpi", "Draft 6cpi", "FontA11[255]", "FontB11", "B22") to a
// fixed-pitch family stretched to their characters per inch.
// Fonts come back with a pixel size in twips (points x 20), for a painter
// whose unit is one twip; measures below are twips.
class ReportFonts {
public:
    static QFont font(const ReportFont& f);
    // The installed family a named family prints in.
    static QString family(const QString& name);
    // Characters per inch of a fixed-pitch device font; 0 for other fonts.
    static double charactersPerInch(const QString& name);

    static double lineHeight(const ReportFont& f);
    static double textWidth(const ReportFont& f, const QString& text);
    // Height of text broken into lines at word boundaries within width.
    static double wrappedHeight(const ReportFont& f, double width, const QString& text, Qt::Alignment align);
};

} // namespace kelo

#pragma once
#include "ReportDocument.h"
#include <QFont>
#include <QHash>
#include <memory>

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
    // Below the baseline: how far a box's last line may hang out of it.
    static double descent(const ReportFont& f);
    static double textWidth(const ReportFont& f, const QString& text);
    // Height of text broken into lines at word boundaries within width.
    static double wrappedHeight(const ReportFont& f, double width, const QString& text, Qt::Alignment align);

    // Whether a box of this size shows the whole text: every line within
    // the width (lines broken at word boundaries when wrap is on, never
    // inside a word) and all the lines within the height.
    static bool fits(const ReportFont& f, const QSizeF& box, const QString& text, bool wrap);
    // The smallest size a text of this design size may be shrunk to.
    static double smallestSize(double size);
    // Makes a text item fit its box: as designed when it does; otherwise in
    // the largest size down to smallestSize that fits, on one line or
    // broken into lines inside the box. A text that fits no way keeps the
    // smallest size and is marked clipped. False when it is clipped.
    static bool fitText(ReportItem& it);
    // What fitText makes of a text in a box: the font, whether it wraps and
    // whether it is cut.
    struct Fitted {
        ReportFont font;
        bool wrap = false;
        bool clipped = false;
    };
    static Fitted fit(const ReportFont& f, const QSizeF& box, const QString& text, bool wrap);
};

inline size_t qHash(const ReportFont& f, size_t seed = 0)
{
    return qHashMulti(seed, f.family, f.size, f.bold, f.italic, f.underline);
}

// What printing derives from a report font (the Qt font and its measures,
// glyph tables, a PDF font), built once per font on first ask. Printouts
// use few fonts, item after item: the last one answers most asks.
template <class T> class PerFont {
public:
    // build(T&, font) fills a new entry.
    template <class Build> const T& get(const ReportFont& f, Build build)
    {
        if (m_last && m_lastFont == f) return *m_last;
        auto it = m_entries.find(f);
        if (it == m_entries.end()) {
            auto e = std::make_shared<T>();
            build(*e, f);
            it = m_entries.insert(f, std::move(e));
        }
        m_lastFont = f;
        m_last = it->get();
        return *m_last;
    }

private:
    QHash<ReportFont, std::shared_ptr<T>> m_entries;
    ReportFont m_lastFont;
    const T* m_last = nullptr;
};

} // namespace kelo

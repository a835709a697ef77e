#pragma once
#include "platform/data/Value.h"
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSharedData>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kelo {

// A font as a layout or a print job names it ("Arial Narrow", "Draft 17cpi").
// It is mapped to an installed family only when text is measured or painted,
// so a document keeps the names it was given.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont&) const = default;
};

// What an item shares with the other items its control places: the names,
// the font, the colours, the pen and the format. A year's report holds
// millions of items and only a few hundred of these, so each is held once
// for the whole program (see intern) and items point at it.
struct ReportStyle {
    QString name;        // control name, or the section's name for its back colour
    QString section;     // section (or print job) that placed it
    ReportFont font;
    QColor color = Qt::black;   // text, line and border colour
    QColor fill;                // back colour; invalid means transparent
    double penWidth = 15;       // twips
    // Fields that show data: the format their text was made with.
    QString format;

    bool operator==(const ReportStyle&) const = default;
    // The one shared copy of a style equal to s; it lives until the program ends.
    static const ReportStyle* intern(const ReportStyle& s);
    // The style of an item nobody styled.
    static const ReportStyle* plain();
};

// One positioned thing on a page. All measures are twips (1440 to the inch)
// from the page's origin: the paper's top-left corner for laid-out reports,
// the printer's printable area for direct printing (see ReportDocument).
struct ReportItem {
    enum class Kind : unsigned char { Text, Line, Rect, Picture };
    enum class Fit : unsigned char { Stretch, Zoom, Clip };

    // A year's report holds millions of items: the small members share
    // eight bytes, the box is kept in floats (a page's twips are exact in
    // them), what items have in common is shared (style, text), and a
    // field's value takes eight bytes when it is a number or its own text.
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    Kind kind = Kind::Text;
    Fit fit = Fit::Stretch;
    bool wrap : 1 = false;
    bool border : 1 = false;
    // Texts only: the box cannot show the whole text, even in the smallest
    // size the layout engine shrinks a text to; what does not fit is cut.
    bool clipped : 1 = false;
private:
    // Lines only: which corners of rect the line runs between.
    bool m_rightToLeft : 1 = false;
    bool m_bottomToTop : 1 = false;
    // The box is not exact in floats: the Extra block holds it.
    bool m_boxInExtra : 1 = false;
    enum class Held : unsigned char { Nothing, Number, OwnText, Extra };
    Held m_held = Held::Nothing;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
public:
    QString text;        // implicitly shared: a text repeated row after row is held once

    ReportItem() = default;
    ReportItem(const ReportItem& o);
    ReportItem(ReportItem&& o) noexcept;
    ReportItem& operator=(const ReportItem& o);
    ReportItem& operator=(ReportItem&& o) noexcept;
    ~ReportItem();

    // Text box, rectangle, picture box; for lines the box of both ends.
    QRectF rect() const;
    void setRect(const QRectF& r);
    void translate(const QPointF& by) { setRect(rect().translated(by)); }

    const ReportStyle& style() const { return *m_style; }
    // style must come from ReportStyle::intern.
    void setStyle(const ReportStyle* style) { m_style = style; }
    void setStyle(const ReportStyle& style) { m_style = ReportStyle::intern(style); }

    const QString& name() const { return m_style->name; }
    const QString& section() const { return m_style->section; }
    const ReportFont& font() const { return m_style->font; }
    const QColor& color() const { return m_style->color; }
    const QColor& fill() const { return m_style->fill; }
    double penWidth() const { return m_style->penWidth; }
    const QString& format() const { return m_style->format; }
    // Each setter looks the changed style up: set the whole style at once
    // where many items are made.
    void setName(const QString& v) { restyle(&ReportStyle::name, v); }
    void setSection(const QString& v) { restyle(&ReportStyle::section, v); }
    void setFont(const ReportFont& v) { restyle(&ReportStyle::font, v); }
    void setColor(const QColor& v) { restyle(&ReportStyle::color, v); }
    void setFill(const QColor& v) { restyle(&ReportStyle::fill, v); }
    void setPenWidth(double v) { restyle(&ReportStyle::penWidth, v); }
    void setFormat(const QString& v) { restyle(&ReportStyle::format, v); }

    // Fields that show data (a column's value, a sum, a count) keep the value
    // their text was made with (and, in the style, the format), for exports;
    // null otherwise. Set the text first: a text value equal to it is not
    // held twice.
    Value value() const;
    void setValue(const Value& v);

    // Lines: the two ends. Setting them sets rect to their box.
    QLineF line() const;
    void setLine(const QLineF& l);

    // Pictures only.
    const QImage& picture() const;
    void setPicture(const QImage& image);

private:
    template <class T> void restyle(T ReportStyle::*member, const T& v)
    {
        if (m_style->*member == v) return;
        ReportStyle s = *m_style;
        s.*member = v;
        m_style = ReportStyle::intern(s);
    }
    // What few items hold: a value other than a number or the item's own
    // text, or a picture.
    struct Extra : QSharedData {
        Value value;
        QImage picture;
        QRectF box;   // when m_boxInExtra
    };
    // Holds a value, a picture and a box that floats cannot keep (none
    // when they can) the smallest way. Taken by value: they may be the
    // block's own, which this drops.
    void hold(Value v, QImage picture, std::optional<QRectF> box);
    void release();
    void copyHeld(const ReportItem& o);
    const ReportStyle* m_style = ReportStyle::plain();
    union {
        double m_number;
        Extra* m_extra;   // holds a reference while m_held is Extra
    };
};

struct ReportPage {
    QSizeF size;   // twips, as the paper lies (landscape is wider than high)
    std::vector<ReportItem> items;
};

// The output of a layout run or a direct print job: pages of positioned
// items. It is painted on screen, on a printer, into a PDF or an Excel
// workbook; tests read it.
class ReportDocument {
public:
    QString title;
    std::vector<ReportPage> pages;
    // True for direct printing: positions count from the printer's printable
    // area, as the printer's own coordinates do.
    bool fromPrintableArea = false;

    int pageCount() const { return int(pages.size()); }
    const ReportPage& page(int index) const { return pages.at(size_t(index)); }

    struct Found {
        int page = -1;   // 0-based
        const ReportItem* item = nullptr;
        explicit operator bool() const { return item != nullptr; }
        const ReportItem* operator->() const { return item; }
    };

    // Every item with this name (control name), in page and placing order.
    std::vector<Found> findByName(const QString& name) const;
    // The first item with this name, or an empty result.
    Found first(const QString& name) const;
    // Text items whose text equals text exactly.
    std::vector<Found> findText(const QString& text) const;
    // Text items whose text contains part.
    std::vector<Found> findContaining(const QString& part) const;
    // Texts of the text items of a page (0-based), in placing order.
    QStringList texts(int page) const;
    // Texts of the items with this name, all pages, in order.
    QStringList textsOf(const QString& name) const;
    // Text items whose box cuts their text.
    std::vector<Found> clipped() const;
};

} // namespace kelo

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
#include <QExplicitlySharedDataPointer>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <unordered_map>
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
    // A date-time is held as its milliseconds from the epoch (local or UTC).
    enum class Held : unsigned char { Nothing, Number, OwnText, LocalTime, UtcTime, Extra };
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

    // Alike in everything a reader sees.
    bool operator==(const ReportItem& o) const;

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
    // Holds v in the item itself when it can (no Extra block); false when not.
    bool holdSmall(const Value& v);
    // Whether o holds the same value and picture (its text aside).
    bool sameHeld(const ReportItem& o) const;
    void release();
    void copyHeld(const ReportItem& o);
    const ReportStyle* m_style = ReportStyle::plain();
    union {
        double m_number;
        qint64 m_msecs = 0;
        Extra* m_extra;   // holds a reference while m_held is Extra
    };
};

// Items that a section places alike again and again (its captions, rules
// and boxes), held once for every placing.
struct ReportItemBlock : QSharedData {
    std::vector<ReportItem> items;   // twips from the section's top-left corner
};

// The items of a page in placing order: its own, and runs of a shared block
// placed at an offset. Reading them yields every item at its place on the
// page: a run's item as a copy moved by the offset, which the page keeps
// once it is handed out by reference (readers that go through a whole
// document take placed() instead, which it does not keep). Changing them
// (the non-const begin, end and operator[]) first gives the page its own
// copies.
class ReportItems {
    struct Run {
        size_t at;   // the run comes before the own item of this index
        QExplicitlySharedDataPointer<const ReportItemBlock> block;
        QPointF offset;
    };

public:
    ReportItems() = default;
    ReportItems(std::initializer_list<ReportItem> items) : m_own(items), m_size(items.size()) {}
    ReportItems(const ReportItems& o) : m_own(o.m_own), m_runs(o.m_runs), m_size(o.m_size) {}
    ReportItems(ReportItems&&) noexcept = default;
    ReportItems& operator=(const ReportItems& o);
    ReportItems& operator=(ReportItems&&) noexcept = default;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ReportItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const ReportItem*;
        using reference = const ReportItem&;

        const_iterator() = default;
        reference operator*() const { return stable(); }
        pointer operator->() const { return &placed(); }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& o) const
        {
            return m_own == o.m_own && m_run == o.m_run && m_sub == o.m_sub;
        }
        // The item as the block holds it, at the block's own origin, or the
        // page's own item: the same in everything but its place, and it
        // lives as long as the page.
        const ReportItem& source() const;
        // The item at its place, living as long as the page.
        const ReportItem& stable() const;
        // The item at its place, good until the iterator moves on.
        const ReportItem& placed() const { return m_inRun ? m_moved : m_items->m_own[m_own]; }

    private:
        friend class ReportItems;
        const_iterator(const ReportItems* items, size_t own, size_t run);
        void settle();
        const ReportItems* m_items = nullptr;
        size_t m_own = 0;
        size_t m_run = 0;
        size_t m_sub = 0;
        bool m_inRun = false;
        ReportItem m_moved;
    };
    using iterator = std::vector<ReportItem>::iterator;

    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, m_own.size(), m_runs.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return ownAll().begin(); }
    iterator end() { return ownAll().end(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The items at their places; a run's item lives as long as the page.
    const ReportItem& operator[](size_t i) const;
    ReportItem& operator[](size_t i) { return ownAll()[i]; }
    const ReportItem& front() const { return (*this)[0]; }
    const ReportItem& back() const { return (*this)[m_size - 1]; }
    ReportItem& front() { return ownAll().front(); }
    ReportItem& back() { return ownAll().back(); }

    void push_back(const ReportItem& it)
    {
        m_own.push_back(it);
        ++m_size;
    }
    void push_back(ReportItem&& it)
    {
        m_own.push_back(std::move(it));
        ++m_size;
    }
    // Places the block's items moved by offset after the items so far.
    void place(const ReportItemBlock* block, const QPointF& offset);
    void clear();

    // The page's own items and the runs, for the layout engine: an own
    // item keeps its index while the page grows.
    size_t ownCount() const { return m_own.size(); }
    ReportItem& own(size_t i) { return m_own[i]; }
    void reserve(size_t n) { m_own.reserve(n); }
    size_t capacity() const { return m_own.capacity(); }
    void shrink_to_fit() { m_own.shrink_to_fit(); }

private:
    // Gives the page its own copy of every item.
    std::vector<ReportItem>& ownAll();
    std::vector<ReportItem> m_own;
    std::vector<Run> m_runs;
    size_t m_size = 0;
    // Copies of run items handed out by reference, by run and index.
    mutable std::unordered_map<quint64, ReportItem> m_handedOut;
};

struct ReportPage {
    QSizeF size;   // twips, as the paper lies (landscape is wider than high)
    ReportItems items;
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

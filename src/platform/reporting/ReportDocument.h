#pragma once
#include "platform/data/Value.h"
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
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

// One positioned thing on a page. All measures are twips (1440 to the inch)
// from the page's origin: the paper's top-left corner for laid-out reports,
// the printer's printable area for direct printing (see ReportDocument).
struct ReportItem {
    enum class Kind : unsigned char { Text, Line, Rect, Picture };
    enum class Fit : unsigned char { Stretch, Zoom, Clip };

    // The small members come first and together: a year's report holds
    // millions of items, and padding between them is paid on each.
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    Kind kind = Kind::Text;
    Fit fit = Fit::Stretch;
    bool wrap = false;
    bool border = false;
    // Texts only: the box cannot show the whole text, even in the smallest
    // size the layout engine shrinks a text to; what does not fit is cut.
    bool clipped = false;
    QString name;        // control name, or the section's name for its back colour
    QString section;     // section (or print job) that placed it
    QRectF rect;         // text box, rectangle, picture box; for lines the box of both ends
    QLineF line;         // lines only
    QString text;
    ReportFont font;
    QColor color = Qt::black;   // text, line and border colour
    QColor fill;                // back colour; invalid means transparent
    double penWidth = 15;       // twips
    QImage picture;
    // Fields that show data (a column's value, a sum, a count) keep the value
    // and the format their text was made with, for exports; null otherwise.
    Value value;
    QString format;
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

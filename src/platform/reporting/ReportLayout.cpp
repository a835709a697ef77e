/*
 * Builds report layouts, in which sections hold controls, and lays them out over a row set into
 * pages of items through a ReportEngine. For each row, layOutRow closes and opens groups and
 * places the detail. Each section placed goes through bind (fill its fields for the current row
 * and run its format event), then measure (grown heights and subreport bands), then a page-break
 * test, then put (emit styled items onto the current page). The engine shares L.m_row and
 * L.m_pageNumber with the layout's events, and keeps per-control caches of formatted text, fitted
 * text and styles. A run calls beginRows, then stepRows, then endRows, either all at once or
 * spread over startRun, continueRun and abandonRun.
 */
#include "ReportLayout.h"
#include "platform/format/DisplayFormat.h"
#include "ReportFonts.h"
#include "ReportPreview.h"
#include <QElapsedTimer>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace kelo {

// ---------------------------------------------------------------- controls

ReportControl::ReportControl(ReportSection* section, Kind kind, const QString& name)
    : m_section(section), m_kind(kind), m_name(name)
{
    // Each control starts from a copy of the layout's default font, so setFont, setSize and
    // setBold change only this control.
    font = section->layout().defaultFont;
    // Subreports grow by default: measure then lets a band taller than the designed rect raise the
    // control's height.
    if (kind == Kind::Subreport) canGrow = true;
}

void ReportControl::setText(const QString& t)
{
    m_text = t;
    // The flag tells the engine that the text was written by hand. bind clears it before a format
    // event. A field whose flag the event sets keeps its text: it is not reformatted, carries no
    // value, and a page number or count in it is not replaced.
    m_textSet = true;
}

ReportControl& ReportControl::setFont(const QString& family, double size, bool bold, bool italic)
{
    font.family = family;
    font.size = size;
    font.bold = bold;
    font.italic = italic;
    return *this;
}

ReportControl& ReportControl::setSize(double points)
{
    font.size = points;
    return *this;
}

ReportControl& ReportControl::setBold(bool on)
{
    font.bold = on;
    return *this;
}

ReportControl& ReportControl::setAlign(Qt::Alignment a)
{
    // The missing axis is filled in: AlignRight becomes AlignRight|AlignTop, and AlignVCenter
    // becomes AlignVCenter|AlignLeft.
    if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignTop;
    if (!(a & Qt::AlignHorizontal_Mask)) a |= Qt::AlignLeft;
    align = a;
    return *this;
}

ReportControl& ReportControl::setFormat(const QString& format)
{
    outputFormat = format;
    return *this;
}

ReportControl& ReportControl::setBorder(bool on)
{
    border = on;
    return *this;
}

ReportControl& ReportControl::setBackColor(const QColor& c)
{
    backColor = c;
    return *this;
}

ReportControl& ReportControl::setForeColor(const QColor& c)
{
    foreColor = c;
    return *this;
}

ReportControl& ReportControl::setCanGrow(bool on)
{
    canGrow = on;
    return *this;
}

ReportControl& ReportControl::setWordWrap(bool on)
{
    wordWrap = on;
    return *this;
}

ReportControl& ReportControl::setPicture(const QImage& image, ReportItem::Fit f)
{
    picture = image;
    fit = f;
    return *this;
}

// ---------------------------------------------------------------- sections

ReportSection::ReportSection(ReportLayout* layout, Kind kind, const QString& name)
    : m_layout(layout), m_kind(kind), m_name(name)
{
}

ReportControl& ReportSection::add(ReportControl::Kind kind, const QString& name, const QRectF& r)
{
    // The section owns each control through a unique_ptr, so the reference returned stays valid as
    // m_controls grows.
    auto c = std::make_unique<ReportControl>(this, kind, name);
    c->rect = r;
    ReportControl& ref = *c;
    m_controls.push_back(std::move(c));
    // The layout's lookup by name keeps the first control registered under a name; a later
    // duplicate is found only through its section's find.
    m_layout->registerControl(&ref);
    return ref;
}

ReportControl& ReportSection::addLabel(const QString& name, double left, double top, double width, double height,
                                       const QString& caption)
{
    ReportControl& c = add(ReportControl::Kind::Label, name, QRectF(left, top, width, height));
    // The caption goes straight into the text. bind fills only Field controls, so a label's
    // caption is never replaced.
    c.m_text = caption;
    return c;
}

ReportControl& ReportSection::addField(const QString& name, double left, double top, double width, double height,
                                       const QString& dataField, const QString& format)
{
    ReportControl& c = add(ReportControl::Kind::Field, name, QRectF(left, top, width, height));
    c.dataField = dataField;
    c.outputFormat = format;
    return c;
}

ReportControl& ReportSection::addSum(const QString& name, double left, double top, double width, double height,
                                     const QString& dataField, ReportControl::Scope scope, const QString& format)
{
    // A sum is a field marked Sum; the engine's constructor gathers it into its sums list. Its
    // scope decides when it restarts: Page sums restart in openPage, Group sums in resetGroupSums.
    ReportControl& c = addField(name, left, top, width, height, dataField, format);
    c.summary = ReportControl::Summary::Sum;
    c.scope = scope;
    return c;
}

ReportControl& ReportSection::addPageNumber(const QString& name, double left, double top, double width,
                                            double height, const QString& format)
{
    // With no data field its column is -1; bind gives it L.m_pageNumber, and put formats that
    // again when it places the item.
    ReportControl& c = addField(name, left, top, width, height, {}, format);
    c.summary = ReportControl::Summary::PageNumber;
    return c;
}

ReportControl& ReportSection::addPageCount(const QString& name, double left, double top, double width, double height,
                                           const QString& format)
{
    // Its text stays empty while pages are laid out; endRows writes the page total into each such
    // item once it is known.
    ReportControl& c = addField(name, left, top, width, height, {}, format);
    c.summary = ReportControl::Summary::PageCount;
    return c;
}

ReportControl& ReportSection::addLine(const QString& name, double x1, double y1, double x2, double y2)
{
    // The rect is normalized so a line drawn leftward or upward still has a positive size:
    // (100,50) to (10,20) gives the rect (10,20,90,30), while the line keeps its direction.
    ReportControl& c = add(ReportControl::Kind::Line, name, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    c.line = QLineF(x1, y1, x2, y2);
    return c;
}

ReportControl& ReportSection::addRectangle(const QString& name, double left, double top, double width, double height)
{
    ReportControl& c = add(ReportControl::Kind::Rectangle, name, QRectF(left, top, width, height));
    // A rectangle is drawn with its border unless the caller turns it off.
    c.border = true;
    return c;
}

ReportControl& ReportSection::addPicture(const QString& name, double left, double top, double width, double height)
{
    return add(ReportControl::Kind::Picture, name, QRectF(left, top, width, height));
}

ReportControl& ReportSection::addSubreport(const QString& name, double left, double top, double width, double height)
{
    return add(ReportControl::Kind::Subreport, name, QRectF(left, top, width, height));
}

ReportControl* ReportSection::find(const QString& name) const
{
    // Linear search, first match, only among this section's controls.
    for (const auto& c : m_controls)
        if (c->name() == name) return c.get();
    return nullptr;
}

// ---------------------------------------------------------------- data control

RowSet DataControl::open() const
{
    // A query function takes precedence over stored rows; with neither, the result is an empty row
    // set.
    if (query) return query();
    if (m_rows) return *m_rows;
    RowSet none;
    return none;
}

// ---------------------------------------------------------------- engine

// Lays a layout out over its rows: into pages, or (for a subreport) into one
// band of unlimited height.
struct ReportEngine {
    // The layout being run. Its row, page number and running flag are what its events read during
    // the run.
    ReportLayout& L;
    // The engine's own handle on the data. bind and accumulate read it, and layOutRow moves its
    // cursor in step with the row index.
    RowSet rows;
    int rowCount = 0;
    // Band mode has no page breaks, headers repeated per page or page footer, and its height is
    // unbounded.
    bool band;
    // The pages go to the engine's own document; a layout that streams its
    // pages to the preview moves them to the one the preview shows.
    ReportDocument own;
    // Where pages go. start points it at the layout's document when streaming, so later pages land
    // in the one the preview already shows.
    ReportDocument* docp = &own;
    QSizeF pageSize;
    double left = 0;
    double width = 0;
    double y = 0;
    // The y a section may reach on this page: above the bottom margin and the page footer.
    double bodyBottom = 0;
    // False until a body section is placed on the page. Breaks are only taken when it is true, so
    // no page is ever left without body.
    bool pageHasBody = false;
    // Set by a section that breaks after itself; the break is taken before the next section
    // placed, so the report never ends on an empty page.
    bool breakPending = false;
    // Groups whose header is printed and whose footer is not yet.
    int openGroups = 0;
    bool reportHeaderDone = false;
    // Every control of every section, used to rebind columns when a subreport opens its own rows.
    std::vector<ReportControl*> all;
    // Fields that sum or count, updated by accumulate and reset by page or group.
    std::vector<ReportControl*> sums;
    // Column of each group's field in the rows, or -1 when the group has no field or the column is
    // absent.
    std::vector<int> groupCols;
    // Where a page-count item sits: the page index and the item's index among that page's own
    // items, filled in by endRows.
    struct PageCountRef {
        int page;
        size_t item;
        QString format;
    };
    std::vector<PageCountRef> pageCounts;

    ReportEngine(ReportLayout& layout, const RowSet& r, bool asBand, double bandWidth)
        : L(layout), rows(r), band(asBand)
    {
        rowCount = rows.size();
        // A band is as wide as its subreport control, with zero height and no margin; a page takes
        // its size, left margin and width from the layout's page.
        if (band) {
            pageSize = QSizeF(bandWidth, 0);
            width = bandWidth;
        } else {
            pageSize = L.page.pageSize();
            left = L.page.leftMargin;
            width = L.page.printableWidth();
        }
        // Controls outside any group's header and footer reset with the innermost group (ng - 1).
        // With groups 0 and 1, a detail sum gets 1 and resets on any change; a sum in group 0's
        // footer gets 0 and resets only when group 0 changes.
        const int ng = int(L.m_groups.size());
        for (const ReportGroup& g : L.m_groups)
            groupCols.push_back(g.dataField.isEmpty() ? -1 : rows.columnIndex(g.dataField));
        for (ReportSection* s : L.sections()) {
            int groupOf = ng - 1;
            for (int g = 0; g < ng; ++g)
                if (L.m_groups[size_t(g)].header == s || L.m_groups[size_t(g)].footer == s) groupOf = g;
            for (const auto& c : s->controls()) {
                ReportControl* ctl = c.get();
                all.push_back(ctl);
                // Each run starts afresh: columns are looked up in these rows, and running totals
                // and format caches from an earlier run are dropped.
                ctl->m_col = ctl->dataField.isEmpty() ? -1 : rows.columnIndex(ctl->dataField);
                ctl->m_sum = 0;
                ctl->m_count = 0;
                ctl->m_formatted.reset();
                ctl->m_dates.clear();
                ctl->m_resetGroup = groupOf;
                if (ctl->m_kind == ReportControl::Kind::Field
                    && (ctl->summary == ReportControl::Summary::Sum || ctl->summary == ReportControl::Summary::Count))
                    sums.push_back(ctl);
            }
        }
    }

    void setRow(int r)
    {
        // The row ReportLayout::field and fieldAt answer for while events run.
        L.m_row = r;
    }

    // Equal for formatting: the same kind and the same content, a number to
    // the bit (so -0 is not 0) and a date-time in the same date, time and spec.
    static bool sameValue(const Value& a, const Value& b)
    {
        // Values of different kinds are never equal, so a number and its text form are formatted
        // separately.
        if (a.kind() != b.kind()) return false;
        switch (a.kind()) {
        // Two nulls are equal, so a run of empty cells is formatted once.
        case Value::Kind::Null: return true;
        case Value::Kind::Text: return a.toString() == b.toString();
        // Compared by bits, so -0 and 0 differ (they may format differently), and a NaN equals a
        // NaN with the same bits.
        case Value::Kind::Number: {
            const double x = a.toDouble(), y = b.toDouble();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        // Only valid local or UTC date-times can match; any other spec always counts as different
        // and is formatted again.
        case Value::Kind::DateTime: {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            const Qt::TimeSpec spec = x.timeSpec();
            return x.isValid() && y.isValid() && spec == y.timeSpec() && (spec == Qt::LocalTime || spec == Qt::UTC)
                && x.date() == y.date() && x.time() == y.time();
        }
        // Blobs never match and are always formatted anew.
        case Value::Kind::Blob: break;
        }
        return false;
    }

    // A local or UTC date-time as one number: its day, time and spec.
    static std::optional<qint64> dateKey(const Value& v)
    {
        if (v.kind() != Value::Kind::DateTime) return std::nullopt;
        const QDateTime d = v.toDateTime();
        const Qt::TimeSpec spec = d.timeSpec();
        if (!d.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC)) return std::nullopt;
        // Milliseconds since the start of Julian day 0, doubled, plus one for UTC. Day 2451545 at
        // midnight local gives 2451545 x 86400000 x 2 = 423626976000000, and the same wall time in
        // UTC gives one more. A local time and a UTC time that read the same never share a key.
        return (d.date().toJulianDay() * 86400000 + d.time().msecsSinceStartOfDay()) * 2 + (spec == Qt::UTC ? 1 : 0);
    }

    // A field's value in its format, as the field last made it when the
    // value and the format are the same.
    static QString formatted(ReportControl& ctl)
    {
        // First cache: the last value, format and text. A field repeating its previous row's value
        // costs one comparison.
        auto& last = ctl.m_formatted;
        if (last && last->format == ctl.outputFormat && sameValue(last->value, ctl.m_value)) return last->text;
        QString text;
        if (const std::optional<qint64> key = dateKey(ctl.m_value)) {
            // Second cache, for date-times only: texts by dateKey for one format. It is emptied
            // when the format changes or 4096 dates are held, so it never grows past that.
            if (ctl.m_datesFormat != ctl.outputFormat || ctl.m_dates.size() >= 4096) {
                ctl.m_dates.clear();
                ctl.m_datesFormat = ctl.outputFormat;
            }
            if (const auto it = ctl.m_dates.constFind(*key); it != ctl.m_dates.cend()) {
                text = *it;
            } else {
                text = DisplayFormat::apply(ctl.m_value, ctl.outputFormat);
                ctl.m_dates.insert(*key, text);
            }
        } else {
            text = DisplayFormat::apply(ctl.m_value, ctl.outputFormat);
        }
        // The cache is rebuilt even when the map answered, so the next row with the same value
        // hits the first cache.
        if (!last) last.emplace();
        last->value = ctl.m_value;
        // An equal format is left as it is, so the cached string keeps the characters it already
        // shares.
        if (!sameText(last->format, ctl.outputFormat)) last->format = ctl.outputFormat;
        last->text = text;
        return text;
    }

    // Fills the controls of a section for the current row and runs its event.
    void bind(ReportSection& s)
    {
        // Outside the rows (-1 before the first row, or an empty report), bound fields get a null
        // value.
        const int r = L.m_row;
        for (const auto& c : s.controls()) {
            ReportControl& ctl = *c;
            if (ctl.m_kind != ReportControl::Kind::Field) continue;
            ctl.m_textSet = false;
            switch (ctl.summary) {
            case ReportControl::Summary::None:
                if (ctl.m_col >= 0) {
                    // The text is formatted now, before the event, so the event sees the text it
                    // would print.
                    ctl.m_value = r >= 0 && r < rowCount ? rows.at(r, ctl.m_col) : Value();
                    ctl.m_text = formatted(ctl);
                } else {
                    // Unbound, or its column is not in the data: the caller's text stays.
                    ctl.m_value = Value::text(ctl.m_text);
                }
                break;
            case ReportControl::Summary::Sum:
                // A sum shows its running total when it is bound. A group footer bound at a break
                // shows the rows accumulated up to the row before.
                ctl.m_value = Value::number(ctl.m_sum);
                ctl.m_text = DisplayFormat::apply(ctl.m_value, ctl.outputFormat);
                break;
            case ReportControl::Summary::Count:
                ctl.m_value = Value::number(double(ctl.m_count));
                ctl.m_text = DisplayFormat::apply(ctl.m_value, ctl.outputFormat);
                break;
            case ReportControl::Summary::PageNumber:
                ctl.m_value = Value::number(L.m_pageNumber);
                ctl.m_text = DisplayFormat::apply(ctl.m_value, ctl.outputFormat);
                break;
            // The page count is not known yet; endRows fills the item put records.
            case ReportControl::Summary::PageCount: ctl.m_text.clear(); break;
            }
            ctl.m_textSet = false;
        }
        if (s.onFormat) {
            // Each control's format is kept before the event, so a format the event changes can be
            // spotted afterwards.
            std::vector<QString>& formats = m_formats;
            formats.clear();
            for (const auto& c : s.controls()) formats.push_back(c->outputFormat);
            s.onFormat(s);
            // A format changed by the event applies to the value unless the
            // event wrote the text itself.
            for (size_t i = 0; i < s.controls().size(); ++i) {
                ReportControl& ctl = *s.controls()[i];
                // A field is reformatted only when the event changed its format and did not write
                // its text. Changing "0" to "0.00" reformats the value; setText keeps the text.
                // Page counts are skipped, since they are filled at the end.
                if (ctl.m_kind == ReportControl::Kind::Field && !ctl.m_textSet && ctl.outputFormat != formats[i]
                    && ctl.summary != ReportControl::Summary::PageCount)
                    ctl.m_text = formatted(ctl);
            }
        }
    }

    // The controls' formats before a format event (kept for its room).
    std::vector<QString> m_formats;

    struct Laid {
        double height = 0;
        std::vector<double> heights;                  // per control
        std::vector<std::optional<ReportPage>> bands; // subreports; empty when none
    };

    Laid measure(ReportSection& s)
    {
        // The section starts at its designed height; controls raise it only if the section itself
        // may grow.
        Laid out;
        out.height = s.height;
        const size_t n = s.controls().size();
        out.heights.resize(n);
        for (size_t i = 0; i < n; ++i) {
            ReportControl& ctl = *s.controls()[i];
            double h = ctl.rect.height();
            // A non-wrapping text grows at most to one line height; a wrapping one grows to the
            // height its words need within the control's width.
            if (ctl.visible && ctl.canGrow) {
                if (ctl.m_kind == ReportControl::Kind::Label || ctl.m_kind == ReportControl::Kind::Field) {
                    // Growth only raises a control: a text shorter than its box keeps the designed
                    // height.
                    const double need = ctl.wordWrap
                        ? ReportFonts::wrappedHeight(ctl.font, ctl.rect.width(), ctl.m_text, ctl.align)
                        : ReportFonts::lineHeight(ctl.font);
                    h = qMax(h, need);
                }
            }
            // Each measure runs the subreport afresh, so a subreport in a repeated section is laid
            // out once per placement.
            if (ctl.visible && ctl.m_kind == ReportControl::Kind::Subreport && ctl.subreport) {
                // The empty row set is replaced in runBand by the rows the subreport's own data
                // control opens.
                ReportEngine sub(*ctl.subreport, RowSet(), true, ctl.rect.width());
                ReportPage p = sub.runBand();
                // A subreport that may not grow keeps its designed height, and its band is still
                // placed whole.
                if (ctl.canGrow) h = qMax(h, p.size.height());
                // Only sections with subreports have bands.
                if (out.bands.empty()) out.bands.resize(n);
                out.bands[i] = std::move(p);
            }
            out.heights[i] = h;
            // A control at top 100 needing 450 raises a 300-high growing section to 550; an
            // invisible control never raises it.
            if (s.canGrow && ctl.visible) out.height = qMax(out.height, ctl.rect.top() + h);
        }
        return out;
    }

    bool hasContent(const ReportSection& s, const Laid& laid) const
    {
        return laid.height > 0 || !s.controls().empty();
    }

    ReportDocument& doc() { return *docp; }
    ReportPage& current() { return doc().pages.back(); }

    void put(ReportSection& s, const Laid& laid, double top)
    {
        ReportPage& pg = current();
        // Index of the current page, recorded for page-count items filled at the end.
        const int pageIndex = int(doc().pages.size()) - 1;
        // The back colour is one rect across the printable width at the section's top, put before
        // the controls so they draw over it.
        if (s.backColor.isValid() && laid.height > 0) {
            ReportItem it;
            it.kind = ReportItem::Kind::Rect;
            ReportStyle st;
            st.name = s.name();
            st.section = s.name();
            st.fill = s.backColor;
            it.setStyle(backStyleOf(s, st));
            it.setRect(QRectF(left, top, width, laid.height));
            pg.items.push_back(std::move(it));
        }
        // Offset of the section on the page: the left margin and the y it starts at.
        const QPointF off(left, top);
        // Captions, rules, boxes and pictures in a row are laid out at the
        // section's origin and placed by reference to the block the section
        // keeps of them: a heading printed on every page or every group is
        // held once.
        std::vector<ReportItem>& run = m_run;
        run.clear();
        size_t runs = 0;
        const auto placeRun = [&] {
            if (run.empty()) return;
            // Blocks are indexed by run number, so the second run of fixed items on every page
            // reuses the second block.
            if (s.m_blocks.size() <= runs) s.m_blocks.resize(runs + 1);
            QExplicitlySharedDataPointer<ReportItemBlock>& block = s.m_blocks[runs];
            // A run equal to the block's items reuses the block. Otherwise a new block is made
            // instead of changing the one earlier pages placed.
            if (!block || block->items != run) {
                block = new ReportItemBlock;
                block->items = run;
            }
            // The block is placed at the section's offset; its items keep coordinates relative to
            // the section.
            pg.items.place(block.data(), off);
            run.clear();
            ++runs;
        };
        for (size_t i = 0; i < s.controls().size(); ++i) {
            ReportControl& ctl = *s.controls()[i];
            if (!ctl.visible) continue;
            const bool fixed = ctl.m_kind == ReportControl::Kind::Label || ctl.m_kind == ReportControl::Kind::Line
                || ctl.m_kind == ReportControl::Kind::Rectangle || ctl.m_kind == ReportControl::Kind::Picture;
            // Fields and subreports end the pending run first, so items stay in control order.
            if (!fixed) placeRun();
            // Fixed items are laid out at the section's origin for the block; the others at their
            // place on the page.
            const QPointF at = fixed ? QPointF() : off;
            ReportItem it;
            // The style's parts that vary by kind; the others are the control's.
            const QColor* color = &ctl.foreColor;
            const QColor* fill = &ctl.backColor;
            const ReportFont* font = &kNoFont;
            const QString* format = &kNoFormat;
            switch (ctl.m_kind) {
            case ReportControl::Kind::Label:
            case ReportControl::Kind::Field: {
                it.kind = ReportItem::Kind::Text;
                it.setRect(QRectF(ctl.rect.topLeft() + at, QSizeF(ctl.rect.width(), laid.heights[i])));
                it.align = ctl.align;
                it.border = ctl.border;
                // place binds a section before it may break the page, so bind's page number can be
                // one page behind. It is formatted again here: bound on page 3 and then broken,
                // the item shows 4.
                const bool pageNumber = ctl.summary == ReportControl::Summary::PageNumber && !ctl.m_textSet;
                const QString pageText =
                    pageNumber ? DisplayFormat::apply(Value::number(L.m_pageNumber), ctl.outputFormat) : QString();
                const ReportControl::Placed& fitted =
                    fitPlaced(ctl, pageNumber ? pageText : ctl.m_text, it.rect().size(), ctl.font, ctl.wordWrap);
                // The text first: a value equal to it is then held as the text.
                it.text = fitted.text;
                // Only bound fields and sums or counts that the event left alone carry their value
                // and format. Labels, unbound fields and page numbers carry text only.
                if (ctl.m_kind == ReportControl::Kind::Field && !ctl.m_textSet
                    && ((ctl.summary == ReportControl::Summary::None && ctl.m_col >= 0)
                        || ctl.summary == ReportControl::Summary::Sum
                        || ctl.summary == ReportControl::Summary::Count)) {
                    it.setValue(ctl.m_value);
                    format = &ctl.outputFormat;
                }
                // Taken before this item is pushed at the end of the iteration, the own count is
                // the index the item gets among the page's own items.
                if (ctl.summary == ReportControl::Summary::PageCount && !ctl.m_textSet)
                    pageCounts.push_back({pageIndex, pg.items.ownCount(), ctl.outputFormat});
                it.wrap = fitted.fitWrap;
                it.clipped = fitted.clipped;
                font = &fitted.fitFont;
                break;
            }
            case ReportControl::Kind::Line:
                it.kind = ReportItem::Kind::Line;
                it.setLine(ctl.line.translated(at));
                // A line has no fill.
                fill = &kNoColor;
                break;
            case ReportControl::Kind::Rectangle:
                it.kind = ReportItem::Kind::Rect;
                it.setRect(ctl.rect.translated(at));
                it.border = ctl.border;
                // Rectangles and pictures draw their border in the border colour, not the fore
                // colour.
                color = &ctl.borderColor;
                break;
            case ReportControl::Kind::Picture:
                it.kind = ReportItem::Kind::Picture;
                it.setRect(ctl.rect.translated(at));
                it.setPicture(ctl.picture);
                it.fit = ctl.fit;
                it.border = ctl.border;
                color = &ctl.borderColor;
                break;
            case ReportControl::Kind::Subreport: {
                // A subreport with no band (invisible, or without a layout) adds nothing.
                if (i >= laid.bands.size() || !laid.bands[i]) continue;
                const QPointF subOff = ctl.rect.topLeft() + at;
                // Copied from where they are placed: the band keeps no copy.
                const ReportItems& subItems = laid.bands[i]->items;
                // Every item of the band, placed ones included, is copied onto the page as a plain
                // item, moved by the control's position plus the section's offset.
                for (auto at = subItems.begin(); at != subItems.end(); ++at) {
                    ReportItem sub = at.placed();
                    sub.translate(subOff);
                    pg.items.push_back(std::move(sub));
                }
                continue;
            }
            }
            // Subreport items skip this: they keep the styles their own layout gave them.
            it.setStyle(styleOf(ctl, s, *color, *fill, *font, *format));
            // Fixed items go into the run for the section's block; fields go straight onto the
            // page.
            if (fixed) run.push_back(std::move(it));
            else pg.items.push_back(std::move(it));
        }
        placeRun();
    }
    // The items of the run being gathered (kept for its room).
    std::vector<ReportItem> m_run;

    inline static const ReportFont kNoFont{};
    inline static const QString kNoFormat{};
    inline static const QColor kNoColor{};

    // Texts a style was copied from share their characters with it.
    static bool sameText(const QString& a, const QString& b)
    {
        // Copies of one QString share their characters (Qt's implicit sharing), so equal pointer
        // and size answer without comparing; otherwise the texts are compared.
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    // The shared style of a control's item: the one it was last given when
    // nothing changed (compared in place, without building a style), looked
    // up otherwise.
    static const ReportStyle* styleOf(ReportControl& ctl, const ReportSection& s, const QColor& color,
                                      const QColor& fill, const ReportFont& font, const QString& format)
    {
        // Every part of the last style is compared against the inputs in place; if all match, the
        // held pointer is returned without building or interning a style.
        const auto& [last, held] = ctl.m_style;
        if (held && last.color == color && last.fill == fill && last.penWidth == ctl.lineWidth && sameText(last.format, format)
            && sameText(last.font.family, font.family) && last.font.size == font.size && last.font.bold == font.bold
            && last.font.italic == font.italic && last.font.underline == font.underline && sameText(last.name, ctl.name())
            && sameText(last.section, s.name()))
            return held;
        // Something changed: a full style is built and interned through the cached two-argument
        // overload.
        ReportStyle st;
        st.name = ctl.name();
        st.section = s.name();
        st.color = color;
        st.fill = fill;
        st.penWidth = ctl.lineWidth;
        st.font = font;
        st.format = format;
        return styleOf(ctl.m_style, st);
    }

    // The shared style of a section's back colour.
    static const ReportStyle* backStyleOf(ReportSection& s, const ReportStyle& st)
    {
        // Each section keeps two recent back styles, so a section whose back colour alternates
        // between two values finds both.
        for (const auto& [last, held] : s.m_backStyle)
            if (held && last == st) return held;
        auto& slot = s.m_backStyle[s.m_backNext];
        // Slots are overwritten alternately, 0 then 1 then 0.
        s.m_backNext = 1 - s.m_backNext;
        slot = {st, ReportStyle::intern(st)};
        return slot.second;
    }

    // The shared style equal to st: the one last used for the same control
    // when nothing changed, looked up otherwise.
    static const ReportStyle* styleOf(std::pair<ReportStyle, const ReportStyle*>& last, const ReportStyle& st)
    {
        // ReportStyle::intern is called only when the cached style differs, so equal styles reuse
        // one interned pointer.
        if (!last.second || !(last.first == st)) last = {st, ReportStyle::intern(st)};
        return last.second;
    }

    // Fits a control's text into its box, as the control did last time when
    // text, box and font are the same; the text is then shared.
    const ReportControl::Placed& fitPlaced(ReportControl& ctl, const QString& text, const QSizeF& box,
                                           const ReportFont& font, bool wrap)
    {
        auto& last = ctl.m_placed;
        // All of text, box, wrap and font must match. The returned reference is into ctl.m_placed
        // and only holds until this control's next fitPlaced.
        if (last && text == last->text && box == last->box && wrap == last->wrap && font == last->font) return *last;
        ReportControl::Placed p;
        // A text that comes back is the field's own again (see formatted).
        p.text = text;
        p.box = box;
        p.font = font;
        p.wrap = wrap;
        const ReportFonts::Fitted f = ReportFonts::fit(font, box, text, wrap);
        p.fitFont = f.font;
        p.fitWrap = f.wrap;
        p.clipped = f.clipped;
        last = std::move(p);
        return *last;
    }


    void openPage()
    {
        // Pages of a report hold about as many items as the one before.
        const size_t expected = doc().pages.empty() ? 0 : doc().pages.back().items.ownCount();
        // The new page reserves as many items as the last page's own, to avoid regrowing its list.
        doc().pages.push_back(ReportPage{pageSize, {}});
        current().items.reserve(expected);
        // The number goes up before the headers are bound, so headers show this page's number.
        ++L.m_pageNumber;
        y = band ? 0 : L.page.topMargin;
        pageHasBody = false;
        // Page sums restart on every page, including the first.
        for (ReportControl* c : sums)
            if (c->scope == ReportControl::Scope::Page) {
                c->m_sum = 0;
                c->m_count = 0;
            }
        // The report header goes only on the first page, above the page header.
        if (!reportHeaderDone) {
            reportHeaderDone = true;
            placeFixed(L.reportHeader());
        }
        // In band mode there is no page header or footer.
        if (!band) {
            placeFixed(L.pageHeader());
            const ReportSection& pf = L.pageFooter();
            // The footer's designed height is kept clear: a page 16838 high with bottom margin
            // 1440 and a 500-high footer gives 14898.
            bodyBottom = pageSize.height() - L.page.bottomMargin - (pf.visible ? pf.height : 0);
        } else {
            // A band never breaks.
            bodyBottom = 1e12;
        }
    }

    void closePage()
    {
        // A band has no page footer.
        if (band) return;
        ReportSection& pf = L.pageFooter();
        bind(pf);
        // The footer sits at a fixed place above the bottom margin, wherever the body ended.
        if (pf.visible) put(pf, measure(pf), pageSize.height() - L.page.bottomMargin - pf.height);
        // A page is whole: the room its list grew into is given back when
        // it is worth a copy.
        ReportItems& items = current().items;
        // Shrink when unused room exceeds an eighth of the items: 800 items in room for 1000
        // shrink (200 > 100); 900 items do not (100 < 112).
        if (items.capacity() - items.ownCount() > items.ownCount() / 8) items.shrink_to_fit();
    }

    // Report header and page header: where the page starts, no break.
    void placeFixed(ReportSection& s)
    {
        // Bound even when hidden, so its events run on each page.
        bind(s);
        if (!s.visible) return;
        const Laid laid = measure(s);
        if (!hasContent(s, laid)) return;
        // No break test, and pageHasBody stays false: a page holding only headers still takes its
        // first body section without breaking.
        put(s, laid, y);
        y += laid.height;
    }

    // A new page, and on it the headers of the groups that go on.
    void newPage()
    {
        closePage();
        openPage();
        // Repeating headers of groups still open come back outer to inner on the new page.
        for (int g = 0; g < openGroups; ++g) {
            ReportSection& h = *L.m_groups[size_t(g)].header;
            if (h.repeat) placeFixed(h);
        }
    }

    // The group whose header s is; -1 for other sections.
    int headerLevel(const ReportSection& s) const
    {
        for (size_t g = 0; g < L.m_groups.size(); ++g)
            if (L.m_groups[g].header == &s) return int(g);
        return -1;
    }

    // What must fit under a group header so that it does not end a page:
    // the inner groups' headers and one detail line, as designed.
    double keptWith(int level) const
    {
        // Designed heights, not grown ones. Groups 0 to 2 with inner headers of 300 and 250 and a
        // 200 detail keep 750 under group 0's header.
        double h = 0;
        for (size_t g = size_t(level) + 1; g < L.m_groups.size(); ++g) {
            const ReportSection& inner = *L.m_groups[g].header;
            if (inner.visible) h += inner.height;
        }
        if (L.m_detail->visible) h += L.m_detail->height;
        return h;
    }

    void place(ReportSection& s)
    {
        bind(s);
        if (!s.visible) return;
        const Laid laid = measure(s);
        if (!hasContent(s, laid)) return;
        if (!band) {
            const bool before = s.newPage == ReportSection::NewPage::Before
                || s.newPage == ReportSection::NewPage::BeforeAfter;
            // Only repeating group headers keep room for what follows them; other sections need
            // only their own height.
            const int level = s.repeat ? headerLevel(s) : -1;
            const double need = laid.height + (level >= 0 ? keptWith(level) : 0);
            // Breaks before a section, or pending from the last one, are taken only if the page
            // has body, so they never leave a blank page.
            if ((breakPending || before) && pageHasBody) newPage();
            else if (y + need > bodyBottom + 0.5 && pageHasBody) newPage();
            breakPending = false;
        }
        put(s, laid, y);
        y += laid.height;
        pageHasBody = true;
        // The break waits for the next section placed, so the last section never leaves an empty
        // page after it.
        if (s.newPage == ReportSection::NewPage::After || s.newPage == ReportSection::NewPage::BeforeAfter)
            breakPending = true;
    }

    QString groupKey(int g, int r) const
    {
        const int col = groupCols[size_t(g)];
        // Keys compare as text; a group with no column always has an empty key and never breaks
        // after the first row.
        return col < 0 ? QString() : rows.at(r, col).toString();
    }

    void resetGroupSums(int level)
    {
        // Only group-scoped sums whose reset group is at or inside the changed level: a change at
        // level 0 resets all of them.
        for (ReportControl* c : sums)
            if (c->scope == ReportControl::Scope::Group && c->m_resetGroup >= level) {
                c->m_sum = 0;
                c->m_count = 0;
            }
    }

    // Page sums count a row on the page its detail went to.
    void accumulate(int r, bool pageScope)
    {
        // Each row passes here twice: non-page sums before the detail, page sums after it. A row
        // whose detail breaks the page then counts on the new page, after openPage has reset them.
        for (ReportControl* c : sums) {
            if ((c->scope == ReportControl::Scope::Page) != pageScope) continue;
            const Value& v = c->m_col >= 0 ? rows.at(r, c->m_col) : Value();
            // A count with a data field skips null values; one without counts every row.
            if (c->summary == ReportControl::Summary::Sum) c->m_sum += v.toDouble();
            else if (c->dataField.isEmpty() || !v.isNull()) ++c->m_count;
        }
    }

    // The rows are laid out in steps (see ReportLayout::startRun): first the
    // report's start, then rows a number at a time, then its end.
    int nextRow = 0;

    void beginRows()
    {
        openGroups = 0;
        nextRow = 0;
        // The first row is current before the first page opens, so report and page headers bind to
        // it; an empty report binds with -1.
        setRow(rowCount > 0 ? 0 : -1);
        // The cursor and the row index move together: moveFirst here, moveNext in layOutRow.
        if (rowCount > 0) rows.moveFirst();
        openPage();
    }

    bool rowsDone() const { return nextRow >= rowCount; }

    void layOutRow(int r)
    {
        const int ng = int(L.m_groups.size());
        int level = 0;
        // Level is the outermost group whose key differs from the previous row's; ng means no
        // group changed.
        if (r > 0) {
            level = ng;
            for (int g = 0; g < ng; ++g)
                if (groupKey(g, r) != groupKey(g, r - 1)) {
                    level = g;
                    break;
                }
            // Footers are placed innermost first down to the changed level, still bound to the
            // previous row, since setRow comes after.
            if (level < ng) {
                for (int g = ng - 1; g >= level; --g) {
                    place(*L.m_groups[size_t(g)].footer);
                    openGroups = g;
                }
            }
            // Only rows after the first move the cursor, since beginRows already moved it to the
            // first.
            rows.moveNext();
        }
        setRow(r);
        // The first row opens every group. A change at level 1 of two groups reopens only group 1,
        // after its sums restart.
        if (r == 0 || level < ng) {
            resetGroupSums(level);
            for (int g = level; g < ng; ++g) {
                place(*L.m_groups[size_t(g)].header);
                openGroups = g + 1;
            }
        }
        accumulate(r, false);
        place(L.detail());
        accumulate(r, true);
    }

    // Lays out up to count rows; the pages grow as they go.
    void stepRows(int count)
    {
        // Each call lays out at least one row even for a count of 0, and never past the last row.
        for (const int end = qMin(rowCount, nextRow + qMax(count, 1)); nextRow < end; ++nextRow) layOutRow(nextRow);
    }

    void endRows()
    {
        const int ng = int(L.m_groups.size());
        // With no rows, no group was opened, so no group footer prints.
        if (rowCount > 0)
            for (int g = ng - 1; g >= 0; --g) {
                place(*L.m_groups[size_t(g)].footer);
                openGroups = g;
            }
        // The report footer may break to a new page like any section; the page is then closed with
        // its footer.
        place(L.reportFooter());
        closePage();
        // Page counts are filled now that the total is known, and refitted because the total's
        // text may be wider than the empty text first fitted.
        for (const PageCountRef& ref : pageCounts) {
            ReportItem& it = doc().pages[size_t(ref.page)].items.own(ref.item);
            it.text = DisplayFormat::apply(Value::number(doc().pageCount()), ref.format);
            ReportFonts::fitText(it);
        }
        doc().title = L.caption;
    }

    void layoutRows()
    {
        beginRows();
        stepRows(rowCount);
        endRows();
    }

    ReportDocument runPages()
    {
        layoutRows();
        // The document is moved out; the engine has no pages left.
        return std::move(doc());
    }

    // A subreport: its report start, its own rows, one band.
    ReportPage runBand()
    {
        // A subreport runs inside its parent's placing: page number, row and running flag are
        // saved and restored after.
        const int savedPage = L.m_pageNumber;
        const int savedRow = L.m_row;
        const bool wasRunning = L.m_running;
        L.m_running = true;
        // Its page count starts at 0; openPage makes its one band page 1.
        L.m_pageNumber = 0;
        L.reportStart();
        // The subreport opens its own rows; columns of groups and controls are looked up again for
        // them, since the constructor saw none.
        rows = L.dcRepo.open();
        rowCount = rows.size();
        groupCols.clear();
        for (const ReportGroup& g : L.m_groups)
            groupCols.push_back(g.dataField.isEmpty() ? -1 : rows.columnIndex(g.dataField));
        for (ReportControl* c : all) c->m_col = c->dataField.isEmpty() ? -1 : rows.columnIndex(c->dataField);
        // Events of the subreport read fields through L.m_rows.
        L.m_rows = rows;
        layoutRows();
        L.reportEnd();
        // Only the first page is taken; a band never breaks, so it is the only one.
        ReportPage p = doc().pages.empty() ? ReportPage{} : std::move(doc().pages.front());
        // Everything of a band lies on its one page: its height is where the
        // last section ended.
        p.size = QSizeF(width, y);
        L.m_pageNumber = savedPage;
        L.m_row = savedRow;
        L.m_running = wasRunning;
        return p;
    }
};

// ---------------------------------------------------------------- layout

ReportLayout::ReportLayout()
{
    // The five fixed sections; newSection owns them, so the pointers stay valid for the layout's
    // life.
    m_reportHeader = newSection(ReportSection::Kind::ReportHeader, QStringLiteral("ReportHeader"));
    m_pageHeader = newSection(ReportSection::Kind::PageHeader, QStringLiteral("PageHeader"));
    m_detail = newSection(ReportSection::Kind::Detail, QStringLiteral("Detail"));
    m_pageFooter = newSection(ReportSection::Kind::PageFooter, QStringLiteral("PageFooter"));
    m_reportFooter = newSection(ReportSection::Kind::ReportFooter, QStringLiteral("ReportFooter"));
}

ReportLayout::~ReportLayout() = default;

ReportSection* ReportLayout::newSection(ReportSection::Kind kind, const QString& name)
{
    m_owned.push_back(std::make_unique<ReportSection>(this, kind, name));
    return m_owned.back().get();
}

ReportGroup& ReportLayout::addGroup(const QString& headerName, const QString& footerName, const QString& dataField)
{
    ReportGroup g;
    g.header = newSection(ReportSection::Kind::GroupHeader, headerName);
    g.footer = newSection(ReportSection::Kind::GroupFooter, footerName);
    g.dataField = dataField;
    m_groups.push_back(g);
    return m_groups.back();
}

std::vector<ReportSection*> ReportLayout::sections() const
{
    // Order of print as designed: report and page header, group headers outer to inner, detail,
    // group footers inner to outer, page and report footer. The engine gathers controls in this
    // order.
    std::vector<ReportSection*> out{m_reportHeader, m_pageHeader};
    for (const ReportGroup& g : m_groups) out.push_back(g.header);
    out.push_back(m_detail);
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) out.push_back(it->footer);
    out.push_back(m_pageFooter);
    out.push_back(m_reportFooter);
    return out;
}

ReportSection* ReportLayout::section(const QString& name) const
{
    // First section by name, group sections included.
    for (const auto& s : m_owned)
        if (s->name() == name) return s.get();
    return nullptr;
}

void ReportLayout::registerControl(ReportControl* c)
{
    // The first control registered under a name wins.
    if (!m_byName.contains(c->name())) m_byName.insert(c->name(), c);
}

ReportControl* ReportLayout::findControl(const QString& name) const { return m_byName.value(name, nullptr); }

ReportControl& ReportLayout::control(const QString& name) const
{
    ReportControl* c = findControl(name);
    // Unlike findControl, a missing name throws std::out_of_range.
    if (!c) throw std::out_of_range("report control not found: " + name.toStdString());
    return *c;
}

Value ReportLayout::field(const QString& column) const
{
    // Null outside the current rows or for a column not in them.
    if (m_row < 0 || m_row >= m_rows.size()) return {};
    const int col = m_rows.columnIndex(column);
    return col < 0 ? Value() : m_rows.at(m_row, col);
}

const Value& ReportLayout::fieldAt(int column) const
{
    // Out-of-range asks get a reference to one static null, so the returned reference always stays
    // valid.
    static const Value none;
    if (m_row < 0 || m_row >= m_rows.size() || column < 0 || column >= m_rows.columnCount()) return none;
    return m_rows.at(m_row, column);
}

void ReportLayout::addTool(const QString& caption)
{
    // Each caption is kept once; an open preview is told on every call.
    if (!m_tools.contains(caption)) m_tools << caption;
    if (m_preview) m_preview->syncLayoutTools();
}

void ReportLayout::toolClick(const QString& caption) { Q_UNUSED(caption); }

ReportPreview* ReportLayout::preview() const { return m_preview.data(); }

void ReportLayout::closePreview()
{
    // The flag stops the running layout from handing its document to the preview when it finishes.
    m_closeRequested = true;
    if (m_preview) m_preview->close();
}

const ReportDocument& ReportLayout::run() { return execute(nullptr); }

const ReportDocument& ReportLayout::run(const RowSet& rows) { return execute(&rows); }

namespace {
// A report of more rows than this shows its first page while the rest lays
// out; a shorter one is laid out at once.
constexpr int kStreamRows = 2000;
// Each step from the event loop lays out rows for about this long.
constexpr qint64 kStepMs = 40;
} // namespace

const ReportDocument& ReportLayout::execute(const RowSet* given)
{
    // A run asked for while one is going, as from an event, returns the document as it stands.
    if (m_running) return *m_document;
    start(given, false);
    return *m_document;
}

bool ReportLayout::start(const RowSet* given, bool mayStream)
{
    // Marks the layout running for the scope. On leaving, normally or by an exception, it clears
    // the flag and the row, unless a streamed run goes on.
    struct Running {
        ReportLayout& l;
        bool keep = false;
        explicit Running(ReportLayout& x) : l(x) { l.m_running = true; }
        ~Running()
        {
            if (keep) return;
            l.m_running = false;
            l.m_row = -1;
        }
    } guard(*this);

    // Each run starts at page 0 with no current row, before reportStart's events.
    m_closeRequested = false;
    m_pageNumber = 0;
    m_row = -1;
    reportStart();
    // Rows the caller gives take precedence over the data control's.
    m_rows = given ? *given : dcRepo.open();
    auto engine = std::make_unique<ReportEngine>(*this, m_rows, false, 0);
    engine->beginRows();
    // Rows go one at a time until a second page opens, which means the first page is whole.
    if (mayStream && m_rows.size() > kStreamRows) {
        while (!engine->rowsDone() && engine->doc().pageCount() < 2) engine->stepRows(1);
        if (!engine->rowsDone()) {
            // The first page is whole: the preview shows it from here on
            // while the engine adds the others to the same document.
            *m_document = std::move(engine->own);
            engine->docp = m_document.get();
            m_engine = std::move(engine);
            // The layout stays running with its engine; continueRun carries on.
            guard.keep = true;
            return true;
        }
    }
    // Short reports, and long ones that fitted one page, finish here at once.
    engine->stepRows(m_rows.size());
    engine->endRows();
    *m_document = std::move(engine->own);
    m_hasRun = true;
    reportEnd();
    releaseRows();
    // The preview gets the document unless closePreview was called during the run.
    if (m_preview && !m_closeRequested) m_preview->setDocument(m_document);
    return false;
}

bool ReportLayout::startRun() { return start(nullptr, true); }

bool ReportLayout::continueRun()
{
    // With no engine, nothing is left to lay out.
    if (!m_engine) return true;
    // On an exception or on completion it drops the engine and ends the run; a normal return with
    // rows left keeps both.
    struct Ending {
        ReportLayout& l;
        bool done = false;
        ~Ending()
        {
            // Not done and no exception: the run continues on the next call.
            if (!done && std::uncaught_exceptions() == 0) return;
            l.m_engine.reset();
            l.m_running = false;
            l.m_row = -1;
        }
    } ending{*this};
    QElapsedTimer t;
    t.start();
    // At least one step of 64 rows per call; steps go on until about kStepMs has passed.
    do m_engine->stepRows(64);
    while (!m_engine->rowsDone() && t.elapsed() < kStepMs);
    // False means call again; true means the document is whole.
    if (!m_engine->rowsDone()) return false;
    m_engine->endRows();
    ending.done = true;
    m_engine.reset();
    m_hasRun = true;
    reportEnd();
    releaseRows();
    if (m_preview && !m_closeRequested) m_preview->setDocument(m_document);
    return true;
}

void ReportLayout::releaseRows()
{
    // The pages hold what they show: the answer, and the connection it
    // keeps, go while the preview stays open.
    m_rows = RowSet();
}

void ReportLayout::abandonRun()
{
    // Pages already laid out stay in the layout's document; only the engine and the rows go.
    if (!m_engine) return;
    m_engine.reset();
    m_running = false;
    m_row = -1;
    releaseRows();
}

} // namespace kelo

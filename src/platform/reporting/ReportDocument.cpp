/*
 * Implements a page's positioned items and the searches over them. Styles are interned into one
 * set for the whole program, so items hold a pointer and equal styles share it. Each item keeps
 * its value in a tagged union: a number, its own text, or local or UTC milliseconds. When that
 * cannot be done, a reference-counted Extra block holds the value, a picture and any box that
 * floats cannot keep exactly. ReportItems stores a page's own items plus runs of shared blocks,
 * and its const_iterator merges them in placing order, yielding run items as moved copies.
 * Non-const access first flattens every run into own items through ownAll.
 */
#include "ReportDocument.h"
#include <QHash>
#include <mutex>
#include <unordered_set>

namespace kelo {

namespace {
struct StyleHash {
    size_t operator()(const ReportStyle& s) const
    {
        // The hash reads the same fields the defaulted operator== compares, colours by rgba and
        // validity, so styles equal under it land in the same bucket.
        size_t h = qHashMulti(0, s.name, s.section, s.font.family, s.font.size, s.font.bold, s.font.italic,
                              s.font.underline, s.color.rgba(), s.color.isValid(), s.fill.rgba(), s.fill.isValid(),
                              s.penWidth, s.format);
        return h;
    }
};
} // namespace

const ReportStyle* ReportStyle::intern(const ReportStyle& s)
{
    // Nodes of an unordered_set keep their place: the pointers handed out
    // stay good while the set grows. Print jobs may run off the main thread.
    static std::mutex lock;
    static std::unordered_set<ReportStyle, StyleHash> styles;
    const std::lock_guard<std::mutex> hold(lock);
    // insert returns the element already present when an equal style exists, so equal styles
    // always yield one pointer; ReportItem::operator== relies on this by comparing style pointers.
    return &*styles.insert(s).first;
}

const ReportStyle* ReportStyle::plain()
{
    // Interned once, on the first call.
    static const ReportStyle* const p = intern(ReportStyle{});
    return p;
}

QLineF ReportItem::line() const
{
    const QRectF rect = this->rect();
    // Example: rect (10, 20, 100×50) with only m_rightToLeft set gives the line from (110, 20) to
    // (10, 70).
    const double x1 = m_rightToLeft ? rect.right() : rect.left();
    const double x2 = m_rightToLeft ? rect.left() : rect.right();
    const double y1 = m_bottomToTop ? rect.bottom() : rect.top();
    const double y2 = m_bottomToTop ? rect.top() : rect.bottom();
    return QLineF(x1, y1, x2, y2);
}

void ReportItem::setLine(const QLineF& l)
{
    // The box is normalized to a positive size, and the flags record the direction. Example: (100,
    // 50) to (0, 0) gives rect (0, 0, 100×50) with both flags set.
    setRect(QRectF(l.p1(), l.p2()).normalized());
    m_rightToLeft = l.x1() > l.x2();
    m_bottomToTop = l.y1() > l.y2();
}

ReportItem::ReportItem(const ReportItem& o)
    : align(o.align), kind(o.kind), fit(o.fit), wrap(o.wrap), border(o.border), clipped(o.clipped),
      m_rightToLeft(o.m_rightToLeft), m_bottomToTop(o.m_bottomToTop), m_boxInExtra(o.m_boxInExtra),
      m_left(o.m_left), m_top(o.m_top), m_width(o.m_width), m_height(o.m_height), text(o.text), m_style(o.m_style)
{
    // An Extra block is shared by raising its count, not copied.
    copyHeld(o);
}

ReportItem::ReportItem(ReportItem&& o) noexcept
    : align(o.align), kind(o.kind), fit(o.fit), wrap(o.wrap), border(o.border), clipped(o.clipped),
      m_rightToLeft(o.m_rightToLeft), m_bottomToTop(o.m_bottomToTop), m_boxInExtra(o.m_boxInExtra), m_held(o.m_held),
      m_left(o.m_left), m_top(o.m_top), m_width(o.m_width), m_height(o.m_height), text(std::move(o.text)),
      m_style(o.m_style)
{
    m_msecs = o.m_msecs;
    if (m_held == Held::Extra) m_extra = o.m_extra;
    // The source no longer holds the block, so its destructor does not drop the reference just
    // taken over.
    o.m_held = Held::Nothing;
    o.m_boxInExtra = false;
}

ReportItem& ReportItem::operator=(const ReportItem& o)
{
    if (this == &o) return *this;
    // The copy takes its own Extra reference, and the move assignment releases this item's old
    // one.
    ReportItem copy(o);
    return *this = std::move(copy);
}

ReportItem& ReportItem::operator=(ReportItem&& o) noexcept
{
    if (this == &o) return *this;
    // Drops this item's Extra reference before the union is overwritten.
    release();
    align = o.align;
    kind = o.kind;
    fit = o.fit;
    wrap = o.wrap;
    border = o.border;
    clipped = o.clipped;
    m_rightToLeft = o.m_rightToLeft;
    m_bottomToTop = o.m_bottomToTop;
    m_boxInExtra = o.m_boxInExtra;
    m_left = o.m_left;
    m_top = o.m_top;
    m_width = o.m_width;
    m_height = o.m_height;
    text = std::move(o.text);
    m_style = o.m_style;
    m_held = o.m_held;
    if (m_held == Held::Extra) m_extra = o.m_extra;
    else m_msecs = o.m_msecs;
    o.m_held = Held::Nothing;
    o.m_boxInExtra = false;
    return *this;
}

ReportItem::~ReportItem() { release(); }

void ReportItem::release()
{
    // The last reference deletes the block.
    if (m_held == Held::Extra && !m_extra->ref.deref()) delete m_extra;
    m_held = Held::Nothing;
}

void ReportItem::copyHeld(const ReportItem& o)
{
    m_held = o.m_held;
    if (m_held == Held::Extra) {
        m_extra = o.m_extra;
        m_extra->ref.ref();
    } else {
        m_msecs = o.m_msecs;
    }
}

Value ReportItem::value() const
{
    switch (m_held) {
    case Held::Number: return Value::number(m_number);
    case Held::OwnText: return Value::text(text);
    // Rebuilt from the milliseconds, which holdSmall stores only when they give back the same date
    // and time.
    case Held::LocalTime: return Value::dateTime(QDateTime::fromMSecsSinceEpoch(m_msecs, Qt::LocalTime));
    case Held::UtcTime: return Value::dateTime(QDateTime::fromMSecsSinceEpoch(m_msecs, Qt::UTC));
    case Held::Extra: return m_extra->value;
    case Held::Nothing: break;
    }
    // Nothing yields a default Value.
    return {};
}

namespace {
// Whether a date-time gives itself back from its milliseconds, and those
// milliseconds. A report's rows repeat their dates: the last one answers,
// and a day's local midnight is looked up once.
struct HeldTime {
    QDate date;
    QTime time;
    Qt::TimeSpec spec = Qt::LocalTime;
    bool exact = false;
    qint64 msecs = 0;
};

constexpr qint64 kDayMs = 86400000;

// The milliseconds of a local day's midnight when the day is 24 hours long
// at one offset from UTC (no clock change), so that its times count from it.
std::optional<qint64> regularMidnight(const QDate& date)
{
    // Per thread, keyed by Julian day. Irregular days are cached as nullopt too, so neither kind
    // is worked out twice; the cache is emptied at 4096 days.
    thread_local QHash<qint64, std::optional<qint64>> days;
    const qint64 jd = date.toJulianDay();
    if (const auto it = days.constFind(jd); it != days.cend()) return *it;
    if (days.size() >= 4096) days.clear();
    std::optional<qint64> midnight;
    const QDateTime start(date, QTime(0, 0), Qt::LocalTime);
    const QDateTime next(date.addDays(1), QTime(0, 0), Qt::LocalTime);
    if (start.isValid() && next.isValid()) {
        const qint64 m0 = start.toMSecsSinceEpoch();
        const QDateTime back = QDateTime::fromMSecsSinceEpoch(m0, Qt::LocalTime);
        // Only a 24-hour day whose midnight maps back to itself qualifies. Other days fall back to
        // a full conversion in heldTime.
        if (next.toMSecsSinceEpoch() - m0 == kDayMs && back.date() == date && back.time() == QTime(0, 0))
            midnight = m0;
    }
    days.insert(jd, midnight);
    return midnight;
}

const HeldTime& heldTime(const QDateTime& d)
{
    // The reference returned stays good until the next call on the same thread.
    thread_local HeldTime last;
    const QDate date = d.date();
    const QTime time = d.time();
    const Qt::TimeSpec spec = d.timeSpec();
    if (last.date.isValid() && date == last.date && time == last.time && spec == last.spec) return last;
    last = HeldTime{date, time, spec, false, 0};
    // Invalid values and specs other than local time and UTC stay inexact, so they are held in an
    // Extra block.
    if (!d.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC)) return last;
    if (spec == Qt::UTC) {
        last.exact = true;
        last.msecs = d.toMSecsSinceEpoch();
        return last;
    }
    if (const std::optional<qint64> midnight = regularMidnight(date)) {
        last.exact = true;
        // Example: for 13:30 the result is midnight plus 48,600,000 ms.
        last.msecs = *midnight + time.msecsSinceStartOfDay();
        return last;
    }
    const qint64 ms = d.toMSecsSinceEpoch();
    const QDateTime back = QDateTime::fromMSecsSinceEpoch(ms, spec);
    // Exact only when converting back gives the same date and time.
    last.exact = back.date() == date && back.time() == time;
    last.msecs = ms;
    return last;
}
} // namespace

bool ReportItem::holdSmall(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Number:
        release();
        m_held = Held::Number;
        m_number = v.toDouble();
        return true;
    case Value::Kind::Text:
        // Held as OwnText only when equal to the item's text; value() then reads text, so it
        // follows any later change to text.
        if (v.toString() != text) return false;
        release();
        m_held = Held::OwnText;
        return true;
    case Value::Kind::DateTime: {
        // Only when the milliseconds give back the same date-time.
        const HeldTime& t = heldTime(v.toDateTime());
        if (!t.exact) return false;
        release();
        m_held = t.spec == Qt::UTC ? Held::UtcTime : Held::LocalTime;
        m_msecs = t.msecs;
        return true;
    }
    // Nothing is what value() turns into a default Value.
    case Value::Kind::Null:
        release();
        return true;
    // Blobs always need an Extra block.
    case Value::Kind::Blob: break;
    }
    return false;
}

void ReportItem::hold(Value v, QImage picture, std::optional<QRectF> box)
{
    // Only with no box and no picture can the value stay in the item.
    if (!box && picture.isNull() && holdSmall(v)) {
        m_boxInExtra = false;
        return;
    }
    release();
    m_boxInExtra = box.has_value();
    // A fresh block each time, so other items sharing the old block keep it unchanged.
    auto* e = new Extra;
    e->value = v;
    e->picture = picture;
    if (box) e->box = *box;
    // This item holds the block's one reference.
    e->ref.ref();
    m_extra = e;
    m_held = Held::Extra;
}

void ReportItem::setValue(const Value& v)
{
    // Without a picture or a box of its own the value is held in place.
    if (m_held != Held::Extra && holdSmall(v)) return;
    // Otherwise a new Extra block keeps the current picture and, when the box lives there, the
    // box.
    hold(v, picture(), m_boxInExtra ? std::optional<QRectF>(rect()) : std::nullopt);
}

const QImage& ReportItem::picture() const
{
    // Items without an Extra block share this null image.
    static const QImage none;
    return m_held == Held::Extra ? m_extra->picture : none;
}

void ReportItem::setPicture(const QImage& image)
{
    hold(value(), image, m_boxInExtra ? std::optional<QRectF>(rect()) : std::nullopt);
}

QRectF ReportItem::rect() const
{
    // While the box is in Extra, the float fields are not read.
    if (m_boxInExtra) return m_extra->box;
    return QRectF(m_left, m_top, m_width, m_height);
}

void ReportItem::setRect(const QRectF& r)
{
    // Example: 1440 is exact in a float and stays in the fields; 0.1 is not, so a box at x 0.1
    // moves into Extra.
    const auto exact = [](double v) { return double(float(v)) == v; };
    const bool fits = exact(r.x()) && exact(r.y()) && exact(r.width()) && exact(r.height());
    m_left = float(r.x());
    m_top = float(r.y());
    m_width = float(r.width());
    m_height = float(r.height());
    // An exact box with none in Extra needs nothing more. Otherwise hold rebuilds the storage,
    // dropping the Extra box once the box is exact again.
    if (fits && !m_boxInExtra) return;
    hold(value(), picture(), fits ? std::nullopt : std::optional<QRectF>(r));
}

namespace {
template <class Pred>
std::vector<ReportDocument::Found> collect(const ReportDocument& d, Pred pred)
{
    std::vector<ReportDocument::Found> out;
    // stable() keeps a copy of each run item found, so the pointers in the results live as long as
    // the page.
    for (int p = 0; p < d.pageCount(); ++p) {
        const ReportItems& items = d.page(p).items;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (pred(it.placed())) out.push_back({p, &it.stable()});
    }
    return out;
}
} // namespace

std::vector<ReportDocument::Found> ReportDocument::findByName(const QString& name) const
{
    return collect(*this, [&](const ReportItem& it) { return it.name() == name; });
}

ReportDocument::Found ReportDocument::first(const QString& name) const
{
    for (int p = 0; p < pageCount(); ++p) {
        const ReportItems& items = page(p).items;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->name() == name) return {p, &it.stable()};
    }
    return {};
}

std::vector<ReportDocument::Found> ReportDocument::findText(const QString& text) const
{
    return collect(*this, [&](const ReportItem& it) { return it.kind == ReportItem::Kind::Text && it.text == text; });
}

std::vector<ReportDocument::Found> ReportDocument::findContaining(const QString& part) const
{
    return collect(*this,
                   [&](const ReportItem& it) { return it.kind == ReportItem::Kind::Text && it.text.contains(part); });
}

QStringList ReportDocument::texts(int p) const
{
    QStringList out;
    const ReportItems& items = page(p).items;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->kind == ReportItem::Kind::Text) out << it->text;
    return out;
}

QStringList ReportDocument::textsOf(const QString& name) const
{
    QStringList out;
    for (const Found& f : findByName(name)) out << f.item->text;
    return out;
}

std::vector<ReportDocument::Found> ReportDocument::clipped() const
{
    return collect(*this, [](const ReportItem& it) { return it.kind == ReportItem::Kind::Text && it.clipped; });
}

bool ReportItem::operator==(const ReportItem& o) const
{
    // Style pointers can be compared because every style comes from intern.
    return kind == o.kind && align == o.align && fit == o.fit && wrap == o.wrap && border == o.border
        && clipped == o.clipped && m_rightToLeft == o.m_rightToLeft && m_bottomToTop == o.m_bottomToTop
        && m_style == o.m_style && rect() == o.rect() && text == o.text && sameHeld(o);
}

bool ReportItem::sameHeld(const ReportItem& o) const
{
    // Held alike in place: compared there, without making the values.
    if (m_held == o.m_held) {
        switch (m_held) {
        case Held::Nothing:
        // An OwnText value equals text, and text is compared by operator==.
        case Held::OwnText: return true;   // the texts are compared apart
        case Held::Number: return m_number == o.m_number;
        case Held::LocalTime:
        case Held::UtcTime: return m_msecs == o.m_msecs;
        case Held::Extra: break;
        }
    }
    // Pictures count as alike only when their cacheKey matches, that is, when they share the same
    // image data.
    return value() == o.value() && picture().cacheKey() == o.picture().cacheKey();
}

namespace {
// An item of a block at its place on a page: moved as the layout would have
// placed it (lines by their ends, everything else by its corner).
void moveInto(ReportItem& out, const ReportItem& in, const QPointF& offset)
{
    // The copy shares the block item's Extra reference; setLine or setRect may then give it a
    // block of its own.
    out = in;
    if (in.kind == ReportItem::Kind::Line) {
        // Moving by the ends keeps the line's direction flags.
        out.setLine(in.line().translated(offset));
    } else {
        const QRectF r = in.rect();
        out.setRect(QRectF(r.topLeft() + offset, r.size()));
    }
}

// Run index in the high 32 bits, item index in the low. Example: run 2, item 5 gives 0x200000005.
quint64 runKey(size_t run, size_t sub) { return (quint64(run) << 32) | quint64(sub); }
} // namespace

ReportItems& ReportItems::operator=(const ReportItems& o)
{
    if (this == &o) return *this;
    m_own = o.m_own;
    m_runs = o.m_runs;
    m_size = o.m_size;
    // Copies handed out earlier belong to the old contents; this page rebuilds them on demand.
    m_handedOut.clear();
    return *this;
}

void ReportItems::place(const ReportItemBlock* block, const QPointF& offset)
{
    if (!block || block->items.empty()) return;
    // The run comes before whichever own item is pushed next, and the shared pointer keeps the
    // block alive for as long as the run.
    m_runs.push_back({m_own.size(), QExplicitlySharedDataPointer<const ReportItemBlock>(block), offset});
    m_size += block->items.size();
}

void ReportItems::clear()
{
    m_own.clear();
    m_runs.clear();
    m_size = 0;
    m_handedOut.clear();
}

std::vector<ReportItem>& ReportItems::ownAll()
{
    // With no runs, the own vector already holds every item.
    if (m_runs.empty()) return m_own;
    std::vector<ReportItem> all;
    all.reserve(m_size);
    for (auto it = cbegin(); it != cend(); ++it) all.push_back(it.placed());
    m_own = std::move(all);
    // The runs are gone, so the handed-out copies are cleared with them.
    m_runs.clear();
    m_handedOut.clear();
    return m_own;
}

const ReportItem& ReportItems::operator[](size_t i) const
{
    // Example: own a, b, c and one run of 3 at own index 1 give a, r0, r1, r2, b, c. For i = 4 no
    // run matches and before = 3, so the result is m_own.at(1), which is b.
    size_t before = 0;   // items of the runs before
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        const size_t start = run.at + before;
        if (i < start) break;
        const size_t n = run.block->items.size();
        if (i < start + n) {
            // The constructor settles on the run's first item; settle runs again after m_sub is
            // set, to move the requested one.
            const_iterator it(this, run.at, r);
            it.m_sub = i - start;
            it.settle();
            return it.stable();
        }
        before += n;
    }
    return m_own.at(i - before);
}

ReportItems::const_iterator::const_iterator(const ReportItems* items, size_t own, size_t run)
    : m_items(items), m_own(own), m_run(run)
{
    settle();
}

// Points at the run's item when a run comes before the current own item.
void ReportItems::const_iterator::settle()
{
    // A run whose at equals the current own index comes before that own item. Several runs at the
    // same index come one after another, since ++ advances m_run without moving m_own.
    m_inRun = false;
    if (m_run >= m_items->m_runs.size()) return;
    const Run& run = m_items->m_runs[m_run];
    if (run.at != m_own) return;
    m_inRun = true;
    // Copies the block's item and moves it to its place on the page.
    moveInto(m_moved, run.block->items[m_sub], run.offset);
}

ReportItems::const_iterator& ReportItems::const_iterator::operator++()
{
    if (m_inRun) {
        // After a run's last item the iterator goes to the next run, and the own index stays where
        // it was.
        if (++m_sub >= m_items->m_runs[m_run].block->items.size()) {
            m_sub = 0;
            ++m_run;
        }
    } else {
        ++m_own;
    }
    settle();
    return *this;
}

const ReportItem& ReportItems::const_iterator::source() const
{
    return m_inRun ? m_items->m_runs[m_run].block->items[m_sub] : m_items->m_own[m_own];
}

const ReportItem& ReportItems::const_iterator::stable() const
{
    if (!m_inRun) return m_items->m_own[m_own];
    // The first hand-out of a run item stores the copy; later ones return that same copy, which
    // unordered_map keeps in place as it grows.
    auto [at, added] = m_items->m_handedOut.try_emplace(runKey(m_run, m_sub));
    if (added) at->second = m_moved;
    return at->second;
}

} // namespace kelo

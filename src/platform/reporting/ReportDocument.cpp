#include "ReportDocument.h"
#include <QHash>
#include <mutex>
#include <unordered_set>

namespace kelo {

namespace {
struct StyleHash {
    size_t operator()(const ReportStyle& s) const
    {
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
    return &*styles.insert(s).first;
}

const ReportStyle* ReportStyle::plain()
{
    static const ReportStyle* const p = intern(ReportStyle{});
    return p;
}

QLineF ReportItem::line() const
{
    const QRectF rect = this->rect();
    const double x1 = m_rightToLeft ? rect.right() : rect.left();
    const double x2 = m_rightToLeft ? rect.left() : rect.right();
    const double y1 = m_bottomToTop ? rect.bottom() : rect.top();
    const double y2 = m_bottomToTop ? rect.top() : rect.bottom();
    return QLineF(x1, y1, x2, y2);
}

void ReportItem::setLine(const QLineF& l)
{
    setRect(QRectF(l.p1(), l.p2()).normalized());
    m_rightToLeft = l.x1() > l.x2();
    m_bottomToTop = l.y1() > l.y2();
}

ReportItem::ReportItem(const ReportItem& o)
    : align(o.align), kind(o.kind), fit(o.fit), wrap(o.wrap), border(o.border), clipped(o.clipped),
      m_rightToLeft(o.m_rightToLeft), m_bottomToTop(o.m_bottomToTop), m_boxInExtra(o.m_boxInExtra),
      m_left(o.m_left), m_top(o.m_top), m_width(o.m_width), m_height(o.m_height), text(o.text), m_style(o.m_style)
{
    copyHeld(o);
}

ReportItem::ReportItem(ReportItem&& o) noexcept
    : align(o.align), kind(o.kind), fit(o.fit), wrap(o.wrap), border(o.border), clipped(o.clipped),
      m_rightToLeft(o.m_rightToLeft), m_bottomToTop(o.m_bottomToTop), m_boxInExtra(o.m_boxInExtra), m_held(o.m_held),
      m_left(o.m_left), m_top(o.m_top), m_width(o.m_width), m_height(o.m_height), text(std::move(o.text)),
      m_style(o.m_style)
{
    m_number = o.m_number;
    if (m_held == Held::Extra) m_extra = o.m_extra;
    o.m_held = Held::Nothing;
    o.m_boxInExtra = false;
}

ReportItem& ReportItem::operator=(const ReportItem& o)
{
    if (this == &o) return *this;
    ReportItem copy(o);
    return *this = std::move(copy);
}

ReportItem& ReportItem::operator=(ReportItem&& o) noexcept
{
    if (this == &o) return *this;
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
    else m_number = o.m_number;
    o.m_held = Held::Nothing;
    o.m_boxInExtra = false;
    return *this;
}

ReportItem::~ReportItem() { release(); }

void ReportItem::release()
{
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
        m_number = o.m_number;
    }
}

Value ReportItem::value() const
{
    switch (m_held) {
    case Held::Number: return Value::number(m_number);
    case Held::OwnText: return Value::text(text);
    case Held::Extra: return m_extra->value;
    case Held::Nothing: break;
    }
    return {};
}

void ReportItem::hold(Value v, QImage picture, std::optional<QRectF> box)
{
    release();
    m_boxInExtra = box.has_value();
    if (!box && picture.isNull()) {
        if (v.kind() == Value::Kind::Number) {
            m_held = Held::Number;
            m_number = v.toDouble();
            return;
        }
        if (v.kind() == Value::Kind::Text && v == Value::text(text)) {
            m_held = Held::OwnText;
            return;
        }
        if (v.isNull()) return;
    }
    auto* e = new Extra;
    e->value = v;
    e->picture = picture;
    if (box) e->box = *box;
    e->ref.ref();
    m_extra = e;
    m_held = Held::Extra;
}

void ReportItem::setValue(const Value& v)
{
    hold(v, picture(), m_boxInExtra ? std::optional<QRectF>(rect()) : std::nullopt);
}

const QImage& ReportItem::picture() const
{
    static const QImage none;
    return m_held == Held::Extra ? m_extra->picture : none;
}

void ReportItem::setPicture(const QImage& image)
{
    hold(value(), image, m_boxInExtra ? std::optional<QRectF>(rect()) : std::nullopt);
}

QRectF ReportItem::rect() const
{
    if (m_boxInExtra) return m_extra->box;
    return QRectF(m_left, m_top, m_width, m_height);
}

void ReportItem::setRect(const QRectF& r)
{
    const auto exact = [](double v) { return double(float(v)) == v; };
    const bool fits = exact(r.x()) && exact(r.y()) && exact(r.width()) && exact(r.height());
    m_left = float(r.x());
    m_top = float(r.y());
    m_width = float(r.width());
    m_height = float(r.height());
    if (fits && !m_boxInExtra) return;
    hold(value(), picture(), fits ? std::nullopt : std::optional<QRectF>(r));
}

namespace {
template <class Pred>
std::vector<ReportDocument::Found> collect(const ReportDocument& d, Pred pred)
{
    std::vector<ReportDocument::Found> out;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const ReportItem& it : d.page(p).items)
            if (pred(it)) out.push_back({p, &it});
    return out;
}
} // namespace

std::vector<ReportDocument::Found> ReportDocument::findByName(const QString& name) const
{
    return collect(*this, [&](const ReportItem& it) { return it.name() == name; });
}

ReportDocument::Found ReportDocument::first(const QString& name) const
{
    for (int p = 0; p < pageCount(); ++p)
        for (const ReportItem& it : page(p).items)
            if (it.name() == name) return {p, &it};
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
    for (const ReportItem& it : page(p).items)
        if (it.kind == ReportItem::Kind::Text) out << it.text;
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

} // namespace kelo

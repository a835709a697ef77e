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
    const double x1 = m_rightToLeft ? rect.right() : rect.left();
    const double x2 = m_rightToLeft ? rect.left() : rect.right();
    const double y1 = m_bottomToTop ? rect.bottom() : rect.top();
    const double y2 = m_bottomToTop ? rect.top() : rect.bottom();
    return QLineF(x1, y1, x2, y2);
}

void ReportItem::setLine(const QLineF& l)
{
    rect = QRectF(l.p1(), l.p2()).normalized();
    m_rightToLeft = l.x1() > l.x2();
    m_bottomToTop = l.y1() > l.y2();
}

const QImage& ReportItem::picture() const
{
    static const QImage none;
    return m_picture ? m_picture->image : none;
}

void ReportItem::setPicture(const QImage& image)
{
    if (image.isNull()) {
        m_picture.reset();
        return;
    }
    auto* p = new Picture;
    p->image = image;
    m_picture = QExplicitlySharedDataPointer<Picture>(p);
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

#include "ReportDocument.h"

namespace kelo {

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
    return collect(*this, [&](const ReportItem& it) { return it.name == name; });
}

ReportDocument::Found ReportDocument::first(const QString& name) const
{
    for (int p = 0; p < pageCount(); ++p)
        for (const ReportItem& it : page(p).items)
            if (it.name == name) return {p, &it};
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

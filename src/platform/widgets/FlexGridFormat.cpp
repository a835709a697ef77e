/*
 * Shows and reads cells. shownText formats a bound row's value from the answer, or the row's own
 * text, through the column's format with DisplayFormat. The flexgrid helpers read texts as leading
 * numbers or checks and flatten texts for tab-separated blocks.
 */
#include "FlexGridInternals.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/FormLook.h"
#include <cmath>

// What a cell shows: the column's format through the program's one display
// format, and the readings of cell texts as numbers and checks.

namespace kelo {

namespace flexgrid {

// The number at the start of a text, as the screens read amounts back.
double leadingNumber(const QString& text)
{
    QString t;
    t.reserve(text.size());
    bool digits = false, point = false;
    int i = 0;
    // Thousands separators are dropped first, so "1,234.50 USD" reads as 1234.5.
    const QString s = QString(text).remove(u',').trimmed();
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) t += s[i++];
    for (; i < s.size(); ++i) {
        const QChar ch = s[i];
        // A second point stops the number: "1.2.3" reads as 1.2; "-" or "abc" has no digit and
        // reads as 0.
        if (ch.isDigit()) { t += ch; digits = true; }
        else if (ch == u'.' && !point) { t += ch; point = true; }
        else break;
    }
    return digits ? t.toDouble() : 0.0;
}

bool truthy(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty()) return false;
    // Besides the two words, only a number other than zero counts: "-1" is true, "0" and "yes" are
    // false.
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && v != 0.0;
}

bool numericType(FlexGrid::ColType t)
{
    return t == FlexGrid::ColType::Number || t == FlexGrid::ColType::Long || t == FlexGrid::ColType::Currency;
}

QString sanitizeClip(const QString& s)
{
    // Texts needing no change come back unchanged.
    if (!s.contains(u'\t') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString t = s;
    // "\r\n" goes first, so it becomes one blank, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return t;
}

} // namespace flexgrid

using namespace flexgrid;

QString FlexGrid::formatValue(const Value& v, const QString& format)
{
    return DisplayFormat::apply(v, format);
}

QString FlexGrid::formatText(const QString& text, const QString& format)
{
    return DisplayFormat::text(text, format);
}

QColor FlexGrid::vbColor(quint32 bgr)
{
    return kelo::vbColor(bgr);
}

QString FlexGrid::shownText(const RowData& r, int col) const
{
    const ColInfo& ci = m_cols[size_t(col)];
    // A row filled from the answer reads its value there; the row's own texts are used otherwise,
    // and missing cells read as empty.
    if (r.src >= 0 && ci.bound >= 0) {
        const Value& v = m_bound.at(r.src, ci.bound);
        return ci.format.isEmpty() ? v.toString() : formatValue(v, ci.format);
    }
    const QString t = col < r.cells.size() ? r.cells[col] : QString();
    return ci.format.isEmpty() ? t : formatText(t, ci.format);
}

} // namespace kelo

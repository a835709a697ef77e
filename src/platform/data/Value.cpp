/*
 * Converts answer cells between kinds: numbers to plain decimal text, texts to numbers, date-times
 * and bytes, and date-times to the program's shown form. Date texts go first to two hand-written
 * scanners, one for the ISO form the databases answer and one for the program's shown form. Each
 * reports through matched whether the text had its shape. parseDateText tries Qt's general parsers
 * only when the ISO scanner does not claim the text and the shown scanner gives no valid date. No
 * conversion here throws: unreadable input gives 0, "" or an invalid date-time.
 */
#include "Value.h"
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace kelo {

QString plainNumber(double d)
{
    if (std::isnan(d) || std::isinf(d)) return QStringLiteral("0");
    // Whole values under 9e15 in size go through qint64, so -3.0 gives "-3" with no point; larger
    // or fractional values take the 'g' route.
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return QString::number(static_cast<qint64>(d));
    // 15 significant digits, as the platform's ordinary conversion gives.
    const QString g = QString::number(d, 'g', 15);
    if (!g.contains(u'e') && !g.contains(u'E')) return g;
    // Very large or very small: the same digits written out without an exponent.
    const int exp10 = int(std::floor(std::log10(std::fabs(d))));
    // 14 - exp10 decimals keep 15 significant digits without an exponent: 1.5e-7 has exp10 -7, so
    // 21 decimals, "0.000000150000000000000", trimmed below to "0.00000015"; 1.5e20 gets 0
    // decimals.
    QString s = QString::number(d, 'f', std::clamp(14 - exp10, 0, 330));
    // Zeros are trimmed only after a point, so a whole large number such as
    // "150000000000000000000" keeps its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

namespace {

// "yyyy-MM-dd[( |T)HH:mm[:ss[.zzz]]]", the form the databases answer, read
// without the general parser (large answers have one date per row).
QDateTime parseIsoFast(QStringView s, bool* matched)
{
    *matched = false;
    const qsizetype n = s.size();
    auto digits = [&](qsizetype at, qsizetype len, int& out) {
        if (at + len > n) return false;
        int v = 0;
        for (qsizetype i = at; i < at + len; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + int(c - u'0');
        }
        out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (n < 10 || s[4] != u'-' || s[7] != u'-' || !digits(0, 4, y) || !digits(5, 2, mo) || !digits(8, 2, d))
        return {};
    qsizetype at = 10;
    // Each later part is read only when text remains: a time needs " " or "T" at 10 and ":" at 13;
    // seconds need ":" at 16; a fraction must be "." plus exactly three digits, so the whole text
    // is 23 long.
    if (n > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || n < 16 || s[13] != u':' || !digits(11, 2, h) || !digits(14, 2, mi))
            return {};
        at = 16;
        if (n > 16) {
            if (s[16] != u':' || !digits(17, 2, sec)) return {};
            at = 19;
            if (n > 19) {
                if (s[19] != u'.' || n != 23 || !digits(20, 3, ms)) return {};
                at = 23;
            }
        }
    }
    if (at != n) return {};
    *matched = true;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

// "d-MMM-yyyy[ HH:mm:ss]", the program's own date texts (English month
// abbreviations in any case), which grids hold and read back once a row.
QDateTime parseShownFast(QStringView s, bool* matched)
{
    *matched = false;
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const qsizetype n = s.size();
    auto digit = [&](qsizetype at) { return at < n && s[at] >= u'0' && s[at] <= u'9'; };
    auto num = [&](qsizetype at, qsizetype len) {
        int v = 0;
        for (qsizetype i = at; i < at + len; ++i) v = v * 10 + int(s[i].unicode() - u'0');
        return v;
    };
    if (!digit(0)) return {};
    const qsizetype dayLen = digit(1) ? 2 : 1;
    qsizetype at = dayLen;
    // After a one- or two-digit day, "-MMM-yyyy" needs nine more characters; the month's three
    // letters are lower-cased and compared to the table, so "JAN" and "Jan" both match.
    if (at + 9 > n || s[at] != u'-' || s[at + 4] != u'-') return {};
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m) {
        bool same = true;
        for (int k = 0; k < 3 && same; ++k) same = s[at + 1 + k].toLower() == QLatin1Char(months[m][k]);
        if (same) month = m + 1;
    }
    if (month == 0) return {};
    at += 5;
    for (int k = 0; k < 4; ++k)
        if (!digit(at + k)) return {};
    const int day = num(0, dayLen), year = num(at, 4);
    at += 4;
    int h = 0, mi = 0, sec = 0;
    if (at != n) {
        // The only time accepted is exactly " HH:mm:ss", nine characters with no AM/PM.
        if (n - at != 9 || s[at] != u' ' || s[at + 3] != u':' || s[at + 6] != u':') return {};
        for (qsizetype k : {1, 2, 4, 5, 7, 8})
            if (!digit(at + k)) return {};
        h = num(at + 1, 2), mi = num(at + 4, 2), sec = num(at + 7, 2);
    }
    *matched = true;
    const QDate date(year, month, day);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

} // namespace

QDateTime parseDateText(const QString& in)
{
    const QString s = in.trimmed();
    if (s.isEmpty()) return {};
    bool matched = false;
    const QDateTime fast = parseIsoFast(s, &matched);
    if (matched) return fast;
    const QDateTime shown = parseShownFast(s, &matched);
    // Unlike the ISO scanner, a shown-form text with an impossible date still goes on to the
    // general parsers.
    if (matched && shown.isValid()) return shown;
    static const char* isoForms[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                     "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    for (const char* f : isoForms) {
        QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    const QLocale c = QLocale::c();
    for (const char* f : {"dd-MMM-yyyy HH:mm:ss", "dd-MMM-yyyy", "d-MMM-yyyy"}) {
        // English month abbreviations in any case.
        QString t = s;
        // Recases the three characters after the first "-" as one capital and two small letters,
        // the month case the C locale's MMM reads, so "5-JAN-…" becomes "5-Jan-…".
        if (t.size() >= 6) {
            const int a = t.indexOf(u'-');
            if (a > 0 && a + 4 <= t.size())
                t = t.left(a + 1) + t.mid(a + 1, 1).toUpper() + t.mid(a + 2, 2).toLower() + t.mid(a + 4);
        }
        QDateTime d = c.toDateTime(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Text: return std::get<QString>(m_data);
    case Kind::Number: return plainNumber(std::get<double>(m_data));
    case Kind::DateTime: {
        const QDateTime& d = std::get<QDateTime>(m_data);
        const QLocale c = QLocale::c();
        // Date-times at exactly midnight are shown as the date alone.
        if (d.time() == QTime(0, 0)) return c.toString(d.date(), QStringLiteral("dd-MMM-yyyy"));
        return c.toString(d, QStringLiteral("dd-MMM-yyyy hh:mm:ss AP"));
    }
    // Each byte becomes one character.
    case Kind::Blob: return QString::fromLatin1(std::get<QByteArray>(m_data));
    }
    return {};
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Number: return std::get<double>(m_data);
    case Kind::Text: {
        QString t = std::get<QString>(m_data);
        // Commas are removed before parsing, so "1,234.50" reads as 1234.5; text that still does
        // not parse gives 0.
        t.remove(u',');
        t = t.trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? d : 0.0;
    }
    case Kind::DateTime: return 0.0;
    default: return 0.0;
    }
}

qint64 Value::toInt() const
{
    // llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    return static_cast<qint64>(std::llround(toDouble()));
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::DateTime: return std::get<QDateTime>(m_data);
    case Kind::Text: return parseDateText(std::get<QString>(m_data));
    default: return {};
    }
}

QByteArray Value::toBlob() const
{
    switch (kind()) {
    case Kind::Blob: return std::get<QByteArray>(m_data);
    // Text becomes bytes as UTF-8, while toString turns bytes into text as Latin-1.
    case Kind::Text: return std::get<QString>(m_data).toUtf8();
    default: return {};
    }
}

} // namespace kelo

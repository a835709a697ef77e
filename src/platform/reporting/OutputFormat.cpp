/*
 * Formats values for display with spreadsheet-style format strings. Number formats have up to
 * three ';' sections (positive, negative, zero) built from 0, #, comma, point and % placeholders
 * with quoted or escaped literals. Date formats use runs of d, m, y, h, n and s with AM/PM
 * markers, and masks of '#' lay a code into a pattern. apply chooses among these by the value's
 * kind and by isDateFormat and isMask. For a number, number picks a section, formatSection
 * tokenizes it, decimalDigits rounds the value from its 15-significant-digit text, and the digits
 * are poured into the placeholders.
 */
#include "OutputFormat.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <vector>

namespace kelo {

namespace {

// Splits at ';' outside quotes and escapes.
QStringList splitSections(const QString& f)
{
    // Quote characters and escapes stay in the section text for the tokenizer; only the ';' split
    // points are dropped. A format with no ';' gives one section, and empty pieces survive, so
    // "0;;x" gives "0", "" and "x".
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < f.size()) {
            cur += c;
            cur += f[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Calls f(char, quoted) for every character outside quotes and escapes.
template <class F>
void forEachPlain(const QString& s, F f)
{
    // A quote mark starts or ends a skipped stretch, and a backslash skips itself and the
    // character after it.
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        f(c);
    }
}

// Decimal digits of a >= 0 rounded half away from zero to frac places,
// reading the value with 15 significant digits as the number is shown.
void decimalDigits(double a, int frac, QString& intDigits, QString& fracDigits)
{
    // For 0.125 to 2 places, the digits are "125…" and the point falls at 0. The third digit is 5,
    // so "12" becomes "13", giving an empty integer part and "13".
    const QString s = QString::number(a, 'e', 14);
    const int e = s.indexOf(QLatin1Char('e'));
    int exp = s.mid(e + 1).toInt();
    QString digits = s.left(e);
    digits.remove(QLatin1Char('.'));
    int point = exp + 1;   // digits before the point
    // A value below 1 gets leading zeros so the point falls at position 0. For 0.05 the exponent
    // is -2 and point is -1, so one zero goes ahead of its digits.
    if (point <= 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size()) digits.append(QString(point - digits.size(), QLatin1Char('0')));
    // keep counts the digits through the last fraction place asked for; a value with fewer digits
    // is padded with zeros.
    const int keep = point + frac;
    if (digits.size() < keep) digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    const bool up = digits.size() > keep && digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    // A carry runs left through nines; when it passes the first digit a 1 goes in front and the
    // integer part grows. For 9.995 to 2 places, "999" becomes "000" and then "1000", giving "10"
    // and "00".
    if (up) {
        int i = keep - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    intDigits = digits.left(point);
    fracDigits = digits.mid(point);
    // Leading zeros are dropped, so a zero or a value below 1 gives an empty integer part; the
    // section's "0" placeholders supply any zero shown.
    int lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == QLatin1Char('0')) ++lead;
    intDigits = intDigits.mid(lead);
}

enum class NT { Zero, Hash, Point, Comma, Percent, Lit };
struct NTok {
    NT t;
    QString lit;
};

// Quoted text runs to the next quote, or to the end when the quote is unclosed, and becomes one
// literal. A lone trailing backslash adds nothing.
std::vector<NTok> tokenizeNumber(const QString& s)
{
    std::vector<NTok> out;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            const int end = s.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? s.size() : end;
            out.push_back({NT::Lit, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size()) out.push_back({NT::Lit, QString(s[++i])});
        } else if (c == QLatin1Char('0')) {
            out.push_back({NT::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            out.push_back({NT::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            out.push_back({NT::Point, {}});
        } else if (c == QLatin1Char(',')) {
            out.push_back({NT::Comma, {}});
        } else if (c == QLatin1Char('%')) {
            out.push_back({NT::Percent, {}});
        } else {
            out.push_back({NT::Lit, QString(c)});
        }
    }
    return out;
}

bool isPlaceholder(const NTok& t) { return t.t == NT::Zero || t.t == NT::Hash; }

// A comma goes in whenever the digits left to write are a multiple of three: "1234567" becomes
// "1,234,567".
QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// One section applied to a >= 0; zero tells whether the shown value is zero.
QString formatSection(double a, const QString& sec, bool& zero)
{
    const std::vector<NTok> toks = tokenizeNumber(sec);
    int point = -1;
    for (int i = 0; i < int(toks.size()); ++i)
        if (toks[i].t == NT::Point) {
            point = i;
            break;
        }
    const int intEnd = point < 0 ? int(toks.size()) : point;
    std::vector<int> intPh;
    for (int i = 0; i < intEnd; ++i)
        if (isPlaceholder(toks[i])) intPh.push_back(i);
    const int firstPh = intPh.empty() ? -1 : intPh.front();
    const int lastPh = intPh.empty() ? -1 : intPh.back();

    // Commas between the first and last integer placeholder turn on grouping. Commas after the
    // last integer placeholder each divide by 1000 and print nothing. Commas before the first
    // placeholder, or in a section with no integer placeholder, print as they are. So "#,##0"
    // groups, and "0," shows 12345 as "12".
    bool thousands = false;
    int scaleCommas = 0;
    std::vector<bool> skipComma(toks.size(), false);
    for (int i = 0; i < intEnd; ++i) {
        if (toks[i].t != NT::Comma || firstPh < 0) continue;
        if (i > firstPh && i < lastPh) {
            thousands = true;
            skipComma[size_t(i)] = true;
        } else if (i > lastPh) {
            ++scaleCommas;
            skipComma[size_t(i)] = true;
        }
    }
    bool percent = false;
    int fracPh = 0;
    // A "%" outside quotes, even in the fraction, multiplies by 100. Fraction places are the "0"
    // and "#" placeholders after the point.
    for (int i = 0; i < int(toks.size()); ++i) {
        if (toks[i].t == NT::Percent) percent = true;
        if (i > point && point >= 0 && isPlaceholder(toks[i])) ++fracPh;
    }
    if (percent) a *= 100;
    for (int k = 0; k < scaleCommas; ++k) a /= 1000;

    QString intDigits, fracDigits;
    decimalDigits(a, fracPh, intDigits, fracDigits);
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // The zero test runs on the rounded digits, so 0.004 under "0.00" counts as zero.
    zero = intDigits.isEmpty() && !fracDigits.contains(nonZero);

    // Minimum integer digits: from the leftmost "0" placeholder to the point.
    int minInt = 0;
    // For "#,##0" with 0, the integer digits are empty and the leftmost "0" is the last of four
    // placeholders, so minInt is 1 and "0" is shown.
    for (size_t k = 0; k < intPh.size(); ++k)
        if (toks[size_t(intPh[k])].t == NT::Zero) {
            minInt = int(intPh.size() - k);
            break;
        }
    if (intDigits.size() < minInt) intDigits.prepend(QString(minInt - intDigits.size(), QLatin1Char('0')));

    // Placeholder texts of the integer part, filled from the right; the
    // leftmost one takes every digit left over.
    std::vector<QString> slot(intPh.size());
    // "##-##" with 12345: the right placeholders take 5, 4 and 3, and the leftmost takes "12",
    // giving "123-45". With grouping, the whole grouped string goes at the first placeholder
    // instead.
    if (!thousands) {
        int di = intDigits.size();
        for (int k = int(intPh.size()) - 1; k >= 0; --k) {
            if (k == 0) {
                slot[0] = intDigits.left(di);
            } else if (di > 0) {
                slot[size_t(k)] = intDigits.mid(di - 1, 1);
                --di;
            }
        }
    }

    // Fraction digits shown: every "0" place, "#" places only up to the last
    // digit that is not zero.
    int needed = 0;
    {
        // fracDigits holds one digit per fraction placeholder, so j stays in range. "0.0#" shows
        // 1.5 as "1.5" and 1.25 as "1.25".
        int j = 0;
        for (int i = point + 1; point >= 0 && i < int(toks.size()); ++i) {
            if (!isPlaceholder(toks[i])) continue;
            if (toks[i].t == NT::Zero || fracDigits[j] != QLatin1Char('0')) needed = j + 1;
            ++j;
        }
    }

    QString out;
    int j = 0;
    for (int i = 0; i < int(toks.size()); ++i) {
        const NTok& t = toks[i];
        const bool inFrac = point >= 0 && i > point;
        if (i == point) {
            // With no integer placeholder, the integer digits go right before the point: ".00"
            // shows 1.5 as "1.50" and 0.5 as ".50".
            if (intPh.empty()) out += intDigits;
            out += QLatin1Char('.');
            continue;
        }
        switch (t.t) {
        case NT::Zero:
        case NT::Hash:
            if (inFrac) {
                if (j < needed) out += fracDigits[j];
                ++j;
            } else if (thousands) {
                if (i == firstPh) out += groupThousands(intDigits);
            } else {
                for (size_t k = 0; k < intPh.size(); ++k)
                    if (intPh[k] == i) out += slot[k];
            }
            break;
        case NT::Comma:
            if (!skipComma[size_t(i)]) out += QLatin1Char(',');
            break;
        case NT::Percent: out += QLatin1Char('%'); break;
        case NT::Lit: out += t.lit; break;
        case NT::Point: break;
        }
    }
    return out;
}

enum class DT { Lit, Day, Month, Year, Hour, Minute, Second, AmPm };
struct DTok {
    DT t;
    int n = 0;
    QString lit;      // literal text, or the AM/PM pair for AmPm ("AM|PM")
};

std::vector<DTok> tokenizeDate(const QString& f)
{
    std::vector<DTok> out;
    auto lit = [&](const QString& s) {
        if (!out.empty() && out.back().t == DT::Lit) out.back().lit += s;
        else out.push_back({DT::Lit, 0, s});
    };
    // Letter runs are counted case-blind, so "dd" is a Day of 2 and "MMMM" a Month of 4. AM/PM
    // markers are tried before single letters. Only the exact lower-case spellings "am/pm" and
    // "a/p" print in lower case.
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        if (c == QLatin1Char('"')) {
            const int end = f.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? f.size() : end;
            lit(f.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < f.size()) lit(QString(f[i + 1]));
            i += 2;
            continue;
        }
        const QString rest5 = f.mid(i, 5), rest4 = f.mid(i, 4), rest3 = f.mid(i, 3);
        if (rest5.compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out.push_back({DT::AmPm, 0, rest5 == QLatin1String("am/pm") ? QStringLiteral("am|pm") : QStringLiteral("AM|PM")});
            i += 5;
            continue;
        }
        if (rest4.compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            out.push_back({DT::AmPm, 0, QStringLiteral("AM|PM")});
            i += 4;
            continue;
        }
        if (rest3.compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out.push_back({DT::AmPm, 0, rest3 == QLatin1String("a/p") ? QStringLiteral("a|p") : QStringLiteral("A|P")});
            i += 3;
            continue;
        }
        const QChar l = c.toLower();
        DT kind = DT::Lit;
        if (l == QLatin1Char('d')) kind = DT::Day;
        else if (l == QLatin1Char('m')) kind = DT::Month;
        else if (l == QLatin1Char('y')) kind = DT::Year;
        else if (l == QLatin1Char('h')) kind = DT::Hour;
        else if (l == QLatin1Char('n')) kind = DT::Minute;
        else if (l == QLatin1Char('s')) kind = DT::Second;
        if (kind == DT::Lit) {
            lit(QString(c));
            ++i;
            continue;
        }
        int n = 0;
        while (i < f.size() && f[i].toLower() == l) {
            ++n;
            ++i;
        }
        out.push_back({kind, n, {}});
    }
    // "m" right after an hour, or right before seconds, is minutes.
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k].t != DT::Month || out[k].n > 2) continue;
        int prev = int(k) - 1;
        while (prev >= 0 && out[size_t(prev)].t == DT::Lit) --prev;
        size_t next = k + 1;
        while (next < out.size() && out[next].t == DT::Lit) ++next;
        if ((prev >= 0 && out[size_t(prev)].t == DT::Hour) || (next < out.size() && out[next].t == DT::Second))
            out[k].t = DT::Minute;
    }
    return out;
}

QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

bool OutputFormat::isDateFormat(const QString& format)
{
    bool date = false;
    // One unquoted, unescaped d, m, y, h, n or s makes the whole format a date format: '0.00
    // "days"' is numeric, and "0 d" is a date format.
    forEachPlain(format, [&](QChar c) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h')
            || l == QLatin1Char('n') || l == QLatin1Char('s'))
            date = true;
    });
    return date;
}

bool OutputFormat::isMask(const QString& format)
{
    // Only '#' and punctuation other than 0 . , % ; may appear, with at least one '#': "###-####"
    // and "(###)" are masks, and "#,##0" is not.
    if (format.contains(QLatin1Char('"')) || format.contains(QLatin1Char('\\'))) return false;
    bool hash = false;
    for (QChar c : format) {
        if (c == QLatin1Char('#')) hash = true;
        else if (c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('%')
                 || c == QLatin1Char(';') || c.isLetterOrNumber())
            return false;
    }
    return hash;
}

QString OutputFormat::mask(const QString& code, const QString& m)
{
    QString out;
    int k = 0;
    // A '#' past the end of the code adds nothing, and a literal past it ends the output. In
    // "###-####", "12" gives "12" and "12345678" gives "123-45678".
    for (QChar c : m) {
        if (c == QLatin1Char('#')) {
            if (k < code.size()) out += code[k];
            ++k;
        } else {
            if (k >= code.size()) break;
            out += c;
        }
    }
    // A code longer than the mask keeps its last characters.
    if (k < code.size()) out += code.mid(k);
    return out;
}

QString OutputFormat::number(double d, const QString& format)
{
    // An empty format, NaN and infinities go to plainNumber. A negative uses the second section,
    // without a minus, when that section is present and not empty; otherwise the first section
    // gets a minus. Zero takes the third section only when it is present and not empty.
    if (format.isEmpty()) return plainNumber(d);
    if (std::isnan(d) || std::isinf(d)) return plainNumber(d);
    const QStringList secs = splitSections(format);
    QString sec = secs[0];
    double a = d;
    bool minus = false;
    if (d < 0) {
        a = -d;
        if (secs.size() >= 2 && !secs[1].isEmpty()) sec = secs[1];
        else minus = true;
    } else if (d == 0 && secs.size() >= 3 && !secs[2].isEmpty()) {
        sec = secs[2];
    }
    bool zero = false;
    const QString out = formatSection(a, sec, zero);
    // A negative amount that rounds to nothing prints without its sign.
    return minus && !zero ? QLatin1Char('-') + out : out;
}

QString OutputFormat::dateTime(const QDateTime& dt, const QString& format)
{
    if (!dt.isValid()) return {};
    const std::vector<DTok> toks = tokenizeDate(format);
    // Any AM/PM marker turns every hour in the format to 12-hour clock: 0 shows as 12, and 13 as
    // 1.
    bool twelve = false;
    for (const DTok& t : toks)
        if (t.t == DT::AmPm) twelve = true;
    // Day and month names come from the C locale, whatever the user's locale is.
    const QLocale c = QLocale::c();
    const QDate d = dt.date();
    const QTime tm = dt.time();
    QString out;
    for (const DTok& t : toks) {
        switch (t.t) {
        case DT::Lit: out += t.lit; break;
        case DT::Day:
            if (t.n == 1) out += QString::number(d.day());
            else if (t.n == 2) out += pad2(d.day());
            else if (t.n == 3) out += c.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += c.dayName(d.dayOfWeek(), QLocale::LongFormat);
            break;
        case DT::Month:
            if (t.n == 1) out += QString::number(d.month());
            else if (t.n == 2) out += pad2(d.month());
            else if (t.n == 3) out += c.monthName(d.month(), QLocale::ShortFormat);
            else out += c.monthName(d.month(), QLocale::LongFormat);
            break;
        case DT::Year:
            // A single y gives the day of the year, yy the last two digits of the year, and three
            // or more the full year.
            if (t.n == 1) out += QString::number(d.dayOfYear());
            else if (t.n == 2) out += pad2(d.year() % 100);
            else out += QString::number(d.year());
            break;
        case DT::Hour: {
            int h = tm.hour();
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            out += t.n == 1 ? QString::number(h) : pad2(h);
            break;
        }
        case DT::Minute: out += t.n == 1 ? QString::number(tm.minute()) : pad2(tm.minute()); break;
        case DT::Second: out += t.n == 1 ? QString::number(tm.second()) : pad2(tm.second()); break;
        // The marker takes the part before '|' before noon and the part after it from noon on.
        case DT::AmPm: out += t.lit.section(QLatin1Char('|'), tm.hour() < 12 ? 0 : 1, tm.hour() < 12 ? 0 : 1); break;
        }
    }
    return out;
}

QString OutputFormat::apply(const Value& v, const QString& format)
{
    if (v.isNull()) return {};
    if (format.isEmpty()) return v.toString();
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Blob: return {};
    case Value::Kind::DateTime:
        return isDateFormat(format) ? dateTime(v.toDateTime(), format) : v.toString();
    case Value::Kind::Number:
        // A number under a date format, and a date under a number format, are shown as their plain
        // text.
        return isDateFormat(format) ? v.toString() : number(v.toDouble(), format);
    case Value::Kind::Text: {
        const QString s = v.toString();
        if (isDateFormat(format)) {
            // A text that reads as a date is formatted; otherwise it is shown as it was.
            const QDateTime dt = parseDateText(s.trimmed());
            return dt.isValid() ? dateTime(dt, format) : s;
        }
        if (isMask(format)) return mask(s.trimmed(), format);
        QString t = s.trimmed();
        // Commas are removed and the rest is read in the C locale, so "1,234.50" formats as
        // 1234.5. A text that does not read as a number comes back untouched.
        t.remove(QLatin1Char(','));
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        return ok ? number(d, format) : s;
    }
    }
    return v.toString();
}

} // namespace kelo

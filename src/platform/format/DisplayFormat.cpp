/*
 * Turns numbers, dates and texts into display text by spreadsheet-style format strings. Each
 * format is compiled once per thread. Named formats are expanded first, and the string is split at
 * ';' into positive, negative and zero sections. A format with any 0 or # placeholder becomes a
 * number format. Otherwise the date tokenizer decides whether it is a date format, and anything
 * else stays plain. Numbers are rounded by decimalDigits, which works on decimal digit strings,
 * and formatSection lays those digits into a section's tokens. The public DisplayFormat functions
 * pick their path by the compiled kind and fall back to the value's plain text.
 */
#include "DisplayFormat.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelo {

namespace {

// ---------------------------------------------------------------- numbers

enum class NT : unsigned char { Zero, Hash, Point, Comma, Percent, Lit };
// A number-format token; lit holds text only for Lit tokens, and neighbouring literals share one
// token.
struct NTok {
    NT t;
    QString lit;
};

// One compiled ';' section. A comma between integer placeholders sets thousands. Each comma after
// the last integer placeholder adds to scaleCommas and divides by 1000. skipComma marks the commas
// used in either way, so they print nothing.
struct NumSection {
    std::vector<NTok> toks;
    int point = -1;              // index of the decimal point token
    std::vector<int> intPh;      // integer placeholders
    int firstPh = -1, lastPh = -1;
    bool thousands = false;
    // With "#,##0," the last comma scales: 12345678 becomes 12345.678, rounds to 12346 and shows
    // "12,346".
    int scaleCommas = 0;
    std::vector<char> skipComma;
    bool percent = false;
    // fracPh counts placeholders after the point, that is, the decimals the value is rounded to.
    int fracPh = 0;
    int minInt = 0;
    // Set for a section with no text, so formatNumber falls back to the first section, as for the
    // empty second section of "0;".
    bool empty = true;
};

// Splits at ';' outside quotes and escapes.
QStringList splitSections(const QString& f)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        // A quote toggles quoting, so a ';' inside "..." stays in its section.
        if (c == u'"') quoted = !quoted;
        // An escape pair is copied whole, so "\;" does not split; tokenizeNumber reads the pair
        // later.
        if (!quoted && c == u'\\' && i + 1 < f.size()) {
            cur += c;
            cur += f[++i];
            continue;
        }
        if (!quoted && c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The text after the last ';' is always a section, so "0;" gives two sections, the second
    // empty.
    out << cur;
    return out;
}

std::vector<NTok> tokenizeNumber(const QString& s)
{
    std::vector<NTok> out;
    auto lit = [&](const QString& t) {
        if (!out.empty() && out.back().t == NT::Lit) out.back().lit += t;
        else out.push_back({NT::Lit, t});
    };
    bool point = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Quoted text becomes a literal; an unclosed quote takes the rest of the format.
        if (c == u'"') {
            const int end = int(s.indexOf(u'"', i + 1));
            const int stop = end < 0 ? int(s.size()) : end;
            lit(s.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < s.size()) lit(QString(s[++i]));
        } else if (c == u'_') {
            // A blank as wide as the next character.
            if (i + 1 < s.size()) ++i;
            // "_)" leaves a blank where ')' would be, so with "#,##0_)" the value 5 shows as "5 ".
            lit(QStringLiteral(" "));
        } else if (c == u'*') {
            if (i + 1 < s.size()) ++i;   // fill character: nothing to fill in a text
        } else if (c == u'[') {
            // Bracketed parts are skipped whole, and an unclosed '[' ends the section.
            const int end = int(s.indexOf(u']', i + 1));
            i = end < 0 ? int(s.size()) : end;
        } else if (c == u'0') {
            out.push_back({NT::Zero, {}});
        } else if (c == u'#') {
            out.push_back({NT::Hash, {}});
        } else if (c == u'.' && !point) {
            out.push_back({NT::Point, {}});
            point = true;
        } else if (c == u',') {
            out.push_back({NT::Comma, {}});
        } else if (c == u'%') {
            out.push_back({NT::Percent, {}});
        } else {
            lit(QString(c));
        }
    }
    return out;
}

bool isPlaceholder(const NTok& t) { return t.t == NT::Zero || t.t == NT::Hash; }

NumSection compileSection(const QString& sec)
{
    NumSection s;
    s.empty = sec.isEmpty();
    s.toks = tokenizeNumber(sec);
    const int n = int(s.toks.size());
    for (int i = 0; i < n; ++i)
        if (s.toks[size_t(i)].t == NT::Point) {
            s.point = i;
            break;
        }
    // The integer part ends at the point, or at the end of the section when there is none.
    const int intEnd = s.point < 0 ? n : s.point;
    for (int i = 0; i < intEnd; ++i)
        if (isPlaceholder(s.toks[size_t(i)])) s.intPh.push_back(i);
    s.firstPh = s.intPh.empty() ? -1 : s.intPh.front();
    s.lastPh = s.intPh.empty() ? -1 : s.intPh.back();
    s.skipComma.assign(size_t(n), 0);
    for (int i = 0; i < intEnd; ++i) {
        // Commas before the first placeholder, or in a section without integer placeholders, are
        // neither grouping nor scaling and print as written.
        if (s.toks[size_t(i)].t != NT::Comma || s.firstPh < 0) continue;
        if (i > s.firstPh && i < s.lastPh) {
            s.thousands = true;
            s.skipComma[size_t(i)] = 1;
        } else if (i > s.lastPh) {
            ++s.scaleCommas;
            s.skipComma[size_t(i)] = 1;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (s.toks[size_t(i)].t == NT::Percent) s.percent = true;
        if (s.point >= 0 && i > s.point && isPlaceholder(s.toks[size_t(i)])) ++s.fracPh;
    }
    // Minimum integer digits: from the leftmost "0" placeholder to the point.
    for (size_t k = 0; k < s.intPh.size(); ++k)
        if (s.toks[size_t(s.intPh[k])].t == NT::Zero) {
            // For "#,#00.00" the first Zero is the third integer placeholder (k = 2), so minInt =
            // 4 - 2 = 2 and 0.5 shows "00.50".
            s.minInt = int(s.intPh.size() - k);
            break;
        }
    return s;
}

// Decimal digits of a >= 0 rounded half away from zero to frac places. The
// value is read with 15 significant digits, as it is shown, so that binary
// noise neither rounds a half down (1.005) nor a plain value up.
void decimalDigits(double a, int frac, std::string& intDigits, std::string& fracDigits)
{
    char buf[512];
    if (a >= 1e15) {
        // Every digit of such a value is an integer digit already.
        const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, std::min(frac, 40));
        const std::string s(buf, r.ptr);
        const size_t dot = s.find('.');
        intDigits = dot == std::string::npos ? s : s.substr(0, dot);
        fracDigits = dot == std::string::npos ? std::string() : s.substr(dot + 1);
        fracDigits.resize(size_t(frac), '0');
        return;
    }
    // Scientific form with 14 decimals keeps 15 significant digits. 1.005 reads
    // "1.00500000000000e+00", whose '5' rounds up, although the double itself lies just below
    // 1.005.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    const char* e = std::find(buf, r.ptr, 'e');
    // A grid of a year formats hundreds of thousands of amounts: the digits'
    // buffer is kept from one value to the next.
    thread_local std::string digits;
    digits.clear();
    // digits holds the mantissa without its point, e.g. "100500000000000".
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits += *p;
    int exp = 0;
    const char* expAt = e + 1 < r.ptr && e[1] == '+' ? e + 2 : e + 1;
    std::from_chars(expAt, r.ptr, exp);
    // 0.0123 has exponent -2, so point is -1. One zero is put in front ("0123...") and point
    // becomes 0.
    int point = exp + 1;   // digits before the point
    if (point <= 0) {
        digits.insert(0, size_t(-point), '0');
        point = 0;
    }
    if (point > int(digits.size())) digits.append(size_t(point - int(digits.size())), '0');
    // keep is every integer digit plus frac decimals; the first dropped digit alone decides the
    // rounding.
    const size_t keep = size_t(point + frac);
    if (digits.size() < keep) digits.append(keep - digits.size(), '0');
    const bool up = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep);
    // The carry runs left through nines. 9.996 to 2 places gives "999" plus a carry, that is "000"
    // with a new leading '1' and the point one place right: 10.00.
    if (up) {
        int i = int(keep) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    intDigits.assign(digits, 0, size_t(point));
    fracDigits.assign(digits, size_t(point));
    const size_t lead = intDigits.find_first_not_of('0');
    // Leading zeros are dropped, so a value under 1 has empty intDigits; minInt or the caller
    // supplies any "0".
    intDigits.erase(0, lead == std::string::npos ? intDigits.size() : lead);
}

void appendGrouped(QString& out, const std::string& digits)
{
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right:
        // "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += u',';
        out += QLatin1Char(digits[size_t(i)]);
    }
}

// One section applied to a >= 0; zero tells whether the shown value is zero.
QString formatSection(double a, const NumSection& s, bool& zero)
{
    // Percent and scaling act before rounding: under "0%" the value 0.125 becomes 12.5 and shows
    // "13%".
    if (s.percent) a *= 100;
    for (int k = 0; k < s.scaleCommas; ++k) a /= 1000;

    std::string intDigits, fracDigits;
    decimalDigits(a, s.fracPh, intDigits, fracDigits);
    // zero is judged from the rounded digits, before minInt padding adds any.
    zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    if (int(intDigits.size()) < s.minInt) intDigits.insert(0, size_t(s.minInt - int(intDigits.size())), '0');

    // Placeholder texts of the integer part, filled from the right; the
    // leftmost one takes every digit left over.
    std::vector<std::string> slot;
    // With grouping, the integer digits are written in one piece at the first placeholder, so
    // slots are needed only without it.
    if (!s.thousands && !s.intPh.empty()) {
        slot.resize(s.intPh.size());
        int di = int(intDigits.size());
        for (int k = int(s.intPh.size()) - 1; k >= 0; --k) {
            // Under "0-00" the value 12345 fills the slots from the right with "5", "4" and "123",
            // giving "123-45".
            if (k == 0) {
                slot[0] = intDigits.substr(0, size_t(di));
            } else if (di > 0) {
                slot[size_t(k)] = intDigits.substr(size_t(di - 1), 1);
                --di;
            }
        }
    }

    // Fraction digits shown: every "0" place, "#" places only up to the last
    // digit that is not zero.
    int needed = 0;
    if (s.point >= 0) {
        int j = 0;
        for (int i = s.point + 1; i < int(s.toks.size()); ++i) {
            if (!isPlaceholder(s.toks[size_t(i)])) continue;
            // Under "0.0#" the value 1.20 shows "1.2" and 1.25 shows "1.25".
            if (s.toks[size_t(i)].t == NT::Zero || fracDigits[size_t(j)] != '0') needed = j + 1;
            ++j;
        }
    }

    QString out;
    out.reserve(int(intDigits.size() + intDigits.size() / 3 + fracDigits.size()) + 8);
    int j = 0;
    for (int i = 0; i < int(s.toks.size()); ++i) {
        const NTok& t = s.toks[size_t(i)];
        const bool inFrac = s.point >= 0 && i > s.point;
        if (i == s.point) {
            // With no integer placeholders, as in ".00", the integer digits go before the point:
            // 0.5 shows ".50" because intDigits is empty.
            if (s.intPh.empty()) out += QLatin1String(intDigits.data(), qsizetype(intDigits.size()));
            out += u'.';
            continue;
        }
        switch (t.t) {
        case NT::Zero:
        case NT::Hash:
            if (inFrac) {
                if (j < needed) out += QLatin1Char(fracDigits[size_t(j)]);
                ++j;
            } else if (s.thousands) {
                // With grouping, every integer digit is written at the first placeholder, and the
                // other placeholders print nothing.
                if (i == s.firstPh) appendGrouped(out, intDigits);
            } else {
                for (size_t k = 0; k < s.intPh.size(); ++k)
                    if (s.intPh[k] == i) out += QLatin1String(slot[k].data(), qsizetype(slot[k].size()));
            }
            break;
        case NT::Comma:
            if (!s.skipComma[size_t(i)]) out += u',';
            break;
        case NT::Percent: out += u'%'; break;
        case NT::Lit: out += t.lit; break;
        case NT::Point: break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- dates

enum class DateTok : unsigned char {
    Literal, Day1, Day2, DayAbbr, DayFull, Mon1, Mon2, MonAbbr, MonFull, DayOfYear, Year2, Year4,
    Hour1, Hour2, Min1, Min2, Sec1, Sec2, AmPmUpper, AmPmLower, APUpper, APLower
};

struct DateToken {
    DateTok tok;
    QString literal;
};

bool isDateLetter(QChar c)
{
    // These letters start date or time tokens; 'n' means minutes, as in "hh:nn".
    const QChar l = c.toLower();
    return l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's';
}

std::vector<DateToken> compileDate(const QString& f, bool& twelveHour)
{
    std::vector<DateToken> parts;
    auto lit = [&](const QString& t) {
        if (!parts.empty() && parts.back().tok == DateTok::Literal) parts.back().literal += t;
        else parts.push_back({DateTok::Literal, t});
    };
    auto lastNonLiteral = [&]() -> DateTok {
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            if (it->tok != DateTok::Literal) return it->tok;
        return DateTok::Literal;
    };
    for (int i = 0; i < f.size();) {
        const QChar ch = f[i];
        const QChar lc = ch.toLower();
        if (ch == u'"') {
            const int end = int(f.indexOf(u'"', i + 1));
            lit(f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1));
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        if (ch == u'\\') {
            if (i + 1 < f.size()) lit(QString(f[i + 1]));
            i += 2;
            continue;
        }
        if (ch == u'[') {
            const int end = int(f.indexOf(u']', i + 1));
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        const QStringView rest = QStringView(f).mid(i);
        // "AM/PM" and "A/P" take their case from their first letter; "AMPM" always prints upper
        // case.
        if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
            parts.push_back({ch.isUpper() ? DateTok::AmPmUpper : DateTok::AmPmLower, {}});
            twelveHour = true;
            i += 5;
            continue;
        }
        if (rest.startsWith(QLatin1String("AMPM"), Qt::CaseInsensitive)) {
            parts.push_back({DateTok::AmPmUpper, {}});
            twelveHour = true;
            i += 4;
            continue;
        }
        if (rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
            parts.push_back({ch.isUpper() ? DateTok::APUpper : DateTok::APLower, {}});
            twelveHour = true;
            i += 3;
            continue;
        }
        // Any other character, such as '-', ':' or a space, prints as itself.
        if (!isDateLetter(ch)) {
            lit(QString(ch));
            ++i;
            continue;
        }
        // A run of one letter, in any case, makes one token whose length picks the variant: "dd"
        // is a two-digit day, "ddd" a weekday abbreviation, four or more the full name.
        int n = 1;
        while (i + n < f.size() && f[i + n].toLower() == lc) ++n;
        DateTok t = DateTok::Literal;
        switch (lc.unicode()) {
        case 'd': t = n == 1 ? DateTok::Day1 : n == 2 ? DateTok::Day2 : n == 3 ? DateTok::DayAbbr : DateTok::DayFull; break;
        // A single "y" is the day of the year, "yy" two digits, and three or more give four
        // digits.
        case 'y': t = n == 1 ? DateTok::DayOfYear : n == 2 ? DateTok::Year2 : DateTok::Year4; break;
        case 'h': t = n == 1 ? DateTok::Hour1 : DateTok::Hour2; break;
        case 'n': t = n == 1 ? DateTok::Min1 : DateTok::Min2; break;
        case 's': t = n == 1 ? DateTok::Sec1 : DateTok::Sec2; break;
        case 'm': {
            // Minutes right after an hour, or right before seconds.
            const DateTok prev = lastNonLiteral();
            int j = i + n;
            while (j < f.size() && !isDateLetter(f[j])) ++j;
            const bool beforeSeconds = j < f.size() && f[j].toLower() == u's';
            // Only runs of one or two count as minutes, and literals between are skipped both
            // ways: in "hh:mm" and "mm:ss" the m is minutes, in "mm/dd" and "mmm" it is the month.
            if (n <= 2 && (prev == DateTok::Hour1 || prev == DateTok::Hour2 || beforeSeconds))
                t = n == 1 ? DateTok::Min1 : DateTok::Min2;
            else
                t = n == 1 ? DateTok::Mon1 : n == 2 ? DateTok::Mon2 : n == 3 ? DateTok::MonAbbr : DateTok::MonFull;
            break;
        }
        default: break;
        }
        parts.push_back({t, {}});
        i += n;
    }
    return parts;
}

// English names, indexed by month - 1 and by dayOfWeek() - 1, where Monday is 1.
const char* const kMonAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonFull[] = {"January", "February", "March", "April", "May", "June", "July",
                                "August", "September", "October", "November", "December"};
const char* const kDayAbbr[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kDayFull[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

// From the date and time apart: a local QDateTime made only to be shown
// costs a time-zone conversion.
QString formatDate(const QDate& d, const QTime& t, const std::vector<DateToken>& parts, bool twelveHour)
{
    int hour = t.hour();
    if (twelveHour) {
        // On a 12-hour clock both 0 and 12 show as 12 and 13 shows as 1; the AM/PM marker reads
        // the 24-hour value.
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    QString out;
    out.reserve(24);
    for (const DateToken& p : parts) {
        switch (p.tok) {
        case DateTok::Literal: out += p.literal; break;
        case DateTok::Day1: out += QString::number(d.day()); break;
        case DateTok::Day2: out += two(d.day()); break;
        case DateTok::DayAbbr: out += QLatin1String(kDayAbbr[d.dayOfWeek() - 1]); break;
        case DateTok::DayFull: out += QLatin1String(kDayFull[d.dayOfWeek() - 1]); break;
        case DateTok::Mon1: out += QString::number(d.month()); break;
        case DateTok::Mon2: out += two(d.month()); break;
        case DateTok::MonAbbr: out += QLatin1String(kMonAbbr[d.month() - 1]); break;
        case DateTok::MonFull: out += QLatin1String(kMonFull[d.month() - 1]); break;
        case DateTok::DayOfYear: out += QString::number(d.dayOfYear()); break;
        // Year2 keeps the last two digits: 2026 shows "26", 2005 shows "05".
        case DateTok::Year2: out += two(d.year() % 100); break;
        case DateTok::Year4: out += QString::number(d.year()).rightJustified(4, u'0'); break;
        case DateTok::Hour1: out += QString::number(hour); break;
        case DateTok::Hour2: out += two(hour); break;
        case DateTok::Min1: out += QString::number(t.minute()); break;
        case DateTok::Min2: out += two(t.minute()); break;
        case DateTok::Sec1: out += QString::number(t.second()); break;
        case DateTok::Sec2: out += two(t.second()); break;
        case DateTok::AmPmUpper: out += t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"); break;
        case DateTok::AmPmLower: out += t.hour() < 12 ? QLatin1String("am") : QLatin1String("pm"); break;
        case DateTok::APUpper: out += t.hour() < 12 ? u'A' : u'P'; break;
        case DateTok::APLower: out += t.hour() < 12 ? u'a' : u'p'; break;
        }
    }
    return out;
}

QString formatDate(const QDateTime& dt, const std::vector<DateToken>& parts, bool twelveHour)
{
    return formatDate(dt.date(), dt.time(), parts, twelveHour);
}

// ---------------------------------------------------------------- compiled formats

struct Compiled {
    // Plain prints the value as it is. mask marks a '#' pattern with separators that lays out
    // codes rather than numbers.
    enum Kind { Plain, Number, Date } kind = Plain;
    std::vector<NumSection> sections;
    std::vector<DateToken> date;
    bool twelveHour = false;
    bool mask = false;
};

QString expandNamed(const QString& format)
{
    // Named formats are matched ignoring case and surrounding spaces; any other text is returned
    // unchanged.
    const QString key = format.trimmed().toLower();
    if (key == QLatin1String("standard") || key == QLatin1String("currency")) return QStringLiteral("#,##0.00");
    if (key == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (key == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (key == QLatin1String("short date")) return QStringLiteral("dd-MMM-yyyy");
    if (key == QLatin1String("long date")) return QStringLiteral("dddd, mmmm dd, yyyy");
    if (key == QLatin1String("short time")) return QStringLiteral("hh:nn");
    if (key == QLatin1String("long time")) return QStringLiteral("hh:nn:ss AMPM");
    if (key == QLatin1String("general date")) return QStringLiteral("dd-MMM-yyyy hh:nn:ss AMPM");
    return format;
}

Compiled compile(const QString& format)
{
    Compiled c;
    const QString key = format.trimmed().toLower();
    // An empty or General format stays Plain, so numbers print through plainNumber.
    if (key.isEmpty() || key == QLatin1String("general") || key == QLatin1String("general number")) return c;
    const QString f = expandNamed(format);
    // A mask pours codes only when it has separators: "##" stays a number format.
    c.mask = DisplayFormat::isMask(f) && std::any_of(f.begin(), f.end(), [](QChar ch) { return ch != u'#'; });
    for (const QString& s : splitSections(f)) c.sections.push_back(compileSection(s));
    // Digit placeholders make a number format.
    for (const NumSection& s : c.sections)
        for (const NTok& t : s.toks)
            if (isPlaceholder(t)) c.kind = Compiled::Number;
    // A format with any placeholder is never read as a date.
    if (c.kind == Compiled::Number) return c;
    // Otherwise the number sections are dropped and the whole text, ';' included, is read as a
    // date; without a date token the format is Plain.
    c.sections.clear();
    c.date = compileDate(f, c.twelveHour);
    for (const DateToken& p : c.date)
        if (p.tok != DateTok::Literal) c.kind = Compiled::Date;
    if (c.kind != Compiled::Date) c.date.clear();
    return c;
}

const Compiled& compiledFor(const QString& format)
{
    // Few distinct formats exist in a program; keep them compiled, one set per
    // thread so that reports built in the background need no lock.
    thread_local std::unordered_map<QString, std::unique_ptr<Compiled>> cache;
    auto it = cache.find(format);
    if (it != cache.end()) return *it->second;
    // Past 512 distinct formats the cache starts over, which bounds each thread's memory.
    if (cache.size() > 512) cache.clear();
    return *cache.emplace(format, std::make_unique<Compiled>(compile(format))).first->second;
}

QString formatNumber(double d, const Compiled& c)
{
    // Infinity and NaN skip the sections and print as plainNumber gives them.
    if (!std::isfinite(d)) return plainNumber(d);
    const NumSection* sec = &c.sections[0];
    double a = d;
    bool minus = false;
    // A negative value takes the second section without a sign: "#,##0;(#,##0)" shows -5 as "(5)".
    // Without a second section, the first is used and a '-' is put in front.
    if (d < 0) {
        a = -d;
        if (c.sections.size() >= 2 && !c.sections[1].empty) sec = &c.sections[1];
        else minus = true;
    } else if (d == 0) {
        // A negative zero (what rounding a small negative gives) is a zero.
        a = 0.0;
        // A zero uses a non-empty third section, as in "0;-0;\"nil\"".
        if (c.sections.size() >= 3 && !c.sections[2].empty) sec = &c.sections[2];
    }
    bool zero = false;
    const QString out = formatSection(a, *sec, zero);
    // A negative amount that rounds to nothing prints without its sign.
    return minus && !zero ? QLatin1Char('-') + out : out;
}

} // namespace

const QString& DisplayFormat::dateFormat()
{
    static const QString f = QStringLiteral("dd-MMM-yyyy");
    return f;
}

const QString& DisplayFormat::stampFormat()
{
    // In "HH:MM:SS" the MM follows an hour, so compileDate reads it as minutes; AMPM makes the
    // hours 12-hour.
    static const QString f = QStringLiteral("dd-MMM-yyyy HH:MM:SS AMPM");
    return f;
}

bool DisplayFormat::isDateFormat(const QString& format)
{
    return compiledFor(format).kind == Compiled::Date;
}

bool DisplayFormat::isMask(const QString& format)
{
    // A mask holds only '#' and separators: no quotes, escapes, digits, letters or other format
    // characters. "###-####" is one; "#,##0" is not.
    if (format.contains(u'"') || format.contains(u'\\')) return false;
    bool hash = false;
    for (QChar c : format) {
        if (c == u'#') hash = true;
        else if (c == u'0' || c == u'.' || c == u',' || c == u'%' || c == u';' || c == u'_' || c == u'*'
                 || c == u'[' || c.isLetterOrNumber())
            return false;
    }
    return hash;
}

QString DisplayFormat::mask(const QString& code, const QString& m)
{
    QString out;
    int k = 0;
    for (QChar c : m) {
        // Each '#' takes the next character of the code, and a separator is copied only while code
        // remains: mask("12345", "##-###-##") gives "12-345".
        if (c == u'#') {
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

QString DisplayFormat::number(double d, const QString& format)
{
    const Compiled& c = compiledFor(format);
    // Under a date or plain format a number prints plain.
    if (c.kind != Compiled::Number) return plainNumber(d);
    return formatNumber(d, c);
}

QString DisplayFormat::dateTime(const QDateTime& dt, const QString& format)
{
    if (!dt.isValid()) return {};
    const Compiled& c = compiledFor(format);
    // Under a format that is not a date format, the value's own text form is used.
    if (c.kind != Compiled::Date) return Value::dateTime(dt).toString();
    return formatDate(dt, c.date, c.twelveHour);
}

bool DisplayFormat::readNumber(const QString& text, double& v)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Thousands separators are dropped before reading, so "1,234.5" reads 1234.5; text that is not
    // a finite number fails.
    if (t.contains(u',')) t.remove(u',');
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

QString DisplayFormat::text(const QString& text, const QString& format)
{
    // Text is reformatted only when it reads as a number under a number format, or as a date under
    // a date format; anything else is shown as typed.
    if (format.isEmpty() || text.isEmpty()) return text;
    const Compiled& c = compiledFor(format);
    if (c.kind == Compiled::Number) {
        // A mask lays the trimmed code into the pattern instead of reading it as a number, so
        // leading zeros of codes stay.
        if (c.mask) return mask(text.trimmed(), format);
        double v = 0;
        if (readNumber(text, v)) return formatNumber(v, c);
    } else if (c.kind == Compiled::Date) {
        const QDateTime d = parseDateText(text);
        if (d.isValid()) return formatDate(d, c.date, c.twelveHour);
    }
    return text;
}

QString DisplayFormat::apply(const Value& v, const QString& format)
{
    if (v.isNull()) return {};
    if (format.isEmpty()) return v.toString();
    switch (v.kind()) {
    case Value::Kind::Null:
    // A blob shows nothing.
    case Value::Kind::Blob: return {};
    case Value::Kind::Text: return text(v.toString(), format);
    case Value::Kind::Number: {
        const Compiled& c = compiledFor(format);
        return c.kind == Compiled::Number ? formatNumber(v.toDouble(), c) : v.toString();
    }
    case Value::Kind::DateTime: {
        const Compiled& c = compiledFor(format);
        const QDateTime dt = v.toDateTime();
        return c.kind == Compiled::Date && dt.isValid() ? formatDate(dt, c.date, c.twelveHour) : v.toString();
    }
    }
    return v.toString();
}

QString DisplayFormat::amount(double v, int decimals)
{
    static const QString formats[] = {
        QStringLiteral("#,##0"), QStringLiteral("#,##0.0"), QStringLiteral("#,##0.00"),
        QStringLiteral("#,##0.000"), QStringLiteral("#,##0.0000"), QStringLiteral("#,##0.00000"),
        QStringLiteral("#,##0.000000"), QStringLiteral("#,##0.0000000"), QStringLiteral("#,##0.00000000"),
        QStringLiteral("#,##0.000000000")};
    // Non-finite amounts show as zero, and decimals are held to 0..9, the formats available.
    if (!std::isfinite(v)) v = 0.0;
    decimals = std::clamp(decimals, 0, 9);
    if (v == 0) {
        // Most amounts of a long list are zeros: they share one text.
        static const auto zeros = [] {
            std::array<QString, 10> z;
            for (int d = 0; d < 10; ++d) z[size_t(d)] = d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, u'0');
            return z;
        }();
        return zeros[size_t(decimals)];
    }
    const double a = std::fabs(v);
    // From 1e15 up the general path is taken, which also keeps the text below within buf's 48
    // characters: a sign, 15 digits, 4 commas, a point and 9 decimals.
    if (a >= 1e15) return number(v, formats[decimals]);
    // What those formats give, written straight: a grid of a year shows
    // hundreds of thousands of amounts.
    std::string intDigits, fracDigits;
    decimalDigits(a, decimals, intDigits, fracDigits);
    // -0.001 with 2 decimals rounds to nothing and shows "0.00" without a sign, as formatNumber
    // does.
    const bool zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    // The "0" of "#,##0" always shows one integer digit: 0.5 gives "0.50".
    if (intDigits.empty()) intDigits = "0";
    char16_t buf[48];
    int n = 0;
    if (v < 0 && !zero) buf[n++] = u'-';
    const int digits = int(intDigits.size());
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) buf[n++] = u',';
        buf[n++] = char16_t(intDigits[size_t(i)]);
    }
    if (decimals > 0) {
        buf[n++] = u'.';
        for (char c : fracDigits) buf[n++] = char16_t(c);
    }
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

QString DisplayFormat::date(const QDate& d)
{
    if (!d.isValid()) return {};
    // A bare date is shown at midnight in the default pattern: 5 Dec 2026 gives "05-Dec-2026".
    return formatDate(d, QTime(0, 0), compiledFor(dateFormat()).date, false);
}

QString DisplayFormat::date(const Value& v)
{
    if (v.isNull()) return {};
    const QDateTime d = v.toDateTime();
    // A value that does not read as a date shows its own text.
    return d.isValid() ? date(d.date()) : v.toString();
}

QString DisplayFormat::stamp(const QDateTime& d)
{
    return dateTime(d, stampFormat());
}

} // namespace kelo

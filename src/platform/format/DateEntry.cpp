/*
 * Reads a date a clerk typed. Texts in the servers' ISO or timestamped forms go to parseDateText.
 * The rest are split into day, month and year, either by fixed positions for eight bare digits or
 * at separators. The parts' digit counts are then checked, the month is read as a number or a
 * name, and a QDate is built. Every result passes through stored(), so a real day outside the
 * server's range comes back invalid.
 */
#include "DateEntry.h"
#include "platform/data/Value.h"
#include <QRegularExpression>

namespace kelo {

namespace {

// Only ASCII digits count. An empty text is not all digits, so an empty part of a split date
// fails.
bool allDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// 1..12 for a month name or abbreviation in Spanish or English; 0 for none.
int monthByName(const QString& name)
{
    static const char* const names[12][5] = {
        {"ene", "enero", "jan", "january", nullptr},      {"feb", "febrero", "february", nullptr, nullptr},
        {"mar", "marzo", "march", nullptr, nullptr},      {"abr", "abril", "apr", "april", nullptr},
        {"may", "mayo", nullptr, nullptr, nullptr},       {"jun", "junio", "june", nullptr, nullptr},
        {"jul", "julio", "july", nullptr, nullptr},       {"ago", "agosto", "aug", "august", nullptr},
        {"sep", "sept", "set", "septiembre", "setiembre"}, {"oct", "octubre", "october", nullptr, nullptr},
        {"nov", "noviembre", "november", nullptr, nullptr}, {"dic", "diciembre", "dec", "december", nullptr}};
    const QString n = name.toLower();
    for (int m = 0; m < 12; ++m)
        for (const char* candidate : names[m])
            if (candidate && n == QLatin1String(candidate)) return m + 1;
    // "september" gets its own check because September's row already holds five names.
    if (n == QLatin1String("september")) return 9;
    return 0;
}

// Dates outside 1753-01-01..9999-12-31 cannot be stored, so they are answered as invalid, like
// unreadable text.
QDate stored(const QDate& d)
{
    return d.isValid() && d >= earliestStoredDate() && d <= latestStoredDate() ? d : QDate();
}

} // namespace

QDate earliestStoredDate() { return QDate(1753, 1, 1); }
QDate latestStoredDate() { return QDate(9999, 12, 31); }

QDate parseTypedDate(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return {};

    // The servers' and lists' own forms, a time after the date allowed.
    if ((s.size() >= 10 && s.at(4) == QLatin1Char('-') && allDigits(s.left(4))) || s.contains(QLatin1Char(':')))
        return stored(parseDateText(s).date());

    QString day, month, year;
    // Eight bare digits are read as ddMMyyyy: "05122026" gives day 05, month 12, year 2026. Bare
    // digits of any other length are refused.
    if (allDigits(s)) {
        if (s.size() != 8) return {};
        day = s.mid(0, 2);
        month = s.mid(2, 2);
        year = s.mid(4, 4);
    } else {
        // The separators are '-', '/', '.' or whitespace, with spaces around them ignored: "5 / 12
        // / 2026" splits into 5, 12 and 2026.
        static const QRegularExpression separators(QStringLiteral("\\s*[-/.\\s]\\s*"));
        const QStringList parts = s.split(separators);
        if (parts.size() != 3) return {};
        day = parts[0];
        month = parts[1];
        year = parts[2];
    }
    // The day must have one or two digits and the year exactly four, so "5-12-26" is refused.
    if (!allDigits(day) || day.size() > 2 || !allDigits(year) || year.size() != 4) return {};
    int m = 0;
    // A numeric month has at most two digits; any other text is looked up as a name, and an
    // unknown name gives 0, which fails below.
    if (allDigits(month)) {
        if (month.size() > 2) return {};
        m = month.toInt();
    } else {
        m = monthByName(month);
    }
    if (m < 1 || m > 12) return {};
    // An impossible day such as 31/04/2026 makes an invalid QDate, and stored() passes that on.
    return stored(QDate(year.toInt(), m, day.toInt()));
}

} // namespace kelo

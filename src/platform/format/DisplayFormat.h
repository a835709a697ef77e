#pragma once
#include "platform/data/Value.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace kelo {

// The one way numbers and dates become text on screen, in lists, grids,
// reports and workbooks. Whatever the machine's locale: "." as the decimal
// point, "," between thousands, English month and day names.
//
// Format language (the one the grids and report layouts are written in):
// - numbers: "##,##0.00", "#,##0.0000", "0", "#.##", "0%", "0.0%", scaling
//   commas after the last digit ("#,##0,"), sections
//   "positive;negative;zero", quoted literals, backslash escapes, "_x"
//   (a blank as wide as x), "*x" fills and "[...]" colour tags (ignored);
//   named formats "Standard", "Fixed", "Currency", "Percent", "General".
//   Rounding is decimal, half away from zero, on the value as it is shown
//   with 15 significant digits: 1.005 -> "1.01", 123456789.125 under four
//   decimals -> ".1250", 9999207.87394 -> ".8739". A negative amount that
//   rounds to nothing prints without its sign.
// - dates and times: d dd ddd dddd, m mm mmm mmmm (minutes right after an
//   hour or right before seconds), y (day of the year) yy yyyy, h hh
//   (12-hour when an AM/PM part is present), n nn, s ss, AM/PM am/pm A/P a/p
//   AMPM; the letter case of the tokens does not matter ("DD/MM/YYYY",
//   "dd-MMM-yyyy HH:MM:SS AMPM"); named "Short Date", "Long Date",
//   "Short Time", "Long Time", "General Date".
// - masks for codes: "#" and separators only ("#-#-##-##"): a text is
//   poured into it from the left, a separator printed only while characters
//   remain, characters beyond the mask kept at the end.
// Null gives the empty text; a text that is not a number (or not a date
// under a date format) comes back as it is.
class DisplayFormat {
public:
    // The date format of every list, grid and label.
    static const QString& dateFormat();        // "dd-MMM-yyyy"
    static const QString& stampFormat();       // "dd-MMM-yyyy HH:MM:SS AMPM"

    static QString apply(const Value& v, const QString& format);
    // A cell text under a format: numbers (thousands separators allowed) and
    // date texts are formatted, anything else is kept.
    static QString text(const QString& text, const QString& format);
    static QString number(double d, const QString& format);
    static QString dateTime(const QDateTime& dt, const QString& format);
    static QString mask(const QString& code, const QString& mask);

    // Amounts "##,##0.00", rates "##,##0.0000" / "##,##0.00000".
    static QString amount(double v, int decimals = 2);
    // "dd-MMM-yyyy"; the empty text for an invalid date.
    static QString date(const QDate& d);
    static QString date(const QDateTime& d) { return date(d.date()); }
    // The date of an answer's value (a date or a date text) as "dd-MMM-yyyy";
    // a value that is no date is shown as it is.
    static QString date(const Value& v);
    // "dd-MMM-yyyy HH:MM:SS AMPM".
    static QString stamp(const QDateTime& d);

    // A text that is wholly a number (thousands separators allowed), read into v.
    static bool readNumber(const QString& text, double& v);

    static bool isDateFormat(const QString& format);
    static bool isMask(const QString& format);
};

} // namespace kelo

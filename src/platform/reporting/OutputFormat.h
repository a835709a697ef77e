#pragma once
#include "platform/data/Value.h"
#include <QDateTime>
#include <QString>

namespace kelo {

// Output formats of report fields, in the format language the layouts are
// written in:
// - numbers: "#,##0.00", "##,##0.00", "0.0000", "#.##", "0%", sections
//   "positive;negative;zero;null", quoted literals and backslash escapes;
// - dates and times: d dd ddd dddd, m mm mmm mmmm (minutes right after an
//   hour or right before seconds), yy yyyy, h hh (12-hour with AM/PM),
//   n nn, s ss, AM/PM am/pm A/P a/p AMPM; English names; letter case of the
//   tokens does not matter ("dd-MMM-yyyy   HH:MM:SS");
// - masks for codes: "#" and separators only ("#-#-##-##"); a text value is
//   poured into it from the left, a separator printed only while characters
//   remain, characters beyond the mask kept at the end.
// Null gives the empty text; a text that is not a number or a date under a
// number or date format is printed as it is.
class OutputFormat {
public:
    static QString apply(const Value& v, const QString& format);
    static QString number(double d, const QString& format);
    static QString dateTime(const QDateTime& dt, const QString& format);
    static QString mask(const QString& code, const QString& mask);

    static bool isDateFormat(const QString& format);
    static bool isMask(const QString& format);
};

} // namespace kelo

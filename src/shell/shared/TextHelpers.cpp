/*
 * Key filters here rewrite a Windows-1252 key code in place. ValNoCommas and DateToSqlText read
 * numbers through one private Val-style parser. FormatAccount pours codes into a mask, by default
 * the one read from ls(). SelectAllText selects the focused control's text now and again once the
 * focusing event is done.
 */
#include "TextHelpers.h"
#include "platform/format/DisplayFormat.h"
#include "LoginState.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <cstdlib>

namespace kelo {

// Keeps digits (48-57), the point (46), backspace (8), escape (27) and enter (13); every other
// code becomes 0, a minus sign included.
void FilterNumericKey(int& keyAscii)
{
    if ((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 46 || keyAscii == 8 || keyAscii == 27 || keyAscii == 13)
        return;
    keyAscii = 0;
}

// Only a second point is swallowed: with "12.5" showing, 46 becomes 0, while with "125" it passes.
void FilterDecimalPoint(const QString& currentText, int& keyAscii)
{
    if (keyAscii == 46 && currentText.contains(QLatin1Char('.'))) keyAscii = 0;
}

void FilterDigitKey(int& keyAscii)
{
    if ((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 8) return;
    keyAscii = 0;
}

void UpperCaseKey(int& keyAscii)
{
    // Lower-case a-z move up by 32, and 241 maps to 209 on its own; other accented letters are
    // left as they are.
    if (keyAscii >= 97 && keyAscii <= 122)
        keyAscii -= 32;
    else if (keyAscii == 241)
        keyAscii = 209;
}

void LowerCaseKey(int& keyAscii)
{
    if (keyAscii >= 65 && keyAscii <= 90)
        keyAscii += 32;
    else if (keyAscii == 209)
        keyAscii = 241;
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads the leading number of a text the way the classic Val does: blanks
// anywhere are skipped, "." is always the decimal point, reading stops at
// the first character that cannot continue the number.
double leadingNumber(const QString& s)
{
    QByteArray num;
    int i = 0;
    const int n = s.size();
    auto skip = [&] {
        while (i < n && isBlank(s[i])) ++i;
    };
    skip();
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        num += char(s[i].unicode());
        ++i;
    }
    bool digits = false;
    bool point = false;
    // Example "  -1 2.5.3": blanks are skipped, the sign is kept, and digits plus the first point
    // gather into "-12.5"; the second point stops the read.
    for (;;) {
        skip();
        if (i >= n) break;
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            num += char(c.unicode());
            digits = true;
            ++i;
        } else if (c == QLatin1Char('.') && !point) {
            num += '.';
            point = true;
            ++i;
        } else {
            break;
        }
    }
    // No digit at all ("-", ".", "abc") gives 0 without calling strtod.
    if (!digits) return 0.0;
    skip();
    // An exponent counts only with at least one digit: "1e" reads 1, while "2 e -3" reads 0.002.
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        QByteArray exp("e");
        int j = i + 1;
        while (j < n && isBlank(s[j])) ++j;
        if (j < n && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exp += char(s[j++].unicode());
        bool expDigits = false;
        for (;;) {
            while (j < n && isBlank(s[j])) ++j;
            if (j < n && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) {
                exp += char(s[j++].unicode());
                expDigits = true;
            } else {
                break;
            }
        }
        if (expDigits) num += exp;
    }
    const double d = std::strtod(num.constData(), nullptr);
    // An overflowing exponent must not hand infinity to the callers' sums.
    return std::isfinite(d) ? d : 0.0;
}

} // namespace

double ValNoCommas(const QString& s)
{
    if (s.isEmpty()) return 0.0;
    QString t = s;
    // Commas are dropped wherever they are: "1,234.50" reads 1234.5, and "1,5" reads 15.
    t.remove(QLatin1Char(','));
    return leadingNumber(t);
}

double ValNoCommas(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return 0.0;
    case Value::Kind::Number: {
        const double d = v.toDouble();
        // A stored number is used directly; infinity or NaN becomes 0, the same as an overflowing
        // text.
        return std::isfinite(d) ? d : 0.0;
    }
    default: return ValNoCommas(v.toString());
    }
}

QString PadText(const QString& value, int width, const QString& side)
{
    const QString t = value.trimmed();
    const int fill = width - int(t.size());
    // A value longer than the width comes back trimmed and uncut.
    if (fill <= 0) return t;
    // Only "D" pads on the right and any other side pads on the left, so ("ab", 5, "I") gives "
    // ab".
    if (side == QLatin1String("D")) return t + QString(fill, QLatin1Char(' '));
    return QString(fill, QLatin1Char(' ')) + t;
}

QString MonthName(int month, bool spanish)
{
    static const char* es[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                               "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    static const char* en[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12) return {};
    // Spanish names come back padded to 10 characters, the length of "Septiembre"; English names
    // are not padded.
    if (spanish) return QString::fromLatin1(es[month - 1]).leftJustified(10, QLatin1Char(' '));
    return QString::fromLatin1(en[month - 1]);
}

QString DayName(int weekday, bool spanish)
{
    static const char* es[] = {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"};
    static const char* en[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Weekday 1 is Sunday here, whereas QDate::dayOfWeek gives 1 for Monday and 7 for Sunday.
    if (weekday < 1 || weekday > 7) return {};
    return QString::fromLatin1(spanish ? es[weekday - 1] : en[weekday - 1]);
}

Value Nz(const Value& v, const Value& defaultValue)
{
    return v.isNull() ? defaultValue : v;
}

QString Nz(const Value& v, const QString& defaultText)
{
    return v.isNull() ? defaultText : v.toString();
}

QString DateToSqlText(const QString& typed)
{
    static const char* abbr[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Positions are fixed: day at 0-1, month at 3-4, year at 6-9. The characters at 2 and 5 are
    // never checked, so "05.03.2021" works as well.
    const QString day = typed.mid(0, 2);
    const QString monthText = typed.mid(3, 2);
    const QString year = typed.mid(6, 4);
    const double m = leadingNumber(monthText);
    // The month must read as a whole number from 1 to 12: " 3" reads 3 and passes, while "13" or
    // "00" gives an empty result.
    const int month = (m >= 1 && m <= 12 && m == std::floor(m)) ? int(m) : 0;
    if (month == 0) return {};

    // The day: one or two digits (blanks around them allowed); the year: four digits.
    const QString d = day.trimmed();
    if (d.isEmpty() || d.size() > 2) return {};
    for (QChar c : d)
        if (!c.isDigit() || c.unicode() > 127) return {};
    if (year.size() != 4) return {};
    for (QChar c : year)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    // Days per month and leap years are checked, so "29/02/2021" gives an empty result.
    if (!QDate::isValid(year.toInt(), month, d.toInt())) return {};
    return day + QLatin1Char('-') + QLatin1String(abbr[month - 1]) + QLatin1Char('-') + year;
}

QString FormatAccount(const QString& code)
{
    return FormatAccount(code, ls().ContaFormatoCuentas);
}

QString FormatAccount(const QString& code, const QString& mask)
{
    // With no mask the result is empty, not "Error".
    if (mask.isEmpty()) return {};
    QString out;
    int k = 0;
    bool stopped = false;
    // Each '#' takes the next code character, and a literal is copied only while code remains. The
    // walk stops at the first literal after the code runs out. With mask "###-##-###", code
    // "10102" gives "101-02" and "101" gives "101". Code "10" ends mid-group and "1234567890"
    // overruns the eight '#', so both give "Error".
    for (QChar c : mask) {
        if (c == QLatin1Char('#')) {
            ++k;
            if (k <= code.size()) out += code.at(k - 1);
        } else {
            if (k == code.size()) {
                stopped = true;
                break;
            }
            out += c;
        }
    }
    if (stopped || k == code.size()) return out;
    return QStringLiteral("Error");
}

QString StripAccountCode(const QString& code)
{
    QString t = code;
    // Removes both separator kinds a mask may use, so "101-02_3" becomes "101023".
    t.remove(QLatin1Char('-'));
    t.remove(QLatin1Char('_'));
    return t;
}

int LastSpacePos(const QString& text)
{
    // Gives the one-based position of the last blank, or 0 when there is none: "ab cd" gives 3.
    return int(text.lastIndexOf(QLatin1Char(' '))) + 1;
}

bool InList(const QString& list, const QString& item)
{
    // The comparison is exact and case-sensitive with no trimming, so "a, b" does not contain "b"
    // because its piece is " b".
    const QStringList pieces = list.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString& p : pieces)
        if (p == item) return true;
    return false;
}

namespace {

void selectWholeText(QWidget* w)
{
    if (!w) return;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->selectAll();
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        te->selectAll();
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        pe->selectAll();
    } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) {
        sb->selectAll();
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // Only an editable combo box is selected; a non-editable one has no line edit and is left
        // alone.
        if (cb->lineEdit()) cb->lineEdit()->selectAll();
    }
}

} // namespace

void SelectAllText()
{
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    selectWholeText(w);
    // Again once the event that gave the focus is done: a mouse click that
    // focused the box places the cursor after the focus-in.
    QPointer<QWidget> guard(w);
    // The QPointer and the hasFocus test skip the second pass when the widget is gone or the focus
    // has moved on.
    QTimer::singleShot(0, w, [guard] {
        if (guard && guard->hasFocus()) selectWholeText(guard);
    });
}

QString FormatAmount(double v, int decimals)
{
    return DisplayFormat::amount(v, decimals);
}

QString FormatDate(const QDate& d)
{
    return DisplayFormat::date(d);
}

} // namespace kelo

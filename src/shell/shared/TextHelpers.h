#pragma once
#include "platform/data/Value.h"
#include <QString>

class QWidget;

namespace kelo {

// Key filters: the key code (Windows-1252 character code) is changed in
// place; 0 swallows the key.
void FilterNumericKey(int& keyAscii);
void FilterDecimalPoint(const QString& currentText, int& keyAscii);
void FilterDigitKey(int& keyAscii);
void UpperCaseKey(int& keyAscii);
void LowerCaseKey(int& keyAscii);

// The number of a text with thousands separators; null or empty is 0.
double ValNoCommas(const Value& v);
double ValNoCommas(const QString& s);
QString PadText(const QString& value, int width, const QString& side);
QString MonthName(int month, bool spanish);
QString DayName(int weekday, bool spanish);
Value Nz(const Value& v, const Value& defaultValue);
QString Nz(const Value& v, const QString& defaultText = QString());
// "05/03/2021" (day/month/year typed in a mask) -> "05-MAR-2021"; "" when not a date.
QString DateToSqlText(const QString& typed);
// Pours an account code into the company mask (ContaFormatoCuentas).
QString FormatAccount(const QString& code);
QString FormatAccount(const QString& code, const QString& mask);
QString StripAccountCode(const QString& code);
int LastSpacePos(const QString& text);
bool InList(const QString& list, const QString& item);
// Selects the whole text of the control that has the focus.
void SelectAllText();
// Amounts "##,##0.00", rates "##,##0.0000" / "##,##0.00000".
QString FormatAmount(double v, int decimals = 2);
// "dd-MMM-yyyy" with English month abbreviations (as the regional settings give).
QString FormatDate(const QDate& d);

} // namespace kelo

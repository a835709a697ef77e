#pragma once
#include <QDate>
#include <QString>

namespace kelo {

// The date of a text a clerk typed, in the forms an office here writes one:
// "05/12/2026", "05-12-2026", "05.12.2026", "5/12/2026", "05122026",
// "05-dic-2026" or "05-Dec-2026" (Spanish or English month names, whole or
// abbreviated, in any case), and the forms the servers and lists write
// ("2026-12-05", "05-Dec-2026 10:20:30"). Day first, then month; the year has
// four digits. Invalid when the text is none of these or not a real day.
QDate parseTypedDate(const QString& text);

// The earliest and latest day a date column of the server can hold.
QDate earliestStoredDate();
QDate latestStoredDate();

} // namespace kelo

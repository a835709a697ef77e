#include "DatePicker.h"
#include "platform/data/Value.h"
#include "platform/format/DisplayFormat.h"
#include <QCalendarWidget>
#include <QLocale>

namespace kelo {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    // The box's own locale, so that a machine set to another language still
    // reads "22-Apr-2024" as every list of the program writes it.
    setLocale(QLocale::c());
    setDisplayFormat(DisplayFormat::dateFormat());
    setCalendarPopup(true);
    setDate(QDate::currentDate());
}

DatePicker::DatePicker(const QString& name, QWidget* parent) : DatePicker(parent)
{
    setObjectName(name);
}

QString DatePicker::dateText() const
{
    return DisplayFormat::date(date());
}

void DatePicker::setDateText(const QString& text)
{
    const QDateTime d = parseDateText(text.trimmed());
    if (d.isValid()) setDate(d.date());
}

} // namespace kelo

#pragma once
#include <QDateEdit>
#include <QString>

namespace kelo {

// The date box of every screen: "dd-MMM-yyyy" with English month
// abbreviations whatever the machine's locale, a calendar drop-down, and the
// date as the server calls write it. Its text can also be written as a date
// text, as openers write hand-over values into controls by name.
class DatePicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ dateText WRITE setDateText)
public:
    explicit DatePicker(QWidget* parent = nullptr);
    DatePicker(const QString& name, QWidget* parent);

    // "dd-MMM-yyyy".
    QString dateText() const;
    // Takes a date text as the servers and lists write it ("2024-04-22",
    // "22-Apr-2024", a time after it allowed); anything else leaves the box as it is.
    void setDateText(const QString& text);
};

} // namespace kelo

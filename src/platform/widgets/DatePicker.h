#pragma once
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

namespace kelo {

// The date box of every screen and the editor of every date cell. It shows
// its date "dd-MMM-yyyy" with English month abbreviations whatever the
// machine's locale (or in the format a screen sets, such as "dd-MM-yyyy"),
// has a calendar drop-down (not the typed box), and takes typing: the whole date in any form
// parseTypedDate reads, or the part under the caret (a click on the day and
// "05" gives day 05; Up and Down step that part). Keys typed over a part that
// make more than that part hold are a whole date, wherever the caret was.
// Leaving the box, or Enter, takes what was typed; a text that is not a date is refused with a message
// and the earlier date comes back (the focus stays in the box). Its text can also be written as a date
// text, as openers write hand-over values into controls by name.
class DatePicker : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ dateText WRITE setDateText)
public:
    enum Section { DaySection, MonthSection, YearSection };

    explicit DatePicker(QWidget* parent = nullptr);
    DatePicker(const QString& name, QWidget* parent);
    // A box for a date typed as day, month and year: it starts empty, may be
    // left empty and shows "dd-MM-yyyy". It takes typing only: no calendar,
    // no F4 or Alt+Down, no Up and Down stepping.
    static DatePicker* typedBox(const QString& name, QWidget* parent);
    bool hasCalendar() const { return m_calendar != nullptr; }

    // The date the box shows; invalid when it is empty or shows no date.
    QDate date() const;
    // An invalid date empties a box that may be empty and is ignored by another.
    void setDate(const QDate& d);
    // The date in the box's format; empty when it shows none.
    QString dateText() const;
    // Takes a date text as the servers, lists and clerks write it ("2024-04-22",
    // "22-Apr-2024", "22/04/2024", a time after it allowed); anything else
    // leaves the box as it is.
    void setDateText(const QString& text);

    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format);
    // A box that may be left empty (a date not given yet); others always hold one.
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool on) { m_allowEmpty = on; }

    // Takes what was typed; a text that is no date is refused: the message
    // is shown, the earlier date comes back and false is returned.
    bool commit();
    bool refusedEdit() const { return m_refused; }
    // A screen that words the refusal itself; it is shown in place of the
    // box's own message.
    void setRefusal(std::function<void()> show) { m_refusal = std::move(show); }
    // Leaving the box for w (a button that closes the screen) checks and
    // takes nothing: what was typed is dropped.
    void leaveUncheckedFor(QWidget* w) { m_unchecked.append(w); }
    void setSelectedSection(Section s);

signals:
    void dateChanged(const QDate& date);
    // The focus moved on to next, another control of the same window, after
    // what was typed was taken (or refused).
    void leaving(QWidget* next);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Span {
        int start = 0;
        int length = 0;
    };
    Span span(Section s) const;
    Section sectionAt(int pos) const;
    bool showsWholeDate() const;
    bool fits(Section s, const QString& keys) const;
    bool typeOverSection(const QString& key);
    void step(int delta);
    void popupCalendar();
    void changed(const QString& text);
    void edited(const QString& text);

    QString m_format;
    bool m_allowEmpty = false;
    QString m_prev, m_cur;
    QString m_before;
    bool m_editing = false;
    bool m_refused = false;
    QDate m_last;
    QAction* m_calendar = nullptr;   // the drop-down; none in a typed box
    std::function<void()> m_refusal;
    QList<QPointer<QWidget>> m_unchecked;
    // The keys typed over a part so far, and the text and caret they left.
    QString m_overKeys, m_overText;
    Section m_overSection = DaySection;
    int m_overCaret = -1;
};

} // namespace kelo

/*
 * Keeps one date in a line edit, written in m_format, and turns typing into that date only once it
 * is checked. Every text change passes through changed, which emits dateChanged only for a new
 * date or an empty box. User edits pass through edited, which starts an edit run and keeps the
 * text from before it. commit ends the run on Enter, on leaving the box or before a step: a date
 * is taken and rewritten in the format, and anything else is refused while the earlier text
 * returns. Key handling adds part-by-part typing, Up and Down steps and the calendar popup, all
 * but the typing skipped when m_calendar is null.
 */
#include "DatePicker.h"
#include "AmountInput.h"
#include "FocusKeeper.h"
#include "platform/format/DateEntry.h"
#include "platform/format/DisplayFormat.h"
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace kelo {

// Both signals are connected before the first setDate, so that call already runs through changed
// and leaves m_last holding today's date.
DatePicker::DatePicker(QWidget* parent) : QLineEdit(parent), m_format(DisplayFormat::dateFormat())
{
    connect(this, &QLineEdit::textChanged, this, &DatePicker::changed);
    connect(this, &QLineEdit::textEdited, this, &DatePicker::edited);
    // The trailing action is the calendar button; typedBox deletes it and sets m_calendar to null,
    // which popupCalendar and the Up, Down and F4 keys test.
    m_calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    connect(m_calendar, &QAction::triggered, this, &DatePicker::popupCalendar);
    setDate(QDate::currentDate());
}

DatePicker::DatePicker(const QString& name, QWidget* parent) : DatePicker(parent)
{
    setObjectName(name);
}

DatePicker* DatePicker::typedBox(const QString& name, QWidget* parent)
{
    auto* box = new DatePicker(name, parent);
    box->removeAction(box->m_calendar);
    delete box->m_calendar;
    box->m_calendar = nullptr;
    // The order matters: the new format first rewrites today's date, and setAllowEmpty must come
    // before setDate(QDate()), because setDate ignores an invalid date in a box that may not be
    // empty.
    box->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    box->setAllowEmpty(true);
    box->setDate(QDate());
    return box;
}

QDate DatePicker::date() const
{
    // Parsed from the text on each call, so while typing it stays invalid until the text reads as
    // a date.
    return parseTypedDate(QLineEdit::text());
}

void DatePicker::setDate(const QDate& d)
{
    if (!d.isValid() && !m_allowEmpty) return;
    // A date set by code is not an edit: the edit run, a refusal and any keys typed over a part
    // are all dropped, and setText then reaches changed, which emits dateChanged if the date
    // differs.
    m_editing = false;
    m_refused = false;
    m_overKeys.clear();
    setText(d.isValid() ? DisplayFormat::dateTime(QDateTime(d, QTime(0, 0)), m_format) : QString());
}

QString DatePicker::dateText() const
{
    const QDate d = date();
    // Rewrites the parsed date in the box's format, so a box whose text was typed in another form
    // still gives the formatted one; showsWholeDate compares against this.
    return d.isValid() ? DisplayFormat::dateTime(QDateTime(d, QTime(0, 0)), m_format) : QString();
}

void DatePicker::setDateText(const QString& text)
{
    const QDate d = parseTypedDate(text);
    if (d.isValid()) setDate(d);
}

void DatePicker::setDisplayFormat(const QString& format)
{
    // The date is read before the format changes and written again after it, so the text follows
    // the new format; an empty box stays empty.
    const QDate d = date();
    m_format = format;
    if (d.isValid()) setDate(d);
}

void DatePicker::changed(const QString& text)
{
    // m_prev and m_cur hold the last two texts, so edited can find the text from before an edit in
    // whichever order the two signals arrive.
    m_prev = m_cur;
    m_cur = text;
    // A text on its way to a date changes nothing; a date or an empty box does.
    const QDate d = parseTypedDate(text);
    if (!d.isValid() && !text.trimmed().isEmpty()) return;
    // Repeats of the same date, as when setDate rewrites a typed date in the box's format, emit
    // nothing; emptying a box that held a date emits an invalid date once.
    if (d == m_last) return;
    m_last = d;
    emit dateChanged(d);
}

void DatePicker::edited(const QString& text)
{
    // m_before is taken only at the first edit of a run; later edits keep it, so a refusal returns
    // the text shown before any typing.
    if (!m_editing) {
        // The text before the change, whichever of the two signals came first.
        m_before = m_cur == text ? m_prev : m_cur;
        m_editing = true;
    }
    m_refused = false;
}

bool DatePicker::commit()
{
    // No typing since the last date was set: there is nothing to check and the box keeps its text.
    if (!m_editing) return true;
    const QString typed = QLineEdit::text().trimmed();
    const QDate d = parseTypedDate(typed);
    if (d.isValid() || (typed.isEmpty() && m_allowEmpty)) {
        // setDate rewrites the typed text in the box's format and ends the run; an empty text in a
        // box that may be empty stays empty.
        setDate(d);
        return true;
    }
    // The run ends before the earlier text returns, and selectAll makes the next key replace it.
    m_editing = false;
    m_refused = true;
    setText(m_before);
    selectAll();
    if (m_refusal) {
        m_refusal();
        return false;
    }
    AmountInput::showRefusal(
        typed.isEmpty()
            ? QStringLiteral("Escriba una fecha: dia, mes y año, por ejemplo 05/12/2026 o 05-dic-2026.")
            : QStringLiteral("La fecha \"%1\" no es valida: escriba dia, mes y año, por ejemplo 05/12/2026 o "
                             "05-dic-2026.")
                  .arg(typed));
    return false;
}

// Walks the format in runs of one letter: a run of d counts as 2 shown characters, a run of y as
// 4, any other run (months, separators) as its own length. With "dd-MMM-yyyy" the day is {0,2},
// the month {3,3} and the year {7,4}; with "dd-MM-yyyy" the month is {3,2} and the year {6,4}. A
// format without the letter gives {0,0}.
DatePicker::Span DatePicker::span(Section s) const
{
    // Days and years are written with a fixed width; months as two digits or three letters.
    const QChar letter = s == DaySection ? QLatin1Char('d') : s == MonthSection ? QLatin1Char('M') : QLatin1Char('y');
    int shown = 0;
    for (int i = 0; i < m_format.size();) {
        const QChar c = m_format.at(i);
        int run = 1;
        while (i + run < m_format.size() && m_format.at(i + run) == c) ++run;
        int width = run;
        if (c == QLatin1Char('d')) width = 2;
        else if (c == QLatin1Char('y')) width = 4;
        if (c == letter) return {shown, width};
        shown += width;
        i += run;
    }
    return {};
}

DatePicker::Section DatePicker::sectionAt(int pos) const
{
    for (Section s : {DaySection, MonthSection, YearSection}) {
        const Span sp = span(s);
        // Both ends count, so a caret just after the day (position 2 in "dd-MMM-yyyy") still picks
        // the day; as the day is tried first, a shared edge belongs to the earlier part.
        if (pos >= sp.start && pos <= sp.start + sp.length) return s;
    }
    // A position outside every span goes to the part that starts before it.
    return pos < span(MonthSection).start ? DaySection : pos < span(YearSection).start ? MonthSection : YearSection;
}

void DatePicker::setSelectedSection(Section s)
{
    const Span sp = span(s);
    setSelection(sp.start, sp.length);
}

bool DatePicker::showsWholeDate() const
{
    const QString t = QLineEdit::text();
    // True only while the text is exactly its own formatted date, so part-by-part typing starts on
    // a shown date and not on text being typed.
    return !t.isEmpty() && t == dateText();
}

bool DatePicker::fits(Section s, const QString& keys) const
{
    bool digits = true, letters = true;
    for (QChar c : keys) {
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        letters = letters && c.isLetter();
    }
    // Digits fit up to two for day and month and four for the year; letters fit the month only; a
    // mix fits no part. Example: "1" and "12" fit the day, "123" does not.
    if (digits) return keys.size() <= (s == YearSection ? 4 : 2);
    return letters && s == MonthSection;
}

bool DatePicker::typeOverSection(const QString& key)
{
    // A run goes on only when nothing is selected and the text and caret are as the last key left
    // them (saved by keyPressEvent); a click, a move or any other change ends it.
    const bool goesOn = !m_overKeys.isEmpty() && !hasSelectedText() && cursorPosition() == m_overCaret &&
                        QLineEdit::text() == m_overText;
    if (goesOn) {
        const QString keys = m_overKeys + key;
        if (fits(m_overSection, keys)) {
            m_overKeys = keys;
            // Returning false lets QLineEdit insert the key at the caret, after the part's earlier
            // keys.
            return false;
        }
        // More than the part holds: the keys are a whole date being typed.
        m_overKeys.clear();
        // The whole text is replaced by every key of the run, so they begin a whole typed date.
        selectAll();
        insert(keys);
        return true;
    }
    m_overKeys.clear();
    // A key typed on a shown date replaces the part under the caret.
    if (hasSelectedText() || !showsWholeDate()) return false;
    m_overSection = sectionAt(cursorPosition());
    m_overKeys = key;
    setSelectedSection(m_overSection);
    return false;
}

void DatePicker::step(int delta)
{
    // The part is read before commit, whose setDate and selectAll would move the selection.
    const Section s = sectionAt(hasSelectedText() ? selectionStart() : cursorPosition());
    if (isReadOnly() || !commit()) return;
    QDate d = date();
    if (!d.isValid()) return;
    d = s == DaySection ? d.addDays(delta) : s == MonthSection ? d.addMonths(delta) : d.addYears(delta);
    // QDate::addMonths keeps the day within the month, so stepping the month up from 31 January
    // gives the last day of February; a step to an invalid date or outside the stored range is
    // dropped.
    if (!d.isValid() || d < earliestStoredDate() || d > latestStoredDate()) return;
    setDate(d);
    // The same part is selected again, so repeated Up or Down keys keep stepping it.
    setSelectedSection(s);
}

void DatePicker::popupCalendar()
{
    if (!m_calendar || isReadOnly() || !isEnabled()) return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calendarPopup"));
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(calendar);
    // A click or an activation takes the date through setDate, which also ends any edit run
    // without checking the typed text.
    connect(calendar, &QCalendarWidget::clicked, this, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    popup->move(mapToGlobal(rect().bottomLeft()));
    popup->show();
    calendar->setFocus();
}

void DatePicker::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    const Qt::FocusReason r = e->reason();
    // Focus coming back from another window, a popup or the menu bar keeps an edit run; any other
    // arrival ends it, so what was left from earlier is not checked by the next commit.
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason)
        m_editing = false;
}

void DatePicker::focusOutEvent(QFocusEvent* e)
{
    const Qt::FocusReason r = e->reason();
    // Going to another window, a popup (such as the calendar) or the menu bar is no leaving and
    // checks nothing.
    const bool leave = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
    // QApplication::focusWidget is read here as the widget taking the focus.
    if (leave && m_unchecked.contains(QApplication::focusWidget())) {
        // What was typed is dropped unchecked, so that a screen that stays
        // open still shows its date.
        if (m_editing) {
            m_editing = false;
            setText(m_before);
        }
        QLineEdit::focusOutEvent(e);
        return;
    }
    // A refused commit sends the focus back through keepFocusAfterRefusal after the base handler
    // has run.
    const bool kept = !leave || commit();
    QLineEdit::focusOutEvent(e);
    if (!kept) {
        keepFocusAfterRefusal(this, r);
        return;
    }
    QWidget* next = QApplication::focusWidget();
    // leaving is emitted only for a move to another widget of the same window.
    if (leave && next && next != this && next->window() == window()) emit leaving(next);
}

void DatePicker::keyPressEvent(QKeyEvent* e)
{
    // Shift is left out of the mask, so capitals and shifted keys count as plain typing.
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused Enter is eaten; a taken one goes on to QLineEdit's handler.
        if (!commit()) {
            e->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!m_calendar) break;
        if (mods == Qt::AltModifier && e->key() == Qt::Key_Down) {
            popupCalendar();
            return;
        }
        if (!mods) {
            step(e->key() == Qt::Key_Up ? 1 : -1);
            e->accept();
            return;
        }
        break;
    case Qt::Key_F4:
        if (!m_calendar) break;
        popupCalendar();
        return;
    default: {
        const QString t = e->text();
        // Only one printable character typed without Ctrl, Alt or Meta in a box that can be
        // changed may type over a part.
        if (mods || isReadOnly() || t.size() != 1 || !t.at(0).isPrint()) break;
        if (typeOverSection(t)) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        // The text and caret this key left are what typeOverSection checks before the next key
        // goes on with the run.
        m_overText = QLineEdit::text();
        m_overCaret = cursorPosition();
        return;
    }
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace kelo

/*
 * Checks amount text character by character, and makes the amount box refuse any change that the
 * check rejects. Each typed change arrives as textChanged and textEdited, in either order; edited
 * and the textChanged handler cooperate so that check runs once on the new text. A refusal
 * restores m_before. A refusal raised during a key waits in m_pending until keyPressEvent
 * finishes, and one raised inside a change waits for the event loop. commit checks the whole text
 * on Enter and on a real focus leave.
 */
#include "AmountInput.h"
#include "FocusKeeper.h"
#include "platform/format/DisplayFormat.h"
#include "platform/ui/UserDialogs.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QApplication>

namespace kelo {

QString AmountSpec::largest() const
{
    // Example: with 2 decimals there are 13 nines, grouped as 9,999,999,999,999, then .99 is
    // added.
    QString digits = QString(wholeDigits(), QLatin1Char('9'));
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    if (decimals > 0) grouped += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    return grouped;
}

AmountCheck checkAmountText(const QString& text, const AmountSpec& spec, bool complete)
{
    AmountCheck out;
    const QString t = text.trimmed();
    if (t.isEmpty()) return out;
    auto refuse = [&](const QString& message) {
        out.ok = false;
        out.message = message;
        return out;
    };
    const QString notNumberText =
        QStringLiteral("El valor \"%1\" no es un numero: escriba solo digitos, comas de miles y un punto decimal.")
            .arg(t);
    // With screenTakesNonNumbers, the text passes with ok true, number false and value 0.
    auto notNumber = [&]() {
        if (!spec.screenTakesNonNumbers) return refuse(notNumberText);
        out.number = false;
        return out;
    };

    int i = 0;
    if (t.at(0) == QLatin1Char('-')) {
        if (!spec.negative) return refuse(QStringLiteral("El valor \"%1\" no puede ser negativo.").arg(t));
        i = 1;
    }
    QString whole, fraction;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? fraction : whole) += c;
        } else if (c == QLatin1Char(',')) {
            // Commas group the whole digits only, never two in a row.
            if (point || whole.isEmpty() || whole.endsWith(QLatin1Char(','))) return notNumber();
            whole += c;
        } else if (c == QLatin1Char('.')) {
            if (point) return notNumber();
            point = true;
        } else {
            return notNumber();
        }
    }
    // Example: "1.234" with 2 decimals is refused unless moreDecimals lets any number of decimals
    // through.
    if (fraction.size() > spec.decimals && !spec.moreDecimals) {
        if (spec.decimals == 0) return refuse(QStringLiteral("El valor \"%1\" no admite decimales.").arg(t));
        return refuse(QStringLiteral("El valor \"%1\" tiene mas de %2 decimales.").arg(t).arg(spec.decimals));
    }
    QString digits = whole;
    digits.remove(QLatin1Char(','));
    // Leading zeros do not count against the whole digits, so "000012" counts as two digits.
    int lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0')) ++lead;
    if (digits.size() - lead > spec.wholeDigits())
        return refuse(QStringLiteral("El valor \"%1\" es mayor que el maximo que admite (%2).").arg(t, spec.largest()));
    if (complete) {
        // A text made only of a sign and/or a point, like "-" or ".", passes while it is being
        // typed but not as a final value.
        if (digits.isEmpty() && fraction.isEmpty()) return notNumber();
        static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})*$"));
        // While typing, "1,2" passes as the start of "1,234". Complete, the first group must have
        // one to three digits and each later group exactly three.
        if (whole.contains(QLatin1Char(',')) && !grouped.match(whole).hasMatch()) return notNumber();
    }
    // The text is rebuilt without commas, with a 0 put in when it has no whole digits (e.g. "-.5"
    // becomes "-0.5"), and read in the C locale so that the point is the decimal separator.
    const QString plain = (t.startsWith(QLatin1Char('-')) ? QStringLiteral("-") : QString()) +
                          (digits.isEmpty() ? QStringLiteral("0") : digits) +
                          (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    out.value = QLocale::c().toDouble(plain);
    return out;
}

AmountInput::AmountInput(QWidget* parent, const AmountSpec& spec) : MaskEdit(parent), m_spec(spec)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A typed change is signalled both as edited and as changed; it is
    // checked once both have come, whatever their order.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // m_prev and m_cur follow every text change, typed or set, so that edited can tell whether
        // textChanged came first.
        m_prev = m_cur;
        m_cur = t;
        if (m_checkDue) {
            m_checkDue = false;
            check(t);
        }
    });
    // textEdited comes only from user edits, so text set by code, a restore included, is not
    // checked here.
    connect(this, &QLineEdit::textEdited, this, &AmountInput::edited);
}

AmountInput::AmountInput(const QString& name, QWidget* parent, const AmountSpec& spec) : AmountInput(parent, spec)
{
    setObjectName(name);
}

double AmountInput::amount() const
{
    // A refused or non-number text gives 0, because its value is never set.
    return checkAmountText(text(), m_spec, false).value;
}

void AmountInput::showRefusal(const QString& message)
{
    UserDialogs::current().message(message, QStringLiteral("Error"), UserDialogs::Icon::Exclamation,
                                   UserDialogs::Buttons::Ok);
}

void AmountInput::edited(const QString& text)
{
    // If textChanged has already run, m_cur is the new text and m_prev the one before it;
    // otherwise m_cur is still the one before.
    const bool changedFirst = m_cur == text;
    if (!m_editing) {
        // The first change of an edit fixes the value that a refusal goes back to.
        m_before = changedFirst ? m_prev : m_cur;
        m_editing = true;
    }
    if (changedFirst) check(text);
    else m_checkDue = true;
}

void AmountInput::check(const QString& text)
{
    const AmountCheck c = checkAmountText(text, m_spec, false);
    if (!c.ok) {
        m_checking = true;
        refuse(c.message);
        m_checking = false;
        return;
    }
    // A passing change clears the refused state, so refusedEdit is true only until the next good
    // change.
    m_refused = false;
}

void AmountInput::refuse(const QString& message)
{
    m_editing = false;
    m_refused = true;
    // The keys typed on after a refusal belong to its message, not to the box.
    m_locked = true;
    // setText emits no textEdited, so the restored value is not checked again; it still updates
    // m_prev and m_cur through textChanged.
    setText(m_before);
    selectAll();
    emit refused();
    if (m_keyDepth > 0) {
        m_pending = message;
        return;
    }
    if (!m_checking) {
        showRefusal(message);
        return;
    }
    // Refused inside a change the line edit is still making: the message
    // waits until it has returned.
    QTimer::singleShot(0, qApp, [message] { showRefusal(message); });
}

void AmountInput::showPending()
{
    if (m_pending.isEmpty()) return;
    const QString message = m_pending;
    m_pending.clear();
    // The box may be gone when the message is answered (a grid closes its
    // editor when the focus leaves it); nothing of it is touched after.
    showRefusal(message);
}

bool AmountInput::commit()
{
    // Only text typed since the last focus-in or commit is checked; an untouched value commits as
    // it is.
    if (!m_editing) return true;
    const AmountCheck c = checkAmountText(text(), m_spec, true);
    if (!c.ok) {
        refuse(c.message);
        return false;
    }
    m_editing = false;
    return true;
}

void AmountInput::focusInEvent(QFocusEvent* e)
{
    m_locked = false;
    MaskEdit::focusInEvent(e);
    const Qt::FocusReason r = e->reason();
    // A real arrival starts a new edit; coming back from another window, a popup or the menu bar
    // keeps the edit that was under way.
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason)
        m_editing = false;
}

void AmountInput::focusOutEvent(QFocusEvent* e)
{
    // Another window or a menu taking the focus is not a leave. The check
    // comes first, so that what the leave sets off sees the value kept.
    const Qt::FocusReason r = e->reason();
    const bool leave = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
    const bool kept = !leave || commit();
    MaskEdit::focusOutEvent(e);
    if (!kept) keepFocusAfterRefusal(this, r);
}

void AmountInput::keyPressEvent(QKeyEvent* e)
{
    // Printable text, Delete and Backspace count as typing; arrows, Tab and control keys still
    // work while the box is locked.
    const bool typing = (!e->text().isEmpty() && e->text().at(0).isPrint()) || e->key() == Qt::Key_Delete ||
                        e->key() == Qt::Key_Backspace;
    if (m_locked && typing) {
        e->accept();
        return;
    }
    ++m_keyDepth;
    // A refused Enter is accepted, so it goes no further.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !commit()) {
        e->accept();
    } else {
        MaskEdit::keyPressEvent(e);
    }
    // With nested key presses, the pending message is shown only when the outermost one ends.
    --m_keyDepth;
    if (m_keyDepth == 0 && !m_pending.isEmpty()) {
        // A refusal ends the key: it is taken by the box.
        e->accept();
        showPending();
    }
}

} // namespace kelo

#pragma once
#include "MaskEdit.h"
#include <QString>

namespace kelo {

// What an amount box or cell takes: its decimals and whether it may be
// negative. The whole digits are what a server amount column holds and an
// amount keeps exactly on its way there (fifteen digits in all).
struct AmountSpec {
    int decimals = 2;
    bool negative = false;
    // A text that is no number (a letter, a second point) is not refused as
    // typed: it is left to the screen, which takes it or brings back the
    // earlier value. A sign, more decimals or whole digits than the column
    // holds are still refused.
    bool screenTakesNonNumbers = false;

    int wholeDigits() const { return 15 - decimals; }
    // The largest amount, written with grouping and decimals ("9,999,999,999,999.99").
    QString largest() const;

    // Decimals typed beyond the column's are taken as typed (the server
    // rounds them); the whole digits are held as ever.
    bool moreDecimals = false;
};

struct AmountCheck {
    bool ok = true;
    bool number = true;   // false for a text no number is, passed on by screenTakesNonNumbers
    double value = 0;
    QString message;   // why it is refused
};

// Checks an amount text: digits, commas between thousands and one decimal
// point. complete=false checks a text still being typed, which may yet become
// a number ("-", "1,2", "12."); complete=true checks it as the final value.
// An empty text is 0.
AmountCheck checkAmountText(const QString& text, const AmountSpec& spec, bool complete);

// The amount box of every screen and the editor of every amount cell. A
// change that makes its text something no amount can be (a letter, a second
// point, a sign where the field takes none, more decimals or whole digits
// than the column holds) is refused with a message, and the box goes back to
// the value it held before the clerk began typing. Leaving the box, or Enter,
// checks the text as a whole; a leave refused keeps the focus in the box. Nothing is ever cut to fit: the box has no
// length limit but the amount's own. It has the signals of the masked box
// (leaving, F1, double-click) and no mask.
//
// The message of a change refused while a key is typed comes once the line
// edit's own key handling has returned, and that of a change made another
// way (a paste from the menu, a drop) from the event loop: whatever the
// message sets off (a grid closing its cell editor) never pulls the box
// away from under the line edit's handler.
class AmountInput : public MaskEdit {
    Q_OBJECT
public:
    explicit AmountInput(QWidget* parent = nullptr, const AmountSpec& spec = {});
    AmountInput(const QString& name, QWidget* parent, const AmountSpec& spec = {});

    const AmountSpec& spec() const { return m_spec; }
    void setSpec(const AmountSpec& spec) { m_spec = spec; }

    // The amount shown; 0 when empty.
    double amount() const;
    // Checks what was typed as a whole; on refusal the message is shown, the
    // earlier value comes back and false is returned.
    bool commit();
    // A change was refused and nothing was typed since.
    bool refusedEdit() const { return m_refused; }

    // The message box of a refused amount or date.
    static void showRefusal(const QString& message);

signals:
    void refused();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void edited(const QString& text);
    void check(const QString& text);
    void refuse(const QString& message);
    void showPending();

    AmountSpec m_spec;
    QString m_prev, m_cur;   // the text before and after the last change
    QString m_before;        // the value before the clerk began typing
    bool m_editing = false;
    bool m_refused = false;
    bool m_checkDue = false;
    bool m_locked = false;
    int m_keyDepth = 0;            // inside keyPressEvent
    bool m_checking = false;       // inside a change the line edit makes
    QString m_pending;             // a refusal's message still to show
};

} // namespace kelo

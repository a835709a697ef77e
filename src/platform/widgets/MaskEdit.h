#pragma once
#include <QLineEdit>

namespace kelo {

// Masked edit box for account codes ("#-#-##-##-###") and dates ("##/##/####").
// Each "#" of the mask holds one character; every other character is a
// separator, always shown and stepped over while typing. Empty places show
// as "_".
//
// value() is the code as the server stores it (the characters typed, without
// separators); setValue() pours a code into the mask. text() is the shown
// text without the empty places. With no mask the box is a plain text box.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    void setMask(const QString& mask);
    QString mask() const { return m_mask; }

    QString value() const;
    // Separators of the mask inside the code are ignored ("1-1-01" and "1101"
    // give the same value); characters beyond the mask are dropped.
    void setValue(const QString& code);
    bool isValueEmpty() const { return value().isEmpty(); }

    static QChar placeholder() { return QLatin1Char('_'); }

signals:
    // Any change of the shown text, typed or set.
    void changed();
    // The focus is about to move to next, another control of the same
    // window. A handler that sets refuse keeps the focus in the box; a click
    // that moved it is then dropped.
    void leaving(QWidget* next, bool& refuse);
    // F1 pressed or released in the box, and a double-click on it: the look-up keys.
    void f1Pressed();
    void f1Released();
    void dblClick();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void dropPendingClick();

    QString m_mask;
    bool m_hasFocus = false;
    bool m_checking = false;
};

// When F1 opens a box's look-up: most boxes act on its release, a few on
// its press.
enum class LookupF1 { OnRelease, OnPress };

// The look-up keys of a box: F1 and a double-click both run open, for as
// long as context lives.
template <class F> void onLookupKeys(MaskEdit* box, const QObject* context, F open, LookupF1 when = LookupF1::OnRelease)
{
    QObject::connect(box, when == LookupF1::OnPress ? &MaskEdit::f1Pressed : &MaskEdit::f1Released, context, open);
    QObject::connect(box, &MaskEdit::dblClick, context, open);
}

} // namespace kelo

#include "MaskEdit.h"
#include "FocusKeeper.h"
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace kelo {

namespace {

// Characters with a meaning in Qt's input masks; as separators they are escaped.
bool isQtMaskChar(QChar c)
{
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!;\\[]{}");
    return meta.contains(c);
}

// Swallows the rest of the click whose press tried to take the focus away
// from a box that refused to let it go: that press and its release on the
// box's window. It removes itself at the release or at the next press.
class ClickDropper : public QObject {
public:
    ClickDropper(QWidget* keep) : QObject(qApp), m_keep(keep)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const auto t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        const bool mine = w && m_keep && w != m_keep && w->window() == m_keep->window();
        if (t == QEvent::MouseButtonPress) {
            if (m_pressDropped) {
                finish();
                return false;
            }
            if (mine) m_pressDropped = true;
            return mine;
        }
        if (t == QEvent::MouseButtonRelease) {
            finish();
            return mine;
        }
        return mine;
    }

private:
    void finish()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_keep;
    bool m_pressDropped = false;
};

} // namespace

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { emit changed(); });
}

void MaskEdit::setMask(const QString& mask)
{
    const QString code = value();
    m_mask = mask;
    if (mask.isEmpty()) {
        setInputMask(QString());
    } else {
        QString qt;
        for (QChar c : mask) {
            if (c == QLatin1Char('#')) {
                qt += QLatin1Char('x');
            } else {
                if (isQtMaskChar(c)) qt += QLatin1Char('\\');
                qt += c;
            }
        }
        qt += QLatin1Char(';');
        qt += placeholder();
        setInputMask(qt);
    }
    setValue(code);
}

QString MaskEdit::value() const
{
    if (m_mask.isEmpty()) return text().trimmed();
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < m_mask.size() && i < shown.size(); ++i) {
        if (m_mask.at(i) != QLatin1Char('#')) continue;
        const QChar c = shown.at(i);
        if (c != placeholder() && !c.isSpace()) out += c;
    }
    return out;
}

void MaskEdit::setValue(const QString& code)
{
    if (m_mask.isEmpty()) {
        setText(code);
        return;
    }
    QString chars;
    for (QChar c : code)
        if (!c.isSpace() && c != placeholder() && !(c != QLatin1Char('#') && m_mask.contains(c))) chars += c;
    QString shown;
    int k = 0;
    for (QChar m : m_mask) {
        if (m == QLatin1Char('#'))
            shown += k < chars.size() ? chars.at(k++) : placeholder();
        else
            shown += m;
    }
    setText(shown);
}

void MaskEdit::focusInEvent(QFocusEvent* e)
{
    m_hasFocus = true;
    QLineEdit::focusInEvent(e);
    // An empty box is typed from its first place.
    if (!m_mask.isEmpty() && value().isEmpty() && !hasSelectedText()) setCursorPosition(0);
}

void MaskEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (!m_mask.isEmpty() && value().isEmpty() && !hasSelectedText()) setCursorPosition(0);
}

void MaskEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    const bool hadFocus = m_hasFocus;
    m_hasFocus = false;
    if (!hadFocus || m_checking) return;
    // Only a move to another control of this window is a leave; another
    // window taking the focus (a look-up, a message) is not.
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason) return;
    QWidget* next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window()) return;

    bool refuse = false;
    QPointer<MaskEdit> self(this);
    m_checking = true;
    emit leaving(next, refuse);
    if (!self) return;
    m_checking = false;
    if (!refuse) return;
    if (r == Qt::MouseFocusReason && QApplication::mouseButtons() != Qt::NoButton) dropPendingClick();
    setFocus(Qt::OtherFocusReason);
}

void MaskEdit::dropPendingClick() { new ClickDropper(this); }

void keepFocusAfterRefusal(QWidget* box, Qt::FocusReason leftBy)
{
    if (leftBy == Qt::MouseFocusReason && QApplication::mouseButtons() != Qt::NoButton) new ClickDropper(box);
    box->setFocus(Qt::OtherFocusReason);
}

void MaskEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        emit f1Pressed();
        return;
    }
    // The empty-place mark cannot be typed: it would read as an empty place.
    if (!m_mask.isEmpty() && e->text() == QString(placeholder())) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MaskEdit::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && !e->isAutoRepeat()) {
        e->accept();
        emit f1Released();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void MaskEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit dblClick();
}

} // namespace kelo

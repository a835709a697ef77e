#include "KeloWindow.h"
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTabBar>

namespace kelo {

namespace {
bool takesKeys(const QWidget* control, const QWidget* window);
QWidget* firstControl(QWidget* window);
} // namespace

KeloWindow::KeloWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

KeloWindow::~KeloWindow()
{
    if (qApp) qApp->removeEventFilter(this);
}

void KeloWindow::setTag(const QString& t)
{
    ensureLoaded();
    m_tag = t;
    onTag();
}

void KeloWindow::ensureLoaded()
{
    if (m_loaded) return;
    m_loaded = true;
    onLoad();
}

void KeloWindow::showEvent(QShowEvent* e)
{
    ensureLoaded();
    // Placed once, before the window manager maps it: a window manager that
    // places new windows by itself would otherwise put it at its corner.
    const bool first = !m_placed && !e->spontaneous();
    if (first) {
        m_placed = true;
        if (auto* over = QApplication::activeWindow(); over && over != this) {
            m_openedOver << over;
            if (auto* kw = qobject_cast<KeloWindow*>(over)) m_openedOver << kw->m_openedOver;
        }
        fitCaption(this);
        if (!testAttribute(Qt::WA_Moved) && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            centreOnScreen(this, QApplication::activeWindow());
    }
    QWidget::showEvent(e);
    if (first) {
        // A window opened by an action is the one the user works in next.
        raise();
        activateWindow();
    }
}

bool KeloWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !isEnabled()) {
        // A window that waits on a dialog of its own is made active by a click
        // on it (the window manager's doing): the dialog it waits on comes back
        // to the front with the keys, so the window never hides what it waits on.
        if (QWidget* front = frontDialog()) {
            front->raise();
            front->activateWindow();
        }
    }
    if (e->type() == QEvent::WindowActivate) {
        // Left to Qt, the keys would go to the window itself or to its tab
        // bar, and what a clerk types at once would be lost.
        if (!m_activatedOnce) {
            m_activatedOnce = true;
            if (!takesKeys(focusWidget(), this))
                if (QWidget* f = firstControl(this)) f->setFocus(Qt::ActiveWindowFocusReason);
        }
        onActivate();
        emit activated();
    }
    return QWidget::event(e);
}

bool KeloWindow::previewKey(QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNext(this); return true;
    case Qt::Key_Escape: focusPrevious(this); return true;
    default: return false;
    }
}

bool KeloWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() == this && isEnabled()) {
            if (m_keyPreview) {
                if (previewKey(static_cast<QKeyEvent*>(e))) return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void KeloWindow::adoptDialog(QWidget* dialog)
{
    if (!dialog || dialog == this) return;
    m_dialogs.removeAll(nullptr);
    if (!m_dialogs.contains(dialog)) m_dialogs.append(dialog);
}

QList<QWidget*> KeloWindow::openDialogs() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& d : m_dialogs) {
        if (!d) continue;
        auto* kw = qobject_cast<KeloWindow*>(d.data());
        // A dialog that is closing may close its opener on its way out.
        if (kw && kw->m_closing) continue;
        // One that stepped out of sight still counts while it keeps a dialog of its own.
        if (!d->isVisible() && !(kw && !kw->openDialogs().isEmpty())) continue;
        out.append(d.data());
    }
    return out;
}

QWidget* KeloWindow::frontDialog() const
{
    const QList<QWidget*> dialogs = openDialogs();
    if (dialogs.isEmpty()) return nullptr;
    QWidget* front = dialogs.last();
    // A dialog of the dialog is the one to finish first.
    while (auto* kw = qobject_cast<KeloWindow*>(front)) {
        const QList<QWidget*> inner = kw->openDialogs();
        if (inner.isEmpty()) break;
        front = inner.last();
    }
    return front;
}

void KeloWindow::closeEvent(QCloseEvent* e)
{
    if (QWidget* front = frontDialog()) {
        e->ignore();
        front->raise();
        front->activateWindow();
        return;
    }
    if (!queryClose()) {
        e->ignore();
        return;
    }
    e->accept();
    m_closing = true;
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        emit closed();
    }
    // Without a window manager to choose one, no window would take the keys
    // once the active one is gone: the window it was opened over takes them,
    // unless what the close sets off brings another to the front.
    if (QApplication::activeWindow() == this) {
        for (const QPointer<QWidget>& w : m_openedOver) {
            if (!w || !w->isVisible()) continue;
            if (w->isEnabled()) giveKeysBack(w);
            break;
        }
    }
}

int captionWidth(const QWidget* window)
{
    // Title bars draw the caption bold in most window managers.
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    const Qt::WindowFlags flags = window->windowFlags();
    int buttons = 3;
    if (flags & Qt::CustomizeWindowHint) {
        buttons = 0;
        if (flags & Qt::WindowCloseButtonHint) ++buttons;
        if (flags & Qt::WindowMinimizeButtonHint) ++buttons;
        if (flags & Qt::WindowMaximizeButtonHint) ++buttons;
    }
    const int icon = 24, button = 28, margins = 32;
    return fm.horizontalAdvance(window->windowTitle()) + icon + buttons * button + margins;
}

void fitCaption(QWidget* window)
{
    if (window->windowTitle().isEmpty()) return;
    const int need = captionWidth(window);
    if (window->width() >= need) return;
    if (window->minimumWidth() == window->maximumWidth()) {
        window->setFixedWidth(need);
    } else {
        if (window->maximumWidth() < need) window->setMaximumWidth(need);
        window->resize(need, window->height());
    }
}

void centreOnScreen(QWidget* window, const QWidget* opener)
{
    QScreen* screen = nullptr;
    if (opener && opener != window && opener->isVisible()) screen = opener->screen();
    if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->size();
    int x = area.left() + (area.width() - size.width()) / 2;
    int y = area.top() + (area.height() - size.height()) / 2;
    // A window larger than the screen keeps its top-left corner (and its
    // title bar) in sight.
    x = qMax(area.left(), x);
    y = qMax(area.top(), y);
    window->move(x, y);
}

void attachDialog(QWidget* opener, QWidget* child)
{
    if (!opener || !child) return;
    if (auto* w = qobject_cast<KeloWindow*>(opener->window())) w->adoptDialog(child);
}

namespace {

// The control each window had the keys on when it handed them over.
QHash<const QWidget*, QPointer<QWidget>>& keptKeys()
{
    static QHash<const QWidget*, QPointer<QWidget>> h;
    return h;
}

// The control of each window that got the focus last: disabling a window
// (as an opener does while a look-up is open) makes Qt forget it.
QHash<const QWidget*, QPointer<QWidget>>& lastFocus()
{
    static QHash<const QWidget*, QPointer<QWidget>> h;
    return h;
}

class FocusMemory : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const QWidget* window = w->window();
            if (window != w) {
                auto& h = lastFocus();
                // Windows come and go: entries of closed ones are dropped now and then.
                if (h.size() > 256) h.removeIf([](const auto& it) { return it.value().isNull(); });
                h.insert(window, w);
            }
        }
        return false;
    }
};

void installFocusMemory()
{
    auto* m = new FocusMemory;
    m->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(m);
}

bool takesKeys(const QWidget* control, const QWidget* window)
{
    return control && control != window && control->window() == window && control->isVisible() &&
           control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// A tab bar (or a tab widget, which hands its keys to its bar) is no field.
bool isTabs(const QWidget* control)
{
    while (control->focusProxy()) control = control->focusProxy();
    return qobject_cast<const QTabBar*>(control) != nullptr;
}

// The first field in the Tab order.
QWidget* firstControl(QWidget* window)
{
    QWidget* n = window->nextInFocusChain();
    for (int guard = 0; n && n != window && guard < 500; ++guard, n = n->nextInFocusChain())
        if (takesKeys(n, window) && (n->focusPolicy() & Qt::TabFocus) && !isTabs(n)) return n;
    return nullptr;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFocusMemory)

bool keepKeys(QWidget* window)
{
    if (!window) return false;
    window = window->window();
    QWidget* f = window->focusWidget();
    if (!f || f == window) return false;
    auto& h = keptKeys();
    h.removeIf([](const auto& it) { return it.value().isNull(); });
    h.insert(window, f);
    return true;
}

void dropKeptKeys(QWidget* window)
{
    if (window) keptKeys().remove(window->window());
}

void giveKeysBack(QWidget* window, QWidget* fallback)
{
    if (!window) return;
    window = window->window();
    window->activateWindow();
    QWidget* f = keptKeys().take(window);
    if (!takesKeys(f, window)) f = window->focusWidget();
    if (!takesKeys(f, window)) f = lastFocus().value(window);
    if (!takesKeys(f, window)) f = fallback;
    if (!takesKeys(f, window)) f = firstControl(window);
    // Before the window manager has made it active, this chooses the control
    // that the activation focuses.
    if (f) f->setFocus(Qt::ActiveWindowFocusReason);
}

void openChild(QWidget* opener, QWidget* child, OpenerWaits waits)
{
    attachDialog(opener, child);
    if (opener && waits == OpenerWaits::Yes) {
        keepKeys(opener);
        opener->setEnabled(false);
    }
    child->show();
    child->raise();
    child->activateWindow();
}

void returnToOpener(QWidget* opener)
{
    if (!opener) return;
    opener->setEnabled(true);
    opener->show();
    opener->raise();
    giveKeysBack(opener, opener);
}

void focusNext(QWidget* window)
{
    QWidget* f = window->focusWidget();
    QWidget* n = f ? f->nextInFocusChain() : nullptr;
    for (int guard = 0; n && guard < 500; ++guard, n = n->nextInFocusChain()) {
        if (n->window() == window && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus)) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void focusPrevious(QWidget* window)
{
    QWidget* f = window->focusWidget();
    QWidget* n = f ? f->previousInFocusChain() : nullptr;
    for (int guard = 0; n && guard < 500; ++guard, n = n->previousInFocusChain()) {
        if (n->window() == window && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus)) {
            n->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace kelo

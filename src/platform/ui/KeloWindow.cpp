#include "KeloWindow.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace kelo {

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
    QWidget::showEvent(e);
}

bool KeloWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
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

void KeloWindow::closeEvent(QCloseEvent* e)
{
    if (!queryClose()) {
        e->ignore();
        return;
    }
    e->accept();
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        emit closed();
    }
}

void openChild(QWidget* opener, QWidget* child)
{
    if (opener) opener->setEnabled(false);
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
    opener->activateWindow();
    opener->setFocus();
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

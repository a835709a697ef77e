#pragma once
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace kelo::test {

// Shows a window and waits until it is the active one.
inline bool showActive(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Closes every window a test left open, before its company goes away.
// Closing one window may close or delete another, so pointers are guarded.
struct CloseAll {
    ~CloseAll()
    {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) open << w;
        for (const auto& w : open)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace kelo::test

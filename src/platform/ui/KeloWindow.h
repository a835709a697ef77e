#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace kelo {

// Whether the opener waits for the child it opens (disabled until the child
// gives it back) or goes on working beside it.
enum class OpenerWaits { Yes, No };

// Base of every screen: the record to work on travels in Tag; loading runs
// once, on the first touch of Tag or the first show; with key preview the
// window sees the keys before its controls, and Enter / Esc move the focus
// to the next / previous control. A window deletes itself when it closes
// and says so through closed(). The first time it shows, a window is made
// wide enough for its caption, opens centred on the screen of the window
// that opened it (unless its opener moved it or it opens maximised), and
// comes to the front with the focus; the first time it is active, the keys
// are on its first field unless it chose a control for them. When it closes
// and leaves no window active, the nearest window it was opened over that is
// still open is active again.
class KeloWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeloWindow(QWidget* parent = nullptr);
    ~KeloWindow() override;

    QString tag() const { return m_tag; }
    // Setting the Tag loads the window first, as touching a form does.
    void setTag(const QString& t);

    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }

    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }

    // Finds a member control by its objectName (Tag-like look-ups by name).
    template <class T> T* control(const QString& name) const { return findChild<T*>(name); }

    // Dialogs this window opened. While one is open the window does not
    // close: the dialog comes to the front instead, so nothing typed in it
    // is lost and no dialog is left working for a window that is gone.
    void adoptDialog(QWidget* dialog);
    QList<QWidget*> openDialogs() const;

signals:
    void closed();
    void activated();

protected:
    // Runs once before the window is first used.
    virtual void onLoad() {}
    // Each time the opener sets the Tag (after the load): a window that
    // serves in several modes takes its mode from it here.
    virtual void onTag() {}
    // Each time the window becomes the active window.
    virtual void onActivate() {}
    // Window-level key handling before the focused control; return true to
    // swallow the key. The default moves the focus on Enter and Esc.
    virtual bool previewKey(QKeyEvent* e);
    // Asked before closing; return false to keep the window open.
    virtual bool queryClose() { return true; }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The open dialog to finish first: the last one opened, or its own.
    QWidget* frontDialog() const;

    QString m_tag;
    bool m_loaded = false;
    bool m_keyPreview = false;
    bool m_closedEmitted = false;
    bool m_placed = false;
    bool m_activatedOnce = false;
    bool m_closing = false;   // its close was accepted
    QList<QPointer<QWidget>> m_dialogs;
    // The windows it was opened over, nearest first: the one still open takes
    // the keys back when it closes and nothing else has them.
    QList<QPointer<QWidget>> m_openedOver;
};

// The width a window needs for its caption in the title bar, with its icon
// and buttons.
int captionWidth(const QWidget* window);
// Widens a window that is narrower than its caption; never narrows it.
void fitCaption(QWidget* window);
// Centres a window on the screen of opener (else the screen under the
// mouse), inside that screen's free area.
void centreOnScreen(QWidget* window, const QWidget* opener = nullptr);

// The one way the keys go back to a window that handed them over for a while
// (to a child it waits for, to a message box): keepKeys notes the control of
// the window that has them (disabling a window makes Qt forget it), and
// giveKeysBack makes the window active with the keys on that control; failing
// it, on the control that has the window's focus, on the one that had it
// last (a window that disabled itself), on fallback, or on the window's
// first control. keepKeys says whether it noted a control; dropKeptKeys
// forgets the one noted for a window that will not be given the keys back.
bool keepKeys(QWidget* window);
void giveKeysBack(QWidget* window, QWidget* fallback = nullptr);
void dropKeptKeys(QWidget* window);

// How a window opens another: the window of opener keeps child as one of its
// open dialogs, the opener is disabled when it waits (its keys kept), and the
// child shows in front with the focus. Hand-over: when the child closes, it
// gives the opener back (returnToOpener: enabled, in front, with its keys)
// and runs the opener's reload operation, where it has one.
void openChild(QWidget* opener, QWidget* child, OpenerWaits waits = OpenerWaits::Yes);
// The window of opener keeps child as one of its open dialogs (see adoptDialog).
void attachDialog(QWidget* opener, QWidget* child);
void returnToOpener(QWidget* opener);

// Moves the keyboard focus as Tab / Shift+Tab would, from the focused control.
void focusNext(QWidget* window);
void focusPrevious(QWidget* window);

} // namespace kelo

/*
 * Builds a status bar out of sunken label panels, numbered from 1, whose text is either written by
 * the program or kept current by refresh. Date and time panels are rewritten by a one-second timer
 * that runs only while the bar is shown. Key panels are greyed or lit from KeyStates, one
 * process-wide record of the Caps, Num and Scroll Lock and Insert states that every bar shares.
 * KeyStates reads those states from the keyboard lights at start, then follows key presses it
 * filters across the whole application, and refreshes every registered bar on each change.
 */
#include "StatusBar.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>

namespace kelo {

namespace {

// Widths are given in twips and turned into pixels at this fixed ratio: a width of 1500 twips
// gives a 100-pixel minimum width.
constexpr int kTwipsPerPixel = 15;

// Watches the keys the application receives to follow the lock and insert
// states; asks the keyboard's lights once where the system shows them.
class KeyStates : public QObject {
public:
    // Created on first use, on the heap, and never deleted, so the states and the event filter
    // last for the rest of the process; the first call also reads the lights.
    static KeyStates& instance()
    {
        static KeyStates* s = new KeyStates;
        return *s;
    }

    bool state(StatusBar::Style k) const
    {
        switch (k) {
        case StatusBar::Style::CapsLock: return caps;
        case StatusBar::Style::NumLock: return num;
        case StatusBar::Style::ScrollLock: return scroll;
        case StatusBar::Style::Insert: return insert;
        default: return false;
        }
    }

    // Bars are refreshed only when a state really changes; styles that are not key states are
    // ignored.
    void set(StatusBar::Style k, bool on)
    {
        bool* slot = nullptr;
        switch (k) {
        case StatusBar::Style::CapsLock: slot = &caps; break;
        case StatusBar::Style::NumLock: slot = &num; break;
        case StatusBar::Style::ScrollLock: slot = &scroll; break;
        case StatusBar::Style::Insert: slot = &insert; break;
        default: return;
        }
        if (*slot == on) return;
        *slot = on;
        notify();
    }

    // Bars are held through QPointer, so a destroyed bar turns null and is pruned here and in
    // notify; a bar added twice is kept twice.
    void watch(StatusBar* bar)
    {
        bars.removeAll(nullptr);
        bars << bar;
    }

protected:
    // Installed on the application, the filter sees each key press for every receiver; it always
    // returns false, so no event is consumed. Auto-repeated presses are skipped, so a held lock
    // key toggles only once.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->isAutoRepeat()) return false;
            // Each key event reaches the filter once per widget it passes; look at it once.
            if (static_cast<QWidget*>(watched) != QApplication::focusWidget() && QApplication::focusWidget())
                return false;
            seen(k);
        }
        return false;
    }

private:
    KeyStates()
    {
        readLights();
        if (qApp) qApp->installEventFilter(this);
    }

    // Lock keys flip their state, and other keys serve as evidence of it. Insert toggles on every
    // press except a keypad Insert that carries typed text.
    void seen(const QKeyEvent* k)
    {
        switch (k->key()) {
        case Qt::Key_CapsLock: set(StatusBar::Style::CapsLock, !caps); return;
        case Qt::Key_NumLock: set(StatusBar::Style::NumLock, !num); return;
        case Qt::Key_ScrollLock: set(StatusBar::Style::ScrollLock, !scroll); return;
        case Qt::Key_Insert:
            if (!(k->modifiers() & Qt::KeypadModifier) || k->text().isEmpty())
                set(StatusBar::Style::Insert, !insert);
            return;
        default: break;
        }
        const QString t = k->text();
        // Only letters that have case tell Caps Lock. With Shift held, a lowercase letter means it
        // is on; without Shift, an uppercase letter does. So "a" alone sets it off, and "A" with
        // Shift also sets it off.
        if (t.size() == 1 && t[0].isLetter() && t[0].isUpper() != t[0].isLower()) {
            const bool shift = k->modifiers() & Qt::ShiftModifier;
            set(StatusBar::Style::CapsLock, shift ? t[0].isLower() : t[0].isUpper());
        }
        // A keypad key that arrives as a digit means Num Lock is on; one that arrives as a
        // movement key means it is off.
        if (k->modifiers() & Qt::KeypadModifier) {
            const bool digitKey = (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9);
            const bool moveKey = k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->key() == Qt::Key_Left
                || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down
                || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown;
            if (digitKey) set(StatusBar::Style::NumLock, true);
            else if (moveKey) set(StatusBar::Style::NumLock, false);
        }
    }

    // On a desktop session the keyboard lights tell the lock states at start.
    void readLights()
    {
        // Offscreen and minimal platforms have no real keyboard, so their states start off.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
        QDir leds(QStringLiteral("/sys/class/leds"));
        if (!leds.exists()) return;
        // True when any LED directory whose name ends in the suffix (in any case) reports a
        // brightness above zero; a file that cannot be read counts as off. Insert has no light and
        // starts off.
        auto lit = [&](const QString& suffix) {
            for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (!name.endsWith(suffix, Qt::CaseInsensitive)) continue;
                QFile f(leds.filePath(name + QStringLiteral("/brightness")));
                if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0) return true;
            }
            return false;
        };
        caps = lit(QStringLiteral("::capslock"));
        num = lit(QStringLiteral("::numlock"));
        scroll = lit(QStringLiteral("::scrolllock"));
    }

    void notify()
    {
        bars.removeAll(nullptr);
        for (const auto& b : bars)
            if (b) b->refresh();
    }

    bool caps = false, num = false, scroll = false, insert = false;
    QList<QPointer<StatusBar>> bars;
};

QString defaultText(StatusBar::Style s)
{
    switch (s) {
    case StatusBar::Style::CapsLock: return QStringLiteral("CAPS");
    case StatusBar::Style::NumLock: return QStringLiteral("NUM");
    case StatusBar::Style::ScrollLock: return QStringLiteral("SCRL");
    case StatusBar::Style::Insert: return QStringLiteral("INS");
    default: return {};
    }
}

bool isKeyPanel(StatusBar::Style s)
{
    return s == StatusBar::Style::CapsLock || s == StatusBar::Style::NumLock || s == StatusBar::Style::ScrollLock
        || s == StatusBar::Style::Insert;
}

} // namespace

// The height is set before any panel exists, then again in addPanel and on each font or style
// change. Registering with KeyStates lets key changes refresh this bar; the clock is only prepared
// here and starts when the bar is shown.
StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    keepHeight();
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &StatusBar::refresh);
    KeyStates::instance().watch(this);
}

// A label with no key is named "panel" plus its new number, for example "panel3" when two panels
// already exist. A width of zero or less keeps the label's natural width. The refresh fills date,
// time and key panels at once instead of waiting for the first tick.
int StatusBar::addPanel(Style style, const QString& key, int widthTwips, bool stretch)
{
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setObjectName(key.isEmpty() ? QStringLiteral("panel%1").arg(m_panels.size() + 1) : key);
    label->setText(defaultText(style));
    if (widthTwips > 0) label->setMinimumWidth(qRound(double(widthTwips) / kTwipsPerPixel));
    addPermanentWidget(label, stretch ? 1 : 0);
    m_panels.append({style, key, label});
    keepHeight();
    refresh();
    return int(m_panels.size());
}

// A panel with an empty key never matches, so asking for an empty key gives 0; among duplicate
// keys the first one wins.
int StatusBar::panelIndex(const QString& key) const
{
    for (int i = 0; i < m_panels.size(); ++i)
        if (!m_panels[i].key.isEmpty() && m_panels[i].key.compare(key, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

const StatusBar::Panel* StatusBar::panel(int n) const
{
    return n >= 1 && n <= m_panels.size() ? &m_panels[n - 1] : nullptr;
}

StatusBar::Style StatusBar::panelStyle(int n) const
{
    const Panel* p = panel(n);
    return p ? p->style : Style::Text;
}

QLabel* StatusBar::panelLabel(int n) const
{
    const Panel* p = panel(n);
    return p ? p->label : nullptr;
}

void StatusBar::setPanelText(int n, const QString& text)
{
    const Panel* p = panel(n);
    // Date, time and key panels are rewritten by refresh, so writes to them are dropped.
    if (!p || p->style != Style::Text) return;
    p->label->setText(text);
}

void StatusBar::setPanelText(const QString& key, const QString& text) { setPanelText(panelIndex(key), text); }

QString StatusBar::panelText(int n) const
{
    const Panel* p = panel(n);
    return p ? p->label->text() : QString();
}

QString StatusBar::panelText(const QString& key) const { return panelText(panelIndex(key)); }

bool StatusBar::panelOn(int n) const
{
    const Panel* p = panel(n);
    if (!p) return false;
    return isKeyPanel(p->style) ? keyState(p->style) : true;
}

// Text panels are left alone. Dates and times use the C locale, so month names and AM/PM stay in
// English whatever the system locale is. Key panels are disabled, and so greyed, while their key
// is off.
void StatusBar::refresh()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const Panel& p : m_panels) {
        switch (p.style) {
        case Style::Text: break;
        case Style::Date: p.label->setText(QLocale::c().toString(now.date(), QStringLiteral("dd-MMM-yyyy"))); break;
        case Style::Time: p.label->setText(QLocale::c().toString(now.time(), QStringLiteral("h:mm AP"))); break;
        default: p.label->setEnabled(keyState(p.style)); break;
        }
    }
}

// One line of the panels' font, their sunken frames and the bar's own
// spacing; never less than the bar's layout asks for.
int StatusBar::barHeight() const
{
    // Worked example: a 13-pixel font and 1-pixel frames give max(13 + 4, 13 + 2 + 2) = 17, and
    // adding 4 for the bar gives 21, unless the base layout asks for more.
    int panelHeight = fontMetrics().height() + 4;
    for (const Panel& p : m_panels)
        panelHeight = qMax(panelHeight, p.label->fontMetrics().height() + 2 * p.label->frameWidth() + 2);
    return qMax(panelHeight + 4, QStatusBar::minimumSizeHint().height());
}

void StatusBar::keepHeight() { setMinimumHeight(barHeight()); }

QSize StatusBar::sizeHint() const
{
    QSize s = QStatusBar::sizeHint();
    s.setHeight(qMax(s.height(), barHeight()));
    return s;
}

QSize StatusBar::minimumSizeHint() const
{
    QSize s = QStatusBar::minimumSizeHint();
    s.setHeight(qMax(s.height(), barHeight()));
    return s;
}

void StatusBar::changeEvent(QEvent* e)
{
    QStatusBar::changeEvent(e);
    // A new font or style changes the sizes of lines and frames, so the height is worked out
    // again.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) keepHeight();
}

bool StatusBar::keyState(Style key) { return KeyStates::instance().state(key); }
void StatusBar::setKeyState(Style key, bool on) { KeyStates::instance().set(key, on); }

void StatusBar::showEvent(QShowEvent* e)
{
    // Refreshing before the clock starts means the date and time are current at the first paint;
    // hiding the bar stops the timer, so a hidden bar does no work.
    refresh();
    m_clock.start();
    QStatusBar::showEvent(e);
}

void StatusBar::hideEvent(QHideEvent* e)
{
    m_clock.stop();
    QStatusBar::hideEvent(e);
}

} // namespace kelo

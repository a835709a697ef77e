#pragma once
#include <QList>
#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace kelo {

// Status bar made of panels, numbered from 1 and optionally keyed ("USR").
// Text panels hold what the program writes; the others show the date, the
// time and the states of Caps Lock, Num Lock, Scroll Lock and Insert, shown
// greyed while off. Where the system does not tell a key's state, the state
// follows what the keyboard shows the program (toggle keys and typed letters).
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum class Style { Text, Date, Time, CapsLock, NumLock, ScrollLock, Insert };

    explicit StatusBar(QWidget* parent = nullptr);

    // Returns the new panel's number (1 for the first).
    int addPanel(Style style, const QString& key = QString(), int widthTwips = 0, bool stretch = false);
    int panelCount() const { return int(m_panels.size()); }
    // The number of the panel with that key (any case); 0 when none.
    int panelIndex(const QString& key) const;
    Style panelStyle(int panel) const;
    QLabel* panelLabel(int panel) const;

    // Panels out of range are ignored, as are writes to panels that are not text panels.
    void setPanelText(int panel, const QString& text);
    void setPanelText(const QString& key, const QString& text);
    QString panelText(int panel) const;
    QString panelText(const QString& key) const;
    // For a key-state panel: the key is on. Other panels: true.
    bool panelOn(int panel) const;

    // Brings the date, time and key panels up to date.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The key states as far as they are known.
    static bool keyState(Style key);
    static void setKeyState(Style key, bool on);

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Panel {
        Style style;
        QString key;
        QLabel* label;
    };
    const Panel* panel(int n) const;
    int barHeight() const;
    void keepHeight();

    QList<Panel> m_panels;
    QTimer m_clock;
};

} // namespace kelo

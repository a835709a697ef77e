#pragma once
#include <QString>

class QWidget;

namespace kelo {

// Look-ups write their pick straight into controls of the window that opened
// them; the targets may be text boxes, masked boxes, drop-down lists, labels
// or any other widget. These functions know each kind.

// The shown text: a masked box takes the text as a code poured into its mask,
// a drop-down list shows it (choosing the row of that text when the list is
// not editable), a label or button takes it as its caption.
void setControlText(QWidget* control, const QString& text);
QString controlText(const QWidget* control);

// The hidden value a control carries beside its text: the Tag of windows and
// drop-down lists, the dynamic property "Tag" of plain Qt widgets.
void setControlTag(QWidget* control, const QString& tag);
QString controlTag(const QWidget* control);

// The control named name inside window (its own controls only, not those of
// other windows it owns); an exact match first, then one in any letter case.
QWidget* findControl(QWidget* window, const QString& name);

// A control, or window, that a late write may still reach: it exists and its
// window has not been closed (a closed window is hidden and about to go).
bool isLiveControl(const QWidget* control);
// The open window named name (its objectName); nullptr when none is open.
QWidget* liveWindow(const QString& name);

// Gives a window that waited for a dialog its controls back: enabled, and,
// when it is still on screen, active with the keys where it had them
// (returnToOpener).
void releaseOpener(QWidget* opener);

} // namespace kelo

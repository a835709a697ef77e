#pragma once
#include <QList>
#include <QString>

class QWidget;

namespace kelo {

class KeloWindow;

// One menu code: the window it opens (by its name in the window registry)
// and what is set on that window before it is shown.
struct MenuEntry {
    QString code;
    QString window;
    QString tag;                      // Tag set before showing (a record or the window's mode); empty: none
    bool receiptsGate = false;        // opens only when CanOpenContrasenas answers true
};

const QList<MenuEntry>& MenuEntries();
// The entry of a code (compared exactly, case included); nullptr when the table does not hold it.
const MenuEntry* FindMenuEntry(const QString& code);

// Opens the screen of a menu code, set up as the table says, and makes it show
// menu again when it closes. Returns nullptr when nothing opened: a code the
// table does not hold, a window that is not registered, or a refused gate.
KeloWindow* OpenMenuScreen(const QString& code, QWidget* menu);

} // namespace kelo

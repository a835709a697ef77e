#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace kelo {
class ComboList;
class FlexGrid;
class ListView;
class MaskEdit;
}

// The screen fixture of the GUI tests: open a registered window as the menu
// or an opener does, find its controls and the windows it opens, type and
// click as a user does, search its lists and grids, and answer its dialogs.
//
//   test::TestCompany co;           // the company it works on
//   test::Screens screens;          // dialogs answered, windows closed at the end
//   auto w = screens.open<frmMov_NotaCredito>("frmMov_NotaCredito");
//   test::typeInto(w->Numero, "10");
//   QCOMPARE(test::column(w->vsData, 1), (QStringList{"7", "8"}));
//   QCOMPARE(screens.dialogs.messages(), QStringList{"..."});
namespace kelo::test {

// --- opening ---------------------------------------------------------------------

// Shows a window and waits until it is the active one.
bool showActive(QWidget* w);

// Creates the window registered under name, sets its Tag when one is given
// (before the show, as openers do), shows it and waits until it is active.
// nullptr when it is not registered, not a T, or does not become active.
template <class T = KeloWindow> QPointer<T> openWindow(const QString& name, const QString& tag = QString())
{
    KeloWindow* created = WindowRegistry::create(name);
    auto* w = qobject_cast<T*>(created);
    if (!w) {
        delete created;
        return nullptr;
    }
    if (!tag.isNull()) w->setTag(tag);
    if (!showActive(w)) return nullptr;
    return w;
}

// The visible top-level window of type T (one that a window under test
// opened: a preview, an edit window, a dialog); nullptr when none is shown.
template <class T> QPointer<T> shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// The shown program window whose objectName is name; nullptr when none is.
QPointer<KeloWindow> shownWindowNamed(const QString& name);

// How many windows of type T are shown.
template <class T> int shownCount()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(w) && w->isVisible()) ++n;
    return n;
}

// --- controls --------------------------------------------------------------------

// The control of a window by its objectName; nullptr when it has none.
template <class T = QWidget> T* control(const QWidget* window, const QString& name)
{
    return window ? window->findChild<T*>(name) : nullptr;
}

// The text of a label of a window; "<none>" when it has no such label.
QString labelText(const QWidget* window, const QString& name);

// Clicks the button of a window named name; false when it has none.
bool click(const QWidget* window, const QString& buttonName);

// --- typing ----------------------------------------------------------------------

// Types as a keyboard does, accented letters included.
void typeKeys(QWidget* w, const QString& text);

// Focuses a box, selects what it holds and types text over it; an empty
// text deletes the selection.
void typeInto(QWidget* box, const QString& text);

// The open editor of a grid cell, nullptr when none is open.
QLineEdit* cellEditor(FlexGrid* grid);
// Types into a grid cell as the user does: F2 opens the editor, Enter ends it.
void typeCell(FlexGrid* grid, int row, int col, const QString& text);

// Types keys to a window as the keyboard sends them, each to the control that
// has the focus then; "\n" is Enter.
void typeToWindow(QWidget* window, const QString& keys);

// Answers the real message boxes (with no scripted dialogs installed) as a
// clerk does, Enter on each as it shows, and keeps their texts.
class MessageBoxAnswerer : public QObject {
public:
    MessageBoxAnswerer();
    QStringList texts;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Empties a masked box and types into it from its first place.
void typeMasked(MaskEdit* box, const QString& keys);

// Chooses the row of a drop-down list whose id (hidden column 1), or whose
// shown text (column 0), is the one given; nothing when none has it.
void chooseId(ComboList* list, const QString& id);
void chooseText(ComboList* list, const QString& text);

// --- lists and grids -------------------------------------------------------------

// The texts of one column: every item of a list view, every data row (1 on)
// of a grid.
QStringList column(const ListView* list, int col);
QStringList column(const FlexGrid* grid, int col);
// The texts of one data row of a grid from column 1 on.
QStringList rowTexts(const FlexGrid* grid, int row);
// The first item / data row whose column col holds text; -1 when none.
int rowOf(const ListView* list, const QString& text, int col = 0);
int rowOf(const FlexGrid* grid, const QString& text, int col = 1);
// Clicks (or double-clicks) the item of a row of a list view.
void clickRow(ListView* list, int row, Qt::MouseButton button = Qt::LeftButton);
void doubleClickRow(ListView* list, int row);

// --- clean-up --------------------------------------------------------------------

// Closes every window a test left open, before its company goes away.
// Closing one window may close or delete another, so pointers are guarded.
struct CloseAll {
    ~CloseAll();
};

// What a test of screens needs besides its company: the scripted dialogs
// (every message, question, input box and save dialog is recorded and
// answered from the script) and the closing of every window at the end.
// Declare it after the TestCompany, so that the windows close first.
class Screens {
public:
    ScriptedDialogs dialogs;

    template <class T = KeloWindow> QPointer<T> open(const QString& name, const QString& tag = QString())
    {
        return openWindow<T>(name, tag);
    }

private:
    CloseAll m_closer;
};

} // namespace kelo::test

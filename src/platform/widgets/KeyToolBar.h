#pragma once
#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace kelo {

// A window's toolbar: text-only buttons, each carrying a key text (its object
// name and data) by which the window and its tests find it.
QToolBar* newKeyToolBar(QWidget* parent);   // object name "Toolbar1"
QAction* addKeyTool(QToolBar* bar, const QString& key, const QString& caption, const QString& tip = {});
QAction* keyTool(const QToolBar* bar, const QString& key);
// The "S" button that leaves a list window for the main menu.
QAction* addExitTool(QToolBar* bar, QWidget* window);

} // namespace kelo

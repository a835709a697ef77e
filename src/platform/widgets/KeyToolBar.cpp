/*
 * Builds text-only toolbars whose actions carry a key as both object name and data. keyTool finds
 * an action again by that data, and addExitTool ties the key "S" to closing the window.
 */
#include "KeyToolBar.h"
#include <QAction>
#include <QToolBar>

namespace kelo {

QToolBar* newKeyToolBar(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

QAction* addKeyTool(QToolBar* bar, const QString& key, const QString& caption, const QString& tip)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    a->setData(key);
    a->setToolTip(tip);
    return a;
}

QAction* keyTool(const QToolBar* bar, const QString& key)
{
    // The first action whose data matches wins; nullptr when none does.
    for (QAction* a : bar->actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}

QAction* addExitTool(QToolBar* bar, QWidget* window)
{
    QAction* a = addKeyTool(bar, QStringLiteral("S"), QStringLiteral("Salir"), QStringLiteral("Menu Principal"));
    QObject::connect(a, &QAction::triggered, window, &QWidget::close);
    return a;
}

} // namespace kelo

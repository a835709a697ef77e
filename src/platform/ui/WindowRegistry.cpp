/*
 * Keeps one process-wide table from window names to factories. create looks a name up and reports
 * an unknown name as a program fault. It also gives the new window its registered name as object
 * name when it has none.
 */
#include "WindowRegistry.h"
#include "KeloWindow.h"
#include "ProgramFault.h"
#include <QHash>

namespace kelo {

namespace {
QHash<QString, WindowRegistry::Factory>& table()
{
    // A function-local static, built on first use whatever order the callers run in.
    static QHash<QString, WindowRegistry::Factory> t;
    return t;
}
}

// Registering a name again replaces its factory.
void WindowRegistry::add(const QString& windowName, Factory f) { table().insert(windowName, std::move(f)); }

void WindowRegistry::add(const QString& windowName, PlainFactory f)
{
    add(windowName, Factory([f = std::move(f)](const Args&) { return f(); }));
}
bool WindowRegistry::has(const QString& windowName) { return table().contains(windowName); }

KeloWindow* WindowRegistry::create(const QString& windowName, const Args& args)
{
    auto it = table().constFind(windowName);
    if (it == table().constEnd()) {
        reportProgramFault(QStringLiteral("No se encontro la ventana \"%1\".").arg(windowName));
        return nullptr;
    }
    KeloWindow* w = (*it)(args);
    if (w && w->objectName().isEmpty()) w->setObjectName(windowName);
    return w;
}

void WindowRegistry::clear() { table().clear(); }

} // namespace kelo

/*
 * Sends each report of a key repeated within a list's fill to one shared handler, or to a Qt
 * warning when no handler is set.
 */
#include "KeptRecord.h"
#include <QWidget>

namespace kelo {

namespace {
RepeatedKeyHandler& handler()
{
    static RepeatedKeyHandler h;
    return h;
}
} // namespace

void setRepeatedKeyHandler(RepeatedKeyHandler h) { handler() = std::move(h); }

void reportRepeatedKey(const QWidget* list, const QString& key)
{
    if (handler()) {
        handler()(list, key);
        return;
    }
    // A null list is reported with empty window and list names.
    const QWidget* window = list ? list->window() : nullptr;
    qWarning("%s.%s: the key \"%s\" names more than one row; no row is kept current",
             window ? qPrintable(window->objectName()) : "", list ? qPrintable(list->objectName()) : "",
             qPrintable(key));
}

} // namespace kelo

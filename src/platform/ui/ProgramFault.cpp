/*
 * Logs a program fault as critical, then shows the same text to the user in an error box.
 */
#include "ProgramFault.h"
#include "UserDialogs.h"

namespace kelo {

void reportProgramFault(const QString& text)
{
    qCritical("%s", qPrintable(text));
    showMessage(text, QStringLiteral("Error"), UserDialogs::Icon::Critical);
}

} // namespace kelo

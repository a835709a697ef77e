/*
 * Reports a window that lacks a reload operation as a program fault, naming the window's
 * objectName and the operation.
 */
#include "ReloadOperations.h"
#include "platform/ui/ProgramFault.h"

namespace kelo {

void reportMissingOperation(const QObject* window, const char* operation)
{
    reportProgramFault(QStringLiteral("La ventana \"%1\" no tiene la operacion \"%2\".")
                           .arg(window ? window->objectName() : QString(), QString::fromLatin1(operation)));
}

} // namespace kelo

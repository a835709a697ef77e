#pragma once
#include <QString>

namespace kelo {

// A fault of the program itself, not of the data: a window or an operation
// reached by a name that nothing answers to. It is told to the user with the
// name (and logged), never passed over.
void reportProgramFault(const QString& text);

} // namespace kelo

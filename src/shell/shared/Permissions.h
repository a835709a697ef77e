#pragma once
#include "shell/shared/ExecText.h"
#include <QString>

namespace kelo {

// Asks the server whether user holds the right to code (a menu code or a
// special right such as "AE01"). A refusal is told to the user unless silent.
bool HasPermission(const QString& code, const QString& user, bool silent = false,
                   const QString& especial = QString());

// The server's gate before the receipts screen: its text, when it gives one,
// is shown and the answer is false.
bool CanOpenContrasenas();

// The two server calls.
ExecText PermissionCall(const QString& code, const QString& user, const QString& especial);
ExecText ReceiptsGateCall();

// ERROR of a permission answer as the 16-bit whole number it is read as;
// 0 (refused) for a value that is null, not a number or out of range.
int PermissionAnswer(const Value& error);

} // namespace kelo

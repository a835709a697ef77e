#pragma once
#include "ExecText.h"
#include <QString>
#include <vector>

namespace kelo {

// Writes that must succeed together: one connection, one transaction around
// the commands, in order. The first answer with an Error, or a command that
// fails, undoes them all; the Error's text comes back ("" when all went
// through and the transaction was committed). A failing command still raises
// DbError, after the roll-back.
QString RunInTransaction(const std::vector<ExecText>& commands);

} // namespace kelo

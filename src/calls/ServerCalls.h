#pragma once
#include "Call.h"

// The server calls of the program by name: each stored procedure is a
// namespace, each of its options a Call (ServerCalls.def lists them). The
// client sends a call by its name (ExecText::call) and the embedded company
// database registers its C++ answer under the same name
// (CompanyDb::registerHandler), so one search finds both ends. docs/calls.md
// lists where each call is answered; `kelo-admin calls-index` writes it and a
// test keeps it true.

namespace kelo::calls {

#define KELO_PROCEDURE(NS, NAME) \
    namespace NS {               \
    inline constexpr char kProcedure[] = NAME;   \
    }
#define KELO_CALL(NS, NAME, OPTION) \
    namespace NS {                  \
    inline constexpr Call NAME{kProcedure, OPTION, #NAME}; \
    }
#include "ServerCalls.def"
#undef KELO_PROCEDURE
#undef KELO_CALL

} // namespace kelo::calls

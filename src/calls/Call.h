#pragma once
#include <span>

namespace kelo::calls {

// One option of a stored procedure. option is null for a procedure that is
// called without @Opcion. The calls themselves are named in ServerCalls.h.
struct Call {
    const char* procedure;
    const char* option;
    const char* name;   // as ServerCalls.def names it, for the index
};

// Every named call, in the order of ServerCalls.def.
std::span<const Call* const> allCalls();

// One line on what the call does (docs/calls.md); "" for a call not named in
// ServerCalls.def.
const char* describe(const Call& call);

} // namespace kelo::calls

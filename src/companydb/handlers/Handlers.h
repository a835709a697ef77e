#pragma once

namespace kelo::companydb {

// Procedure options answered in C++ rather than SQL. Each subsystem's file
// registers its own through CompanyDb::registerHandler, in one function that
// the file names at namespace scope right after it:
//
//   void registerEmissionHandlers() { CompanyDb::registerHandler(...); ... }
//   KELO_HANDLERS(registerEmissionHandlers)
//
// The database runs every named function once, before it answers its first
// call, so a new handler file needs no list to be edited. Two answers to one
// option refuse to start whichever registers first.
struct HandlerSet {
    explicit HandlerSet(void (*registerFn)());
};

} // namespace kelo::companydb

#define KELO_HANDLERS(registerFn) static const ::kelo::companydb::HandlerSet registerFn##Set(registerFn);

#pragma once

namespace kelo::companydb {

// Procedure options answered in C++ rather than SQL; each subsystem's file
// registers its own through CompanyDb::registerHandler.
void registerShellHandlers();

inline void registerBuiltinHandlers()
{
    registerShellHandlers();
}

} // namespace kelo::companydb

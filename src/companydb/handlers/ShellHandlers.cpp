#include "Handlers.h"
#include "../CompanyDb.h"

namespace kelo::companydb {

void registerShellHandlers() {}

} // namespace kelo::companydb

#pragma once
#include <QString>

namespace kelo::companydb {

// Writes the demo company into a folder: its database file (demo.db), the
// central company's database (central.db), the branch company (sucursal.db)
// and a Kelo.ini that lists them.
void createDemoCompany(const QString& folder);

} // namespace kelo::companydb

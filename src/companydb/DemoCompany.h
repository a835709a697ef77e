#pragma once
#include <QString>
#include <QStringList>

namespace kelo::companydb {

// Writes the demo company into a folder: its database file (demo.db), the
// central company's database (central.db), the branch company (sucursal.db)
// and a Kelo.ini that lists them.
// Files already there are replaced; Kelo.ini is readable by its owner only.
void createDemoCompany(const QString& folder);
// The names of the demo's database files.
QStringList demoCompanyFiles();

} // namespace kelo::companydb

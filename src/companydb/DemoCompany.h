#pragma once
#include <QString>
#include <QStringList>

namespace kelo::companydb {

class CompanyDb;

// Writes the demo company into a folder: its database file (demo.db), the
// central company's database (central.db), the branch company (sucursal.db)
// and a Kelo.ini that lists them.
// Files already there are replaced; Kelo.ini is readable by its owner only.
// yearDocuments > 0 adds a year of business to demo.db (addYearOfBusiness).
void createDemoCompany(const QString& folder, int yearDocuments = 0);
// Adds to a company a year of business ending today, in one transaction:
// suppliers in several currencies, `documents` payable documents with their
// lines and journal entries, the bank payments of most of them (about six in
// ten), advance requests (about one for every 27 documents) and scheduled
// amounts of open documents.
void addYearOfBusiness(CompanyDb& db, int documents);
// The size of the year a user and the benchmarks make ("--year").
constexpr int kYearDocuments = 102400;
// The names of the demo's database files.
QStringList demoCompanyFiles();

} // namespace kelo::companydb

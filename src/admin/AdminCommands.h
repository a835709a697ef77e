#pragma once
#include <QStringList>
#include <QTextStream>

namespace kelo::companydb {

// The commands of kelo-admin (arguments after the program's name):
//   create-demo FOLDER [--year] [--replace]
//                                    the demo company: Kelo.ini and its database
//                                    files in FOLDER, and the regional values
//                                    the program checks at start (as an installer
//                                    sets them); --year adds a year of business
//                                    (kYearDocuments documents) to demo.db
//   create FILE [--replace]          an empty company database
//   calls-index FILE [--replace]     the index of the server calls (docs/calls.md)
//   schema FILE [--replace]          the schema of a new company file (docs/schema.sql)
// Existing files are never replaced without --replace; calls-index and schema
// never write over a company file (an SQLite database). Returns the exit code.
int runAdminCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kelo::companydb

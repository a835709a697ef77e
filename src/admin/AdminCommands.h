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
// Existing files are never replaced without --replace, and are told so
// whether the user may write them or not; calls-index and schema never write
// over a company file (an SQLite database), and create and create-demo never
// replace one that a running program has open. A place the user may not
// write, or a folder named as the file, is refused before anything is
// written, told as every writer of the program tells it. Returns the exit code.
int runAdminCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kelo::companydb

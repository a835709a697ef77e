#pragma once

struct sqlite3;

namespace kelo::companydb {

// The functions the procedures and plain statements use beyond SQLite's own:
// GETDATE(), kelo_pwhash, kelo_pwcheck, kelo_newsalt, kelo_date, kelo_fold.
void addSqlFunctions(sqlite3* db);

} // namespace kelo::companydb

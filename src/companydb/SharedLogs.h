#pragma once

struct sqlite3;

namespace kelo::companydb {

// SQLite makes a database's log (-wal) and index (-shm) whenever it finds
// them gone (another program's last connection removes them as it closes),
// in its maker's own group and, for a moment, with the maker's default
// access: where users share a company file through its group, the others
// could not open them while the maker's program has them. From this call on,
// every connection of the program makes them with the company file's group
// and mode from the start (makeLikeCompanyFile) and gives those it opens the
// file's access at once (shareLikeCompanyFile). Called once, before the
// first connection.
void shareLogsAsTheyAreMade();

// Whether the connection opened the file's log or index read-only though it
// may write the file: made by another user's program, they did not have the
// file's access yet when this connection opened them.
bool logsCameReadOnly(sqlite3* db);

} // namespace kelo::companydb

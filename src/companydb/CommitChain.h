#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kelo::companydb {

// Every write transaction the program commits to a company file sets one
// record in the same transaction: the value the file held when the
// transaction began and a new random one. The program's committed writes of
// a file so form a chain, and a crash log continues the file's own history
// exactly when the records of its transactions link on from the value the
// file holds (LogCheck). Two copies of one file go their own ways at their
// first writes; a new file starts with a value of its own. Other tools may
// still write a company file: their transactions carry no record.
//
// The record is kept twice, in the one row of kelo_cadena and of
// kelo_cadena_copia, each on a page of its own, so that damage to one page
// leaves the other to be read. The file's header names the first one's page
// (its application id), the file's schema the second's: both are found in
// the file alone, and in a log without reading the rest of the file.
struct ChainLink {
    QByteArray previous;   // 8 bytes each
    QByteArray value;
    bool operator==(const ChainLink&) const = default;
};

// The table that keeps the record's second copy.
inline constexpr char kSecondRecordTable[] = "kelo_cadena_copia";

// A connection of the program that may write a company file refuses to
// commit a write of it that did not set the record: the commit fails and the
// transaction is rolled back. What the guard keeps goes away with the
// connection.
void guardCommits(sqlite3* db);

// Sets the record in the write transaction under way on the file, right
// before a statement that may commit it (a savepoint's release), making the
// tables at the first write of a file without them; nothing when the
// transaction does not write the file. However often it is called in one
// transaction (a release and then the commit, a rollback to a savepoint in
// between), the record's previous value is the one the file held when the
// transaction began. Raises DbError.
void linkCommit(sqlite3* db);

// Ends the transaction under way: committed with its record when it changed
// the file, committed without one when it wrote temporary tables alone,
// rolled back when it changed nothing, which writes nothing to the file or
// its log. What may write is counted as statements are stepped, wherever
// they were made. Returns SQLite's answer; raises DbError when the record
// cannot be set or a statement that may write is still unfinished.
int endTransaction(sqlite3* db);

// While one lives, what the statement made on this thread may write (of the
// file, of temporary tables) goes to writes instead of being counted: the
// statement counts it each time it starts a run (countRun). A statement
// SQLite makes and runs at once (sqlite3_exec) is counted as it is made.
class StatementWrites {
public:
    explicit StatementWrites(unsigned& writes);
    ~StatementWrites();
    StatementWrites(const StatementWrites&) = delete;
    StatementWrites& operator=(const StatementWrites&) = delete;

private:
    unsigned* m_previous;
};

// Counts a run of a statement that may write, as StatementWrites gave it;
// the statement is one whose unfinished run keeps its transaction from
// ending until forgetWriter, before it is finalized.
void countRun(sqlite3_stmt* st, unsigned writes);
void forgetWriter(sqlite3_stmt* st);

// A rollback to a savepoint may have taken the record away: it is set again
// before the commit.
void forgetLink(sqlite3* db);

// A change SQLite commits on its own, not a write of the company's (the
// switch of a file's journal to a log), goes through without a record while
// one of these lives.
class UnlinkedCommit {
public:
    explicit UnlinkedCommit(sqlite3* db);
    ~UnlinkedCommit();
    UnlinkedCommit(const UnlinkedCommit&) = delete;
    UnlinkedCommit& operator=(const UnlinkedCommit&) = delete;

private:
    sqlite3* m_db;
};

// Gives a file its record when it has none or only one copy of it (a file of
// an older program), and points its header at the record again when it
// points elsewhere (a file a tool rebuilt); in a transaction of its own,
// linked once. A copy on a page that cannot be read is taken out of the
// schema unread and made again; the file is then rebuilt once, when no other
// connection is on it, so that SQLite's own checks and tools find every page
// SQLite's again (until then the view kelo_paginas_por_liberar says it
// waits, and every open tries). A file with no record it can read gets its
// first one with the file in a rollback journal, taken whole or not at all,
// never through a log: the connection must have the file alone for it
// (waited for as for a busy file), or DbError is raised telling the company
// is in use. The file is then back in the log it had. Nothing to do costs
// one look.
void keepChain(sqlite3* db);

// The page that holds the record, as a file's first 100 bytes name it; 0 when
// they are not a database's or name none.
quint32 chainPage(const uchar* header);

// Whether the record is of a transaction of the program's own, which changed
// no row of a clerk's work (the login's time of the user, the record made
// again): its value carries a tag no other value does.
bool programsOwn(const ChainLink& link);

// The record a page holds, when it is one of the record's pages.
std::optional<ChainLink> linkIn(const uchar* page, qint64 pageSize);

} // namespace kelo::companydb

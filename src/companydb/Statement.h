#pragma once
#include "platform/data/RowSet.h"
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace kelo::companydb {

class CompanyDb;

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement() = default;
    // Prepares the first statement of sql; tail, when given, gets where the
    // next one starts. prepared() tells whether it went through; a blank or
    // comment prepares to no statement (prepared(), but empty()).
    Statement(sqlite3* db, const char* sql, int bytes = -1, const char** tail = nullptr);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return m_prepared; }
    bool empty() const { return m_st == nullptr; }
    sqlite3_stmt* handle() const { return m_st; }
    int columns() const;

    void bind(int index, const Value& v);
    void bindText(int index, const QByteArray& utf8);

    // The row reader: next() steps to the next row (false at the end or on
    // an error, told by result()); the column calls read the current row.
    bool next();
    int result() const { return m_rc; }
    QString text(int column) const;
    qint64 integer(int column) const;

    // Steps through every row into rows (columns named from the statement);
    // returns the last step's result, SQLITE_DONE when all went through.
    int readAll(RowSet& rows);

private:
    sqlite3_stmt* m_st = nullptr;
    bool m_prepared = false;
    int m_rc = 0;
    unsigned m_writes = 0;   // what it may write, as the commit guard told when it was made
};

// BEGIN ... COMMIT, rolled back unless committed. Inside a transaction the
// caller already holds, it does nothing.
class Transaction {
public:
    // Immediate holds the write lock from the start; Deferred (reads) takes none.
    enum class Lock { Deferred, Immediate };
    explicit Transaction(sqlite3* db, Lock lock = Lock::Immediate);
    explicit Transaction(CompanyDb& db, Lock lock = Lock::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    sqlite3* m_db;
    bool m_own = false;
};

} // namespace kelo::companydb

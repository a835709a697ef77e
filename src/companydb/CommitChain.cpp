#include "CommitChain.h"
#include "CompanyDb.h"
#include "Statement.h"
#include "platform/data/DbError.h"
#include <sqlite3.h>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace kelo::companydb {

namespace {

// What a guarded connection did in the transaction under way.
struct Guard {
    sqlite3* db = nullptr;
    bool linked = false;   // the record is set
    int unlinked = 0;      // UnlinkedCommit scopes open
};

struct Guards {
    std::mutex mutex;
    // By connection; a connection opened later at the same address takes its entry again.
    std::map<sqlite3*, std::unique_ptr<Guard>> byConnection;
};

Guards& guards()
{
    static Guards g;
    return g;
}

Guard* guardOf(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(guards().mutex);
    auto it = guards().byConnection.find(db);
    return it == guards().byConnection.end() ? nullptr : it->second.get();
}

bool writesTheFile(sqlite3* db) { return sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE; }

int onCommit(void* arg)
{
    Guard* g = static_cast<Guard*>(arg);
    const bool allowed = g->linked || g->unlinked > 0 || !writesTheFile(g->db);
    g->linked = false;
    return allowed ? 0 : 1;   // non-zero turns the commit into a rollback
}

void onRollback(void* arg) { static_cast<Guard*>(arg)->linked = false; }

constexpr int kLinkBytes = 8;

void step(sqlite3* db, const char* sql)
{
    Statement st(db, sql);
    if (!st.prepared() || (st.next(), st.result() != SQLITE_DONE)) throw DbError(CompanyDb::errorText(db));
}

qint64 integerOf(sqlite3* db, const char* sql)
{
    Statement st(db, sql);
    if (!st.prepared()) throw DbError(CompanyDb::errorText(db));
    if (st.next()) return st.integer(0);
    if (st.result() != SQLITE_DONE) throw DbError(CompanyDb::errorText(db));
    return 0;
}

qint64 recordPage(sqlite3* db) { return integerOf(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'kelo_cadena'"); }

// The header names the record's page.
void pointHeaderAtRecord(sqlite3* db)
{
    const qint64 page = recordPage(db);
    if (page > 0 && integerOf(db, "PRAGMA application_id") != page)
        step(db, QByteArray("PRAGMA application_id = " + QByteArray::number(page)).constData());
}

quint16 be16(const uchar* p) { return quint16(p[0] << 8 | p[1]); }

} // namespace

void guardCommits(sqlite3* db)
{
    Guard* g = nullptr;
    {
        std::lock_guard<std::mutex> lock(guards().mutex);
        auto& slot = guards().byConnection[db];
        slot = std::make_unique<Guard>();
        slot->db = db;
        g = slot.get();
    }
    sqlite3_commit_hook(db, onCommit, g);
    sqlite3_rollback_hook(db, onRollback, g);
}

void linkCommit(sqlite3* db)
{
    if (!writesTheFile(db)) return;
    bool made = false;
    {
        Statement st(db, "UPDATE kelo_cadena SET Anterior = Actual, Actual = randomblob(8) WHERE Id = 1");
        if (st.prepared()) {
            st.next();
            if (st.result() != SQLITE_DONE) throw DbError(CompanyDb::errorText(db));
        } else {
            step(db, "CREATE TABLE kelo_cadena (Id INTEGER PRIMARY KEY CHECK (Id = 1), Anterior BLOB NOT NULL, "
                     "Actual BLOB NOT NULL)");
            made = true;
        }
    }
    // A new file starts from a value of its own.
    if (made || sqlite3_changes(db) == 0) step(db, "INSERT INTO kelo_cadena VALUES (1, zeroblob(8), randomblob(8))");
    if (made) pointHeaderAtRecord(db);
    if (Guard* g = guardOf(db)) g->linked = true;
}

void forgetLink(sqlite3* db)
{
    if (Guard* g = guardOf(db)) g->linked = false;
}

UnlinkedCommit::UnlinkedCommit(sqlite3* db) : m_db(db)
{
    if (Guard* g = guardOf(m_db)) ++g->unlinked;
}

UnlinkedCommit::~UnlinkedCommit()
{
    if (Guard* g = guardOf(m_db)) --g->unlinked;
}

void keepChain(sqlite3* db)
{
    {
        Statement st(db, "SELECT s.rootpage, (SELECT application_id FROM pragma_application_id), "
                         "(SELECT count(*) FROM kelo_cadena) FROM sqlite_schema s WHERE s.name = 'kelo_cadena'");
        if (st.prepared() && st.next() && st.integer(0) == st.integer(1) && st.integer(2) == 1) return;
    }
    Transaction tx(db);
    linkCommit(db);
    pointHeaderAtRecord(db);
    tx.commit();
}

quint32 chainPage(const uchar* header)
{
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    return quint32(header[68]) << 24 | quint32(header[69]) << 16 | quint32(header[70]) << 8 | header[71];
}

std::optional<ChainLink> linkIn(const uchar* page, qint64 pageSize)
{
    // A table's leaf page with one cell: the row 1 of a record of three
    // columns, the key (kept as the row's number) and two 8-byte blobs.
    static const uchar shape[] = {20, 1, 4, 0, 12 + 2 * kLinkBytes, 12 + 2 * kLinkBytes};
    if (pageSize < 512 || page[0] != 0x0d || be16(page + 3) != 1) return std::nullopt;
    const qint64 cell = be16(page + 8);
    if (cell < 10 || cell + qint64(sizeof shape) + 2 * kLinkBytes > pageSize) return std::nullopt;
    if (std::memcmp(page + cell, shape, sizeof shape) != 0) return std::nullopt;
    const char* values = reinterpret_cast<const char*>(page + cell + sizeof shape);
    return ChainLink{QByteArray(values, kLinkBytes), QByteArray(values + kLinkBytes, kLinkBytes)};
}

} // namespace kelo::companydb

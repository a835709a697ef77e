#include "CommitChain.h"
#include "CompanyDb.h"
#include "LogReader.h"
#include "Statement.h"
#include "platform/data/DbError.h"
#include <QList>
#include <QScopeGuard>
#include <sqlite3.h>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <utility>

namespace kelo::companydb {

namespace {

// Counts of what a connection did, to tell whether a transaction changed anything.
struct Counts {
    qint64 changes = 0;        // rows changed, of any table (sqlite3_total_changes64)
    quint64 rowWrites = 0;     // statements run that may change rows of the file
    quint64 otherWrites = 0;   // statements run that may write the file without changing a row
    quint64 tempWrites = 0;    // statements run that may write temporary tables (not the file)
    quint64 clerkWrites = 0;   // statements run that may change rows of a clerk's work
};

// What a statement may write, as the authorizer tells while it is made.
constexpr unsigned kRowWrite = 1;
constexpr unsigned kOtherWrite = 2;
constexpr unsigned kTempWrite = 4;
constexpr unsigned kClerkWrite = 8;

// Where the statement being made on this thread keeps what it may write (StatementWrites).
thread_local unsigned* t_madeWrites = nullptr;

// What a guarded connection did in the transaction under way.
struct Guard {
    sqlite3* db = nullptr;
    int unlinked = 0;          // UnlinkedCommit scopes open
    quint64 rowWrites = 0;     // counted as statements start a run
    quint64 otherWrites = 0;
    quint64 tempWrites = 0;
    quint64 clerkWrites = 0;
    bool fileUnchanged = false;   // endTransaction commits temporary tables alone
    Counts start;              // when the transaction under way began
    bool linked = false;       // the record is set in it
    QByteArray base;           // the value the file held when it began, once read
    // A commit under way: what the next transaction starts from once it went
    // through, which the file's data version tells (a failed commit leaves
    // the transaction as it was).
    bool committing = false;
    Counts afterCommit;
    unsigned version = 0;
    // The statements made through Statement that started a run with writes,
    // until they are finalized.
    std::set<sqlite3_stmt*> writers;
};

struct Guards {
    std::mutex mutex;
    std::map<sqlite3*, Guard*> byConnection;
};

// Never destroyed: connections kept to the end close after static objects go.
Guards& guards()
{
    static Guards* g = new Guards;
    return *g;
}

Guard* guardOf(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(guards().mutex);
    auto it = guards().byConnection.find(db);
    return it == guards().byConnection.end() ? nullptr : it->second;
}

// Called by SQLite when the connection is finally closed.
void dropGuard(void* arg)
{
    Guard* g = static_cast<Guard*>(arg);
    {
        std::lock_guard<std::mutex> lock(guards().mutex);
        auto it = guards().byConnection.find(g->db);
        if (it != guards().byConnection.end() && it->second == g) guards().byConnection.erase(it);
    }
    delete g;
}

void noCall(sqlite3_context*, int, sqlite3_value**) {}

bool writesTheFile(sqlite3* db) { return sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE; }

unsigned dataVersion(sqlite3* db)
{
    unsigned v = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

Counts countsOf(const Guard* g)
{
    return {sqlite3_total_changes64(g->db), g->rowWrites, g->otherWrites, g->tempWrites, g->clerkWrites};
}

void beginAfresh(Guard* g, const Counts& start)
{
    g->start = start;
    g->linked = false;
    g->base.clear();
    g->committing = false;
    g->fileUnchanged = false;
}

// A commit that went through ended the transaction it was of.
void sync(Guard* g)
{
    if (g->committing && dataVersion(g->db) != g->version) beginAfresh(g, g->afterCommit);
}

// Rows changed count those of temporary tables too: they tell only together
// with a statement run to change the file's. Read once the transaction's
// statements that may write are done (a statement's rows are counted when it
// ends).
bool changedTheFile(const Guard* g)
{
    const Counts now = countsOf(g);
    return now.otherWrites != g->start.otherWrites
        || (now.rowWrites != g->start.rowWrites && now.changes != g->start.changes);
}

// A statement that may write, stepped and neither done nor reset: its rows
// are not all counted, and may not all be written yet. What it may write is
// what the authorizer told when it was made: SQLite calls any pragma a
// writer (sqlite3_stmt_readonly), a read of the journal's mode too.
bool writeUnfinished(const Guard* g)
{
    for (sqlite3_stmt* st : g->writers)
        if (sqlite3_stmt_busy(st)) return true;
    return false;
}

// SQLite commits nothing while a statement it takes for a writer is busy,
// though the authorizer found it writes nothing (a read of the journal's
// mode): its run is ended first; a next step runs it again.
void endRunsThatWriteNothing(const Guard* g)
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(g->db, nullptr); st; st = sqlite3_next_stmt(g->db, st))
        if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st) && !g->writers.count(st)) sqlite3_reset(st);
}

void add(Guard* g, unsigned writes)
{
    if (writes & kRowWrite) ++g->rowWrites;
    if (writes & kOtherWrite) ++g->otherWrites;
    if (writes & kTempWrite) ++g->tempWrites;
    if (writes & kClerkWrite) ++g->clerkWrites;
}

// What the authorizer found: the statement's to count as it runs, when it is
// made through Statement; counted now, when SQLite runs it right away.
void mayWrite(Guard* g, unsigned writes)
{
    if (t_madeWrites)
        *t_madeWrites |= writes;
    else
        add(g, writes);
}

int onCommit(void* arg)
{
    Guard* g = static_cast<Guard*>(arg);
    sync(g);
    const bool allowed = g->linked || g->unlinked > 0 || !writesTheFile(g->db) || g->fileUnchanged;
    if (allowed) {
        g->committing = true;
        g->afterCommit = countsOf(g);
        g->version = dataVersion(g->db);
    }
    return allowed ? 0 : 1;   // non-zero turns the commit into a rollback
}

void onRollback(void* arg)
{
    Guard* g = static_cast<Guard*>(arg);
    beginAfresh(g, countsOf(g));
}

// Pragmas that, given a value, set the connection alone or read: they write
// nothing to the file.
bool writesNothing(const char* pragma)
{
    static const char* const names[] = {
        "foreign_keys", "mmap_size", "cache_size", "busy_timeout", "synchronous", "temp_store", "recursive_triggers",
        "case_sensitive_like", "query_only", "cell_size_check", "defer_foreign_keys", "ignore_check_constraints",
        "legacy_alter_table", "reverse_unordered_selects", "threads", "trusted_schema", "writable_schema",
        "automatic_index", "analysis_limit", "soft_heap_limit", "hard_heap_limit", "wal_autocheckpoint",
        "locking_mode", "secure_delete", "cache_spill", "full_column_names", "short_column_names", "count_changes",
        "empty_result_callbacks", "fullfsync", "checkpoint_fullfsync", "read_uncommitted", "shrink_memory",
        "max_page_count", "wal_checkpoint", "integrity_check", "quick_check", "table_info", "table_xinfo",
        "table_list", "index_info", "index_xinfo", "index_list", "foreign_key_list", "foreign_key_check"};
    for (const char* n : names)
        if (sqlite3_stricmp(pragma, n) == 0) return true;
    return false;
}

// Rows the program writes on its own, not a clerk's work: the login's time
// of the user and the password's hash the login puts in the current way (a
// clerk's change of password clears ResetPassword too), the record's tables
// and the schema's rows.
bool programsOwnRow(int action, const char* table, const char* column)
{
    if (!table) return false;
    if (action == SQLITE_UPDATE && sqlite3_stricmp(table, "Usuarios") == 0 && column
        && (sqlite3_stricmp(column, "LastLogin") == 0 || sqlite3_stricmp(column, "Salt") == 0
            || sqlite3_stricmp(column, "Clave") == 0))
        return true;
    return sqlite3_strnicmp(table, "kelo_", 5) == 0 || sqlite3_stricmp(table, "sqlite_schema") == 0
        || sqlite3_stricmp(table, "sqlite_master") == 0;
}

// Tells, as statements are made, those that may write the file: rows of its
// tables, and what writes it without a row changed (its schema, its header,
// its indexes rebuilt, its statistics); and those that write temporary
// tables, which are not the file's but are the connection's to keep.
int onAuthorize(void* arg, int action, const char* first, const char* second, const char* database, const char*)
{
    Guard* g = static_cast<Guard*>(arg);
    const bool temp = database && sqlite3_stricmp(database, "temp") == 0;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        break;
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        mayWrite(g, kTempWrite);
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        mayWrite(g, temp ? kTempWrite : kRowWrite | (programsOwnRow(action, first, second) ? 0 : kClerkWrite));
        break;
    case SQLITE_PRAGMA:
        if (!temp
            && ((second && !writesNothing(first)) || sqlite3_stricmp(first, "incremental_vacuum") == 0
                || sqlite3_stricmp(first, "optimize") == 0))
            mayWrite(g, kOtherWrite);
        break;
    default:
        mayWrite(g, temp ? kTempWrite : kOtherWrite);
    }
    return SQLITE_OK;
}

constexpr int kLinkBytes = 8;
// The first bytes of the value of a transaction of the program's own.
constexpr char kOwnTag[2] = {'\x6b', '\x70'};
const char* const kRecordTables[] = {"kelo_cadena", kSecondRecordTable};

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

// The value the file holds, as the transaction reads it before it links; a
// new file's is zeros. Only the copies known readable are read (all when
// none is given): a damaged page read inside a write transaction makes
// SQLite refuse the rest of it.
QByteArray heldValue(sqlite3* db, const bool* readable = nullptr)
{
    for (int i = 0; i < 2; ++i) {
        if (readable && !readable[i]) continue;
        const char* table = kRecordTables[i];
        Statement st(db, (QByteArray("SELECT Actual FROM ") + table + " WHERE Id = 1").constData());
        if (st.prepared() && st.next()) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st.handle(), 0));
            const int size = sqlite3_column_bytes(st.handle(), 0);
            if (bytes && size == kLinkBytes) return QByteArray(bytes, size);
        }
    }
    return QByteArray(kLinkBytes, '\0');
}

// The statement failed on a damaged page: SQLite undid the statement alone.
bool damagedPage(sqlite3* db)
{
    return (sqlite3_errcode(db) & 0xff) == SQLITE_CORRUPT && !sqlite3_get_autocommit(db);
}

// Writes the link into both copies of the record, making what is missing. A
// copy on a damaged page is passed over while the other takes the link: the
// chain goes on through it, and the company's work is not refused for it.
void writeLink(sqlite3* db, const QByteArray& previous, const QByteArray& value)
{
    bool made = false;
    int written = 0;
    for (const char* table : kRecordTables) {
        const auto bindBoth = [&](Statement& st) {
            sqlite3_bind_blob(st.handle(), 1, previous.constData(), kLinkBytes, SQLITE_STATIC);
            sqlite3_bind_blob(st.handle(), 2, value.constData(), kLinkBytes, SQLITE_STATIC);
        };
        {
            Statement st(db, (QByteArray("UPDATE ") + table + " SET Anterior = ?1, Actual = ?2 WHERE Id = 1").constData());
            if (st.prepared()) {
                bindBoth(st);
                st.next();
                if (st.result() != SQLITE_DONE) {
                    if (damagedPage(db)) continue;
                    throw DbError(CompanyDb::errorText(db));
                }
                if (sqlite3_changes(db) > 0) {
                    ++written;
                    continue;
                }
                // No row 1 read: a second row is never put beside a cell that cannot be read.
                Statement rows(db, (QByteArray("SELECT count(*) FROM ") + table).constData());
                if (!rows.prepared() || !rows.next() || rows.integer(0) != 0) {
                    if (!rows.prepared() || rows.result() == SQLITE_ROW || damagedPage(db)) continue;
                    throw DbError(CompanyDb::errorText(db));
                }
            } else {
                step(db, (QByteArray("CREATE TABLE ") + table
                          + " (Id INTEGER PRIMARY KEY CHECK (Id = 1), Anterior BLOB NOT NULL, Actual BLOB NOT NULL)")
                             .constData());
                made = true;
            }
        }
        Statement st(db, (QByteArray("INSERT INTO ") + table + " VALUES (1, ?1, ?2)").constData());
        if (!st.prepared()) throw DbError(CompanyDb::errorText(db));
        bindBoth(st);
        st.next();
        if (st.result() == SQLITE_DONE)
            ++written;
        else if (!damagedPage(db))
            throw DbError(CompanyDb::errorText(db));
    }
    if (written == 0) throw DbError(CompanyDb::errorText(db));
    if (made) pointHeaderAtRecord(db);
}

// Sets the record in the write transaction under way, once.
// held: the value the file held, when it was read before the transaction
// took the record away (the tables made again).
void link(sqlite3* db, Guard* g, const QByteArray& held = {})
{
    if (g && g->linked) return;
    QByteArray previous = g ? g->base : QByteArray();
    if (previous.isEmpty()) previous = held.isEmpty() ? heldValue(db) : held;
    // A transaction of the program's own (no row of a clerk's work changed)
    // carries the tag in its value; a clerk's never does.
    const bool own = g && g->clerkWrites == g->start.clerkWrites;
    QByteArray value(kLinkBytes, '\0');
    do {
        sqlite3_randomness(kLinkBytes, value.data());
        if (own) std::memcpy(value.data(), kOwnTag, sizeof kOwnTag);
    } while (!own && std::memcmp(value.constData(), kOwnTag, sizeof kOwnTag) == 0);
    writeLink(db, previous, value);
    if (g) {
        g->base = previous;
        g->linked = true;
    }
}


} // namespace

void guardCommits(sqlite3* db)
{
    auto* g = new Guard;
    g->db = db;
    {
        std::lock_guard<std::mutex> lock(guards().mutex);
        guards().byConnection[db] = g;
    }
    // The guard lives as long as the connection: SQLite drops it with the function when it closes.
    sqlite3_create_function_v2(db, "kelo_guard", 0, SQLITE_UTF8, g, noCall, nullptr, nullptr, dropGuard);
    g->start = countsOf(g);
    sqlite3_commit_hook(db, onCommit, g);
    sqlite3_rollback_hook(db, onRollback, g);
    sqlite3_set_authorizer(db, onAuthorize, g);
}

void linkCommit(sqlite3* db)
{
    Guard* g = guardOf(db);
    // A commit that went through since is over before this transaction's state is read.
    if (g) sync(g);
    if (writesTheFile(db)) link(db, g);
}

int endTransaction(sqlite3* db)
{
    Guard* g = guardOf(db);
    if (!g) {
        linkCommit(db);
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sync(g);
    if (writeUnfinished(g))
        throw DbError(QStringLiteral("No se grabó la operación: una instrucción que modifica datos no había "
                                     "terminado. Lea todas sus filas antes de confirmar la transacción."));
    endRunsThatWriteNothing(g);
    if (changedTheFile(g)) {
        if (writesTheFile(db)) link(db, g);
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (g->tempWrites == g->start.tempWrites) return sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Temporary tables written alone, nothing of the file: committed without a record.
    g->fileUnchanged = true;
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    g->fileUnchanged = false;
    return rc;
}

void forgetLink(sqlite3* db)
{
    if (Guard* g = guardOf(db)) g->linked = false;
}

StatementWrites::StatementWrites(unsigned& writes) : m_previous(std::exchange(t_madeWrites, &writes)) {}

StatementWrites::~StatementWrites() { t_madeWrites = m_previous; }

void countRun(sqlite3_stmt* st, unsigned writes)
{
    if (Guard* g = guardOf(sqlite3_db_handle(st))) {
        add(g, writes);
        g->writers.insert(st);
    }
}

void forgetWriter(sqlite3_stmt* st)
{
    if (Guard* g = guardOf(sqlite3_db_handle(st))) g->writers.erase(st);
}

UnlinkedCommit::UnlinkedCommit(sqlite3* db) : m_db(db)
{
    if (Guard* g = guardOf(m_db)) ++g->unlinked;
}

UnlinkedCommit::~UnlinkedCommit()
{
    if (Guard* g = guardOf(m_db)) --g->unlinked;
}

// How a record table stands: as the program makes it, changed by a tool (a
// column added, a second row forced in, its row deleted, a value of another
// kind), on a page that cannot be read (damage), or missing. A table is told
// changed only from what reads whole: damage is never taken for a change.
enum class RecordTable { Kept, Changed, Damaged, Missing };

RecordTable recordTableState(sqlite3* db, const char* table)
{
    {
        Statement st(db, "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk, ',') "
                         "FROM pragma_table_info(?1) HAVING count(*) > 0");
        st.bindText(1, QByteArray(table));
        if (!st.prepared()) return RecordTable::Damaged;
        if (!st.next()) return st.result() == SQLITE_DONE ? RecordTable::Missing : RecordTable::Damaged;
        if (st.text(0) != QLatin1String("Id INTEGER 0 1,Anterior BLOB 1 0,Actual BLOB 1 0")) return RecordTable::Changed;
    }
    Statement st(db, (QByteArray("SELECT Id = 1 AND typeof(Anterior) = 'blob' AND length(Anterior) = 8 "
                                 "AND typeof(Actual) = 'blob' AND length(Actual) = 8 FROM ")
                      + table)
                     .constData());
    if (!st.prepared()) return RecordTable::Damaged;
    int rows = 0;
    bool wellFormed = true;
    while (st.next()) {
        ++rows;
        wellFormed = wellFormed && st.integer(0) == 1;
    }
    if (st.result() != SQLITE_DONE) return RecordTable::Damaged;
    if (rows == 1 && wellFormed) return RecordTable::Kept;
    // Dropped, it is read whole: a page of it that does not check whole is
    // damage. A row against the table's rules is the tool's change, not damage.
    Statement check(db, "SELECT count(*) = 0 FROM pragma_integrity_check(?1) WHERE integrity_check <> 'ok' "
                        "AND replace(integrity_check, '*** in database main ***' || char(10), '') "
                        "NOT LIKE 'CHECK constraint failed%' "
                        "AND replace(integrity_check, '*** in database main ***' || char(10), '') NOT LIKE 'NULL value in%'");
    check.bindText(1, QByteArray(table));
    return check.prepared() && check.next() && check.integer(0) == 1 ? RecordTable::Changed : RecordTable::Damaged;
}

namespace {

// A view that says the file holds pages no table has: those of damaged
// tables of the record, taken out of the schema unread. The file is rebuilt
// once, which gives them back to SQLite as free pages, before it goes.
constexpr char kLoosePages[] = "kelo_paginas_por_liberar";

// The tables a program before this one set a damaged copy of the record
// aside under, its page unread: taken out the same way.
constexpr char kSetAside[] = "type = 'table' AND (name GLOB 'kelo_cadena_danada*' OR name GLOB 'kelo_cadena_copia_danada*')";

// Takes tables out of the file's schema without reading a page of theirs (a
// damaged page read would refuse the transaction): their rows of the schema
// go, and its version moves on so that every connection reads the schema
// again. Their pages belong to no table until the file is rebuilt.
void forgetUnread(sqlite3* db, const QList<QByteArray>& tables)
{
    const qint64 version = integerOf(db, "PRAGMA schema_version");
    step(db, "PRAGMA writable_schema = ON");
    struct Off {
        sqlite3* db;
        ~Off() { sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr); }
    } off{db};
    for (const QByteArray& table : tables) {
        Statement st(db, "DELETE FROM sqlite_schema WHERE tbl_name = ?1");
        st.bindText(1, table);
        if (!st.prepared() || (st.next(), st.result() != SQLITE_DONE)) throw DbError(CompanyDb::errorText(db));
    }
    step(db, ("PRAGMA schema_version = " + QByteArray::number(version + 1)).constData());
    step(db, (QByteArray("CREATE VIEW IF NOT EXISTS ") + kLoosePages
              + " AS SELECT 'Páginas dañadas del control de grabaciones: se liberan al reconstruir el archivo' AS Motivo")
                 .constData());
}

// The journal's mode; "" when it cannot be read.
QByteArray journalMode(sqlite3* db)
{
    Statement st(db, "PRAGMA journal_mode");
    return st.prepared() && st.next() ? st.text(0).toLower().toUtf8() : QByteArray();
}

// A change SQLite commits on its own, as the open's switch to the log is.
void setJournalMode(sqlite3* db, const char* mode)
{
    const UnlinkedCommit journal(db);
    sqlite3_exec(db, (QByteArray("PRAGMA journal_mode = ") + mode).constData(), nullptr, nullptr, nullptr);
}

// How the file keeps its record, read before any transaction: a damaged page
// read inside one would refuse the rest of it.
struct RecordStates {
    bool pointed = false;   // the header names the first copy's page, the schema has the second
    RecordTable tables[2] = {RecordTable::Missing, RecordTable::Missing};
    bool setAside = false;  // tables an earlier program set aside damaged, still in the schema
    bool loose = false;     // pages of tables taken out unread wait for the file's rebuild
    bool readable(int i) const { return tables[i] == RecordTable::Kept || tables[i] == RecordTable::Changed; }
    bool kept() const { return pointed && !setAside && tables[0] == RecordTable::Kept && tables[1] == RecordTable::Kept; }
};

RecordStates recordStates(sqlite3* db)
{
    RecordStates out;
    {
        // The schema, and the record's two small pages: a damaged page of the
        // record does not keep the company from opening.
        Statement st(db, (QByteArray("SELECT (SELECT rootpage FROM sqlite_schema WHERE name = 'kelo_cadena') = "
                                     "(SELECT application_id FROM pragma_application_id) "
                                     "AND EXISTS (SELECT 1 FROM sqlite_schema WHERE name = 'kelo_cadena_copia'), "
                                     "EXISTS (SELECT 1 FROM sqlite_schema WHERE ")
                          + kSetAside + "), EXISTS (SELECT 1 FROM sqlite_schema WHERE name = '" + kLoosePages + "')")
                             .constData());
        if (st.prepared() && st.next()) {
            out.pointed = st.integer(0) == 1;
            out.setAside = st.integer(1) == 1;
            out.loose = st.integer(2) == 1;
        }
    }
    for (int i = 0; i < 2; ++i) out.tables[i] = recordTableState(db, kRecordTables[i]);
    return out;
}

// Sets the record again, made anew where a copy is damaged or changed, in a
// transaction of its own linked once, and points the header at it. Tables on
// pages that cannot be read go out of the schema unread: true when that left
// pages for the file's rebuild.
bool setRecord(sqlite3* db, const RecordStates& states)
{
    Transaction tx(db);
    Guard* g = guardOf(db);
    if (g) sync(g);
    // The value the file held, read from what can be read before anything goes.
    const bool readable[] = {states.readable(0), states.readable(1)};
    const QByteArray held = heldValue(db, readable);
    QList<QByteArray> unread;
    for (int i = 0; i < 2; ++i) {
        const char* table = kRecordTables[i];
        if (states.tables[i] == RecordTable::Damaged) {
            unread.append(table);
        } else if (states.tables[i] == RecordTable::Changed) {
            // Made again as the program makes them.
            step(db, (QByteArray("DROP TABLE ") + table).constData());
        }
    }
    if (states.setAside) {
        Statement st(db, (QByteArray("SELECT name FROM sqlite_schema WHERE ") + kSetAside).constData());
        while (st.next()) unread.append(st.text(0).toUtf8());
    }
    if (!unread.isEmpty()) forgetUnread(db, unread);
    link(db, g, held);
    pointHeaderAtRecord(db);
    tx.commit();
    return !unread.isEmpty();
}

QString inUseText(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return QStringLiteral("No se puede abrir la base de datos de la empresa %1: está en uso en otro programa o equipo, y "
                          "esta primera vez el programa necesita tenerla solo un momento para preparar su control de "
                          "grabaciones.\nCierre la empresa en los demás equipos, o espere a que terminen lo que están "
                          "haciendo, e intente de nuevo.")
        .arg(QString::fromUtf8(file ? file : ""));
}

// Takes the file out of its log into a rollback journal: SQLite writes the
// log in and removes it, which it does only with no other connection on the
// file, of any program (each keeps a lock on it while it has the log open).
// Waited for as SQLite waits for a busy file; raises DbError when another
// program keeps it.
void leaveTheLog(sqlite3* db)
{
    const qint64 patience = integerOf(db, "PRAGMA busy_timeout");
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    qint64 waited = 0;
    for (int round = 0;; ++round) {
        {
            const UnlinkedCommit journal(db);
            Statement st(db, "PRAGMA journal_mode=DELETE");
            if (st.prepared() && st.next() && st.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
                return;
            if ((st.result() & 0xff) != SQLITE_BUSY && (st.result() & 0xff) != SQLITE_ROW)
                throw DbError(CompanyDb::errorText(db));
        }
        const int delay = delays[std::min<size_t>(size_t(round), std::size(delays) - 1)];
        if (waited + delay > patience) throw DbError(inUseText(db));
        sqlite3_sleep(delay);
        waited += delay;
    }
}

// Rebuilds the file once (VACUUM), which frees the pages of the tables taken
// out unread, and then lets the view that told of them go. A rebuild
// rewrites the whole file: it is made only with no other connection on it
// (the log is given up only then, which tells at once), through SQLite's
// rollback journal, which SQLite itself undoes after a crash in it, so the
// log never holds a rewrite whose transactions carry no record. With anyone
// else on the file it waits for a later open: the company opens all the same.
void freeLoosePages(sqlite3* db)
{
    const qint64 wait = integerOf(db, "PRAGMA busy_timeout");
    const bool logged = journalMode(db) == "wal";
    if (logged) {
        sqlite3_busy_timeout(db, 0);
        setJournalMode(db, "DELETE");
        sqlite3_busy_timeout(db, int(wait));
        if (journalMode(db) != "delete") return;
    }
    bool rebuilt = false;
    {
        const UnlinkedCommit rebuild(db);
        rebuilt = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    Guard* g = guardOf(db);
    // A rebuild commits without the commit hook: what it counted is over.
    if (g) beginAfresh(g, countsOf(g));
    if (rebuilt) {
        // It keeps the header's value, which may now name another page. Not
        // done, the view stays and a later open rebuilds again.
        try {
            Transaction tx(db);
            if (g) sync(g);
            step(db, (QByteArray("DROP VIEW IF EXISTS ") + kLoosePages).constData());
            link(db, g);
            pointHeaderAtRecord(db);
            tx.commit();
        } catch (const DbError&) {
        }
    }
    if (logged) setJournalMode(db, "WAL");
}

} // namespace

void keepChain(sqlite3* db)
{
    RecordStates states = recordStates(db);
    bool loose = states.loose;
    if (!states.kept() && (states.readable(0) || states.readable(1))) {
        loose = setRecord(db, states) || loose;
        // The file itself holds the record's tables, readable, before the
        // company's work goes into the log: a crash log is always read against
        // them. Other programs reading meanwhile are waited for a while.
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    } else if (!states.kept()) {
        // The file's first record goes into the file whole or not at all,
        // never into a log: a log that gave a file its first record could not
        // be told from another copy's (two copies given theirs have the same
        // first page, the values lying on other pages). A rollback journal
        // undoes a crash on the way.
        const bool inLog = journalMode(db) == "wal";
        if (inLog) leaveTheLog(db);
        const auto back = qScopeGuard([db, inLog] {
            if (inLog) setJournalMode(db, "WAL");
        });
        // Read again: another program may have given it meanwhile.
        states = recordStates(db);
        if (!states.kept()) loose = setRecord(db, states) || loose;
    }
    if (loose) freeLoosePages(db);
}

quint32 chainPage(const uchar* header)
{
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    return readBigEndian32(header + 68);
}

std::optional<ChainLink> linkIn(const uchar* page, qint64 pageSize)
{
    // A table's leaf page with one cell: the row 1 of a record of three
    // columns, the key (kept as the row's number) and two 8-byte blobs.
    static const uchar shape[] = {20, 1, 4, 0, 12 + 2 * kLinkBytes, 12 + 2 * kLinkBytes};
    if (pageSize < 512 || page[0] != 0x0d || readBigEndian16(page + 3) != 1) return std::nullopt;
    const qint64 cell = readBigEndian16(page + 8);
    if (cell < 10 || cell + qint64(sizeof shape) + 2 * kLinkBytes > pageSize) return std::nullopt;
    if (std::memcmp(page + cell, shape, sizeof shape) != 0) return std::nullopt;
    const char* values = reinterpret_cast<const char*>(page + cell + sizeof shape);
    return ChainLink{QByteArray(values, kLinkBytes), QByteArray(values + kLinkBytes, kLinkBytes)};
}

bool programsOwn(const ChainLink& link)
{
    return link.value.size() == kLinkBytes && std::memcmp(link.value.constData(), kOwnTag, sizeof kOwnTag) == 0;
}

} // namespace kelo::companydb

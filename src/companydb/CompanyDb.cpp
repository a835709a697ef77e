#include "CompanyDb.h"
#include "platform/data/DbError.h"
#include "handlers/Handlers.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <mutex>

static void initCompanyDbResources() { Q_INIT_RESOURCE(companydb); }

namespace kelo::companydb {

QStringList applySchema(sqlite3* db, const QList<CompanyDb::SchemaScript>& scripts, const QString& path, bool fresh);

namespace {

struct ProcedureBook {
    // procedure (lower case) -> option -> SQL block
    QHash<QString, QHash<QString, QString>> blocks;
    QHash<QString, QString> names;   // lower -> as written
};

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

const ProcedureBook& book()
{
    static ProcedureBook b;
    static std::once_flag once;
    std::call_once(once, [] {
        initCompanyDbResources();
        QDir dir(QStringLiteral(":/companydb/procedures"));
        static const QRegularExpression head(QStringLiteral("^--\\s*@option\\s*(\\S*)\\s*$"),
                                             QRegularExpression::MultilineOption);
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            const QString name = file.chopped(4);
            const QString text = readResource(dir.filePath(file));
            auto& options = b.blocks[name.toLower()];
            b.names.insert(name.toLower(), name);
            auto it = head.globalMatch(text);
            QList<QRegularExpressionMatch> marks;
            while (it.hasNext()) marks << it.next();
            for (int i = 0; i < marks.size(); ++i) {
                const int start = marks[i].capturedEnd();
                const int end = i + 1 < marks.size() ? marks[i + 1].capturedStart() : text.size();
                options.insert(marks[i].captured(1), text.mid(start, end - start));
            }
        }
    });
    return b;
}

QHash<QString, QHash<QString, CompanyDb::Handler>>& handlerTable()
{
    static QHash<QString, QHash<QString, CompanyDb::Handler>> h;
    return h;
}

// procedure (lower case) + "\n" + option -> the source file that registered its handler by name
QHash<QString, QString>& handlerFiles()
{
    static QHash<QString, QString> files;
    return files;
}

bool& registeringBuiltins()
{
    static bool on = false;
    return on;
}

QHash<QString, QHash<QString, CompanyDb::Handler>>& handlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registeringBuiltins() = true;
        registerBuiltinHandlers();
        registeringBuiltins() = false;
    });
    return handlerTable();
}

QString dbError(sqlite3* db) { return CompanyDb::errorText(db); }

// GETDATE(): the server's local date and time.
void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray t = sqlDateTime(QDateTime::currentDateTime()).toUtf8();
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

// kelo_pwhash(password, salt)
void fnPwHash(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!p || !s) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        const QByteArray h = CompanyDb::hashPassword(QString::fromUtf8(p), QString::fromUtf8(s)).toUtf8();
        sqlite3_result_text(ctx, h.constData(), h.size(), SQLITE_TRANSIENT);
    } catch (const DbError& e) {
        sqlite3_result_error(ctx, e.text().toUtf8().constData(), -1);
    }
}

// kelo_pwcheck(password, salt, stored): 1 when the password is the stored one.
void fnPwCheck(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const auto* h = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    if (!h) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool ok = p && s && CompanyDb::checkPassword(QString::fromUtf8(p), QString::fromUtf8(s), QString::fromUtf8(h));
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnNewSalt(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray s = CompanyDb::newSalt().toUtf8();
    sqlite3_result_text(ctx, s.constData(), s.size(), SQLITE_TRANSIENT);
}

// kelo_date(text): 'dd-MMM-yyyy' (or ISO) as 'yyyy-MM-dd HH:mm:ss'; null when not a date.
void fnDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QDateTime d = t ? parseDateText(QString::fromUtf8(t)) : QDateTime();
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray s = sqlDateTime(d).toUtf8();
    sqlite3_result_text(ctx, s.constData(), s.size(), SQLITE_TRANSIENT);
}

// Case- and accent-blind LIKE helper: kelo_fold(text) folds for searching.
void fnFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = QString::fromUtf8(t).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c.category() != QChar::Mark_NonSpacing) out += c.toUpper();
    const QByteArray b = out.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* st, int i, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(st, i); break;
    case Value::Kind::Text: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Number: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            sqlite3_bind_int64(st, i, static_cast<sqlite3_int64>(d));
        else
            sqlite3_bind_double(st, i, d);
        break;
    }
    case Value::Kind::DateTime: {
        const QByteArray b = sqlDateTime(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

bool isDateType(const char* decl)
{
    if (!decl) return false;
    const QByteArray d = QByteArray(decl).toUpper();
    return d.contains("DATE") || d.contains("TIME");
}


// --- schema files applied to a company file ----------------------------------

bool hasTable(sqlite3* db, const char* name)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

bool hasObject(sqlite3* db, const QString& name)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)", -1, &st, nullptr);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

bool hasColumn(sqlite3* db, const QString& table, const QString& column)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)", -1, &st, nullptr);
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, c.constData(), c.size(), SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

// For a file made before applied scripts were recorded: the script has run
// when every table, view, index and column it creates is there.
bool looksApplied(sqlite3* db, const QString& sql)
{
    static const QRegularExpression creates(
        QStringLiteral("\\bCREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+|UNIQUE\\s+)?(?:TABLE|VIEW|INDEX)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[\"\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression adds(
        QStringLiteral("\\bALTER\\s+TABLE\\s+[\"\\[]?(\\w+)[\"\\]]?\\s+ADD\\s+(?:COLUMN\\s+)?[\"\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*"));
    const QString text = QString(sql).remove(comments);
    int found = 0;
    for (auto it = creates.globalMatch(text); it.hasNext();) {
        if (!hasObject(db, it.next().captured(1))) return false;
        ++found;
    }
    for (auto it = adds.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!hasColumn(db, m.captured(1), m.captured(2))) return false;
        ++found;
    }
    return found > 0;
}

QSet<QString> appliedScripts(sqlite3* db)
{
    QSet<QString> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Archivo FROM kelo_schema", -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return out;
}

void execOrThrow(sqlite3* db, const QByteArray& sql, const QString& what)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw DbError(QStringLiteral("%1: %2").arg(what, msg));
    }
}

// Records a script as applied and keeps user_version at the count of them.
void recordScript(sqlite3* db, const QString& name)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO kelo_schema (Archivo, Aplicado) VALUES (?, datetime('now', 'localtime'))",
                       -1, &st, nullptr);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw DbError(dbError(db));
    execOrThrow(db, "PRAGMA user_version = " + QByteArray::number(appliedScripts(db).size()), name);
}

bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString damagedText(const QString& path, const QString& detail)
{
    return QStringLiteral("La base de datos de la empresa %1 está dañada.\nDetalle: %2").arg(path, detail);
}

// A file that records a schema file this program does not have, or counts
// more of them, was made by a newer program: taking writes from this one
// could break what the newer one relies on.
void refuseNewerSchema(sqlite3* db, const QSet<QString>& applied, const QList<CompanyDb::SchemaScript>& scripts,
                       const QString& path)
{
    QSet<QString> known;
    for (const auto& s : scripts) known.insert(s.name);
    bool newer = false;
    for (const QString& name : applied)
        if (!known.contains(name)) newer = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW
        && sqlite3_column_int64(st, 0) > scripts.size())
        newer = true;
    sqlite3_finalize(st);
    if (newer)
        throw DbError(QStringLiteral("La base de datos de la empresa fue creada por una version mas reciente del programa.\n%1")
                          .arg(path));
}

} // namespace

// Brings a company file up to the given scripts; returns the names applied.
QStringList applySchema(sqlite3* db, const QList<CompanyDb::SchemaScript>& scripts, const QString& path, bool fresh)
{
    QStringList done;
    // Any other database is left untouched.
    if (!fresh && !hasTable(db, "kelo_schema") && !hasTable(db, "SYSDATA")) {
        const int code = sqlite3_errcode(db);
        if (isDamage(code)) throw DbError(damagedText(path, dbError(db)));
        const QString detail = code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW
            ? dbError(db)
            : QStringLiteral("no tiene la tabla SYSDATA");
        throw DbError(QStringLiteral("El archivo %1 no es una base de datos de empresa.\nDetalle: %2").arg(path, detail));
    }
    QSet<QString> applied = appliedScripts(db);
    if (!fresh) refuseNewerSchema(db, applied, scripts, path);
    bool allThere = hasTable(db, "kelo_schema");
    if (allThere)
        for (const auto& s : scripts)
            if (!applied.contains(s.name)) allThere = false;
    if (allThere) return done;
    // A file that cannot be written is read as it is.
    if (sqlite3_db_readonly(db, "main") == 1) return done;

    auto fail = [&](const DbError& e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DbError(QStringLiteral("No se pudo actualizar la base de datos de la empresa %1.\n%2").arg(path, e.text()));
    };
    try {
        if (!hasTable(db, "kelo_schema")) {
            execOrThrow(db, "BEGIN IMMEDIATE", QStringLiteral("kelo_schema"));
            if (!hasTable(db, "kelo_schema")) {
                const bool legacy = hasTable(db, "SYSDATA");
                execOrThrow(db,
                            "CREATE TABLE kelo_schema (Archivo TEXT PRIMARY KEY, Aplicado DATETIME NOT NULL)",
                            QStringLiteral("kelo_schema"));
                if (legacy)
                    for (const auto& s : scripts)
                        if (looksApplied(db, s.sql)) recordScript(db, s.name);
            }
            execOrThrow(db, "COMMIT", QStringLiteral("kelo_schema"));
        }
        for (const auto& s : scripts) {
            if (appliedScripts(db).contains(s.name)) continue;
            execOrThrow(db, "BEGIN IMMEDIATE", s.name);
            // Another program may have applied it meanwhile.
            if (!appliedScripts(db).contains(s.name)) {
                execOrThrow(db, s.sql.toUtf8(), s.name);
                recordScript(db, s.name);
                done << s.name;
            }
            execOrThrow(db, "COMMIT", s.name);
        }
    } catch (const DbError& e) {
        fail(e);
    }
    return done;
}

namespace {

// The file a connection was opened on: a file replaced under the same name
// is another file. A kept connection holds its file open, so the numbers of
// the file it reads cannot be given to another file meanwhile.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
};

bool identityOf(const QString& path, FileIdentity* out, bool* writable = nullptr)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out->device = st.st_dev;
    out->inode = st.st_ino;
    // A file without any write permission is read only, even for an administrator.
    if (writable) *writable = (st.st_mode & 0222) != 0 && ::access(p.constData(), W_OK) == 0;
    return true;
}

// Reads the file's header through the connection's own file handle: the
// program never opens and closes a company file outside SQLite (closing any
// other handle on it would drop the locks SQLite holds). Refuses an empty
// file, another kind of file and a cut one, before anything is written to it.
void checkHeader(sqlite3* db, const QString& path)
{
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) return;
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK) return;
    const auto notCompany = [&](const QString& detail) {
        return DbError(QStringLiteral("El archivo %1 no es una base de datos de empresa.\nDetalle: %2").arg(path, detail));
    };
    if (size == 0) throw notCompany(QStringLiteral("el archivo está vacío"));
    unsigned char h[100] = {};
    const int rc = f->pMethods->xRead(f, h, int(sizeof h), 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return;   // SQLite reports it when it reads
    if (std::memcmp(h, "SQLite format 3", 16) != 0) {
        if (size < 16 && std::memcmp(h, "SQLite format 3", size_t(size)) == 0)
            throw DbError(damagedText(path, QStringLiteral("el archivo está incompleto")));
        throw notCompany(QStringLiteral("no es un archivo de base de datos"));
    }
    const qint64 pageSize = (h[16] << 8 | h[17]) == 1 ? 65536 : (h[16] << 8 | h[17]);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw DbError(damagedText(path, QStringLiteral("el encabezado del archivo no es válido")));
    if (size < pageSize || size % pageSize != 0)
        throw DbError(damagedText(path, QStringLiteral("el archivo está incompleto")));
    // The page count of the header holds when the header says so; pages that
    // a log still has to write back may lie beyond the end of the file.
    const auto be32 = [&h](int at) { return quint32(h[at]) << 24 | quint32(h[at + 1]) << 16 | quint32(h[at + 2]) << 8 | h[at + 3]; };
    struct stat log {};
    const bool logHasPages = ::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &log) == 0 && log.st_size > 0;
    if (!logHasPages && be32(24) == be32(92) && qint64(be32(28)) * pageSize > size)
        throw DbError(damagedText(path, QStringLiteral("el archivo está incompleto")));
}

// The program keeps its connection to each company file open between calls:
// a CompanyDb takes an idle one, and gives it back when it is done, so a call
// costs no open, schema read or write-ahead log set-up. A file that is gone
// or replaced is noticed when the next CompanyDb is opened on its name.
class ConnectionPool {
public:
    ~ConnectionPool()
    {
        for (auto& k : m_idle) sqlite3_close_v2(k.db);
    }

    sqlite3* take(const QString& path, const FileIdentity& id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sqlite3* found = nullptr;
        for (auto it = m_idle.begin(); it != m_idle.end();) {
            if (it->path != path) {
                ++it;
            } else if (!(it->id == id)) {
                // The name now belongs to another file: its log and index
                // files, if any, are not this connection's to remove.
                int keepLog = 1;
                sqlite3_file_control(it->db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
                sqlite3_close_v2(it->db);
                it = m_idle.erase(it);
            } else if (!found) {
                found = it->db;
                it = m_idle.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    void give(const QString& path, const FileIdentity& id, sqlite3* db)
    {
        // Whatever the last user left open is undone.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        std::lock_guard<std::mutex> lock(m_mutex);
        int samePath = 0;
        for (const auto& k : m_idle)
            if (k.path == path) ++samePath;
        if (samePath >= kPerFile) {
            sqlite3_close_v2(db);
            return;
        }
        m_idle.insert(m_idle.begin(), {path, id, db});
        while (m_idle.size() > kTotal) {
            sqlite3_close_v2(m_idle.back().db);
            m_idle.pop_back();
        }
    }

    // Before the file is replaced or removed.
    void release(const QString& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_idle.begin(); it != m_idle.end();) {
            if (it->path == path) {
                sqlite3_close_v2(it->db);
                it = m_idle.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Idle {
        QString path;
        FileIdentity id;
        sqlite3* db;
    };
    static constexpr int kPerFile = 2;   // a window's connection and a look-up's beside it
    static constexpr size_t kTotal = 6;  // the company, the central company and a few more
    std::mutex m_mutex;
    std::vector<Idle> m_idle;
};

ConnectionPool& pool()
{
    static ConnectionPool p;
    return p;
}

} // namespace

QString sqlDateTime(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString CompanyDb::errorText(sqlite3* db)
{
    const QString driver = QString::fromUtf8(sqlite3_errmsg(db));
    switch (sqlite3_errcode(db)) {
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos de la empresa es de solo lectura: no se pueden grabar cambios.\nDetalle: %1")
            .arg(driver);
    case SQLITE_BUSY:
        return QStringLiteral("La base de datos de la empresa está ocupada grabando otra operación; intente de nuevo.\n"
                              "Detalle: %1")
            .arg(driver);
    default:
        return driver;
    }
}

CompanyDb::CompanyDb(sqlite3* db, const QString& path, bool setUp) : m_db(db), m_path(path)
{
    if (!setUp) return;
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_create_function(m_db, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    sqlite3_create_function(m_db, "kelo_pwhash", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPwHash, nullptr,
                            nullptr);
    sqlite3_create_function(m_db, "kelo_pwcheck", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPwCheck, nullptr,
                            nullptr);
    sqlite3_create_function(m_db, "kelo_newsalt", 0, SQLITE_UTF8, nullptr, fnNewSalt, nullptr, nullptr);
    sqlite3_create_function(m_db, "kelo_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnDate, nullptr,
                            nullptr);
    sqlite3_create_function(m_db, "kelo_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnFold, nullptr,
                            nullptr);
    sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    // A company file of a year is some 100-200 MB: reads go through a memory
    // map of it, and the page cache holds the indexes a list walks (the
    // default 2 MB made one list read every page again and again).
    sqlite3_exec(m_db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
}

CompanyDb::~CompanyDb()
{
    if (!m_db) return;
    if (m_kept)
        pool().give(m_path, FileIdentity{dev_t(m_device), ino_t(m_inode)}, m_db);
    else
        sqlite3_close_v2(m_db);
}

std::unique_ptr<CompanyDb> CompanyDb::open(const QString& path, const std::function<QString()>& companyName)
{
    auto named = [&] {
        const QString name = companyName ? companyName() : QString();
        return name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name);
    };
    FileIdentity id;
    bool writable = true;
    if (!identityOf(path, &id, &writable)) {
        pool().release(path);
        throw DbError(QStringLiteral("No se encuentra la base de datos de la empresa%1: %2").arg(named(), path));
    }
    if (sqlite3* kept = pool().take(path, id)) {
        std::unique_ptr<CompanyDb> out(new CompanyDb(kept, path, false));
        out->m_kept = true;
        out->m_device = quint64(id.device);
        out->m_inode = quint64(id.inode);
        return out;
    }
    sqlite3* db = nullptr;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString msg = db ? dbError(db) : QStringLiteral("sin memoria");
        if (db) sqlite3_close_v2(db);
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa%1: %2\nDetalle: %3").arg(named(), path, msg));
    }
    std::unique_ptr<CompanyDb> out(new CompanyDb(db, path));
    try {
        // A file is known for a company file of this program (or an older
        // one) before anything is written to it.
        checkHeader(db, path);
        applySchema(db, schemaScripts(), path, false);
    } catch (const DbError& e) {
        const QString name = named();
        if (name.isEmpty()) throw;
        throw DbError(QStringLiteral("Empresa%1: %2").arg(name, e.text()));
    }
    // Readers never wait for a writer: the log is kept whoever made the file.
    if (writable) {
        sqlite3_stmt* st = nullptr;
        QByteArray mode;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
        sqlite3_finalize(st);
        if (mode != "wal") sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    out->m_kept = true;
    out->m_device = quint64(id.device);
    out->m_inode = quint64(id.inode);
    return out;
}

void CompanyDb::create(const QString& path, bool withDemo)
{
    initCompanyDbResources();
    pool().release(path);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    {
        // Readable by its owner only; SQLite gives its log files the same permissions.
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            throw DbError(QStringLiteral("No se puede crear la base de datos: %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
        ::close(fd);
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const QString msg = raw ? dbError(raw) : QString();
        if (raw) sqlite3_close_v2(raw);
        throw DbError(QStringLiteral("No se puede crear la base de datos: %1").arg(msg));
    }
    std::unique_ptr<CompanyDb> db(new CompanyDb(raw, path));
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A new file is worth nothing until it is whole: no flush to disk per
    // statement while it is built, one full flush when it is closed.
    sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    applySchema(raw, schemaScripts(), path, true);
    if (withDemo) {
        QDir dir(QStringLiteral(":/companydb/demo"));
        for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            const QByteArray sql = readResource(dir.filePath(f)).toUtf8();
            char* err = nullptr;
            if (sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                const QString msg = QString::fromUtf8(err ? err : "");
                sqlite3_free(err);
                throw DbError(QStringLiteral("%1: %2").arg(f, msg));
            }
        }
    }
    sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

QList<CompanyDb::SchemaScript> CompanyDb::schemaScripts()
{
    static const QList<SchemaScript> scripts = [] {
        initCompanyDbResources();
        QList<SchemaScript> out;
        QDir dir(QStringLiteral(":/companydb/schema"));
        for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            out.append({f, readResource(dir.filePath(f))});
        return out;
    }();
    return scripts;
}

QStringList CompanyDb::upgrade(const QString& path, const QList<SchemaScript>& scripts)
{
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("No se encuentra la base de datos de la empresa: %1").arg(path));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString msg = db ? dbError(db) : QStringLiteral("sin memoria");
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa: %1").arg(msg));
    }
    std::unique_ptr<CompanyDb> holder(new CompanyDb(db, path));
    checkHeader(db, path);
    return applySchema(db, scripts, path, false);
}

void CompanyDb::registerHandler(const QString& procedure, const QString& option, Handler h)
{
    if (registeringBuiltins()) {
        const QString conflict = handlerConflict(procedure, option);
        // Two answers to one option: the program must not start with either.
        if (!conflict.isEmpty()) qFatal("%s", qPrintable(conflict));
    }
    handlerTable()[procedure.toLower()].insert(option, std::move(h));
    handlerFiles().remove(procedure.toLower() + QLatin1Char('\n') + option);
}

void CompanyDb::registerHandler(const calls::Call& call, Handler h, std::source_location where)
{
    const QString procedure = QString::fromLatin1(call.procedure);
    const QString option = call.option ? QString::fromLatin1(call.option) : QString();
    registerHandler(procedure, option, std::move(h));
    handlerFiles().insert(procedure.toLower() + QLatin1Char('\n') + option, QString::fromUtf8(where.file_name()));
}

QString CompanyDb::handlerFile(const QString& procedure, const QString& option)
{
    handlers();
    return handlerFiles().value(procedure.toLower() + QLatin1Char('\n') + option);
}

QStringList CompanyDb::options(const QString& procedure)
{
    QStringList out;
    const auto h = handlers().constFind(procedure.toLower());
    if (h != handlers().constEnd()) out = h->keys();
    const auto p = book().blocks.constFind(procedure.toLower());
    if (p != book().blocks.constEnd())
        for (auto it = p->constBegin(); it != p->constEnd(); ++it)
            if (!out.contains(it.key())) out << it.key();
    out.sort();
    return out;
}

namespace {
QHash<QString, CompanyDb::Handler>& overrides()
{
    static QHash<QString, CompanyDb::Handler> table;
    return table;
}
QString overrideKey(const QString& procedure, const QString& option)
{
    return procedure.toLower() + QLatin1Char('\n') + option;
}
} // namespace

void CompanyDb::setCallOverride(const QString& procedure, const QString& option, Handler h)
{
    if (h) overrides().insert(overrideKey(procedure, option), std::move(h));
    else overrides().remove(overrideKey(procedure, option));
}

CompanyDb::Handler CompanyDb::callOverride(const QString& procedure, const QString& option)
{
    return overrides().value(overrideKey(procedure, option));
}

QString CompanyDb::handlerConflict(const QString& procedure, const QString& option)
{
    if (!procedureBlock(procedure, option).isEmpty())
        return QStringLiteral("%1 opción '%2': ya la responde su archivo de procedimiento").arg(procedure, option);
    const auto p = handlerTable().constFind(procedure.toLower());
    if (p != handlerTable().constEnd() && p->contains(option))
        return QStringLiteral("%1 opción '%2': ya tiene otro manejador").arg(procedure, option);
    return {};
}

bool CompanyDb::answers(const QString& procedure, const QString& option)
{
    const auto h = handlers().constFind(procedure.toLower());
    if (h != handlers().constEnd() && h->contains(option)) return true;
    const auto p = book().blocks.constFind(procedure.toLower());
    return p != book().blocks.constEnd() && p->contains(option);
}

QString CompanyDb::procedureBlock(const QString& procedure, const QString& option)
{
    const auto p = book().blocks.constFind(procedure.toLower());
    return p == book().blocks.constEnd() ? QString() : p->value(option);
}

QStringList CompanyDb::procedures()
{
    QStringList out = book().names.values();
    for (auto it = handlers().constBegin(); it != handlers().constEnd(); ++it)
        if (!book().names.contains(it.key())) out << it.key();
    out.sort(Qt::CaseInsensitive);
    return out;
}

namespace {

const QLatin1String kPbkdf2Tag("pbkdf2-sha256$");
int g_passwordIterations = CompanyDb::kPasswordIterations;

// The hash kept before passwords went through PBKDF2; only read, to let
// those users log in once more and have theirs replaced.
QByteArray legacyHash(const QString& password, const QString& salt)
{
    QByteArray h = (salt + QLatin1Char(':') + password).toUtf8();
    for (int i = 0; i < 20000; ++i) h = QCryptographicHash::hash(h + salt.toUtf8(), QCryptographicHash::Sha256);
    return h.toHex();
}

QByteArray pbkdf2(const QString& password, const QString& salt, int iterations)
{
    const QByteArray p = password.toUtf8();
    const QByteArray s = salt.toUtf8();
    QByteArray out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(p.constData(), int(p.size()), reinterpret_cast<const unsigned char*>(s.constData()),
                          int(s.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw DbError(QStringLiteral("No se pudo calcular la clave del usuario"));
    return out.toHex();
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

// The salt tells how its password is hashed: "pbkdf2-sha256$ITERATIONS$RANDOM"
// for PBKDF2-HMAC-SHA256 (the count travels with it, so it can be raised
// later), a bare random text for the older iterated hash.
QString CompanyDb::hashPassword(const QString& password, const QString& salt)
{
    if (salt.startsWith(kPbkdf2Tag)) {
        const QStringList parts = salt.mid(kPbkdf2Tag.size()).split(QLatin1Char('$'));
        bool ok = false;
        const int n = parts.size() == 2 ? parts[0].toInt(&ok) : 0;
        if (!ok || n < 1) throw DbError(QStringLiteral("La clave del usuario tiene un formato desconocido"));
        return QString::fromLatin1(pbkdf2(password, parts[1], n));
    }
    return QString::fromLatin1(legacyHash(password, salt));
}

bool CompanyDb::checkPassword(const QString& password, const QString& salt, const QString& stored)
{
    try {
        return sameBytes(hashPassword(password, salt).toLatin1(), stored.toLatin1());
    } catch (const DbError&) {
        return false;
    }
}

bool CompanyDb::passwordNeedsRehash(const QString& salt)
{
    if (!salt.startsWith(kPbkdf2Tag)) return true;
    return salt.mid(kPbkdf2Tag.size()).section(QLatin1Char('$'), 0, 0).toInt() < g_passwordIterations;
}

void CompanyDb::setPasswordIterations(int iterations) { g_passwordIterations = iterations > 0 ? iterations : kPasswordIterations; }

int CompanyDb::passwordIterations() { return g_passwordIterations; }

QString CompanyDb::newSalt()
{
    quint32 buf[4];
    QRandomGenerator::system()->fillRange(buf);
    return kPbkdf2Tag + QString::number(g_passwordIterations) + QLatin1Char('$') +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(buf), sizeof buf).toHex());
}

RowSet CompanyDb::call(const QString& procedure, const Params& params)
{
    const QString key = procedure.toLower();
    QString option = params.get(QStringLiteral("Opcion")).toString();
    if (!overrides().isEmpty()) {
        if (Handler o = callOverride(key, option)) return o(*this, params);
    }
    auto h = handlers().constFind(key);
    if (h != handlers().constEnd()) {
        auto ho = h->constFind(option);
        if (ho != h->constEnd()) return (*ho)(*this, params);
    }
    auto p = book().blocks.constFind(key);
    if (p == book().blocks.constEnd())
        throw DbError(QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(procedure));
    auto block = p->constFind(option);
    if (block == p->constEnd())
        throw DbError(QStringLiteral("El procedimiento '%1' no tiene la opción '%2'.").arg(procedure, option));
    return run(*block, params);
}

RowSet CompanyDb::execSql(const QString& statement, const std::vector<Value>& args)
{
    return runScript(statement, nullptr, &args);
}

RowSet CompanyDb::run(const QString& sqlText, const Params& params) { return runScript(sqlText, &params, nullptr); }

RowSet CompanyDb::runScript(const QString& sqlText, const Params* named, const std::vector<Value>* positional)
{
    const QByteArray sql = sqlText.toUtf8();
    const char* tail = sql.constData();
    const char* end = tail + sql.size();

    // The statements are prepared first: a script that only reads takes no
    // write lock, so it never waits for a writer (the log gives it the last
    // committed state); one that writes is one transaction. A script whose
    // later statements need what earlier ones create is prepared as it runs.
    std::vector<sqlite3_stmt*> prepared;
    bool allPrepared = true;
    bool readOnly = true;
    while (tail && tail < end) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &st, &next) != SQLITE_OK) {
            allPrepared = false;
            break;
        }
        tail = next;
        if (!st) continue;   // blank or comment
        prepared.push_back(st);
        if (!sqlite3_stmt_readonly(st)) readOnly = false;
    }
    if (!allPrepared) {
        for (sqlite3_stmt* st : prepared) sqlite3_finalize(st);
        prepared.clear();
        readOnly = false;
        tail = sql.constData();
    }

    RowSet answer;
    bool inTx = false;
    const bool many = prepared.size() > 1 || !allPrepared;
    // A statement that begins a transaction itself is not wrapped in another.
    const bool begins = prepared.size() == 1 && !many
        && QByteArray(sqlite3_sql(prepared[0])).trimmed().left(5).toUpper() == "BEGIN";
    if (sqlite3_get_autocommit(m_db) && (!readOnly || many) && !begins) {
        // Several reads see one state; a write holds the lock from its start.
        if (sqlite3_exec(m_db, readOnly ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString msg = dbError(m_db);
            for (sqlite3_stmt* st : prepared) sqlite3_finalize(st);
            throw DbError(msg);
        }
        inTx = true;
    }
    size_t nextPrepared = 0;
    auto fail = [&](const QString& msg) {
        for (size_t k = nextPrepared; k < prepared.size(); ++k) sqlite3_finalize(prepared[k]);
        if (inTx) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DbError(msg);
    };
    int positionalUsed = 0;
    for (;;) {
        sqlite3_stmt* st = nullptr;
        if (allPrepared) {
            if (nextPrepared >= prepared.size()) break;
            st = prepared[nextPrepared++];
        } else {
            if (!tail || tail >= end) break;
            const char* next = nullptr;
            if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &st, &next) != SQLITE_OK) fail(dbError(m_db));
            tail = next;
            if (!st) continue;
        }
        const int n = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= n; ++i) {
            const char* pname = sqlite3_bind_parameter_name(st, i);
            if (pname && (pname[0] == '@' || pname[0] == ':' || pname[0] == '$') && named) {
                bindValue(st, i, named->get(QString::fromUtf8(pname + 1)));
            } else if (positional) {
                if (positionalUsed < int(positional->size())) bindValue(st, i, (*positional)[positionalUsed]);
                ++positionalUsed;
            }
        }
        const int cols = sqlite3_column_count(st);
        RowSet rs;
        std::vector<bool> dateCol;
        if (cols > 0) {
            QStringList names;
            for (int c = 0; c < cols; ++c) names << QString::fromUtf8(sqlite3_column_name(st, c));
            rs.setColumns(names);
            dateCol.resize(cols);
            for (int c = 0; c < cols; ++c) dateCol[c] = isDateType(sqlite3_column_decltype(st, c));
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (cols == 0) continue;
            // Cells are filled in place: no allocation per row beyond the values.
            Value* row = rs.addRow();
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row[c] = Value::number(double(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: row[c] = Value::number(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    QString s = QString::fromUtf8(t, sqlite3_column_bytes(st, c));
                    if (dateCol[c]) {
                        const QDateTime d = parseDateText(s);
                        if (d.isValid()) {
                            row[c] = Value::dateTime(d);
                            break;
                        }
                    }
                    row[c] = Value::text(s);
                    break;
                }
                case SQLITE_BLOB: {
                    const auto* b = static_cast<const char*>(sqlite3_column_blob(st, c));
                    row[c] = Value::blob(QByteArray(b, sqlite3_column_bytes(st, c)));
                    break;
                }
                default: break;   // null
                }
            }
        }
        if (rc != SQLITE_DONE) {
            const QString msg = dbError(m_db);
            sqlite3_finalize(st);
            fail(msg);
        }
        sqlite3_finalize(st);
        if (cols > 0) answer = rs;
    }
    // A statement with more or fewer values than places would run with wrong data.
    if (positional && positionalUsed != int(positional->size()))
        fail(QStringLiteral("La instrucción tiene %1 valores por enviar y recibió %2.")
                 .arg(positionalUsed)
                 .arg(positional->size()));
    if (inTx && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(dbError(m_db));
    return answer;
}

} // namespace kelo::companydb

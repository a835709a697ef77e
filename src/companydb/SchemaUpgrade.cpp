#include "SchemaUpgrade.h"
#include "CommitChain.h"
#include "LogReader.h"
#include "ProcedureBook.h"
#include "Statement.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>
#include <cstring>
#include <sys/stat.h>

namespace kelo::companydb {

namespace {

bool hasTable(sqlite3* db, const char* name)
{
    Statement st(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bindText(1, QByteArray(name));
    return st.next();
}

bool hasObject(sqlite3* db, const QString& name)
{
    Statement st(db, "SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?)");
    st.bindText(1, name.toUtf8());
    return st.next();
}

bool hasColumn(sqlite3* db, const QString& table, const QString& column)
{
    Statement st(db, "SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)");
    st.bindText(1, table.toUtf8());
    st.bindText(2, column.toUtf8());
    return st.next();
}

// For a file made before applied scripts were recorded: the script has run
// when every table, view, index, trigger and column it creates is there.
bool looksApplied(sqlite3* db, const QString& sql)
{
    static const QRegularExpression creates(
        QStringLiteral("\\bCREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+|UNIQUE\\s+)?(?:TABLE|VIEW|INDEX|TRIGGER)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[\"\\[]?(\\w+)"),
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
    Statement st(db, "SELECT Archivo FROM kelo_schema");
    if (!st.prepared()) return out;
    while (st.next()) out.insert(st.text(0));
    return out;
}

void execOrThrow(sqlite3* db, const QByteArray& sql, const QString& what)
{
    // Told as at any call: a busy file, a full disk in Spanish.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("%1: %2").arg(what, CompanyDb::errorText(db)));
}

void endOrThrow(sqlite3* db, const QString& what)
{
    if (endTransaction(db) != SQLITE_OK) throw DbError(QStringLiteral("%1: %2").arg(what, CompanyDb::errorText(db)));
}

// Records a script as applied and keeps user_version at the count of them.
void recordScript(sqlite3* db, const QString& name)
{
    {
        Statement st(db, "INSERT OR IGNORE INTO kelo_schema (Archivo, Aplicado) VALUES (?, datetime('now', 'localtime'))");
        st.bindText(1, name.toUtf8());
        st.next();
        if (st.result() != SQLITE_DONE) throw DbError(CompanyDb::errorText(db));
    }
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
    Statement st(db, "PRAGMA user_version");
    if (st.prepared() && st.next() && st.integer(0) > scripts.size()) newer = true;
    if (newer)
        throw DbError(QStringLiteral("La base de datos de la empresa fue creada por una version mas reciente del programa.\n%1")
                          .arg(path));
}

} // namespace

QString unreadText(sqlite3* db, const QString& path)
{
    return QStringLiteral("No se puede abrir la base de datos de la empresa %1.\n%2").arg(path, CompanyDb::errorText(db));
}

QStringList applySchema(sqlite3* db, const QList<CompanyDb::SchemaScript>& scripts, const QString& path, bool fresh)
{
    QStringList done;
    // Any other database is left untouched. A file whose tables could not be
    // read (busy with another program, out of reach) is not called another
    // kind of file, nor read for them a second time.
    const auto unread = [db] {
        const int code = sqlite3_errcode(db);
        return code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW;
    };
    if (!fresh && !hasTable(db, "kelo_schema") && (unread() || !hasTable(db, "SYSDATA"))) {
        const int code = sqlite3_errcode(db);
        if (isDamage(code)) throw DbError(damagedText(path, CompanyDb::errorText(db)));
        if (unread()) throw DbError(unreadText(db, path));
        throw DbError(QStringLiteral("El archivo %1 no es una base de datos de empresa.\nDetalle: no tiene la tabla SYSDATA").arg(path));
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
        // A file without the record gets its first one before any step: a
        // step's commit would otherwise give it, in the log.
        keepChain(db);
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
            endOrThrow(db, QStringLiteral("kelo_schema"));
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
            // Nothing to commit when another program applied it meanwhile.
            endOrThrow(db, s.name);
        }
    } catch (const DbError& e) {
        fail(e);
    }
    return done;
}

// Reads the file's header through the connection's own file handle: the
// program never opens and closes a company file outside SQLite (closing any
// other handle on it would drop the locks SQLite holds). Refuses an empty
// file, another kind of file and a cut one, before anything is written to it.
void checkHeader(sqlite3* db, const QString& path, const QByteArray& pageOneHeader)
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
    if (pageOneHeader.size() >= int(sizeof h)) {
        std::memcpy(h, pageOneHeader.constData(), sizeof h);
    } else {
        const int rc = f->pMethods->xRead(f, h, int(sizeof h), 0);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return;   // SQLite reports it when it reads
    }
    if (std::memcmp(h, "SQLite format 3", 16) != 0) {
        if (size < 16 && std::memcmp(h, "SQLite format 3", size_t(size)) == 0)
            throw DbError(damagedText(path, QStringLiteral("el archivo está incompleto")));
        throw notCompany(QStringLiteral("no es un archivo de base de datos"));
    }
    const qint64 pageSize = headerPageSize(h);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw DbError(damagedText(path, QStringLiteral("el encabezado del archivo no es válido")));
    if (size < pageSize || size % pageSize != 0)
        throw DbError(damagedText(path, QStringLiteral("el archivo está incompleto")));
    // The page count of the header holds when the header says so; pages that
    // a log still has to write back may lie beyond the end of the file.
    const auto be32 = [&h](int at) { return readBigEndian32(h + at); };
    struct stat log {};
    const bool logHasPages = ::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &log) == 0 && log.st_size > 0;
    if (!logHasPages && be32(24) == be32(92) && qint64(be32(28)) * pageSize > size)
        throw DbError(damagedText(path, QStringLiteral("el archivo está incompleto")));
}

QList<CompanyDb::SchemaScript> CompanyDb::schemaScripts()
{
    static const QList<SchemaScript> scripts = [] {
        loadResources();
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
        const QString msg = db ? CompanyDb::errorText(db) : QStringLiteral("sin memoria");
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa: %1").arg(msg));
    }
    std::unique_ptr<CompanyDb> holder(new CompanyDb(db, path));
    // A file refused here is closed without a log beside it written into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    checkHeader(db, path);
    QStringList done = applySchema(db, scripts, path, false);
    keepChain(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return done;
}

} // namespace kelo::companydb

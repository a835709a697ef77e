#include "CompanyDb.h"
#include "CommitChain.h"
#include "ConnectionPool.h"
#include "HandlerRegistry.h"
#include "LogCheck.h"
#include "ProcedureBook.h"
#include "ReadOnlyCopy.h"
#include "SchemaUpgrade.h"
#include "SqlFunctions.h"
#include "SharedAccess.h"
#include "SharedLogs.h"
#include "Statement.h"
#include "platform/data/CompanyFiles.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The class's core: opening and creating a company file, and answering a
// call. The procedure files, the C++ handlers, the SQL functions, the schema
// upgrade, the kept connections and the password hashes live beside it.

namespace kelo::companydb {

namespace {

QString dbError(sqlite3* db) { return CompanyDb::errorText(db); }

// What the database met outside the statement (the file, the disk, the
// system), in Spanish: SQLite's own texts for it are English. "" for the
// other answers, whose texts are the statement's or the program's own (a
// trigger's, a function's).
QString fileCause(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    const int sys = code == SQLITE_CANTOPEN || code == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
    if (code == SQLITE_PERM || sys == EACCES || sys == EPERM)
        return QStringLiteral("es una cuestión de acceso; el usuario no tiene permiso para usar el archivo");
    // SQLite calls a full disk so only where the file or its log grows; making the index, a failed write.
    if (sys == ENOSPC) return QStringLiteral("el disco está lleno");
    switch (code) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se pudo abrir el archivo");
    case SQLITE_IOERR:
        return QStringLiteral("falló la lectura o la escritura del archivo en el disco");
    case SQLITE_READONLY:
        return QStringLiteral("no se puede escribir en el archivo");
    case SQLITE_CORRUPT:
        return QStringLiteral("el contenido del archivo no es válido");
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo no es una base de datos");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_AUTH:
        return QStringLiteral("el acceso no está autorizado");
    case SQLITE_NOMEM:
        return QStringLiteral("sin memoria");
    case SQLITE_PROTOCOL:
        return QStringLiteral("no se pudo bloquear el archivo; intente de nuevo");
    case SQLITE_INTERRUPT:
        return QStringLiteral("la operación fue interrumpida");
    default:
        return {};
    }
}

// A caller's transaction statement that cannot run where it stands, in
// Spanish; "" for any other text.
QString transactionRefusal(const QString& driver)
{
    if (driver == QLatin1String("cannot start a transaction within a transaction"))
        return QStringLiteral("Ya hay una transacción en curso: no se puede iniciar otra dentro de ella.");
    if (driver.startsWith(QLatin1String("cannot commit - no transaction is active")))
        return QStringLiteral("No hay una transacción en curso que confirmar.");
    if (driver.startsWith(QLatin1String("cannot rollback - no transaction is active")))
        return QStringLiteral("No hay una transacción en curso que deshacer.");
    if (driver.startsWith(QLatin1String("no such savepoint: ")))
        return QStringLiteral("No existe el punto de guardado %1.").arg(driver.mid(19));
    return {};
}

// Reads go through a memory map of the file (see the constructor).
constexpr sqlite3_int64 kMapBytes = 268435456;

long minorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_minflt;
}

// The pages of the file a call read through the map stay in the program's
// memory for as long as the connection lives: an answer keeps its connection,
// and a year's report keeps its answer. A call that brought many pages in
// gives them back when it is done; the next call maps what it reads again,
// from the system's file cache.
class MappedPages {
public:
    MappedPages(sqlite3* db, int& depth) : m_db(db), m_depth(depth), m_faults(depth++ == 0 ? minorFaults() : -1) {}
    ~MappedPages()
    {
        --m_depth;
        // Some megabytes (a fault maps up to 16 pages of a file): a list's or a
        // report's read, not a look-up.
        if (m_faults < 0 || minorFaults() - m_faults < 256) return;
        sqlite3_int64 none = 0, full = kMapBytes;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_MMAP_SIZE, &none);
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_MMAP_SIZE, &full);
    }
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;

private:
    sqlite3* m_db;
    int& m_depth;
    long m_faults;
};

// Set before the library starts: no count of the memory it takes, which
// would lock a mutex at every allocation (a long answer makes millions).
void configureLibrary()
{
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        shareLogsAsTheyAreMade();
        return true;
    }();
    (void)done;
}

// A folder the program may create files in (the logs beside a company
// file): without any write permission it is read only, even for an
// administrator, as a file is.
bool folderWritable(const QString& folder)
{
    struct stat st {};
    const QByteArray f = QFile::encodeName(folder);
    return ::stat(f.constData(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(f.constData(), W_OK | X_OK) == 0;
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QString readOnlyFolderText(const QString& path)
{
    return QStringLiteral("La carpeta de la base de datos de la empresa es de solo lectura: no se pueden grabar cambios.\n"
                          "Carpeta: %1")
        .arg(QDir::toNativeSeparators(folderOf(path)));
}

// Why no file can be opened at path, for the user: a folder stands there, a
// folder on the way the user may not enter, or nothing is there.
QString noFileText(const QString& path, const QString& named)
{
    const QString opening = QStringLiteral("No se puede abrir la base de datos de la empresa%1: %2\nDetalle: ").arg(named, path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return opening + QStringLiteral("es una carpeta, no un archivo de base de datos");
    } else if (errno == EACCES) {
        // The first folder from the top that the user may not pass through
        // (those below it cannot be passed through either).
        QString closed = folderOf(path);
        for (QString dir = closed;; dir = folderOf(dir)) {
            if (::access(QFile::encodeName(dir).constData(), X_OK) != 0) closed = dir;
            if (folderOf(dir) == dir) break;
        }
        return opening
            + QStringLiteral("es una cuestión de acceso; el usuario no tiene permiso para entrar en la carpeta %1. "
                             "Pida al administrador del equipo que dé ese acceso a los usuarios de la empresa.")
                  .arg(QDir::toNativeSeparators(closed));
    }
    return QStringLiteral("No se encuentra la base de datos de la empresa%1: %2").arg(named, path);
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A log or index file left by a program that opened the file read-only has
// the file's permissions of then, without write: opened so, it would keep
// every later program from writing the file. Those this program owns take
// the file's access of now. SQLite makes them in the maker's own group
// (unless the folder passes its group on), where the other users of a file
// shared through its group could not open them: where that would happen,
// they are made here first, in the file's group.
void makeLogsWritable(const QString& path)
{
    struct stat db {}, folder {};
    if (::stat(QFile::encodeName(path).constData(), &db) != 0) return;
    const bool shared = (db.st_mode & 0066) != 0 && ::geteuid() != 0   // SQLite gives an administrator's the file's owner and group
        && ::stat(QFile::encodeName(folderOf(path)).constData(), &folder) == 0
        && ((folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid()) != db.st_gid;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray log = QFile::encodeName(path + QLatin1String(suffix));
        struct stat st {};
        if (::lstat(log.constData(), &st) != 0) {
            if (!shared) continue;
            // Empty: SQLite takes them as a log with nothing in it and an index to build.
            makeLikeCompanyFile(log, db);
        }
        shareLikeCompanyFile(log, db);
    }
}

// The logs missing beside a company file when an open begins: any there when
// it refuses the file were made by the open (or by its SQLite).
struct MissingLogs {
    bool wal = false, shm = false;
};

MissingLogs missingLogs(const QString& path)
{
    return {!exists(path + QStringLiteral("-wal")), !exists(path + QStringLiteral("-shm"))};
}

// Removes the logs an open made beside a file it refused, once its
// connection is closed: only the user's own, a log only while it holds
// nothing, and only under the lock SQLite's last connection removes them
// under: no connection of any program has the file meanwhile, and one that
// comes waits and then makes its own; or, when another program holds the
// file, only those still empty, each while the locks that keep others from it
// are held here: the log stays while that program holds the file. The lock
// is taken through a connection of SQLite's, so the locks of the program's
// other connections are kept.
void removeLogsMade(const QString& path, const MissingLogs& missing)
{
    if (!missing.wal && !missing.shm) return;
    sqlite3* db = nullptr;
    sqlite3_file* f = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK
        && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods) {
        const auto remove = [&path](const char* suffix, bool evenWithContent) {
            const QByteArray log = QFile::encodeName(path + QLatin1String(suffix));
            struct stat st {};
            if (::lstat(log.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                && (st.st_size == 0 || evenWithContent))
                ::unlink(log.constData());
        };
        const int shared = f->pMethods->xLock(f, SQLITE_LOCK_SHARED);
        if (shared == SQLITE_OK && f->pMethods->xLock(f, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK) {
            if (missing.wal) remove("-wal", false);
            // The index holds nothing of its own: it is made again from the log.
            if (missing.shm) remove("-shm", true);
        } else if (shared == SQLITE_BUSY) {
            // Another program holds the file (a refusal as busy): those made
            // are removed only while no program can open them.
            removeEmptyLogsNoOneHas(path, missing.wal, missing.shm);
        }
        f->pMethods->xUnlock(f, SQLITE_LOCK_NONE);
    }
    sqlite3_close_v2(db);
}

// Why the logs beside a company file keep it from being opened or written,
// naming the log: something other than a file where a log goes, or a log the
// user may not read (or, to write, write). "" when they are not the reason.
QString logsRefusal(const QString& path, bool toWrite)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString log = path + QLatin1String(suffix);
        const QByteArray name = QFile::encodeName(log);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0) continue;
        const QString shown = QDir::toNativeSeparators(log);
        if (!S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode), link = S_ISLNK(st.st_mode);
            return QStringLiteral("en el lugar de su archivo de registro %1 hay %2, que no es parte de la empresa. "
                                  "Mueva %3 a otro lugar o cámbiele el nombre.")
                .arg(shown,
                     folder ? QStringLiteral("una carpeta") : link ? QStringLiteral("un enlace") : QStringLiteral("otro objeto"),
                     folder ? QStringLiteral("esa carpeta") : link ? QStringLiteral("ese enlace") : QStringLiteral("ese objeto"));
        }
        if (::access(name.constData(), toWrite ? R_OK | W_OK : R_OK) != 0)
            return QStringLiteral("es una cuestión de acceso; el usuario no tiene permiso para %1 su archivo de registro %2 "
                                  "(es de otro usuario o de otro grupo). Pida al administrador del equipo que dé ese "
                                  "acceso a los usuarios de la empresa.")
                .arg(toWrite ? QStringLiteral("leer y escribir") : QStringLiteral("leer"), shown);
    }
    return {};
}

// Whether a log or index beside the file is another user's that its program
// may still be giving the file's access: not yet in the file's group or
// mode, or given them since (this user may read and write it now). Another
// user's log that has them, which this user still may not write, is not
// made any better by waiting.
bool logsBeingShared(const QString& path)
{
    struct stat db {};
    if (::stat(QFile::encodeName(path).constData(), &db) != 0) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray log = QFile::encodeName(path + QLatin1String(suffix));
        struct stat st {};
        if (::lstat(log.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid()) continue;
        if (st.st_gid != db.st_gid || (st.st_mode & 0666) != (db.st_mode & 0666)
            || ::access(log.constData(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// Whether the connection's first read found its logs refused (or opened them
// read-only) while another user's program is giving them the file's access.
bool logsRefusedWhileShared(sqlite3* db, const QString& path)
{
    const int read = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) & 0xff;
    const bool refused = read == SQLITE_CANTOPEN || read == SQLITE_READONLY || logsCameReadOnly(db);
    return refused && logsBeingShared(path);
}

// The name SQLite opens a file by without its locks or anything beside it:
// the program's own copy of a file alone, which no other program writes.
QByteArray unchangedFileName(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8()
        + "?immutable=1";
}

// The first word of a statement's text, past blanks and comments, in
// capitals, as far as a word that begins or ends a transaction goes (the
// text is not copied whole: a block may be long).
QByteArray firstWord(const char* s, const char* end)
{
    for (;;) {
        while (s < end && std::isspace(uchar(*s))) ++s;
        if (end - s >= 2 && s[0] == '-' && s[1] == '-') {
            while (s < end && *s != '\n') ++s;
        } else if (end - s >= 2 && s[0] == '/' && s[1] == '*') {
            const char* close = s + 2;
            while (close + 1 < end && !(close[0] == '*' && close[1] == '/')) ++close;
            s = close + 1 < end ? close + 2 : end;
        } else {
            break;
        }
    }
    const char* e = s;
    while (e < end && e - s < 9 && std::isalpha(uchar(*e))) ++e;
    return QByteArray(s, e - s).toUpper();
}

QByteArray firstWord(const Statement& st)
{
    const char* s = sqlite3_sql(st.handle());
    return firstWord(s, s + std::strlen(s));
}

// The statements of a script, prepared before any runs: a script that only
// reads takes no write lock, so it never waits for a writer (the log gives it
// the last committed state); one that writes is one transaction. A script
// whose later statements need what earlier ones create is prepared as it
// runs (allPrepared false, no statements kept). What a transaction changed is
// counted as its statements are stepped, wherever they were made.
struct ScriptStatements {
    std::vector<Statement> statements;
    bool allPrepared = true;
    bool readOnly = true;
};

ScriptStatements prepareScript(sqlite3* db, const QByteArray& sql)
{
    ScriptStatements out;
    const char* tail = sql.constData();
    const char* end = tail + sql.size();
    while (tail && tail < end) {
        const char* next = nullptr;
        Statement st(db, tail, int(end - tail), &next);
        if (!st.prepared()) {
            out.allPrepared = false;
            out.readOnly = false;
            out.statements.clear();
            break;
        }
        tail = next;
        if (st.empty()) continue;   // blank or comment
        if (!sqlite3_stmt_readonly(st.handle())) out.readOnly = false;
        out.statements.push_back(std::move(st));
    }
    return out;
}

// Names (@, : or $) take the call's parameters; "?" places take the
// positional values in order, counted in used.
void bindParameters(Statement& st, const Params* named, const std::vector<Value>* positional, int& used)
{
    const int n = sqlite3_bind_parameter_count(st.handle());
    for (int i = 1; i <= n; ++i) {
        const char* pname = sqlite3_bind_parameter_name(st.handle(), i);
        if (pname && (pname[0] == '@' || pname[0] == ':' || pname[0] == '$') && named) {
            st.bind(i, named->get(QString::fromUtf8(pname + 1)));
        } else if (positional) {
            if (used < int(positional->size())) st.bind(i, (*positional)[used]);
            ++used;
        }
    }
}

} // namespace

QString sqlDateTime(const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString CompanyDb::errorText(sqlite3* db)
{
    const QString driver = QString::fromUtf8(sqlite3_errmsg(db));
    const int extended = sqlite3_extended_errcode(db);
    const bool byExtended = extended == SQLITE_CONSTRAINT_COMMITHOOK || extended == SQLITE_CONSTRAINT_FOREIGNKEY
        || extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY
        || extended == SQLITE_CONSTRAINT_ROWID || extended == SQLITE_CONSTRAINT_NOTNULL
        || extended == SQLITE_CONSTRAINT_CHECK;
    // What SQLite names after "... constraint failed: ": the columns, or the rule.
    const auto named = [&driver] {
        static const QLatin1String failed("constraint failed: ");
        const qsizetype at = driver.indexOf(failed);
        return at < 0 ? QString() : driver.mid(at + failed.size()).trimmed();
    };
    const auto naming = [&named](const char* before) {
        const QString n = named();
        return n.isEmpty() ? QString() : QLatin1String(before) + n;
    };
    switch (byExtended ? extended : sqlite3_errcode(db)) {
    case SQLITE_READONLY: {
        const QString cause = fileCause(db);
        if (const char* file = sqlite3_db_filename(db, "main"); file && *file) {
            // A copy read in the file's place is told by the file's name.
            const QString path = ReadOnlyCopy::originalOf(QString::fromUtf8(file));
            if (!folderWritable(folderOf(path))) return readOnlyFolderText(path) + QStringLiteral("\nDetalle: %1").arg(cause);
            if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
                if (const QString logs = logsRefusal(path, true); !logs.isEmpty())
                    return QStringLiteral("No se pueden grabar cambios en la base de datos de la empresa %1: %2\nDetalle: %3")
                        .arg(path, logs, cause);
        }
        return QStringLiteral("La base de datos de la empresa es de solo lectura: no se pueden grabar cambios.\nDetalle: %1")
            .arg(cause);
    }
    case SQLITE_CONSTRAINT_COMMITHOOK:
        return QStringLiteral("No se grabó la operación: escribía en la base de datos de la empresa sin el registro que "
                              "el programa deja en cada cambio.");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return QStringLiteral("Un dato hace referencia a un registro que no existe en la base de datos de la empresa "
                              "(no se cumple una clave foránea).");
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return QStringLiteral("Ya existe un registro con el mismo valor%1 (no se cumple una clave única).").arg(naming(" en "));
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Falta un dato obligatorio%1: no puede quedar vacío.").arg(naming(": "));
    case SQLITE_CONSTRAINT_CHECK:
        return QStringLiteral("Un dato no cumple una regla de la tabla%1.").arg(naming(": "));
    case SQLITE_BUSY:
        return busyText();
    case SQLITE_LOCKED: {
        // A statement of the same connection still reads what this one would change.
        static const QLatin1String schema("database schema is locked");
        const qsizetype colon = driver.indexOf(QLatin1Char(':'));
        return (driver.startsWith(schema) ? QStringLiteral("El esquema de la base de datos está bloqueado")
                                          : QStringLiteral("Una tabla de la base de datos está bloqueada"))
            + (colon < 0 ? QString() : driver.mid(colon));
    }
    default: {
        const QString cause = fileCause(db);
        if (!cause.isEmpty()) return cause;
        const QString control = transactionRefusal(driver);
        return control.isEmpty() ? driver : control;
    }
    }
}

QString CompanyDb::busyText()
{
    return QStringLiteral("La base de datos de la empresa está ocupada grabando otra operación; intente de nuevo.\n"
                          "Detalle: la base de datos está bloqueada por otra conexión");
}

CompanyDb::CompanyDb(sqlite3* db, const QString& path, bool setUp) : m_db(db), m_path(path)
{
    if (!setUp) return;
    guardCommits(m_db);
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    addSqlFunctions(m_db);
    sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    // A company file of a year is some 100-200 MB: reads go through a memory
    // map of it, and the page cache holds the indexes a list walks (the
    // default 2 MB made one list read every page again and again).
    sqlite3_exec(m_db, ("PRAGMA mmap_size=" + std::to_string(kMapBytes)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
}

CompanyDb::~CompanyDb()
{
    if (!m_db) return;
    if (m_kept)
        pool().give(m_given, m_path, FileIdentity{dev_t(m_device), ino_t(m_inode)}, m_db);
    else
        sqlite3_close_v2(m_db);
}

std::unique_ptr<CompanyDb> CompanyDb::open(const QString& given, const std::function<QString()>& companyName)
{
    configureLibrary();
    FileIdentity id;
    bool writable = true;
    const bool there = identityOf(given, &id, &writable);
    // A connection kept under the name, while it leads to the same file: the
    // open that made it resolved the name and set the file up.
    QString keptPath;
    if (sqlite3* kept = there ? pool().take(given, id, &keptPath) : nullptr) {
        std::unique_ptr<CompanyDb> out(new CompanyDb(kept, keptPath, false));
        out->m_given = given;
        out->m_kept = true;
        out->m_device = quint64(id.device);
        out->m_inode = quint64(id.inode);
        return out;
    }
    // A name through a link opens the file it leads to, and SQLite keeps the
    // logs beside that file: they are looked for, checked and made there.
    const QString real = QFileInfo(given).canonicalFilePath();
    const QString& path = real.isEmpty() ? given : real;
    auto named = [&] {
        const QString name = companyName ? companyName() : QString();
        return name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name);
    };
    // A refusal names the company the user knows the file by.
    const auto refusal = [&](const QString& text) {
        const QString name = named();
        return DbError(name.isEmpty() ? text : QStringLiteral("Empresa%1: %2").arg(name, text));
    };
    // Kept by the file the connection opens: a link changed since the name
    // was looked at leads elsewhere, and its connection would later be taken
    // for the one the link led to before.
    if (!there || !identityOf(path, &id, &writable)) {
        pool().release(given);
        throw DbError(noFileText(path, named()));
    }
    ProtectCompanyFile(path);
    MissingLogs missing = missingLogs(path);
    // Logs cannot be made beside a file in a read-only folder: it is read as a read-only file is.
    const bool folderOpen = folderWritable(folderOf(path));
    if (!folderOpen) writable = false;
    if (writable) makeLogsWritable(path);
    const LogCheck logCheck(path, writable);
    // A log set aside leaves its place empty: one there when the file is refused was made by the open.
    if (!exists(path + QStringLiteral("-wal"))) missing.wal = true;
    // An open that cannot write reads the file alone when nothing lies beside it, or when what does is not its own;
    // a copy of it, or of it with its log, unless another program's connections hold them (ReadOnlyCopy.h).
    const bool alone = logCheck.readsFileAlone()
        || (!exists(path + QStringLiteral("-wal")) && !exists(path + QStringLiteral("-journal")));
    std::shared_ptr<const ReadOnlyCopy> copy;
    if (!writable && (alone || exists(path + QStringLiteral("-wal")))) copy = ReadOnlyCopy::of(path, alone);
    const bool unchanged = copy && copy->fileAlone();
    sqlite3* db = nullptr;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX
        | (unchanged ? SQLITE_OPEN_URI : 0);
    const QByteArray name = unchanged ? unchangedFileName(copy->file())
        : copy                        ? QFile::encodeName(copy->file())
                                      : QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString msg = db ? dbError(db) : QStringLiteral("sin memoria");
        if (db) sqlite3_close_v2(db);
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa%1: %2\nDetalle: %3").arg(named(), path, msg));
    }
    std::unique_ptr<CompanyDb> out(new CompanyDb(db, path));
    out->m_copy = std::move(copy);
    // A file refused on the way is closed without the log beside it written into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        // Setting the connection up waited for a file another program
        // holds: it is not waited for again.
        if (sqlite3_errcode(db) == SQLITE_BUSY) throw DbError(unreadText(db, path));
        // A file is known for a company file of this program (or an older
        // one) before anything is written to it.
        checkHeader(db, path, logCheck.pageOneHeader());
        // Logs another user's program has just made get the file's access
        // from it at once (SharedLogs.h): opened in between, they are opened
        // again, for up to half a second, before they are told as refused.
        for (int wait = 1; writable && wait < 512 && logsRefusedWhileShared(db, path); wait *= 2) {
            out.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            db = nullptr;
            const bool opened = sqlite3_open_v2(name.constData(), &db, flags, nullptr) == SQLITE_OK;
            out.reset(new CompanyDb(db, path, opened));
            if (!opened) throw DbError(dbError(db));
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        applySchema(db, schemaScripts(), path, false);
    } catch (const DbError& e) {
        // A file that cannot be read for want of its logs is not called another kind of file.
        const int code = sqlite3_errcode(db);
        const bool forWantOfLogs = code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_IOERR;
        const QString logs = forWantOfLogs ? logsRefusal(path, writable) : QString();
        const QString text = !folderOpen && forWantOfLogs
            ? QStringLiteral("No se puede abrir la base de datos de la empresa %1.\n%2\nDetalle: %3")
                  .arg(path, readOnlyFolderText(path), fileCause(db))
            : !logs.isEmpty() ? QStringLiteral("No se puede abrir la base de datos de la empresa %1: %2\nDetalle: %3")
                                    .arg(path, logs, fileCause(db))
            : e.text();
        out.reset();
        if (writable) removeLogsMade(path, missing);
        throw refusal(text);
    }
    if (!writable) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // Not kept for the next open: a file made writable again is then
        // written, and a file read as it lies is read as it lies then.
        return out;
    }
    // Readers never wait for a writer: the log is kept whoever made the file.
    QString mode;
    {
        Statement st(db, "PRAGMA journal_mode");
        if (st.prepared() && st.next()) mode = st.text(0).toLower();
    }
    // Changed only once the statement that read it is finalized.
    if (mode != QLatin1String("wal")) {
        const UnlinkedCommit journal(db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    try {
        keepChain(db);
    } catch (const DbError& e) {
        throw refusal(e.text());
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out->m_given = given;
    out->m_kept = true;
    out->m_device = quint64(id.device);
    out->m_inode = quint64(id.inode);
    return out;
}

void CompanyDb::create(const QString& path, bool withDemo)
{
    configureLibrary();
    loadResources();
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
    {
        const UnlinkedCommit journal(raw);
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    // A new file is worth nothing until it is whole: no flush to disk per
    // statement while it is built, one full flush when it is closed.
    sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    applySchema(raw, schemaScripts(), path, true);
    if (withDemo) {
        Transaction demo(raw);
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
        demo.commit();
    }
    sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

RowSet CompanyDb::call(const QString& procedure, const Params& params)
{
    const MappedPages mapped(m_db, m_callDepth);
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
    const MappedPages mapped(m_db, m_callDepth);
    if (!overrides().isEmpty()) {
        if (Handler o = callOverride(QString(), statement)) {
            Params positional;
            for (size_t i = 0; i < args.size(); ++i) positional.set(QString::number(i + 1), args[i]);
            return o(*this, positional);
        }
    }
    return runScript(statement, nullptr, &args);
}

RowSet CompanyDb::run(const QString& sqlText, const Params& params) { return runScript(sqlText, &params, nullptr); }

namespace {

RowSet runStatements(sqlite3* db, ScriptStatements& script, const char* tail, const char* end, const Params* named,
                     const std::vector<Value>* positional, std::optional<Transaction>& tx)
{
    RowSet answer;
    size_t nextPrepared = 0;
    int positionalUsed = 0;
    QByteArray committed;   // the caller's COMMIT or END that saved what came before it
    try {
        for (;;) {
            Statement st;
            if (script.allPrepared) {
                if (nextPrepared >= script.statements.size()) break;
                st = std::move(script.statements[nextPrepared++]);
            } else {
                if (!tail || tail >= end) break;
                const char* next = nullptr;
                st = Statement(db, tail, int(end - tail), &next);
                if (!st.prepared()) throw DbError(dbError(db));
                tail = next;
                if (st.empty()) continue;
            }
            bindParameters(st, named, positional, positionalUsed);
            // Inside a transaction, a statement of the caller's may end it (a
            // RELEASE of its first savepoint does too): its record goes in first.
            // A rollback to a savepoint may take the record away again.
            const QByteArray word = sqlite3_get_autocommit(db) ? QByteArray() : firstWord(st);
            if (word == "COMMIT" || word == "END") {
                // Ended as the program ends its own: a transaction that changed nothing writes nothing.
                if (tx)
                    tx->commit();
                else if (endTransaction(db) != SQLITE_OK)
                    throw DbError(dbError(db));
                tx.reset();
                committed = word;
                continue;
            }
            // A write after the script ended its transaction runs in one of the
            // program's, as a script's write with none open does (a BEGIN
            // IMMEDIATE is no write of its own).
            if (!tx && sqlite3_get_autocommit(db) && !sqlite3_stmt_readonly(st.handle()) && firstWord(st) != "BEGIN")
                tx.emplace(db, Transaction::Lock::Immediate);
            if (word == "RELEASE") linkCommit(db);
            RowSet rs;
            if (st.readAll(rs) != SQLITE_DONE) throw DbError(dbError(db));
            if (word == "ROLLBACK" && !sqlite3_get_autocommit(db)) forgetLink(db);
            if (st.columns() > 0) answer = rs;
        }
        // A statement with more or fewer values than places would run with wrong data.
        if (positional && positionalUsed != int(positional->size()))
            throw DbError(QStringLiteral("La instrucción tiene %1 valores por enviar y recibió %2.")
                              .arg(positionalUsed)
                              .arg(positional->size()));
        if (tx) tx->commit();
    } catch (const DbError& e) {
        if (committed.isEmpty()) throw;
        // The rest is undone: its transaction, or the caller's next one, is not committed.
        throw DbError(QStringLiteral("Se grabó lo hecho hasta el %1; lo demás no se grabó: %2")
                          .arg(QString::fromLatin1(committed), e.text()));
    }
    return answer;
}

} // namespace

RowSet CompanyDb::runScript(const QString& sqlText, const Params* named, const std::vector<Value>* positional)
{
    const QByteArray sql = sqlText.toUtf8();
    const char* tail = sql.constData();
    const char* end = tail + sql.size();

    // Declared first: the statements left are finalized before it rolls back.
    std::optional<Transaction> tx;
    ScriptStatements script = prepareScript(m_db, sql);

    const bool many = script.statements.size() > 1 || !script.allPrepared;
    // A script that begins a transaction itself runs as that transaction, not
    // wrapped in another; when it fails on the way, what it began is undone.
    const bool begins = firstWord(sql.constData(), end) == "BEGIN";
    // Several reads see one state; a write holds the lock from its start.
    if (sqlite3_get_autocommit(m_db) && (!script.readOnly || many) && !begins)
        tx.emplace(m_db, script.readOnly ? Transaction::Lock::Deferred : Transaction::Lock::Immediate);
    const bool ownTransaction = begins && sqlite3_get_autocommit(m_db);
    try {
        return runStatements(m_db, script, tail, end, named, positional, tx);
    } catch (...) {
        if (ownTransaction && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace kelo::companydb

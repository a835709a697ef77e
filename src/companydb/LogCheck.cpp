#include "LogCheck.h"
#include "CommitChain.h"
#include "CompanyDb.h"
#include "LogReader.h"
#include "ReadOnlyCopy.h"
#include "SharedAccess.h"
#include "Statement.h"
#include "platform/data/DbError.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kelo::companydb {

namespace {

// One check at a time in this program: a file opened and closed outside
// SQLite drops the locks SQLite holds on it, so no connection to the file
// may come up here while one is checked.
std::mutex& checkMutex()
{
    static std::mutex m;
    return m;
}

struct Notices {
    std::mutex mutex;
    QHash<QString, QStringList> byFile;
    // The marks of kept damaged logs whose notices are waiting to be taken,
    // and of those taken and not yet shown: removed once shown, so later
    // opens no longer tell them.
    QHash<QString, QStringList> untoldMarks;
    QHash<QString, QStringList> takenMarks;
    // The file each name led to when its notices were taken: shown, they are
    // of that file, wherever the name leads by then.
    QHash<QString, QString> takenFrom;
    // Those marks, each locked by the handle kept here until its notice is
    // taken: another program that opens meanwhile leaves it to this one.
    QHash<QString, int> heldMarks;
    QSet<QString> toldReadOnly;   // what was told of logs beside files that cannot be written, by their state
    std::function<void(const char*)> stepWatch;
};

Notices& notices()
{
    static Notices n;
    return n;
}

// The file a notice is of, whatever name led to it.
QString noticeKey(const QString& path)
{
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    return real.isEmpty() ? file.absoluteFilePath() : real;
}

// Queued once: the same notice found again (a kept log told by every open) is not repeated.
void queueNotice(const QString& path, const QString& notice, const QString& mark = {})
{
    std::lock_guard<std::mutex> lock(notices().mutex);
    QStringList& queued = notices().byFile[noticeKey(path)];
    if (!queued.contains(notice)) queued << notice;
    if (!mark.isEmpty() && !notices().untoldMarks[noticeKey(path)].contains(mark))
        notices().untoldMarks[noticeKey(path)] << mark;
}

// A kept damaged log's mark is locked by the program that tells its notice
// until the notice is taken: one that opens meanwhile does not tell it a
// second time. A program that was killed lets go of it, and the next open
// that takes the lock tells it. True when this program holds it now; fd, a
// handle on the mark just made, is kept for it (closed when not locked).
bool holdMark(const QString& mark, int fd = -1)
{
    const QByteArray name = QFile::encodeName(mark);
    std::lock_guard<std::mutex> lock(notices().mutex);
    if (const auto held = notices().heldMarks.find(mark); held != notices().heldMarks.end()) {
        if (fd < 0) return true;
        // A mark made again under that name: the new one's handle is held.
        ::close(*held);
        notices().heldMarks.erase(held);
    }
    if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Still the mark of that name: one removed as its notice was taken is told no more.
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0
        || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return false;
    }
    notices().heldMarks.insert(mark, fd);
    return true;
}

void releaseMark(const QString& mark)
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(notices().mutex);
        if (notices().heldMarks.contains(mark)) fd = notices().heldMarks.take(mark);
    }
    if (fd >= 0) ::close(fd);
}

// Whether no running program tells the mark's notice.
bool markFree(const QString& mark)
{
    const int fd = ::open(QFile::encodeName(mark).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

constexpr qint64 kSmallestPage = 512;
constexpr int kHeaderBytes = 100;

// The log's index, when it lies beside it as the last writer left it.
LogIndex indexBeside(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const LogIndex out = readLogIndex(fd);
    if (fd >= 0) ::close(fd);
    return out;
}

// The page size a file's header gives; 0 when it gives none.
qint64 pageSizeIn(const uchar* header)
{
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    const qint64 size = headerPageSize(header);
    return size >= kSmallestPage && (size & (size - 1)) == 0 ? size : 0;
}

struct FileStart {
    uchar header[kHeaderBytes] = {};
    bool opened = false;
    bool read = false;
    // The header says how the file is read (it begins as a database's, with a page size).
    bool usable() const { return read && pageSizeIn(header) != 0; }
    // It begins as an SQLite database does (taken as so when it cannot be opened to tell).
    bool database() const { return !opened || (read && std::memcmp(header, "SQLite format 3", 16) == 0); }
};

FileStart fileStartOf(const QString& path)
{
    FileStart out;
    if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        out.opened = true;
        out.read = ::pread(fd, out.header, kHeaderBytes, 0) == kHeaderBytes;
        ::close(fd);
    }
    return out;
}

// What the chain is read from: the file's records, the record of each
// committed transaction of the log (none when it carries none), and of
// frames past where SQLite stops; and the pages that hold the records.
struct ChainRead {
    FileRecords file;
    std::vector<std::optional<ChainLink>> transactions;
    std::vector<ChainLink> beyond;
    std::vector<quint32> places;
};

ChainRead chainOf(int fd, const FileStart& file, quint32 secondPage, const LogContents& log)
{
    ChainRead out;
    out.transactions.resize(log.transactions.size());
    // Where the record's copies lie: the header names the first (the log's
    // first page, when it has one, names it as well), the schema the second.
    std::vector<quint32> named;
    const auto place = [](std::vector<quint32>& places, quint32 page) {
        if (page >= 2 && std::find(places.begin(), places.end(), page) == places.end()) places.push_back(page);
    };
    if (file.read) place(named, chainPage(file.header));
    // Named by the file alone: a log that gives the file its first record names it too.
    out.file.kept = !named.empty() || secondPage >= 2;
    if (log.pageOneHeader.size() == kHeaderBytes)
        place(named, chainPage(reinterpret_cast<const uchar*>(log.pageOneHeader.constData())));
    std::vector<quint32> places = named;
    place(places, secondPage);
    out.places = places;
    // A damaged page-size field is read past with the log's, which a file's own log has.
    const qint64 pageSize = pageSizeIn(file.header) != 0 ? pageSizeIn(file.header) : log.pageSize;
    if (!file.read || pageSize == 0 || (log.pageSize != 0 && pageSize != log.pageSize)) return out;
    std::vector<uchar> page(size_t(pageSize), 0);
    const auto recordAt = [&](quint32 at) -> std::optional<ChainLink> {
        if (::pread(fd, page.data(), page.size(), off_t(at - 1) * pageSize) != ssize_t(pageSize)) return std::nullopt;
        return linkIn(page.data(), pageSize);
    };
    for (const quint32 at : named) {
        out.file.named = recordAt(at);
        if (out.file.named) break;
    }
    if (secondPage >= 2 && std::find(named.begin(), named.end(), secondPage) == named.end())
        out.file.second = recordAt(secondPage);
    for (size_t i = 0; i < log.transactions.size(); ++i) {
        const LogContents::Links& t = log.transactions[i];
        for (const quint32 at : places) {
            auto it = std::find_if(t.begin(), t.end(), [at](const auto& l) { return l.first == at; });
            if (it != t.end()) {
                out.transactions[i] = it->second;
                break;
            }
        }
    }
    for (const auto& [page, link] : log.beyond)
        if (std::find(places.begin(), places.end(), page) != places.end()) out.beyond.push_back(link);
    return out;
}


// The company a file names (SYSDATA), and whether it could be read.
struct Company {
    bool read = false;
    QString name;
    int code = SQLITE_OK;
    QString error;
};

Company companyOf(sqlite3* db)
{
    Company out;
    Statement st(db, "SELECT NOMCORP FROM SYSDATA ORDER BY rowid LIMIT 1");
    if (st.prepared() && (st.next() || st.result() == SQLITE_DONE)) {
        out.read = true;
        if (st.result() == SQLITE_ROW) out.name = st.text(0);
        return out;
    }
    out.code = sqlite3_errcode(db);
    out.error = QString::fromUtf8(sqlite3_errmsg(db));
    return out;
}

// An answer that tells the pages read are not a whole database.
bool damage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT || primary == SQLITE_RANGE;
}

// What integrity_check finds wrong in the database db reads: every finding
// (not the first hundred only: a damaged file's own log was seen with
// hundreds), each line as SQLite words it, in the order found. An answer that
// stops it for damage is a finding too. cannotTell set when the answer says
// nothing of the pages (busy, input and output, memory).
struct Findings {
    QStringList lines;
    bool cannotTell = false;
};

Findings findingsOf(sqlite3* db)
{
    // Read through a map of the file: a file out of the system's cache comes
    // in by large reads ahead, not page by page.
    sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    Findings out;
    Statement st(db, "PRAGMA integrity_check(2147483647)");
    while (st.prepared() && st.next()) {
        const QString row = st.text(0);
        if (row == QLatin1String("ok")) continue;
        for (const QString& line : row.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            // Which database a finding is in: always the one read.
            if (!line.startsWith(QLatin1String("*** in database "))) out.lines << line;
    }
    if (st.prepared() && st.result() == SQLITE_DONE) return out;
    const int code = sqlite3_errcode(db);
    if (damage(code))
        out.lines << QString::fromUtf8(sqlite3_errmsg(db));
    else
        out.cannotTell = true;
    return out;
}

// The tables that keep the record's two copies, and those set aside damaged.
bool isRecordTable(const QString& name) { return name.startsWith(QLatin1String("kelo_cadena")); }

// The file as it lies, without its log and without touching anything beside
// it, read through one connection for the whole check, made at the first
// question that needs it.
class FileAlone {
public:
    explicit FileAlone(QString path) : m_path(std::move(path)) {}
    ~FileAlone() { sqlite3_close_v2(m_db); }
    FileAlone(const FileAlone&) = delete;
    FileAlone& operator=(const FileAlone&) = delete;

    // Closed: a handle of the program on the file counts as the program's
    // connection on it (ReadOnlyCopy). Opened again if asked again.
    void close()
    {
        sqlite3_close_v2(std::exchange(m_db, nullptr));
        m_tried = false;
    }

    Company company()
    {
        return db() ? companyOf(m_db) : Company{};
    }

    // The page of the record's second copy, as the file names it in its
    // schema; 0 when it cannot be read or names none.
    quint32 secondRecordPage()
    {
        if (!db()) return 0;
        Statement st(m_db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1");
        if (!st.prepared()) return 0;
        st.bindText(1, kSecondRecordTable);
        return st.next() && st.integer(0) > 1 && st.integer(0) <= 0xffffffff ? quint32(st.integer(0)) : 0;
    }

    // Whether the file has the schema step that gives it the record's second copy.
    bool hasSecondRecordStep()
    {
        if (!db()) return false;
        Statement st(m_db, "SELECT 1 FROM kelo_schema WHERE Archivo LIKE '%second_chain_record%'");
        return st.prepared() && st.next();
    }

    Findings findings()
    {
        if (db()) return findingsOf(m_db);
        Findings out;
        out.cannotTell = true;
        return out;
    }

    // Whether the file, apart from the record's own pages, reads as a whole
    // company: its company can be read, every table and index but the
    // record's checks whole, and it holds every page its header counts (pages
    // only a log has lie past its end). A damaged page of the record is read
    // past: its tables are not checked. Unanswerable reads (busy, input and
    // output) count as whole: the log is then set aside, as it was.
    bool wholeApartFromRecord()
    {
        if (!db() || !companyOf(m_db).read) return false;
        sqlite3_exec(m_db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
        QStringList tables{QStringLiteral("sqlite_schema")};
        {
            Statement st(m_db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
            while (st.prepared() && st.next())
                if (!isRecordTable(st.text(0))) tables << st.text(0);
            if (!st.prepared() || st.result() != SQLITE_DONE) return !damage(sqlite3_errcode(m_db));
        }
        {
            Statement st(m_db, "PRAGMA page_count");
            struct stat file {};
            if (!st.prepared() || !st.next() || ::stat(QFile::encodeName(m_path).constData(), &file) != 0) return false;
            Statement size(m_db, "PRAGMA page_size");
            if (!size.prepared() || !size.next() || st.integer(0) * size.integer(0) > file.st_size) return false;
        }
        for (const QString& table : tables) {
            Statement st(m_db, "SELECT * FROM pragma_integrity_check(?1)");
            if (!st.prepared()) return !damage(sqlite3_errcode(m_db));
            st.bindText(1, table.toUtf8());
            while (st.next())
                if (st.text(0) != QLatin1String("ok")) return false;
            if (st.result() != SQLITE_DONE) return !damage(sqlite3_errcode(m_db));
        }
        return true;
    }

private:
    sqlite3* db()
    {
        if (m_db || m_tried) return m_db;
        m_tried = true;
        const QByteArray uri =
            QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
        if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            sqlite3_close_v2(std::exchange(m_db, nullptr));
        }
        return m_db;
    }

    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_tried = false;
};

// Shown while a log is checked.
struct Shown {
    std::mutex mutex;
    std::function<void(bool)> shown;
};

Shown& shownWhileChecking()
{
    static Shown s;
    return s;
}

class ShownWhile {
public:
    ShownWhile()
    {
        std::lock_guard<std::mutex> lock(shownWhileChecking().mutex);
        m_shown = shownWhileChecking().shown;
        if (m_shown) m_shown(true);
    }
    ~ShownWhile()
    {
        if (m_shown) m_shown(false);
    }
    ShownWhile(const ShownWhile&) = delete;
    ShownWhile& operator=(const ShownWhile&) = delete;

private:
    std::function<void(bool)> m_shown;
};

// The file read through the log by a connection that cannot write it and
// reads the log on its own (its index left as it lies, in the program's
// memory): the lock on the index stays this program's meanwhile.
sqlite3* readerThroughTheLog(const QString& path)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8()
        + "?readonly_shm=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, CompanyDb::kBusyWaitMs);
    return db;
}

// The chain cannot tell (a transaction of the log carries no record: a
// tool's, or an older program's): what the file reads as, alone and through
// the log (through), tells. The log is the file's when the file read through
// it is the same company and every finding through it is found in the file
// alone, word for word: the log adds no damage of its own. A log of another
// copy leaves pages of its state among the file's, which integrity_check
// tells (an index against its table, a tree against its pages); a damaged
// file keeps its own log. A file that cannot be read alone takes a log
// through which it reads as a whole company, with nothing found wrong. When
// reading cannot tell either (busy, input and output), the verdict stays
// CannotTell: SQLite takes the log as it is. Reads the whole file: seconds
// on a year of data.
LogVerdict judgeByReading(FileAlone& alone, sqlite3* through, const FileStart& start, const LogDamage& d,
                          const QString& path)
{
    const auto verdict = [&d](LogVerdict::Kind kind, const QString& reason = {}) { return LogVerdict{kind, reason, d}; };
    const ShownWhile shown;
    const Company file = alone.company();
    if (!file.read && (file.code & 0xff) == SQLITE_ERROR)
        // Another program's database with its own log: refused before anything is written into it.
        throw DbError(QStringLiteral("El archivo %1 no es una base de datos de empresa.\nDetalle: no tiene la tabla SYSDATA")
                          .arg(path));
    if (!through || (!file.read && !damage(file.code))) return verdict(LogVerdict::CannotTell);
    const QString damaged = QStringLiteral("con él el archivo quedaría dañado");
    const Company merged = companyOf(through);
    if (!file.read) {
        // Nothing to compare with: the log is taken when the file read through
        // it is a company's, whole. Otherwise a database's file keeps as it
        // is, the log set aside; a file of another kind is left as it is with
        // its log, and the open refuses it.
        const Findings found = merged.read ? findingsOf(through) : Findings{};
        if (merged.read && found.lines.isEmpty() && !found.cannotTell)
            return verdict(LogVerdict::NeededByFile, QStringLiteral("el archivo no se puede leer sin él"));
        return start.database()
            ? verdict(LogVerdict::NotOwn, QStringLiteral("el archivo no se puede leer y con él tampoco se lee entero"))
            : verdict(LogVerdict::CannotTell);
    }
    if (!merged.read) {
        if (damage(merged.code)) return verdict(LogVerdict::NotOwn, damaged);
        if ((merged.code & 0xff) == SQLITE_ERROR)
            return verdict(LogVerdict::NotOwn, QStringLiteral("no es de una base de datos de empresa"));
        return verdict(LogVerdict::CannotTell);
    }
    if (merged.name != file.name)
        return verdict(LogVerdict::NotOwn, QStringLiteral("sus cambios son de la empresa \"%1\" y el archivo es de la "
                                                          "empresa \"%2\"")
                                               .arg(merged.name, file.name));
    const Findings found = findingsOf(through);
    if (found.cannotTell) return verdict(LogVerdict::CannotTell);
    if (found.lines.isEmpty()) return verdict(LogVerdict::Own);
    const Findings fileAlone = alone.findings();
    const QSet<QString> inFile(fileAlone.lines.cbegin(), fileAlone.lines.cend());
    for (const QString& line : found.lines)
        // SQLite's own words for what it finds are English: they are not passed on.
        if (!inFile.contains(line))
            return verdict(LogVerdict::NotOwn, damaged + QStringLiteral(": la revisión de su estructura encuentra errores "
                                                                        "que el archivo solo no tiene"));
    return verdict(LogVerdict::Own);
}

// Whether a rollback journal beside the file holds what a write left
// unfinished (SQLite's "hot" journal: its header written, no writer at work
// on the file): the file is put back from it before it is read.
bool hotJournalBeside(const QString& path)
{
    static const uchar magic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-journal")).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    uchar head[sizeof magic] = {};
    const bool written = ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) && std::memcmp(head, magic, sizeof magic) == 0;
    ::close(fd);
    // SQLite's reserved byte, held by a writer at work.
    return written && !lockedElsewhere(path, kReservedByte, 1);
}

// A name beside the file that SQLite never takes for a log, saying what the
// log is; the copy of the file kept with it (keptFileOf) is free too.
QString keptName(const QString& path, const QString& what = QStringLiteral("ajeno"))
{
    const QString stamp = what + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString end = stamp;
    struct stat st {};
    const auto taken = [&](const QString& e) {
        return ::lstat(QFile::encodeName(path + QStringLiteral("-wal.") + e).constData(), &st) == 0
            || ::lstat(QFile::encodeName(path + QLatin1Char('.') + e).constData(), &st) == 0;
    };
    for (int n = 2; taken(end); ++n) end = stamp + QLatin1Char('-') + QString::number(n);
    return path + QStringLiteral("-wal.") + end;
}

// The file as it was beside a kept log: "<name>.db.ajeno-<date>" beside
// "<name>.db-wal.ajeno-<date>", a name no database takes for a log either.
QString keptFileOf(const QString& path, const QString& kept)
{
    return path + QLatin1Char('.') + kept.mid(path.size() + 5);
}

// Why the log could not be moved aside, or a copy made, in the user's words.
QString moveFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("el usuario no tiene permiso para cambiar el nombre del registro en esa carpeta (es de otro "
                              "usuario, o la carpeta solo deja hacerlo a su dueño)");
    case EROFS:
        return QStringLiteral("la carpeta es de solo lectura");
    case ENOSPC:
        return QStringLiteral("el disco está lleno");
    case EDQUOT:
        return QStringLiteral("el usuario ya usó todo el espacio que el disco le permite");
    case EFBIG:
        return QStringLiteral("el sistema no deja al usuario escribir un archivo de ese tamaño");
    case EBUSY:
        return QStringLiteral("el registro está en uso");
    default:
        return QStringLiteral("el sistema no lo permitió (error %1)").arg(error);
    }
}

// Keeps the file as it lies, whole and on the disk, under the name to, with
// the access the file gives; 0, or why not (errno), nothing then left.
int keepFileCopy(int fileFd, const QString& to)
{
    struct stat file {};
    if (fileFd < 0 || ::fstat(fileFd, &file) != 0) return fileFd < 0 ? EIO : errno;
    const QByteArray name = QFile::encodeName(to);
    if (const int error = copyWholeFile(fileFd, name, file.st_mode, true)) return error;
    shareLikeCompanyFile(name, file);
    return 0;
}

// Why a copy kept with a log could not be made, and what to do, in the user's words.
QString copyFailure(const QString& path, int error)
{
    struct stat file {};
    const qint64 mb = ::stat(QFile::encodeName(path).constData(), &file) == 0 ? (file.st_size + (1 << 20) - 1) >> 20 : 0;
    return QStringLiteral("hace falta guardar con él una copia del archivo de la empresa (%1 MB), y no se pudo hacer: %2.\n"
                          "El archivo y el registro quedaron como estaban; vuelva a abrir la empresa cuando se haya "
                          "resuelto.")
        .arg(mb)
        .arg(error == EACCES || error == EPERM
                 ? QStringLiteral("el usuario no tiene permiso para crear archivos en esa carpeta")
                 : moveFailure(error));
}

// The index's "in use" byte, held exclusively by this program as SQLite's
// first connection holds it while it resets the index: every other program
// that opens the file waits meanwhile (and gives up after some seconds, as
// for a recovery). The program's own first connection takes it over in place
// (a lock of one program on one byte is changed, not added), and then holds
// it shared as every connection does.
//
// Returns the handle holding it; -1 when another program holds the index
// (it reads the file through the log, which is then its own), -2 when it
// cannot be opened to be locked.
int holdIndex(const QString& path, const struct stat& file)
{
    const QByteArray name = QFile::encodeName(path + QStringLiteral("-shm"));
    // Made empty where missing, as SQLite makes it: the first connection builds it.
    makeLikeCompanyFile(name, file);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -2;
    struct stat st {};
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kIndexInUseByte;
    l.l_len = 1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_SETLK, &l) == 0) return fd;
    // No lock of this program's is on it: the close drops nothing.
    ::close(fd);
    return -1;
}

// Handles on an index that SQLite's connection took the lock of over: a
// close of one would drop every lock the program holds on the index, the
// connection's included. They are kept for as long as the program runs (one
// for each first open after a crash).
std::vector<int>& indexHandlesKept()
{
    static std::vector<int>* kept = new std::vector<int>;
    return *kept;
}

void releaseIndex(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && handlesHere(st, fd) > 0) {
        std::lock_guard<std::mutex> lock(notices().mutex);
        indexHandlesKept().push_back(fd);
        return;
    }
    ::close(fd);   // drops the lock: no other handle of the program is on it
}

// Makes the index beside the log say nothing, on the disk: a later open
// (after a kill, or a power loss that puts back what was not synced) can no
// longer count frames the log no longer has. Done under the index's lock.
void invalidateIndex(int fd)
{
    if (fd < 0) return;
    struct stat st {};
    constexpr qint64 kIndexHeaders = 96;
    if (::fstat(fd, &st) != 0 || st.st_size < kIndexHeaders) return;
    const char zeros[kIndexHeaders] = {};
    if (::pwrite(fd, zeros, sizeof zeros, 0) == ssize_t(sizeof zeros)) ::fsync(fd);
}

void syncFolderOf(const QString& path)
{
    if (const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Beside a damaged log kept and not yet told lies its mark, with its
// notice: while it lies there every open tells the notice again; it goes
// when the notice is taken to be shown. A copy is made under another name
// first and takes its own once whole. Both names say what they are, and
// neither is taken for a kept log.
const QString kUntold = QStringLiteral("sin-avisar.");
const QString kCopying = QStringLiteral("copiando.");

// What the name of a kept log becomes for its mark, or its copy under way.
QString besideKept(const QString& kept, const QString& what, const QString& path)
{
    const QString logPrefix = path + QStringLiteral("-wal.");
    return logPrefix + what + kept.mid(logPrefix.size());
}

// The marks beside the file of damaged logs kept and not yet told, with
// their notices. A mark whose copy never got its name (the open was stopped
// while it copied: the copy under way is still there), and such a copy, are
// removed when clear is set: only by an open that holds the log's lock, which
// every open making them holds. A mark whose kept log an administrator
// removed since is still told: the company lacks what it says.
QList<QPair<QString, QString>> untoldDamage(const QString& path, bool clear)
{
    QList<QPair<QString, QString>> out;
    const QFileInfo fi(path);
    const QString logPrefix = fi.fileName() + QStringLiteral("-wal.");
    DIR* d = ::opendir(QFile::encodeName(fi.absolutePath()).constData());
    if (!d) return out;
    QStringList names;
    while (const dirent* e = ::readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name.startsWith(logPrefix + kUntold) || name.startsWith(logPrefix + kCopying)) names << name;
    }
    ::closedir(d);
    names.sort();
    const QDir dir = fi.absoluteDir();
    for (const QString& name : names) {
        const QString besideName = dir.filePath(name);
        if (name.startsWith(logPrefix + kCopying)) continue;
        // The copy under way when the open that made the mark was stopped.
        const QString copying = logPrefix + kCopying + name.mid(logPrefix.size() + kUntold.size());
        if (names.contains(copying)) {
            if (clear) ::unlink(QFile::encodeName(besideName).constData());
            continue;
        }
        QFile f(besideName);
        if (f.open(QIODevice::ReadOnly)) out.append({besideName, QString::fromUtf8(f.readAll())});
    }
    // Copies under way, once their marks went.
    for (const QString& name : names)
        if (clear && name.startsWith(logPrefix + kCopying)) ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    return out;
}

// Whether the file holds the same bytes as the log.
bool sameAsLog(int fd, const QString& other)
{
    const int o = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (o < 0) return false;
    struct stat a {}, b {};
    bool same = ::fstat(fd, &a) == 0 && ::fstat(o, &b) == 0 && a.st_size == b.st_size;
    std::vector<char> x(1 << 20), y(1 << 20);
    for (off_t at = 0; same && at < a.st_size;) {
        const ssize_t n = ::pread(fd, x.data(), x.size(), at);
        same = n > 0 && ::pread(o, y.data(), size_t(n), at) == n && std::memcmp(x.data(), y.data(), size_t(n)) == 0;
        at += std::max<ssize_t>(n, 1);
    }
    ::close(o);
    return same;
}

// Whether a record the file holds was set past the log's damage: a
// checkpoint wrote it from there.
bool recordPastDamage(const LogFacts& facts)
{
    for (const std::optional<ChainLink>& own : {facts.file.named, facts.file.second})
        if (own && std::any_of(facts.beyond.begin(), facts.beyond.end(), [&](const ChainLink& b) { return b.value == own->value; }))
            return true;
    return false;
}

// The record a company holds: of the last transaction SQLite takes of its
// log that sets one, or the file's own.
std::optional<ChainLink> recordHeld(const FileRecords& file, const std::vector<std::optional<ChainLink>>& transactions)
{
    for (auto t = transactions.rbegin(); t != transactions.rend(); ++t)
        if (*t) return *t;
    return file.named ? file.named : file.second;
}

// A damaged log of the file's: what goes into the file itself when a
// checkpoint had written pages past the damage, and so how many of the
// clerk's saves (clerks, by save) the company ends with.
void writeInPlanned(const QString& path, int logFd, const LogContents& log, const std::vector<quint32>& places,
                    const std::vector<bool>& clerks, LogDamage& damage)
{
    if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        planWriteIn(logFd, fd, log, places, damage);
        ::close(fd);
    }
    if (damage.fileBytes < 0) return;
    damage.savesTaken = 0;
    for (size_t i = 0; i < clerks.size() && i < size_t(damage.savesWritten); ++i) damage.savesTaken += clerks[i] ? 1 : 0;
}

// What is told of a damaged log kept as kept, the file as it was beside it.
QString damagedNotice(const QString& path, const LogDamage& damage, const QString& kept)
{
    return QStringLiteral("La base de datos de la empresa %1 tenía junto a ella un registro de cambios sin aplicar que está "
                          "dañado: %2 El registro completo se guardó aparte como %3, con una copia del archivo de la "
                          "empresa tal como estaba antes de aplicarlo, %4 (el archivo README del programa dice para qué "
                          "sirven).")
        .arg(QDir::toNativeSeparators(path), damageWords(damage), QDir::toNativeSeparators(kept),
             QDir::toNativeSeparators(keptFileOf(path, kept)));
}

// Writes the notice into the mark again, on the disk (the mark of that name still).
void rewriteMark(const QString& mark, const QString& notice)
{
    const QByteArray name = QFile::encodeName(mark), text = notice.toUtf8();
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_ino == named.st_ino
        && opened.st_dev == named.st_dev && ::ftruncate(fd, 0) == 0)
        if (::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size()) ::fsync(fd);
    ::close(fd);
}

// A crash log that lost work a writer was told went through: SQLite writes
// in what it still takes and drops the rest. The whole log is kept first,
// with a mark that it is still to be told, and told; then the index is made
// to say nothing and the log cut to what SQLite takes, so that later
// crashes, which write on from there, never tell this damage again. An open
// stopped on the way leaves the copy to the next, which tells it and does
// not copy it again. Nothing for a log set aside meanwhile. Called holding
// the log's lock: what an open stopped on the way left is cleared under it.
// The file as it was (fileFd) is kept with it, named before the log copy is.
// The notice counts the saves the company holds once the log was cut
// (heldNow, -1 when that cannot tell), not those the log promised.
void keepDamagedLog(const QString& path, int fd, int indexFd, const LogDamage& damage, int fileFd,
                    const std::function<int()>& heldNow)
{
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(logName.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino)
        return;
    QString kept, notice, mark;
    const QDir dir = QFileInfo(path).absoluteDir();
    const QString logPrefix = QFileInfo(path).fileName() + QStringLiteral("-wal.");
    for (const auto& [untold, text] : untoldDamage(path, true)) {
        const QString keptOfMark = dir.filePath(logPrefix + QFileInfo(untold).fileName().mid(logPrefix.size() + kUntold.size()));
        if (sameAsLog(fd, keptOfMark)) {
            mark = untold;
            notice = text;
            kept = keptOfMark;
        }
    }
    // Kept by an open that was stopped: told here unless a running program tells it.
    bool telling = !mark.isEmpty() && holdMark(mark);
    if (mark.isEmpty()) {
        kept = keptName(path, QStringLiteral("dañado"));
        const QString copying = besideKept(kept, kCopying, path);
        const auto failed = [&path](int error) {
            return DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro "
                                          "de cambios sin aplicar que está dañado, y no se pudo guardar una copia de él.\n"
                                          "Detalle: %2")
                               .arg(QDir::toNativeSeparators(path),
                                    error == EACCES || error == EPERM
                                        ? QStringLiteral("el usuario no tiene permiso para crear archivos en esa carpeta")
                                        : moveFailure(error)));
        };
        // On the disk before SQLite writes any of the log in.
        if (const int error = copyWholeFile(fd, QFile::encodeName(copying), held.st_mode, true)) throw failed(error);
        logStep("copiado");
        const QString keptFile = keptFileOf(path, kept);
        notice = damagedNotice(path, damage, kept);
        mark = besideKept(kept, kUntold, path);
        {
            const QByteArray text = notice.toUtf8();
            // Locked before the copy takes its name: from then on another open sees the mark as this one's to tell.
            const int m = ::open(QFile::encodeName(mark).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                                 held.st_mode & 0666);
            int error = errno;
            telling = m >= 0 && holdMark(mark, m);
            if (m >= 0 && !telling) error = EBUSY;
            const bool written = telling && ::write(m, text.constData(), size_t(text.size())) == text.size() && ::fsync(m) == 0;
            if (telling && !written) error = errno;
            logStep("marcado");
            // The file as it was, named before the log's copy is: a kept log always has it beside.
            if (written) {
                // The mark goes first: one left without its copy under way is told.
                if (const int why = keepFileCopy(fileFd, keptFile)) {
                    ::unlink(QFile::encodeName(mark).constData());
                    releaseMark(mark);
                    ::unlink(QFile::encodeName(copying).constData());
                    throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay "
                                                 "un registro de cambios sin aplicar que está dañado, y para guardarlo "
                                                 "aparte %2")
                                      .arg(QDir::toNativeSeparators(path), copyFailure(path, why)));
                }
            }
            if (!written || ::rename(QFile::encodeName(copying).constData(), QFile::encodeName(kept).constData()) != 0) {
                const int why = written ? errno : error;
                ::unlink(QFile::encodeName(mark).constData());
                releaseMark(mark);
                ::unlink(QFile::encodeName(copying).constData());
                if (written) ::unlink(QFile::encodeName(keptFile).constData());
                throw failed(why);
            }
        }
        syncFolderOf(kept);
    }
    // The copy and its mark are on the disk: what SQLite drops is kept there.
    // Pages a checkpoint wrote past the damage are not written over: the
    // newest state held whole goes into the file first, and the log goes empty.
    if (damage.fileBytes >= 0) {
        if (!writeIn(path, fd, damage))
            throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro "
                                         "de cambios sin aplicar que está dañado, y no se pudo escribir en el archivo lo "
                                         "que de él se conserva.\nDetalle: %2")
                              .arg(QDir::toNativeSeparators(path), moveFailure(errno)));
        logStep("escrito");
    }
    invalidateIndex(indexFd);
    logStep("indice");
    if (const int w = ::open(logName.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW); w >= 0) {
        struct stat cut {};
        if (::fstat(w, &cut) == 0 && cut.st_dev == held.st_dev && cut.st_ino == held.st_ino
            && ::ftruncate(w, damage.takenBytes) == 0)
            ::fsync(w);
        ::close(w);
    }
    logStep("cortado");
    if (!telling) return;
    LogDamage told = damage;
    if (const int held = damage.stateWhole ? heldNow() : -1; held >= 0) told.savesTaken = held;
    if (const QString now = damagedNotice(path, told, kept); now != notice) {
        rewriteMark(mark, now);
        notice = now;
    }
    queueNotice(path, notice, mark);
}

// An open that cannot write moves nothing, so the next finds the same log:
// what it tells of a log is told once while the log stays as it is.
bool firstTellingReadOnly(const QString& path, int logFd, const QString& what)
{
    struct stat log {};
    if (::fstat(logFd, &log) != 0) return false;
    const QString told = noticeKey(path) + QStringLiteral("|%1|%2|%3|%4.%5")
                                               .arg(what)
                                               .arg(log.st_ino)
                                               .arg(log.st_size)
                                               .arg(log.st_mtim.tv_sec)
                                               .arg(log.st_mtim.tv_nsec);
    std::lock_guard<std::mutex> lock(notices().mutex);
    if (notices().toldReadOnly.contains(told)) return false;
    notices().toldReadOnly.insert(told);
    return true;
}

// A damaged log beside a file that cannot be written: read as SQLite takes
// it, and told; nothing is kept or cut.
void tellDamagedReadOnly(const QString& path, int logFd, const LogDamage& damage)
{
    if (!firstTellingReadOnly(path, logFd, QStringLiteral("dañado"))) return;
    const bool nothingLost = damage.saves > 0 && damage.savesTaken >= damage.saves;
    const QString notice =
        QStringLiteral("La base de datos de la empresa %1 tiene junto a ella un registro de cambios sin aplicar que está "
                       "dañado: %2 La empresa se muestra %3; el archivo y el registro quedaron como estaban.")
            .arg(QDir::toNativeSeparators(path), damageWords(damage),
                 nothingLost ? QStringLiteral("con todas ellas") : QStringLiteral("sin lo que falta"));
    queueNotice(path, notice);
}

// A damaged log kept by an earlier open whose notice was never shown (it was
// stopped first) is told, by one open: a running program that tells it keeps
// its mark locked.
void tellUntoldDamage(const QString& path, bool writable)
{
    for (const auto& [mark, notice] : untoldDamage(path, false)) {
        if (writable) {
            if (holdMark(mark)) queueNotice(path, notice, mark);
            continue;
        }
        // Its mark stays: an open that cannot write tells it once.
        if (!markFree(mark)) continue;
        {
            std::lock_guard<std::mutex> lock(notices().mutex);
            if (notices().toldReadOnly.contains(mark)) continue;
            notices().toldReadOnly.insert(mark);
        }
        queueNotice(path, notice);
    }
}

} // namespace

LogCheck::LogCheck(const QString& path, bool writable) : m_writable(writable)
{
    // Cheap when there is no log with changes (a program that closed removed it).
    struct stat log {};
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    if (::lstat(logName.constData(), &log) == 0 && S_ISREG(log.st_mode)
        && log.st_size >= LogReader::kHeaderBytes + LogReader::kFrameHeaderBytes + kSmallestPage) {
        m_lock = std::unique_lock<std::mutex>(checkMutex());
        try {
            check(path);
            // Closed before the program's own connection opens: it reads the index on its own.
            sqlite3_close_v2(std::exchange(m_reader, nullptr));
            closeTheFile();
        } catch (...) {
            sqlite3_close_v2(m_reader);
            closeTheFile();
            if (m_indexFd >= 0) releaseIndex(m_indexFd);
            if (m_logFd >= 0) ::close(m_logFd);
            throw;
        }
    }
    // Once the log was acted on, here or by a program waited for: its notice is that program's.
    tellUntoldDamage(path, writable);
}

LogCheck::~LogCheck()
{
    sqlite3_close_v2(m_reader);
    closeTheFile();
    // Kept while the program's first connection takes the index's lock over.
    if (m_indexFd >= 0) releaseIndex(m_indexFd);
    if (m_logFd >= 0) ::close(m_logFd);
}

int LogCheck::fileHandle(const QString& path)
{
    if (m_fileFd < 0) m_fileFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return m_fileFd;
}

// After the reader: no connection of the program is on the file, whose locks the close would drop.
void LogCheck::closeTheFile()
{
    if (m_fileFd >= 0) ::close(std::exchange(m_fileFd, -1));
}

bool LogCheck::lockLog(const QString& path)
{
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    // Another copy of the program checking the same log finishes first,
    // waited for as SQLite waits for a file another program holds, and the
    // open refused as busy past that; a log it moved aside meanwhile is not
    // this one's to look at.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(CompanyDb::kBusyWaitMs);
    for (int round = 0; round < 3 && m_logFd < 0; ++round) {
        const int fd = ::open(logName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        bool locked = false;
        for (int wait = 1; !(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && (errno == EWOULDBLOCK || errno == EINTR);
             wait = std::min(wait * 2, 100)) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) {
                ::close(fd);
                throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1.\n%2")
                                  .arg(path, CompanyDb::busyText()));
            }
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(wait), until - now));
        }
        struct stat held {}, named {};
        if (locked && ::fstat(fd, &held) == 0 && ::lstat(logName.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            m_logFd = fd;
        } else {
            ::close(fd);
        }
    }
    return m_logFd >= 0;
}

bool LogCheck::lockIndex(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0) return false;
    m_indexFd = m_writable ? holdIndex(path, file) : -2;
    if (m_indexFd == -1) return false;
    if (m_indexFd >= 0) return true;
    // An index this user cannot write (an open that cannot write, or another
    // user's): only looked at, as the open that follows reads it.
    m_indexFd = -1;
    return !heldElsewhere(path);
}

void LogCheck::check(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 || handlesHere(file) > 0 || !lockLog(path)) return;
    // The index is read before any connection is made: the first one starts it afresh.
    if (!lockIndex(path)) return;
    logStep("visto");

    // Each fact is read once, before any connection that may write is made
    // (they open and close the file outside their locks): the file's first
    // page and the record the header names always; what needs the file alone
    // read (its schema, the record's second copy, whether it is whole) only
    // when those do not tell the log the file's own, through one connection.
    const FileStart start = fileStartOf(path);
    FileAlone alone(path);
    // Read through the handle that holds its lock: a close of another would drop it.
    const LogContents log = readLog(m_logFd, m_indexFd >= 0 ? readLogIndex(m_indexFd) : indexBeside(path));
    LogFacts facts;
    facts.journalBeside = hotJournalBeside(path);
    std::vector<bool> clerks;   // by save: whether it is a clerk's, not the program's own
    std::vector<quint32> places;   // the record's pages
    facts.damage.damaged = log.damaged;
    facts.damage.takenBytes = log.takenBytes;
    quint32 secondPage = 0;
    const auto readChain = [&](quint32 second) {
        secondPage = second;
        ChainRead chain;
        if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            chain = chainOf(fd, start, secondPage, log);
            ::close(fd);
        }
        facts.file = chain.file;
        places = chain.places;
        facts.transactions = chain.transactions;
        facts.beyond = chain.beyond;
        // The saves the log held: its committed transactions, but for the
        // program's own (their records tell them; an older program's wrote
        // the record's pages alone).
        facts.damage.saves = facts.damage.savesTaken = 0;
        clerks.clear();
        for (size_t i = 0; i < log.saves.size(); ++i) {
            const std::vector<quint32>& pages = log.saves[i];
            const bool own = log.ownSaves[i] || std::all_of(pages.begin(), pages.end(), [&](quint32 p) {
                return p == 1 || std::find(chain.places.begin(), chain.places.end(), p) != chain.places.end();
            });
            clerks.push_back(!own);
            if (own) continue;
            ++facts.damage.saves;
            if (i < log.transactions.size()) ++facts.damage.savesTaken;
        }
    };
    readChain(0);
    // A log SQLite takes nothing of leaves the file as it is.
    LogVerdict verdict{LogVerdict::Own, {}, facts.damage};
    if (log.changes()) {
        verdict = judgeLog(facts);
        if (verdict.kind != LogVerdict::Own) {
            if (const quint32 second = alone.secondRecordPage()) readChain(second);
            if (facts.file.named && facts.file.second && facts.file.named->previous != facts.file.second->previous)
                facts.secondRecordStep = alone.hasSecondRecordStep();
            facts.database = start.database();
            facts.wholeAlone = [&alone] {
                const ShownWhile shown;
                return alone.wholeApartFromRecord();
            };
            verdict = judgeLog(facts);
        }
    }
    if (verdict.kind == LogVerdict::CannotTell) {
        if (m_writable) {
            // Nothing is merged into the file until what comes out is known.
            // The reader is closed only once the log was acted on: its close
            // drops the program's locks on the index, the "in use" one held
            // meanwhile.
            m_reader = readerThroughTheLog(path);
            verdict = judgeByReading(alone, m_reader, start, verdict.damage, path);
        } else {
            // An open that cannot write reads the log through the copy it
            // reads the file through (ReadOnlyCopy.h): nothing is made beside
            // the file. The file alone is read from the copy too, as it was
            // when the log was: another program may write the file meanwhile.
            // The program's own handle on the file goes first: it would count
            // as a connection of the program's there.
            alone.close();
            const std::shared_ptr<const ReadOnlyCopy> copy = ReadOnlyCopy::of(path);
            if (copy && !copy->fileAlone()) {
                FileAlone copied(copy->file());
                sqlite3* reader = nullptr;
                if (sqlite3_open_v2(QFile::encodeName(copy->file()).constData(), &reader,
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
                    != SQLITE_OK)
                    sqlite3_close_v2(std::exchange(reader, nullptr));
                const auto close = qScopeGuard([reader] { sqlite3_close_v2(reader); });
                verdict = judgeByReading(copied, reader, start, verdict.damage, path);
            }
        }
    }
    m_recordWhole = facts.file.named && facts.file.second;
    switch (verdict.kind) {
    case LogVerdict::NotOwn:
    case LogVerdict::CannotCheck:
        setAside(path, verdict.reason, verdict.kind == LogVerdict::NotOwn);
        return;
    case LogVerdict::NeededByFile:
        // Its first page, when the file's own cannot be read, is the log's.
        if (!start.usable()) m_pageOneHeader = log.pageOneHeader;
        tellNeeded(path, verdict.reason);
        break;
    case LogVerdict::Own:
        if (!start.usable()) m_pageOneHeader = log.pageOneHeader;
        // A checkpoint may have written pages past the damage: they are not
        // written over (a log SQLite takes nothing of is the file's only when
        // its record was written from past the damage).
        if (verdict.damage.damaged && (log.changes() || recordPastDamage(facts)))
            writeInPlanned(path, m_logFd, log, places, clerks, verdict.damage);
        break;
    case LogVerdict::CannotTell:
        break;
    }
    if (!verdict.damage.damaged) return;
    // Told by what the company holds after the open, by the record it holds:
    // the file (or the copy read in its place) with what SQLite takes of the
    // log (logFd) beside it.
    const auto heldIn = [&](const QString& file, int logFd) {
        const LogContents now = readLog(logFd, LogIndex{});
        ChainRead chain;
        if (const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            chain = chainOf(fd, fileStartOf(file), secondPage, now);
            ::close(fd);
        }
        return verdict.damage.stateWhole ? clerkSavesHeld(log, clerks, recordHeld(chain.file, chain.transactions)) : -1;
    };
    if (m_writable) {
        keepDamagedLog(path, m_logFd, m_indexFd, verdict.damage, fileHandle(path), [&] { return heldIn(path, m_logFd); });
        return;
    }
    // An open that cannot write reads a copy (ReadOnlyCopy.h): what the
    // file would get goes into the copy, and the file and its log stay as
    // they are. Without one, SQLite reads them as it takes them.
    LogDamage told = verdict.damage;
    int held = -1;
    if (told.fileBytes >= 0) {
        alone.close();
        if (const std::shared_ptr<const ReadOnlyCopy> copy = ReadOnlyCopy::of(path); copy && !copy->fileAlone()) {
            const QString copyLog = copy->file() + QStringLiteral("-wal");
            if (const int fd = ::open(QFile::encodeName(copyLog).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
                // Written in once: a copy read again has its log empty.
                struct stat st {};
                if (::fstat(fd, &st) == 0 && (st.st_size == 0 || (writeIn(copy->file(), fd, told) && ::ftruncate(fd, 0) == 0)))
                    held = heldIn(copy->file(), fd);
                else
                    told.fileBytes = -1;
                ::close(fd);
            }
        } else {
            told.fileBytes = -1;
        }
    }
    if (told.fileBytes < 0) {
        told.savesTaken = facts.damage.savesTaken;
        held = clerkSavesHeld(log, clerks, recordHeld(facts.file, facts.transactions));
    }
    if (held >= 0) told.savesTaken = held;
    tellDamagedReadOnly(path, m_logFd, told);
}


void LogCheck::setAside(const QString& path, const QString& what, bool checked)
{
    const QString whose = checked ? QStringLiteral("que no es suyo")
                                  : QStringLiteral("que no se pudo comprobar que sea suyo");
    QString notice;
    if (!m_writable) {
        // Nothing is moved: the file is read alone, as it lies.
        m_fileAlone = true;
        if (!firstTellingReadOnly(path, m_logFd, QStringLiteral("ajeno"))) return;
        notice = QStringLiteral("La base de datos de la empresa %1 tiene junto a ella un registro de cambios sin aplicar %2: "
                                "%3.\nEse registro no se leyó: la empresa se muestra como la tiene el archivo, y el archivo "
                                "y el registro quedaron como estaban.")
                     .arg(QDir::toNativeSeparators(path), whose, what);
    } else {
        const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
        const QString kept = keptName(path, checked ? QStringLiteral("ajeno") : QStringLiteral("sin-comprobar"));
        const QString keptFile = keptFileOf(path, kept);
        // The file as it was beside the log, kept with it before the log
        // leaves its place: the two read together elsewhere as SQLite would
        // have read them here. Without it, nothing is moved.
        if (const int error = keepFileCopy(fileHandle(path), keptFile))
            throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro de "
                                         "cambios sin aplicar %2 (%3), y para apartarlo %4")
                              .arg(QDir::toNativeSeparators(path), whose, what, copyFailure(path, error)));
        logStep("archivo");
        // Its index goes with it: what it counts is of the log no longer there.
        invalidateIndex(m_indexFd);
        if (::rename(logName.constData(), QFile::encodeName(kept).constData()) != 0) {
            const int error = errno;
            ::unlink(QFile::encodeName(keptFile).constData());
            throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro de "
                                         "cambios sin aplicar %2 (%3), y no se pudo apartar.\nDetalle: %4")
                              .arg(QDir::toNativeSeparators(path), whose, what, moveFailure(error)));
        }
        syncFolderOf(kept);
        logStep("apartado");
        // What the open does to the file after: with a copy of the record
        // unreadable (or missing) it makes the record again there.
        const QString done = m_recordWhole
            ? QStringLiteral(" y el archivo de la empresa no se modificó")
            : QStringLiteral(" (en el archivo de la empresa solo se rehízo el control de grabaciones que el programa lleva "
                             "en él)");
        notice = QStringLiteral("La base de datos de la empresa %1 tenía junto a ella un registro de cambios sin aplicar %2: "
                                "%3.\nEse registro no se aplicó%4: se guardó aparte como %5, con una copia del archivo de "
                                "la empresa tal como estaba, %6. Si se comprueba que sí es de esta empresa, el administrador "
                                "del equipo puede aplicarlo a esa copia, en otra carpeta, y consultar lo que guardaba, como "
                                "indica el archivo README del programa. La empresa sigue en su archivo: lo que se grabe "
                                "desde ahora queda solo en él.")
                     .arg(QDir::toNativeSeparators(path), whose, what, done, QDir::toNativeSeparators(kept),
                          QDir::toNativeSeparators(keptFile));
    }
    queueNotice(path, notice);
}

// A log that could not be checked, taken because the file cannot be read
// whole without it.
void LogCheck::tellNeeded(const QString& path, const QString& why)
{
    if (!m_writable && !firstTellingReadOnly(path, m_logFd, QStringLiteral("necesario"))) return;
    // An open that cannot write only reads through it.
    queueNotice(path,
                QStringLiteral("La base de datos de la empresa %1 %2 junto a ella un registro de cambios sin aplicar que "
                               "no se pudo comprobar que sea suyo: %3.\nComo el archivo de la empresa no se puede leer "
                               "completo sin ese registro, %4. Revise los últimos documentos que se grabaron.")
                    .arg(QDir::toNativeSeparators(path), m_writable ? QStringLiteral("tenía") : QStringLiteral("tiene"), why,
                         m_writable ? QStringLiteral("se aplicó")
                                    : QStringLiteral("la empresa se muestra con él; el archivo y el registro quedaron "
                                                     "como estaban")));
}


LogVerdict judgeLog(const LogFacts& facts)
{
    const auto verdict = [&facts](LogVerdict::Kind kind, const QString& reason = {}) {
        return LogVerdict{kind, reason, facts.damage};
    };
    const QString notOwn = QStringLiteral("sus cambios no continúan los que tiene el archivo: son de otra copia de la base "
                                          "de datos");
    // SQLite puts the file back from its journal first: a file written so was not in a log of its own.
    if (facts.journalBeside)
        return verdict(LogVerdict::NotOwn,
                       QStringLiteral("sus cambios no continúan los que tiene el archivo: el archivo quedó con una "
                                      "grabación sin terminar hecha fuera de ese registro"));
    // Transactions without a record of their own (a tool's, an older
    // program's) leave the log to be read; those with one still tell where
    // it comes from: a tool's VACUUM on a copy rewrites the copy's record.
    std::vector<const ChainLink*> links;
    QString unrecorded;
    for (const std::optional<ChainLink>& t : facts.transactions) {
        if (!t) {
            if (unrecorded.isEmpty()) unrecorded = QStringLiteral("una transacción del registro no lleva el del programa");
            continue;
        }
        // A tool that rewrote the record's page as it was (a VACUUM) set no record of its own.
        if (!links.empty() && *t == *links.back()) {
            if (unrecorded.isEmpty()) unrecorded = QStringLiteral("una transacción del registro repite el de la anterior");
            continue;
        }
        links.push_back(&*t);
    }
    if (links.empty())
        return verdict(LogVerdict::CannotTell,
                       unrecorded.isEmpty() ? QStringLiteral("el registro no tiene transacciones") : unrecorded);
    for (size_t i = 1; i < links.size(); ++i)
        if (links[i]->previous != links[i - 1]->value) return verdict(LogVerdict::NotOwn, notOwn);
    const FileRecords& file = facts.file;
    std::vector<const ChainLink*> own;
    if (file.named) own.push_back(&*file.named);
    // Copies that went apart other than by damage in place (which leaves
    // their previous values alike), on a file an earlier writer of the first
    // alone may have written: the first, which every writer sets, decides.
    if (file.second && (!file.named || file.named->previous == file.second->previous || facts.secondRecordStep))
        own.push_back(&*file.second);
    if (own.empty()) {
        if (!unrecorded.isEmpty()) return verdict(LogVerdict::CannotTell, unrecorded);
        // A file that never had a record, and a log that gave it its first
        // (an older program's): nothing to read it against. A file that names
        // a record it cannot read is never taken for such a log's, whatever
        // its first page: copies given their first record share it.
        if (!file.kept && links.front()->previous == QByteArray(links.front()->previous.size(), '\0'))
            return verdict(LogVerdict::CannotTell, QStringLiteral("el archivo no tenía el registro del programa"));
        // A file that is no database at all has no records to read: reading it tells it is not a company's.
        if (!facts.database) return verdict(LogVerdict::CannotTell, QStringLiteral("el archivo no es una base de datos"));
        return verdict(!facts.wholeAlone || facts.wholeAlone() ? LogVerdict::CannotCheck : LogVerdict::NeededByFile,
                       QStringLiteral("el control de grabaciones que el programa lleva en el archivo está dañado y no se "
                                      "puede leer"));
    }
    // The value the file holds comes right before the log, or is one of the
    // log's own (a checkpoint wrote some of it before the crash, maybe past
    // a frame damaged since).
    // With transactions that carry none, the log is read as well.
    const LogVerdict::Kind continued = unrecorded.isEmpty() ? LogVerdict::Own : LogVerdict::CannotTell;
    for (const ChainLink* o : own) {
        if (o->value == links.front()->previous) return verdict(continued, unrecorded);
        for (const ChainLink* l : links)
            if (o->value == l->value) return verdict(continued, unrecorded);
        for (const ChainLink& b : facts.beyond)
            if (o->value == b.value) return verdict(continued, unrecorded);
    }
    return verdict(LogVerdict::NotOwn, notOwn);
}

void setShownWhileChecking(std::function<void(bool)> shown)
{
    std::lock_guard<std::mutex> lock(shownWhileChecking().mutex);
    shownWhileChecking().shown = std::move(shown);
}

QStringList takeLogNotices(const QString& path)
{
    std::lock_guard<std::mutex> lock(notices().mutex);
    // Asked at every open: the name is resolved only when something waits to be told.
    if (notices().byFile.isEmpty() && notices().untoldMarks.isEmpty()) return {};
    const QString key = noticeKey(path);
    for (const QString& mark : notices().untoldMarks.take(key))
        if (!notices().takenMarks[key].contains(mark)) notices().takenMarks[key] << mark;
    if (notices().takenMarks.contains(key)) notices().takenFrom.insert(path, key);
    return notices().byFile.take(key);
}

void logNoticesShown(const QString& path)
{
    QStringList marks;
    {
        std::lock_guard<std::mutex> lock(notices().mutex);
        // Asked at every open: the name is resolved only when something was shown.
        if (notices().takenMarks.isEmpty()) return;
        const QString key = notices().takenFrom.contains(path) ? notices().takenFrom.take(path) : noticeKey(path);
        marks = notices().takenMarks.take(key);
    }
    // Shown and answered: a later open no longer tells them. Removed before
    // their locks go, so no other open takes them up.
    for (const QString& mark : marks) {
        ::unlink(QFile::encodeName(mark).constData());
        releaseMark(mark);
    }
}

void setLogStepWatch(std::function<void(const char*)> watch)
{
    std::lock_guard<std::mutex> lock(notices().mutex);
    notices().stepWatch = std::move(watch);
}

void removeEmptyLogsNoOneHas(const QString& path, bool wal, bool shm)
{
    if (!wal && !shm) return;
    const QByteArray file = QFile::encodeName(path), index = QFile::encodeName(path + QStringLiteral("-shm")),
                     log = QFile::encodeName(path + QStringLiteral("-wal"));
    // A connection of this program on them would not stop these locks (its
    // locks are the program's), and a close of a handle would drop them: the
    // caller's own connection, which holds no lock, is the only one allowed.
    struct stat db {}, named {};
    if (::stat(file.constData(), &db) != 0 || handlesHere(db) > 1) return;
    if (::lstat(index.constData(), &named) == 0 && (!S_ISREG(named.st_mode) || handlesHere(named) > 0)) return;
    const int dbFd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
    if (dbFd < 0) return;
    const auto lock = [](int fd, short type, off_t start, off_t length) {
        struct flock l {};
        l.l_type = type;
        l.l_whence = SEEK_SET;
        l.l_start = start;
        l.l_len = length;
        return ::fcntl(fd, F_SETLK, &l) == 0;
    };
    // SQLite's lock bytes. Every program that has the index keeps its "in
    // use" byte: held here, none can use the index meanwhile (SQLite tries
    // again, and makes it anew once it is gone). A program takes a shared
    // lock (on one of the shared bytes) before it opens the log, and none
    // can while the pending byte is held: the log goes only while this
    // program holds both, as a connection that writes the file whole does.
    // A program that holds the file (in rollback mode it keeps the pending
    // byte) may let go at any moment, and one that opens then would write
    // into a log no longer there: the log is left to them.
    int indexFd = -1;
    const bool indexThere = ::lstat(index.constData(), &named) == 0;
    bool indexHeld = false;
    if (indexThere) {
        indexFd = ::open(index.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        indexHeld = indexFd >= 0 && ::fstat(indexFd, &st) == 0 && st.st_ino == named.st_ino && st.st_dev == named.st_dev
            && lock(indexFd, F_WRLCK, kIndexInUseByte, 1);
    }
    const bool fileHeld = (indexHeld || !indexThere) && lock(dbFd, F_WRLCK, kPendingByte, 1)
        && lock(dbFd, F_WRLCK, kSharedFirst, kSharedSize);
    if ((wal && fileHeld) || (shm && indexHeld)) {
        logStep("vacios");
        struct stat l {};
        const bool logEmpty = ::lstat(log.constData(), &l) != 0 || l.st_size == 0;
        const auto remove = [](const QByteArray& name) {
            struct stat st {};
            if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                ::unlink(name.constData());
        };
        if (wal && fileHeld && logEmpty) remove(log);
        // An index beside a log with something in it is that log's.
        if (shm && indexHeld && logEmpty) remove(index);
    }
    // No other handle of the program is on them but the caller's, which holds no lock: only these locks go.
    if (indexFd >= 0) ::close(indexFd);
    ::close(dbFd);
}

void logStep(const char* step)
{
    std::function<void(const char*)> watch;
    {
        std::lock_guard<std::mutex> lock(notices().mutex);
        watch = notices().stepWatch;
    }
    if (watch) watch(step);
}


} // namespace kelo::companydb

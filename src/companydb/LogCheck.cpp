#include "LogCheck.h"
#include "CommitChain.h"
#include "LogReader.h"
#include "ReadOnlyCopy.h"
#include "Statement.h"
#include "platform/data/DbError.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <optional>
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
    QSet<QString> toldReadOnly;   // what was told of logs beside files that cannot be written, by their state
};

Notices& notices()
{
    static Notices n;
    return n;
}

QString noticeKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

constexpr qint64 kSmallestPage = 512;
// SQLite's index file: every connection that has it open keeps a read lock
// on this byte (the first one takes it whole to know it is the first).
constexpr off_t kIndexInUseByte = 128;
constexpr int kHeaderBytes = 100;

// What SQLite would write from the log into the file: its committed
// transactions, each with the records of the chain it sets (by page), and
// the header of page 1 as the newest committed frame of it has it ("" when
// no committed frame holds page 1); and whether it drops work that was
// confirmed (damaged), and how many bytes of the log it takes.
struct LogContents {
    qint64 pageSize = 0;
    QByteArray pageOneHeader;
    using Links = std::vector<std::pair<quint32, ChainLink>>;
    std::vector<Links> transactions;
    bool damaged = false;
    qint64 takenBytes = 0;
    bool changes() const { return !transactions.empty(); }
};

// The log's index, when it lies beside it as the last writer left it.
LogIndex indexBeside(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const LogIndex out = readLogIndex(fd);
    if (fd >= 0) ::close(fd);
    return out;
}

LogContents readLog(int fd, const LogIndex& index)
{
    LogContents out;
    LogReader log(fd);
    out.pageSize = log.pageSize();
    QByteArray pendingPageOne;
    LogContents::Links links;
    while (log.next()) {
        if (log.page() == 1) pendingPageOne = QByteArray(reinterpret_cast<const char*>(log.data()), kHeaderBytes);
        if (std::optional<ChainLink> link = linkIn(log.data(), log.pageSize())) {
            // A page written again in one transaction: its last frame holds.
            auto same = std::find_if(links.begin(), links.end(), [&](const auto& l) { return l.first == log.page(); });
            if (same != links.end()) links.erase(same);
            links.emplace_back(log.page(), std::move(*link));
        }
        if (log.commits()) {
            out.transactions.push_back(std::move(links));
            links.clear();
            if (!pendingPageOne.isEmpty()) out.pageOneHeader = pendingPageOne;
        }
    }
    // The index tells what was confirmed wherever the damage lies, the log's
    // header included; without it, committed work past the point SQLite
    // stops at tells damage in the log's middle (a crash cuts only its end).
    out.damaged = indexes(index, log) ? log.taken() < qint64(index.lastCommitted) : log.committedPastEnd();
    out.takenBytes = log.taken() > 0 ? log.frameOffset(log.taken() + 1) : 0;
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
    bool read = false;
    // The header says how the file is read (it begins as a database's, with a page size).
    bool usable() const { return read && pageSizeIn(header) != 0; }
};

FileStart fileStartOf(int fd)
{
    FileStart out;
    out.read = ::pread(fd, out.header, kHeaderBytes, 0) == kHeaderBytes;
    return out;
}

// The page of the record's second copy, as the file alone names it in its
// schema; 0 when it cannot be read or names none.
quint32 secondRecordPage(const QString& path);

// What the chain is read from: the file's records, and the record of each
// committed transaction of the log (none when it carries none).
struct ChainRead {
    FileRecords file;
    std::vector<std::optional<ChainLink>> transactions;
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
    if (!file.read || log.pageSize == 0) return out;
    // A damaged page-size field is read past with the log's, which a file's own log has.
    const qint64 pageSize = pageSizeIn(file.header) != 0 ? pageSizeIn(file.header) : log.pageSize;
    if (pageSize != log.pageSize) return out;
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
    return out;
}

// True when this program has the file open: the log is then its own
// connections', and no file of the database may be opened and closed here.
// Told by the program's open files; when they cannot be read, taken as open.
bool openHere(const struct stat& file)
{
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return true;
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        if (e->d_name[0] != '.' && ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && st.st_dev == file.st_dev
            && st.st_ino == file.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// True when another running program keeps the log's index open (or it
// cannot be told): it reads the file through the log, which is then its own.
bool heldElsewhere(const QString& index)
{
    const int fd = ::open(QFile::encodeName(index).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno != ENOENT;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kIndexInUseByte;
    l.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &l) != 0 || l.l_type != F_UNLCK;
    ::close(fd);
    return held;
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

// The file as it lies, without its log (and without touching anything beside
// it); null when it cannot be opened.
sqlite3* openTheFileAlone(const QString& path)
{
    const QByteArray uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK)
        return db;
    sqlite3_close_v2(db);
    return nullptr;
}

Company companyOfTheFileAlone(const QString& path)
{
    Company out;
    if (sqlite3* db = openTheFileAlone(path)) {
        out = companyOf(db);
        sqlite3_close_v2(db);
    }
    return out;
}

quint32 secondRecordPage(const QString& path)
{
    quint32 page = 0;
    if (sqlite3* db = openTheFileAlone(path)) {
        Statement st(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1");
        if (st.prepared()) {
            st.bindText(1, kSecondRecordTable);
            if (st.next() && st.integer(0) > 1 && st.integer(0) <= 0xffffffff) page = quint32(st.integer(0));
        }
        sqlite3_close_v2(db);
    }
    return page;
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

// What the file read alone finds wrong (cannotTell when it cannot be read for it).
Findings findingsAlone(const QString& path)
{
    Findings out;
    sqlite3* db = openTheFileAlone(path);
    if (!db) {
        out.cannotTell = true;
        return out;
    }
    out = findingsOf(db);
    sqlite3_close_v2(db);
    return out;
}

// What the file read through the log says of the log.
struct LogVerdict {
    // Why it is not the file's: another company, another database, a finding
    // the file alone does not show; "" when it is the file's or nothing can be
    // told of it.
    QString notOwn;
    // Errors that say nothing of the log (busy, input and output, memory).
    bool cannotTell = false;
};

// Why a log is not the file's when the file would read damaged through it.
// SQLite's own words for what it finds are English: they are not passed on.
const QString kDamagedText = QStringLiteral("con él el archivo quedaría dañado");

// The log is the file's when the file read through it is the same company
// and every finding through it is found in the file alone, word for word:
// the log adds no damage of its own. A log of another copy leaves pages of
// its state among the file's, which integrity_check tells (an index against
// its table, a tree against its pages); a damaged file keeps its own log.
LogVerdict whatTheLogIs(sqlite3* reader, const Company& alone, const QString& path)
{
    LogVerdict out;
    const Company merged = companyOf(reader);
    if (!merged.read) {
        if (damage(merged.code))
            out.notOwn = kDamagedText;
        else if ((merged.code & 0xff) == SQLITE_ERROR)
            out.notOwn = QStringLiteral("no es de una base de datos de empresa");
        else
            out.cannotTell = true;
        return out;
    }
    if (merged.name != alone.name) {
        out.notOwn = QStringLiteral("sus cambios son de la empresa \"%1\" y el archivo es de la empresa \"%2\"")
                         .arg(merged.name, alone.name);
        return out;
    }
    const Findings through = findingsOf(reader);
    if (through.cannotTell) {
        out.cannotTell = true;
        return out;
    }
    if (through.lines.isEmpty()) return out;
    const Findings fileAlone = findingsAlone(path);
    const QSet<QString> found(fileAlone.lines.cbegin(), fileAlone.lines.cend());
    for (const QString& line : through.lines) {
        if (!found.contains(line)) {
            out.notOwn = kDamagedText + QStringLiteral(": la revisión de su estructura encuentra errores que el archivo "
                                                       "solo no tiene");
            return out;
        }
    }
    return out;
}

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

// True when the file begins as an SQLite database does (read before any
// connection to it is made).
bool databaseHeader(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char h[16] = {};
    const bool database = ::pread(fd, h, sizeof h, 0) == ssize_t(sizeof h) && std::memcmp(h, "SQLite format 3", 16) == 0;
    ::close(fd);
    return database;
}

// A name beside the file that SQLite never takes for a log, saying what the log is.
QString keptName(const QString& path, const QString& what = QStringLiteral("ajeno"))
{
    const QString base = path + QStringLiteral("-wal.") + what + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    struct stat st {};
    for (int n = 2; ::lstat(QFile::encodeName(name).constData(), &st) == 0; ++n) name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// Why the log could not be moved aside, in the user's words.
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
    case EBUSY:
        return QStringLiteral("el registro está en uso");
    default:
        return QStringLiteral("el sistema no lo permitió (error %1)").arg(error);
    }
}

// Copies the whole log to a new file, on the disk before SQLite writes any
// of it in; 0, or why not (errno).
int copyWhole(int fd, const QString& to, mode_t mode)
{
    const QByteArray name = QFile::encodeName(to);
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0666);
    if (out < 0) return errno;
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        for (ssize_t put = 0; put < got && !error;) {
            const ssize_t n = ::write(out, buffer.data() + put, size_t(got - put));
            if (n < 0) error = errno;
            else put += n;
        }
        if (error) break;
        at += got;
    }
    if (!error && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && !error) error = errno;
    if (error) {
        ::unlink(name.constData());
        return error;
    }
    if (const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// A crash log that lost work a writer was told went through: SQLite writes
// in what it still takes and drops the rest. The whole log is kept first and
// the user told; then the log is cut to what SQLite takes, so that later
// crashes, which write on from there, never tell this damage again.
// Nothing for a log set aside meanwhile.
void keepDamagedLog(const QString& path, int fd, qint64 takenBytes)
{
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(logName.constData(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino)
        return;
    const QString kept = keptName(path, QStringLiteral("dañado"));
    if (const int error = copyWhole(fd, kept, held.st_mode))
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro de "
                                     "cambios sin aplicar que está dañado, y no se pudo guardar una copia de él.\n"
                                     "Detalle: %2")
                          .arg(QDir::toNativeSeparators(path),
                               error == EACCES || error == EPERM
                                   ? QStringLiteral("el usuario no tiene permiso para crear archivos en esa carpeta")
                                   : moveFailure(error)));
    // The copy is on the disk: what SQLite drops is kept there.
    if (const int w = ::open(logName.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW); w >= 0) {
        struct stat cut {};
        if (::fstat(w, &cut) == 0 && cut.st_dev == held.st_dev && cut.st_ino == held.st_ino && ::ftruncate(w, takenBytes) == 0)
            ::fsync(w);
        ::close(w);
    }
    const QString notice =
        QStringLiteral("La base de datos de la empresa %1 tenía junto a ella un registro de cambios sin aplicar que está "
                       "dañado: lo último que se grabó antes de que el programa se cerrara sin terminar no se pudo aplicar "
                       "completo al archivo.\nRevise los últimos documentos que se grabaron antes de volver a ingresar "
                       "alguno. El registro completo se guardó aparte como %2.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept));
    std::lock_guard<std::mutex> lock(notices().mutex);
    notices().byFile[noticeKey(path)] << notice;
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
void tellDamagedReadOnly(const QString& path, int logFd)
{
    if (!firstTellingReadOnly(path, logFd, QStringLiteral("dañado"))) return;
    const QString notice =
        QStringLiteral("La base de datos de la empresa %1 tiene junto a ella un registro de cambios sin aplicar que está "
                       "dañado: lo último que se grabó antes de que el programa se cerrara sin terminar no se puede leer "
                       "completo, y la empresa se muestra sin ello.\nEl archivo y el registro quedaron como estaban.")
            .arg(QDir::toNativeSeparators(path));
    std::lock_guard<std::mutex> lock(notices().mutex);
    notices().byFile[noticeKey(path)] << notice;
}

} // namespace

LogCheck::LogCheck(const QString& path, bool writable) : m_writable(writable)
{
    // Cheap when there is no log with changes (a program that closed removed it).
    struct stat log {};
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    if (::lstat(logName.constData(), &log) != 0 || !S_ISREG(log.st_mode)
        || log.st_size < LogReader::kHeaderBytes + LogReader::kFrameHeaderBytes + kSmallestPage)
        return;
    m_lock = std::unique_lock<std::mutex>(checkMutex());
    try {
        check(path);
        if (m_damaged && m_writable) keepDamagedLog(path, m_logFd, m_takenBytes);
        if (m_damaged && !m_writable && !m_fileAlone) tellDamagedReadOnly(path, m_logFd);
    } catch (...) {
        if (m_reader) sqlite3_close_v2(m_reader);
        if (m_logFd >= 0) ::close(m_logFd);
        throw;
    }
}

LogCheck::~LogCheck()
{
    if (m_reader) sqlite3_close_v2(m_reader);
    if (m_logFd >= 0) ::close(m_logFd);
}

bool LogCheck::lockLog(const QString& path)
{
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    // Another copy of the program checking the same log finishes first; a
    // log it moved aside meanwhile is not this one's to look at.
    for (int round = 0; round < 3 && m_logFd < 0; ++round) {
        const int fd = ::open(logName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(logName.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_logFd = fd;
        } else {
            ::close(fd);
        }
    }
    return m_logFd >= 0;
}

void LogCheck::check(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 || openHere(file) || !lockLog(path)) return;
    // The index is read before any connection is made: the first one starts it afresh.
    if (heldElsewhere(path + QStringLiteral("-shm"))) return;
    const LogContents log = readLog(m_logFd, indexBeside(path));
    m_damaged = log.damaged;
    m_takenBytes = log.takenBytes;
    if (!log.changes()) return;

    // Read before any connection that may write is made (they open and close
    // the file outside their locks). The record's second copy is looked for
    // (in the file's schema) only when the first does not tell the log the
    // file's own.
    FileStart start;
    const auto decide = [&](quint32 secondPage) {
        ChainRead chain;
        if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            start = fileStartOf(fd);
            chain = chainOf(fd, start, secondPage, log);
            ::close(fd);
        }
        return decideByChain(chain.file, chain.transactions);
    };
    LogDecision decision = decide(0);
    if (decision.kind != LogDecision::Own)
        if (const quint32 second = secondRecordPage(path)) decision = decide(second);
    // A file that is no database at all has no records to read: reading it tells it is not a company's.
    if (decision.kind == LogDecision::CannotCheck && !databaseHeader(path)) decision.kind = LogDecision::CannotTell;
    switch (decision.kind) {
    case LogDecision::Own:
        // Its first page, when the file's own cannot be read, is the log's.
        if (!start.usable()) m_pageOneHeader = log.pageOneHeader;
        return;
    case LogDecision::NotOwn:
    case LogDecision::CannotCheck:
        setAside(path, decision.reason, decision.kind == LogDecision::NotOwn);
        return;
    case LogDecision::CannotTell:
        if (m_writable)
            checkByReading(path, start.usable() ? QByteArray() : log.pageOneHeader);
        else
            checkReadOnlyByReading(path);
        return;
    }
}

// The chain cannot tell (a transaction of the log carries no record: a
// tool's, or an older program's; or no record of the file can be read): what
// the file reads as, alone and through the log, tells. That reads the whole
// file: seconds on a year of data.
void LogCheck::checkByReading(const QString& path, const QByteArray& logPageOne)
{
    const ShownWhile shown;
    const Company alone = companyOfTheFileAlone(path);
    if (!alone.read && (alone.code & 0xff) == SQLITE_ERROR)
        // Another program's database with its own log: refused before anything is written into it.
        throw DbError(QStringLiteral("El archivo %1 no es una base de datos de empresa.\nDetalle: no tiene la tabla SYSDATA")
                          .arg(path));
    if (!alone.read && !damage(alone.code)) return;   // busy, out of reach: open() says so

    // The log read through a connection that cannot write the file: nothing is
    // merged into it until what comes out is known.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(m_reader);
        m_reader = nullptr;
        return;
    }
    sqlite3_db_config(m_reader, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(m_reader, 10000);
    if (!alone.read) {
        // Nothing to compare with: the log is taken when the file read through
        // it is a company's, whole. Otherwise a database's file keeps as it
        // is, the log set aside; a file of another kind is left as it is with
        // its log, and open() refuses it.
        bool whole = companyOf(m_reader).read;
        if (whole) {
            const Findings through = findingsOf(m_reader);
            whole = through.lines.isEmpty() && !through.cannotTell;
        }
        if (whole) {
            m_pageOneHeader = logPageOne;
            return;
        }
        sqlite3_close_v2(m_reader);
        m_reader = nullptr;
        if (databaseHeader(path))
            setAside(path, QStringLiteral("el archivo no se puede leer y con él tampoco se lee entero"), true);
        return;
    }
    const LogVerdict verdict = whatTheLogIs(m_reader, alone, path);
    const QString& what = verdict.notOwn;
    if (what.isEmpty()) {
        // The file's own (kept open: the first connection takes its index as read),
        // or nothing can be told of it: open() goes on as before.
        if (verdict.cannotTell) {
            sqlite3_close_v2(m_reader);
            m_reader = nullptr;
        }
        return;
    }
    sqlite3_close_v2(m_reader);
    m_reader = nullptr;
    setAside(path, what, true);
}

// An open that cannot write reads the log through the copy it reads the file
// through (ReadOnlyCopy.h): nothing is made beside the file. The file alone
// is read from the copy too, as it was when the log was: another program
// may write the file itself meanwhile.
void LogCheck::checkReadOnlyByReading(const QString& path)
{
    const std::shared_ptr<const ReadOnlyCopy> copy = ReadOnlyCopy::of(path);
    if (!copy || copy->fileAlone()) return;
    const ShownWhile shown;
    const Company alone = companyOfTheFileAlone(copy->file());
    if (!alone.read) return;
    sqlite3* reader = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(copy->file()).constData(), &reader,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK;
    const LogVerdict verdict = opened ? whatTheLogIs(reader, alone, copy->file()) : LogVerdict{};
    sqlite3_close_v2(reader);
    if (!verdict.notOwn.isEmpty()) setAside(path, verdict.notOwn, true);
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
        if (::rename(logName.constData(), QFile::encodeName(kept).constData()) != 0)
            throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro de "
                                         "cambios sin aplicar %2 (%3), y no se pudo apartar.\nDetalle: %4")
                              .arg(QDir::toNativeSeparators(path), whose, what, moveFailure(errno)));
        notice = QStringLiteral("La base de datos de la empresa %1 tenía junto a ella un registro de cambios sin aplicar %2: "
                                "%3.\nEse registro no se aplicó: el archivo de la empresa no se modificó, y el registro se "
                                "guardó aparte como %4.")
                     .arg(QDir::toNativeSeparators(path), whose, what, QDir::toNativeSeparators(kept));
    }
    std::lock_guard<std::mutex> lock(notices().mutex);
    notices().byFile[noticeKey(path)] << notice;
}

LogDecision decideByChain(const FileRecords& file, const std::vector<std::optional<ChainLink>>& transactions)
{
    const LogDecision notOwn{LogDecision::NotOwn, QStringLiteral("sus cambios no continúan los que tiene el archivo: son "
                                                                 "de otra copia de la base de datos")};
    std::vector<const ChainLink*> links;
    for (const std::optional<ChainLink>& t : transactions) {
        if (!t) return {LogDecision::CannotTell, QStringLiteral("una transacción del registro no lleva el del programa")};
        // A tool that rewrote the record's page as it was (a VACUUM) set no record of its own.
        if (!links.empty() && *t == *links.back())
            return {LogDecision::CannotTell, QStringLiteral("una transacción del registro repite el de la anterior")};
        links.push_back(&*t);
    }
    if (links.empty()) return {LogDecision::CannotTell, QStringLiteral("el registro no tiene transacciones")};
    for (size_t i = 1; i < links.size(); ++i)
        if (links[i]->previous != links[i - 1]->value) return notOwn;
    std::vector<const ChainLink*> own;
    if (file.named) own.push_back(&*file.named);
    // Copies that went apart other than by damage in place (which leaves
    // their previous values alike): the first, which every writer sets, decides.
    if (file.second && (!file.named || file.named->previous == file.second->previous)) own.push_back(&*file.second);
    if (own.empty()) {
        // A file that never had a record, and a log that gave it its first: nothing to read it against.
        if (!file.kept && links.front()->previous == QByteArray(links.front()->previous.size(), '\0'))
            return {LogDecision::CannotTell, QStringLiteral("el archivo no tenía el registro del programa")};
        return {LogDecision::CannotCheck, QStringLiteral("el registro de cambios que el programa lleva en el archivo "
                                                         "está dañado y no se puede leer")};
    }
    // The value the file holds comes right before the log, or is one of the
    // log's own (a checkpoint wrote some of it before the crash).
    for (const ChainLink* o : own) {
        if (o->value == links.front()->previous) return {LogDecision::Own, {}};
        for (const ChainLink* l : links)
            if (o->value == l->value) return {LogDecision::Own, {}};
    }
    return notOwn;
}

void setShownWhileChecking(std::function<void(bool)> shown)
{
    std::lock_guard<std::mutex> lock(shownWhileChecking().mutex);
    shownWhileChecking().shown = std::move(shown);
}

QStringList takeLogNotices(const QString& path)
{
    std::lock_guard<std::mutex> lock(notices().mutex);
    return notices().byFile.take(noticeKey(path));
}

bool readThroughLocks(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) == 0 && openHere(file)) return true;
    return heldElsewhere(path + QStringLiteral("-shm"));
}

} // namespace kelo::companydb

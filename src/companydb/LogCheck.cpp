#include "LogCheck.h"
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
};

Notices& notices()
{
    static Notices n;
    return n;
}

QString noticeKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The write-ahead log's layout: a header, then frames of a header and a page.
constexpr qint64 kLogHeader = 32;
constexpr qint64 kFrameHeader = 24;
constexpr qint64 kSmallestPage = 512;
// SQLite's index file: every connection that has it open keeps a read lock
// on this byte (the first one takes it whole to know it is the first).
constexpr off_t kIndexInUseByte = 128;

quint32 be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
quint32 le32(const uchar* p) { return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]; }

void addChecksum(bool bigEndian, const uchar* p, qint64 bytes, quint32 sum[2])
{
    for (qint64 i = 0; i + 8 <= bytes; i += 8) {
        sum[0] += (bigEndian ? be32(p + i) : le32(p + i)) + sum[1];
        sum[1] += (bigEndian ? be32(p + i + 4) : le32(p + i + 4)) + sum[0];
    }
}

// What SQLite would write from the log into the file: whether the log holds
// a committed transaction (a valid header, then frames of its salts in an
// unbroken checksum chain up to a commit, as SQLite reads it back), and the
// header of page 1 as the newest committed frame of it has it ("" when no
// committed frame holds page 1).
struct LogContents {
    bool changes = false;
    QByteArray pageOneHeader;
};

constexpr int kHeaderBytes = 100;

LogContents readLog(int fd)
{
    LogContents out;
    uchar h[kLogHeader];
    if (::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h)) return out;
    const quint32 magic = be32(h);
    const quint32 pageSize = be32(h + 8);
    if ((magic & ~1u) != 0x377f0682u || be32(h + 4) != 3007000u) return out;
    if (pageSize < kSmallestPage || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return out;
    const bool bigEndian = magic & 1;
    quint32 sum[2] = {0, 0};
    addChecksum(bigEndian, h, 24, sum);
    if (sum[0] != be32(h + 24) || sum[1] != be32(h + 28)) return out;
    std::vector<uchar> frame(size_t(kFrameHeader + pageSize));
    QByteArray pendingPageOne;
    for (qint64 at = kLogHeader;; at += qint64(frame.size())) {
        if (::pread(fd, frame.data(), frame.size(), at) != ssize_t(frame.size())) return out;
        const uchar* f = frame.data();
        if (be32(f) == 0 || std::memcmp(f + 8, h + 16, 8) != 0) return out;
        addChecksum(bigEndian, f, 8, sum);
        addChecksum(bigEndian, f + kFrameHeader, pageSize, sum);
        if (sum[0] != be32(f + 16) || sum[1] != be32(f + 20)) return out;
        if (be32(f) == 1) pendingPageOne = QByteArray(reinterpret_cast<const char*>(f + kFrameHeader), kHeaderBytes);
        if (be32(f + 4) != 0) {
            out.changes = true;
            if (!pendingPageOne.isEmpty()) out.pageOneHeader = pendingPageOne;
        }
    }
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

QString damagedText(const QString& finding)
{
    return QStringLiteral("con él el archivo quedaría dañado (%1)").arg(finding);
}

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
            out.notOwn = damagedText(merged.error);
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
            out.notOwn = damagedText(line);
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

// A name beside the file that SQLite never takes for a log.
QString keptName(const QString& path)
{
    const QString base =
        path + QStringLiteral("-wal.ajeno-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    struct stat st {};
    for (int n = 2; ::lstat(QFile::encodeName(name).constData(), &st) == 0; ++n) name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

} // namespace

LogCheck::LogCheck(const QString& path, bool writable)
{
    if (!writable) return;
    // Cheap when there is no log with changes (a program that closed removed it).
    struct stat log {};
    const QByteArray logName = QFile::encodeName(path + QStringLiteral("-wal"));
    if (::lstat(logName.constData(), &log) != 0 || !S_ISREG(log.st_mode)
        || log.st_size < kLogHeader + kFrameHeader + kSmallestPage)
        return;
    m_lock = std::unique_lock<std::mutex>(checkMutex());
    try {
        check(path);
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

void LogCheck::check(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 || openHere(file)) return;
    const QString logPath = path + QStringLiteral("-wal");
    const QByteArray logName = QFile::encodeName(logPath);
    // Another copy of the program checking the same log finishes first; a
    // log it moved aside meanwhile is not this one's to look at.
    for (int round = 0; round < 3 && m_logFd < 0; ++round) {
        const int fd = ::open(logName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return;
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(logName.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_logFd = fd;
        } else {
            ::close(fd);
        }
    }
    if (m_logFd < 0) return;
    const LogContents log = readLog(m_logFd);
    if (!log.changes || heldElsewhere(path + QStringLiteral("-shm"))) return;

    // Reading through the log reads the whole file: seconds on a year of data.
    const ShownWhile shown;
    // Read before any connection is made (it opens and closes the file outside their locks).
    const Company alone = companyOfTheFileAlone(path);
    // A file whose first page is lost, with a copy of that page in its log,
    // is read as it will be after the log; another kind of file is not: open()
    // says what it is.
    const bool pageOneLost = !alone.read && !log.pageOneHeader.isEmpty() && !databaseHeader(path);
    if (!alone.read && !pageOneLost) return;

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
    if (pageOneLost) {
        // Nothing to compare with: the log is taken as the file's when the file
        // read through it is a company's, whole. Otherwise it is left as it is,
        // and open() refuses the file without writing into it.
        bool whole = companyOf(m_reader).read;
        if (whole) {
            const Findings through = findingsOf(m_reader);
            whole = through.lines.isEmpty() && !through.cannotTell;
        }
        if (whole) {
            m_pageOneHeader = log.pageOneHeader;
            return;
        }
        sqlite3_close_v2(m_reader);
        m_reader = nullptr;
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
    const QString kept = keptName(path);
    if (::rename(logName.constData(), QFile::encodeName(kept).constData()) != 0)
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: junto a ella hay un registro de "
                                     "cambios sin aplicar que no es suyo (%2), y no se pudo apartar.\nDetalle: %3")
                          .arg(QDir::toNativeSeparators(path), what, QString::fromLocal8Bit(std::strerror(errno))));
    const QString notice =
        QStringLiteral("La base de datos de la empresa %1 tenía junto a ella un registro de cambios sin aplicar que no "
                       "es suyo: %2.\nEse registro no se aplicó: la empresa se abrió como está en su archivo, que no se "
                       "modificó, y el registro se guardó aparte como %3.")
            .arg(QDir::toNativeSeparators(path), what, QDir::toNativeSeparators(kept));
    std::lock_guard<std::mutex> lock(notices().mutex);
    notices().byFile[noticeKey(path)] << notice;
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

} // namespace kelo::companydb

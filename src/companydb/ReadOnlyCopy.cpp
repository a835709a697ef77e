#include "ReadOnlyCopy.h"
#include "LogReader.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::companydb {

namespace {

const char kPrefix[] = "kelo-copia-";
const char kLock[] = "en-uso";

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Where the file and its log stand now; empty when either is gone.
QByteArray stateOf(const QString& path, const QString& wal)
{
    struct stat f {}, l {};
    if (::stat(QFile::encodeName(path).constData(), &f) != 0 || ::lstat(QFile::encodeName(wal).constData(), &l) != 0)
        return {};
    return QByteArray::number(qint64(f.st_ino)) + ' ' + QByteArray::number(qint64(f.st_size)) + ' '
        + QByteArray::number(qint64(f.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(f.st_mtim.tv_nsec)) + ' '
        + QByteArray::number(qint64(l.st_ino)) + ' ' + QByteArray::number(qint64(l.st_size)) + ' '
        + QByteArray::number(qint64(l.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(l.st_mtim.tv_nsec));
}

// How many frames SQLite takes from the log with no index beside it: those
// up to the last commit. What lies after them is left from an earlier write
// that was not committed, or from a longer log before it restarted.
qint64 framesTaken(const QString& wal)
{
    const int fd = ::open(QFile::encodeName(wal).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    qint64 taken = 0;
    for (LogReader log(fd); log.next();)
        if (log.commits()) taken = log.number();
    ::close(fd);
    return taken;
}

// What a reader reads of the file and its log, told by what they hold and
// not by their times, which a write in the same second keeps: the file's
// header, the log's size and header (its salts and checkpoint number change
// each time it restarts), and the headers of the last frame taken and of
// the frames after it that a new write would fill (the frames' checksums
// chain, so the last one stands for all before it). A few small reads.
QByteArray contentOf(const QString& path, const QString& wal, qint64 taken)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    const int fd = ::open(QFile::encodeName(wal).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    QByteArray out;
    struct stat st {};
    char fileHeader[100];
    const ssize_t got = ::pread(file, fileHeader, sizeof fileHeader, 0);
    if (fd >= 0 && got >= 0 && ::fstat(fd, &st) == 0) {
        const LogReader log(fd);
        out = QByteArray(fileHeader, got) + QByteArray::number(qint64(st.st_size)) + ' ' + log.header();
        const qint64 frames = log.valid() ? (st.st_size - LogReader::kHeaderBytes) / log.frameBytes() : 0;
        for (qint64 n = std::max<qint64>(taken, 1); n <= frames; ++n) {
            uchar frame[LogReader::kFrameHeaderBytes];
            if (!log.readFrameHeader(n, frame)) {
                out.clear();
                break;
            }
            out += QByteArray(reinterpret_cast<const char*>(frame), sizeof frame);
            // A frame of an earlier log is written over only after those before it.
            if (n > taken && !log.hasSalts(frame)) break;
        }
    }
    ::close(file);
    if (fd >= 0) ::close(fd);
    return out;
}

// Copies left by programs of the user's that were killed: their lock is free.
void removeLeftCopies()
{
    const QString temp = QDir::tempPath();
    const QStringList names = QDir(temp).entryList({QString::fromLatin1(kPrefix) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray folder = QFile::encodeName(QDir(temp).filePath(name));
        struct stat st {};
        if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // A folder without its lock is still being made.
        const int fd = ::open((folder + '/' + kLock).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) QDir(QFile::decodeName(folder)).removeRecursively();
        ::close(fd);
    }
}

struct Kept {
    QByteArray state;
    qint64 taken = 0;   // the frames read of the copy's log
    std::shared_ptr<const ReadOnlyCopy> copy;
};

} // namespace

std::shared_ptr<const ReadOnlyCopy> ReadOnlyCopy::of(const QString& path)
{
    static std::mutex mutex;
    static std::map<QString, Kept> kept;   // by the file's path
    const QString wal = path + QStringLiteral("-wal"), shm = path + QStringLiteral("-shm");
    const QString key = QFileInfo(path).absoluteFilePath();
    struct stat log {};
    const bool alone = ::lstat(QFile::encodeName(wal).constData(), &log) == 0 && S_ISREG(log.st_mode) && !exists(shm);
    const QByteArray before = alone ? stateOf(path, wal) : QByteArray();
    std::lock_guard<std::mutex> lock(mutex);
    auto it = kept.find(key);
    if (it != kept.end()) {
        // Read again while the file and its log stay as they are, and while
        // nothing that cleans the temporary folder took it away.
        if (!before.isEmpty() && it->second.state == before + contentOf(path, wal, it->second.taken)
            && exists(it->second.copy->file()) && exists(it->second.copy->file() + QStringLiteral("-wal")))
            return it->second.copy;
        // Removed once no connection reads it any more.
        kept.erase(it);
    }
    if (before.isEmpty()) return {};
    removeLeftCopies();
    std::shared_ptr<const ReadOnlyCopy> copy = take(path);
    if (!copy) return {};
    // The copy holds what the file and its log hold once it is taken.
    const qint64 taken = framesTaken(copy->file() + QStringLiteral("-wal"));
    const QByteArray content = contentOf(path, wal, taken);
    if (content.isEmpty() || content != contentOf(copy->file(), copy->file() + QStringLiteral("-wal"), taken)
        || stateOf(path, wal) != before || exists(shm))
        return {};
    kept[key] = Kept{before + content, taken, copy};
    return copy;
}

std::shared_ptr<const ReadOnlyCopy> ReadOnlyCopy::take(const QString& path)
{
    std::shared_ptr<ReadOnlyCopy> out(new ReadOnlyCopy);
    QByteArray folder = QFile::encodeName(QDir(QDir::tempPath()).filePath(QString::fromLatin1(kPrefix) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(folder.data())) return {};
    out->m_folder = folder;
    // Locked before it takes its name, so no other program sees it free meanwhile.
    const QByteArray lock = folder + '/' + kLock, making = lock + ".nuevo";
    out->m_lock = ::open(making.constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out->m_lock < 0 || ::flock(out->m_lock, LOCK_EX | LOCK_NB) != 0 || ::rename(making.constData(), lock.constData()) != 0)
        return {};
    out->m_file = QDir(QFile::decodeName(folder)).filePath(QFileInfo(path).fileName());
    const QString wal = out->m_file + QStringLiteral("-wal");
    if (!QFile::copy(path, out->m_file) || !QFile::copy(path + QStringLiteral("-wal"), wal)) return {};
    // The copy is the program's own: SQLite reads its log as a log it may use.
    for (const QString& f : {out->m_file, wal}) QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out;
}

ReadOnlyCopy::~ReadOnlyCopy()
{
    if (!m_folder.isEmpty()) QDir(QFile::decodeName(m_folder)).removeRecursively();
    if (m_lock >= 0) ::close(m_lock);
}

} // namespace kelo::companydb

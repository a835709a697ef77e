#include "ReadOnlyCopy.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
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
        if (!before.isEmpty() && it->second.state == before && exists(it->second.copy->file())
            && exists(it->second.copy->file() + QStringLiteral("-wal")))
            return it->second.copy;
        // Removed once no connection reads it any more.
        kept.erase(it);
    }
    if (before.isEmpty()) return {};
    removeLeftCopies();
    std::shared_ptr<const ReadOnlyCopy> copy = take(path);
    if (!copy || stateOf(path, wal) != before || exists(shm)) return {};
    kept[key] = Kept{before, copy};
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

#include "ReadOnlyCopy.h"
#include "LogCheck.h"
#include "SharedAccess.h"
#include "LogReader.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <utility>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelo::companydb {

namespace {

const char kPrefix[] = "kelo-copia-";
const char kLock[] = "en-uso";
// What may lie beside a file: its log, the log's index, a rollback journal.
const char* const kBeside[] = {"-wal", "-shm", "-journal"};
// How many times a copy is taken while what it is taken from keeps changing.
constexpr int kTakings = 5;
constexpr qint64 kFileHeaderBytes = 100;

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

// SQLite's shared lock on the file, held while a copy is taken, as a
// connection holds it while it reads: no program can take the file whole
// meanwhile, which one does to write its log into the file and remove it
// when it closes, or to write the file in rollback mode. A log made
// meanwhile therefore stays beside the file, and is seen. The lock is of its
// own open handle: the file's other handles, opened and closed meanwhile,
// do not drop it. Not held when the file cannot be opened (the copy tells
// why), nor while a program holds the file whole past some waits.
class SharedLock {
public:
    explicit SharedLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd < 0) return;
        for (int wait = 1; wait <= 256; wait *= 2) {
            // As SQLite takes it: through the pending byte, which a writer
            // holds while it waits for readers to go, so none is kept waiting.
            if (lock(F_RDLCK, kPendingByte, 1)) {
                m_held = lock(F_RDLCK, kSharedFirst, kSharedSize);
                lock(F_UNLCK, kPendingByte, 1);
                if (m_held) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
    }
    ~SharedLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
    // Whether a copy can be taken: the lock is held, or the file cannot be opened.
    bool copyMayBeTaken() const { return m_held || m_fd < 0; }

private:
    bool lock(short type, off_t start, off_t length)
    {
        struct flock l {};
        l.l_type = type;
        l.l_whence = SEEK_SET;
        l.l_start = start;
        l.l_len = length;
        return ::fcntl(m_fd, F_OFD_SETLK, &l) == 0;
    }

    int m_fd;
    bool m_held = false;
};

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

// The first bytes of a file; "" when they cannot be read.
QByteArray headerOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray out(kFileHeaderBytes, '\0');
    const ssize_t got = ::pread(fd, out.data(), size_t(out.size()), 0);
    ::close(fd);
    out.resize(got > 0 ? got : 0);
    return out;
}

QByteArray statText(const struct stat& st)
{
    return QByteArray::number(qint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
        + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' '
        + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

// Where the file, its header and all that may lie beside it stand now; empty
// when the file is gone. A writer makes its log or journal beside the file
// while it writes, and a checkpoint changes the file's times.
QByteArray aloneStateOf(const QString& path)
{
    struct stat f {};
    if (::stat(QFile::encodeName(path).constData(), &f) != 0) return {};
    QByteArray out = statText(f) + ' ' + headerOf(path).toHex();
    for (const char* suffix : kBeside) {
        struct stat st {};
        out += ::lstat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &st) == 0 ? ' ' + statText(st)
                                                                                              : QByteArray(" -");
    }
    return out;
}

// Copies a whole file to a new one of the program's own; 0, or why not
// (errno; negative when the file copied cannot be opened).
int copyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return -errno;
    const int error = copyWholeFile(in, QFile::encodeName(to), 0600, false);
    ::close(in);
    return error;
}

// Why no copy could be taken, in the user's words.
QString copyFailure(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("el disco de la carpeta temporal está lleno");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("el usuario no puede crear archivos en la carpeta temporal");
    default:
        return QStringLiteral("el sistema no lo permitió (error %1)").arg(error);
    }
}

// The copies held, by their file's name: of which file each was taken.
struct Originals {
    std::mutex mutex;
    std::map<QString, QString> byCopy;
};

// Never destroyed: the copies kept for later opens go only at the program's exit.
Originals& originals()
{
    static Originals* o = new Originals;
    return *o;
}

struct Kept {
    QByteArray state;
    qint64 taken = 0;   // the frames read of the copy's log
    std::shared_ptr<const ReadOnlyCopy> copy;
};

} // namespace

std::shared_ptr<const ReadOnlyCopy> ReadOnlyCopy::of(const QString& path, bool fileAlone)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, bool>, Kept> kept;   // by the file's path, and what is copied
    const QString wal = path + QStringLiteral("-wal");
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::lock_guard<std::mutex> lock(mutex);
    int error = 0;
    for (int taking = 0; taking < kTakings; ++taking) {
        // Read where it lies: the index is another program's, or this program's connections hold the file.
        if (readThroughLocks(path)) {
            kept.erase({absolute, false});
            kept.erase({absolute, true});
            return {};
        }
        // A log gone meanwhile was written into the file by the program that had it.
        struct stat log {};
        const bool alone = fileAlone || ::lstat(QFile::encodeName(wal).constData(), &log) != 0 || !S_ISREG(log.st_mode);
        const std::pair<QString, bool> key{absolute, alone};
        // Held until the copy is compared with what it was taken from; a
        // handle of the program on the file, so gone before the program's
        // connections are looked for.
        std::optional<SharedLock> shared(std::in_place, path);
        if (!shared->copyMayBeTaken()) continue;
        const QByteArray before = alone ? aloneStateOf(path) : stateOf(path, wal);
        if (before.isEmpty()) continue;
        auto it = kept.find(key);
        if (it != kept.end()) {
            // Read again while the file and its log stay as they are, and while
            // nothing that cleans the temporary folder took it away.
            const QByteArray now = alone ? before : before + contentOf(path, wal, it->second.taken);
            if (it->second.state == now && exists(it->second.copy->file())
                && (alone || exists(it->second.copy->file() + QStringLiteral("-wal"))))
                return it->second.copy;
            // Removed once no connection reads it any more.
            kept.erase(it);
        }
        removeLeftCopies();
        std::shared_ptr<const ReadOnlyCopy> copy = take(path, alone, &error);
        if (!copy) {
            if (error == -ENOENT) continue;   // the file or its log went meanwhile
            // One the user may not read: SQLite, reading it where it lies, tells why.
            if (error < 0) return {};
            break;
        }
        if (alone) {
            // The copy holds what the file held, and nothing came or went
            // beside it meanwhile: with no log there before or after, and none
            // removed while the lock was held, no program wrote the file.
            const bool same = aloneStateOf(path) == before && headerOf(copy->file()) == headerOf(path);
            shared.reset();
            if (!same || readThroughLocks(path)) continue;
            kept[key] = Kept{before, 0, copy};
            return copy;
        }
        // The copy holds what the file and its log hold once it is taken.
        const qint64 taken = framesTaken(copy->file() + QStringLiteral("-wal"));
        const QByteArray content = contentOf(path, wal, taken);
        const bool same = !content.isEmpty()
            && content == contentOf(copy->file(), copy->file() + QStringLiteral("-wal"), taken) && stateOf(path, wal) == before;
        shared.reset();
        if (!same || readThroughLocks(path)) continue;
        kept[key] = Kept{before + content, taken, copy};
        return copy;
    }
    // Another program began to write meanwhile: its index is read through its locks.
    if (error <= 0 && readThroughLocks(path)) return {};
    const QString shown = QDir::toNativeSeparators(path);
    if (error > 0)
        throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: el archivo no se puede escribir, y "
                                     "no se pudo copiar a la carpeta temporal %2 para leerlo sin cambiar nada junto a él.\n"
                                     "Detalle: %3")
                          .arg(shown, QDir::toNativeSeparators(QDir::tempPath()), copyFailure(error)));
    throw DbError(QStringLiteral("No se puede abrir la base de datos de la empresa %1: otro programa la está cambiando "
                                 "mientras se lee; intente de nuevo.")
                      .arg(shown));
}

std::shared_ptr<const ReadOnlyCopy> ReadOnlyCopy::take(const QString& path, bool fileAlone, int* error)
{
    std::shared_ptr<ReadOnlyCopy> out(new ReadOnlyCopy);
    out->m_fileAlone = fileAlone;
    QByteArray folder = QFile::encodeName(QDir(QDir::tempPath()).filePath(QString::fromLatin1(kPrefix) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(folder.data())) {
        *error = errno;
        return {};
    }
    out->m_folder = folder;
    // Locked before it takes its name, so no other program sees it free meanwhile.
    const QByteArray lock = folder + '/' + kLock, making = lock + ".nuevo";
    out->m_lock = ::open(making.constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out->m_lock < 0 || ::flock(out->m_lock, LOCK_EX | LOCK_NB) != 0 || ::rename(making.constData(), lock.constData()) != 0) {
        *error = errno ? errno : EIO;
        return {};
    }
    // The copy is the program's own: SQLite reads its log as a log it may use.
    out->m_file = QDir(QFile::decodeName(folder)).filePath(QFileInfo(path).fileName());
    *error = copyFile(path, out->m_file);
    if (!*error && !fileAlone) *error = copyFile(path + QStringLiteral("-wal"), out->m_file + QStringLiteral("-wal"));
    if (*error) return {};
    out->m_original = QFileInfo(path).absoluteFilePath();
    std::lock_guard<std::mutex> held(originals().mutex);
    // SQLite names a file by its path with no links in it.
    out->m_named = QFileInfo(out->m_file).canonicalFilePath();
    originals().byCopy[out->m_named] = out->m_original;
    return out;
}

QString ReadOnlyCopy::originalOf(const QString& file)
{
    std::lock_guard<std::mutex> lock(originals().mutex);
    const auto it = originals().byCopy.find(QFileInfo(file).canonicalFilePath());
    return it == originals().byCopy.end() ? file : it->second;
}

ReadOnlyCopy::~ReadOnlyCopy()
{
    if (!m_original.isEmpty()) {
        std::lock_guard<std::mutex> lock(originals().mutex);
        originals().byCopy.erase(m_named);
    }
    if (!m_folder.isEmpty()) QDir(QFile::decodeName(m_folder)).removeRecursively();
    if (m_lock >= 0) ::close(m_lock);
}

} // namespace kelo::companydb

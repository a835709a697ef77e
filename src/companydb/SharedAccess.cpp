#include "SharedAccess.h"
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace kelo::companydb {

namespace {

// The mode a file or folder beside the company file takes: read and write
// where the file gives them (a folder with the search it needs), for the
// owner always. In the file's group, a folder also passes the group on.
mode_t modeLikeCompanyFile(const struct stat& company, bool folder, bool inItsGroup)
{
    mode_t wanted = folder ? S_IRWXU : S_IRUSR | S_IWUSR;
    const mode_t group = company.st_mode & (S_IRGRP | S_IWGRP), others = company.st_mode & (S_IROTH | S_IWOTH);
    if (group) wanted |= group | (folder ? S_IXGRP : 0);
    if (others) wanted |= others | (folder ? S_IXOTH : 0);
    if (folder && inItsGroup && (wanted & (S_IRWXG | S_IRWXO))) wanted |= S_ISGID;
    return wanted;
}

} // namespace

void shareLikeCompanyFile(const QByteArray& path, const struct stat& company)
{
    // Opened as a path only: no link is followed, a pipe does not block, and
    // its close keeps the locks SQLite holds on the same file (a close of a
    // real handle would drop them for every connection of the program).
    const int fd = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    // A file with another name too is also something else: a file of the
    // user's linked into the company's folder keeps its own access.
    const bool own = st.st_uid == ::geteuid() && (folder || (S_ISREG(st.st_mode) && st.st_nlink == 1));
    if (own) {
        if (modeLikeCompanyFile(company, folder, false) & (S_IRWXG | S_IRWXO)) {
            if (st.st_gid != company.st_gid && ::fchownat(fd, "", uid_t(-1), company.st_gid, AT_EMPTY_PATH) == 0)
                st.st_gid = company.st_gid;
        }
        const mode_t wanted = modeLikeCompanyFile(company, folder, st.st_gid == company.st_gid);
        // fchmod takes no path handle; its name under /proc is the object opened.
        if ((st.st_mode & 07777) != wanted)
            (void)::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), wanted);
    }
    ::close(fd);
}

void makeLikeCompanyFile(const QByteArray& path, const struct stat& company)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int made = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (made < 0) {
        // A file system that cannot make a file without a name: made under its
        // name, then given the access.
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (fd < 0) return;
        ::close(fd);
        shareLikeCompanyFile(path, company);
        return;
    }
    struct stat st {};
    if (::fstat(made, &st) == 0 && st.st_gid != company.st_gid
        && (modeLikeCompanyFile(company, false, false) & (S_IRWXG | S_IRWXO)))
        (void)::fchown(made, uid_t(-1), company.st_gid);
    (void)::fchmod(made, modeLikeCompanyFile(company, false, false));
    // Its handle is closed before it has a name (a path handle keeps it): once
    // named, a connection of the program may lock it, and a close of a real
    // handle would drop that lock.
    const int kept = ::open(("/proc/self/fd/" + std::to_string(made)).c_str(), O_PATH | O_CLOEXEC);
    ::close(made);
    if (kept < 0) return;
    // A name already there is not replaced: whoever made it first made the log.
    (void)::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(kept)).c_str(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
    ::close(kept);
}

int copyWholeFile(int from, const QByteArray& to, mode_t mode, bool onDisk)
{
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0) return EEXIST;
    // Made without a name where the file system can, and named only once
    // whole: a copy cut short (a kill, a full disk) never lies under its name.
    const qsizetype slash = to.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : to.left(slash);
    int out = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0666);
    const bool unnamed = out >= 0;
    if (!unnamed) out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0666);
    if (out < 0) return errno;
    int error = 0;
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::sendfile(out, from, &at, 1 << 30);
        if (n > 0) continue;
        if (n < 0) error = errno;
        break;
    }
    if (error == EINVAL || error == ENOSYS) {
        // Where the system cannot send one file to another: read and written.
        error = 0;
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
            if (got <= 0) {
                if (got < 0) error = errno;
                break;
            }
            if (::pwrite(out, buffer.data(), size_t(got), at) != got) {
                error = errno ? errno : ENOSPC;
                break;
            }
            at += got;
        }
    }
    if (!error && onDisk && ::fsync(out) != 0) error = errno;
    if (!error && unnamed
        && ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(out)).c_str(), AT_FDCWD, to.constData(),
                    AT_SYMLINK_FOLLOW)
            != 0)
        error = errno;
    if (::close(out) != 0 && !error) error = errno;
    if (error && !unnamed) ::unlink(to.constData());
    if (!error && onDisk) {
        // Its name on the disk too.
        if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return error;
}

bool lockedElsewhere(const QString& name, off_t start, off_t length)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno != ENOENT;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    const bool held = ::fcntl(fd, F_GETLK, &l) != 0 || l.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool heldElsewhere(const QString& path, bool alsoTheFile)
{
    if (lockedElsewhere(path + QStringLiteral("-shm"), kIndexInUseByte, 1)) return true;
    return alsoTheFile && lockedElsewhere(path, kSharedFirst, kSharedSize);
}

int handlesHere(const struct stat& file, int except)
{
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return 1 << 20;
    int found = 0;
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        const int fd = std::atoi(e->d_name);
        if (e->d_name[0] != '.' && fd != except && fd != ::dirfd(d) && ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0
            && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            ++found;
    }
    ::closedir(d);
    return found;
}

bool readThroughLocks(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) == 0 && handlesHere(file) > 0) return true;
    return heldElsewhere(path);
}

} // namespace kelo::companydb

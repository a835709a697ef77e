#include "SharedAccess.h"
#include <fcntl.h>
#include <unistd.h>
#include <string>

namespace kelo::companydb {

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
        mode_t wanted = folder ? S_IRWXU : S_IRUSR | S_IWUSR;
        const mode_t group = company.st_mode & (S_IRGRP | S_IWGRP), others = company.st_mode & (S_IROTH | S_IWOTH);
        if (group) wanted |= group | (folder ? S_IXGRP : 0);
        if (others) wanted |= others | (folder ? S_IXOTH : 0);
        if (wanted & (S_IRWXG | S_IRWXO)) {
            if (st.st_gid != company.st_gid && ::fchownat(fd, "", uid_t(-1), company.st_gid, AT_EMPTY_PATH) == 0)
                st.st_gid = company.st_gid;
            if (folder && st.st_gid == company.st_gid) wanted |= S_ISGID;
        }
        // fchmod takes no path handle; its name under /proc is the object opened.
        if ((st.st_mode & 07777) != wanted)
            (void)::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), wanted);
    }
    ::close(fd);
}

} // namespace kelo::companydb

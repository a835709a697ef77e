#include "SharedAccess.h"
#include <unistd.h>

namespace kelo::companydb {

void shareLikeCompanyFile(const QByteArray& path, const struct stat& company)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid()) return;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && !S_ISREG(st.st_mode)) return;
    mode_t wanted = folder ? S_IRWXU : S_IRUSR | S_IWUSR;
    const mode_t group = company.st_mode & (S_IRGRP | S_IWGRP), others = company.st_mode & (S_IROTH | S_IWOTH);
    if (group) wanted |= group | (folder ? S_IXGRP : 0);
    if (others) wanted |= others | (folder ? S_IXOTH : 0);
    if (wanted & (S_IRWXG | S_IRWXO)) {
        if (st.st_gid != company.st_gid && ::chown(path.constData(), uid_t(-1), company.st_gid) == 0)
            st.st_gid = company.st_gid;
        if (folder && st.st_gid == company.st_gid) wanted |= S_ISGID;
    }
    if ((st.st_mode & 07777) != wanted) (void)::chmod(path.constData(), wanted);
}

} // namespace kelo::companydb

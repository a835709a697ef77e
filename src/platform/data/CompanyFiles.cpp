#include "CompanyFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <mutex>
#include <sys/stat.h>

namespace kelo {

namespace {

// What SQLite keeps beside a database file, and the program's sessions folder.
const char* const kLogSuffixes[] = {"-wal", "-shm", "-journal"};
const char* const kSessionsSuffix = "-sesiones";

struct Registry {
    std::mutex mutex;
    QStringList paths;   // absolute, and the real path behind links
};

Registry& registry()
{
    static Registry r;
    return r;
}

bool statOf(const QString& path, struct stat* st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), st) == 0;
}

bool sameEntry(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (statOf(a, &sa) && statOf(b, &sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The same name in the same folder: a file that does not exist yet is the
// log it would become.
bool sameName(const QFileInfo& a, const QString& b)
{
    const QFileInfo fb(b);
    return a.fileName().compare(fb.fileName(), Qt::CaseInsensitive) == 0 && sameEntry(a.absolutePath(), fb.absolutePath());
}

// The path and, for a link, the paths it leads to (a link to a name not
// created yet is written through).
QStringList namesBehind(const QString& path)
{
    QStringList out{QFileInfo(path).absoluteFilePath()};
    QFileInfo link(out.constFirst());
    for (int depth = 0; depth < 16 && link.isSymLink(); ++depth) {
        const QString target = link.symLinkTarget();
        if (target.isEmpty() || out.contains(target)) break;
        out << target;
        link = QFileInfo(target);
    }
    return out;
}

} // namespace

void ProtectCompanyFile(const QString& path)
{
    if (path.isEmpty()) return;
    const QFileInfo fi(path);
    QStringList names{fi.absoluteFilePath()};
    const QString real = fi.canonicalFilePath();
    if (!real.isEmpty() && real != names.constFirst()) names << real;
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (const QString& n : names)
        if (!registry().paths.contains(n)) registry().paths << n;
}

QString CompanyFileRefusal(const QString& path)
{
    if (path.trimmed().isEmpty()) return {};
    QStringList companies;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        companies = registry().paths;
    }
    if (companies.isEmpty()) return {};
    const QString shown = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    const QString whole = QStringLiteral("El archivo %1 es la base de datos de la empresa: elija otro nombre de archivo.");
    const QString part =
        QStringLiteral("El archivo %1 es parte de la base de datos de la empresa: elija otro nombre de archivo.");
    for (const QString& candidate : namesBehind(path)) {
        const QFileInfo fi(candidate);
        struct stat st {};
        const bool exists = statOf(candidate, &st);
        for (const QString& company : companies) {
            QStringList parts;
            for (const char* s : kLogSuffixes) parts << company + QLatin1String(s);
            const QString sessions = company + QLatin1String(kSessionsSuffix);
            parts << sessions;
            if ((exists && sameEntry(candidate, company)) || sameName(fi, company)) return whole.arg(shown);
            for (const QString& p : parts)
                if ((exists && sameEntry(candidate, p)) || sameName(fi, p)) return part.arg(shown);
            // Inside the sessions folder.
            if (sameEntry(fi.absolutePath(), sessions)) return part.arg(shown);
        }
    }
    return {};
}

} // namespace kelo

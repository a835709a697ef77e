#include "CompanyFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

// What SQLite keeps beside a database file, and the program's sessions folder.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal", "-sesiones"};

struct Registry {
    std::mutex mutex;
    QStringList paths;   // absolute, and the real path behind links
    QList<ListedCompanyFile> listed;
    QString settings;   // the program's settings file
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

// SystemPath without the "/" that marks a folder name: "x/" is checked as
// the entry x itself.
QString entryPath(const QString& path)
{
    QString out = SystemPath(path);
    if (out.size() > 1 && out.endsWith(u'/')) out.chop(1);
    return out;
}

bool sameEntry(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (statOf(a, &sa) && statOf(b, &sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return entryPath(a).compare(entryPath(b), Qt::CaseInsensitive) == 0;
}

// The same name in the same folder: a file that does not exist yet is the
// log it would become.
bool sameName(const QFileInfo& a, const QString& b)
{
    const QFileInfo fb(b);
    return a.fileName().compare(fb.fileName(), Qt::CaseInsensitive) == 0 && sameEntry(a.absolutePath(), fb.absolutePath());
}

// What a link holds, as written in it; "" for no link.
QString linkText(const QString& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n > 0 && size_t(n) < sizeof buffer ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

// The path as the system reaches it and, for a link, the paths it leads to
// (a link to a name not created yet is written through).
QStringList namesBehind(const QString& path)
{
    QStringList out{entryPath(path)};
    for (int depth = 0; depth < 16; ++depth) {
        const QString target = linkText(out.constLast());
        if (target.isEmpty()) break;
        const QString next =
            entryPath(QDir::isRelativePath(target) ? QFileInfo(out.constLast()).absolutePath() + u'/' + target : target);
        if (out.contains(next)) break;
        out << next;
    }
    return out;
}

// dir and every folder above it, also as reached through the links on the way.
void addFolders(const QString& dir, QStringList* out)
{
    QString d = QDir::cleanPath(dir);
    while (!d.isEmpty() && !out->contains(d)) {
        out->append(d);
        const QString real = QFileInfo(d).canonicalFilePath();
        if (!real.isEmpty() && real != d) addFolders(real, out);
        const QString up = QFileInfo(d).absolutePath();
        if (up == d) break;
        d = up;
    }
}

// Read only for a file that is no company file of this program: closing a
// handle on one would drop the program's locks on it.
bool isSqliteFile(const QString& path)
{
    struct stat st {};
    if (!statOf(path, &st) || !S_ISREG(st.st_mode) || st.st_size < 16) return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char head[16];
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n == ssize_t(sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0;
}

enum class Owner { Program, Listed, Other };

struct Database {
    QString path;
    Owner owner = Owner::Other;
    QString company;
};

// The program's own files first, then those of the list.
QList<Database> knownDatabases()
{
    QList<Database> out;
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (const QString& p : registry().paths) out.append({p, Owner::Program, {}});
    for (const ListedCompanyFile& f : registry().listed) out.append({f.path, Owner::Listed, f.company});
    return out;
}

// The database path is (by any name that leads to it), if any.
std::optional<Database> databaseAt(const QString& path, const QList<Database>& known)
{
    const QFileInfo fi(path);
    struct stat st {};
    const bool exists = statOf(path, &st);
    for (const Database& d : known)
        if ((exists && sameEntry(path, d.path)) || sameName(fi, d.path)) return d;
    if (exists && isSqliteFile(path)) return Database{fi.absoluteFilePath(), Owner::Other, {}};
    return std::nullopt;
}

// The database whose log or sessions folder path is, if any.
std::optional<Database> databaseOfCompanion(const QString& path, const QList<Database>& known)
{
    const QFileInfo fi(path);
    struct stat st {};
    const bool exists = statOf(path, &st);
    for (const Database& d : known)
        for (const char* s : kCompanionSuffixes) {
            const QString companion = d.path + QLatin1String(s);
            if ((exists && sameEntry(path, companion)) || sameName(fi, companion)) return d;
        }
    const QString name = fi.fileName();
    for (const char* s : kCompanionSuffixes) {
        const QLatin1String suffix(s);
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            if (auto d = databaseAt(fi.absoluteFilePath().chopped(suffix.size()), known)) return d;
    }
    return std::nullopt;
}

QString settingsFile()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().settings;
}

// Whether path is the program's settings file, by any name that leads to it,
// or its name in its folder while it is not made yet.
bool isSettingsFile(const QString& path)
{
    const QString settings = settingsFile();
    if (settings.isEmpty()) return false;
    struct stat st {};
    return (statOf(path, &st) && sameEntry(path, settings)) || sameName(QFileInfo(path), settings);
}

struct Conflict {
    enum class Kind { None, Whole, Companion, Inside, Settings } kind = Kind::None;
    Database database;
    QString folder;   // Inside: the log or sessions folder of the database it is in
};

Conflict conflictAt(const QString& path)
{
    if (path.trimmed().isEmpty()) return {};
    const QList<Database> known = knownDatabases();
    const QStringList names = namesBehind(path);
    for (const QString& candidate : names)
        if (auto d = databaseAt(candidate, known)) return {Conflict::Kind::Whole, *d, {}};
    for (const QString& candidate : names)
        if (isSettingsFile(candidate)) return {Conflict::Kind::Settings, {}, {}};
    for (const QString& candidate : names)
        if (auto d = databaseOfCompanion(candidate, known)) return {Conflict::Kind::Companion, *d, {}};
    QStringList folders;
    for (const QString& candidate : names) addFolders(QFileInfo(candidate).absolutePath(), &folders);
    for (const QString& folder : folders)
        if (auto d = databaseOfCompanion(folder, known)) return {Conflict::Kind::Inside, *d, QFileInfo(folder).fileName()};
    return {};
}

QString databaseWords(const Database& d, bool whole)
{
    switch (d.owner) {
    case Owner::Program: return QStringLiteral("la base de datos de la empresa");
    case Owner::Listed:
        return d.company.trimmed().isEmpty() ? QStringLiteral("la base de datos de otra empresa")
                                             : QStringLiteral("la base de datos de la empresa \"%1\"").arg(d.company.trimmed());
    case Owner::Other: break;
    }
    return whole ? QStringLiteral("una base de datos") : QStringLiteral("la base de datos %1").arg(QFileInfo(d.path).fileName());
}

QString shownName(const QString& path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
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

void ProtectSettingsFile(const QString& path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().settings = absolute;
}

void ListCompanyFiles(const QList<ListedCompanyFile>& files)
{
    QList<ListedCompanyFile> listed;
    for (const ListedCompanyFile& f : files)
        if (!f.path.trimmed().isEmpty()) listed.append({QFileInfo(f.path.trimmed()).absoluteFilePath(), f.company});
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().listed = listed;
}

bool NamesFolder(const QString& path)
{
    return path.endsWith(u'/') || path == QLatin1String(".") || path == QLatin1String("..")
        || path.endsWith(QLatin1String("/.")) || path.endsWith(QLatin1String("/.."));
}

// A link as the last name is followed by namesBehind.
QString SystemPath(const QString& path)
{
    const QString whole = QDir::isRelativePath(path) ? QDir::currentPath() + u'/' + path : path;
    // cleanPath drops the "/" that says the name is a folder.
    const auto reached = [folder = NamesFolder(whole)](const QString& out) {
        const QString clean = QDir::cleanPath(out);
        return folder && !clean.endsWith(u'/') ? clean + u'/' : clean;
    };
    QStringList folders = whole.split(u'/', Qt::SkipEmptyParts);
    QString last;
    if (!folders.isEmpty() && folders.constLast() != QLatin1String(".") && folders.constLast() != QLatin1String(".."))
        last = folders.takeLast();
    QStringList notMade;
    for (;;) {
        const QByteArray folder = QFile::encodeName(u'/' + folders.join(u'/'));
        if (char* real = ::realpath(folder.constData(), nullptr)) {
            QString out = QFile::decodeName(real);
            ::free(real);
            for (const QString& name : std::as_const(notMade)) out += u'/' + name;
            if (!last.isEmpty()) out += u'/' + last;
            return reached(out);
        }
        if (folders.isEmpty()) return reached(whole);
        notMade.prepend(folders.takeLast());
    }
}

QString WriteRefusal(const QString& path, QString* target)
{
    *target = SystemPath(path);
    const QString folder = QFileInfo(*target).absolutePath();
    if (!QFileInfo(folder).isDir()) return QStringLiteral("No existe la carpeta %1.").arg(folder);
    if (NamesFolder(*target) || QFileInfo(*target).isDir())
        return QStringLiteral("No se pudo escribir el archivo %1: es una carpeta.").arg(*target);
    // Asked of the system as the user is: the file is written beside itself
    // and put in its place, which needs the folder as much as the file.
    const auto refused = [&](int error, const QString& what) {
        const QString cause = error == EROFS ? QStringLiteral("está en un disco de solo lectura")
                                             : QStringLiteral("el usuario no tiene permiso para %1").arg(what);
        return QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(*target, cause);
    };
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        return refused(error, QStringLiteral("escribir en la carpeta %1").arg(folder));
    }
    const QByteArray file = QFile::encodeName(*target);
    struct stat st {};
    if (::stat(file.constData(), &st) == 0 && ::access(file.constData(), W_OK) != 0) {
        const int error = errno;
        return refused(error, QStringLiteral("cambiarlo"));
    }
    return {};
}

bool MayWriteInto(const QString& path, QString* target, QString* error)
{
    if (const QString refused = CompanyFileRefusal(path); !refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    const QString refused = WriteRefusal(path, target);
    if (error) *error = refused;
    return refused.isEmpty();
}

QString CompanyFileRefusal(const QString& path)
{
    const Conflict c = conflictAt(path);
    const QString shown = shownName(path);
    switch (c.kind) {
    case Conflict::Kind::None: return {};
    case Conflict::Kind::Whole:
        return QStringLiteral("El archivo %1 es %2: elija otro nombre de archivo.").arg(shown, databaseWords(c.database, true));
    case Conflict::Kind::Companion:
        return QStringLiteral("El archivo %1 es parte de %2: elija otro nombre de archivo.")
            .arg(shown, databaseWords(c.database, false));
    case Conflict::Kind::Inside:
        return QStringLiteral("El archivo %1 está en la carpeta %2, que es parte de %3: elija otro nombre de archivo.")
            .arg(shown, c.folder, databaseWords(c.database, false));
    case Conflict::Kind::Settings:
        return QStringLiteral("El archivo %1 es el archivo de configuración del programa: elija otro nombre de archivo.")
            .arg(shown);
    }
    return {};
}

QString CompanyFolderRefusal(const QString& path)
{
    const Conflict c = conflictAt(path);
    const QString shown = shownName(path);
    switch (c.kind) {
    case Conflict::Kind::None: return {};
    case Conflict::Kind::Whole:
        return QStringLiteral("La carpeta %1 tiene el nombre de %2: elija otra carpeta.").arg(shown, databaseWords(c.database, true));
    case Conflict::Kind::Companion:
        return QStringLiteral("La carpeta %1 es parte de %2: elija otra carpeta.").arg(shown, databaseWords(c.database, false));
    case Conflict::Kind::Inside:
        return QStringLiteral("La carpeta %1 está en la carpeta %2, que es parte de %3: elija otra carpeta.")
            .arg(shown, c.folder, databaseWords(c.database, false));
    case Conflict::Kind::Settings:
        return QStringLiteral("La carpeta %1 tiene el nombre del archivo de configuración del programa: elija otra carpeta.")
            .arg(shown);
    }
    return {};
}

} // namespace kelo

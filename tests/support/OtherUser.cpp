/*
 * Prepares a copy of the running test program that another system user can execute, and starts
 * processes under that user. The constructor copies the executable into a temporary folder open to
 * everyone. It then copies beside it each loaded shared library whose folder chain others cannot
 * pass through. runAs points the library path, home and working folder at that copy, and the child
 * drops to the given user and groups before the program runs. program() stays empty if any step
 * fails.
 */
#include "OtherUser.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::test {

namespace {

// The shared libraries the running program has loaded.
QStringList loadedLibraries()
{
    // A mapping line names a file only from its first slash onward, so anonymous mappings and
    // names like [heap] are skipped. A library mapped several times is listed once, in the order
    // first seen.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QSet<QString> seen;
    QStringList out;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0) continue;
        const QString path = QFile::decodeName(line.mid(slash));
        // Any path containing ".so" counts, which includes versioned names such as libx.so.6.
        if (!path.contains(QStringLiteral(".so")) || seen.contains(path)) continue;
        seen.insert(path);
        out << path;
    }
    return out;
}

bool copyForOthers(const QString& from, const QString& to, QString* error)
{
    // QFile::copy does not overwrite an existing destination. Mode 0755 lets any user read and
    // execute the copy.
    if (!QFile::copy(from, to)) {
        *error = QStringLiteral("No se puede copiar %1 a %2").arg(from, to);
        return false;
    }
    if (::chmod(QFile::encodeName(to).constData(), 0755) != 0) {
        *error = QStringLiteral("No se puede dar acceso a %1").arg(to);
        return false;
    }
    return true;
}

} // namespace

bool othersMayReach(const QString& path)
{
    // The walk goes from the file's folder up to the root and requires the execute-for-others bit
    // on every folder; the file's own mode is not checked. The loop ends when absolutePath returns
    // the same folder, which happens at the root.
    QString dir = QFileInfo(path).absolutePath();
    while (true) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir) return true;
        dir = up;
    }
}

ProgramForOtherUsers::ProgramForOtherUsers()
{
    if (!m_dir.isValid() ||
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) != 0) {
        m_error = QStringLiteral("No se puede preparar una carpeta temporal para otro usuario");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString copy = QDir(m_dir.path()).filePath(QFileInfo(self).fileName());
    if (!copyForOthers(self, copy, &m_error)) return;
    // Libraries of the build folder (or any other closed place) go beside it.
    for (const QString& lib : loadedLibraries()) {
        // Libraries others can already reach are loaded from where they are; only the rest are
        // copied, under their file names.
        if (othersMayReach(lib)) continue;
        if (!copyForOthers(lib, QDir(m_dir.path()).filePath(QFileInfo(lib).fileName()), &m_error)) return;
    }
    // m_program is set last, so program() is non-empty only when every copy succeeded.
    m_program = copy;
}

void ProgramForOtherUsers::runAs(QProcess& p, uid_t user, gid_t group, gid_t besides) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString libs = env.value(QStringLiteral("LD_LIBRARY_PATH"));
    // The copy's folder is placed first so that its libraries take precedence over any already on
    // the path.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), libs.isEmpty() ? m_dir.path() : m_dir.path() + u':' + libs);
    // The administrator's home and runtime folder are not the other user's.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    // This runs in the child before the program starts. Groups are set first and the user last,
    // because once setuid drops root the groups could no longer change. A besides of -1 clears the
    // supplementary groups. Any failure exits with 126, so the program never runs under a partly
    // changed identity.
    p.setChildProcessModifier([user, group, besides] {
        const gid_t groups[] = {besides};
        const bool more = besides != gid_t(-1);
        if (::setgroups(more ? 1 : 0, more ? groups : nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(126);
    });
}

} // namespace kelo::test

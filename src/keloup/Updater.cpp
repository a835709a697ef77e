/*
 * Replaces the program in its folder with a newer copy from the update folder named in Kelo.ini,
 * then starts it again. run reads that folder, checks with isNewer that the copy is later and
 * differs, and copies it with replaceProgram. It then restarts the program, passing only the user
 * and company row as switches and the password through StartWithHandedPassword. Each failure stops
 * the run and leaves its text in Outcome::message.
 */
#include "Updater.h"
#include "platform/os/IniFile.h"
#include "platform/os/PasswordHandOver.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

namespace kelo::keloup {

namespace {

bool sameContents(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different, so the copy is then taken as an update
    // when it is also later.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    // Files of different sizes differ at once. Otherwise both are read in step, 64 KiB at a time,
    // and the first chunk that differs ends the comparison.
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
    }
    return true;
}

// Newer: a later modification time and other contents (a copy that is the same
// program is no update).
bool isNewer(const QString& source, const QString& target)
{
    const QFileInfo s(source), t(target);
    // With no program in the folder yet, any source counts as newer.
    if (!t.exists()) return true;
    return s.lastModified() > t.lastModified() && !sameContents(source, target);
}

// Writes beside the program and renames over it, so the old program may still
// be ending; where the system holds a running program's file, it tries again
// for a while.
QString replaceProgram(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    const QByteArray bytes = in.readAll();
    QString lastError;
    // Up to 30 tries half a second apart, about 15 seconds in all; the error returned is the one
    // from the last try.
    for (int attempt = 0; attempt < 30; ++attempt) {
        QSaveFile out(target);
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) {
            // The copy takes the source's permissions plus owner read, write and execute, so it
            // can be started even when the source lacks the execute bit.
            QFile::setPermissions(target, QFileInfo(source).permissions() | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return {};
        }
        lastError = out.errorString();
        QThread::msleep(500);
    }
    return lastError;
}

} // namespace

QString programFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("kelo.exe");
#else
    return QStringLiteral("kelo");
#endif
}

Request parseArguments(const QStringList& arguments)
{
    Request r;
    // Stopping at i + 1 < size leaves out a switch that is the last argument, since it has no
    // value. An unknown or longer switch is skipped, and a repeated one keeps its last value. For
    // example, -S srv /x 1 gives server srv and skips both /x and 1.
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        const QString w = arguments.at(i).toLower();
        if (w.size() != 2 || (w.at(0) != QLatin1Char('-') && w.at(0) != QLatin1Char('/'))) continue;
        QString* target = nullptr;
        switch (w.at(1).toLatin1()) {
        case 's': target = &r.server; break;
        case 'm': target = &r.module; break;
        case 'u': target = &r.user; break;
        case 'p': target = &r.password; break;
        case 'c': target = &r.companyRow; break;
        default: break;
        }
        if (!target) continue;
        *target = arguments.at(++i);
    }
    return r;
}

Outcome run(const QString& programFolder, const Request& request)
{
    Outcome o;
    const QDir folder(programFolder);
    const QString ini = folder.filePath(QStringLiteral("Kelo.ini"));
    QString origin = ReadIni(ini, QStringLiteral("UPDATE"), QStringLiteral("ORIGEN"), QString()).trimmed();
    if (origin.isEmpty()) {
        o.message = QStringLiteral("No se ha configurado la carpeta de actualización "
                                   "(archivo Kelo.ini, sección UPDATE, clave ORIGEN).\n"
                                   "Consulte con el administrador del sistema.");
        return o;
    }
    // A relative ORIGEN such as upd becomes programFolder/upd, not a path under the working
    // directory.
    if (QDir::isRelativePath(origin)) origin = folder.filePath(origin);
    const QString source = QDir(origin).filePath(programFileName());
    const QString target = folder.filePath(programFileName());

    if (!QFileInfo(source).isFile() || !isNewer(source, target)) {
        o.message = QStringLiteral("La carpeta de actualización no tiene una versión más reciente del programa:\n%1\n"
                                   "Consulte con el administrador del sistema.")
                        .arg(QDir::toNativeSeparators(origin));
        return o;
    }

    const QString failure = replaceProgram(source, target);
    if (!failure.isEmpty()) {
        o.message = QStringLiteral("No se pudo copiar la nueva versión del programa:\n%1").arg(failure);
        return o;
    }
    o.updated = true;

    QStringList args;
    if (!request.user.isEmpty()) args << QStringLiteral("-u") << request.user;
    if (!request.companyRow.isEmpty()) args << QStringLiteral("-c") << request.companyRow;
    // Server and module are not passed on, and the password does not go among the arguments.
    o.restarted = StartWithHandedPassword(target, args, programFolder, request.password);
    if (!o.restarted)
        o.message = QStringLiteral("El programa se actualizó, pero no se pudo iniciar de nuevo. "
                                   "Inícielo desde su acceso directo.");
    return o;
}

} // namespace kelo::keloup

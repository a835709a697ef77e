/*
 * Passes a login password to a started program through one environment variable; the receiver
 * reads it and then erases it from its own environment.
 */
#include "PasswordHandOver.h"
#include <QProcess>
#include <QProcessEnvironment>

namespace kelo {

QString TakeHandedPassword()
{
    const QString password = qEnvironmentVariable(kHandedPasswordVariable);
    qunsetenv(kHandedPasswordVariable);
    return password;
}

bool StartWithHandedPassword(const QString& program, const QStringList& arguments, const QString& folder,
                             const QString& password)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first so that, when the password is empty, a value this process inherited is not
    // passed on.
    env.remove(QString::fromLatin1(kHandedPasswordVariable));
    if (!password.isEmpty()) env.insert(QString::fromLatin1(kHandedPasswordVariable), password);
    p.setProcessEnvironment(env);
    return p.startDetached();
}

} // namespace kelo

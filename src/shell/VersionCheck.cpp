/*
 * Checks at login whether SYSDATA records a newer version than the one running; if it does, the
 * updater is started and the program ends. Otherwise the server's version check runs. A non-empty
 * error in its answer ends the program, and its interval drives a periodic timer whose ticks
 * repeat the check outside the login. When a tick cannot reach the server, the user is told once,
 * until a later check gets an answer again. Tests can replace the updater launch through
 * setUpdaterLauncher.
 */
#include "VersionCheck.h"
#include "calls/ServerCalls.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "shell/shared/zCommon.h"
#include "platform/os/PasswordHandOver.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/UserDialogs.h"
#include <QProcess>
#include <climits>
#include <cmath>

namespace kelo {

namespace {

ProgramLauncher& launcher()
{
    static ProgramLauncher l;
    return l;
}

bool launch(const QString& program, const QStringList& arguments, const QString& password)
{
    // An empty launcher falls back to StartWithHandedPassword in the program folder.
    if (launcher()) return launcher()(program, arguments, password);
    return StartWithHandedPassword(program, arguments, ProgramFolder(), password);
}

// Set once the user has been told that a periodic check could not be made;
// cleared by the next check that gets an answer.
bool g_unreachableTold = false;

void connectTimerOnce()
{
    zCommon& z = zCommon::instance();
    // The dynamic property marks the timeout as already connected, so repeated checks never
    // connect it twice and each tick runs the check only once.
    if (z.property("kelo_versionTick").toBool()) return;
    z.setProperty("kelo_versionTick", true);
    QObject::connect(&z.timerVersion, &QTimer::timeout, &z, [] { VersionTimerTick(); });
}

struct VersionAnswer {
    QString error;
    Value timer;
};

VersionAnswer askServer(const QString& moduleCode, const QString& version)
{
    // Its own connection: a tick never disturbs MainConnection.
    std::shared_ptr<Connection> c = Connection::forConnectionString(ls().ConnectionString);
    c->open(ls().ConnectionString, false, 0);
    // The timer stays stopped while the server is asked, and CheckVersion decides whether to start
    // it again.
    zCommon::instance().timerVersion.stop();
    try {
        RowSet rs = c->execute(ExecText::call(calls::GetVersion::Check)
                                   .text(QStringLiteral("IdModulo"), moduleCode)
                                   .text(QStringLiteral("Version"), version));
        // A check that returns no row is treated like an unreachable server.
        if (rs.eof()) throw DbError(QStringLiteral("El servidor no respondió a la verificación de versión."));
        // Both values are copied out before the row set and connection are closed.
        VersionAnswer a{rs.field(QStringLiteral("Error")).toString(), rs.field(QStringLiteral("Timer"))};
        rs.close();
        c->close();
        return a;
    } catch (...) {
        c->close();
        throw;
    }
}

// A null, zero, negative or oversized interval means no further checks.
int timerInterval(const Value& v)
{
    if (v.isNull()) return 0;
    const double ms = v.toDouble();
    // For example, 300000 gives 300000 ms and 1500.7 gives 1500, while 0.5, 3e9 and NaN all give
    // 0.
    if (!std::isfinite(ms) || ms < 1 || ms > double(INT_MAX)) return 0;
    return int(ms);
}

} // namespace

bool IsNewerVersion(const QString& recorded, const QString& running)
{
    // The versions are compared as text, character by character with case included. An empty
    // recorded version is never newer than a non-empty running one.
    return QString::compare(recorded, running, Qt::CaseSensitive) > 0;
}

QString UpdaterProgram()
{
#ifdef Q_OS_WIN
    return ProgramFile(QStringLiteral("KeloUp.exe"));
#else
    return ProgramFile(QStringLiteral("KeloUp"));
#endif
}

QStringList UpdaterArguments(const QString& serverName, const LoginChoice& choice)
{
    // The server name is trimmed and the company row is sent as a number. The password is not in
    // these arguments; launch hands it over separately.
    return {QStringLiteral("/s"), serverName.trimmed(), QStringLiteral("/m"), QStringLiteral("12"),
            QStringLiteral("/u"), choice.user, QStringLiteral("/c"), QString::number(choice.companyRow)};
}

ProgramLauncher setUpdaterLauncher(ProgramLauncher l)
{
    // The previous launcher is returned, so a caller can put it back.
    ProgramLauncher previous = std::move(launcher());
    launcher() = std::move(l);
    return previous;
}

bool RunLoginChecks(const LoginChoice& choice)
{
    OpenConnection(QString(), 0);
    if (!ls().MainConnection || !ls().MainConnection->isOpen()) {
        CloseConnection();
        return false;
    }
    QString recorded;
    {
        RowSet rs = Exec(ExecText::sql(QStringLiteral("SELECT KLVER FROM SYSDATA")));
        // When SYSDATA has no row, recorded stays empty, so no update is started.
        if (!rs.eof()) recorded = rs.field(QStringLiteral("KLVER")).toString();
        rs.close();
    }
    // The main connection is closed before the checks, because askServer opens a connection of its
    // own.
    CloseConnection();

    if (IsNewerVersion(recorded, ls().AppVersion)) {
        // When another copy is running, the user is told, and the program ends without starting
        // the updater, whatever button the user chose.
        if (SingleInstance::anotherCopyRunning()) {
            UserDialogs::current().message(
                QStringLiteral("Hay una nueva version disponible, Debe cerrar todas las ventanas de Corvana "
                               "Produccion antes de hacer el update"),
                QStringLiteral("Error al Actualizar"), UserDialogs::Icon::Information, UserDialogs::Buttons::OkCancel);
            EndProgram();
            return false;
        }
        // A failed launch is reported, but the program ends whether or not the launch worked.
        if (!launch(UpdaterProgram(), UpdaterArguments(ls().ServerName, choice), choice.password))
            showMessage(QStringLiteral("No se pudo iniciar el actualizador KeloUp. "
                                       "Consulte con el administrador del sistema."),
                        QStringLiteral("Error al Actualizar"));
        EndProgram();
        return false;
    }
    // With no newer version recorded, the regular server check runs as a login check.
    return CheckVersion(ls().ModuleCode, ls().AppVersion, true);
}

bool CheckVersion(const QString& moduleCode, const QString& version, bool atLogin)
{
    connectTimerOnce();
    QTimer& timer = zCommon::instance().timerVersion;
    // A login check resets the flag, so a later tick that fails is told again.
    if (atLogin) g_unreachableTold = false;

    VersionAnswer answer;
    try {
        answer = askServer(moduleCode, version);
    } catch (const DbError& e) {
        // At login, an unreachable server refuses the login instead of letting the program go on.
        if (atLogin) {
            ShowError(QStringLiteral("No se pudo verificar la versión del programa: %1").arg(e.text()));
            return false;
        }
        // The program goes on; the next tick tries again.
        if (timer.interval() > 0) timer.start();
        if (!g_unreachableTold) {
            g_unreachableTold = true;
            ShowError(QStringLiteral("No se pudo verificar la versión del programa con el servidor: %1\r\n"
                                     "Puede seguir trabajando; se intentará de nuevo más tarde.")
                          .arg(e.text()));
        }
        return true;
    }
    // An answer arrived, so the next failure will be shown to the user again.
    g_unreachableTold = false;

    // A non-empty Error from the server is shown and ends the program.
    if (!answer.error.isEmpty()) {
        ShowError(answer.error);
        EndProgram();
        return false;
    }
    const int interval = timerInterval(answer.timer);
    // A zero interval leaves the timer as askServer left it, stopped, which ends the periodic
    // checks.
    if (interval > 0) {
        timer.setInterval(interval);
        timer.start();
    }
    return true;
}

void VersionTimerTick()
{
    // The result is not used: any ending has already been handled inside CheckVersion.
    CheckVersion(ls().ModuleCode, ls().AppVersion, false);
}

} // namespace kelo

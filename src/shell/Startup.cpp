/*
 * Turns the command-line switches into login state and then starts the program by opening the
 * login window. Any StartupError, DbError or standard exception raised on that path is shown as
 * "error/detalle" text, and the program ends with code 1.
 */
#include "Startup.h"
#include "fLogin.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "platform/os/PasswordHandOver.h"

namespace kelo {

namespace {
// The number of the failure when a switch has no value behind it (an index
// beyond the words of the command line).
constexpr int kMissingValue = 9;
}

void ParseCommandLine(const QStringList& arguments)
{
    LoginState& s = ls();
    // AutoLogin is reset here, so it becomes 1 only when this run supplies all three values.
    s.AutoLogin = 0;
    // The updater hands the password over in the environment.
    const QString handed = TakeHandedPassword();
    // Joining and splitting again breaks arguments that contain blanks: an argument "x y" becomes
    // the two words "x" and "y".
    const QStringList words = arguments.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        // Only the comparison is lowercased; the value is taken from the original word, so its
        // case is kept.
        const QString w = words.at(i).toLower();
        QString* target = nullptr;
        if (w == QLatin1String("-u") || w == QLatin1String("/u"))
            target = &s.CmdUser;
        else if (w == QLatin1String("-p") || w == QLatin1String("/p"))
            target = &s.CmdPassword;
        else if (w == QLatin1String("-c") || w == QLatin1String("/c"))
            target = &s.CmdCompanyRow;
        if (!target) continue;
        // For example, the words {"-u"} give i + 1 = 1, which is not less than the size 1, so
        // StartupError 9 is thrown.
        if (i + 1 >= words.size())
            throw StartupError(kMissingValue,
                               QStringLiteral("Falta el valor del parámetro %1 en la línea de comandos").arg(words.at(i)));
        *target = words.at(++i);
    }
    // An empty password from the switch, such as "-p" followed by two blanks, also falls back to
    // the handed password.
    if (s.CmdPassword.isEmpty()) s.CmdPassword = handed;
    if (!s.CmdUser.isEmpty() && !s.CmdPassword.isEmpty() && !s.CmdCompanyRow.isEmpty()) s.AutoLogin = 1;
}

bool SubMain(const QStringList& arguments)
{
    try {
        ParseCommandLine(arguments);
        ls().ModuleCode = QStringLiteral("KL");
        ls().AppVersion = QStringLiteral("1.0.1.325");
        auto* login = new fLogin;
        login->show();
        login->raise();
        login->activateWindow();
        return true;
    } catch (const StartupError& e) {
        ShowError(QStringLiteral("error: %1\r\ndetalle: %2").arg(e.number()).arg(e.description()));
    } catch (const DbError& e) {
        // DbError carries no number, so its message shows -1.
        ShowError(QStringLiteral("error: %1\r\ndetalle: %2").arg(-1).arg(e.text()));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("error: %1\r\ndetalle: %2").arg(-1).arg(QString::fromLocal8Bit(e.what())));
    }
    // This point is reached only after one of the catches has shown its message.
    EndProgram(1);
    return false;
}

} // namespace kelo

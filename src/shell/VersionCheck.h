#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace kelo {

// What the login hands to the updater so that it can log in by itself.
struct LoginChoice {
    QString user;        // the text of the login's user box
    QString password;    // the text of its password box
    int companyRow = 0;  // the company row selected (0 for the first entry)
};

// Compares the version recorded in SYSDATA with AppVersion. A newer one
// starts the updater (or, with another copy running, asks the user to close
// it) and ends the program; otherwise CheckVersion runs. Returns true when the
// login may go on.
bool RunLoginChecks(const LoginChoice& choice);

// Asks the server whether this version may work and arms timerVersion with the
// interval of the answer (a null, zero or oversized interval: no further
// checks). A refusal is shown and ends the program (returns false). A check
// that cannot be made refuses the login (atLogin); on a later tick the user is
// told once and the program goes on with the timer running.
bool CheckVersion(const QString& moduleCode, const QString& version, bool atLogin = false);

// The ordinal comparison of the version texts: true when recorded sorts after
// running, character by character by character code.
bool IsNewerVersion(const QString& recorded, const QString& running);

// The updater program and its arguments: /s server /m 12 /u user /c row. The
// password is handed over in the updater's environment, never as an argument.
QString UpdaterProgram();
QStringList UpdaterArguments(const QString& serverName, const LoginChoice& choice);

// Starts a program without waiting for it, handing it the password; false
// when it could not start. Tests replace it with a recorder.
using ProgramLauncher =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& handedPassword)>;
ProgramLauncher setUpdaterLauncher(ProgramLauncher launcher);   // empty: back to QProcess

// The version timer's tick (connected once, on the first check).
void VersionTimerTick();

} // namespace kelo

/*
 * Sends every end of the program through one replaceable action and records that it happened.
 * EndProgram stores the flag and the code, then calls the installed handler or leaves Qt's event
 * loops. Tests swap the handler and clear the flags. The program folder comes from
 * KELO_PROGRAM_DIR when it is set.
 */
#include "ProgramEnd.h"
#include <QCoreApplication>
#include <QDir>

namespace kelo {

namespace {
EndProgramHandler& handler()
{
    static EndProgramHandler h;
    return h;
}
bool g_ended = false;
int g_exitCode = 0;
}

void EndProgram(int exitCode)
{
    g_ended = true;
    g_exitCode = exitCode;
    if (handler()) {
        handler()(exitCode);
        return;
    }
    // Leaves every event loop, nested message boxes included; before the main
    // loop has started, main() sees ProgramEnded() and returns.
    QCoreApplication::exit(exitCode);
}

bool ProgramEnded() { return g_ended; }
int ProgramExitCode() { return g_exitCode; }

EndProgramHandler setEndProgramHandler(EndProgramHandler h)
{
    EndProgramHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void resetProgramEnded()
{
    g_ended = false;
    g_exitCode = 0;
}

QString ProgramFolder()
{
    const QString env = qEnvironmentVariable("KELO_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    return QCoreApplication::applicationDirPath();
}

QString ProgramFile(const QString& name) { return QDir(ProgramFolder()).filePath(name); }

} // namespace kelo

#pragma once
#include <QString>
#include <functional>

namespace kelo {

// Ending the program goes through one function, so that every road that ends
// it (leaving the login, the regional settings, the version check, closing the
// main menu) is the same and tests can record it instead of quitting.
// The caller stops its own operation right after the call.
void EndProgram(int exitCode = 0);
// True once EndProgram has been called in this run.
bool ProgramEnded();
int ProgramExitCode();

// Replaces what EndProgram does (tests install a recorder); returns the
// previous handler. An empty handler goes back to quitting the application.
using EndProgramHandler = std::function<void(int exitCode)>;
EndProgramHandler setEndProgramHandler(EndProgramHandler handler);
// Forgets that EndProgram was called (tests).
void resetProgramEnded();

// The program's own folder: where Kelo.ini and KeloUp live. KELO_PROGRAM_DIR
// replaces it (tests, and installations that keep the settings elsewhere).
QString ProgramFolder();
// A file of the program's folder ("Kelo.ini", "KeloUp").
QString ProgramFile(const QString& name);

} // namespace kelo

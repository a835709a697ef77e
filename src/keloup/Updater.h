#pragma once
#include <QString>
#include <QStringList>

namespace kelo::keloup {

// What the program hands over: /s server /m module /u user /c row, and the
// password (from the environment, or a "/p" typed by hand).
struct Request {
    QString server, module, user, password, companyRow;
};
// Switches "-x" or "/x" in any case; each takes the next argument.
Request parseArguments(const QStringList& arguments);

// The outcome of one run, with the message for the user when there is one.
struct Outcome {
    bool updated = false;     // the new program is in place
    bool restarted = false;   // and has been started again
    QString message;          // empty when all went well
};

// Reads the update folder (Kelo.ini [UPDATE] ORIGEN, relative to the program
// folder when not absolute); when it holds a newer program, copies it over the
// program in programFolder and starts it again with -u and -c, the password
// handed over in its environment.
Outcome run(const QString& programFolder, const Request& request);

// The program's file name on this system ("kelo" or "kelo.exe").
QString programFileName();

} // namespace kelo::keloup

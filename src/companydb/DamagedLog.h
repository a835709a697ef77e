#pragma once
#include "LogReader.h"
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace kelo::companydb {

// Where a crash log drops work a writer was told went through: of the saves
// it held (its committed transactions, not counting the program's own that
// only give the file its record), how many SQLite takes; saves is 0 when
// they cannot be counted.
struct LogDamage {
    bool damaged = false;
    int saves = 0;
    int savesTaken = 0;
    qint64 takenBytes = 0;   // what SQLite takes of the log
    // A checkpoint had written pages of saves past the damage into the file:
    // the open writes in itself the frames (by page) of the newest state the
    // file and the log's intact frames hold whole, and gives the file that
    // state's size (fileBytes, -1 when SQLite takes the log as it is); the
    // log then goes empty. savesWritten: how many of the log's transactions
    // that state holds.
    std::vector<std::pair<quint32, qint64>> writeIn;
    qint64 fileBytes = -1;
    int savesWritten = 0;
    // The state written in is one save's, whole: the record the company then
    // holds tells how far it goes.
    bool stateWhole = true;
};

// Plans (in damage) what goes into the file when a checkpoint had written
// pages of the log (logFd, read as log) past its damage into the file
// (fileFd): the frames of the newest state the file and the log's intact
// frames hold whole; recordPages are the record's pages. Nothing when the
// file holds no page past the damage.
void planWriteIn(int logFd, int fileFd, const LogContents& log, const std::vector<quint32>& recordPages,
                 LogDamage& damage);

// Writes in the frames planned and gives the file its size, on the disk; false when it could not.
bool writeIn(const QString& path, int logFd, const LogDamage& damage);

// How many of the clerk's saves (clerks, by save of the log) the company
// holds, told by the record it holds: every save up to the one that set it;
// none when it holds the value the file had before the log. -1 when the
// record cannot tell: a save of the log sets none (a tool's), or the company
// holds a value no save of the log is known to have set.
int clerkSavesHeld(const LogContents& log, const std::vector<bool>& clerks, const std::optional<ChainLink>& held);

// How much of a damaged log could not be applied, in the words a clerk
// checks the company by: how many saves it held, and from which one on
// they are missing.
QString damageWords(const LogDamage& d);

} // namespace kelo::companydb

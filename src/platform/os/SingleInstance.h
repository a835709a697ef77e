#pragma once
#include <QString>

namespace kelo {

// Tells whether another copy of the program runs for this user. Each running
// copy holds a lock file named after its process id in one folder; a copy
// counts as running while its lock is held (a lock left behind by a copy that
// died is stale and is cleared). The folder is KELO_RUNTIME_DIR when set, else
// "kelo" under the user's runtime folder.
class SingleInstance {
public:
    // Takes this copy's lock for the rest of the run (the program calls it at
    // start). Safe to call more than once.
    static void markRunning();
    // True when a live lock other than this copy's own is in the folder.
    static bool anotherCopyRunning();
    static QString folder();
    // The file name a copy with this id holds ("kelo-<id>.lock").
    static QString lockFileName(const QString& id);
    // Gives up this copy's lock (tests; the program keeps it until it ends).
    static void release();
};

} // namespace kelo

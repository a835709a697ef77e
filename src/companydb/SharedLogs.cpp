/*
 * Wraps SQLite's own "unix" VFS in one registered as the default under the name "kelo-unix". Each
 * file object SQLite allocates holds a File header first and the unix file object right after it,
 * and nearly every call is passed to that inner object unchanged. Two calls do more. xOpen, for a
 * WAL or main journal, makes the log ahead with the database's access (makeBeside) and shares it
 * once opened (shareBeside). xShmMap does the same for the "-shm" index on a handle's first
 * mapping. Both record whether what they opened came read-only, and logsCameReadOnly reads those
 * flags back through SQLite's file-control pointers.
 */
#include "SharedLogs.h"
#include "SharedAccess.h"
#include <QByteArray>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// SQLite's own way to the files ("unix"), with a step before and after the
// two places it makes the logs: the log's open and the index's first mapping.
// Every other call goes through unchanged.

namespace kelo::companydb {

namespace {

// The unix VFS, found by shareLogsAsTheyAreMade before g_vfs is registered, so every forwarding
// call below finds it set.
sqlite3_vfs* g_unix = nullptr;

// SQLite gives each file sizeof(File) + g_unix->szOsFile bytes. base must come first, so that the
// sqlite3_file* SQLite passes can be read as a File*.
struct File {
    sqlite3_file base;
    sqlite3_file* real;    // SQLite's own, right after this
    const char* name;      // kept by SQLite until the file is closed
    bool indexMapped;      // the database's index is open for this handle
    bool indexReadOnly;
    bool logReadOnly;
};
// Keeps the unix file object at p + 1 on an 8-byte boundary.
static_assert(sizeof(File) % 8 == 0);

File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return of(f)->real; }

// Before SQLite opens a log it may make: made already with the database's
// access, where the database is shared with others. An administrator's
// SQLite gives its logs the database's owner and group itself.
void makeBeside(const QByteArray& log, const char* database)
{
    struct stat db {}, st {};
    // Nothing is made when the database has no group or others read or write bits, or when
    // anything already has the log's name (lstat, so a link counts). For example, a database of
    // mode 0640 gives 0640 & 0066 = 0040, so the log is made; one of 0600 gives 0, so it is not.
    if (::geteuid() == 0 || !database || ::stat(database, &db) != 0 || !(db.st_mode & 0066)
        || ::lstat(log.constData(), &st) == 0)
        return;
    makeLikeCompanyFile(log, db);
}

// After it opened one, maybe made by itself: given the database's access.
void shareBeside(const QByteArray& log, const char* database)
{
    struct stat db {};
    // Runs for a private database too: shareLikeCompanyFile then gives a log the user owns the
    // owner's read and write only.
    if (database && ::stat(database, &db) == 0) shareLikeCompanyFile(log, db);
}

// These pass each call to the unix file object and return its result as it is.
int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* to, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), to, n, at); }
int xWrite(sqlite3_file* f, const void* from, int n, sqlite3_int64 at)
{
    return real(f)->pMethods->xWrite(real(f), from, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** at)
{
    File* p = of(f);
    // A unix file object without shared-memory methods (io version below 2) cannot map the index.
    if (real(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
    // Counts as first per handle until a mapping succeeds, so a failed mapping tries the making
    // again on the next call. A handle without a name never makes an index.
    const bool first = !p->indexMapped && p->name;
    // SQLite maps the index through the database's own handle, so p->name is the database's name
    // and the index is that name plus "-shm".
    const QByteArray index = first ? QByteArray(p->name) + "-shm" : QByteArray();
    if (first) makeBeside(index, p->name);
    const int rc = real(f)->pMethods->xShmMap(real(f), page, size, extend, at);
    // SQLITE_READONLY still maps the index, so it is shared and flagged like a successful mapping.
    if (first && (rc == SQLITE_OK || rc == SQLITE_READONLY)) {
        p->indexMapped = true;
        shareBeside(index, p->name);
    }
    // Set by a read-only answer for any page, not only on the first mapping.
    if (rc == SQLITE_READONLY) p->indexReadOnly = true;
    return rc;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int remove)
{
    // With both flags cleared, the next mapping is a first one again and makes and shares the
    // index anew.
    of(f)->indexMapped = false;
    of(f)->indexReadOnly = false;
    return real(f)->pMethods->xShmUnmap(real(f), remove);
}
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p)
{
    // An io version below 3 has no mapped reads. A null pointer with SQLITE_OK makes SQLite read
    // the page through xRead instead.
    if (real(f)->pMethods->iVersion < 3) {
        *p = nullptr;
        return SQLITE_OK;
    }
    return real(f)->pMethods->xFetch(real(f), at, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p)
{
    return real(f)->pMethods->iVersion < 3 ? SQLITE_OK : real(f)->pMethods->xUnfetch(real(f), at, p);
}

// Version 3, so SQLite uses the index and fetch calls. Its address also marks a file as this VFS's
// in logsCameReadOnly.
const sqlite3_io_methods g_methods = {3,         xClose,   xRead,          xWrite,      xTruncate, xSync,
                                      xFileSize, xLock,    xUnlock,        xCheckReservedLock,    xFileControl,
                                      xSectorSize,         xDeviceCharacteristics, xShmMap, xShmLock,
                                      xShmBarrier,         xShmUnmap,      xFetch,      xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* p = of(f);
    // The unix file object lives in the bytes right after the header, inside the block SQLite
    // allocated.
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    p->name = name;
    p->indexMapped = p->indexReadOnly = p->logReadOnly = false;
    // The rollback journal of a file's first record too: another user's open rolls it back after a crash.
    const bool log = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) && name;
    const char* database = log ? sqlite3_filename_database(name) : nullptr;
    // The log is made ahead only when the open may create it.
    if (log && (flags & SQLITE_OPEN_CREATE)) makeBeside(QByteArray(name), database);
    int opened = 0;
    // The flags are taken even when the caller passes no outFlags, because logReadOnly needs them.
    const int rc = g_unix->xOpen(g_unix, name, p->real, flags, &opened);
    if (outFlags) *outFlags = opened;
    // Methods are set only where the unix object got its own, so a failed open is closed by SQLite
    // exactly as the unix VFS left it.
    p->base.pMethods = p->real->pMethods ? &g_methods : nullptr;
    if (rc == SQLITE_OK && log) {
        // Asked read-write but opened read-only. For example, flags READWRITE with opened READONLY
        // gives true.
        p->logReadOnly = (flags & SQLITE_OPEN_READWRITE) && (opened & SQLITE_OPEN_READONLY);
        shareBeside(QByteArray(name), database);
    }
    return rc;
}

// Each VFS call other than xOpen goes to the unix VFS unchanged.
int xDelete(sqlite3_vfs*, const char* name, int sync) { return g_unix->xDelete(g_unix, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_unix->xAccess(g_unix, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_unix->xFullPathname(g_unix, name, n, out); }
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_unix->xDlOpen(g_unix, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { g_unix->xDlError(g_unix, n, out); }
void (*xDlSym(sqlite3_vfs*, void* lib, const char* name))(void) { return g_unix->xDlSym(g_unix, lib, name); }
void xDlClose(sqlite3_vfs*, void* lib) { g_unix->xDlClose(g_unix, lib); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_unix->xRandomness(g_unix, n, out); }
int xSleep(sqlite3_vfs*, int micro) { return g_unix->xSleep(g_unix, micro); }
int xCurrentTime(sqlite3_vfs*, double* now) { return g_unix->xCurrentTime(g_unix, now); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_unix->xGetLastError(g_unix, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return g_unix->xCurrentTimeInt64(g_unix, now); }
int xSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    return g_unix->xSetSystemCall(g_unix, name, call);
}
sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs*, const char* name) { return g_unix->xGetSystemCall(g_unix, name); }
const char* xNextSystemCall(sqlite3_vfs*, const char* name) { return g_unix->xNextSystemCall(g_unix, name); }

// Lives in static storage, since SQLite keeps the pointer for as long as it stays registered.
sqlite3_vfs g_vfs;

} // namespace

void shareLogsAsTheyAreMade()
{
    // A static filled by a lambda runs once, even under concurrent first calls. Later calls do
    // nothing, and a failed lookup leaves SQLite's default VFS as it was.
    static const bool done = [] {
        g_unix = sqlite3_vfs_find("unix");
        // Version 3 is needed for xCurrentTimeInt64 and the system-call hooks forwarded above.
        if (!g_unix || g_unix->iVersion < 3) return false;
        // Each file holds the header plus unix's own object. Path length limits are taken over
        // unchanged.
        g_vfs = sqlite3_vfs{3,
                            int(sizeof(File)) + g_unix->szOsFile,
                            g_unix->mxPathname,
                            nullptr,
                            "kelo-unix",
                            nullptr,
                            xOpen,
                            xDelete,
                            xAccess,
                            xFullPathname,
                            xDlOpen,
                            xDlError,
                            xDlSym,
                            xDlClose,
                            xRandomness,
                            xSleep,
                            xCurrentTime,
                            xGetLastError,
                            xCurrentTimeInt64,
                            xSetSystemCall,
                            xGetSystemCall,
                            xNextSystemCall};
        // The default: a connection to a company file made anywhere in the
        // program (the check of a log left behind, an upgrade) makes its logs so.
        return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    }();
    (void)done;
}

bool logsCameReadOnly(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    // The pMethods check ensures the object is this VFS's File before its flags are read. A
    // connection opened through another VFS gives false.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
        && file->pMethods == &g_methods && of(file)->indexReadOnly)
        return true;
    sqlite3_file* log = nullptr;
    // The journal pointer gives the open log, the WAL or the rollback journal.
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log
        && log->pMethods == &g_methods && of(log)->logReadOnly;
}

} // namespace kelo::companydb

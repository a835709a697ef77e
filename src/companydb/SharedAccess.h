#pragma once
#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace kelo::companydb {

// Gives a file or folder the program keeps beside a company file (its log and
// index, the sessions folder) the access the company file gives: read and
// write where the file gives them (a folder with the search it needs), in the
// file's group where the user may give it (a group the user is in). A folder
// in the file's group passes the group on to what is made in it. The name is
// opened without following a link and what was opened is changed, so a name
// swapped meanwhile changes nothing else; only a folder or a file of one name
// that the user owns is changed, anything else is left as it is.
void shareLikeCompanyFile(const QByteArray& path, const struct stat& company);

// Where nothing has the name, makes an empty file there that has the access
// shareLikeCompanyFile gives from the start: it is given it before it has its
// name (where the file system can make a file without one), so no other user
// finds it without. Whatever is there already is left as it is.
void makeLikeCompanyFile(const QByteArray& path, const struct stat& company);

// Copies what the open file from holds, whole, into a new file of that name
// with the given mode (without its execute bits), on the disk (its name too)
// before it returns when onDisk; 0, or why not (errno). The name is given
// only to a whole copy: one that fails leaves nothing under it.
int copyWholeFile(int from, const QByteArray& to, mode_t mode, bool onDisk);

// SQLite's lock bytes. Every connection that has the log's index open keeps
// a read lock on its "in use" byte (the first one takes it whole to know it
// is the first). On the file, a connection reads holding the shared bytes (in
// rollback mode while it reads, in WAL mode for as long as it is open); one
// that writes the file itself, or removes its log on close, first takes the
// pending byte and then the shared bytes whole.
constexpr off_t kIndexInUseByte = 128;
constexpr off_t kPendingByte = 0x40000000, kReservedByte = kPendingByte + 1, kSharedFirst = kPendingByte + 2,
                kSharedSize = 510;

// Whether a lock of another program lies on the bytes of the named file;
// true when the file is there and cannot be looked at. The handle opened
// here is closed: the caller must hold no lock of its own on the file.
bool lockedElsewhere(const QString& name, off_t start, off_t length);

// Whether another running program has the company file open, told by
// SQLite's own locks: it keeps the log's index in use or, with alsoTheFile,
// holds the file's shared bytes (a program in rollback mode, which keeps no
// index). True when it cannot be told. Locks of this program are not seen,
// and the caller must have no handle of its own on the file or its index: the
// handles opened here are closed, and a close drops the program's locks.
bool heldElsewhere(const QString& path, bool alsoTheFile = false);

// How many handles of this program other than except are open on the file:
// a connection's, whose locks a close of any handle of it would drop. Told by
// the program's open files; when they cannot be read, as many as may be.
int handlesHere(const struct stat& file, int except = -1);

// Whether SQLite's connections would not be the first on the file: another
// running program keeps its log's index in use (heldElsewhere), or this
// program has the file open (its connections' locks on it would be dropped
// by a handle of it opened and closed here). True when it cannot be told.
bool readThroughLocks(const QString& path);

} // namespace kelo::companydb

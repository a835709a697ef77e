#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace kelo::companydb {

// What a program that cannot write a company file reads in its place, so
// that it writes nothing beside the file and reads only committed states.
//
// SQLite's first connection to a file whose log lies beside it starts the
// log's index afresh, where the program may write it (its own files in a
// read-only folder, a file alone made read-only): the index a killed writer
// left, which tells how far its confirmed work went, would be lost, and with
// no index SQLite would make one, the reader's own, that the file's owner
// could then not write. A file with nothing beside it that SQLite reads
// without its locks shows the pages of another program's writes and
// checkpoints as they land. So, unless another running program keeps the
// index open (SQLite's connections then read through its locks, and the
// index is that program's), the file is read through a copy in a folder of
// the program's own: of the file and its log, or of the file alone when
// nothing lies beside it or the log beside it is not the file's. A copy is
// one committed state: what it was taken from stays as it was while it is
// taken (nothing beside the file comes or goes, no program takes the index),
// else it is taken again. That is not told by the file's times: SQLite's
// shared lock on the file is held meanwhile, so no program can write its log
// into the file and remove it unseen.
//
// The copy is taken once and read by every later open while the file and
// its log stay as they are; a new one is taken when either changes, told by
// what they hold and not by their times alone. Its folder, in the system's
// temporary folder, holds a lock for as long as the program keeps it: a
// folder whose lock is free was left by a program that was killed, and is
// removed when the next copy is taken.
class ReadOnlyCopy {
public:
    // The copy to read in the file's place, of the file and its log or, with
    // fileAlone (or once the log is gone), of the file alone. Null when
    // another program keeps the log's index open, or this program has the
    // file open already: SQLite reads it where it lies, through its locks;
    // null too when the user may not read them (SQLite tells why). Throws
    // DbError when no copy can be taken.
    static std::shared_ptr<const ReadOnlyCopy> of(const QString& path, bool fileAlone = false);

    ~ReadOnlyCopy();
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ReadOnlyCopy& operator=(const ReadOnlyCopy&) = delete;

    QString file() const { return m_file; }
    // The file a copy held by the program was taken of; any other name as it is.
    static QString originalOf(const QString& file);
    // A copy of the file alone: no log lies beside it.
    bool fileAlone() const { return m_fileAlone; }

private:
    ReadOnlyCopy() = default;
    static std::shared_ptr<const ReadOnlyCopy> take(const QString& path, bool fileAlone, int* error);

    QByteArray m_folder;
    QString m_file;
    QString m_original;
    QString m_named;
    bool m_fileAlone = false;
    int m_lock = -1;
};

} // namespace kelo::companydb

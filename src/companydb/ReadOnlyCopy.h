#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace kelo::companydb {

// A file that cannot be written, with a log and no index beside it: SQLite
// would make the index there, the reader's own, and the file's owner could
// then write no more. Both are read through a copy in a folder of the
// program's own instead, taken while no program has them open (one that
// has keeps the index beside them).
//
// The copy is taken once and read by every later open while the file and
// its log stay as they are; a new one is taken when either changes, told by
// what they hold and not by their times alone. Its
// folder, in the system's temporary folder, holds a lock for as long as the
// program keeps it: a folder whose lock is free was left by a program that
// was killed, and is removed when the next copy is taken.
class ReadOnlyCopy {
public:
    // The copy to read in the file's place; null when the log is not so or
    // no such copy can be taken (SQLite reads the file where it lies).
    static std::shared_ptr<const ReadOnlyCopy> of(const QString& path);

    ~ReadOnlyCopy();
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ReadOnlyCopy& operator=(const ReadOnlyCopy&) = delete;

    QString file() const { return m_file; }

private:
    ReadOnlyCopy() = default;
    static std::shared_ptr<const ReadOnlyCopy> take(const QString& path);

    QByteArray m_folder;
    QString m_file;
    int m_lock = -1;
};

} // namespace kelo::companydb

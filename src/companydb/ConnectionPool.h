#pragma once
#include <QString>
#include <sys/types.h>
#include <mutex>
#include <vector>

struct sqlite3;

namespace kelo::companydb {

// The file a connection was opened on: a file replaced under the same name
// is another file. A kept connection holds its file open, so the numbers of
// the file it reads cannot be given to another file meanwhile.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
};

// False when the path is not a regular file; writable tells whether this
// program may write it.
bool identityOf(const QString& path, FileIdentity* out, bool* writable = nullptr);

// The program keeps its connection to each company file open between calls:
// a CompanyDb takes an idle one, and gives it back when it is done, so a call
// costs no open, schema read or write-ahead log set-up. A connection is kept
// under the name it was opened by, and found by that name while the name
// still leads to the same file: a call does not resolve the name again. A
// file that is gone or replaced is noticed when the next CompanyDb is opened
// on its name.
class ConnectionPool {
public:
    ~ConnectionPool();

    // An idle connection opened by the name given, to the file it leads to
    // now, or null; path: the file's own path, the one it was opened at.
    sqlite3* take(const QString& given, const FileIdentity& id, QString* path);
    void give(const QString& given, const QString& path, const FileIdentity& id, sqlite3* db);
    // Before the file is replaced or removed: its connections by any name,
    // and those kept under this name.
    void release(const QString& path);

private:
    struct Idle {
        QString given;
        QString path;
        FileIdentity id;
        sqlite3* db;
    };
    static constexpr int kPerFile = 2;   // a window's connection and a look-up's beside it
    static constexpr size_t kTotal = 6;  // the company, the central company and a few more
    std::mutex m_mutex;
    std::vector<Idle> m_idle;
};

ConnectionPool& pool();

} // namespace kelo::companydb

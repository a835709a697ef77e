#pragma once
#include <QString>
#include <QStringList>
#include <mutex>

struct sqlite3;

namespace kelo::companydb {

// A write-ahead log lies beside a company file when the program that wrote
// it ended without closing; the first connection that opens the file then
// writes the log's pages into it. SQLite cannot tell a log of this file from
// one of another company, of another database, or of a later state of a copy
// that was put back: merged, any of them mixes or cuts the file.
//
// Held while open() makes the first connection to a file it may write: a log
// with changes that no running program holds is first read through a
// connection that cannot write, and merged only when what it shows is the
// same company as the file alone says, whole (integrity_check). Otherwise the
// file is left as it is, the log is moved aside under a name that says what
// it is, and a notice tells the user (takeLogNotices). A log this program
// holds, or another running one, is theirs and is not looked at.
class LogCheck {
public:
    LogCheck(const QString& path, bool writable);
    ~LogCheck();
    LogCheck(const LogCheck&) = delete;
    LogCheck& operator=(const LogCheck&) = delete;

private:
    void check(const QString& path);

    std::unique_lock<std::mutex> m_lock;
    int m_logFd = -1;          // the log, locked against other programs checking it meanwhile
    sqlite3* m_reader = nullptr;   // keeps the log's index while the first connection opens
};

// What opening the file found and set aside, for the user; each told once.
QStringList takeLogNotices(const QString& path);

} // namespace kelo::companydb

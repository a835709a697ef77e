#pragma once
#include <QString>
#include <QStringList>
#include <functional>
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
// same company as the file alone says, whole in its structure (quick_check).
// Otherwise the file is left as it is, the log is moved aside under a name
// that says what it is, and a notice tells the user (takeLogNotices). A file
// whose structure is wrong already when read alone says nothing against its
// log: the log is merged. A log this program holds, or another running one,
// is theirs and is not looked at.
//
// It cannot tell every log of another copy of the same company from the
// file's own: one of an earlier copy, or the newer log of a copy put back,
// that only rewrites rows where they lie, touching neither SYSDATA nor the
// structure of the trees, is merged as the file's own.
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

// What the program shows while a log is checked (the first open after a
// crash reads the whole file: seconds on a year of data): called with true
// before, false after. Nothing by default.
void setShownWhileChecking(std::function<void(bool)> shown);

// What opening the file found and set aside, for the user; each told once.
QStringList takeLogNotices(const QString& path);

} // namespace kelo::companydb

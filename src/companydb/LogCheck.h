#pragma once
#include <QByteArray>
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
// connection that cannot write, and written into the file only when it is the
// file's own: what it shows is the same company as the file alone says, and
// integrity_check on the file read through it finds nothing that the same
// check on the file alone does not find, word for word (every finding, not
// the first hundred): the log adds no damage of its own. A log of another
// copy leaves pages of its state among the file's, and so indexes that
// disagree with their tables, which integrity_check tells (quick_check does
// not). So a damaged file keeps its own log, and a damaged file beside
// another copy's log still has that log set aside. Otherwise the file is left
// as it is, the log is moved aside under a name that says what it is, and a
// notice tells the user (takeLogNotices). A log this program holds, or
// another running one, is theirs and is not looked at.
//
// A file whose first page cannot be read, with a committed copy of that page
// in its log, is read as it will be after the log (pageOneHeader) when the
// file read through the log is a company's with nothing found wrong; a file
// of another kind beside a log is left as it is, and open() refuses it.
//
// It cannot tell every log of another copy of the same company from the
// file's own: one that only rewrites rows where they lie, touching nothing
// its pages disagree with, and one whose damage the file alone already shows,
// word for word, are written into the file as its own.
class LogCheck {
public:
    LogCheck(const QString& path, bool writable);
    ~LogCheck();
    LogCheck(const LogCheck&) = delete;
    LogCheck& operator=(const LogCheck&) = delete;

    // The file's header as it will be after its log, when its own first page
    // cannot be read and its log holds that page; "" otherwise.
    const QByteArray& pageOneHeader() const { return m_pageOneHeader; }

private:
    void check(const QString& path);

    std::unique_lock<std::mutex> m_lock;
    int m_logFd = -1;          // the log, locked against other programs checking it meanwhile
    sqlite3* m_reader = nullptr;   // keeps the log's index while the first connection opens
    QByteArray m_pageOneHeader;
};

// What the program shows while a log is checked (the first open after a
// crash reads the whole file: seconds on a year of data): called with true
// before, false after. Nothing by default.
void setShownWhileChecking(std::function<void(bool)> shown);

// What opening the file found and set aside, for the user; each told once.
QStringList takeLogNotices(const QString& path);

} // namespace kelo::companydb

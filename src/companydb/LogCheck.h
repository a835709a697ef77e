#pragma once
#include "CommitChain.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

namespace kelo::companydb {

// A write-ahead log lies beside a company file when the program that wrote
// it ended without closing; the first connection that opens the file then
// writes the log's pages into it. SQLite cannot tell a log of this file from
// one of another company, of another database, or of a later state of a copy
// that was put back: merged, any of them mixes or cuts the file.
//
// Held while open() makes the first connection to a file it may write: a
// log with changes that no running program holds is written into the file
// only when it continues the file's own history (CommitChain.h). Each
// committed transaction of the log sets the chain's record; they link one to
// the next, and the value the file alone holds is the first one's previous
// value, or the value of one of them (a checkpoint wrote some of the log
// before the crash). That is told from the log and a few pages of the file
// (its header, its schema and the record's two pages), whatever damage the
// rest of the file has, and whichever one of the record's pages is damaged:
// a file's own log is written in with every committed write, damaged file or
// not, and the log of another copy of it, or of a copy put back in its place,
// is set aside, however alike their pages are. A file whose own first page
// cannot be read takes its log's (pageOneHeader).
//
// Only a log with a transaction that carries no record of its own (another
// tool's, or an older program's), or one that gave a file without records
// its first, is told otherwise, by what the file reads as: through the log
// it must be the same company as alone, and integrity_check through it must
// find nothing that the same check on the file alone does not find, word for
// word. Beside a file that cannot be read alone, only a log through which it reads as a
// whole company's file, with nothing found wrong, is written in. That rule
// cannot tell every log of another copy of the same company from the file's
// own: one that only rewrites rows where they lie is written in. Nor can the
// chain tell a copy that only other tools changed since it was taken: it goes
// on from the file's own record.
//
// A log that is not the file's, or that the chain cannot check because the
// file's records cannot be read, is moved aside under a name that says what
// it is, the file left byte for byte as it was, and a notice tells the user
// (takeLogNotices). An open that cannot write decides the same and moves
// nothing: it reads the file alone and tells. Another program's database
// beside a log is refused before anything is written into it. A log this
// program holds, or another running one, is theirs and is not looked at.
//
// A log that drops work a writer was told went through (its index beside it
// says how far that went; without one, committed frames past a damaged one
// tell) is kept whole beside the file and told once: it is then cut to what
// SQLite takes of it.
class LogCheck {
public:
    LogCheck(const QString& path, bool writable);
    ~LogCheck();
    LogCheck(const LogCheck&) = delete;
    LogCheck& operator=(const LogCheck&) = delete;

    // The file's header as it will be after its log, when its own first page
    // cannot be read and its log holds that page; "" otherwise.
    const QByteArray& pageOneHeader() const { return m_pageOneHeader; }

    // An open that cannot write reads the file alone: the log beside it is
    // not the file's, or cannot be checked, and is left as it lies.
    bool readsFileAlone() const { return m_fileAlone; }

private:
    void check(const QString& path);
    bool lockLog(const QString& path);
    void checkByReading(const QString& path, const QByteArray& logPageOne);
    void checkReadOnlyByReading(const QString& path);
    void setAside(const QString& path, const QString& what, bool checked);

    bool m_writable;
    std::unique_lock<std::mutex> m_lock;
    int m_logFd = -1;          // the log, locked against other programs checking it meanwhile
    sqlite3* m_reader = nullptr;   // keeps the log's index while the first connection opens
    QByteArray m_pageOneHeader;
    bool m_damaged = false;    // the log drops work that was confirmed
    qint64 m_takenBytes = 0;   // what SQLite takes of it
    bool m_fileAlone = false;
};

// The records a file keeps of the chain: on the page its header names, and
// the second copy's, each when it can be read; kept tells that the file has
// them at all (its header or schema names them), read or not.
struct FileRecords {
    std::optional<ChainLink> named;
    std::optional<ChainLink> second;
    bool kept = false;
};

// What the chain of commits says of a crash log, from the records of the
// file and the record each committed transaction of the log sets (none when
// it sets none, or sets the one before it again, as a tool that rewrote the
// page unchanged does). The log is the file's own when its records link one
// to the next and the file holds the first one's previous value or one of
// their values; another copy's when they do not. The two copies of the file's
// record differ after damage to one of them in place (their previous values
// then agree) or after a writer that set only the first: then the first
// decides alone. The chain cannot tell when a transaction carries no record
// of its own, nor when neither the file nor the log has a record yet (the
// log's first transaction gave the file its first); it cannot check a log
// of the program's beside a file whose records cannot be read.
struct LogDecision {
    enum Kind { Own, NotOwn, CannotTell, CannotCheck };
    Kind kind;
    QString reason;   // why it is not the file's, or why the chain cannot tell or check
};
LogDecision decideByChain(const FileRecords& file, const std::vector<std::optional<ChainLink>>& transactions);

// What the program shows while a log is checked (a log the chain cannot
// tell reads the whole file: seconds on a year of data): called with true
// before, false after. Nothing by default.
void setShownWhileChecking(std::function<void(bool)> shown);

// What opening the file found and set aside, for the user; each told once.
QStringList takeLogNotices(const QString& path);

// Whether SQLite's connections would not be the first on the file: another
// running program keeps its log's index open, or this program has the file
// open (its connections' locks on it would be dropped by a file of it opened
// and closed here). Taken as so when it cannot be told.
bool readThroughLocks(const QString& path);

} // namespace kelo::companydb

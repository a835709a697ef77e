#pragma once
#include "CommitChain.h"
#include "DamagedLog.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace kelo::companydb {

// The records a file keeps of the chain: on the page its header names, and
// the second copy's, each when it can be read; kept tells that the file has
// them at all (its header or schema names them), read or not.
struct FileRecords {
    std::optional<ChainLink> named;
    std::optional<ChainLink> second;
    bool kept = false;
};

// What was read of a file and the crash log beside it, for judging the log.
struct LogFacts {
    FileRecords file;
    // The record each committed transaction SQLite takes sets (none when it
    // sets none, or sets the one before it again, as a tool that rewrote the
    // page unchanged does).
    std::vector<std::optional<ChainLink>> transactions;
    // The records that frames past where SQLite stops set (past a damaged
    // frame): a checkpoint cut short may have written them in.
    std::vector<ChainLink> beyond;
    // A rollback journal beside the file holds a write left unfinished
    // (SQLite puts the file back from it): the program writes a file so only
    // while it gives the file its first record, with no log beside it.
    bool journalBeside = false;
    // The file has the step that gives it the record's second copy: no
    // writer that sets the first copy alone writes it any more.
    bool secondRecordStep = false;
    // The file begins as an SQLite database's does.
    bool database = true;
    // Whether the file alone, apart from the record's own pages, reads as a
    // whole company: read only when the judgement needs it (seconds on a
    // year of data); taken as whole when not given.
    std::function<bool()> wholeAlone;
    LogDamage damage;
};

// What a crash log is, and so what the open does with it:
// - Own: the file's, written in. Its records link one to the next and the
//   file holds the first one's previous value, or the value of one of them or
//   of a frame past a damaged one (a checkpoint wrote some of the log before
//   the crash). A log never gives a file of the program its first record
//   (keepChain), so a file whose records cannot be read is never the log's
//   by its first page alone: copies given their first record share it.
// - NotOwn: another copy's, or a log beside a file a rollback journal puts
//   back; set aside, the file as it was.
// - CannotCheck: no record of the file can be read and the file alone, apart
//   from the record's pages, is a whole company: set aside, told it could not
//   be checked.
// - NeededByFile: no record of the file can be read and the file alone is
//   not whole (pages only the log has, damage the log mends): written in,
//   told it could not be checked.
// - CannotTell: a transaction carries no record of its own (a tool's, an
//   older program's) while those that carry one go on from the file's, or
//   the log gave a file that never named a record its first (an older
//   program's): what the file reads as, alone and through the log, tells;
//   when that cannot tell either, SQLite takes it as it is.
// The two copies of the file's record differ after damage to one of them in
// place (their previous values then agree), or, on a file without the second
// copy's step, after a writer that set only the first: then the first decides
// alone; otherwise either one the log chains from decides. A log that is
// written in carries its damage.
struct LogVerdict {
    enum Kind { Own, NotOwn, CannotCheck, NeededByFile, CannotTell };
    Kind kind;
    QString reason;   // why it is not the file's, or why the chain cannot tell or check
    LogDamage damage;
};
LogVerdict judgeLog(const LogFacts& facts);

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
// file's records cannot be read while the file alone is a whole company, is
// moved aside under a name that says what it is, with a copy of the file as
// it was beside it (the pair reads elsewhere as SQLite would have read it
// here; without room for the copy nothing is moved and the open refused),
// and a notice tells the user (takeLogNotices) what the open did. A file that cannot
// be read whole without its log takes it, told that it could not be checked. An open that cannot write decides the same and moves
// nothing: it reads the file alone and tells. Another program's database
// beside a log is refused before anything is written into it. A log this
// program holds, or another running one, is theirs and is not looked at.
//
// A log that drops work a writer was told went through (its index beside it
// says how far that went; without one, committed frames past a damaged one,
// or behind a damaged header, tell) is kept whole beside the file, with the
// file as it was, and told until a notice is taken: it is then cut to what
// SQLite takes of it, or, where a checkpoint wrote past the damage, emptied
// once the newest whole state is written in (DamagedLog.h). The notice
// counts the saves the company then holds, by its record. An open that
// cannot write gives that state to the copy it reads (ReadOnlyCopy.h).
//
// All of it is done holding the index's "in use" byte, as SQLite's first
// connection holds it while it resets the index: another program that opens
// the file meanwhile waits, as long as SQLite waits for a file another
// program holds, and is then refused as busy; the program's own first
// connection takes the lock over.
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
    bool lockIndex(const QString& path);
    void setAside(const QString& path, const QString& what, bool checked);
    void tellNeeded(const QString& path, const QString& why);
    int fileHandle(const QString& path);
    void closeTheFile();

    bool m_writable;
    std::unique_lock<std::mutex> m_lock;
    int m_logFd = -1;          // the log, locked against other programs checking it meanwhile
    int m_indexFd = -1;        // the log's index, its "in use" byte held
    sqlite3* m_reader = nullptr;   // the file read through the log, until the log was acted on
    QByteArray m_pageOneHeader;
    bool m_fileAlone = false;
    // Both copies of the file's record read: an open that sets its log aside
    // leaves the file as it was (otherwise it makes the record again in it).
    bool m_recordWhole = false;
    // The file, read for the copy kept with a log; closed only once the
    // reader is (a close drops the locks the program's connections hold on it).
    int m_fileFd = -1;
};



// What the program shows while a log is checked (a log the chain cannot
// tell reads the whole file: seconds on a year of data): called with true
// before, false after. Nothing by default.
void setShownWhileChecking(std::function<void(bool)> shown);

// What opening the file found and set aside, for the user; each told once.
// A damaged log kept beside the file is told by one open: the program that
// tells it keeps its mark locked until its notice, taken here, was shown
// (logNoticesShown, once the user answered the notices taken); an open after
// one that was stopped first, even while the notice was on screen, tells it.
QStringList takeLogNotices(const QString& path);
void logNoticesShown(const QString& path);

// Called at each step an open takes on a crash log it acts on, by name
// ("visto": other users looked for, the index held; "copiado", "marcado",
// "escrito" (what a damaged log keeps written into the file itself),
// "indice", "cortado"; "archivo", the file's copy kept, "apartado"), and by a
// refused open at "vacios", right before
// it removes the empty logs it made. Nothing by default: a test stops the
// program there, or opens the file from another.
void setLogStepWatch(std::function<void(const char*)> watch);
void logStep(const char* step);

// Removes the empty log (wal) and index (shm) beside the file, those a
// refused open made, each only while this program holds the locks that keep
// every other from it: the index's "in use" byte for the index; for the log,
// that byte and, on the file, SQLite's pending byte and every shared byte (a
// program takes one before it opens the log). While another program holds
// the file, the log stays. The index goes only with the log empty. Only the
// user's own.
void removeEmptyLogsNoOneHas(const QString& path, bool wal, bool shm);


} // namespace kelo::companydb

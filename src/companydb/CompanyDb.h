#pragma once
#include "calls/Call.h"
#include "platform/data/RowSet.h"
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <source_location>

struct sqlite3;

namespace kelo::companydb {

class ReadOnlyCopy;

// The named, typed parameters of one call; names without "@", any case.
class Params {
public:
    void set(const QString& name, const Value& v) { m_values.insert(name.toLower(), v); }
    // Null when the call did not send it.
    Value get(const QString& name) const { return m_values.value(name.toLower()); }
    bool has(const QString& name) const { return m_values.contains(name.toLower()); }
    QString text(const QString& name) const { return get(name).toString(); }
    const QHash<QString, Value>& all() const { return m_values; }

private:
    QHash<QString, Value> m_values;
};

// The embedded company database: one SQLite file that answers the server
// calls of the program as the company's server does. Each procedure is a
// resource file procedures/<name>.sql made of blocks, one per option code,
// headed "-- @option CODE"; a block's answer is the last statement that
// returns columns. Where SQL cannot say it, a C++ handler is registered for
// the procedure and option.
class CompanyDb {
public:
    using Handler = std::function<RowSet(CompanyDb&, const Params&)>;

    ~CompanyDb();
    CompanyDb(const CompanyDb&) = delete;
    CompanyDb& operator=(const CompanyDb&) = delete;

    // Opens an existing database file; raises DbError when it is missing or unreadable.
    // A file made by an older program is first brought up to this program's schema.
    // companyName, asked only when the file cannot be opened, names the company in the message.
    static std::unique_ptr<CompanyDb> open(const QString& path, const std::function<QString()>& companyName = {});
    // Creates a new database file from the schema; with demo, fills the demo company.
    static void create(const QString& path, bool withDemo);

    // One numbered file of the schema (schema/NN_name.sql), applied once to
    // every company file in name order. Each file applied is recorded by name
    // in the table kelo_schema, so files added on different branches never
    // compete for a number; PRAGMA user_version counts the files applied.
    struct SchemaScript {
        QString name;
        QString sql;
    };
    // The schema files of this program, in the order they apply.
    static QList<SchemaScript> schemaScripts();
    // Applies to the file each script it has not recorded yet, each in one
    // transaction with its record; returns the names applied. A file made
    // before the record was kept counts a script as applied when what it
    // creates is already there.
    static QStringList upgrade(const QString& path, const QList<SchemaScript>& scripts);

    // One procedure call; the option travels as the parameter Opcion.
    RowSet call(const QString& procedure, const Params& params);
    // A plain statement with positional "?" values (GETDATE() and the like are
    // functions of this database).
    RowSet execSql(const QString& statement, const std::vector<Value>& args);
    // Runs SQL with the call's named parameters (for handlers and scripts).
    RowSet run(const QString& sqlText, const Params& params);

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // The user the program is logged in as, for the calls that record who
    // did something without naming the user (as a server knows its session's login).
    void setSessionUser(const QString& user) { m_sessionUser = user; }
    QString sessionUser() const { return m_sessionUser; }

    // A handler registered while the built-in ones are (Handlers.h) must
    // answer an option no procedure file answers: one answer per option.
    // Registered later (a test standing in for an option), it takes the
    // option's place.
    static void registerHandler(const QString& procedure, const QString& option, Handler h);
    // The same under the call's name; the file that registers it is kept for
    // the index of calls (handlerFile).
    static void registerHandler(const calls::Call& call, Handler h,
                                std::source_location where = std::source_location::current());
    // The source file that registered the option's handler by its name ("" when none did).
    static QString handlerFile(const QString& procedure, const QString& option);
    // Every option the database answers for the procedure (file blocks and handlers), sorted.
    static QStringList options(const QString& procedure);
    // Tests: answers one procedure and option with h, before any handler or
    // block of its own; an empty h takes the override away again. A plain
    // statement is answered under an empty procedure with its text as the
    // option, its positional values as the parameters "1", "2", ...
    static void setCallOverride(const QString& procedure, const QString& option, Handler h);
    static Handler callOverride(const QString& procedure, const QString& option);
    // Why a built-in handler could not be registered for the option ("" when it can).
    static QString handlerConflict(const QString& procedure, const QString& option);
    // True when the database answers the procedure's option (file block or handler).
    static bool answers(const QString& procedure, const QString& option);
    // The SQL of one option block of a procedure file; empty when there is none.
    static QString procedureBlock(const QString& procedure, const QString& option);
    // Names of the procedures this database answers (files and handlers).
    static QStringList procedures();
    // Hash of a password as stored in Usuarios.Clave (64 hex digits). The
    // salt (Usuarios.Salt) names the way: "pbkdf2-sha256$ITERATIONS$RANDOM"
    // is PBKDF2-HMAC-SHA256, an older bare salt the earlier iterated hash.
    static QString hashPassword(const QString& password, const QString& salt);
    // True when the password is the one stored, compared in constant time.
    static bool checkPassword(const QString& password, const QString& salt, const QString& stored);
    // Work done after a refused check of the password against the salt, so
    // that every refusal costs the same whatever the way of the salt.
    static void evenOutRefusal(const QString& password, const QString& salt);
    // True when a salt is of the older kind or of fewer iterations than new ones get.
    static bool passwordNeedsRehash(const QString& salt);
    static constexpr int kPasswordIterations = 600000;
    // Iterations of new salts. Only the tests lower it, to stay quick; the
    // program always uses kPasswordIterations.
    static void setPasswordIterations(int iterations);
    static int passwordIterations();
    // A fresh random salt for a new password, of the current way.
    static QString newSalt();
    // How many passwords were hashed each way so far, the count of the last
    // PBKDF2 one and of them all: what a check cost, told without a clock.
    struct PasswordHashRuns {
        int older = 0;
        int pbkdf2 = 0;
        int lastIterations = 0;
        qint64 iterations = 0;   // of all the PBKDF2 ones
    };
    static PasswordHashRuns passwordHashRuns();

    // The database's text for its last error, in Spanish where the user can
    // act on it (a read-only file, a file busy with another writer) and
    // wherever it is of the file, the disk or the system.
    static QString errorText(sqlite3* db);

    // How long an open or a write waits for a file another program holds,
    // and what the user is told when it gave up.
    static constexpr int kBusyWaitMs = 10000;
    static QString busyText();

private:
    CompanyDb(sqlite3* db, const QString& path, bool setUp = true);
    RowSet runScript(const QString& sqlText, const Params* named, const std::vector<Value>* positional);

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_given;   // the name it was opened by, that its kept connection is found by
    QString m_sessionUser;
    bool m_kept = false;   // given back to the program's open connections when done
    int m_callDepth = 0;   // calls under way (a handler may make calls of its own)
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::shared_ptr<const ReadOnlyCopy> m_copy;   // the copy read in the file's place, if any
};

// Text of a date for the database ("yyyy-MM-dd HH:mm:ss").
QString sqlDateTime(const QDateTime& d);

} // namespace kelo::companydb

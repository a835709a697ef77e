#pragma once
#include "ExecText.h"
#include "platform/data/RowSet.h"
#include <QList>
#include <QString>
#include <memory>

namespace kelo {

// One connection to a company database. Commands raise DbError with the
// database's own text when they fail.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;

    // serverCursor: answers are forward-only and cannot be counted.
    // timeoutSeconds: command and connection time-out; 0 waits without limit.
    virtual void open(const QString& connectionString, bool serverCursor, int timeoutSeconds) = 0;
    virtual bool isOpen() const = 0;
    // Runs one command. The answer keeps this connection alive.
    virtual RowSet execute(const ExecText& command) = 0;
    // Never fails.
    virtual void close() noexcept = 0;

    // The driver for a connection string: the embedded database when its
    // "Data Source" names a database file ("file:" prefix or a path ending in
    // ".db"), otherwise SQL Server through ODBC.
    static std::shared_ptr<Connection> forConnectionString(const QString& connectionString);
    // The "Key=Value" fields of a connection string, in order. A value may
    // stand between double or single quotes (a doubled quote is one quote) or,
    // as ODBC writes it, between braces ("}}" is one brace), so that it can
    // hold ";".
    static QList<std::pair<QString, QString>> fields(const QString& connectionString);
    // The value of one field of a connection string (key in any case); "" when missing.
    static QString field(const QString& connectionString, const QString& key);
    // True when a server value names an embedded database file.
    static bool isEmbeddedServer(const QString& server);
    // The file path of an embedded server value; relative paths are taken
    // from the program's folder.
    static QString embeddedPath(const QString& server);
};

} // namespace kelo

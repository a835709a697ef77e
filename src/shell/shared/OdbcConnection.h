#pragma once
#include "Connection.h"

namespace kelo {

// SQL Server (or any ODBC data source) through unixODBC. The connection
// string of the program ("Provider=SQLOLEDB.1;Password=...;User ID=zeb;
// Initial Catalog=CorvanaCore;Data Source=host;Network Library=dbmssocn") is
// translated into an ODBC one for the FreeTDS driver; a string that already
// names an ODBC "Driver=" or "DSN=" is used as it is.
class OdbcConnection : public Connection {
public:
    OdbcConnection();
    ~OdbcConnection() override;
    void open(const QString& connectionString, bool serverCursor, int timeoutSeconds) override;
    bool isOpen() const override;
    RowSet execute(const ExecText& command) override;
    void close() noexcept override;

    // The ODBC connection string for a program connection string.
    static QString toOdbc(const QString& connectionString);

private:
    struct Handles;
    std::unique_ptr<Handles> h;
    bool m_serverCursor = false;
    int m_timeout = 0;
};

} // namespace kelo

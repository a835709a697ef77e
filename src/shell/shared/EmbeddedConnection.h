#pragma once
#include "Connection.h"

namespace kelo {

namespace companydb { class CompanyDb; }

// The embedded company database file behind the Connection interface: calls
// go to it as procedure, option and named, typed parameters.
class EmbeddedConnection : public Connection {
public:
    EmbeddedConnection();
    ~EmbeddedConnection() override;
    void open(const QString& connectionString, bool serverCursor, int timeoutSeconds) override;
    bool isOpen() const override;
    RowSet execute(const ExecText& command) override;
    void close() noexcept override;

private:
    std::unique_ptr<companydb::CompanyDb> m_db;
    bool m_serverCursor = false;
};

} // namespace kelo

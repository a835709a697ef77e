#include "EmbeddedConnection.h"
#include "companydb/CompanyDb.h"
#include "platform/data/DbError.h"

namespace kelo {

EmbeddedConnection::EmbeddedConnection() = default;
EmbeddedConnection::~EmbeddedConnection() = default;

void EmbeddedConnection::open(const QString& connectionString, bool serverCursor, int)
{
    m_serverCursor = serverCursor;
    const QString server = field(connectionString, QStringLiteral("Data Source"));
    m_db = companydb::CompanyDb::open(embeddedPath(server));
}

bool EmbeddedConnection::isOpen() const { return m_db != nullptr; }

RowSet EmbeddedConnection::execute(const ExecText& command)
{
    if (!m_db) throw DbError(QStringLiteral("La operación no está permitida si el objeto está cerrado."), true);
    RowSet rs;
    if (command.isProcedure()) {
        companydb::Params p;
        for (const auto& prm : command.params()) p.set(prm.name, prm.value);
        rs = m_db->call(command.procedure(), p);
    } else {
        rs = m_db->execSql(command.statement(), command.args());
    }
    rs.setForwardOnly(m_serverCursor);
    rs.setKeepAlive(shared_from_this());
    return rs;
}

void EmbeddedConnection::close() noexcept { m_db.reset(); }

} // namespace kelo

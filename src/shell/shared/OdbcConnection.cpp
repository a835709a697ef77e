#include "OdbcConnection.h"
#include "platform/data/DbError.h"

// Placeholder until the ODBC driver lands: refuses to connect.
namespace kelo {
struct OdbcConnection::Handles {};
OdbcConnection::OdbcConnection() = default;
OdbcConnection::~OdbcConnection() = default;
void OdbcConnection::open(const QString&, bool, int) { throw DbError(QStringLiteral("ODBC no disponible")); }
bool OdbcConnection::isOpen() const { return false; }
RowSet OdbcConnection::execute(const ExecText&) { throw DbError(QStringLiteral("ODBC no disponible"), true); }
void OdbcConnection::close() noexcept {}
QString OdbcConnection::toOdbc(const QString& s) { return s; }
}

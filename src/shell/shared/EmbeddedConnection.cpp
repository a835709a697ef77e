#include "EmbeddedConnection.h"
#include "LoginState.h"
#include "companydb/CompanyDb.h"
#include "companydb/LogCheck.h"
#include "platform/data/DbError.h"
#include "platform/os/IniFile.h"
#include "platform/ui/UserDialogs.h"
#include <QGuiApplication>
#include <QThread>

namespace kelo {

namespace {

// The name of the Kelo.ini company entry whose server is this one; "" when
// no entry has it.
QString companyEntryName(const QString& server)
{
    if (ls().IniPath.isEmpty() || server.trimmed().isEmpty()) return {};
    const QString general = QStringLiteral("GENERAL");
    const int count = qBound(0, ReadIni(ls().IniPath, general, QStringLiteral("CONEXIONES"), QString()).trimmed().toInt(), 1000);
    for (int n = 1; n <= count; ++n) {
        const QString section = QStringLiteral("CONEXION") + QString::number(n);
        if (ReadIni(ls().IniPath, section, QStringLiteral("SERVER"), QString()).trimmed().compare(server.trimmed(),
                                                                                                   Qt::CaseInsensitive) == 0)
            return ReadIni(ls().IniPath, section, QStringLiteral("NOMBRE"), QString()).trimmed();
    }
    return {};
}

void waitCursor(bool on)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

EmbeddedConnection::EmbeddedConnection() = default;
EmbeddedConnection::~EmbeddedConnection() = default;

void EmbeddedConnection::open(const QString& connectionString, bool serverCursor, int)
{
    m_serverCursor = serverCursor;
    const QString server = field(connectionString, QStringLiteral("Data Source"));
    // A file that cannot be opened is told with the name the user knows the company by.
    const QString path = embeddedPath(server);
    // A crash log the chain of commits cannot tell is checked by reading the whole file.
    companydb::setShownWhileChecking(waitCursor);
    // What opening found beside the file and kept aside, told even when the file is then refused.
    const auto tellNotices = [&path] {
        for (const QString& notice : companydb::takeLogNotices(path))
            showMessage(notice, QStringLiteral("Base de datos de la empresa"), UserDialogs::Icon::Exclamation);
        companydb::logNoticesShown(path);
    };
    try {
        m_db = companydb::CompanyDb::open(path, [&server] { return companyEntryName(server); });
    } catch (const DbError&) {
        tellNotices();
        throw;
    }
    tellNotices();
}

bool EmbeddedConnection::isOpen() const { return m_db != nullptr; }

RowSet EmbeddedConnection::execute(const ExecText& command)
{
    if (!m_db) throw DbError(QStringLiteral("La operación no está permitida si el objeto está cerrado."), true);
    RowSet rs;
    // Writes that name no user record the program's.
    m_db->setSessionUser(ls().CurrentUser);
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

#include "Connection.h"
#include "EmbeddedConnection.h"
#include "OdbcConnection.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelo {

QString Connection::field(const QString& connectionString, const QString& key)
{
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return part.mid(eq + 1).trimmed();
    }
    return {};
}

bool Connection::isEmbeddedServer(const QString& server)
{
    const QString s = server.trimmed();
    return s.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) || s.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

QString Connection::embeddedPath(const QString& server)
{
    QString s = server.trimmed();
    if (s.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) s = s.mid(5);
    if (QFileInfo(s).isRelative()) s = QDir(QCoreApplication::applicationDirPath()).filePath(s);
    return QDir::cleanPath(s);
}

std::shared_ptr<Connection> Connection::forConnectionString(const QString& connectionString)
{
    const bool odbcNative = connectionString.trimmed().startsWith(QStringLiteral("Driver="), Qt::CaseInsensitive)
        || connectionString.trimmed().startsWith(QStringLiteral("DSN="), Qt::CaseInsensitive);
    if (!odbcNative && isEmbeddedServer(field(connectionString, QStringLiteral("Data Source"))))
        return std::make_shared<EmbeddedConnection>();
    return std::make_shared<OdbcConnection>();
}

} // namespace kelo

/*
 * Parses ODBC-style connection strings and picks the driver class for one. fields splits the text
 * into key and value pairs, and field looks one key up without regard to case. forConnectionString
 * reads Data Source through field and uses isEmbeddedServer to choose between the embedded
 * database and ODBC. embeddedPath turns such a server value into a cleaned absolute file path.
 */
#include "Connection.h"
#include "EmbeddedConnection.h"
#include "OdbcConnection.h"
#include "ProgramEnd.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelo {

QList<std::pair<QString, QString>> Connection::fields(const QString& connectionString)
{
    QList<std::pair<QString, QString>> out;
    const QString& s = connectionString;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        // When no "=" is left, parsing ends, so trailing text without one is dropped.
        if (eq < 0) break;
        if (semi >= 0 && semi < eq) {   // a piece without "=": skipped
            i = semi + 1;
            continue;
        }
        const QString key = s.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && s[i].isSpace() && s[i] != QLatin1Char(';')) ++i;
        QString value;
        const QChar open = i < n ? s[i] : QChar();
        const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
        if (open == QLatin1Char('"') || open == QLatin1Char('\'') || open == QLatin1Char('{')) {
            ++i;
            while (i < n) {
                // Example: Pwd={a;b}}c}; User=x gives Pwd as a;b}c and User as x, since }} inside
                // braces stands for one brace.
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            // Anything after the closing quote, up to the next ';', is discarded.
            const qsizetype end = s.indexOf(QLatin1Char(';'), i);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = s.indexOf(QLatin1Char(';'), i);
            value = s.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end + 1;
        }
        // Pieces with an empty key, such as "=x", are skipped.
        if (!key.isEmpty()) out.append({key, value});
    }
    return out;
}

QString Connection::field(const QString& connectionString, const QString& key)
{
    for (const auto& [k, v] : fields(connectionString))
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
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
    // file:data/k.db loses its prefix, and as a relative path it is then placed under the program
    // folder and cleaned.
    if (s.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) s = s.mid(5);
    if (QFileInfo(s).isRelative()) s = QDir(ProgramFolder()).filePath(s);
    return QDir::cleanPath(s);
}

std::shared_ptr<Connection> Connection::forConnectionString(const QString& connectionString)
{
    // A string that starts with Driver= or DSN= always goes to ODBC, even when its Data Source
    // ends in .db.
    const bool odbcNative = connectionString.trimmed().startsWith(QStringLiteral("Driver="), Qt::CaseInsensitive)
        || connectionString.trimmed().startsWith(QStringLiteral("DSN="), Qt::CaseInsensitive);
    if (!odbcNative && isEmbeddedServer(field(connectionString, QStringLiteral("Data Source"))))
        return std::make_shared<EmbeddedConnection>();
    return std::make_shared<OdbcConnection>();
}

} // namespace kelo

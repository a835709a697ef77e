/*
 * Builds the SQL text of a new company file's schema by creating one in a temporary folder,
 * listing what SQLite stored for it, and writing each object's statement grouped by kind under a
 * generated heading.
 */
#include "SchemaText.h"
#include "CompanyDb.h"
#include "platform/data/DbError.h"
#include <QTemporaryDir>

namespace kelo::companydb {

QString schemaText()
{
    QTemporaryDir dir;
    if (!dir.isValid()) throw DbError(QStringLiteral("No se puede crear una carpeta temporal: %1").arg(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("schema.db"));
    CompanyDb::create(path, false);
    RowSet objects;
    {
        const std::unique_ptr<CompanyDb> db = CompanyDb::open(path);
        // The escaped underscore is literal, so only SQLite's own sqlite_ objects are skipped;
        // rows without SQL, such as automatic indexes, are dropped too.
        objects = db->execSql(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                             "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                             "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 "
                                             "  WHEN 'view' THEN 2 ELSE 3 END, name"),
                              {});
    }
    QString out = QStringLiteral(
        "-- The schema of a new company file, as the schema steps in src/companydb/schema leave it\n"
        "-- (a view or table redefined by a later step stands here as that step left it).\n"
        "-- Generated: rewrite it with `build/bin/kelo-admin schema docs/schema.sql --replace`;\n"
        "-- test_call_index fails while it is out of date.\n");
    QString kind;
    for (int r = 0; r < objects.size(); ++r) {
        const QString type = objects.at(r, 0).toString();
        // Rows arrive sorted by kind, so each kind gets one heading, e.g. "-- tables".
        if (type != kind) {
            out += QStringLiteral("\n-- %1s\n").arg(type);
            kind = type;
        }
        // sqlite_master keeps each statement without its semicolon, so one is added.
        out += QLatin1Char('\n') + objects.at(r, 2).toString().trimmed() + QStringLiteral(";\n");
    }
    return out;
}

} // namespace kelo::companydb

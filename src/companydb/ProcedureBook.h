#pragma once
#include <QHash>
#include <QString>

namespace kelo::companydb {

// The procedure files (procedures/<name>.sql), read once from the program's
// resources and cut into their option blocks.
struct ProcedureBook {
    // procedure (lower case) -> option -> SQL block
    QHash<QString, QHash<QString, QString>> blocks;
    QHash<QString, QString> names;   // lower -> as written
};

const ProcedureBook& book();

// The program's SQL files (procedures, schema, demo) are resources of the library.
void loadResources();
QString readResource(const QString& path);

} // namespace kelo::companydb

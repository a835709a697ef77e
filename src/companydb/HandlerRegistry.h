#pragma once
#include "CompanyDb.h"
#include <QHash>
#include <QString>

namespace kelo::companydb {

// The options answered in C++: procedure (lower case) -> option -> handler.
// The handler files' own sets are registered on first use.
QHash<QString, QHash<QString, CompanyDb::Handler>>& handlers();

// The options a test answers in place of the database: "procedure\noption" -> handler.
QHash<QString, CompanyDb::Handler>& overrides();

} // namespace kelo::companydb

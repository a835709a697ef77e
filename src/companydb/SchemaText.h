#pragma once
#include <QString>

namespace kelo::companydb {

// The schema of a new company file as SQL (docs/schema.sql): every table,
// index, view and trigger as it stands after the last schema step that
// defined it, tables first, each kind by name.
QString schemaText();

} // namespace kelo::companydb

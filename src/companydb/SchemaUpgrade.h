#pragma once
#include "CompanyDb.h"

struct sqlite3;

namespace kelo::companydb {

// Brings a company file up to the given scripts; returns the names applied.
// fresh: a file just created, with nothing in it yet.
QStringList applySchema(sqlite3* db, const QList<CompanyDb::SchemaScript>& scripts, const QString& path, bool fresh);

// Why a file could not be read to tell what it is: busy with another
// program, out of reach. Not a verdict on its content.
QString unreadText(sqlite3* db, const QString& path);

// Refuses a file that is not a whole company file (empty, of another kind,
// cut short), before anything is written to it. pageOneHeader: the header
// as the file's own log will write it, when the file's is lost.
void checkHeader(sqlite3* db, const QString& path, const QByteArray& pageOneHeader = {});

} // namespace kelo::companydb

#pragma once
#include "companydb/CompanyDb.h"

// Documents set against an issued advance (PagosCxL).

namespace kelo::companydb {

// Sets one payable document against an issued advance with nothing
// liquidated yet. Runs inside the caller's transaction (opens one when there
// is none, committing it only on success); the answer is the Error row.
RowSet attachDocumentToAdvance(CompanyDb& db, qint64 idCxP, qint64 idPago, const QString& user);

} // namespace kelo::companydb

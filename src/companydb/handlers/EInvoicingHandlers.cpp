#include "Handlers.h"
#include "HandlerKit.h"
#include "calls/ServerCalls.h"

namespace kelo::companydb {

namespace {

// zebGetFelV2 takes its data set by the number @Query in place of an option;
// each data set is the procedure file's block of that number.
RowSet felDataSet(CompanyDb& db, const Params& p)
{
    const Value q = p.get(QStringLiteral("Query"));
    const QString block = q.isNull() ? QString() : QString::number(q.toInt());
    const QString sql = CompanyDb::procedureBlock(QStringLiteral("zebGetFelV2"), block);
    if (sql.isEmpty())
        throw DbError(QStringLiteral("El procedimiento 'zebGetFelV2' no tiene la consulta '%1'.").arg(q.toString()));
    return db.run(sql, p);
}

} // namespace

void registerEInvoicingHandlers()
{
    CompanyDb::registerHandler(calls::GetFelV2::DataSet, felDataSet);
}

KELO_HANDLERS(registerEInvoicingHandlers)

} // namespace kelo::companydb

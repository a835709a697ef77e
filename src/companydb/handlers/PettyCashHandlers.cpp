#include "Handlers.h"
#include "HandlerKit.h"
#include "calls/ServerCalls.h"

// Petty-cash funds: a whole fund is set against an issued advance being
// liquidated (zebSetPagosCxP 26), in one transaction.

namespace kelo::companydb {

namespace {

// Every document of the fund, its own and those brought in, is set against
// the advance the way one document is (option 22); the first refusal undoes
// the whole fund.
RowSet attachFundToAdvance(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Value fund = Value::number(double(std::llround(p.get(QStringLiteral("IdCajaChica")).toDouble())));
    const Value advance = Value::number(double(std::llround(p.get(QStringLiteral("IdPago")).toDouble())));
    if (query(db, "SELECT 1 FROM CajasChicas WHERE IdCajaChica = @C", params({{"C", fund}})).size() == 0)
        return answer(QStringLiteral("La caja chica no existe"));
    if (query(db, "SELECT 1 FROM vCajasChicasDocumentos WHERE IdCajaChica = @C", params({{"C", fund}})).size() == 0)
        return answer(QStringLiteral("La caja chica no tiene documentos"));
    // Documents already on the advance stay as they are, so the fund can be
    // taken again after new documents were added to it.
    RowSet docs = query(db,
                        "SELECT d.IdCxP FROM vCajasChicasDocumentos d WHERE d.IdCajaChica = @C "
                        "AND NOT EXISTS (SELECT 1 FROM PagosCxL l WHERE l.IdPago = @P AND l.IdCxP = d.IdCxP) "
                        "ORDER BY d.xColor, d.IdCxP",
                        params({{"C", fund}, {"P", advance}}));
    if (docs.size() == 0) return answer(QStringLiteral("Los documentos de la caja chica ya estan en este anticipo"));
    for (int i = 0; i < docs.size(); ++i) {
        Params one;
        one.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("22")));
        one.set(QStringLiteral("IdCxP"), docs.at(i, 0));
        one.set(QStringLiteral("IdPago"), advance);
        one.set(QStringLiteral("IdUsuario"), p.get(QStringLiteral("IdUsuario")));
        const QString error = db.call(QStringLiteral("zebSetPagosCxP"), one).at(0, QStringLiteral("Error")).toString();
        if (!error.isEmpty()) return answer(error);
    }
    tx.commit();
    return answer(QString());
}

} // namespace

void registerPettyCashHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosCxP::AttachFundToAdvance, attachFundToAdvance);
}

KELO_HANDLERS(registerPettyCashHandlers)

} // namespace kelo::companydb

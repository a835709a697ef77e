#include "Handlers.h"
#include "HandlerKit.h"
#include "calls/ServerCalls.h"

// Petty-cash funds: a whole fund is set against an issued advance being
// liquidated (zebSetPagosCxP 26), in one transaction; an open document of
// the accounts payable is brought into a fund (27) by the session's user.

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

// A fund's own document, one already in a fund and an annulled or settled
// one are refused. The call names no user: the session's login brought it in.
RowSet bringIntoFund(CompanyDb& db, const Params& p)
{
    Params q = p;
    if (p.text(QStringLiteral("IdUsuario")).trimmed().isEmpty()) {
        const QString user = db.sessionUser().trimmed();
        q.set(QStringLiteral("IdUsuario"), user.isEmpty() ? Value() : Value::text(user));
    }
    return db.run(QStringLiteral(R"(
WITH q AS MATERIALIZED (
    SELECT (SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = @IdCxP) AS existe,
           (SELECT count(*) FROM CajasChicas WHERE IdCajaChica = @IdCajaChica) AS caja,
           (SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND IdOrigen = 'C') AS propio,
           (SELECT count(*) FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP) AS importado,
           (SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND Estado = 'V' AND round(Saldo * 100) > 0) AS abierto
)
INSERT INTO CajasChicasDocumentos (IdCxP, IdCajaChica, IdUsuario, Fecha)
SELECT @IdCxP, @IdCajaChica, @IdUsuario, datetime('now', 'localtime')
FROM q
WHERE existe = 1 AND caja = 1 AND propio = 0 AND importado = 0 AND abierto = 1;
SELECT CASE
           WHEN changes() = 1 THEN ''
           WHEN NOT EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP) THEN 'El documento no existe'
           WHEN NOT EXISTS (SELECT 1 FROM CajasChicas WHERE IdCajaChica = @IdCajaChica) THEN 'La caja chica no existe'
           WHEN EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND IdOrigen = 'C')
               THEN 'El documento fue ingresado en una caja chica; no se puede importar'
           WHEN EXISTS (SELECT 1 FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP AND IdCajaChica = @IdCajaChica)
               THEN 'El documento ya esta en esta caja chica'
           WHEN EXISTS (SELECT 1 FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP)
               THEN 'El documento ya esta en otra caja chica'
           ELSE 'Solo se pueden importar documentos validados con saldo pendiente'
       END AS Error;
)"),
                  q);
}

} // namespace

void registerPettyCashHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosCxP::AttachFundToAdvance, attachFundToAdvance);
    CompanyDb::registerHandler(calls::SetPagosCxP::BringIntoFund, bringIntoFund);
}

KELO_HANDLERS(registerPettyCashHandlers)

} // namespace kelo::companydb

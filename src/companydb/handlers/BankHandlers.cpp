#include "HandlerKit.h"
#include "Handlers.h"

// Banks: cheque numbers drawn from the series of an account and given back.
// Each option runs in one transaction; refusals come back in the Error column.

namespace kelo::companydb {

namespace {

const QString kCatalog = QStringLiteral("zebGetBancosCatalogo");

Value key(qint64 id) { return Value::number(double(id)); }

RowSet numberAnswer(const QString& error, const Value& number) { return answer(error, {{"Corre", number}}); }

// A cheque number already on a movement of the account (any state).
bool chequeUsed(CompanyDb& db, qint64 account, qint64 number)
{
    return query(db,
                 "SELECT 1 FROM BancosMovimientos m JOIN BancosTransacciones t "
                 "  ON t.IdTipoTransaccion = m.IdTipoTransaccion AND t.Parametro = 'Cheque' "
                 "WHERE m.IdBancoCuenta = @C AND m.Numero = @N",
                 params({{"C", key(account)}, {"N", Value::text(QString::number(number))}}))
               .size()
        > 0;
}

qint64 nextTurn(CompanyDb& db)
{
    return query(db, "SELECT coalesce(max(Turno), 0) + 1 FROM BancosCorrelativosNumeros").at(0, 0).toInt();
}

// Option 14: the next cheque number of a series, reserved until the cheque
// is registered or the number is given back. Numbers given back go first;
// numbers already on a movement of the account are skipped.
RowSet drawNumber(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 series = p.get(QStringLiteral("IdTabla")).toInt();
    RowSet s = query(db,
                     "SELECT IdBancoCuenta, Siguiente, Final, Activa FROM BancosCorrelativos WHERE IdTabla = @S",
                     params({{"S", key(series)}}));
    if (s.size() == 0 || s.at(0, QStringLiteral("Activa")).toInt() != 1)
        return numberAnswer(QStringLiteral("Debe seleccionar una serie de cheques activa."), {});
    const qint64 account = s.at(0, QStringLiteral("IdBancoCuenta")).toInt();

    RowSet back = query(db,
                        "SELECT Numero FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Estado = 'D' "
                        "ORDER BY Numero",
                        params({{"S", key(series)}}));
    for (int i = 0; i < back.size(); ++i) {
        const qint64 n = back.at(i, 0).toInt();
        if (chequeUsed(db, account, n)) {
            query(db, "DELETE FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Numero = @N",
                  params({{"S", key(series)}, {"N", key(n)}}));
            continue;
        }
        query(db,
              "UPDATE BancosCorrelativosNumeros SET Estado = 'R', Turno = @T, Fecha = GETDATE() "
              "WHERE IdCorrelativo = @S AND Numero = @N",
              params({{"S", key(series)}, {"N", key(n)}, {"T", key(nextTurn(db))}}));
        tx.commit();
        return numberAnswer(QString(), key(n));
    }

    qint64 n = s.at(0, QStringLiteral("Siguiente")).toInt();
    const qint64 last = s.at(0, QStringLiteral("Final")).toInt();
    auto taken = [&](qint64 x) {
        return chequeUsed(db, account, x)
            || query(db, "SELECT 1 FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Numero = @N",
                     params({{"S", key(series)}, {"N", key(x)}}))
                       .size()
                   > 0;
    };
    while (n <= last && taken(n)) ++n;
    if (n > last)
        return numberAnswer(QStringLiteral("La serie de cheques ya no tiene numeros disponibles."), {});
    query(db,
          "INSERT INTO BancosCorrelativosNumeros (IdCorrelativo, Numero, Estado, Turno, Fecha) "
          "VALUES (@S, @N, 'R', @T, GETDATE())",
          params({{"S", key(series)}, {"N", key(n)}, {"T", key(nextTurn(db))}}));
    query(db, "UPDATE BancosCorrelativos SET Siguiente = @N + 1 WHERE IdTabla = @S",
          params({{"S", key(series)}, {"N", key(n)}}));
    tx.commit();
    return numberAnswer(QString(), key(n));
}

// Option 15: the number drawn last from the series, not yet on a cheque,
// goes back to be drawn again.
RowSet giveNumberBack(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    query(db,
          "UPDATE BancosCorrelativosNumeros SET Estado = 'D' "
          "WHERE rowid = (SELECT rowid FROM BancosCorrelativosNumeros WHERE IdCorrelativo = @S AND Estado = 'R' "
          "               ORDER BY Turno DESC LIMIT 1)",
          params({{"S", p.get(QStringLiteral("IdTabla"))}}));
    tx.commit();
    return answer(QString());
}

} // namespace

void registerBankHandlers()
{
    CompanyDb::registerHandler(kCatalog, QStringLiteral("14"), drawNumber);
    CompanyDb::registerHandler(kCatalog, QStringLiteral("15"), giveNumberBack);
}

} // namespace kelo::companydb

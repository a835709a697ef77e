#include "Handlers.h"
#include "HandlerKit.h"
#include "Liquidations.h"
#include "PayableDocument.h"
#include "calls/ServerCalls.h"

// Liquidation of issued advances: documents set against an advance (22),
// taken off it (23), the amount liquidated of each (24) and the posting of
// the liquidation (25). Amounts are kept in whole cents; each option runs
// in one transaction and refusals come back in the Error column.

namespace kelo::companydb {

namespace {

Value key(qint64 id) { return Value::number(double(id)); }

struct Advance {
    bool found = false;
    qint64 id = 0;
    QString supplier;
    QString supplierName;
    QString currency;
    qint64 value = 0;       // cents, advance currency
    qint64 posted = 0;      // cents already posted
    double rate = 1;        // local currency per unit, as it was paid
};

Advance readAdvance(CompanyDb& db, qint64 idPago)
{
    RowSet r = query(db,
                     "SELECT IdPago, IdProveedor, Proveedor, IdMoneda, Valor, Contabilizado, Tasa "
                     "FROM vAnticiposEmitidos WHERE IdPago = @P",
                     params({{"P", key(idPago)}}));
    Advance a;
    if (r.size() == 0) return a;
    a.found = true;
    a.id = idPago;
    a.supplier = r.at(0, QStringLiteral("IdProveedor")).toString();
    a.supplierName = r.at(0, QStringLiteral("Proveedor")).toString();
    a.currency = r.at(0, QStringLiteral("IdMoneda")).toString();
    a.value = cents(r.at(0, QStringLiteral("Valor")).toDouble());
    a.posted = cents(r.at(0, QStringLiteral("Contabilizado")).toDouble());
    const double rate = r.at(0, QStringLiteral("Tasa")).toDouble();
    a.rate = rate > 0 ? rate : 1.0;
    return a;
}

struct LiquidationRow {
    bool found = false;
    qint64 id = 0;          // IdCxL
    qint64 idCxP = 0;
    qint64 amount = 0;      // Monto, cents of the document's currency
    qint64 amountL = 0;     // MontoL, cents of the advance's currency
    double factor = 1;
    qint64 diario = 0;      // posted in
};

LiquidationRow readRow(CompanyDb& db, qint64 idPago, qint64 idCxP)
{
    RowSet r = query(db,
                     "SELECT IdCxL, Monto, MontoL, Factor, coalesce(IdDiario, 0) AS IdDiario "
                     "FROM PagosCxL WHERE IdPago = @P AND IdCxP = @C",
                     params({{"P", key(idPago)}, {"C", key(idCxP)}}));
    LiquidationRow row;
    if (r.size() == 0) return row;
    row.found = true;
    row.id = r.at(0, 0).toInt();
    row.idCxP = idCxP;
    row.amount = cents(r.at(0, 1).toDouble());
    row.amountL = cents(r.at(0, 2).toDouble());
    row.factor = r.at(0, 3).toDouble();
    row.diario = r.at(0, 4).toInt();
    return row;
}

// What the document has left for this row: its open balance (its value while
// its entry is not posted) less what other rows not yet posted take of it.
qint64 available(CompanyDb& db, qint64 idCxP, qint64 exceptIdCxL)
{
    RowSet r = query(db,
                     "SELECT d.Base - coalesce((SELECT sum(l.Monto) FROM PagosCxL l WHERE l.IdCxP = d.IdCxP "
                     "                           AND l.IdDiario IS NULL AND l.IdCxL <> @L), 0) "
                     "FROM vPagosCxLDisponible d WHERE d.IdCxP = @C",
                     params({{"C", key(idCxP)}, {"L", key(exceptIdCxL)}}));
    return r.size() ? cents(r.at(0, 0).toDouble()) : 0;
}

// Everything set against the advance, in its currency, with one row's value
// replaced by newAmountL.
qint64 liquidatedWith(CompanyDb& db, qint64 idPago, qint64 idCxL, qint64 newAmountL)
{
    RowSet r = query(db, "SELECT coalesce(sum(MontoL), 0) FROM PagosCxL WHERE IdPago = @P AND IdCxL <> @L",
                     params({{"P", key(idPago)}, {"L", key(idCxL)}}));
    return cents(r.at(0, 0).toDouble()) + newAmountL;
}

QString postedRefusal(CompanyDb& db, const LiquidationRow& row)
{
    RowSet r = query(db, "SELECT IdTipoPartida, Numero FROM ContaDiario WHERE IdDiario = @D",
                     params({{"D", key(row.diario)}}));
    const QString entry = r.size() ? r.at(0, 0).toString() + QLatin1Char('-') + r.at(0, 1).toString()
                                   : QString::number(row.diario);
    return QStringLiteral("El documento ya fue liquidado en la partida %1").arg(entry);
}

QString advanceRefusal(const Advance& a)
{
    if (!a.found) return QStringLiteral("El anticipo no existe o no ha sido emitido");
    if (a.posted >= a.value) return QStringLiteral("El anticipo ya fue liquidado en su totalidad");
    return {};
}

// --- 22: a document set against the advance -------------------------------------------

// The call names no user: the row is created by the session's.
RowSet attach(CompanyDb& db, const Params& p)
{
    QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (user.isEmpty()) user = db.sessionUser().trimmed();
    return attachDocumentToAdvance(db, p.get(QStringLiteral("IdCxP")).toInt(), p.get(QStringLiteral("IdPago")).toInt(),
                                   user);
}

// --- 23: a document taken off the advance ------------------------------------------------

// A document that was entered for this advance alone and is not posted goes
// with it; any other document only leaves the advance.
RowSet detach(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 idPago = p.get(QStringLiteral("IdPago")).toInt();
    const qint64 idCxP = p.get(QStringLiteral("IdCxP")).toInt();
    const LiquidationRow row = readRow(db, idPago, idCxP);
    if (!row.found) return answer(QStringLiteral("El documento no esta cargado en este anticipo"));
    if (row.diario) return answer(postedRefusal(db, row));
    query(db, "DELETE FROM PagosCxL WHERE IdCxL = @L", params({{"L", key(row.id)}}));
    query(db,
          "DELETE FROM PagosCxPEnc WHERE IdCxP = @C AND IdOrigen = 'L' AND NumeroOrigen = @P AND Estado = 'P' "
          "  AND NOT EXISTS (SELECT 1 FROM PagosCxL l WHERE l.IdCxP = @C)",
          params({{"C", key(idCxP)}, {"P", key(idPago)}}));
    tx.commit();
    return answer(QString());
}

// --- 24: the amount liquidated of one document -------------------------------------------

// MontoL = Factor x Monto rounded to cents; Monto within the document's
// available balance and everything set against the advance within its value.
RowSet saveAmount(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 idPago = p.get(QStringLiteral("IdPago")).toInt();
    const qint64 idCxP = p.get(QStringLiteral("IdCxP")).toInt();
    const Advance advance = readAdvance(db, idPago);
    if (!advance.found) return answer(advanceRefusal(advance));
    const LiquidationRow row = readRow(db, idPago, idCxP);
    if (!row.found) return answer(QStringLiteral("El documento no esta cargado en este anticipo"));
    if (row.diario) return answer(postedRefusal(db, row));
    const PayableDocument doc = readPayableDocument(db, idCxP);
    if (!doc.found || doc.estado == QLatin1String("A")) return answer(QStringLiteral("El documento esta anulado"));

    const double monto = p.get(QStringLiteral("Monto")).toDouble();
    if (!std::isfinite(monto) || monto < 0) return answer(QStringLiteral("El valor a liquidar no puede ser negativo"));
    double tasa = 1;
    double factor = 1;
    if (doc.currency != advance.currency) {
        tasa = p.get(QStringLiteral("Tasa")).toDouble();
        factor = p.get(QStringLiteral("Factor")).toDouble();
        if (!(tasa > 0) || !(factor > 0) || !std::isfinite(factor))
            return answer(QStringLiteral("DEBE INGRESAR UNA TASA DE CAMBIO PRIMERO"));
    }
    const qint64 amount = cents(monto);
    const qint64 amountL = std::llround(double(amount) * factor);
    const qint64 sentL = cents(p.get(QStringLiteral("MontoL")).toDouble());
    if (std::llabs(sentL - amountL) > 1)
        return answer(QStringLiteral("El valor liquidado no corresponde al valor a liquidar por el factor de cambio"));
    if (amount > available(db, idCxP, row.id))
        return answer(QStringLiteral("NO SE PUEDE LIQUIDAR MAS QUE EL SALDO DISPONIBLE DEL DOCUMENTO"));
    if (liquidatedWith(db, idPago, row.id, amountL) > advance.value)
        return answer(QStringLiteral("No se puede liquidar mas que el valor del anticipo (%1)").arg(amountText(advance.value)));
    // The call names no user: the session's login made the change.
    QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (user.isEmpty()) user = db.sessionUser().trimmed();
    query(db,
          "UPDATE PagosCxL SET Monto = @M, MontoL = @ML, Tasa = @T, Factor = @F, IdUsuarioModifica = @U, "
          "  FechaModifica = GETDATE() WHERE IdCxL = @L",
          params({{"U", user.isEmpty() ? Value() : Value::text(user)},
                  {"M", Value::number(money(amount))},
                  {"ML", Value::number(money(amountL))},
                  {"T", Value::number(tasa)},
                  {"F", Value::number(factor)},
                  {"L", key(row.id)}}));
    tx.commit();
    return answer(QString());
}

// --- 25: posting the liquidation -----------------------------------------------------------

// One journal entry (kind LQ) for the rows not yet posted (a document whose
// own entry is not posted yet has it posted first). Each document's payable
// account is debited with the local value of the part liquidated of it, so
// a whole balance clears what its entry credited; the supplier's advances
// account is credited with the liquidated value at the rate the advance was
// paid at, so a whole advance clears what its payment debited. What the two
// sides differ by (the rates, or rounding in the advance's currency) goes to
// the exchange-difference account. The documents' balances go down by what
// was liquidated of them.
RowSet postLiquidation(CompanyDb& db, const Params& p)
{
    auto refuse = [](const QString& e) { return answer(e, {{"IdDiario", Value()}}); };
    Transaction tx(db);
    const qint64 idPago = p.get(QStringLiteral("IdPago")).toInt();
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (user.isEmpty()) return refuse(QStringLiteral("El usuario es obligatorio"));
    const QString notes = p.text(QStringLiteral("Observaciones")).trimmed();
    if (notes.isEmpty()) return refuse(QStringLiteral("Las Observaciones son obligatorias"));
    const Value date = dayValue(p.get(QStringLiteral("Fecha")));
    if (date.isNull()) return refuse(QStringLiteral("La fecha de la poliza no es valida"));
    const Advance advance = readAdvance(db, idPago);
    const QString state = advanceRefusal(advance);
    if (!state.isEmpty()) return refuse(state);
    RowSet acc = query(db, "SELECT coalesce(trim(CuentaAnticipos), '') FROM Proveedores WHERE IdProveedor = @P",
                       params({{"P", Value::text(advance.supplier)}}));
    const QString advanceAccount = acc.size() ? acc.at(0, 0).toString() : QString();
    if (advanceAccount.isEmpty())
        return refuse(QStringLiteral("El proveedor %1 no tiene cuenta contable de anticipos.").arg(advance.supplierName));

    RowSet rows = query(db,
                        "SELECT IdCxL, IdCxP, Monto, MontoL, Factor FROM PagosCxL "
                        "WHERE IdPago = @P AND IdDiario IS NULL AND Monto > 0 ORDER BY IdCxL",
                        params({{"P", key(idPago)}}));
    if (rows.size() == 0) return refuse(QStringLiteral("No hay documentos por liquidar en este anticipo"));
    if (liquidatedWith(db, idPago, 0, 0) > advance.value)
        return refuse(QStringLiteral("No se puede liquidar mas que el valor del anticipo (%1)").arg(amountText(advance.value)));

    JournalEntry entry;
    entry.kind = QStringLiteral("LQ");
    entry.date = date;
    entry.detail = QStringLiteral("Liquidacion del anticipo No. %1, %2. %3").arg(idPago).arg(advance.supplierName, notes);
    entry.origin = QStringLiteral("LIQ");
    entry.originId = key(idPago);
    entry.user = user;
    std::vector<PayableDocument> opened;   // documents whose own entry this posting books
    qint64 debit = 0;
    qint64 liquidatedL = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 idCxL = rows.at(i, 0).toInt();
        const PayableDocument doc = readPayableDocument(db, rows.at(i, 1).toInt());
        const qint64 amount = cents(rows.at(i, 2).toDouble());
        if (!doc.found || doc.estado == QLatin1String("A"))
            return refuse(QStringLiteral("El documento %1 esta anulado").arg(doc.label));
        if (doc.currency != advance.currency && !(rows.at(i, 4).toDouble() > 0))
            return refuse(QStringLiteral("Falta la tasa de cambio del documento %1").arg(doc.label));
        if (amount > available(db, doc.id, idCxL))
            return refuse(QStringLiteral("El valor a liquidar del documento %1 excede su saldo disponible").arg(doc.label));
        if (doc.owner.payable.isEmpty())
            return refuse(QStringLiteral("El proveedor %1 no tiene cuenta contable para pagos asignada").arg(doc.supplierName));
        const bool pending = doc.estado == QLatin1String("P");
        if (pending) {
            const QString problem = entryLinesProblem(db, doc.owner);
            if (!problem.isEmpty()) return refuse(doc.label + QStringLiteral(": ") + problem);
            opened.push_back(doc);
        }
        // A document not posted yet opens with its whole value as balance.
        const qint64 before = pending ? doc.value : doc.balance;
        const qint64 local = documentLedger(db, doc).localTaken(before, amount);
        JournalLine line{doc.owner.payable, local, 0};
        line.detail = doc.label;
        entry.lines.push_back(line);
        debit += local;
        liquidatedL += cents(rows.at(i, 3).toDouble());
    }
    const qint64 credit = std::llround(double(advance.posted + liquidatedL) * advance.rate) -
                          std::llround(double(advance.posted) * advance.rate);
    JournalLine advanceLine{advanceAccount, 0, credit};
    advanceLine.detail = QStringLiteral("Anticipo %1").arg(idPago);
    entry.lines.push_back(advanceLine);
    if (const QString problem = balanceByExchangeDifference(db, entry.lines, debit, credit, advanceLine.detail);
        !problem.isEmpty())
        return refuse(problem);

    // A document entered for the advance (or a fund) gets its own entry
    // first, on the liquidation's date, as its validation would post it.
    for (const PayableDocument& doc : opened) {
        JournalEntry own;
        own.kind = QStringLiteral("CP");
        own.date = date;
        own.detail = QStringLiteral("Documento No. %1, %2, %3").arg(doc.id).arg(doc.label, doc.supplierName);
        if (!doc.notes.isEmpty()) own.detail += QStringLiteral(". ") + doc.notes;
        own.originId = key(doc.id);
        own.user = user;
        own.lines = entryJournalLines(db, doc.owner);
        const PostedEntry ownEntry = postJournalEntry(db, own);
        query(db,
              "UPDATE PagosCxPEnc SET Estado = 'V', Saldo = Valor, FechaPol = @F, IdDiario = @D, IdUsuarioValida = @U, "
              "       FechaValida = GETDATE() WHERE IdCxP = @C AND Estado = 'P'",
              params({{"F", date}, {"D", key(ownEntry.id)}, {"U", Value::text(user)}, {"C", key(doc.id)}}));
    }
    const PostedEntry posted = postJournalEntry(db, entry);
    for (int i = 0; i < rows.size(); ++i) {
        query(db, "UPDATE PagosCxPEnc SET Saldo = round(Saldo - @M, 2) WHERE IdCxP = @C",
              params({{"M", Value::number(money(cents(rows.at(i, 2).toDouble())))}, {"C", key(rows.at(i, 1).toInt())}}));
        query(db, "UPDATE PagosCxL SET IdDiario = @D WHERE IdCxL = @L",
              params({{"D", key(posted.id)}, {"L", key(rows.at(i, 0).toInt())}}));
    }
    tx.commit();
    return answer(QString(), {{"IdDiario", key(posted.id)}});
}

} // namespace

RowSet attachDocumentToAdvance(CompanyDb& db, qint64 idCxP, qint64 idPago, const QString& user)
{
    Transaction tx(db);
    const Advance advance = readAdvance(db, idPago);
    const QString state = advanceRefusal(advance);
    if (!state.isEmpty()) return answer(state);
    const PayableDocument doc = readPayableDocument(db, idCxP);
    if (!doc.found) return answer(QStringLiteral("El documento no existe"));
    if (doc.estado == QLatin1String("A")) return answer(QStringLiteral("El documento %1 esta anulado").arg(doc.label));
    if (doc.creditNote) return answer(QStringLiteral("Una nota de credito no puede liquidar un anticipo"));
    if (readRow(db, idPago, idCxP).found)
        return answer(QStringLiteral("El documento %1 ya esta cargado en este anticipo").arg(doc.label));
    // A document not yet posted is taken only from a petty-cash fund or from
    // the advance itself; any other waits for its own validation.
    RowSet origin = query(db, "SELECT IdOrigen, NumeroOrigen FROM PagosCxPEnc WHERE IdCxP = @C", params({{"C", key(idCxP)}}));
    const QString idOrigen = origin.at(0, 0).toString();
    if (doc.estado == QLatin1String("P") && idOrigen != QLatin1String("C") &&
        !(idOrigen == QLatin1String("L") && origin.at(0, 1).toInt() == idPago))
        return answer(QStringLiteral("El documento %1 no ha sido validado").arg(doc.label));
    if (available(db, idCxP, 0) <= 0)
        return answer(QStringLiteral("El documento %1 no tiene saldo disponible").arg(doc.label));
    const double one = doc.currency == advance.currency ? 1.0 : 0.0;
    query(db,
          "INSERT INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor, IdUsuarioCrea, FechaCrea) "
          "VALUES (@P, @C, 0, 0, @T, @T, @U, GETDATE())",
          params({{"P", key(idPago)}, {"C", key(idCxP)}, {"T", Value::number(one)},
                  {"U", user.isEmpty() ? Value() : Value::text(user)}}));
    tx.commit();
    return answer(QString());
}

void registerLiquidationHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosCxP::AttachToAdvance, attach);
    CompanyDb::registerHandler(calls::SetPagosCxP::DetachFromAdvance, detach);
    CompanyDb::registerHandler(calls::SetPagosCxP::AdvanceAmount, saveAmount);
    CompanyDb::registerHandler(calls::SetPagosCxP::PostLiquidation, postLiquidation);
}

KELO_HANDLERS(registerLiquidationHandlers)

} // namespace kelo::companydb

/*
 * Saves, deletes, applies and links customs-duty payments, each option checking the stored payment
 * and its input before it writes anything. Every handler starts by reading the row through
 * payment(), whose found and applied flags decide whether it may go on. Insert and update share
 * save(), and link and unlink share link(), each switching on a flag. apply() writes the bank
 * movement first, then posts a journal entry that points back to that movement, then stores the
 * entry's id on the movement and marks the payment applied. Amounts are turned into whole cents
 * with cents() for the arithmetic and back with money() for storage.
 */
#include "HandlerKit.h"
#include "Handlers.h"
#include "Posting.h"
#include "calls/ServerCalls.h"

// Customs-duty payments (zebSetPagosImpuestos): record (01) and change (02)
// a payment, delete it (03), apply it (04) and link (05) or unlink (06) the
// purchase orders it covers. Applying turns the payment into one bank debit
// with its journal entry; it has no reversal, so an applied payment no
// longer changes in any way. Each option runs in one transaction and says
// why in Error when it refuses.

namespace kelo::companydb {

namespace {

Value key(qint64 id) { return Value::number(double(id)); }

// One payment row joined with its regime; found stays false when no row matched, and every other
// field keeps its default. The duty and VAT are held as integer cents, so adding them for the
// debit loses nothing to floating point.
struct Payment {
    bool found = false;
    bool applied = false;
    QString poliza, number, remarks, regime, regimeOc;
    qint64 regimeId = 0, account = 0;
    qint64 dai = 0, iva = 0;   // cents
    Value debitDate;
};

// The fields are read by column position, so any change to the SELECT must keep the column order
// the assignments below expect. Because of the inner join, a payment whose regime row is missing
// reads as not found.
Payment payment(CompanyDb& db, const Value& id)
{
    Payment p;
    RowSet r = query(db,
                     "SELECT p.Estado, p.NumeroPoliza, p.Numero, p.Observaciones, p.IdRegimen, r.Descripcion, r.OC, "
                     "       p.IdBancoCuenta, p.Dai, p.Iva, p.FechaDebito "
                     "FROM PagosImpuestos p JOIN PagosImpuestosRegimenes r ON r.IdRegimen = p.IdRegimen "
                     "WHERE p.IdPagoImpuesto = @Id",
                     params({{"Id", id}}));
    if (r.size() == 0) return p;
    p.found = true;
    // Only the state "A" counts as applied; any other state leaves the payment open to change.
    p.applied = r.at(0, 0).toString() == QLatin1String("A");
    p.poliza = r.at(0, 1).toString();
    p.number = r.at(0, 2).toString();
    p.remarks = r.at(0, 3).toString();
    p.regimeId = r.at(0, 4).toInt();
    p.regime = r.at(0, 5).toString();
    p.regimeOc = r.at(0, 6).toString();
    p.account = r.at(0, 7).toInt();
    p.dai = cents(r.at(0, 8).toDouble());
    p.iva = cents(r.at(0, 9).toDouble());
    p.debitDate = r.at(0, 10);
    return p;
}

// The debit number as digits: a number sent bare may be longer than a
// number holds, so it travels and is kept as its text.
QString debitDigits(const Value& v)
{
    // Leading zeros go, but the last character always stays: " 000123 " becomes "123" and "000"
    // becomes "0", which save() then refuses as an empty number. Text that is not digits passes
    // through unchanged, and allDigits() catches it.
    QString s = v.toString().trimmed();
    while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    return s;
}

bool allDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A null amount, meaning the field was left out, is accepted; NaN, infinities and negatives are
// refused.
bool amountOk(const Value& v) { return v.isNull() || (std::isfinite(v.toDouble()) && v.toDouble() >= 0); }

const QString kNoPayment = QStringLiteral("EL PAGO DE IMPUESTOS NO EXISTE");

// Options 01 and 02: the same checks, then the insert or the update.
RowSet save(CompanyDb& db, const Params& p, bool isNew)
{
    // Checks run in a fixed order and the first failure is the one reported: existence and applied
    // state (update only), policy number, dates, regime, account, debit number, amounts, rate,
    // base and remarks. Each refusal returns before tx.commit() is reached.
    Transaction tx(db);
    const Value id = p.get(QStringLiteral("IdPagoImpuesto"));
    if (!isNew) {
        const Payment old = payment(db, id);
        if (!old.found) return answer(kNoPayment);
        if (old.applied) return answer(QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE MODIFICARSE"));
    }
    const QString poliza = p.text(QStringLiteral("NumeroPoliza")).trimmed();
    if (poliza.isEmpty()) return answer(QStringLiteral("EL NUMERO DE POLIZA ES OBLIGATORIO"));
    if (poliza.size() > 50) return answer(QStringLiteral("EL NUMERO DE POLIZA NO PUEDE TENER MAS DE 50 CARACTERES"));
    // Both sides are compared trimmed and uppercased, so "ab-1 " clashes with a stored " AB-1".
    // For a new payment @Id is null and every row counts; on update the payment's own row is left
    // out.
    if (query(db,
              "SELECT 1 FROM PagosImpuestos WHERE upper(trim(NumeroPoliza)) = upper(@N) "
              "AND (@Id IS NULL OR IdPagoImpuesto <> @Id)",
              params({{"N", Value::text(poliza)}, {"Id", isNew ? Value() : id}}))
            .size())
        return answer(QStringLiteral("YA EXISTE UN PAGO DE IMPUESTOS DE LA POLIZA %1").arg(poliza));

    const Value date = dayValue(p.get(QStringLiteral("Fecha")));
    if (date.isNull()) return answer(QStringLiteral("LA FECHA DEL PAGO NO ES VALIDA"));
    const Value debitDate = dayValue(p.get(QStringLiteral("FechaDebito")));
    if (debitDate.isNull()) return answer(QStringLiteral("LA FECHA DEL DEBITO NO ES VALIDA"));

    // Only existence is checked here; which regime it is matters later in apply(), through its OC
    // flag.
    const Value regime = p.get(QStringLiteral("IdRegimen"));
    if (query(db, "SELECT 1 FROM PagosImpuestosRegimenes WHERE IdRegimen = @R", params({{"R", regime}})).size() == 0)
        return answer(QStringLiteral("DEBE SELECCIONAR UN REGIMEN"));
    // The account must be active and marked for tax payments both here and again in apply(),
    // because it may change in between.
    const Value account = p.get(QStringLiteral("IdBancoCuenta"));
    if (query(db, "SELECT 1 FROM BancosCuentas WHERE IdBancoCuenta = @A AND Activa = 1 AND PagaImpuestos = 1",
              params({{"A", account}}))
            .size() == 0)
        return answer(QStringLiteral("LA CUENTA PARA PAGO NO EXISTE O NO PAGA IMPUESTOS"));

    const QString number = debitDigits(p.get(QStringLiteral("Numero")));
    if (number.isEmpty() || number == QLatin1String("0"))
        return answer(QStringLiteral("EL NUMERO DE DEBITO ES OBLIGATORIO"));
    // The 50-character limit applies after leading zeros are stripped, so "0" followed by 50
    // digits still passes.
    if (!allDigits(number) || number.size() > 50)
        return answer(QStringLiteral("EL NUMERO DE DEBITO DEBE SER DE DIGITOS, HASTA 50"));
    // The debit number is unique per bank account among payments. apply() checks bank movements
    // separately, because the same number could already be on a debit note entered outside this
    // screen.
    if (query(db,
              "SELECT 1 FROM PagosImpuestos WHERE IdBancoCuenta = @A AND Numero = @N "
              "AND (@Id IS NULL OR IdPagoImpuesto <> @Id)",
              params({{"A", account}, {"N", Value::text(number)}, {"Id", isNew ? Value() : id}}))
            .size())
        return answer(QStringLiteral("EL NUMERO DE DEBITO %1 YA FUE REGISTRADO EN ESA CUENTA").arg(number));

    // Base is not in this list; it is checked on its own below and must be strictly positive, not
    // just non-negative.
    for (const char* name : {"FOB", "Flete", "Seguro", "Dai", "Iva"})
        if (!amountOk(p.get(QString::fromLatin1(name))))
            return answer(QStringLiteral("LOS VALORES DEL PAGO NO PUEDEN SER NEGATIVOS"));
    // The rate is stored rounded to five decimals: 7.823456789 is kept as 7.82346.
    const double rate = p.get(QStringLiteral("Tasa")).toDouble();
    if (!std::isfinite(rate) || rate <= 0) return answer(QStringLiteral("LA TASA DE CAMBIO DEBE SER MAYOR A CERO"));
    const qint64 base = cents(p.get(QStringLiteral("Base")).toDouble());
    if (base <= 0) return answer(QStringLiteral("LA BASE ES OBLIGATORIA"));
    const QString remarks = p.text(QStringLiteral("Observaciones"));
    // The remarks need more than five characters after trimming: "abcde" is refused and "abcdef"
    // passes. The stored text is the untrimmed input.
    if (remarks.trimmed().size() <= 5) return answer(QStringLiteral("INGRESE UNA DESCRIPCION VALIDA"));

    // One parameter set serves both the insert and the update; the insert simply ignores @Id.
    // Amounts go through cents() and then money(), so what is stored carries the same rounding
    // that payment() later reads back.
    const Params values = params({{"Id", id},
                                  {"Pol", Value::text(poliza)},
                                  {"F", date},
                                  {"R", regime},
                                  {"Fob", Value::number(money(cents(p.get(QStringLiteral("FOB")).toDouble())))},
                                  {"Fle", Value::number(money(cents(p.get(QStringLiteral("Flete")).toDouble())))},
                                  {"Seg", Value::number(money(cents(p.get(QStringLiteral("Seguro")).toDouble())))},
                                  {"T", Value::number(std::round(rate * 100000.0) / 100000.0)},
                                  {"B", Value::number(money(base))},
                                  {"D", Value::number(money(cents(p.get(QStringLiteral("Dai")).toDouble())))},
                                  {"I", Value::number(money(cents(p.get(QStringLiteral("Iva")).toDouble())))},
                                  {"A", account},
                                  {"N", Value::text(number)},
                                  {"FD", debitDate},
                                  {"O", Value::text(remarks)},
                                  {"U", Value::text(p.text(QStringLiteral("IdUsuario")))}});
    if (isNew) {
        query(db,
              "INSERT INTO PagosImpuestos (NumeroPoliza, Fecha, IdRegimen, FOB, Flete, Seguro, Tasa, Base, Dai, Iva, "
              "  IdBancoCuenta, Numero, FechaDebito, Observaciones, Estado, IdUsuarioCrea, FechaCrea) "
              "VALUES (@Pol, @F, @R, @Fob, @Fle, @Seg, @T, @B, @D, @I, @A, @N, @FD, @O, 'P', @U, GETDATE())",
              values);
        // last_insert_rowid() is SQLite's id of the row just inserted on this connection, so it is
        // read before commit.
        const qint64 created = query(db, "SELECT last_insert_rowid()").at(0, 0).toInt();
        tx.commit();
        return answer(QString(), {{"IdPagoImpuesto", key(created)}});
    }
    query(db,
          "UPDATE PagosImpuestos SET NumeroPoliza = @Pol, Fecha = @F, IdRegimen = @R, FOB = @Fob, Flete = @Fle, "
          "  Seguro = @Seg, Tasa = @T, Base = @B, Dai = @D, Iva = @I, IdBancoCuenta = @A, Numero = @N, "
          "  FechaDebito = @FD, Observaciones = @O, IdUsuarioModifica = @U, FechaModifica = GETDATE() "
          "WHERE IdPagoImpuesto = @Id",
          values);
    tx.commit();
    return answer(QString(), {{"IdPagoImpuesto", id}});
}

RowSet insert(CompanyDb& db, const Params& p) { return save(db, p, true); }
RowSet update(CompanyDb& db, const Params& p) { return save(db, p, false); }

// Option 03: an applied payment stays, with its bank debit.
RowSet remove(CompanyDb& db, const Params& p)
{
    // The order links are deleted before the payment, so no link row is left pointing at a missing
    // payment.
    Transaction tx(db);
    const Value id = p.get(QStringLiteral("IdPagoImpuesto"));
    const Payment old = payment(db, id);
    if (!old.found) return answer(kNoPayment);
    if (old.applied) return answer(QStringLiteral("EL PAGO YA FUE APLICADO, NO PUEDE ELIMINARSE"));
    query(db, "DELETE FROM PagosImpuestosOrdenes WHERE IdPagoImpuesto = @Id", params({{"Id", id}}));
    query(db, "DELETE FROM PagosImpuestos WHERE IdPagoImpuesto = @Id", params({{"Id", id}}));
    tx.commit();
    return answer(QString());
}

// The parameter's value is trimmed and must match an existing chart-of-accounts id. When the
// parameter is missing or names no account, the result is an empty string, which apply() reports
// as undefined.
QString parameterAccount(CompanyDb& db, const char* name)
{
    RowSet r = query(db,
                     "SELECT c.IdCuenta FROM Parametros p JOIN ContaCuentas c ON c.IdCuenta = trim(p.Valor) "
                     "WHERE p.Parametro = @P",
                     params({{"P", Value::text(QString::fromLatin1(name))}}));
    return r.size() ? r.at(0, 0).toString() : QString();
}

// The IdMovBanco column is always returned: null on a refusal, the new movement's id on success.
RowSet applied(const QString& error, qint64 movement = 0)
{
    return answer(error, {{"IdMovBanco", error.isEmpty() ? key(movement) : Value()}});
}

// Option 04: one bank debit for the duty and the VAT, with its entry (the
// duty and the VAT to the debit, the bank account to the credit).
RowSet apply(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Value id = p.get(QStringLiteral("IdPagoImpuesto"));
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    const Payment pay = payment(db, id);
    if (!pay.found) return applied(kNoPayment);
    if (pay.applied) return applied(QStringLiteral("EL PAGO YA FUE APLICADO"));

    // Only linked orders found in OrdenesCompra survive the join, and DISTINCT turns them into one
    // row per supplier. Links whose order no longer exists count as no orders.
    RowSet orders = query(db,
                          "SELECT DISTINCT o.IdProveedor FROM PagosImpuestosOrdenes po "
                          "JOIN OrdenesCompra o ON o.NUMERO = po.NUMERO WHERE po.IdPagoImpuesto = @Id",
                          params({{"Id", id}}));
    // Any OC value other than "N" makes linked orders required.
    const bool needsOrders = pay.regimeOc != QLatin1String("N");
    if (needsOrders && orders.size() == 0)
        return applied(QStringLiteral("EL REGIMEN %1 REQUIERE ORDENES DE COMPRA, SELECCIONE LAS ORDENES DEL PAGO")
                           .arg(pay.regime));

    RowSet acc = query(db,
                       "SELECT c.IdCuenta, c.IdMoneda, c.Cuenta, m.Local FROM BancosCuentas c "
                       "JOIN Monedas m ON m.IdMoneda = c.IdMoneda "
                       "WHERE c.IdBancoCuenta = @A AND c.Activa = 1 AND c.PagaImpuestos = 1",
                       params({{"A", key(pay.account)}}));
    if (acc.size() == 0) return applied(QStringLiteral("LA CUENTA PARA PAGO NO EXISTE O NO PAGA IMPUESTOS"));
    // The debit is written with rate 1, so only an account whose currency is flagged Local = 1 is
    // accepted.
    if (acc.at(0, 3).toInt() != 1)
        return applied(QStringLiteral("LA CUENTA PARA PAGO DEBE SER EN MONEDA LOCAL"));
    const QString bankAccount = acc.at(0, 0).toString();
    const QString currency = acc.at(0, 1).toString();

    // For example, a duty of 12,345 cents and VAT of 6,789 cents give a total of 19,134 cents.
    // That total is the movement's value and the single credit to the bank account.
    const qint64 total = pay.dai + pay.iva;
    if (total <= 0) return applied(QStringLiteral("EL PAGO NO TIENE DAI NI IVA QUE DEBITAR"));
    // A ledger account is looked up only for an amount that is above zero. A payment with VAT only
    // does not need CuentaDAI to be defined.
    const QString daiAccount = pay.dai > 0 ? parameterAccount(db, "CuentaDAI") : QString();
    if (pay.dai > 0 && daiAccount.isEmpty())
        return applied(QStringLiteral("NO ESTA DEFINIDA LA CUENTA CONTABLE DEL DAI"));
    const QString ivaAccount = pay.iva > 0 ? parameterAccount(db, "CuentaIVA") : QString();
    if (pay.iva > 0 && ivaAccount.isEmpty())
        return applied(QStringLiteral("NO ESTA DEFINIDA LA CUENTA CONTABLE DEL IVA"));

    // When several transaction types carry the NotaDebito parameter, the first row returned is the
    // one used.
    RowSet kind = query(db, "SELECT IdTipoTransaccion, Descripcion FROM BancosTransacciones WHERE Parametro = 'NotaDebito'");
    if (kind.size() == 0) return applied(QStringLiteral("NO EXISTE EL TIPO DE TRANSACCION BANCARIA DE NOTA DE DEBITO"));
    const qint64 kindId = kind.at(0, 0).toInt();
    if (query(db,
              "SELECT 1 FROM BancosMovimientos WHERE IdBancoCuenta = @A AND IdTipoTransaccion = @K AND Numero = @N",
              params({{"A", key(pay.account)}, {"K", key(kindId)}, {"N", Value::text(pay.number)}}))
            .size())
        return applied(QStringLiteral("EL NUMERO DE DEBITO %1 YA FUE EMITIDO EN LA CUENTA %2")
                           .arg(pay.number, acc.at(0, 2).toString()));

    // The supplier, when the orders it covers are all of one.
    const Value supplier = orders.size() == 1 ? orders.at(0, 0) : Value();
    const QString payee = QStringLiteral("POLIZA ") + pay.poliza;
    // IdInterno is computed inside the insert as the account's highest value plus one: an account
    // with movements 1 to 7 gets 8, and an empty account gets 1. The commission is 0 and the rate
    // is 1, matching the local-currency check above.
    query(db,
          "INSERT INTO BancosMovimientos (IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha, IdProveedor, "
          "  NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Tasa, Observaciones, Estado, IdOrigen, IdTipo, "
          "  IdTablaOrigen, IdUsuarioAplica, FechaAplica) "
          "VALUES (@A, @K, @N, (SELECT coalesce(max(IdInterno), 0) + 1 FROM BancosMovimientos WHERE IdBancoCuenta = @A), "
          "  upper(@U), @F, @P, @NC, 'N', @Mo, @V, 0, 1, @Ob, 'E', 'I', 'I', @Id, @U, GETDATE())",
          params({{"A", key(pay.account)},
                  {"K", key(kindId)},
                  {"N", Value::text(pay.number)},
                  {"U", Value::text(user)},
                  {"F", pay.debitDate},
                  {"P", supplier},
                  {"NC", Value::text(payee)},
                  {"Mo", Value::text(currency)},
                  {"V", Value::number(money(total))},
                  {"Ob", Value::text(pay.remarks)},
                  {"Id", id}}));
    const qint64 movement = query(db, "SELECT last_insert_rowid()").at(0, 0).toInt();

    // The debit lines (duty, VAT) and the single credit line (the bank account, for the total)
    // balance by construction: 12,345 + 6,789 debit against 19,134 credit. The entry's origin is
    // the new movement, which is why the movement has to be inserted first.
    JournalEntry entry;
    entry.kind = QStringLiteral("PG");
    entry.date = pay.debitDate;
    entry.detail = kind.at(0, 1).toString() + QLatin1Char(' ') + pay.number + QStringLiteral(" POLIZA ") + pay.poliza;
    entry.origin = QStringLiteral("BAN");
    entry.originId = key(movement);
    entry.user = user;
    if (pay.dai > 0) entry.lines.push_back({daiAccount, pay.dai, 0, {}, {}, {}, QStringLiteral("DAI POLIZA ") + pay.poliza});
    if (pay.iva > 0) entry.lines.push_back({ivaAccount, pay.iva, 0, {}, {}, {}, QStringLiteral("IVA POLIZA ") + pay.poliza});
    entry.lines.push_back({bankAccount, 0, total, {}, {}, {}, payee});
    const PostedEntry posted = postJournalEntry(db, entry);

    // The movement learns its journal id only after posting, since the entry needs the movement id
    // and the movement needs the entry id.
    query(db, "UPDATE BancosMovimientos SET IdDiario = @D WHERE IdMovBanco = @M",
          params({{"D", key(posted.id)}, {"M", key(movement)}}));
    // Setting the state to "A" comes last. From then on payment() reports the payment as applied,
    // and save, remove, apply and link all refuse it.
    query(db,
          "UPDATE PagosImpuestos SET Estado = 'A', IdMovBanco = @M, IdUsuarioAplica = @U, FechaAplica = GETDATE() "
          "WHERE IdPagoImpuesto = @Id",
          params({{"M", key(movement)}, {"U", Value::text(user)}, {"Id", id}}));
    tx.commit();
    return applied(QString(), movement);
}

// Options 05 and 06: the orders of a payment change until it is applied.
RowSet link(CompanyDb& db, const Params& p, bool add)
{
    Transaction tx(db);
    const Value id = p.get(QStringLiteral("IdPagoImpuesto"));
    const Value order = p.get(QStringLiteral("NumeroOC"));
    const QString orderText = order.toString();
    const Payment pay = payment(db, id);
    if (!pay.found) return answer(kNoPayment);
    if (pay.applied) return answer(QStringLiteral("EL PAGO YA FUE APLICADO, SUS ORDENES NO PUEDEN CAMBIAR"));

    // An order can sit on at most one payment, so only the first row is looked at. here is true
    // when that payment is this one.
    RowSet linked = query(db,
                          "SELECT po.IdPagoImpuesto, p.NumeroPoliza FROM PagosImpuestosOrdenes po "
                          "JOIN PagosImpuestos p ON p.IdPagoImpuesto = po.IdPagoImpuesto WHERE po.NUMERO = @O",
                          params({{"O", order}}));
    const bool here = linked.size() && linked.at(0, 0).toInt() == id.toInt();
    // Unlinking checks neither that the order exists nor its state, so an order that was annulled
    // after being linked can still be taken off.
    if (!add) {
        if (!here) return answer(QStringLiteral("LA ORDEN DE COMPRA %1 NO ESTA SELECCIONADA EN ESTE PAGO").arg(orderText));
        query(db, "DELETE FROM PagosImpuestosOrdenes WHERE IdPagoImpuesto = @Id AND NUMERO = @O",
              params({{"Id", id}, {"O", order}}));
        tx.commit();
        return answer(QString());
    }
    // Only an order in state "A" can be linked; every other state is reported as annulled.
    RowSet o = query(db, "SELECT Estado FROM OrdenesCompra WHERE NUMERO = @O", params({{"O", order}}));
    if (o.size() == 0) return answer(QStringLiteral("LA ORDEN DE COMPRA %1 NO EXISTE").arg(orderText));
    if (o.at(0, 0).toString() != QLatin1String("A"))
        return answer(QStringLiteral("LA ORDEN DE COMPRA %1 ESTA ANULADA").arg(orderText));
    if (here) return answer(QStringLiteral("LA ORDEN DE COMPRA %1 YA ESTA SELECCIONADA").arg(orderText));
    // The order is already on another payment, and the message names that payment's policy number.
    if (linked.size())
        return answer(QStringLiteral("LA ORDEN DE COMPRA %1 YA ESTA AFECTA AL PAGO DE LA POLIZA %2")
                          .arg(orderText, linked.at(0, 1).toString()));
    query(db, "INSERT INTO PagosImpuestosOrdenes (IdPagoImpuesto, NUMERO) VALUES (@Id, @O)",
          params({{"Id", id}, {"O", order}}));
    tx.commit();
    return answer(QString());
}

RowSet linkOrder(CompanyDb& db, const Params& p) { return link(db, p, true); }
RowSet unlinkOrder(CompanyDb& db, const Params& p) { return link(db, p, false); }

} // namespace

// Each SetPagosImpuestos option maps to one handler. insert/update and linkOrder/unlinkOrder only
// set the flag for the shared body.
void registerCustomsHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosImpuestos::Insert, insert);
    CompanyDb::registerHandler(calls::SetPagosImpuestos::Update, update);
    CompanyDb::registerHandler(calls::SetPagosImpuestos::Delete, remove);
    CompanyDb::registerHandler(calls::SetPagosImpuestos::Apply, apply);
    CompanyDb::registerHandler(calls::SetPagosImpuestos::LinkOrder, linkOrder);
    CompanyDb::registerHandler(calls::SetPagosImpuestos::UnlinkOrder, unlinkOrder);
}

KELO_HANDLERS(registerCustomsHandlers)

} // namespace kelo::companydb

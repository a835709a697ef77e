/*
 * Validates and stores the documents that liquidate an issued advance, and the debit lines that go
 * with them. saveCxl does both insert and update, chosen by its flag. It checks the advance, the
 * supplier, the expense document type, the currency, the dates and the amounts before it writes
 * one PagosCxLDocumentos row. addCxlLine adds a single debit line, capped so the lines never pass
 * the document's value. buildCxlLines replaces every line with one debit to the supplier's payable
 * account. All amounts are compared as whole cents. Each handler opens its Transaction before
 * reading, and reaches commit only after every check has passed.
 */
#include "Handlers.h"
#include "HandlerKit.h"
#include "calls/ServerCalls.h"

// Liquidation documents of an advance (PagosCxLDocumentos) and their
// accounting lines: insert and update (01, 02), a new line (03) and the lines
// of a document taken from a payable document (05). Each option runs in one
// transaction; refusals come back in the Error column.

namespace kelo::companydb {

namespace {

// Rounds to the nearest integer, with halves going away from zero, so a sent 41.6 becomes id 42.
qint64 whole(const Value& v) { return qint64(std::llround(v.toDouble())); }

// Local-currency units per unit of the currency: 1 for the local one, else
// the rate given (or the currency's recorded rate when none is given).
double localRate(CompanyDb& db, const QString& currency, double given)
{
    // A currency with no Monedas row takes the same path as the local currency and yields 1.0.
    RowSet m = query(db, "SELECT Local, Tasa FROM Monedas WHERE IdMoneda = @M", params({{"M", Value::text(currency)}}));
    if (m.size() == 0 || m.at(0, 0).toInt() == 1) return 1.0;
    // A given rate of zero, a negative rate or NaN fails the test and falls back to Monedas.Tasa.
    // For example, 0 with a recorded 7.8 gives 7.8.
    return given > 0 ? given : m.at(0, 1).toDouble();
}

// Snapshot of one stored liquidation document; while found is false every other field keeps its
// default.
struct CxlDocument {
    bool found = false;
    qint64 idCxP = 0;
    QString supplier;
    QString currency;
    qint64 valueDoc = 0;   // cents, document currency
    double tasa = 1;
    // Advance-currency units per unit of the document's currency; saveCxl multiplies by it and
    // buildCxlLines divides by it.
    double factor = 1;
    qint64 liquidated = 0;   // cents, advance currency
};

// Reads only the first matching row; when no row matches, a default CxlDocument with found false
// comes back.
CxlDocument readCxl(CompanyDb& db, qint64 id)
{
    CxlDocument d;
    RowSet r = query(db,
                     "SELECT IdCxP, IdProveedor, IdMoneda, ValorDoc, Tasa, Factor, ValorCxL FROM PagosCxLDocumentos "
                     "WHERE IdCxL = @Id",
                     params({{"Id", Value::number(double(id))}}));
    if (r.size() == 0) return d;
    d.found = true;
    // Zero here means the document was not taken from a payable document; saveCxl and
    // buildCxlLines branch on that.
    d.idCxP = r.at(0, 0).toInt();
    d.supplier = r.at(0, 1).toString();
    d.currency = r.at(0, 2).toString();
    d.valueDoc = cents(r.at(0, 3).toDouble());
    d.tasa = r.at(0, 4).toDouble();
    d.factor = r.at(0, 5).toDouble();
    d.liquidated = cents(r.at(0, 6).toDouble());
    return d;
}

// The supplier's payable account, when it is a posting account.
QString payableAccount(CompanyDb& db, const QString& supplier)
{
    // The join drops suppliers whose CuentaPagos is blank, unknown or not a detail account; each
    // of those cases returns an empty string.
    RowSet r = query(db,
                     "SELECT trim(coalesce(p.CuentaPagos, '')) FROM Proveedores p "
                     "JOIN ContaCuentas c ON c.IdCuenta = trim(p.CuentaPagos) AND c.Detalle = 1 "
                     "WHERE p.IdProveedor = @P",
                     params({{"P", Value::text(supplier)}}));
    return r.size() ? r.at(0, 0).toString() : QString();
}

// What the advance's other documents already liquidate, in its currency.
qint64 liquidatedOfAdvance(CompanyDb& db, qint64 idPago, qint64 exceptIdCxL)
{
    // Rounds each row to cents inside SQL so the sum compares exactly with qint64 cents. Excluding
    // exceptIdCxL stops an update from counting its own old value.
    RowSet r = query(db,
                     "SELECT coalesce(sum(round(ValorCxL * 100)), 0) FROM PagosCxLDocumentos "
                     "WHERE IdPago = @P AND IdCxL <> @X",
                     params({{"P", Value::number(double(idPago))}, {"X", Value::number(double(exceptIdCxL))}}));
    return r.at(0, 0).toInt();
}

// --- 01 / 02: the document ---------------------------------------------------------

RowSet saveCxl(CompanyDb& db, const Params& p, bool isNew)
{
    // Opened before the first read so the checks and the write share one transaction.
    Transaction tx(db);
    const qint64 id = whole(p.get(QStringLiteral("IdCxL")));
    // The caller supplies the id; nothing here generates one.
    if (id <= 0) return answer(QStringLiteral("El numero del documento no es valido"));
    const CxlDocument current = readCxl(db, id);
    if (isNew && current.found) return answer(QStringLiteral("El documento ya existe"));
    if (!isNew && !current.found) return answer(QStringLiteral("El documento no existe"));

    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    const qint64 idPago = whole(p.get(QStringLiteral("IdPago")));
    // Only an issued advance is liquidated, and never beyond its value: what
    // its documents set against it already take counts.
    RowSet advance = query(db, "SELECT IdMoneda, Valor, Liquidado FROM vAnticiposEmitidos WHERE IdPago = @P",
                           params({{"P", Value::number(double(idPago))}}));
    if (advance.size() == 0) return answer(QStringLiteral("El anticipo no existe o no ha sido emitido"));
    const QString advanceCurrency = advance.at(0, 0).toString();
    // What is left of the advance, in cents: Valor 1000.00 with Liquidado 250.00 gives 75000.
    const qint64 advanceValue = cents(advance.at(0, 1).toDouble()) - cents(advance.at(0, 2).toDouble());

    const QString supplier = p.text(QStringLiteral("IdProveedor")).trimmed();
    if (supplier.isEmpty()) return answer(QStringLiteral("El proveedor es un campo obligatorio"));
    if (query(db, "SELECT 1 FROM Proveedores WHERE IdProveedor = @P", params({{"P", Value::text(supplier)}})).size() == 0)
        return answer(QStringLiteral("El proveedor no existe"));
    // The id is rounded before the lookup, and the same rounded value is stored.
    const Value type = Value::number(double(whole(p.get(QStringLiteral("IdDocGasto")))));
    if (query(db, "SELECT 1 FROM DocumentosGastos WHERE IdDocGasto = @T", params({{"T", type}})).size() == 0)
        return answer(QStringLiteral("Seleccione el documento que se obtendra como comprobante"));
    const QString currency = p.text(QStringLiteral("IdMoneda")).trimmed();
    if (query(db, "SELECT 1 FROM Monedas WHERE IdMoneda = @M", params({{"M", Value::text(currency)}})).size() == 0)
        return answer(QStringLiteral("Debe seleccionar una moneda"));
    const QString serie = p.text(QStringLiteral("Serie"));
    const QString numero = p.text(QStringLiteral("Numero"));
    if (numero.trimmed().isEmpty()) return answer(QStringLiteral("Debe ingresar un numero VALIDO"));
    const Value fecha = dayValue(p.get(QStringLiteral("Fecha")));
    const Value vence = dayValue(p.get(QStringLiteral("Vence")));
    if (fecha.isNull() || vence.isNull()) return answer(QStringLiteral("Debe ingresar una fecha VALIDA"));
    const Value operacion = dayValue(p.get(QStringLiteral("FechaOperacion")));
    if (operacion.isNull()) return answer(QStringLiteral("La fecha de la partida no es valida"));

    const qint64 valueDoc = cents(p.get(QStringLiteral("Valor")).toDouble());
    if (valueDoc <= 0) return answer(QStringLiteral("El valor debe ser mayor a cero"));
    const double tasa = p.get(QStringLiteral("Tasa")).toDouble();
    double factor = p.get(QStringLiteral("Factor")).toDouble();
    // With matching currencies the sent factor is ignored and Tasa is not checked at all.
    if (currency == advanceCurrency) factor = 1.0;
    else if (!(tasa > 0) || !(factor > 0) || !std::isfinite(factor)) return answer(QStringLiteral("Ingrese una moneda valida"));
    const qint64 liquidate = cents(p.get(QStringLiteral("ValorCxL")).toDouble());
    if (liquidate <= 0) return answer(QStringLiteral("Debe Ingresar un monto a liquidar"));
    // The document's value expressed in the advance currency. For example, 100.00 at factor 0.128
    // is 12.80, or 1280 cents, so liquidating 13.00 is refused.
    const qint64 total = cents(money(valueDoc) * factor);
    if (liquidate > total) return answer(QStringLiteral("No puede liquidar un valor mayor al del documento"));

    // A document taken from the accounts payable keeps that document's link
    // and may not liquidate more than its open balance.
    qint64 idCxP = whole(p.get(QStringLiteral("IdCxP")));
    // On update the stored link to the payable document wins over any IdCxP sent.
    if (!isNew) idCxP = current.idCxP;
    if (idCxP != 0) {
        RowSet x = query(db, "SELECT Saldo, Estado, IdProveedor FROM PagosCxPEnc WHERE IdCxP = @X",
                         params({{"X", Value::number(double(idCxP))}}));
        // Estado 'A' marks a voided payable document.
        if (x.size() == 0 || x.at(0, 1).toString() == QLatin1String("A"))
            return answer(QStringLiteral("El documento por pagar no existe o esta anulado"));
        // The open balance is converted by the same factor, so both sides of the comparison are in
        // advance currency.
        if (liquidate > cents(x.at(0, 0).toDouble() * factor))
            return answer(QStringLiteral("NO SE PUEDE LIQUIDAR MAS QUE EL SALDO DISPONIBLE DEL DOCUMENTO"));
        // Checks the payable document's own supplier, not the supplier typed here; buildCxlLines
        // later debits that account.
        if (payableAccount(db, x.at(0, 2).toString()).isEmpty())
            return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    }
    // Example: with 75000 cents left and other documents taking 50000, a new 30000 makes 80000 and
    // is refused.
    if (liquidatedOfAdvance(db, idPago, id) + liquidate > advanceValue)
        return answer(QStringLiteral("No puede liquidar mas que el valor del anticipo"));

    // Serie and Numero are stored trimmed, and Tasa is stored as sent even when factor was forced
    // to 1.
    const Params values = params({{"Id", Value::number(double(id))},
                                  {"Pago", Value::number(double(idPago))},
                                  {"CxP", Value::number(double(idCxP))},
                                  {"P", Value::text(supplier)},
                                  {"T", type},
                                  {"M", Value::text(currency)},
                                  {"Serie", Value::text(serie.trimmed())},
                                  {"Numero", Value::text(numero.trimmed())},
                                  {"Fecha", fecha},
                                  {"Vence", vence},
                                  {"Valor", Value::number(money(valueDoc))},
                                  {"Tasa", Value::number(tasa)},
                                  {"Factor", Value::number(factor)},
                                  {"Op", operacion},
                                  {"Liq", Value::number(money(liquidate))},
                                  {"Obs", Value::text(p.text(QStringLiteral("Observaciones")))},
                                  {"U", Value::text(user)}});
    if (isNew) {
        query(db,
              "INSERT INTO PagosCxLDocumentos (IdCxL, IdPago, IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, "
              "       Fecha, Vence, ValorDoc, Tasa, Factor, ValorCxL, FechaOperacion, Observaciones, IdUsuarioCrea, FechaCrea) "
              "VALUES (@Id, @Pago, @CxP, @P, @T, @M, @Serie, @Numero, @Fecha, @Vence, @Valor, @Tasa, @Factor, @Liq, @Op, "
              "        @Obs, @U, GETDATE())",
              values);
    } else {
        // IdCxP is not in the SET list, so an update never changes the link to the payable
        // document.
        query(db,
              "UPDATE PagosCxLDocumentos SET IdPago = @Pago, IdProveedor = @P, IdDocGasto = @T, IdMoneda = @M, "
              "       Serie = @Serie, Numero = @Numero, Fecha = @Fecha, Vence = @Vence, ValorDoc = @Valor, Tasa = @Tasa, "
              "       Factor = @Factor, ValorCxL = @Liq, FechaOperacion = @Op, Observaciones = @Obs, "
              "       IdUsuarioModifica = @U, FechaModifica = GETDATE() "
              "WHERE IdCxL = @Id",
              values);
    }
    tx.commit();
    // An empty Error text tells the caller the option succeeded.
    return answer(QString());
}

// Both options share saveCxl; only the flag differs, and it picks between the duplicate or missing
// checks and INSERT or UPDATE.
RowSet insertCxl(CompanyDb& db, const Params& p) { return saveCxl(db, p, true); }
RowSet updateCxl(CompanyDb& db, const Params& p) { return saveCxl(db, p, false); }

// --- 03: one line -------------------------------------------------------------------

// A debit line of the document: the amount is in the document's currency and
// in local currency at the document's rate. The lines together never exceed
// the document's value.
RowSet addCxlLine(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 id = whole(p.get(QStringLiteral("IdCxL")));
    const CxlDocument doc = readCxl(db, id);
    // Lines need the stored document for its currency, rate and value, so it must be saved first.
    if (!doc.found) return answer(QStringLiteral("El documento no existe; grabelo primero"));
    const qint64 amount = cents(p.get(QStringLiteral("ValorC")).toDouble());
    if (amount <= 0) return answer(QStringLiteral("Debe Ingresar un valor en el debe o el haber"));

    // An explicit account takes precedence; the expense's account is used only when none is sent.
    QString account = stripAccount(p.text(QStringLiteral("IdCuenta")).trimmed());
    const qint64 expense = whole(p.get(QStringLiteral("IdGasto")));
    if (account.isEmpty() && expense != 0) {
        RowSet g = query(db, "SELECT coalesce(IdCuenta, '') FROM Gastos WHERE IdGasto = @G",
                         params({{"G", Value::number(double(expense))}}));
        if (g.size()) account = g.at(0, 0).toString();
    }
    if (account.isEmpty()) return answer(QStringLiteral("Debe seleccionar un gasto con cuenta contable"));
    // Detalle = 1 limits the line to posting accounts; the three flags say which dimensions the
    // account demands.
    RowSet acc = query(db,
                       "SELECT RequiereSucursal, RequiereCentroCosto, RequiereSeccion FROM ContaCuentas "
                       "WHERE IdCuenta = @C AND Detalle = 1",
                       params({{"C", Value::text(account)}}));
    if (acc.size() == 0) return answer(QStringLiteral("La cuenta no existe o no es de detalle"));
    const QString branch = p.text(QStringLiteral("IdSucursal")).trimmed();
    const QString centre = p.text(QStringLiteral("IdCentroCosto")).trimmed();
    const QString section = p.text(QStringLiteral("IdSeccion")).trimmed();
    // A dimension is required only when its flag is exactly 1; otherwise an empty value is stored
    // as is.
    if (acc.at(0, 0).toInt() == 1 && branch.isEmpty()) return answer(QStringLiteral("La sucursal es obligatoria en esta cuenta"));
    if (acc.at(0, 1).toInt() == 1 && centre.isEmpty())
        return answer(QStringLiteral("El centro de costo es obligatorio en esta cuenta"));
    if (acc.at(0, 2).toInt() == 1 && section.isEmpty()) return answer(QStringLiteral("La seccion es obligatoria en esta cuenta"));
    const Value fechaPol = dayValue(p.get(QStringLiteral("FechaPol")));
    if (fechaPol.isNull()) return answer(QStringLiteral("La fecha de la partida no es valida"));

    // Existing lines summed as document-currency cents. For example, a 500.00 document with 300.00
    // already on lines refuses a new 250.00, because 55000 is more than 50000.
    RowSet sum = query(db, "SELECT coalesce(sum(round(DebeM * 100)), 0) FROM PagosCxLDocumentosDet WHERE IdCxL = @Id",
                       params({{"Id", Value::number(double(id))}}));
    if (sum.at(0, 0).toInt() + amount > doc.valueDoc)
        return answer(QStringLiteral("La partida no puede exceder el valor del documento (%1)").arg(amountText(doc.valueDoc)));

    // The local amount uses the document's stored Tasa, or the currency's recorded rate when Tasa
    // is not positive.
    const double rate = localRate(db, doc.currency, doc.tasa);
    query(db,
          "INSERT INTO PagosCxLDocumentosDet (IdCxL, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, FechaPol, "
          "                                   DebeM, Debe, HaberM, Haber) "
          "VALUES (@Id, @G, @C, @S, @CC, @SE, @F, @DM, @D, 0, 0)",
          params({{"Id", Value::number(double(id))},
                  {"G", Value::number(double(expense))},
                  {"C", Value::text(account)},
                  {"S", Value::text(branch)},
                  {"CC", Value::text(centre)},
                  {"SE", Value::text(section)},
                  {"F", fechaPol},
                  {"DM", Value::number(money(amount))},
                  {"D", Value::number(money(cents(money(amount) * rate)))}}));
    tx.commit();
    return answer(QString());
}

// --- 05: the lines of a document taken from a payable document ---------------------

// The liquidated part of the payable document clears the supplier's payable
// account: one debit line, the document's earlier lines replaced.
RowSet buildCxlLines(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const qint64 id = whole(p.get(QStringLiteral("IdCxL")));
    const CxlDocument doc = readCxl(db, id);
    if (!doc.found) return answer(QStringLiteral("El documento no existe"));
    // Only documents linked to a payable document get this line, since its account comes from the
    // supplier.
    if (doc.idCxP == 0) return answer(QStringLiteral("El documento no fue tomado de una cuenta por pagar"));
    const QString account = payableAccount(db, doc.supplier);
    if (account.isEmpty()) return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    // ValorCxL is in advance currency, so dividing by Factor brings it back to the document's
    // currency. For example, 12.80 / 0.128 is 100.00, capped at ValorDoc.
    const qint64 inDocument = std::min(doc.valueDoc, cents(money(doc.liquidated) / doc.factor));
    const double rate = localRate(db, doc.currency, doc.tasa);
    RowSet op = query(db, "SELECT FechaOperacion FROM PagosCxLDocumentos WHERE IdCxL = @Id",
                      params({{"Id", Value::number(double(id))}}));
    // Deleting first makes a repeated call replace the lines instead of adding a second debit.
    query(db, "DELETE FROM PagosCxLDocumentosDet WHERE IdCxL = @Id", params({{"Id", Value::number(double(id))}}));
    query(db,
          "INSERT INTO PagosCxLDocumentosDet (IdCxL, IdGasto, IdCuenta, FechaPol, DebeM, Debe, HaberM, Haber) "
          "VALUES (@Id, 0, @C, @F, @DM, @D, 0, 0)",
          params({{"Id", Value::number(double(id))},
                  {"C", Value::text(account)},
                  {"F", op.at(0, 0)},
                  {"DM", Value::number(money(inDocument))},
                  {"D", Value::number(money(cents(money(inDocument) * rate)))}}));
    tx.commit();
    return answer(QString());
}

} // namespace

// Binds each SetPagosCxL option code to its handler; the four wrappers above are reachable only
// through this table.
void registerLiquidationDocumentHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosCxL::Insert, insertCxl);
    CompanyDb::registerHandler(calls::SetPagosCxL::Update, updateCxl);
    CompanyDb::registerHandler(calls::SetPagosCxL::AddLine, addCxlLine);
    CompanyDb::registerHandler(calls::SetPagosCxL::LinesFromPayable, buildCxlLines);
}

KELO_HANDLERS(registerLiquidationDocumentHandlers)

} // namespace kelo::companydb

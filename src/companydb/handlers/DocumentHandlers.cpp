/*
 * Handles the insert, update, accounting-line and posting options of a payable document, each a
 * function registered against its call in registerDocumentHandlers. Insert and update share
 * saveDocument, which checks every field before writing anything, so the first failed check is the
 * only one reported. Update, adding lines and posting all read the document by IdCxP and pass it
 * through stateRefusal first. Posting then moves the document from state P to V, and after that
 * every one of these options refuses it.
 */
#include "Handlers.h"
#include "HandlerKit.h"
#include "PayableDocument.h"
#include "calls/ServerCalls.h"

// Payable documents entered directly (the register, the documents of an
// advance being liquidated, those of a petty-cash fund): insert, update,
// their accounting lines and the posting of their entry. Each option runs in
// one transaction; refusals come back in the Error column.

namespace kelo::companydb {

namespace {

// Reads the document whose key is the IdCxP parameter taken as an integer; callers test its found
// flag and estado before anything else.
PayableDocument payableDocument(CompanyDb& db, const Value& idCxP) { return readPayableDocument(db, idCxP.toInt()); }

// Why a document cannot be changed any more; empty while its entry is open.
QString stateRefusal(const PayableDocument& doc)
{
    if (!doc.found) return QStringLiteral("El documento no existe");
    if (doc.estado == QLatin1String("V")) return QStringLiteral("El documento ya fue validado");
    if (doc.estado == QLatin1String("A")) return QStringLiteral("El documento está anulado");
    // Any other state, such as the P written on insert, lets the change go on.
    return {};
}

// --- 09 / 10: the document itself --------------------------------------------------

RowSet saveDocument(CompanyDb& db, const Params& p, bool isNew)
{
    // On insert a refusal still carries an empty IdCxP column, so the reply has the same columns
    // as a successful insert; update refusals carry only the error.
    auto refuse = [isNew](const QString& e) { return isNew ? answer(e, {{"IdCxP", Value()}}) : answer(e); };
    // Every refusal returns before commit, so nothing this call wrote is committed.
    Transaction tx(db);

    PayableDocument current;
    // On update the state check comes first, so a validated or annulled document is refused before
    // any field is looked at.
    if (!isNew) {
        current = payableDocument(db, p.get(QStringLiteral("IdCxP")));
        const QString state = stateRefusal(current);
        if (!state.isEmpty()) return refuse(state);
    }
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (user.isEmpty()) return refuse(QStringLiteral("El usuario es obligatorio"));
    const QString supplier = p.text(QStringLiteral("IdProveedor")).trimmed();
    if (supplier.isEmpty()) return refuse(QStringLiteral("El proveedor es un campo obligatorio"));
    RowSet s = query(db, "SELECT Activo FROM Proveedores WHERE IdProveedor = @P", params({{"P", Value::text(supplier)}}));
    if (s.size() == 0) return refuse(QStringLiteral("El proveedor no existe"));
    // The supplier must exist and have Activo exactly 'S'; any other flag counts as inactive.
    if (s.at(0, 0).toString() != QLatin1String("S")) return refuse(QStringLiteral("El proveedor está inactivo"));

    // The expense-document type must be active and must not be a credit note.
    const Value type = Value::number(double(p.get(QStringLiteral("IdDocGasto")).toInt()));
    if (query(db, "SELECT 1 FROM DocumentosGastos WHERE IdDocGasto = @T AND Activo = 1 AND NotaCredito = 0",
              params({{"T", type}}))
            .size() == 0)
        return refuse(QStringLiteral("Seleccione el documento que se obtendra como comprobante"));
    const QString currency = p.text(QStringLiteral("IdMoneda")).trimmed();
    if (query(db, "SELECT 1 FROM Monedas WHERE IdMoneda = @M", params({{"M", Value::text(currency)}})).size() == 0)
        return refuse(QStringLiteral("Debe seleccionar una moneda"));
    const QString serie = p.text(QStringLiteral("Serie"));
    const QString numero = p.text(QStringLiteral("Numero"));
    if (numero.trimmed().isEmpty()) return refuse(QStringLiteral("Debe ingresar un numero VALIDO"));
    // The length limits are measured on the untrimmed text, so surrounding spaces count towards 20
    // and 50 even though trimmed values are stored.
    if (serie.size() > 20) return refuse(QStringLiteral("La serie no puede tener mas de 20 caracteres"));
    if (numero.size() > 50) return refuse(QStringLiteral("El numero no puede tener mas de 50 caracteres"));
    const Value fecha = dayValue(p.get(QStringLiteral("Fecha")));
    const Value vence = dayValue(p.get(QStringLiteral("Vence")));
    if (fecha.isNull() || vence.isNull()) return refuse(QStringLiteral("Debe ingresar una fecha VALIDA"));
    // The amount is checked as whole cents and written back through money, so stored values follow
    // the cents conversion.
    const qint64 value = cents(p.get(QStringLiteral("Valor")).toDouble());
    if (value <= 0) return refuse(QStringLiteral("El valor debe ser mayor a cero"));
    const QString notes = p.text(QStringLiteral("Observaciones"));
    if (notes.trimmed().isEmpty()) return refuse(QStringLiteral("Debe ingresar observaciones"));

    // The origin is fixed when the document is entered.
    QString origin = p.text(QStringLiteral("IdOrigen")).trimmed().toUpper();
    qint64 originNumber = p.get(QStringLiteral("NumeroOrigen")).toInt();
    // Only an insert applies the origin rule: "l" becomes L and is kept, an empty origin forces
    // the origin number to 0, and anything else is refused. The update statement does not write
    // these columns.
    if (isNew) {
        if (origin != QLatin1String("L") && origin != QLatin1String("C")) {
            if (!origin.isEmpty()) return refuse(QStringLiteral("El origen del documento no es valido"));
            originNumber = 0;
        }
    }

    // The same document of the supplier must not be entered twice.
    RowSet dup = db.run(QStringLiteral("SELECT 1 FROM PagosCxPEnc WHERE IdProveedor = @P AND IdDocGasto = @T "
                                       "AND Estado <> 'A' AND upper(trim(Serie)) = upper(trim(@Serie)) "
                                       "AND upper(trim(Numero)) = upper(trim(@Numero)) AND IdCxP <> @Id"),
                        params({{"P", Value::text(supplier)},
                                {"T", type},
                                {"Serie", Value::text(serie)},
                                {"Numero", Value::text(numero)},
                                {"Id", Value::number(double(current.id))}}));
    // The duplicate match ignores case, surrounding spaces and annulled documents. It excludes the
    // document's own id, so re-saving it unchanged is not a duplicate.
    if (dup.size()) return refuse(QStringLiteral("El documento ya esta registrado en las cuentas por pagar del proveedor"));

    // One parameter set serves both statements: O and N are read only by the insert, Id only by
    // the update.
    const Params values = params({{"P", Value::text(supplier)},
                                  {"T", type},
                                  {"M", Value::text(currency)},
                                  {"Serie", Value::text(serie.trimmed())},
                                  {"Numero", Value::text(numero.trimmed())},
                                  {"Fecha", fecha},
                                  {"Vence", vence},
                                  {"Valor", Value::number(money(value))},
                                  {"Obs", Value::text(notes)},
                                  {"U", Value::text(user)},
                                  {"O", Value::text(origin)},
                                  {"N", Value::number(double(originNumber))},
                                  {"Id", Value::number(double(current.id))}});
    if (isNew) {
        // A new document starts in state P with Saldo 0; posting later sets the balance. Tasa is 1
        // for the local currency, otherwise the currency's rate at entry time. CreditoFiscal is
        // 'S' only when the type's Impuesto is 'S'.
        query(db,
              "INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, "
              "                         Tasa, Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, "
              "                         IdUsuarioCrea, FechaCrea) "
              "VALUES (@P, @T, @M, @Serie, @Numero, @Fecha, @Vence, @Valor, 0, "
              "        (SELECT CASE WHEN Local = 1 THEN 1 ELSE Tasa END FROM Monedas WHERE IdMoneda = @M), @Obs, "
              "        (SELECT CASE WHEN Impuesto = 'S' THEN 'S' ELSE 'N' END FROM DocumentosGastos WHERE IdDocGasto = @T), "
              "        @O, @N, 'P', @U, GETDATE())",
              values);
        // The row id is read straight after the INSERT on the same connection, so it is the new
        // document's IdCxP.
        const qint64 id = sqlite3_last_insert_rowid(db.handle());
        tx.commit();
        return answer(QString(), {{"IdCxP", Value::number(double(id))}});
    }

    // Lines already entered were built for the old value and supplier; they
    // must agree with the document again before it can be posted.
    query(db,
          "UPDATE PagosCxPEnc SET IdProveedor = @P, IdDocGasto = @T, IdMoneda = @M, Serie = @Serie, Numero = @Numero, "
          "       Fecha = @Fecha, Vence = @Vence, Valor = @Valor, "
          "       Tasa = (SELECT CASE WHEN Local = 1 THEN 1 ELSE Tasa END FROM Monedas WHERE IdMoneda = @M), "
          "       Observaciones = @Obs, "
          "       CreditoFiscal = (SELECT CASE WHEN Impuesto = 'S' THEN 'S' ELSE 'N' END FROM DocumentosGastos "
          "                        WHERE IdDocGasto = @T), "
          "       IdUsuarioModifica = @U, FechaModifica = GETDATE() "
          "WHERE IdCxP = @Id AND Estado = 'P'",
          values);
    // The update leaves Saldo, Estado and the origin as they were. Its WHERE matches only a
    // document still in state P.
    tx.commit();
    return answer(QString());
}

// Both options share saveDocument; the flag alone selects the existence check, the origin rule and
// INSERT versus UPDATE.
RowSet insertDocument(CompanyDb& db, const Params& p) { return saveDocument(db, p, true); }
RowSet updateDocument(CompanyDb& db, const Params& p) { return saveDocument(db, p, false); }

// --- 18: one accounting line --------------------------------------------------------

RowSet addLine(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const PayableDocument doc = payableDocument(db, p.get(QStringLiteral("IdCxP")));
    const QString state = stateRefusal(doc);
    if (!state.isEmpty()) return answer(state);
    // The lines are added for the document's owner record, and addEntryLines reads the line itself
    // from the same parameters.
    RowSet result = addEntryLines(db, doc.owner, p);
    // Commits only when addEntryLines reports no error; its result, error included, goes back
    // unchanged.
    if (result.at(0, QStringLiteral("Error")).toString().isEmpty()) tx.commit();
    return result;
}

// --- 15: posting ----------------------------------------------------------------------

// The entry is posted as a journal entry of kind CP and the document's open
// balance becomes its value. A document is posted once only.
RowSet postDocument(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const PayableDocument doc = payableDocument(db, p.get(QStringLiteral("IdCxP")));
    const QString state = stateRefusal(doc);
    if (!state.isEmpty()) return answer(state);
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    // The supplier's payable account must be set before posting.
    if (doc.owner.payable.isEmpty())
        return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    // entryLinesProblem gives the reason the entered lines cannot be posted for this owner; an
    // empty reason lets posting go on.
    const QString problem = entryLinesProblem(db, doc.owner);
    if (!problem.isEmpty()) return answer(problem);

    // The entry is dated on the document's FechaPol when it holds a valid day, otherwise on today.
    Value entryDate = dayValue(doc.fechaPol);
    if (entryDate.isNull()) entryDate = Value::text(todayText());
    // For document 57 this gives "Documento No. 57, <label>, <supplier name>", followed by ". "
    // and the notes when there are any.
    QString detail = QStringLiteral("Documento No. %1, %2, %3").arg(doc.id).arg(doc.label, doc.supplierName);
    if (!doc.notes.isEmpty()) detail += QStringLiteral(". ") + doc.notes;
    const Value id = Value::number(double(doc.id));

    JournalEntry entry;
    entry.kind = QStringLiteral("CP");
    entry.date = entryDate;
    entry.detail = detail;
    entry.originId = id;
    entry.user = user;
    entry.lines = entryJournalLines(db, doc.owner);
    // The id of the posted journal entry is stored on the document as IdDiario.
    const Value diario = Value::number(double(postJournalEntry(db, entry).id));
    // Setting Estado to V makes stateRefusal refuse any later update, line or second posting.
    // Saldo = Valor opens the balance that payments then lower.
    query(db,
          "UPDATE PagosCxPEnc SET Estado = 'V', Saldo = Valor, FechaPol = @Fecha, IdDiario = @D, "
          "       IdUsuarioValida = @U, FechaValida = GETDATE() WHERE IdCxP = @X AND Estado = 'P'",
          params({{"Fecha", entryDate}, {"D", diario}, {"U", Value::text(user)}, {"X", id}}));
    tx.commit();
    return answer(QString());
}

} // namespace

void registerDocumentHandlers()
{
    // Each call of SetPagosCxP is routed to its handler here; the document file adds these four
    // options.
    CompanyDb::registerHandler(calls::SetPagosCxP::Insert, insertDocument);
    CompanyDb::registerHandler(calls::SetPagosCxP::Update, updateDocument);
    CompanyDb::registerHandler(calls::SetPagosCxP::Post, postDocument);
    CompanyDb::registerHandler(calls::SetPagosCxP::AddEntryLine, addLine);
}

KELO_HANDLERS(registerDocumentHandlers)

} // namespace kelo::companydb

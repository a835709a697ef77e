/*
 * Handles the adjustments made to payable documents once they are on file. Each handler receives
 * the call's Params, reads the documents through readPayableDocument, checks them, and then writes
 * the PagosCxPEnc balances, the PagosCxPAbonos or PagosCxPTraslados rows and any journal entries.
 * Every handler opens a Transaction first and calls commit() only as its last step. So each early
 * return of answer(...) goes back through the Transaction destructor, which rolls back whatever
 * had been written. registerAdjustmentHandlers maps the server call codes to these functions.
 */
#include "HandlerKit.h"
#include "Handlers.h"
#include "PayableDocument.h"
#include "calls/ServerCalls.h"

// Adjustments of payable documents: cancellation, credit notes with their
// journal entry and their applications, and the transfer of a document to
// another supplier. Each option runs in one transaction; refusals come back
// in the Error column and leave nothing written.

namespace kelo::companydb {

namespace {

// Wraps a cent amount for SQL binding by passing it through money() and storing the result as a
// number Value.
Value moneyValue(qint64 c) { return Value::number(money(c)); }

// Row ids are bound as double-valued numbers, the same way every other numeric parameter in this
// file is bound.
Value key(qint64 id) { return Value::number(double(id)); }

using Document = PayableDocument;

// A short local name for readPayableDocument. The handlers below read its found, estado, balance,
// value, currency and owner fields.
Document document(CompanyDb& db, qint64 id) { return readPayableDocument(db, id); }

// A document counts as touched when any application row names it, either as the credit note
// (IdCxP) or as the document paid (IdCxPAbona). LIMIT 1 stops the scan at the first such row.
bool hasApplications(CompanyDb& db, qint64 id)
{
    // The same @Id is bound once and used on both sides of the OR.
    return query(db, "SELECT 1 FROM PagosCxPAbonos WHERE IdCxP = @Id OR IdCxPAbona = @Id LIMIT 1",
                 params({{"Id", key(id)}}))
               .size() > 0;
}

// The supplier's own code for a code typed in any case or with trailing blanks.
QString supplierCode(CompanyDb& db, const QString& typed)
{
    // The comparison trims and upper-cases both sides, so a typed " abc" matches a stored "ABC".
    RowSet r = query(db, "SELECT IdProveedor FROM Proveedores WHERE upper(rtrim(IdProveedor)) = upper(rtrim(@C))",
                     params({{"C", Value::text(typed)}}));
    // Returns the code exactly as stored. When no supplier matches it returns an empty string,
    // which callers treat as "does not exist". When several rows match, the first row wins.
    return r.size() ? r.at(0, 0).toString() : QString();
}

// Takes back a posted entry with a new entry of the same kind dated today.
void reverseEntry(CompanyDb& db, qint64 diario, const QString& origin, const Value& originId, const QString& user)
{
    // Reads the header of the original entry so the reversal can keep its kind and quote its
    // number and detail.
    RowSet h = query(db, "SELECT IdTipoPartida, Numero, Detalle FROM ContaDiario WHERE IdDiario = @D",
                     params({{"D", key(diario)}}));
    // When no entry has this IdDiario, nothing is posted and no error is raised.
    if (h.size() == 0) return;
    JournalEntry reversal;
    // The reversal uses the same kind (IdTipoPartida) as the entry it cancels.
    reversal.kind = h.at(0, 0).toString();
    reversal.date = Value::text(todayText());
    // For example, entry number 45 with detail "Compra" produces "Anulacion de la partida No. 45:
    // Compra".
    reversal.detail = QStringLiteral("Anulacion de la partida No. %1: %2").arg(h.at(0, 1).toInt()).arg(h.at(0, 2).toString());
    reversal.origin = origin;
    reversal.originId = originId;
    reversal.user = user;
    // Each line is taken by value. Swapping debe and haber therefore builds a mirror copy, and
    // every account ends back where it was before the original entry.
    for (JournalLine l : journalEntryLines(db, diario)) {
        std::swap(l.debe, l.haber);
        reversal.lines.push_back(std::move(l));
    }
    // The original entry stays as it is; only a new, opposite entry is added.
    postJournalEntry(db, reversal);
}

// The entries of an application of a credit note carry this origin, with
// the application's IdTabla as IdOrigen.
const QString applicationOrigin = QStringLiteral("NCA");

// --- zebGetPagosCxP 20: cancellation -----------------------------------------

// A document that nothing has touched is annulled; its journal entry, when
// it has one, is reversed by a new entry of the same kind dated today.
RowSet cancelDocument(CompanyDb& db, const Params& p)
{
    // The transaction is opened before anything is read, so the checks and the writes below see
    // the same state.
    Transaction tx(db);
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    // The document id is read as an int before readPayableDocument is called.
    const Document d = document(db, p.get(QStringLiteral("IdCxP")).toInt());
    if (!d.found) return answer(QStringLiteral("El documento no existe"));
    // Estado "A" marks an annulled document; the UPDATE below writes the same value.
    if (d.estado == QLatin1String("A")) return answer(QStringLiteral("El documento ya esta anulado"));
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    // A validated document whose balance differs from its value has already had something paid.
    // Applications of credit notes are checked separately, whichever side of the application the
    // document is on.
    if ((d.estado == QLatin1String("V") && d.balance != d.value) || hasApplications(db, d.id))
        return answer(QStringLiteral("El documento tiene pagos o abonos aplicados, no se puede anular"));

    // Only a document that carries a posted entry (diario > 0) gets a reversal. The reversal's
    // origin is CXP, with the document id as IdOrigen.
    if (d.diario > 0) reverseEntry(db, d.diario, QStringLiteral("CXP"), key(d.id), user);
    // Annulling also sets Saldo to 0, so the document no longer shows an open balance.
    query(db,
          "UPDATE PagosCxPEnc SET Estado = 'A', Saldo = 0, IdUsuarioAnula = @U, FechaAnula = GETDATE(), "
          "MotivoAnula = 'Anulacion de documentos' WHERE IdCxP = @X",
          params({{"U", Value::text(user)}, {"X", key(d.id)}}));
    tx.commit();
    return answer(QString());
}

// --- zebSetPagosCxP 16: a new credit note ---------------------------------------

// The note is a validated payable document of a credit-note type with its
// balance open; its entry lowers the supplier's payable account against the
// type's account (and the VAT, when the note gives tax credit).
RowSet saveCreditNote(CompanyDb& db, const Params& p)
{
    // A refusal returns the same IdCxP and IdDiario columns as a success, filled with nulls, so
    // the caller gets the same row shape either way.
    auto refuse = [](const QString& e) { return answer(e, {{"IdCxP", Value()}, {"IdDiario", Value()}}); };
    Transaction tx(db);
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    // The user check comes first, so a missing user is refused before any table is read.
    if (user.isEmpty()) return refuse(QStringLiteral("El usuario es obligatorio"));

    RowSet s = query(db,
                     "SELECT IdProveedor, Nombre, coalesce(trim(CuentaPagos), '') AS CuentaPagos FROM Proveedores "
                     "WHERE upper(rtrim(IdProveedor)) = upper(rtrim(@C))",
                     params({{"C", Value::text(p.text(QStringLiteral("IdProveedor")))}}));
    // Both the supplier and its payable account are required: the entry below debits that account.
    if (s.size() == 0) return refuse(QStringLiteral("El proveedor no existe"));
    const QString supplier = s.at(0, QStringLiteral("IdProveedor")).toString();
    const QString payable = s.at(0, QStringLiteral("CuentaPagos")).toString();
    if (payable.isEmpty()) return refuse(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));

    // The type id is bound both in the type lookup and in the duplicate check.
    const Value type = key(p.get(QStringLiteral("IdDocGasto")).toInt());
    RowSet t = query(db,
                     "SELECT Descripcion, trim(IdCuenta) AS IdCuenta, Impuesto, NotaCredito FROM DocumentosGastos "
                     "WHERE IdDocGasto = @T AND Activo = 1",
                     params({{"T", type}}));
    // The type must be active and flagged with NotaCredito = 1. A missing type and a type that is
    // not a credit note get the same refusal text.
    if (t.size() == 0 || t.at(0, QStringLiteral("NotaCredito")).toInt() != 1)
        return refuse(QStringLiteral("El tipo de documento no es una nota de credito"));
    const QString typeAccount = t.at(0, QStringLiteral("IdCuenta")).toString();
    if (typeAccount.isEmpty()) return refuse(QStringLiteral("El tipo de documento no tiene cuenta contable"));

    const QString currency = p.text(QStringLiteral("IdMoneda")).trimmed();
    RowSet m = query(db, "SELECT Local, Tasa FROM Monedas WHERE IdMoneda = @M", params({{"M", Value::text(currency)}}));
    if (m.size() == 0) return refuse(QStringLiteral("Debe seleccionar una moneda"));
    // The local currency always uses rate 1. Any other currency takes its current Tasa from
    // Monedas, and that rate is stored on the note.
    const double rate = m.at(0, QStringLiteral("Local")).toInt() == 1 ? 1.0 : m.at(0, QStringLiteral("Tasa")).toDouble();
    // Written as !(rate > 0) so that zero, negative and NaN rates are all refused.
    if (!(rate > 0)) return refuse(QStringLiteral("La moneda del documento no tiene tasa de cambio"));

    const QDateTime date = p.get(QStringLiteral("Fecha")).toDateTime();
    if (!date.isValid()) return refuse(QStringLiteral("Debe ingresar una fecha VALIDA"));
    const QString serie = p.text(QStringLiteral("Serie"));
    const QString numero = p.text(QStringLiteral("Numero"));
    if (numero.trimmed().isEmpty()) return refuse(QStringLiteral("Debe ingresar un numero VALIDO"));
    // Serie is limited to 20 characters and Numero to 50. Both limits give the same refusal text
    // as an empty number.
    if (serie.size() > 20 || numero.size() > 50) return refuse(QStringLiteral("Debe ingresar un numero VALIDO"));
    const qint64 value = cents(p.get(QStringLiteral("Valor")).toDouble());
    if (value <= 0) return refuse(QStringLiteral("El valor debe ser mayor a cero"));
    const QString remarks = p.text(QStringLiteral("Observaciones"));
    if (remarks.trimmed().isEmpty()) return refuse(QStringLiteral("Debe ingresar observaciones"));
    // Only an exact "S" gives tax credit; any other value is stored as "N".
    const QString credit = p.text(QStringLiteral("CreditoFiscal")) == QLatin1String("S") ? QStringLiteral("S")
                                                                                         : QStringLiteral("N");
    // A note counts as a duplicate when it matches the same supplier, the same type, and the same
    // serie and number, compared trimmed and case-insensitively. Annulled notes do not count, so
    // their number can be registered again.
    if (query(db,
              "SELECT 1 FROM PagosCxPEnc WHERE IdProveedor = @P AND IdDocGasto = @T AND Estado <> 'A' "
              "AND upper(trim(Serie)) = upper(trim(@S)) AND upper(trim(Numero)) = upper(trim(@N))",
              params({{"P", Value::text(supplier)}, {"T", type}, {"S", Value::text(serie)}, {"N", Value::text(numero)}}))
            .size())
        return refuse(QStringLiteral("La nota de credito ya esta registrada para el proveedor"));

    // VAT of the note, when it gives tax credit and its type is taxed.
    double iva = 0;
    // Stays empty unless a VAT share is split out below. ivaLocal can only be positive when iva >
    // 0, and in that case ivaAccount has been set.
    QString ivaAccount;
    if (credit == QLatin1String("S") && t.at(0, QStringLiteral("Impuesto")).toString() == QLatin1String("S")) {
        // The VAT percentage is taken from the first SYSDATA row. A missing row, or a percent of 0
        // or less, means no VAT line is written and no CuentaIVA lookup is made.
        RowSet sys = query(db, "SELECT IVA FROM SYSDATA LIMIT 1");
        const double percent = sys.size() ? sys.at(0, 0).toDouble() : 0.0;
        if (percent > 0) {
            // The CuentaIVA parameter must name an account that exists in ContaCuentas. Only then
            // is the VAT split made.
            RowSet a = query(db,
                             "SELECT c.IdCuenta FROM Parametros p JOIN ContaCuentas c ON c.IdCuenta = trim(p.Valor) "
                             "WHERE p.Parametro = 'CuentaIVA'");
            if (a.size() == 0)
                return refuse(QStringLiteral("No esta definida la cuenta contable del IVA (parametro CuentaIVA)"));
            ivaAccount = a.at(0, 0).toString();
            iva = percent / 100.0;
        }
    }
    // With a hypothetical 13 percent VAT and rate 1, a note of 113.00 (11300 cents) gives
    // totalLocal 11300, baseLocal llround(11300 / 1.13) = 10000 and ivaLocal 1300. Because the VAT
    // is taken as the remainder, base plus VAT always equals the total.
    const qint64 totalLocal = std::llround(double(value) * rate);
    const qint64 baseLocal = std::llround(double(totalLocal) / (1.0 + iva));
    const qint64 ivaLocal = totalLocal - baseLocal;

    // The entry and the note are dated at midnight of the day typed; the time part is dropped.
    const Value day = Value::text(sqlDateTime(QDateTime(date.date(), QTime(0, 0))));
    // documentLabel builds the description used to name this note in the entry detail.
    const QString label = documentLabel(t.at(0, QStringLiteral("Descripcion")).toString(), serie, numero);
    JournalEntry entry;
    entry.kind = QStringLiteral("NC");
    entry.date = day;
    entry.detail = label + QStringLiteral(", ") + s.at(0, QStringLiteral("Nombre")).toString() + QStringLiteral(". ") +
                   remarks.trimmed();
    entry.user = user;
    // Debits the supplier's payable account with the full local total, and credits the type's
    // account with the base.
    entry.lines.push_back({payable, totalLocal, 0});
    entry.lines.push_back({typeAccount, 0, baseLocal});
    // The VAT line is added only when there is VAT, so the entry stays balanced with either two or
    // three lines.
    if (ivaLocal > 0) entry.lines.push_back({ivaAccount, 0, ivaLocal});
    // The entry is posted before the note is inserted, so that the note row can store its
    // IdDiario.
    const qint64 posted = postJournalEntry(db, entry).id;
    const Value diario = key(posted);

    // The note is stored already validated: Estado is 'V', Saldo starts equal to Valor, Vence and
    // FechaPol equal Fecha, and the creating user is also the validating user.
    query(db,
          "INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa, "
          "                         Observaciones, CreditoFiscal, Estado, FechaPol, IdDiario, IdUsuarioCrea, FechaCrea, "
          "                         IdUsuarioValida, FechaValida) "
          "VALUES (@P, @T, @M, @S, @N, @F, @F, @V, @V, @R, @O, @CF, 'V', @F, @D, @U, GETDATE(), @U, GETDATE())",
          params({{"P", Value::text(supplier)},
                  {"T", type},
                  {"M", Value::text(currency)},
                  {"S", Value::text(serie)},
                  {"N", Value::text(numero)},
                  {"F", day},
                  {"V", moneyValue(value)},
                  {"R", Value::number(rate)},
                  {"O", Value::text(remarks)},
                  {"CF", Value::text(credit)},
                  {"D", diario},
                  {"U", Value::text(user)}}));
    // Read right after the INSERT, before any other statement can change the last inserted rowid.
    const Value note = key(sqlite3_last_insert_rowid(db.handle()));
    // The entry's origin can only point at the note now that the note's id exists, which is why
    // this step comes after the insert.
    setJournalEntryOrigin(db, posted, note);
    tx.commit();
    return answer(QString(), {{"IdCxP", note}, {"IdDiario", diario}});
}

// --- zebSetPagosCxP 17: one application of a credit note ----------------------------

// The amount is in the note's currency; the document is paid in its own
// currency, converted at the rate typed when the two differ (the rate is
// local-currency units per unit of the foreign one).
RowSet applyCreditNote(CompanyDb& db, const Params& p)
{
    // Both documents are read inside the transaction, so the balances checked are the ones the
    // UPDATEs below start from.
    Transaction tx(db);
    const Document note = document(db, p.get(QStringLiteral("IdCxP")).toInt());
    // Only a validated credit note can be applied. An annulled note, an unvalidated note or a
    // document that is not a credit note all get the same refusal.
    if (!note.found || !note.creditNote || note.estado != QLatin1String("V"))
        return answer(QStringLiteral("La nota de credito no existe"));
    const Document doc = document(db, p.get(QStringLiteral("IdCxPAbona")).toInt());
    // The target must be an ordinary (non-credit-note) document of the same supplier, validated
    // and still open.
    if (!doc.found || doc.creditNote || doc.estado != QLatin1String("V") || doc.supplier != note.supplier)
        return answer(QStringLiteral("El documento a abonar no es un documento abierto del proveedor"));
    // The amount typed is in the note's currency and is limited by the note's balance.
    const qint64 amount = cents(p.get(QStringLiteral("Valor")).toDouble());
    if (amount <= 0) return answer(QStringLiteral("El valor del abono debe ser mayor a cero"));
    if (amount > note.balance)
        return answer(QStringLiteral("El abono (%1) excede el saldo de la nota de credito (%2)")
                          .arg(amountText(amount), amountText(note.balance)));
    const double rate = p.get(QStringLiteral("Tasa")).toDouble();
    // When the two currencies are the same, the document is paid exactly the amount taken from the
    // note.
    qint64 total = amount;
    if (note.currency != doc.currency) {
        // A rate is needed only across currencies. A missing, zero or NaN rate is refused at this
        // point.
        if (!(rate > 0)) return answer(QStringLiteral("La moneda a abonar es distinta al saldo, ingrese una tasa de cambio"));
        RowSet m = query(db, "SELECT Local FROM Monedas WHERE IdMoneda = @M", params({{"M", Value::text(note.currency)}}));
        const bool noteLocal = m.size() && m.at(0, 0).toInt() == 1;
        // With a local-currency note, a foreign document and rate 7.5, taking 750.00 (75000 cents)
        // pays 100.00 (llround(75000 / 7.5) = 10000 cents). Whenever the note is not in the local
        // currency, the amount is multiplied by the rate instead.
        total = noteLocal ? std::llround(double(amount) / rate) : std::llround(double(amount) * rate);
        // Rounding can bring a tiny amount down to 0 cents in the document's currency. That case
        // is refused like a zero amount.
        if (total <= 0) return answer(QStringLiteral("El valor del abono debe ser mayor a cero"));
    }
    // This checks the converted total against the document's balance in the document's own
    // currency.
    if (total > doc.balance)
        return answer(QStringLiteral("El abono (%1) excede el saldo del documento (%2)")
                          .arg(amountText(total), amountText(doc.balance)));
    // Every application carries its rate to local currency: the one typed
    // across currencies; in one currency 1 for the local one, otherwise the
    // document's own rate.
    double storedRate = rate;
    // In a single currency the typed rate is ignored. The stored rate comes from the document row:
    // 1 if its currency is local, otherwise the document's own Tasa.
    if (note.currency == doc.currency) {
        RowSet d = query(db,
                         "SELECT coalesce(m.Local, 0), x.Tasa FROM PagosCxPEnc x "
                         "LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda WHERE x.IdCxP = @X",
                         params({{"X", key(doc.id)}}));
        // coalesce gives 0 when the currency has no Monedas row, and such a document falls through
        // to its own Tasa.
        storedRate = d.at(0, 0).toInt() == 1 ? 1.0 : d.at(0, 1).toDouble();
    }
    // The call names no user: the session's login made the application.
    const QString user = p.has(QStringLiteral("IdUsuario")) ? p.text(QStringLiteral("IdUsuario")) : db.sessionUser();

    // The note's entry debited the payable at its own rate and the document's
    // credited it at another: what each booked for the part taken differs, and
    // the difference goes to the exchange account so that the payable still
    // equals the open documents once both are cleared.
    const qint64 debit = documentLedger(db, doc).localTaken(doc.balance, total);
    const qint64 credit = documentLedger(db, note).localTaken(note.balance, amount);
    JournalEntry entry;
    // When both values are equal in local currency, no entry is built and entry.lines stays empty.
    if (debit != credit) {
        if (doc.owner.payable.isEmpty())
            return answer(QStringLiteral("El proveedor %1 no tiene cuenta contable para pagos asignada").arg(doc.supplierName));
        entry.kind = QStringLiteral("NC");
        entry.date = Value::text(todayText());
        entry.detail = QStringLiteral("Aplicacion de %1 a %2, %3").arg(note.label, doc.label, doc.supplierName);
        entry.origin = applicationOrigin;
        entry.user = user;
        JournalLine paid{doc.owner.payable, debit, 0};
        paid.detail = doc.label;
        JournalLine applied{doc.owner.payable, 0, credit};
        applied.detail = note.label;
        entry.lines = {paid, applied};
        // balanceByExchangeDifference completes the lines so that debit and credit match. When it
        // returns a non-empty text, that text is used as the refusal.
        if (const QString problem = balanceByExchangeDifference(db, entry.lines, debit, credit, note.label);
            !problem.isEmpty())
            return answer(problem);
    }

    // The row records the amount in the note's currency (Abono), the amount in the document's
    // currency (Total) and storedRate.
    query(db,
          "INSERT INTO PagosCxPAbonos (IdCxP, IdCxPAbona, Abono, Tasa, Total, IdUsuarioCrea, FechaCrea) "
          "VALUES (@N, @D, @A, @R, @T, @U, GETDATE())",
          params({{"N", key(note.id)},
                  {"D", key(doc.id)},
                  {"A", moneyValue(amount)},
                  {"R", Value::number(storedRate)},
                  {"T", moneyValue(total)},
                  {"U", user.isEmpty() ? Value() : Value::text(user)}}));
    // The entry is posted after the INSERT so that its IdOrigen can be the new application's
    // IdTabla. removeApplication later finds it by that id.
    if (!entry.lines.empty()) {
        entry.originId = key(sqlite3_last_insert_rowid(db.handle()));
        postJournalEntry(db, entry);
    }
    // The note loses the amount in its own currency, and the document loses the converted total in
    // its own currency.
    query(db, "UPDATE PagosCxPEnc SET Saldo = @S WHERE IdCxP = @X",
          params({{"S", moneyValue(note.balance - amount)}, {"X", key(note.id)}}));
    query(db, "UPDATE PagosCxPEnc SET Saldo = @S WHERE IdCxP = @X",
          params({{"S", moneyValue(doc.balance - total)}, {"X", key(doc.id)}}));
    tx.commit();
    return answer(QString());
}

// --- zebSetPagosCxP 21: removal of an application ------------------------------------

// Each document's payable gets back what its ledger says the part returned
// is worth now, not what the application took then: removed out of order,
// the cents of the application's own entry would no longer cancel. So the
// ledger ends as the applications still standing would have left it alone.
RowSet removeApplication(CompanyDb& db, const Params& p)
{
    // The application row and both documents are read under the same transaction that later
    // deletes the row.
    Transaction tx(db);
    RowSet a = query(db, "SELECT IdCxP, IdCxPAbona, Abono, Total FROM PagosCxPAbonos WHERE IdTabla = @Id",
                     params({{"Id", key(p.get(QStringLiteral("IdTabla")).toInt())}}));
    // Looking up by IdTabla; an unknown id is refused before any document is read.
    if (a.size() == 0) return answer(QStringLiteral("El abono no existe"));
    const Document note = document(db, a.at(0, QStringLiteral("IdCxP")).toInt());
    const Document doc = document(db, a.at(0, QStringLiteral("IdCxPAbona")).toInt());
    // The stored money columns are converted back to cents for the balance arithmetic.
    const qint64 amount = cents(a.at(0, QStringLiteral("Abono")).toDouble());
    const qint64 total = cents(a.at(0, QStringLiteral("Total")).toDouble());
    // Both documents must still be validated, and giving back the amounts must not push either
    // balance above the document's value. This keeps a balance from being restored twice.
    if (note.estado != QLatin1String("V") || doc.estado != QLatin1String("V") || note.balance + amount > note.value ||
        doc.balance + total > doc.value)
        return answer(QStringLiteral("El abono ya no se puede eliminar"));
    // The same IdTabla as in the first query, kept as a bindable Value for the entry's origin and
    // for the DELETE.
    const Value id = key(p.get(QStringLiteral("IdTabla")).toInt());
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();

    // Each ledger is asked about the part returned, measured against the balance as it will stand
    // once that part is back. This is the "worth now" that the function's comment describes.
    const qint64 credit = documentLedger(db, doc).localTaken(doc.balance + total, total);
    const qint64 debit = documentLedger(db, note).localTaken(note.balance + amount, amount);
    // As in applyCreditNote, equal local values mean that no entry is needed.
    if (debit != credit) {
        if (doc.owner.payable.isEmpty())
            return answer(QStringLiteral("El proveedor %1 no tiene cuenta contable para pagos asignada").arg(doc.supplierName));
        // Looks up the first entry posted with the NCA origin for this application, only to quote
        // its number in the title.
        RowSet posted = query(db,
                              "SELECT Numero FROM ContaDiario WHERE Origen = @O AND IdOrigen = @Id "
                              "ORDER BY IdDiario LIMIT 1",
                              params({{"O", Value::text(applicationOrigin)}, {"Id", id}}));
        // Not the application's entry with its sides swapped: each side goes
        // at what it is worth now, so the title says so and names that entry
        // only for reference, as the application's and not the document's.
        const QString applied =
            posted.size() ? QStringLiteral(", aplicada en la partida No. %1,").arg(posted.at(0, 0).toInt()) : QString();
        JournalEntry entry;
        entry.kind = QStringLiteral("NC");
        entry.date = Value::text(todayText());
        entry.detail = QStringLiteral("Anulacion de la aplicacion de %1 a %2%3 al valor actual en libros, %4")
                           .arg(note.label, doc.label, applied, doc.supplierName);
        entry.origin = applicationOrigin;
        entry.originId = id;
        entry.user = user;
        JournalLine owed{doc.owner.payable, 0, credit};
        owed.detail = doc.label;
        // The sides are the opposite of the application: the document's side is credited back and
        // the note's side is debited.
        JournalLine open{doc.owner.payable, debit, 0};
        open.detail = note.label;
        entry.lines = {owed, open};
        if (const QString problem = balanceByExchangeDifference(db, entry.lines, debit, credit, note.label);
            !problem.isEmpty())
            return answer(problem);
        // Posted with this application's IdTabla as its origin, like the entry the application
        // made.
        postJournalEntry(db, entry);
    }
    // The amounts taken are given back to both balances before the application row is deleted.
    query(db, "UPDATE PagosCxPEnc SET Saldo = @S WHERE IdCxP = @X",
          params({{"S", moneyValue(note.balance + amount)}, {"X", key(note.id)}}));
    query(db, "UPDATE PagosCxPEnc SET Saldo = @S WHERE IdCxP = @X",
          params({{"S", moneyValue(doc.balance + total)}, {"X", key(doc.id)}}));
    // Deleting the row last means every earlier refusal leaves the application in place.
    query(db, "DELETE FROM PagosCxPAbonos WHERE IdTabla = @Id", params({{"Id", id}}));
    tx.commit();
    return answer(QString());
}

// --- zebSetPagosCxP 12: transfer to another supplier ------------------------------------

RowSet transferDocument(CompanyDb& db, const Params& p)
{
    // Any refusal below returns before commit, so nothing of the transfer is kept.
    Transaction tx(db);
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    const Document d = document(db, p.get(QStringLiteral("IdCxP")).toInt());
    if (!d.found) return answer(QStringLiteral("El documento no existe"));
    // A document can be transferred only once: any earlier PagosCxPTraslados row blocks it.
    if (query(db, "SELECT 1 FROM PagosCxPTraslados WHERE IdCxP = @X", params({{"X", key(d.id)}})).size())
        return answer(QStringLiteral("El documento ya fue trasladado a otro proveedor"));
    // Only validated documents with a positive balance move.
    if (d.estado != QLatin1String("V") || d.balance <= 0)
        return answer(QStringLiteral("Solo se pueden trasladar documentos validados con saldo pendiente"));
    // A document that has any credit note application cannot be transferred.
    if (hasApplications(db, d.id))
        return answer(QStringLiteral("El documento tiene abonos de notas de credito, no se puede trasladar"));
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    // The target code is resolved as typed; the stored spelling is the one compared below and
    // written to the tables.
    const QString target = supplierCode(db, p.text(QStringLiteral("IdProveedor")));
    if (target.isEmpty()) return answer(QStringLiteral("El proveedor destino no existe"));
    if (target == d.supplier) return answer(QStringLiteral("El documento ya pertenece al proveedor destino"));

    // The balance moved is recorded together with the original supplier and the new one, before
    // the document itself changes supplier.
    query(db,
          "INSERT INTO PagosCxPTraslados (IdCxP, IdProveedorO, IdProveedorD, Saldo, IdUsuarioCrea, FechaCrea) "
          "VALUES (@X, @O, @D, @S, @U, GETDATE())",
          params({{"X", key(d.id)},
                  {"O", Value::text(d.supplier)},
                  {"D", Value::text(target)},
                  {"S", moneyValue(d.balance)},
                  {"U", Value::text(user)}}));
    // The document keeps its id, value and balance; only its supplier and the modification stamp
    // change.
    query(db,
          "UPDATE PagosCxPEnc SET IdProveedor = @D, IdUsuarioModifica = @U, FechaModifica = GETDATE() WHERE IdCxP = @X",
          params({{"D", Value::text(target)}, {"U", Value::text(user)}, {"X", key(d.id)}}));

    // When the two suppliers are kept in different payable accounts, the
    // balance moves between them in the books too, at the document's rate.
    RowSet acc = query(db,
                       "SELECT coalesce(trim(o.CuentaPagos), '') AS O, coalesce(trim(n.CuentaPagos), '') AS D, "
                       "       o.Nombre AS NO, n.Nombre AS ND, x.Tasa, x.Serie, x.Numero "
                       "FROM PagosCxPEnc x JOIN Proveedores o ON o.IdProveedor = @O "
                       "JOIN Proveedores n ON n.IdProveedor = @D WHERE x.IdCxP = @X",
                       params({{"O", Value::text(d.supplier)}, {"D", Value::text(target)}, {"X", key(d.id)}}));
    // When either supplier has no payable account, or no row comes back, no entry is posted and
    // the transfer still commits.
    const QString from = acc.size() ? acc.at(0, QStringLiteral("O")).toString() : QString();
    const QString to = acc.size() ? acc.at(0, QStringLiteral("D")).toString() : QString();
    if (!from.isEmpty() && !to.isEmpty() && from != to) {
        // A rate of 0 or less on the document counts as 1.
        const double rate = acc.at(0, QStringLiteral("Tasa")).toDouble() > 0 ? acc.at(0, QStringLiteral("Tasa")).toDouble() : 1.0;
        // With a balance of 500.00 (50000 cents) and Tasa 7.5, the entry moves 375000 cents, that
        // is 3750.00 in local currency.
        const qint64 local = std::llround(double(d.balance) * rate);
        const QString serie = acc.at(0, QStringLiteral("Serie")).toString().trimmed();
        const QString numero = acc.at(0, QStringLiteral("Numero")).toString().trimmed();
        // The document is named as "serie-numero", or by the number alone when there is no serie.
        const QString detail = QStringLiteral("Traslado de saldo del documento %1 de %2 a %3")
                                   .arg(serie.isEmpty() ? numero : serie + QLatin1Char('-') + numero,
                                        acc.at(0, QStringLiteral("NO")).toString(), acc.at(0, QStringLiteral("ND")).toString());
        JournalEntry entry;
        entry.kind = QStringLiteral("CP");
        entry.date = Value::text(todayText());
        entry.detail = detail;
        entry.originId = key(d.id);
        entry.user = user;
        // The old supplier's account is debited and the new supplier's account is credited with
        // the same local amount.
        entry.lines.push_back({from, local, 0});
        entry.lines.push_back({to, 0, local});
        postJournalEntry(db, entry);
    }
    tx.commit();
    return answer(QString());
}

} // namespace

// Maps each call code to its handler through CompanyDb::registerHandler.
void registerAdjustmentHandlers()
{
    CompanyDb::registerHandler(calls::GetPagosCxP::Cancel, cancelDocument);
    CompanyDb::registerHandler(calls::SetPagosCxP::Transfer, transferDocument);
    CompanyDb::registerHandler(calls::SetPagosCxP::SaveCreditNote, saveCreditNote);
    CompanyDb::registerHandler(calls::SetPagosCxP::ApplyCreditNote, applyCreditNote);
    CompanyDb::registerHandler(calls::SetPagosCxP::RemoveApplication, removeApplication);
}

// Passes the registration function to the KELO_HANDLERS macro.
KELO_HANDLERS(registerAdjustmentHandlers)

} // namespace kelo::companydb

/*
 * Carries a supplier receipt through its states: it is issued pending ('P') and collects document
 * lines. Each line gets its accounting lines and is marked with Validada '*'. Validating the
 * receipt then posts one journal entry per line, inserts the matching payable document, moves the
 * line's accounting lines onto it and marks the receipt 'V'; cancellation marks it 'A' instead.
 * The receipt's Estado gates every step through receiptStateRefusal. LineasRechazadas counts
 * documents refused while the receipt was pending, and any count blocks validation.
 * ReceiptDocument joins a line with its receipt, type, currency and supplier, and ownerOf turns it
 * into the EntryOwner that the shared entry-line code works on.
 */
#include "Handlers.h"
#include "HandlerKit.h"
#include "PayableDocument.h"
#include "calls/ServerCalls.h"

// Supplier receipts: issue, lines, cancellation, the accounting lines of
// their documents and the validation that posts the journal entries and
// creates the payable documents. Each option runs in one transaction, so a
// refusal or a failure leaves nothing half written; refusals come back in
// the Error column.

namespace kelo::companydb {

namespace {

// Only validated ('V') and annulled ('A') receipts are refused; pending ones and any other state
// pass with an empty answer.
QString receiptStateRefusal(const QString& estado)
{
    if (estado == QLatin1String("V")) return QStringLiteral("La contraseña ya fue validada");
    if (estado == QLatin1String("A")) return QStringLiteral("La contraseña está anulada");
    return {};
}

// --- 01: receipt header ------------------------------------------------------

RowSet issueReceipt(CompanyDb& db, const Params& p)
{
    const QString supplier = p.text(QStringLiteral("IdProveedor")).trimmed();
    const QString currency = p.text(QStringLiteral("IdMoneda")).trimmed();
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    const Value payDate = dayValue(p.get(QStringLiteral("FPago")));
    // Every refusal still carries the IdContrasena column, null, so callers get the same shape of
    // answer as on success.
    auto refuse = [](const QString& e) { return answer(e, {{"IdContrasena", Value()}}); };

    // The transaction is opened before any check, and refusals return without committing it.
    Transaction tx(db);
    if (user.isEmpty()) return refuse(QStringLiteral("El usuario es obligatorio"));
    if (supplier.isEmpty()) return refuse(QStringLiteral("Seleccione un Proveedor"));
    RowSet s = query(db, "SELECT Activo FROM Proveedores WHERE IdProveedor = @IdProveedor",
                     params({{"IdProveedor", Value::text(supplier)}}));
    if (s.size() == 0) return refuse(QStringLiteral("El proveedor no existe"));
    if (s.at(0, 0).toString() != QLatin1String("S")) return refuse(QStringLiteral("El proveedor está inactivo"));
    if (currency.isEmpty()) return refuse(QStringLiteral("Seleccione una Moneda"));
    if (query(db, "SELECT 1 FROM Monedas WHERE IdMoneda = @IdMoneda", params({{"IdMoneda", Value::text(currency)}}))
            .size() == 0)
        return refuse(QStringLiteral("La moneda no existe"));
    // The check catches the null that dayValue gives for a date it cannot read.
    if (payDate.isNull()) return refuse(QStringLiteral("La fecha de pago no es valida"));

    query(db,
          "INSERT INTO PagosContrasenas (IdProveedor, IdMoneda, FPago, Observaciones, Estado, FechaO, IdUsuarioCrea) "
          "VALUES (@IdProveedor, @IdMoneda, @FPago, coalesce(@Observaciones, ''), 'P', GETDATE(), @IdUsuario)",
          params({{"IdProveedor", Value::text(supplier)},
                  {"IdMoneda", Value::text(currency)},
                  {"FPago", payDate},
                  {"Observaciones", p.get(QStringLiteral("Observaciones"))},
                  {"IdUsuario", Value::text(user)}}));
    // The new key is read on the same connection right after the insert and before commit, so it
    // is the receipt just written.
    const qint64 id = sqlite3_last_insert_rowid(db.handle());
    tx.commit();
    return answer(QString(), {{"IdContrasena", Value::number(double(id))}});
}

// --- 02: one document of a receipt ---------------------------------------------

RowSet addReceiptDocument(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Value receipt = Value::number(double(p.get(QStringLiteral("IdContrasena")).toInt()));
    RowSet head = query(db, "SELECT IdProveedor, Estado FROM PagosContrasenas WHERE IdContrasena = @Id",
                        params({{"Id", receipt}}));
    // A refused document is counted on its pending receipt, which then cannot
    // be validated: the receipt no longer holds every invoice it was issued for.
    auto refuse = [&](const QString& e) {
        // The counter is raised and committed only for a pending receipt; refusals on a missing,
        // validated or annulled receipt write nothing.
        if (head.size() && head.at(0, QStringLiteral("Estado")).toString() == QLatin1String("P")) {
            query(db, "UPDATE PagosContrasenas SET LineasRechazadas = LineasRechazadas + 1 WHERE IdContrasena = @Id",
                  params({{"Id", receipt}}));
            tx.commit();
        }
        return answer(e, {{"IdTabla", Value()}});
    };
    // The receipt is checked before any field, so a bad receipt number is the first refusal even
    // when the document data is also wrong.
    if (head.size() == 0) return refuse(QStringLiteral("La contraseña no existe"));
    const QString state = receiptStateRefusal(head.at(0, QStringLiteral("Estado")).toString());
    if (!state.isEmpty()) return refuse(state);

    const Value type = Value::number(double(p.get(QStringLiteral("IdDocGasto")).toInt()));
    // Only active types that are not credit notes can be put on a receipt.
    if (query(db, "SELECT 1 FROM DocumentosGastos WHERE IdDocGasto = @T AND Activo = 1 AND NotaCredito = 0",
              params({{"T", type}}))
            .size() == 0)
        return refuse(QStringLiteral("Debe seleccionar un documento"));
    const QString serie = p.text(QStringLiteral("Serie"));
    const QString numero = p.text(QStringLiteral("Numero"));
    if (numero.trimmed().isEmpty()) return refuse(QStringLiteral("El numero es obligatorio"));
    // Lengths are checked on the text as sent, spaces included, while the required check on numero
    // ignores spaces.
    if (serie.size() > 20) return refuse(QStringLiteral("La serie no puede tener mas de 20 caracteres"));
    if (numero.size() > 50) return refuse(QStringLiteral("El numero no puede tener mas de 50 caracteres"));
    const Value date = dayValue(p.get(QStringLiteral("Fecha")));
    if (date.isNull()) return refuse(QStringLiteral("Ingrese una fecha valida de factura"));
    const qint64 value = cents(p.get(QStringLiteral("Valor")).toDouble());
    if (value <= 0) return refuse(QStringLiteral("El valor debe ser mayor a cero"));

    Params dup = params({{"Opcion", Value::text(QStringLiteral("01"))},
                         {"IdProveedor", head.at(0, QStringLiteral("IdProveedor"))},
                         {"Serie", Value::text(serie)},
                         {"Numero", Value::text(numero)},
                         {"IdDocGasto", type}});
    // The duplicate check goes through the zebGetPagosCxP call, option 01, for this supplier,
    // series, number and type. Any non-empty Error text it returns becomes the refusal and is
    // counted like the others.
    const QString duplicate = db.call(QStringLiteral("zebGetPagosCxP"), dup).at(0, QStringLiteral("Error")).toString();
    if (!duplicate.isEmpty()) return refuse(duplicate);

    query(db,
          "INSERT INTO PagosContrasenasDet (IdContrasena, IdDocGasto, Serie, Numero, Fecha, Valor, Validada) "
          "VALUES (@Id, @T, @Serie, @Numero, @Fecha, @Valor, '')",
          params({{"Id", receipt},
                  {"T", type},
                  {"Serie", Value::text(serie)},
                  {"Numero", Value::text(numero)},
                  {"Fecha", date},
                  {"Valor", Value::number(money(value))}}));
    // Read before commit, as in issueReceipt; this IdTabla is what the entry-line options later
    // receive as IdOrigen.
    const qint64 id = sqlite3_last_insert_rowid(db.handle());
    tx.commit();
    return answer(QString(), {{"IdTabla", Value::number(double(id))}});
}

// --- 06: cancellation ------------------------------------------------------------

RowSet cancelReceipt(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Value receipt = Value::number(double(p.get(QStringLiteral("IdContrasena")).toInt()));
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    const QString reason = p.text(QStringLiteral("MotivoAnula"));
    // Unlike adding a document, a refusal here writes nothing, since no counter is kept for
    // cancellation.
    RowSet head = query(db, "SELECT Estado FROM PagosContrasenas WHERE IdContrasena = @Id", params({{"Id", receipt}}));
    if (head.size() == 0) return answer(QStringLiteral("La contraseña no existe"));
    const QString estado = head.at(0, 0).toString();
    if (estado == QLatin1String("V"))
        return answer(QStringLiteral("La contraseña ya fue validada, no se puede anular"));
    if (estado == QLatin1String("A")) return answer(QStringLiteral("La contraseña ya está anulada"));
    if (reason.trimmed().isEmpty()) return answer(QStringLiteral("Debe ingresar el motivo de anulacion"));
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    // The reason is checked after trimming but stored as sent, cut to its first 100 characters,
    // together with the user and time of annulment.
    query(db,
          "UPDATE PagosContrasenas SET Estado = 'A', IdUsuarioAnula = @IdUsuario, FechaAnula = GETDATE(), "
          "MotivoAnula = @Motivo WHERE IdContrasena = @Id",
          params({{"Id", receipt}, {"IdUsuario", Value::text(user)}, {"Motivo", Value::text(reason.left(100))}}));
    tx.commit();
    return answer(QString());
}

// --- accounting lines of a receipt document ---------------------------------------

struct ReceiptDocument {
    bool found = false;
    qint64 idTabla = 0;
    qint64 idContrasena = 0;
    QString estado;        // of the receipt
    // '*' once option 10 has validated the line's entry; the line is inserted with ''.
    QString validada;
    qint64 value = 0;      // cents, document currency
    QString taxed;         // the type's Impuesto
    QString currency;
    bool local = true;
    // 1 for a local currency; otherwise the currency's rate as read now, not a rate stored on the
    // line.
    double rate = 1;
    QString payable;       // supplier's payable account
    QString label;         // "FACTURA A-123"
};

ReceiptDocument receiptDocument(CompanyDb& db, const Value& idTabla)
{
    // The inner join with the receipt means a line whose receipt row is missing reads as not
    // found.
    RowSet r = query(db,
                     "SELECT d.IdTabla, d.IdContrasena, c.Estado, d.Validada, d.Valor, coalesce(t.Impuesto, 'N') AS Impuesto, "
                     "       coalesce(t.Descripcion, '') AS Documento, d.Serie, d.Numero, c.IdMoneda, "
                     "       coalesce(m.Local, 0) AS Local, coalesce(m.Tasa, 0) AS Tasa, "
                     "       coalesce(trim(p.CuentaPagos), '') AS CuentaPagos "
                     "FROM PagosContrasenasDet d "
                     "JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena "
                     "LEFT JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto "
                     "LEFT JOIN Monedas m ON m.IdMoneda = c.IdMoneda "
                     "LEFT JOIN Proveedores p ON p.IdProveedor = c.IdProveedor "
                     "WHERE d.IdTabla = @Id",
                     params({{"Id", Value::number(double(idTabla.toInt()))}}));
    ReceiptDocument doc;
    if (r.size() == 0) return doc;
    doc.found = true;
    doc.idTabla = r.at(0, QStringLiteral("IdTabla")).toInt();
    doc.idContrasena = r.at(0, QStringLiteral("IdContrasena")).toInt();
    doc.estado = r.at(0, QStringLiteral("Estado")).toString();
    doc.validada = r.at(0, QStringLiteral("Validada")).toString();
    doc.value = cents(r.at(0, QStringLiteral("Valor")).toDouble());
    doc.taxed = r.at(0, QStringLiteral("Impuesto")).toString();
    doc.currency = r.at(0, QStringLiteral("IdMoneda")).toString();
    doc.local = r.at(0, QStringLiteral("Local")).toInt() == 1;
    doc.rate = doc.local ? 1.0 : r.at(0, QStringLiteral("Tasa")).toDouble();
    doc.payable = r.at(0, QStringLiteral("CuentaPagos")).toString();
    doc.label = documentLabel(r.at(0, QStringLiteral("Documento")).toString(), r.at(0, QStringLiteral("Serie")).toString(),
                              r.at(0, QStringLiteral("Numero")).toString());
    return doc;
}

// Entry lines are kept under the receipt line (kind ReceiptLine, id IdTabla) until validateReceipt
// moves them to the payable document it creates.
EntryOwner ownerOf(const ReceiptDocument& doc)
{
    EntryOwner o;
    o.kind = EntryOwner::ReceiptLine;
    o.id = doc.idTabla;
    o.value = doc.value;
    o.taxed = doc.taxed;
    o.rate = doc.rate;
    o.payable = doc.payable;
    return o;
}

// Whatever entryLinesProblem reports for this line becomes the refusal text; empty means there is
// none.
QString entryProblem(CompanyDb& db, const ReceiptDocument& doc) { return entryLinesProblem(db, ownerOf(doc)); }


// 09: one line of the user becomes the lines of the entry: the expense or
// account (exempt value plus the taxed value less VAT), the VAT of the taxed
// value, and the supplier's payable account for the whole, in local currency.
RowSet addEntryLine(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const ReceiptDocument doc = receiptDocument(db, p.get(QStringLiteral("IdOrigen")));
    if (!doc.found) return answer(QStringLiteral("El documento de la contraseña no existe"));
    const QString state = receiptStateRefusal(doc.estado);
    if (!state.isEmpty()) return answer(state);
    // Once validated, the line's entry is frozen, and new lines are refused until it is cleared.
    if (doc.validada == QLatin1String("*"))
        return answer(QStringLiteral("El documento ya tiene su partida validada; use Limpiar para ingresarla de nuevo"));

    // The commit happens only when Error is empty, so a refused line leaves the lines already
    // entered as they were.
    RowSet result = addEntryLines(db, ownerOf(doc), p);
    if (result.at(0, QStringLiteral("Error")).toString().isEmpty()) tx.commit();
    return result;
}

// 10: the document's entry is complete; the document is marked validated.
RowSet validateEntry(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const ReceiptDocument doc = receiptDocument(db, p.get(QStringLiteral("IdOrigen")));
    if (!doc.found) return answer(QStringLiteral("El documento de la contraseña no existe"));
    const QString state = receiptStateRefusal(doc.estado);
    if (!state.isEmpty()) return answer(state);
    const Value date = dayValue(p.get(QStringLiteral("FechaPol")));
    if (date.isNull()) return answer(QStringLiteral("La fecha de la partida no es valida"));
    // Checked here so that no line is marked validated without a payable account; validateReceipt
    // checks it again for every line.
    if (doc.payable.isEmpty())
        return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    const QString problem = entryProblem(db, doc);
    if (!problem.isEmpty()) return answer(problem);
    // The '*' mark, FechaPol and Observaciones are what validateReceipt later reads for the entry
    // date and its detail.
    query(db,
          "UPDATE PagosContrasenasDet SET Validada = '*', FechaPol = @F, Observaciones = @Obs WHERE IdTabla = @Id",
          params({{"F", date},
                  {"Obs", Value::text(p.text(QStringLiteral("Observaciones")))},
                  {"Id", Value::number(double(doc.idTabla))}}));
    tx.commit();
    return answer(QString());
}

// --- 07: validation of the receipt ---------------------------------------------------

// Every document of the receipt becomes a validated payable document with
// its balance open (Saldo = Valor) and its journal entry posted.
RowSet validateReceipt(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Value receipt = Value::number(double(p.get(QStringLiteral("IdContrasena")).toInt()));
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    RowSet head = query(db,
                        "SELECT c.Estado, c.LineasRechazadas, c.IdProveedor, p.Nombre, c.IdMoneda, c.FPago, "
                        "       c.Observaciones FROM PagosContrasenas c "
                        "JOIN Proveedores p ON p.IdProveedor = c.IdProveedor WHERE c.IdContrasena = @Id",
                        params({{"Id", receipt}}));
    if (head.size() == 0) return answer(QStringLiteral("La contraseña no existe"));
    const QString state = receiptStateRefusal(head.at(0, QStringLiteral("Estado")).toString());
    if (!state.isEmpty()) return answer(state);
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
    // A refused document means the receipt lacks an invoice it was issued for, so it must be
    // annulled and issued again rather than validated.
    const qint64 refused = head.at(0, QStringLiteral("LineasRechazadas")).toInt();
    if (refused > 0)
        return answer(QStringLiteral("La contraseña tiene %1 documento(s) que no se grabaron al emitirla; "
                                     "anúlela y emita una nueva")
                          .arg(refused));

    RowSet lines = query(db,
                         "SELECT IdTabla, IdDocGasto, Serie, Numero, Fecha, Valor, Validada, FechaPol, "
                         "       coalesce(Observaciones, '') AS Observaciones "
                         "FROM PagosContrasenasDet WHERE IdContrasena = @Id ORDER BY IdTabla",
                         params({{"Id", receipt}}));
    if (lines.size() == 0) return answer(QStringLiteral("La contraseña no tiene documentos"));

    // In this first pass every line is checked and nothing is written, so the first problem
    // refuses the whole receipt before any entry is posted.
    std::vector<ReceiptDocument> docs;
    for (int i = 0; i < lines.size(); ++i) {
        const ReceiptDocument doc = receiptDocument(db, lines.at(i, QStringLiteral("IdTabla")));
        if (doc.validada != QLatin1String("*"))
            return answer(QStringLiteral("No se puede validar una contraseña con facturas pendientes de validar (%1)")
                              .arg(doc.label));
        if (doc.payable.isEmpty())
            return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
        const QString problem = entryProblem(db, doc);
        if (!problem.isEmpty()) return answer(doc.label + QStringLiteral(": ") + problem);
        Params dup = params({{"Opcion", Value::text(QStringLiteral("01"))},
                             {"IdProveedor", head.at(0, QStringLiteral("IdProveedor"))},
                             {"Serie", lines.at(i, QStringLiteral("Serie"))},
                             {"Numero", lines.at(i, QStringLiteral("Numero"))},
                             {"IdDocGasto", lines.at(i, QStringLiteral("IdDocGasto"))}});
        // The receipt's own documents are pending lines; only payable documents count here.
        RowSet known = query(db,
                             "SELECT 1 FROM PagosCxPEnc WHERE IdProveedor = @IdProveedor AND IdDocGasto = @IdDocGasto "
                             "AND Estado <> 'A' AND upper(trim(Serie)) = upper(trim(@Serie)) "
                             "AND upper(trim(Numero)) = upper(trim(@Numero))",
                             dup);
        // Series and number are compared trimmed and without case, so "a-1 " matches "A-1";
        // annulled payable documents do not count.
        if (known.size())
            return answer(doc.label + QStringLiteral(": el documento ya esta registrado en las cuentas por pagar del proveedor"));
        docs.push_back(doc);
    }

    const QString supplierName = head.at(0, QStringLiteral("Nombre")).toString();
    const QString remarks = head.at(0, QStringLiteral("Observaciones")).toString().trimmed();
    // In this second pass, docs was filled in the order of lines with one element per line, so
    // index i picks the same line in both.
    for (int i = 0; i < lines.size(); ++i) {
        const ReceiptDocument& doc = docs[size_t(i)];
        const Value line = Value::number(double(doc.idTabla));
        Value entryDate = dayValue(lines.at(i, QStringLiteral("FechaPol")));
        // A line without a readable entry date is posted with today's date.
        if (entryDate.isNull()) entryDate = Value::text(todayText());
        const QString notes = lines.at(i, QStringLiteral("Observaciones")).toString().trimmed();
        // For example "Contraseña No. 12, FACTURA A-123, supplier name", followed by ". notes"
        // when the line has notes.
        QString detail = QStringLiteral("Contraseña No. %1, %2, %3").arg(receipt.toInt()).arg(doc.label, supplierName);
        if (!notes.isEmpty()) detail += QStringLiteral(". ") + notes;

        JournalEntry entry;
        entry.kind = QStringLiteral("CP");
        entry.date = entryDate;
        entry.detail = detail;
        entry.user = user;
        // The posted lines are built from the accounting lines stored under the receipt line,
        // before those lines are moved below.
        entry.lines = entryJournalLines(db, ownerOf(doc));
        const Value diario = Value::number(double(postJournalEntry(db, entry).id));

        // The insert copies from the line and its receipt. Saldo equals Valor, so the whole
        // document is open. The due date is the receipt's FPago, or else the document date. Tax
        // credit is 'S' only when the type's Impuesto is 'S', and the state is 'V' at once. The
        // line's own notes are used first, with the receipt's remarks when it has none.
        query(db,
              "INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa, "
              "                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, IdContrasena, IdContrasenaDet, "
              "                         Estado, FechaPol, IdDiario, IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida) "
              "SELECT c.IdProveedor, d.IdDocGasto, c.IdMoneda, d.Serie, d.Numero, d.Fecha, coalesce(c.FPago, d.Fecha), "
              "       d.Valor, d.Valor, @Tasa, @Obs, CASE WHEN t.Impuesto = 'S' THEN 'S' ELSE 'N' END, 'R', c.IdContrasena, "
              "       c.IdContrasena, d.IdTabla, 'V', @Fecha, @D, @IdUsuario, GETDATE(), @IdUsuario, GETDATE() "
              "FROM PagosContrasenasDet d "
              "JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena "
              "LEFT JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto "
              "WHERE d.IdTabla = @Line",
              params({{"Tasa", Value::number(doc.rate)},
                      {"Obs", Value::text(notes.isEmpty() ? remarks : notes)},
                      {"Fecha", entryDate},
                      {"D", diario},
                      {"IdUsuario", Value::text(user)},
                      {"Line", line}}));
        const qint64 idCxP = sqlite3_last_insert_rowid(db.handle());
        const Value cxp = Value::number(double(idCxP));
        // The entry was posted before the document existed, so it is pointed at the document now.
        // The accounting lines then follow from the receipt line to the document, so later lookups
        // by the payable document find them.
        setJournalEntryOrigin(db, qint64(diario.toInt()), cxp);
        moveEntryLinesToDocument(db, doc.idTabla, idCxP);
        // IdCxP on the line links each receipt line to the document created from it.
        query(db, "UPDATE PagosContrasenasDet SET IdCxP = @X WHERE IdTabla = @Line", params({{"X", cxp}, {"Line", line}}));
    }
    // The receipt turns 'V' only after every line has been posted, all inside this one
    // transaction.
    query(db,
          "UPDATE PagosContrasenas SET Estado = 'V', IdUsuarioValida = @IdUsuario, FechaValida = GETDATE() "
          "WHERE IdContrasena = @Id",
          params({{"Id", receipt}, {"IdUsuario", Value::text(user)}}));
    tx.commit();
    return answer(QString());
}

} // namespace

// Binds each receipt option constant to its handler.
void registerPayablesHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosContrasenas::Issue, issueReceipt);
    CompanyDb::registerHandler(calls::SetPagosContrasenas::AddDocument, addReceiptDocument);
    CompanyDb::registerHandler(calls::SetPagosContrasenas::Cancel, cancelReceipt);
    CompanyDb::registerHandler(calls::SetPagosContrasenas::Validate, validateReceipt);
    CompanyDb::registerHandler(calls::SetPagosContrasenas::AddEntryLine, addEntryLine);
    CompanyDb::registerHandler(calls::SetPagosContrasenas::ValidateEntry, validateEntry);
}

KELO_HANDLERS(registerPayablesHandlers)

} // namespace kelo::companydb

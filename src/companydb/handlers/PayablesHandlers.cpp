#include "Handlers.h"
#include "HandlerKit.h"

// Supplier receipts: issue, lines, cancellation, the accounting lines of
// their documents and the validation that posts the journal entries and
// creates the payable documents. Each option runs in one transaction, so a
// refusal or a failure leaves nothing half written; refusals come back in
// the Error column.

namespace kelo::companydb {

namespace {

const QString kReceipts = QStringLiteral("zebSetPagosContrasenas");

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
    auto refuse = [](const QString& e) { return answer(e, "IdContrasena"); };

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
    if (payDate.isNull()) return refuse(QStringLiteral("La fecha de pago no es valida"));

    query(db,
          "INSERT INTO PagosContrasenas (IdProveedor, IdMoneda, FPago, Observaciones, Estado, FechaO, IdUsuarioCrea) "
          "VALUES (@IdProveedor, @IdMoneda, @FPago, coalesce(@Observaciones, ''), 'P', GETDATE(), @IdUsuario)",
          params({{"IdProveedor", Value::text(supplier)},
                  {"IdMoneda", Value::text(currency)},
                  {"FPago", payDate},
                  {"Observaciones", p.get(QStringLiteral("Observaciones"))},
                  {"IdUsuario", Value::text(user)}}));
    const qint64 id = sqlite3_last_insert_rowid(db.handle());
    tx.commit();
    return answer(QString(), "IdContrasena", Value::number(double(id)));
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
        if (head.size() && head.at(0, QStringLiteral("Estado")).toString() == QLatin1String("P")) {
            query(db, "UPDATE PagosContrasenas SET LineasRechazadas = LineasRechazadas + 1 WHERE IdContrasena = @Id",
                  params({{"Id", receipt}}));
            tx.commit();
        }
        return answer(e, "IdTabla");
    };
    if (head.size() == 0) return refuse(QStringLiteral("La contraseña no existe"));
    const QString state = receiptStateRefusal(head.at(0, QStringLiteral("Estado")).toString());
    if (!state.isEmpty()) return refuse(state);

    const Value type = Value::number(double(p.get(QStringLiteral("IdDocGasto")).toInt()));
    if (query(db, "SELECT 1 FROM DocumentosGastos WHERE IdDocGasto = @T AND Activo = 1 AND NotaCredito = 0",
              params({{"T", type}}))
            .size() == 0)
        return refuse(QStringLiteral("Debe seleccionar un documento"));
    const QString serie = p.text(QStringLiteral("Serie"));
    const QString numero = p.text(QStringLiteral("Numero"));
    if (numero.trimmed().isEmpty()) return refuse(QStringLiteral("El numero es obligatorio"));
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
    const qint64 id = sqlite3_last_insert_rowid(db.handle());
    tx.commit();
    return answer(QString(), "IdTabla", Value::number(double(id)));
}

// --- 06: cancellation ------------------------------------------------------------

RowSet cancelReceipt(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const Value receipt = Value::number(double(p.get(QStringLiteral("IdContrasena")).toInt()));
    const QString user = p.text(QStringLiteral("IdUsuario")).trimmed();
    const QString reason = p.text(QStringLiteral("MotivoAnula"));
    RowSet head = query(db, "SELECT Estado FROM PagosContrasenas WHERE IdContrasena = @Id", params({{"Id", receipt}}));
    if (head.size() == 0) return answer(QStringLiteral("La contraseña no existe"));
    const QString estado = head.at(0, 0).toString();
    if (estado == QLatin1String("V"))
        return answer(QStringLiteral("La contraseña ya fue validada, no se puede anular"));
    if (estado == QLatin1String("A")) return answer(QStringLiteral("La contraseña ya está anulada"));
    if (reason.trimmed().isEmpty()) return answer(QStringLiteral("Debe ingresar el motivo de anulacion"));
    if (user.isEmpty()) return answer(QStringLiteral("El usuario es obligatorio"));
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
    QString validada;
    qint64 value = 0;      // cents, document currency
    QString taxed;         // the type's Impuesto
    QString currency;
    bool local = true;
    double rate = 1;
    QString payable;       // supplier's payable account
    QString label;         // "FACTURA A-123"
};

ReceiptDocument receiptDocument(CompanyDb& db, const Value& idTabla)
{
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
    const QString serie = r.at(0, QStringLiteral("Serie")).toString().trimmed();
    const QString numero = r.at(0, QStringLiteral("Numero")).toString().trimmed();
    doc.label = r.at(0, QStringLiteral("Documento")).toString() + QLatin1Char(' ') +
                (serie.isEmpty() ? numero : serie + QLatin1Char('-') + numero);
    return doc;
}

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
    if (doc.validada == QLatin1String("*"))
        return answer(QStringLiteral("El documento ya tiene su partida validada; use Limpiar para ingresarla de nuevo"));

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
    if (doc.payable.isEmpty())
        return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    const QString problem = entryProblem(db, doc);
    if (!problem.isEmpty()) return answer(problem);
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
        if (known.size())
            return answer(doc.label + QStringLiteral(": el documento ya esta registrado en las cuentas por pagar del proveedor"));
        docs.push_back(doc);
    }

    const QString supplierName = head.at(0, QStringLiteral("Nombre")).toString();
    const QString remarks = head.at(0, QStringLiteral("Observaciones")).toString().trimmed();
    for (int i = 0; i < lines.size(); ++i) {
        const ReceiptDocument& doc = docs[size_t(i)];
        const Value line = Value::number(double(doc.idTabla));
        Value entryDate = dayValue(lines.at(i, QStringLiteral("FechaPol")));
        if (entryDate.isNull()) entryDate = Value::text(sqlDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
        const QString notes = lines.at(i, QStringLiteral("Observaciones")).toString().trimmed();
        QString detail = QStringLiteral("Contraseña No. %1, %2, %3").arg(receipt.toInt()).arg(doc.label, supplierName);
        if (!notes.isEmpty()) detail += QStringLiteral(". ") + notes;

        query(db,
              "INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdUsuarioCrea, FechaCrea) "
              "VALUES ('CP', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'CP'), "
              "        @Fecha, @Detalle, 'CXP', @IdUsuario, GETDATE())",
              params({{"Fecha", entryDate}, {"Detalle", Value::text(detail)}, {"IdUsuario", Value::text(user)}}));
        const Value diario = Value::number(double(sqlite3_last_insert_rowid(db.handle())));
        query(db,
              "INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, Debe, Haber) "
              "SELECT @D, row_number() OVER (ORDER BY IdGrupo, Orden, IdTabla), IdCuenta, IdSucursal, IdCentroCosto, "
              "       IdSeccion, Debe, Haber "
              "FROM vPagosCxPDet WHERE IdContrasenaDet = @Line AND IdCxP IS NULL",
              params({{"D", diario}, {"Line", line}}));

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
        const Value cxp = Value::number(double(sqlite3_last_insert_rowid(db.handle())));
        query(db, "UPDATE ContaDiario SET IdOrigen = @X WHERE IdDiario = @D", params({{"X", cxp}, {"D", diario}}));
        query(db, "UPDATE PagosCxPDet SET IdCxP = @X WHERE IdContrasenaDet = @Line AND IdCxP IS NULL",
              params({{"X", cxp}, {"Line", line}}));
        query(db, "UPDATE PagosContrasenasDet SET IdCxP = @X WHERE IdTabla = @Line", params({{"X", cxp}, {"Line", line}}));
    }
    query(db,
          "UPDATE PagosContrasenas SET Estado = 'V', IdUsuarioValida = @IdUsuario, FechaValida = GETDATE() "
          "WHERE IdContrasena = @Id",
          params({{"Id", receipt}, {"IdUsuario", Value::text(user)}}));
    tx.commit();
    return answer(QString());
}

} // namespace

// --- accounting lines shared with the payable documents ------------------------------

namespace {

// Lines of a receipt's document stay keyed by it until the receipt makes a
// payable document of it; a payable document's lines are keyed by IdCxP.
QString ownerFilter(const EntryOwner& owner)
{
    return owner.kind == EntryOwner::PayableDocument ? QStringLiteral("IdCxP = @Id")
                                                     : QStringLiteral("IdContrasenaDet = @Id AND IdCxP IS NULL");
}

QString ownerColumn(const EntryOwner& owner)
{
    return owner.kind == EntryOwner::PayableDocument ? QStringLiteral("IdCxP") : QStringLiteral("IdContrasenaDet");
}

} // namespace

QString entryLinesProblem(CompanyDb& db, const EntryOwner& owner)
{
    RowSet s = db.run(QStringLiteral("SELECT count(*) AS n, coalesce(sum(round(Debe * 100)), 0) AS d, "
                                     "       coalesce(sum(round(Haber * 100)), 0) AS h, "
                                     "       coalesce(sum(CASE WHEN Tipo = 'G' THEN round(ValorE * 100) + round(ValorG * 100) "
                                     "                    ELSE 0 END), 0) AS v "
                                     "FROM PagosCxPDet WHERE %1")
                          .arg(ownerFilter(owner)),
                      params({{"Id", Value::number(double(owner.id))}}));
    if (s.at(0, QStringLiteral("n")).toInt() == 0) return QStringLiteral("La partida del documento no tiene lineas");
    const qint64 debe = s.at(0, QStringLiteral("d")).toInt();
    const qint64 haber = s.at(0, QStringLiteral("h")).toInt();
    if (debe != haber)
        return QStringLiteral("La partida no cuadra: Debe %1, Haber %2").arg(amountText(debe), amountText(haber));
    const qint64 total = s.at(0, QStringLiteral("v")).toInt();
    if (total != owner.value)
        return QStringLiteral("El total de la partida (%1) no es igual al valor del documento (%2)")
            .arg(amountText(total), amountText(owner.value));
    return {};
}

RowSet addEntryLines(CompanyDb& db, const EntryOwner& owner, const Params& p)
{
    const qint64 exempt = cents(p.get(QStringLiteral("ValorE")).toDouble());
    const qint64 taxed = cents(p.get(QStringLiteral("ValorG")).toDouble());
    if (exempt < 0 || taxed < 0) return answer(QStringLiteral("Los valores no pueden ser negativos"));
    if (exempt == 0 && taxed == 0) return answer(QStringLiteral("Debe Ingresar un valor en el debe o el haber"));
    if (taxed > 0 && owner.taxed != QLatin1String("S"))
        return answer(QStringLiteral("El tipo de documento no lleva impuesto; ingrese el valor como excento"));

    if (owner.payable.isEmpty())
        return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    if (query(db, "SELECT 1 FROM ContaCuentas WHERE IdCuenta = @C AND Detalle = 1", params({{"C", Value::text(owner.payable)}}))
            .size() == 0)
        return answer(QStringLiteral("La cuenta por pagar del proveedor no existe en el catalogo de cuentas"));

    // The expense gives the account when none was sent.
    const qint64 expense = p.get(QStringLiteral("IdGasto")).toInt();
    QString account = stripAccount(p.text(QStringLiteral("IdCuenta")));
    if (expense != 0) {
        RowSet g = query(db, "SELECT IdCuenta FROM Gastos WHERE IdGasto = @G", params({{"G", Value::number(double(expense))}}));
        if (g.size() == 0) return answer(QStringLiteral("El gasto no existe"));
        if (account.isEmpty()) account = g.at(0, 0).toString().trimmed();
        if (account.isEmpty()) return answer(QStringLiteral("El gasto no tiene cuenta contable asignada"));
    }
    if (account.isEmpty()) return answer(QStringLiteral("Cuenta Invalida"));
    RowSet acc = query(db,
                       "SELECT RequiereSucursal, RequiereCentroCosto, RequiereSeccion FROM ContaCuentas "
                       "WHERE IdCuenta = @C AND Detalle = 1 AND UsoDocumentos = 1",
                       params({{"C", Value::text(account)}}));
    if (acc.size() == 0) return answer(QStringLiteral("Cuenta Invalida"));

    const QString branch = p.text(QStringLiteral("IdSucursal")).trimmed();
    const QString centre = p.text(QStringLiteral("IdCentroCosto")).trimmed();
    const QString section = p.text(QStringLiteral("IdSeccion")).trimmed();
    if (acc.at(0, 0).toInt() == 1 && branch.isEmpty())
        return answer(QStringLiteral("La sucursal es obligatoria en esta cuenta"));
    if (acc.at(0, 1).toInt() == 1 && centre.isEmpty())
        return answer(QStringLiteral("El centro de costo es obligatorio en esta cuenta"));
    if (acc.at(0, 2).toInt() == 1 && section.isEmpty())
        return answer(QStringLiteral("La seccion es obligatoria en esta cuenta"));
    const Params dims = params({{"S", Value::text(branch)}, {"CC", Value::text(centre)}, {"SE", Value::text(section)}});
    if (!branch.isEmpty() && query(db, "SELECT 1 FROM ContaSucursales WHERE IdSucursal = @S AND Activo = 1", dims).size() == 0)
        return answer(QStringLiteral("La sucursal no existe"));
    if (!centre.isEmpty() &&
        query(db, "SELECT 1 FROM ContaCentroCosto WHERE IdSucursal = @S AND IdCentroCosto = @CC AND Activo = 1", dims)
                .size() == 0)
        return answer(QStringLiteral("El centro de costo no pertenece a la sucursal"));
    if (!section.isEmpty() &&
        query(db,
              "SELECT 1 FROM ContaSecciones WHERE IdSucursal = @S AND IdCentroCosto = @CC AND IdSeccion = @SE AND Activo = 1",
              dims)
                .size() == 0)
        return answer(QStringLiteral("La seccion no pertenece al centro de costo"));

    // Purchase-book split of the taxed value (companies of agency GT).
    qint64 goods = 0, services = 0, fuel = 0;
    if (taxed > 0 && systemText(db, "IdAgencia").trimmed().toUpper() == QLatin1String("GT")) {
        goods = cents(p.get(QStringLiteral("vBienes")).toDouble());
        services = cents(p.get(QStringLiteral("vServicios")).toDouble());
        fuel = cents(p.get(QStringLiteral("vCombustible")).toDouble());
        if (goods < 0 || services < 0 || fuel < 0)
            return answer(QStringLiteral("Los valores del libro de compras no pueden ser negativos"));
        if (goods + services + fuel != taxed)
            return answer(QStringLiteral("Debe registrar el dato de libro de compras: la suma (%1) no es igual al valor grabado (%2)")
                              .arg(amountText(goods + services + fuel), amountText(taxed)));
    }

    RowSet entered = db.run(QStringLiteral("SELECT coalesce(sum(round(ValorE * 100) + round(ValorG * 100)), 0) "
                                           "FROM PagosCxPDet WHERE %1 AND Tipo = 'G'").arg(ownerFilter(owner)),
                            params({{"Id", Value::number(double(owner.id))}}));
    const qint64 already = entered.at(0, 0).toInt();
    if (already + exempt + taxed > owner.value)
        return answer(QStringLiteral("El total de la partida (%1) excede el valor del documento (%2)")
                          .arg(amountText(already + exempt + taxed), amountText(owner.value)));

    if (!(owner.rate > 0)) return answer(QStringLiteral("La moneda del documento no tiene tasa de cambio"));
    bool ivaOk = false;
    const double ivaPercent = systemText(db, "IVA").toDouble(&ivaOk);
    const double iva = ivaOk && ivaPercent > 0 ? ivaPercent / 100.0 : 0.0;
    QString ivaAccount;
    if (taxed > 0 && iva > 0) {
        RowSet a = query(db,
                         "SELECT c.IdCuenta FROM Parametros p JOIN ContaCuentas c ON c.IdCuenta = trim(p.Valor) "
                         "WHERE p.Parametro = 'CuentaIVA' AND c.Detalle = 1");
        if (a.size() == 0)
            return answer(QStringLiteral("No esta definida la cuenta contable del IVA (parametro CuentaIVA)"));
        ivaAccount = a.at(0, 0).toString();
    }

    // Local-currency amounts: the VAT is what the taxed value holds above its base.
    const qint64 exemptLocal = std::llround(double(exempt) * owner.rate);
    const qint64 taxedLocal = std::llround(double(taxed) * owner.rate);
    const qint64 baseLocal = std::llround(double(taxedLocal) / (1.0 + iva));
    const qint64 ivaLocal = taxedLocal - baseLocal;

    const Value idOrigen = Value::number(double(owner.id));
    const Value rate = Value::number(owner.rate);
    db.run(QStringLiteral("INSERT INTO PagosCxPDet (%1, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, "
                          "                         IdSeccion, Debe, Haber, Tasa, ValorE, ValorG, vBienes, vServicios, "
                          "                         vCombustible) "
                          "VALUES (@Id, 0, 'G', @Gasto, @Cuenta, @S, @CC, @SE, @Debe, 0, @Tasa, @VE, @VG, @B, @SV, @CB)")
               .arg(ownerColumn(owner)),
          params({{"Id", idOrigen},
                  {"Gasto", Value::number(double(expense))},
                  {"Cuenta", Value::text(account)},
                  {"S", Value::text(branch)},
                  {"CC", Value::text(centre)},
                  {"SE", Value::text(section)},
                  {"Debe", Value::number(money(exemptLocal + baseLocal))},
                  {"Tasa", rate},
                  {"VE", Value::number(money(exempt))},
                  {"VG", Value::number(money(taxed))},
                  {"B", Value::number(money(goods))},
                  {"SV", Value::number(money(services))},
                  {"CB", Value::number(money(fuel))}}));
    const Value group = Value::number(double(sqlite3_last_insert_rowid(db.handle())));
    query(db, "UPDATE PagosCxPDet SET IdGrupo = @G WHERE IdTabla = @G", params({{"G", group}}));
    if (ivaLocal > 0)
        db.run(QStringLiteral("INSERT INTO PagosCxPDet (%1, IdGrupo, Tipo, IdCuenta, Debe, Haber, Tasa) "
                              "VALUES (@Id, @G, 'I', @Cuenta, @Debe, 0, @Tasa)")
                   .arg(ownerColumn(owner)),
              params({{"Id", idOrigen},
                      {"G", group},
                      {"Cuenta", Value::text(ivaAccount)},
                      {"Debe", Value::number(money(ivaLocal))},
                      {"Tasa", rate}}));
    db.run(QStringLiteral("INSERT INTO PagosCxPDet (%1, IdGrupo, Tipo, IdCuenta, Debe, Haber, Tasa) "
                          "VALUES (@Id, @G, 'P', @Cuenta, 0, @Haber, @Tasa)")
               .arg(ownerColumn(owner)),
          params({{"Id", idOrigen},
                  {"G", group},
                  {"Cuenta", Value::text(owner.payable)},
                  {"Haber", Value::number(money(exemptLocal + taxedLocal))},
                  {"Tasa", rate}}));
    return answer(QString());
}



void registerPayablesHandlers()
{
    CompanyDb::registerHandler(kReceipts, QStringLiteral("01"), issueReceipt);
    CompanyDb::registerHandler(kReceipts, QStringLiteral("02"), addReceiptDocument);
    CompanyDb::registerHandler(kReceipts, QStringLiteral("06"), cancelReceipt);
    CompanyDb::registerHandler(kReceipts, QStringLiteral("07"), validateReceipt);
    CompanyDb::registerHandler(kReceipts, QStringLiteral("09"), addEntryLine);
    CompanyDb::registerHandler(kReceipts, QStringLiteral("10"), validateEntry);
}

} // namespace kelo::companydb

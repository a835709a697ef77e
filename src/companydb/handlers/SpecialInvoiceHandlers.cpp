/*
 * Saves and cancels special invoices. A save runs inside one transaction: it checks the series,
 * supplier, expense and amounts, takes the series' next number, and inserts the invoice with the
 * rate of the series' currency. When posting, it also builds a balanced FE entry in the company's
 * currency through postJournalEntry and stores that entry's IdDiario on the invoice. A cancel
 * reads that IdDiario back, posts the entry's lines with Debe and Haber swapped, and marks the
 * invoice 'N'. Amounts travel as whole cents, so sums compare exactly.
 */
#include "Handlers.h"
#include "HandlerKit.h"
#include "Posting.h"
#include "calls/ServerCalls.h"

// Special invoices: the save numbers the invoice in its active series and,
// with option 01, posts its entry (expense and IVA against the two
// withholdings and the supplier's payable) in the company's currency at the
// rate of the invoice's currency, which the invoice keeps; the cancel
// (zebGetPagosCxP 30) marks it cancelled and reverses its entry.

namespace kelo::companydb {

namespace {

// The account named by a parameter, when it is a detail account.
QString parameterAccount(CompanyDb& db, const QString& parameter)
{
    // A parameter whose trimmed value names no account, or names a summary account (Detalle not
    // 1), yields no row. The caller then gets an empty string and refuses the posting by the
    // parameter's name.
    RowSet rs = query(db,
                      "SELECT c.IdCuenta FROM Parametros p JOIN ContaCuentas c ON c.IdCuenta = trim(p.Valor) "
                      "WHERE p.Parametro = @P AND c.Detalle = 1",
                      params({{"P", Value::text(parameter)}}));
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

// The rate of an electronic document's currency (its ISO code) in the
// company's currency: 1 for the company's own, otherwise the rate the server
// holds for that currency. Not known (0) when the currency has none: a rate
// of 1 left on a foreign currency is no rate.
double currencyRate(CompanyDb& db, const QString& isoCode)
{
    // The code is matched either as an ISO code or as a currency key. When both match different
    // rows, ORDER BY CodigoISO = @C DESC puts the ISO match first.
    RowSet m = query(db, "SELECT Local, Tasa FROM Monedas WHERE CodigoISO = @C OR IdMoneda = @C ORDER BY CodigoISO = @C DESC LIMIT 1",
                     params({{"C", Value::text(isoCode)}}));
    // With no currency row, only GTQ is taken as the company's own currency at rate 1; any other
    // code has no rate.
    if (m.size() == 0) return isoCode == QLatin1String("GTQ") ? 1.0 : 0.0;
    if (m.at(0, 0).toInt() == 1) return 1.0;
    const double rate = m.at(0, 1).toDouble();
    // A stored rate of 0, a negative rate or exactly 1 on a foreign currency counts as missing. A
    // posting save refuses such a currency; a plain save stores Tasa as null.
    return rate > 0 && rate != 1.0 ? rate : 0.0;
}

// With post true the invoice is booked (SaveAndPost). With post false it is saved with Contabiliza
// 'N' and no entry, even when its currency has no rate.
RowSet saveSpecialInvoice(CompanyDb& db, const Params& p, bool post)
{
    Transaction tx(db);
    const QString serie = p.text(QStringLiteral("Serie")).trimmed();
    const QString supplier = p.text(QStringLiteral("IdProveedor")).trimmed();
    // Amounts become whole cents here, so the checks below and the entry's lines add up without
    // floating-point drift.
    const qint64 total = cents(p.get(QStringLiteral("Total")).toDouble());
    const qint64 iva = cents(p.get(QStringLiteral("IVA")).toDouble());
    const qint64 isr = cents(p.get(QStringLiteral("ISR")).toDouble());
    const qint64 expense = p.get(QStringLiteral("IdGasto")).toInt();

    if (query(db, "SELECT 1 FROM Series_FEspecial WHERE Serie = @S AND Estado = 'A'", params({{"S", Value::text(serie)}})).size() == 0)
        return answer(QStringLiteral("La serie %1 no existe o no esta activa").arg(serie));
    RowSet sup = query(db, "SELECT Nombre FROM Proveedores WHERE IdProveedor = @P", params({{"P", Value::text(supplier)}}));
    if (sup.size() == 0) return answer(QStringLiteral("Proveedor invalido"));
    RowSet gasto = query(db, "SELECT IdCuenta FROM Gastos WHERE IdGasto = @G", params({{"G", Value::number(double(expense))}}));
    if (gasto.size() == 0) return answer(QStringLiteral("Seleccione un gasto"));
    if (total <= 0) return answer(QStringLiteral("Debe ingresar un valor mayor a cero"));
    // Both withholdings together may not exceed the total, so Valor (total minus IVA minus ISR)
    // stays zero or more.
    if (iva < 0 || isr < 0 || iva + isr > total) return answer(QStringLiteral("Las retenciones no cuadran con el valor de la factura"));

    // Posted in the company's currency: a foreign invoice needs the rate of its currency.
    const QString now = sqlDateTime(QDateTime::currentDateTime());
    // The series was checked above, so at(0, 0) has a row. A series with no currency is taken as
    // GTQ.
    const QString currency =
        query(db, "SELECT coalesce(IdMoneda, 'GTQ') FROM Series_FEspecial WHERE Serie = @S", params({{"S", Value::text(serie)}}))
            .at(0, 0)
            .toString();
    const double rate = currencyRate(db, currency);
    if (post && rate <= 0)
        return answer(QStringLiteral("No hay tipo de cambio de %1 para el %2: la factura especial de la serie %3 no se puede "
                                     "contabilizar. Registre el tipo de cambio de la moneda y grabela de nuevo.")
                          .arg(currency, QDateTime::currentDateTime().toString(QStringLiteral("dd-MMM-yyyy")), serie));

    // Incrementing and reading the number in one statement, inside the transaction, keeps two
    // saves of the same series from getting the same Numero.
    const qint64 number = query(db, "UPDATE Series_FEspecial SET UltimoNumero = UltimoNumero + 1 WHERE Serie = @S "
                                    "RETURNING UltimoNumero",
                                params({{"S", Value::text(serie)}}))
                              .at(0, 0)
                              .toInt();
    const QString user = p.text(QStringLiteral("IdUsuario"));
    // Fecha and FechaCrea take the same moment. An empty branch, cost centre or section is stored
    // as NULL through nullif.
    db.run(QStringLiteral(
               "INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra, IdGasto, Total, IVA,"
               " ISR, Valor, Cantidad, Descripcion, IdSucursal, IdCentroCosto, IdSeccion, IdMoneda, Tasa, Fecha, Contabiliza, Estado,"
               " IdUsuarioCrea, FechaCrea) VALUES (@Serie, @Numero, @IdProveedor, @Identidad, @TipoCalculo, @TipoCompra, @IdGasto,"
               " @Total, @IVA, @ISR, @Valor, @Cantidad, @Descripcion, nullif(@IdSucursal, ''), nullif(@IdCentroCosto, ''),"
               " nullif(@IdSeccion, ''),"
               " @IdMoneda, @Tasa, @Fecha, @Contabiliza, 'A', @IdUsuario, @Fecha)"),
           params({{"Serie", Value::text(serie)},
                   {"Numero", Value::number(double(number))},
                   {"IdProveedor", Value::text(supplier)},
                   {"Identidad", Value::text(p.text(QStringLiteral("Identidad")).trimmed())},
                   {"TipoCalculo", Value::text(p.text(QStringLiteral("TipoCalculo")))},
                   {"TipoCompra", Value::text(p.text(QStringLiteral("TipoCompra")))},
                   {"IdGasto", Value::number(double(expense))},
                   {"Total", Value::number(money(total))},
                   {"IVA", Value::number(money(iva))},
                   {"ISR", Value::number(money(isr))},
                   {"Valor", Value::number(money(total - iva - isr))},
                   {"Cantidad", Value::number(p.get(QStringLiteral("Cantidad")).toDouble())},
                   {"Descripcion", Value::text(p.text(QStringLiteral("Descripcion")))},
                   {"IdSucursal", Value::text(p.text(QStringLiteral("IdSucursal")))},
                   {"IdCentroCosto", Value::text(p.text(QStringLiteral("IdCentroCosto")))},
                   {"IdSeccion", Value::text(p.text(QStringLiteral("IdSeccion")))},
                   {"IdMoneda", Value::text(currency)},
                   {"Tasa", rate > 0 ? Value::number(rate) : Value()},
                   {"Fecha", Value::text(now)},
                   {"Contabiliza", Value::text(post ? QStringLiteral("S") : QStringLiteral("N"))},
                   {"IdUsuario", Value::text(user)}}));

    if (post) {
        const QString ivaAccount = parameterAccount(db, QStringLiteral("CuentaIVA"));
        const QString retIva = parameterAccount(db, QStringLiteral("CuentaRetencionIVA"));
        const QString retIsr = parameterAccount(db, QStringLiteral("CuentaRetencionISR"));
        // What is owed goes to the account of the invoice's currency
        // (e.g. CuentaFacturaEspecialUSD) where the company keeps one.
        QString payable = parameterAccount(db, QStringLiteral("CuentaFacturaEspecial") + currency);
        // The account of the invoice's currency wins. The plain CuentaFacturaEspecial parameter
        // serves every currency without one.
        if (payable.isEmpty()) payable = parameterAccount(db, QStringLiteral("CuentaFacturaEspecial"));
        // The answer names the first missing parameter. This check comes after the invoice was
        // numbered and inserted, and it returns before tx.commit().
        for (const auto& [account, name] : {std::pair{ivaAccount, "CuentaIVA"}, std::pair{retIva, "CuentaRetencionIVA"},
                                            std::pair{retIsr, "CuentaRetencionISR"}, std::pair{payable, "CuentaFacturaEspecial"}})
            if (account.isEmpty())
                return answer(QStringLiteral("No esta definida la cuenta contable del parametro %1").arg(QString::fromLatin1(name)));
        // Special invoices post under an entry kind of their own.
        db.run(QStringLiteral("INSERT OR IGNORE INTO ContaTiposPartida (IdTipoPartida, TipoPartida) "
                              "VALUES ('FE', 'FACTURAS ESPECIALES')"),
               {});
        // The entry is dated on the day alone of the saving moment. Its origin is FES and its
        // originId stays null.
        JournalEntry e;
        e.kind = QStringLiteral("FE");
        e.date = dayValue(Value::text(now));
        e.detail = QStringLiteral("FACTURA ESPECIAL %1-%2 %3").arg(serie).arg(number).arg(sup.at(0, 0).toString());
        // Only a foreign invoice's detail adds its currency, its original total and the rate to
        // five decimals.
        if (rate != 1.0) e.detail += QStringLiteral(" %1 %2 TC %3").arg(currency, amountText(total), QString::number(rate, 'f', 5));
        e.origin = QStringLiteral("FES");
        e.user = user;
        const QString branch = p.text(QStringLiteral("IdSucursal")), centre = p.text(QStringLiteral("IdCentroCosto")),
                      section = p.text(QStringLiteral("IdSeccion"));
        // Each amount in the company's currency; the supplier's payable takes what rounding leaves, so the entry balances.
        auto local = [&](qint64 c) { return cents(money(c) * rate); };
        // The expense line carries total minus IVA, that is Valor plus ISR. It is computed once so
        // that the payable line can be derived from it.
        const qint64 expenseLocal = local(total - iva), ivaLocal = local(iva), isrLocal = local(isr);
        e.lines.push_back({stripAccount(gasto.at(0, 0).toString()), expenseLocal, 0, branch, centre, section, {}});
        // IVA is debited to its account and credited to the IVA withholding by the same local
        // amount, so it nets to zero in the entry. Neither line appears when IVA is 0, and the ISR
        // line is left out when ISR is 0.
        if (iva > 0) e.lines.push_back({ivaAccount, ivaLocal, 0, {}, {}, {}, {}});
        if (iva > 0) e.lines.push_back({retIva, 0, ivaLocal, {}, {}, {}, {}});
        if (isr > 0) e.lines.push_back({retIsr, 0, isrLocal, {}, {}, {}, {}});
        // Worked at rate 2, total 1000.00, IVA 107.14, ISR 50.00. Debits: expense 1785.72 and IVA
        // 214.28. Credits: IVA withheld 214.28, ISR 100.00 and payable 1785.72 − 100.00 = 1685.72.
        // Each side adds up to 2000.00.
        e.lines.push_back({payable, 0, expenseLocal - isrLocal, {}, {}, {}, {}});
        const PostedEntry posted = postJournalEntry(db, e);
        // The invoice keeps its entry's IdDiario, which the cancel reads to reverse that entry.
        db.run(QStringLiteral("UPDATE FacturaEspecial SET IdDiario = @D WHERE Serie = @S AND Numero = @N"),
               params({{"D", Value::number(double(posted.id))}, {"S", Value::text(serie)}, {"N", Value::number(double(number))}}));
    }
    tx.commit();
    return answer(QString(), {{"Numero", Value::number(double(number))}});
}

RowSet cancelSpecialInvoice(CompanyDb& db, const Params& p)
{
    Transaction tx(db);
    const QString serie = p.text(QStringLiteral("Serie"));
    const Value numero = p.get(QStringLiteral("Numero"));
    RowSet f = query(db, "SELECT Estado, IdDiario, IdProveedor FROM FacturaEspecial WHERE Serie = @S AND Numero = @N",
                     params({{"S", Value::text(serie)}, {"N", numero}}));
    // The name, in the form serie-number, appears in the refusals and in the reversal's detail.
    const QString name = QStringLiteral("%1-%2").arg(serie).arg(numero.toInt());
    if (f.size() == 0) return answer(QStringLiteral("La factura especial %1 no existe").arg(name));
    if (f.at(0, QStringLiteral("Estado")).toString() == QLatin1String("N"))
        return answer(QStringLiteral("La factura especial %1 ya esta anulada").arg(name));
    const Value idDiario = f.at(0, QStringLiteral("IdDiario"));
    // An invoice saved without posting has a null IdDiario and is cancelled without any entry.
    if (!idDiario.isNull()) {
        // The entry is reversed with one of its own kind.
        JournalEntry r;
        r.kind = QStringLiteral("FE");
        r.date = dayValue(Value::text(sqlDateTime(QDateTime::currentDateTime())));
        r.detail = QStringLiteral("ANULACION FACTURA ESPECIAL %1").arg(name);
        r.origin = QStringLiteral("FES");
        r.user = p.text(QStringLiteral("IdUsuario"));
        // Each line is copied with its account, branch, centre, section and detail. Swapping Debe
        // and Haber keeps the reversal exactly as balanced as the original.
        for (JournalLine l : journalEntryLines(db, idDiario.toInt())) {
            std::swap(l.debe, l.haber);
            r.lines.push_back(l);
        }
        // An original with no lines leaves nothing to reverse, so no entry is posted.
        if (!r.lines.empty()) postJournalEntry(db, r);
    }
    // The invoice is marked cancelled whether or not it had an entry. The reversal and this update
    // share the transaction, which commits only after both.
    db.run(QStringLiteral("UPDATE FacturaEspecial SET Estado = 'N', IdUsuarioAnula = @U, FechaAnula = @F "
                          "WHERE Serie = @S AND Numero = @N"),
           params({{"U", Value::text(p.text(QStringLiteral("IdUsuario")))},
                   {"F", Value::text(sqlDateTime(QDateTime::currentDateTime()))},
                   {"S", Value::text(serie)},
                   {"N", numero}}));
    tx.commit();
    return answer(QString());
}

} // namespace

// Both save options run one routine and differ only in the post flag. The cancel is reached
// through the GetPagosCxP call.
void registerSpecialInvoiceHandlers()
{
    CompanyDb::registerHandler(calls::SetPagosFacturaEspecial::SaveAndPost,
                               [](CompanyDb& db, const Params& p) { return saveSpecialInvoice(db, p, true); });
    CompanyDb::registerHandler(calls::SetPagosFacturaEspecial::Save,
                               [](CompanyDb& db, const Params& p) { return saveSpecialInvoice(db, p, false); });
    CompanyDb::registerHandler(calls::GetPagosCxP::CancelSpecialInvoice, cancelSpecialInvoice);
}

KELO_HANDLERS(registerSpecialInvoiceHandlers)

} // namespace kelo::companydb

#include "HandlerKit.h"
#include "Handlers.h"
#include "platform/data/Value.h"

// The reports' options that SQL alone cannot answer as the client reads them.

namespace kelo::companydb {

namespace {

// zebRepPagosCxP 06: the statement of account in one currency over a range.
// For each supplier with an opening balance or a movement in the range, first
// the opening balance (what the movements before the range left, in Saldo,
// the only row that carries one, dated the first day), then the movements of
// the range in their order. The rows are built in SQL; the dates come back
// as dates, which the database cannot type for a column made of several kinds
// of movement.
//
// The movements are those of vProveedoresMovimientos, but each kind is read
// already narrowed to the currency, to what happened before the range ends
// and, for one supplier, to the documents that supplier holds or held: the
// whole view of every supplier costs seconds on a year of business.
const char* kStatementHead =
    "WITH r AS (SELECT Desde, Hasta, date(Hasta, '+1 day') AS Fin\n"
    "           FROM (SELECT date(kelo_date(@fInicial)) AS Desde, date(kelo_date(@fFinal)) AS Hasta)),\n";

// The documents whose movements can belong to the supplier asked: held now,
// or moved from or to it. The supplier is matched as the view's readers do.
const char* kSupplierDocs =
    "docs AS MATERIALIZED (\n"
    "    SELECT x.IdCxP FROM PagosCxPEnc x WHERE upper(rtrim(x.IdProveedor)) = upper(rtrim(@IdProveedor))\n"
    "    UNION\n"
    "    SELECT tr.IdCxP FROM PagosCxPTraslados tr\n"
    "    WHERE upper(rtrim(tr.IdProveedorO)) = upper(rtrim(@IdProveedor))\n"
    "       OR upper(rtrim(tr.IdProveedorD)) = upper(rtrim(@IdProveedor))\n"
    "),\n";

// The parts of the movements; %1 and %2 restrict a document alias to the
// supplier's documents, %3 keeps the date indexes out of that supplier's plan
// (its documents lead). The currency is checked, never looked up: the small
// tables lead.
const char* kMovements =
    "SELECT coalesce(tr.IdProveedorO, x.IdProveedor) AS IdProveedor, x.IdMoneda, x.Fecha, 1 AS Orden, x.IdCxP AS Clave,\n"
    "       t.Descripcion AS Transaccion, x.Serie, x.Numero, x.Observaciones AS BancoCuenta,\n"
    "       CASE WHEN t.NotaCredito = 0 THEN x.Valor ELSE 0 END AS Cargos,\n"
    "       CASE WHEN t.NotaCredito = 0 THEN 0 ELSE x.Valor END AS Abonos\n"
    "FROM r, PagosCxPEnc x\n"
    "JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto\n"
    "LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP\n"
    "WHERE %3x.Estado = 'V' AND %3x.Fecha < r.Fin AND +x.IdMoneda = @IdMoneda %1\n"
    "UNION ALL\n"
    "SELECT CASE WHEN tr.IdCxP IS NOT NULL AND m.FechaAplica < tr.FechaCrea THEN tr.IdProveedorO ELSE x.IdProveedor END,\n"
    "       x.IdMoneda, m.Fecha, 3, d.IdTabla, bt.Descripcion, x.Serie, x.Numero,\n"
    "       c.BancoCuenta || ' No. ' || m.Numero, 0, d.Valor\n"
    "FROM r, BancosMovimientosDet d\n"
    "JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco\n"
    "JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion\n"
    "JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta\n"
    "JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP\n"
    "LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP\n"
    "WHERE %3m.Estado = 'E' AND %3m.Fecha < r.Fin AND +x.IdMoneda = @IdMoneda %1\n"
    "UNION ALL\n"
    "SELECT tr.IdProveedorO, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 4, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,\n"
    "       x.Numero, 'Trasladado a ' || coalesce(pd.Nombre, tr.IdProveedorD), 0, tr.Saldo\n"
    "FROM r, PagosCxPTraslados tr\n"
    "JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP\n"
    "LEFT JOIN Proveedores pd ON pd.IdProveedor = tr.IdProveedorD\n"
    "WHERE date(tr.FechaCrea) || ' 00:00:00' < r.Fin AND +x.IdMoneda = @IdMoneda %1\n"
    "UNION ALL\n"
    "SELECT tr.IdProveedorD, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 2, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,\n"
    "       x.Numero, 'Trasladado de ' || coalesce(po.Nombre, tr.IdProveedorO), tr.Saldo, 0\n"
    "FROM r, PagosCxPTraslados tr\n"
    "JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP\n"
    "LEFT JOIN Proveedores po ON po.IdProveedor = tr.IdProveedorO\n"
    "WHERE date(tr.FechaCrea) || ' 00:00:00' < r.Fin AND +x.IdMoneda = @IdMoneda %1\n"
    "UNION ALL\n"
    "SELECT x.IdProveedor, x.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 3, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,\n"
    "       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END\n"
    "                                        || trim(x.Numero)), 0, a.Total\n"
    "FROM r, PagosCxPAbonos a\n"
    "JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP\n"
    "JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto\n"
    "JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona\n"
    "WHERE n.IdMoneda <> x.IdMoneda AND date(a.FechaCrea) || ' 00:00:00' < r.Fin AND +x.IdMoneda = @IdMoneda %1\n"
    "UNION ALL\n"
    "SELECT n.IdProveedor, n.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 2, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,\n"
    "       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END\n"
    "                                        || trim(x.Numero)), a.Abono, 0\n"
    "FROM r, PagosCxPAbonos a\n"
    "JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP\n"
    "JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto\n"
    "JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona\n"
    "WHERE n.IdMoneda <> x.IdMoneda AND date(a.FechaCrea) || ' 00:00:00' < r.Fin AND +n.IdMoneda = @IdMoneda %2\n"
    "UNION ALL\n"
    "SELECT x.IdProveedor, x.IdMoneda, d.Fecha, 3, l.IdCxL, 'LIQUIDACION DE ANTICIPO', x.Serie, x.Numero,\n"
    "       'Anticipo No. ' || l.IdPago, 0, l.Monto\n"
    "FROM r, PagosCxL l\n"
    "JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP\n"
    "JOIN ContaDiario d ON d.IdDiario = l.IdDiario\n"
    "WHERE +x.Estado = 'V' AND l.Monto > 0 AND d.Fecha < r.Fin AND +x.IdMoneda = @IdMoneda %1\n";

const char* kStatementTail =
    "inicial AS (\n"
    "    SELECT mv.IdProveedor, round(sum(mv.Cargos) - sum(mv.Abonos), 2) AS Saldo\n"
    "    FROM mv, r WHERE mv.Fecha < r.Desde GROUP BY mv.IdProveedor\n"
    "),\n"
    "rango AS (\n"
    "    SELECT mv.* FROM mv, r WHERE mv.Fecha >= r.Desde AND mv.Fecha < r.Fin\n"
    "),\n"
    "cuentas AS (\n"
    "    SELECT IdProveedor FROM inicial WHERE Saldo <> 0\n"
    "    UNION SELECT IdProveedor FROM rango\n"
    "),\n"
    "filas AS (\n"
    "    SELECT IdProveedor, Fecha, Orden, Clave, Transaccion, Serie, Numero, BancoCuenta, Cargos, Abonos, 0 AS Saldo\n"
    "    FROM rango\n"
    "    UNION ALL\n"
    "    SELECT c.IdProveedor, r.Desde || ' 00:00:00', 0, 0, 'SALDO INICIAL', '', '', '', 0, 0, coalesce(i.Saldo, 0)\n"
    "    FROM cuentas c CROSS JOIN r LEFT JOIN inicial i ON i.IdProveedor = c.IdProveedor\n"
    ")\n"
    "SELECT f.IdProveedor, coalesce(p.Nombre, f.IdProveedor) AS Proveedor, f.Transaccion, f.Fecha, f.Serie, f.Numero,\n"
    "       f.BancoCuenta, @IdMoneda AS IdMoneda, f.Cargos, f.Abonos, f.Saldo\n"
    "FROM filas f LEFT JOIN Proveedores p ON p.IdProveedor = f.IdProveedor\n"
    "WHERE (SELECT Desde FROM r) IS NOT NULL AND (SELECT Hasta FROM r) IS NOT NULL\n"
    "ORDER BY Proveedor, f.IdProveedor, date(f.Fecha), f.Orden, f.Clave;\n";

// The statement for every supplier, or for the one asked.
QString statementSql(bool oneSupplier)
{
    QString sql = QString::fromUtf8(kStatementHead);
    if (oneSupplier) sql += QString::fromUtf8(kSupplierDocs);
    const QString mine = QStringLiteral("AND %1.IdCxP IN (SELECT IdCxP FROM docs)");
    sql += QStringLiteral("mv AS MATERIALIZED (\nSELECT * FROM (\n")
           + QString::fromUtf8(kMovements)
                 .arg(oneSupplier ? mine.arg(QLatin1Char('x')) : QString(),
                      oneSupplier ? mine.arg(QLatin1Char('n')) : QString(),
                      oneSupplier ? QStringLiteral("+") : QString())
           + QStringLiteral(")\n");
    // A document moved between suppliers names either in its rows: keep the asked one's.
    if (oneSupplier) sql += QStringLiteral("WHERE upper(rtrim(IdProveedor)) = upper(rtrim(@IdProveedor))\n");
    sql += QStringLiteral("),\n") + QString::fromUtf8(kStatementTail);
    return sql;
}

RowSet statement(CompanyDb& db, const Params& p)
{
    // As the callers send it: no supplier, or an empty one, is every supplier.
    const bool oneSupplier = !p.get(QStringLiteral("IdProveedor")).toString().isEmpty();
    static const QString kAll = statementSql(false);
    static const QString kOne = statementSql(true);
    const RowSet raw = db.run(oneSupplier ? kOne : kAll, p);
    RowSet out;
    out.setColumns(raw.columnNames());
    out.reserveRows(raw.size());
    const int fecha = raw.columnIndex(QStringLiteral("Fecha"));
    const int cols = raw.columnCount();
    for (int r = 0; r < raw.size(); ++r) {
        Value* row = out.addRow();
        for (int c = 0; c < cols; ++c) row[c] = raw.at(r, c);
        if (fecha >= 0 && row[fecha].kind() == Value::Kind::Text) {
            // Only "yyyy-MM-dd HH:mm:ss" becomes a date, read without the general parser.
            const QString t = row[fecha].toString();
            if (t.size() == 19 && t.at(4) == u'-' && t.at(7) == u'-' && t.at(10) == u' ' && t.at(13) == u':'
                && t.at(16) == u':') {
                const QDateTime d = parseDateText(t);
                if (d.isValid()) row[fecha] = Value::dateTime(d);
            }
        }
    }
    return out;
}

} // namespace

void registerReportHandlers()
{
    CompanyDb::registerHandler(calls::RepPagosCxP::Statement, statement);
}

KELO_HANDLERS(registerReportHandlers)

} // namespace kelo::companydb

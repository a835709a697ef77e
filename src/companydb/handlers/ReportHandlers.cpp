#include "HandlerKit.h"
#include "Handlers.h"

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
const char* kStatement =
    "WITH r AS (SELECT date(kelo_date(@fInicial)) AS Desde, date(kelo_date(@fFinal)) AS Hasta),\n"
    "mv AS (\n"
    "    SELECT v.* FROM vProveedoresMovimientos v\n"
    "    WHERE v.IdMoneda = @IdMoneda\n"
    "      AND (coalesce(@IdProveedor, '') = '' OR upper(rtrim(v.IdProveedor)) = upper(rtrim(@IdProveedor)))\n"
    "),\n"
    "inicial AS (\n"
    "    SELECT mv.IdProveedor, round(sum(mv.Cargos) - sum(mv.Abonos), 2) AS Saldo\n"
    "    FROM mv, r WHERE mv.Fecha < r.Desde GROUP BY mv.IdProveedor\n"
    "),\n"
    "rango AS (\n"
    "    SELECT mv.* FROM mv, r WHERE mv.Fecha >= r.Desde AND mv.Fecha < date(r.Hasta, '+1 day')\n"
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

RowSet statement(CompanyDb& db, const Params& p)
{
    const RowSet raw = db.run(QString::fromUtf8(kStatement), p);
    RowSet out;
    out.setColumns(raw.columnNames());
    out.reserveRows(raw.size());
    const int fecha = raw.columnIndex(QStringLiteral("Fecha"));
    const int cols = raw.columnCount();
    for (int r = 0; r < raw.size(); ++r) {
        Value* row = out.addRow();
        for (int c = 0; c < cols; ++c) row[c] = raw.at(r, c);
        if (fecha >= 0 && row[fecha].kind() == Value::Kind::Text) {
            const QDateTime d = QDateTime::fromString(row[fecha].toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (d.isValid()) row[fecha] = Value::dateTime(d);
        }
    }
    return out;
}

} // namespace

void registerReportHandlers()
{
    CompanyDb::registerHandler(QStringLiteral("zebRepPagosCxP"), QStringLiteral("06"), statement);
}

} // namespace kelo::companydb

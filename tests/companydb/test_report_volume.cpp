// Reports on a generated company of a few thousand documents: the report
// statements give the same rows as the plainer statements they replaced, and
// their plans read the big tables through indexes.
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <sqlite3.h>

using namespace kelo;
using companydb::CompanyDb;
using companydb::Params;

// Registers Params with Qt's meta-type system so it can be a QTest data column, through
// addColumn<Params> and QFETCH.
Q_DECLARE_METATYPE(companydb::Params)

namespace {

// The statements as they were before the date ranges became index ranges
// and the purchase book read only the lines of its documents.
const char* kBookOlder = R"sql(WITH r AS (SELECT date(kelo_date(@FechaDel)) AS Desde, date(kelo_date(@FechaAl)) AS Hasta),
docs AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD
    FROM PagosCxPEnc x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto, r
    WHERE x.Estado = 'V' AND t.NotaCredito = 0 AND date(x.Fecha) BETWEEN r.Desde AND r.Hasta
),
lineas AS (
    SELECT l.IdCxP, l.Exento, l.Iva,
           CASE WHEN l.vBienes + l.vServicios > 0 THEN round(l.Base * l.vServicios / l.ValorG, 2)
                WHEN l.TipoLC = 'S' THEN l.Base ELSE 0 END AS Servicios,
           l.Base
    FROM vLibroComprasLineas l
)
SELECT d.Fecha, d.TD,
       trim(CASE WHEN trim(d.Serie) <> '' THEN trim(d.Serie) || '-' ELSE '' END || trim(d.Numero)) AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       round(coalesce(sum(l.Base - l.Servicios), 0), 2) AS Bienes,
       round(coalesce(sum(l.Servicios), 0), 2) AS Servicios,
       0 AS Importaciones,
       round(coalesce(sum(l.Exento), 0), 2) AS Excentos,
       round(coalesce(sum(l.Iva), 0), 2) AS Iva
FROM docs d
JOIN Proveedores p ON p.IdProveedor = d.IdProveedor
LEFT JOIN lineas l ON l.IdCxP = d.IdCxP
WHERE d.TD <> ''
GROUP BY d.IdCxP
ORDER BY date(d.Fecha), d.IdCxP;)sql";
// Reference statement for option 02 of zebSetPagosLC. It differs from kBookOlder in the lines of
// kind 'I', which go wholly to Importaciones (base plus exempt) and add nothing to Bienes,
// Servicios or Excentos. For an 'I' line with Base 100 and Exento 5, Importaciones gets 105 while
// Base, Exento and Servicios are 0, so Bienes (Base minus Servicios) is 0 too. Its range includes
// both ends, since it compares date(x.Fecha) with BETWEEN.
const char* kBook = R"sql(WITH r AS (SELECT date(kelo_date(@FechaDel)) AS Desde, date(kelo_date(@FechaAl)) AS Hasta),
docs AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD
    FROM PagosCxPEnc x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto, r
    WHERE x.Estado = 'V' AND t.NotaCredito = 0 AND date(x.Fecha) BETWEEN r.Desde AND r.Hasta
),
lineas AS (
    SELECT l.IdCxP, l.Iva,
           CASE WHEN l.TipoLC = 'I' THEN l.Base + l.Exento ELSE 0 END AS Importaciones,
           CASE WHEN l.TipoLC = 'I' THEN 0 ELSE l.Exento END AS Exento,
           CASE WHEN l.TipoLC = 'I' THEN 0
                WHEN l.vBienes + l.vServicios > 0 THEN round(l.Base * l.vServicios / l.ValorG, 2)
                WHEN l.TipoLC = 'S' THEN l.Base ELSE 0 END AS Servicios,
           CASE WHEN l.TipoLC = 'I' THEN 0 ELSE l.Base END AS Base
    FROM vLibroComprasLineas l
)
SELECT d.Fecha, d.TD,
       trim(CASE WHEN trim(d.Serie) <> '' THEN trim(d.Serie) || '-' ELSE '' END || trim(d.Numero)) AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       round(coalesce(sum(l.Base - l.Servicios), 0), 2) AS Bienes,
       round(coalesce(sum(l.Servicios), 0), 2) AS Servicios,
       round(coalesce(sum(l.Importaciones), 0), 2) AS Importaciones,
       round(coalesce(sum(l.Exento), 0), 2) AS Excentos,
       round(coalesce(sum(l.Iva), 0), 2) AS Iva
FROM docs d
JOIN Proveedores p ON p.IdProveedor = d.IdProveedor
LEFT JOIN lineas l ON l.IdCxP = d.IdCxP
WHERE d.TD <> ''
GROUP BY d.IdCxP
ORDER BY date(d.Fecha), d.IdCxP;)sql";
// The purchase book as it was while each document's totals summed every
// line's figures worked out anew and the documents were grouped by a sort.
const char* kBookSummedOlder = R"sql(WITH r AS (SELECT date(kelo_date(@FechaDel)) AS Desde, date(kelo_date(@FechaAl), '+1 day') AS Hasta),
-- the expense lines of the documents of the range, with the VAT of their group
partidas AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD,
           -- most lines exempt nothing: their zero needs no rounding (the
           -- same 0.0 that rounding gives), and a line's figures are read
           -- several times below
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN 0.0 ELSE round(l.ValorE * l.Tasa, 2) END AS Exento,
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN round(l.Debe, 2)
                ELSE round(l.Debe - round(l.ValorE * l.Tasa, 2), 2) END AS Base,
           coalesce(g.TipoLC, '') AS TipoLC,
           l.ValorG, l.vBienes + l.vCombustible AS vBienes, l.vServicios,
           CASE WHEN l.IdTabla IS NOT NULL THEN
               (SELECT total(i.Debe) FROM PagosCxPDet i WHERE i.IdCxP = l.IdCxP AND i.IdGrupo = l.IdGrupo AND i.Tipo = 'I')
           END AS Iva
    FROM r
    JOIN PagosCxPEnc x ON x.Estado = 'V' AND x.Fecha >= r.Desde AND x.Fecha < r.Hasta
    JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
    LEFT JOIN PagosCxPDet l ON l.IdCxP = x.IdCxP AND l.Tipo = 'G'
    LEFT JOIN Gastos g ON g.IdGasto = l.IdGasto
),
lineas AS (
    SELECT p.IdCxP, p.Fecha, p.Serie, p.Numero, p.IdProveedor, p.TD, p.Exento, p.Iva,
           CASE WHEN p.vBienes + p.vServicios > 0 THEN round(p.Base * p.vServicios / p.ValorG, 2)
                WHEN p.TipoLC = 'S' THEN p.Base ELSE 0 END AS Servicios,
           p.Base
    FROM partidas p
)
SELECT Fecha, TD, Numero, Nit, Nombre, Bienes, Servicios, Importaciones, Excentos, Iva FROM (
SELECT l.Fecha, l.TD,
       trim(CASE WHEN trim(l.Serie) <> '' THEN trim(l.Serie) || '-' ELSE '' END || trim(l.Numero)) AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       round(coalesce(sum(l.Base - l.Servicios), 0), 2) AS Bienes,
       round(coalesce(sum(l.Servicios), 0), 2) AS Servicios,
       0 AS Importaciones,
       round(coalesce(sum(l.Exento), 0), 2) AS Excentos,
       round(coalesce(sum(l.Iva), 0), 2) AS Iva,
       0 AS Orden, l.IdCxP AS Clave
FROM lineas l
JOIN Proveedores p ON p.IdProveedor = l.IdProveedor
WHERE l.TD <> ''
GROUP BY l.IdCxP
UNION ALL
-- the special invoices of the range: goods or services as bought; the seller's
-- tax id, or his identity document when he has none
SELECT e.Fecha, 'FE', e.Serie || '-' || e.Numero, coalesce(nullif(trim(p.Nit), ''), nullif(trim(e.Identidad), '')),
       p.Nombre, CASE WHEN e.TipoCompra = 'S' THEN 0 ELSE e.Base END, CASE WHEN e.TipoCompra = 'S' THEN e.Base ELSE 0 END,
       0, 0, e.Iva, 1, e.Fecha || e.Serie || printf('%010d', e.Numero)
FROM vLibroComprasEspeciales e JOIN Proveedores p ON p.IdProveedor = e.IdProveedor, r
WHERE e.Fecha >= r.Desde AND e.Fecha < r.Hasta
)
ORDER BY date(Fecha), Orden, Clave;)sql";
// Reference for option 02 worked out over the documents' own lines: kBookSummedOlder with the same
// import handling as kBook. The range runs from Desde to the day after FechaAl, half-open and on
// the raw Fecha text, so any time on FechaAl's day is in and the next midnight is out. Special
// invoices share the list with Orden 1, so they follow the day's documents. Within a day,
// documents sort by IdCxP and special invoices by date, series and zero-padded number.
const char* kBookSummed = R"sql(WITH r AS (SELECT date(kelo_date(@FechaDel)) AS Desde, date(kelo_date(@FechaAl), '+1 day') AS Hasta),
-- the expense lines of the documents of the range, with the VAT of their group
partidas AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD,
           -- most lines exempt nothing: their zero needs no rounding (the
           -- same 0.0 that rounding gives), and a line's figures are read
           -- several times below
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN 0.0 ELSE round(l.ValorE * l.Tasa, 2) END AS Exento,
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN round(l.Debe, 2)
                ELSE round(l.Debe - round(l.ValorE * l.Tasa, 2), 2) END AS Base,
           coalesce(g.TipoLC, '') AS TipoLC,
           l.ValorG, l.vBienes + l.vCombustible AS vBienes, l.vServicios,
           CASE WHEN l.IdTabla IS NOT NULL THEN
               (SELECT total(i.Debe) FROM PagosCxPDet i WHERE i.IdCxP = l.IdCxP AND i.IdGrupo = l.IdGrupo AND i.Tipo = 'I')
           END AS Iva
    FROM r
    JOIN PagosCxPEnc x ON x.Estado = 'V' AND x.Fecha >= r.Desde AND x.Fecha < r.Hasta
    JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
    LEFT JOIN PagosCxPDet l ON l.IdCxP = x.IdCxP AND l.Tipo = 'G'
    LEFT JOIN Gastos g ON g.IdGasto = l.IdGasto
),
lineas AS (
    SELECT p.IdCxP, p.Fecha, p.Serie, p.Numero, p.IdProveedor, p.TD, p.Iva,
           CASE WHEN p.TipoLC = 'I' THEN p.Base + p.Exento ELSE 0 END AS Importaciones,
           CASE WHEN p.TipoLC = 'I' THEN 0 ELSE p.Exento END AS Exento,
           CASE WHEN p.TipoLC = 'I' THEN 0
                WHEN p.vBienes + p.vServicios > 0 THEN round(p.Base * p.vServicios / p.ValorG, 2)
                WHEN p.TipoLC = 'S' THEN p.Base ELSE 0 END AS Servicios,
           CASE WHEN p.TipoLC = 'I' THEN 0 ELSE p.Base END AS Base
    FROM partidas p
)
SELECT Fecha, TD, Numero, Nit, Nombre, Bienes, Servicios, Importaciones, Excentos, Iva FROM (
SELECT l.Fecha, l.TD,
       trim(CASE WHEN trim(l.Serie) <> '' THEN trim(l.Serie) || '-' ELSE '' END || trim(l.Numero)) AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       round(coalesce(sum(l.Base - l.Servicios), 0), 2) AS Bienes,
       round(coalesce(sum(l.Servicios), 0), 2) AS Servicios,
       round(coalesce(sum(l.Importaciones), 0), 2) AS Importaciones,
       round(coalesce(sum(l.Exento), 0), 2) AS Excentos,
       round(coalesce(sum(l.Iva), 0), 2) AS Iva,
       0 AS Orden, l.IdCxP AS Clave
FROM lineas l
JOIN Proveedores p ON p.IdProveedor = l.IdProveedor
WHERE l.TD <> ''
GROUP BY l.IdCxP
UNION ALL
-- the special invoices of the range: goods or services as bought; the seller's
-- tax id, or his identity document when he has none
SELECT e.Fecha, 'FE', e.Serie || '-' || e.Numero, coalesce(nullif(trim(p.Nit), ''), nullif(trim(e.Identidad), '')),
       p.Nombre, CASE WHEN e.TipoCompra = 'S' THEN 0 ELSE e.Base END, CASE WHEN e.TipoCompra = 'S' THEN e.Base ELSE 0 END,
       0, 0, e.Iva, 1, e.Fecha || e.Serie || printf('%010d', e.Numero)
FROM vLibroComprasEspeciales e JOIN Proveedores p ON p.IdProveedor = e.IdProveedor, r
WHERE e.Fecha >= r.Desde AND e.Fecha < r.Hasta
)
ORDER BY date(Fecha), Orden, Clave;)sql";
// Reference for option 19 of zebGetPagosCxP, the documents of a date range. A blank or null
// supplier lists every supplier; otherwise the match ignores case and trailing blanks, so a code
// typed in lower case still matches. Documents in state A are left out, and IdMovBanco is always
// 0.
const char* kDocumentsOfRange = R"sql(SELECT x.IdCxP, 0 AS IdMovBanco, coalesce(t.Descripcion, '') AS Transaccion, x.Serie, x.Numero, x.Fecha, x.Vence,
       x.IdMoneda AS Moneda, x.Valor, x.Saldo, x.IdUsuarioCrea, x.FechaCrea
FROM PagosCxPEnc x
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE (trim(coalesce(@IdProveedor, '')) = ''
       OR upper(rtrim(x.IdProveedor)) = upper(rtrim(@IdProveedor)))
  AND x.Estado <> 'A'
  AND date(x.Fecha) BETWEEN date(kelo_date(@fInicial)) AND date(kelo_date(@fFinal))
ORDER BY x.Fecha, x.IdCxP;)sql";
// Reference for option 06 of zebRepPagosCxP, the suppliers' statement in one currency. Movements
// before the start give each supplier's opening balance, charges minus payments: 100 charged and
// 30 paid give 70. A supplier is listed when that balance is not zero or it moved in the range.
// Its opening row is dated the start at midnight with Orden and Clave 0, so it sorts before the
// supplier's movements, which carry Saldo 0. The final WHERE drops every row, openings included,
// when either end does not read as a date. A supplier missing from the catalog keeps its code as
// its name.
const char* kStatement = R"sql(WITH r AS (SELECT date(kelo_date(@fInicial)) AS Desde, date(kelo_date(@fFinal)) AS Hasta),
mv AS (
    SELECT v.* FROM vProveedoresMovimientos v
    WHERE v.IdMoneda = @IdMoneda
      AND (coalesce(@IdProveedor, '') = '' OR upper(rtrim(v.IdProveedor)) = upper(rtrim(@IdProveedor)))
),
inicial AS (
    SELECT mv.IdProveedor, round(sum(mv.Cargos) - sum(mv.Abonos), 2) AS Saldo
    FROM mv, r WHERE date(mv.Fecha) < r.Desde GROUP BY mv.IdProveedor
),
rango AS (
    SELECT mv.* FROM mv, r WHERE date(mv.Fecha) BETWEEN r.Desde AND r.Hasta
),
cuentas AS (
    SELECT IdProveedor FROM inicial WHERE Saldo <> 0
    UNION SELECT IdProveedor FROM rango
),
filas AS (
    SELECT IdProveedor, Fecha, Orden, Clave, Transaccion, Serie, Numero, BancoCuenta, Cargos, Abonos, 0 AS Saldo
    FROM rango
    UNION ALL
    SELECT c.IdProveedor, r.Desde || ' 00:00:00', 0, 0, 'SALDO INICIAL', '', '', '', 0, 0, coalesce(i.Saldo, 0)
    FROM cuentas c CROSS JOIN r LEFT JOIN inicial i ON i.IdProveedor = c.IdProveedor
)
SELECT f.IdProveedor, coalesce(p.Nombre, f.IdProveedor) AS Proveedor, f.Transaccion, f.Fecha, f.Serie, f.Numero,
       f.BancoCuenta, @IdMoneda AS IdMoneda, f.Cargos, f.Abonos, f.Saldo
FROM filas f LEFT JOIN Proveedores p ON p.IdProveedor = f.IdProveedor
WHERE (SELECT Desde FROM r) IS NOT NULL AND (SELECT Hasta FROM r) IS NOT NULL
ORDER BY Proveedor, f.IdProveedor, date(f.Fecha), f.Orden, f.Clave;
)sql";

// The open documents as the scheduling screen read them while the server's
// date was taken once per row.
const char* kOpenOlder = R"sql(CREATE TEMP VIEW vPagosCxPAbiertosAntes AS
SELECT x.IdCxP, x.IdProveedor, p.Nombre, x.IdMoneda,
       CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Saldo, x.Observaciones AS Descripcion,
       CAST(julianday(date(GETDATE())) - julianday(date(x.Vence)) AS INTEGER) AS Dias,
       coalesce(s.Cantidad, 0) AS Programado
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
LEFT JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0)sql";
// The scheduling list as it was read from that view: the date per row and a
// sort of each supplier's documents.
const char* kOpenListOlder = R"sql(SELECT IdProveedor, Nombre, IdCxP, Factura, Fecha, Vence, Saldo,
       CASE WHEN Dias <= 0 THEN Saldo ELSE 0 END AS D0,
       CASE WHEN Dias BETWEEN 1 AND 30 THEN Saldo ELSE 0 END AS D30,
       CASE WHEN Dias BETWEEN 31 AND 60 THEN Saldo ELSE 0 END AS D60,
       CASE WHEN Dias BETWEEN 61 AND 90 THEN Saldo ELSE 0 END AS D90,
       CASE WHEN Dias > 90 THEN Saldo ELSE 0 END AS DMAS,
       round(Programado * 100.0 / Saldo, 2) AS Por, Programado, Descripcion,
       GETDATE() AS REPORTDATE
FROM vPagosCxPAbiertosAntes
WHERE IdMoneda = @IdMoneda AND Tipo = upper(trim(@Tipo))
  AND (trim(coalesce(@IdProveedor, '')) = '' OR upper(IdProveedor) = upper(trim(@IdProveedor)))
ORDER BY Nombre, IdProveedor, Vence, IdCxP)sql";

// The tables a year makes big: none of them may be read from end to end.
const QStringList kBigTables = {QStringLiteral("PagosCxPEnc"), QStringLiteral("PagosCxPDet"),
                                QStringLiteral("BancosMovimientos"), QStringLiteral("BancosMovimientosDet"),
                                QStringLiteral("ContaDiario"), QStringLiteral("ContaDiarioDet")};

// Writes one cell as text for comparing answers. Numbers get six decimals, so 10.5 and 10.50 both
// give 10.500000. Dates take one fixed form. Null becomes <null>, which keeps it apart from an
// empty text.
QString valueText(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return QStringLiteral("<null>");
    case Value::Kind::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Value::Kind::Number: return QString::number(v.toDouble(), 'f', 6);
    default: return v.toString();
    }
}

// The rows of an answer as text, one line each, column names first; a
// column may be left out (the moment of the call).
QStringList rowsOf(const RowSet& rs, const QString& without = QString())
{
    // Index of the left-out column, or -1 when none is named; the header and every row drop the
    // same position.
    const int skip = without.isEmpty() ? -1 : rs.columnIndex(without);
    QStringList names = rs.columnNames();
    if (skip >= 0) names.removeAt(skip);
    // The first line is the header, columns joined by |, so a renamed or reordered column also
    // fails the comparison.
    QStringList out{names.join(QLatin1Char('|'))};
    for (int r = 0; r < rs.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c) {
            if (c == skip) continue;
            Value v = rs.at(r, c);
            // The statement's handler types its dates; the plain statement leaves them as text.
            if (v.kind() == Value::Kind::Text) {
                // Only text in exactly this form becomes a date. ISO text with a T or with
                // milliseconds stays text, and then it must match as text.
                const QDateTime d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (d.isValid()) v = Value::dateTime(d);
            }
            cells << valueText(v);
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// One demo company serves every case: it is generated once in initTestCase in a temporary folder
// and held through db. Cases that change data put it back through scope guards or a savepoint.
// statementOfMovedAndForeignDocuments_data, however, leaves its moves, credits and extra documents
// in place. QtTest runs each data function just before its own test, so every case declared after
// it reads those rows too.
class TestReportVolume : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // The single connection. The temporary view and table the cases make exist on it only.
    std::unique_ptr<CompanyDb> db;
    // Taken once, so every relative day in a run counts from the same date, even if the run passes
    // midnight.
    QDate today;

    // Builds a Params from name/value pairs; the same set is given to the procedure call and to
    // the reference statement.
    Params params(const QList<std::pair<QString, Value>>& values)
    {
        Params p;
        for (const auto& [name, v] : values) p.set(name, v);
        return p;
    }

    // The first supplier after `after` with valid documents in quetzales (and in dollars if asked).
    QString firstSupplier(const QString& after, bool dollarsToo)
    {
        // Lowest supplier code after `after` with valid documents in quetzales. With dollarsToo,
        // the supplier must also have valid documents in US$; otherwise the second parameter is 0
        // and the IN test is skipped. Passing the result back as `after` gives the next such
        // supplier.
        const RowSet rs = db->execSql(QStringLiteral("SELECT min(IdProveedor) FROM PagosCxPEnc "
                                                     "WHERE IdMoneda = 'Q' AND Estado = 'V' AND IdProveedor > ? "
                                                     "AND (? = 0 OR IdProveedor IN (SELECT IdProveedor FROM PagosCxPEnc "
                                                     "               WHERE IdMoneda = 'US$' AND Estado = 'V'))"),
                                      {Value::text(after), Value::number(dollarsToo ? 1 : 0)});
        return rs.size() > 0 ? rs.at(0, 0).toString() : QString();
    }

    // Day N days before today as ISO text, for the parameters the statements read as text.
    QString day(int daysBeforeToday) const { return today.addDays(-daysBeforeToday).toString(Qt::ISODate); }
    // The same day at midnight as a date value, for the purchase book's parameters.
    Value date(int daysBeforeToday) const
    {
        return Value::dateTime(QDateTime(today.addDays(-daysBeforeToday), QTime(0, 0)));
    }

    // Root page -> table of the big tables and their indexes.
    QHash<int, QString> bigRootPages()
    {
        // Every schema object with a root page is a table or an index, and an index's tbl_name is
        // its table. So each root page of a big table, or of any of its indexes, maps to the
        // table's name. Views and triggers have root page 0 and are left out.
        QHash<int, QString> out;
        const RowSet rs = db->execSql(QStringLiteral("SELECT rootpage, tbl_name FROM sqlite_schema WHERE rootpage > 0"), {});
        for (int r = 0; r < rs.size(); ++r)
            if (kBigTables.contains(rs.at(r, 1).toString())) out.insert(int(rs.at(r, 0).toInt()), rs.at(r, 1).toString());
        return out;
    }

    // The big tables a statement reads from end to end (a cursor on the
    // table or one of its indexes rewound), and whether it builds an
    // automatic index: from the statement's program.
    QStringList fullReads(const QString& sql, const Params& p, bool* automaticIndex)
    {
        // In the bytecode from EXPLAIN, OpenRead opens cursor p1 on root page p2. A Rewind or Last
        // on a cursor over a big table starts a pass from one end, which marks a whole read; a
        // search seeks instead. The query plan is then read only for AUTOMATIC, an index SQLite
        // builds for itself during the run.
        const QHash<int, QString> big = bigRootPages();
        // The statement is explained with the same parameters it runs with.
        const RowSet prog = db->run(QStringLiteral("EXPLAIN ") + sql, p);
        QHash<int, QString> cursorTable;
        QStringList out;
        *automaticIndex = false;
        for (int r = 0; r < prog.size(); ++r) {
            const QString op = prog.at(r, QStringLiteral("opcode")).toString();
            const int p1 = int(prog.at(r, QStringLiteral("p1")).toInt());
            const int p2 = int(prog.at(r, QStringLiteral("p2")).toInt());
            if (op == QLatin1String("OpenRead") && big.contains(p2)) cursorTable.insert(p1, big.value(p2));
            if ((op == QLatin1String("Rewind") || op == QLatin1String("Last")) && cursorTable.contains(p1))
                out << cursorTable.value(p1);
        }
        const RowSet plan = db->run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
        for (int r = 0; r < plan.size(); ++r)
            if (plan.at(r, QStringLiteral("detail")).toString().contains(QLatin1String("AUTOMATIC"))) *automaticIndex = true;
        // A table read whole through several cursors is listed once.
        out.removeDuplicates();
        return out;
    }

    // The statements a call runs, as the database prepared them.
    QStringList statementsOf(const QString& procedure, const Params& call)
    {
        // Records the text of each WITH or SELECT statement the call prepares, through an SQLite
        // trace callback that appends to seen.
        QStringList seen;
        sqlite3_trace_v2(
            db->handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* ctx, void* stmt, void*) -> int {
                // sqlite3_sql gives the statement's text as prepared, so the list holds the
                // statements as the handler sent them.
                const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).trimmed();
                if (sql.startsWith(QLatin1String("WITH")) || sql.startsWith(QLatin1String("SELECT")))
                    static_cast<QStringList*>(ctx)->append(sql);
                return 0;
            },
            &seen);
        // Removes the trace however the call ends, since the callback keeps a pointer to the local
        // list.
        const auto off = qScopeGuard([&] { sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr); });
        db->call(procedure, call);
        // A statement prepared several times is listed once.
        seen.removeDuplicates();
        return seen;
    }

private slots:
    // Generates a demo company with 3000 documents, then checks it is big enough for the index
    // checks to mean something: at least 3000 documents, 1500 bank movements and three currencies.
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        today = QDate::currentDate();
        companydb::createDemoCompany(folder.path(), 3000);
        // The generator writes demo.db into the folder; this connection is the one every case
        // uses.
        db = CompanyDb::open(QDir(folder.path()).filePath(QStringLiteral("demo.db")));
        // The generator's company: documents over the year, most paid.
        QVERIFY(db->execSql(QStringLiteral("SELECT count(*) FROM PagosCxPEnc"), {}).at(0, 0).toInt() >= 3000);
        QVERIFY(db->execSql(QStringLiteral("SELECT count(*) FROM BancosMovimientos"), {}).at(0, 0).toInt() >= 1500);
        QVERIFY(db->execSql(QStringLiteral("SELECT count(DISTINCT IdMoneda) FROM PagosCxPEnc"), {}).at(0, 0).toInt() >= 3);
        // kOpenOlder creates a temporary view, so it exists on this connection only, which is why
        // it is made here on db.
        db->execSql(QString::fromUtf8(kOpenOlder), {});
    }

    // Each row pairs a procedure and option with the reference statement it must match and with
    // the parameters both receive. Ranges are in days before today.
    void sameRowsAsBefore_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("before");
        QTest::addColumn<Params>("values");
        const QString lc = QStringLiteral("zebSetPagosLC");
        const QString rep = QStringLiteral("zebRepPagosCxP");
        const QString cxp = QStringLiteral("zebGetPagosCxP");
        // Purchase book ranges as date values. book(200, 200) is a single day, which checks that
        // both ends are included.
        auto book = [&](int from, int to) {
            return params({{QStringLiteral("FechaDel"), date(from)}, {QStringLiteral("FechaAl"), date(to)}});
        };
        // Option 02 is checked against kBook, over the year, a month and one day.
        QTest::newRow("purchase book, the year") << lc << "02" << kBook << book(364, 0);
        QTest::newRow("purchase book, one month") << lc << "02" << kBook << book(120, 90);
        QTest::newRow("purchase book, one day") << lc << "02" << kBook << book(200, 200);
        // Option 01 has Importaciones always 0 and leaves import lines in the other columns.
        QTest::newRow("older purchase book, the year") << lc << "01" << kBookOlder << book(364, 0);
        QTest::newRow("older purchase book, a quarter") << lc << "01" << kBookOlder << book(180, 90);
        // The same options against the statements that work each document's figures out from its
        // lines, so both ways of summing must agree.
        QTest::newRow("purchase book as summed per line, the year") << lc << "02" << kBookSummed << book(364, 0);
        QTest::newRow("purchase book as summed per line, one week") << lc << "02" << kBookSummed << book(40, 34);
        QTest::newRow("older book as summed per line, the year") << lc << "01" << kBookSummedOlder << book(364, 0);
        QTest::newRow("older book as summed per line, one day") << lc << "01" << kBookSummedOlder << book(77, 77);
        // Statement and document ranges as text days, with a supplier code and a currency; an
        // empty code stands for every supplier.
        auto range = [&](const char* supplier, int from, int to, const char* currency) {
            return params({{QStringLiteral("IdProveedor"), Value::text(QString::fromLatin1(supplier))},
                           {QStringLiteral("fInicial"), Value::text(day(from))},
                           {QStringLiteral("fFinal"), Value::text(day(to))},
                           {QStringLiteral("IdMoneda"), Value::text(QString::fromLatin1(currency))}});
        };
        QTest::newRow("documents of a range, all suppliers") << cxp << "19" << kDocumentsOfRange << range("", 300, 30, "Q");
        // Codes are given in lower case here and in upper case elsewhere, to exercise the
        // case-blind match.
        QTest::newRow("documents of a range, one supplier") << cxp << "19" << kDocumentsOfRange << range("v0003", 364, 0, "Q");
        QTest::newRow("documents of one day") << cxp << "19" << kDocumentsOfRange << range("", 100, 100, "Q");
        QTest::newRow("statement, quetzales, the year") << rep << "06" << kStatement << range("", 364, 0, "Q");
        QTest::newRow("statement, dollars, a quarter") << rep << "06" << kStatement << range("", 200, 110, "US$");
        QTest::newRow("statement, one supplier, one day") << rep << "06" << kStatement << range("V0005", 150, 150, "Q");
        // A third currency, over the last two months only.
        QTest::newRow("statement, euros, late in the year") << rep << "06" << kStatement << range("", 60, 0, "EUR");
        QTest::newRow("statement, quetzales, the last month") << rep << "06" << kStatement << range("", 30, 0, "Q");
        // Kept in a named QByteArray so constData stays valid while the row is built. The supplier
        // is the lowest one with documents in both quetzales and dollars.
        const QByteArray withDollars = firstSupplier(QString(), true).toLatin1();
        QTest::newRow("statement, one supplier, dollars, the year")
            << rep << "06" << kStatement << range(withDollars.constData(), 364, 0, "US$");
        QTest::newRow("statement, one supplier, a range in the past") << rep << "06" << kStatement << range("v0002", 250, 200, "Q");
    }

    // Adds Opcion for the procedure only; the reference statement gets the same values without it.
    void sameRowsAsBefore()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, option);
        QFETCH(QString, before);
        QFETCH(Params, values);
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(option));
        // Both answers go through rowsOf, so dates typed by the handler and dates left as text
        // compare alike.
        const QStringList now = rowsOf(db->call(procedure, call));
        const QStringList then = rowsOf(db->run(before, values));
        // More than one line means a header and at least one row, so two empty answers cannot pass
        // for a match. Documents of a range may be empty.
        QVERIFY2(then.size() > 1 || procedure == QLatin1String("zebGetPagosCxP"), "the range holds rows");
        QCOMPARE(now.size(), then.size());
        // Compared line by line, so a failure shows the first differing row.
        for (int i = 0; i < now.size(); ++i) QCOMPARE(now.at(i), then.at(i));
    }

    // The open documents and the scheduling list against the view as it was,
    // with the due dates moved so that the documents fall in other buckets
    // of today's ageing (as if it were another day).
    void openDocumentsAsBefore_data()
    {
        // shift is added to every due date. 7 moves them a week later, as if today were a week
        // earlier; -30 moves them a month back, as if a month had passed.
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("supplier");
        QTest::newRow("today, quetzales, local") << 0 << "Q" << "L" << "";
        QTest::newRow("today, dollars, foreign") << 0 << "US$" << "E" << "";
        QTest::newRow("a month later, quetzales, local") << -30 << "Q" << "L" << "";
        QTest::newRow("two months earlier, euros, foreign") << 61 << "EUR" << "E" << "";
        QTest::newRow("a year later, dollars, local") << -365 << "US$" << "L" << "";
        QTest::newRow("a week earlier, one supplier") << 7 << "Q" << "L" << "v0003";
    }

    void openDocumentsAsBefore()
    {
        QFETCH(int, shift);
        QFETCH(QString, currency);
        QFETCH(QString, type);
        QFETCH(QString, supplier);
        // datetime with a modifier such as '7 days' or '-30 days' moves every due date by that
        // many days.
        const auto move = [&](int days) {
            db->execSql(QStringLiteral("UPDATE PagosCxPEnc SET Vence = datetime(Vence, ?)"),
                        {Value::text(QStringLiteral("%1 days").arg(days))});
        };
        move(shift);
        // Moves the due dates back however the case ends, so later cases see the generator's
        // dates.
        const auto back = qScopeGuard([&] { move(-shift); });
        const QStringList then =
            rowsOf(db->execSql(QStringLiteral("SELECT * FROM vPagosCxPAbiertosAntes ORDER BY IdCxP"), {}));
        // Every column the view had, with the same values; the supplier's row number is new.
        const QString columns = then.first().split(QLatin1Char('|')).join(QStringLiteral(", "));
        // Only the columns the reference view had are selected from the current view, in the
        // reference view's order.
        const QStringList now = rowsOf(
            db->execSql(QStringLiteral("SELECT %1 FROM vPagosCxPAbiertos ORDER BY IdCxP").arg(columns), {}));
        // More than 100 open documents, so the comparison covers many rows.
        QVERIFY(then.size() > 100);
        QCOMPARE(now, then);

        // The same currency, kind and supplier go to option 02 and to the reference list.
        const Params values = params({{QStringLiteral("IdMoneda"), Value::text(currency)},
                                      {QStringLiteral("Tipo"), Value::text(type)},
                                      {QStringLiteral("IdProveedor"), Value::text(supplier)}});
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("02")));
        // REPORTDATE is the moment of each call and differs between the two runs, so it is left
        // out of both.
        const QStringList listed = rowsOf(db->call(QStringLiteral("zebGetPagosCxP"), call), QStringLiteral("REPORTDATE"));
        const QStringList listedThen = rowsOf(db->run(QString::fromUtf8(kOpenListOlder), values), QStringLiteral("REPORTDATE"));
        QVERIFY(listedThen.size() > 1);
        QCOMPARE(listed.size(), listedThen.size());
        for (int i = 0; i < listed.size(); ++i) QCOMPARE(listed.at(i), listedThen.at(i));
    }

    // Due dates on the edges of the ageing buckets, at any time of their
    // day, and amounts scheduled in part, in whole or not at all: the
    // scheduling list puts them where the days counted put them.
    void scheduleEdgesAsBefore_data()
    {
        QTest::addColumn<QStringList>("dues");
        QTest::addColumn<QList<double>>("shares");
        // Days before today at the edges of the ageing buckets. -1 is tomorrow; 0, 30, 60 and 90
        // close the buckets D0, D30, D60 and D90, while 1, 31, 61 and 91 open the next one; 400
        // lies deep in DMAS. At midnight, a due date d days before today gives Dias d in the
        // reference list.
        const QList<int> edges = {-1, 0, 1, 30, 31, 60, 61, 90, 91, 400};
        const auto at = [&](const char* time) {
            QStringList out;
            // A null time gives the bare date, with no time part.
            for (int d : edges) out << (time ? day(d) + QLatin1Char(' ') + QLatin1String(time) : day(d));
            return out;
        };
        // Shares of the balance to schedule, used in turn down the documents; 0 leaves a document
        // with no schedule.
        QTest::newRow("midnight") << at("00:00:00") << QList<double>{0, 0.5, 1};
        QTest::newRow("last second") << at("23:59:59") << QList<double>{1, 0, 0.25};
        QTest::newRow("noon with milliseconds") << at("12:00:00.750") << QList<double>{0.333, 0, 0};
        QTest::newRow("date alone") << at(nullptr) << QList<double>{0, 0, 0.999};
        // Due dates that read as no date. In the reference list Dias is then null, so every bucket
        // gets 0.
        QTest::newRow("not a date") << QStringList{QStringLiteral("mañana"), QStringLiteral("")} << QList<double>{0.5};
    }

    void scheduleEdgesAsBefore()
    {
        QFETCH(QStringList, dues);
        QFETCH(QList<double>, shares);
        // Takes as many open quetzal documents as there are due dates, in key order, and fails if
        // there are fewer.
        const RowSet open = db->execSql(
            QStringLiteral("SELECT x.IdCxP, x.Vence, x.Saldo FROM PagosCxPEnc x JOIN DocumentosGastos t "
                           "ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0 "
                           "WHERE x.Estado = 'V' AND x.Saldo > 0 AND x.IdMoneda = 'Q' ORDER BY x.IdCxP LIMIT ?"),
            {Value::number(double(dues.size()))});
        QCOMPARE(open.size(), int(dues.size()));
        // The documents and their schedules as they were, put back afterwards.
        db->execSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ProgramacionAntes AS "
                                   "SELECT * FROM PagosCxPProgramacion WHERE 0"), {});
        db->execSql(QStringLiteral("DELETE FROM ProgramacionAntes"), {});
        for (int i = 0; i < open.size(); ++i)
            db->execSql(QStringLiteral("INSERT INTO ProgramacionAntes SELECT * FROM PagosCxPProgramacion WHERE IdCxP = ?"),
                        {open.at(i, 0)});
        // Puts back each document's due date and its saved schedules, however the case ends.
        const auto back = qScopeGuard([&] {
            for (int i = 0; i < open.size(); ++i) {
                db->execSql(QStringLiteral("UPDATE PagosCxPEnc SET Vence = ? WHERE IdCxP = ?"),
                            {open.at(i, 1), open.at(i, 0)});
                db->execSql(QStringLiteral("DELETE FROM PagosCxPProgramacion WHERE IdCxP = ?"), {open.at(i, 0)});
            }
            db->execSql(QStringLiteral("INSERT INTO PagosCxPProgramacion SELECT * FROM ProgramacionAntes"), {});
        });
        for (int i = 0; i < open.size(); ++i) {
            const Value id = open.at(i, 0);
            db->execSql(QStringLiteral("UPDATE PagosCxPEnc SET Vence = ? WHERE IdCxP = ?"), {Value::text(dues.at(i)), id});
            db->execSql(QStringLiteral("DELETE FROM PagosCxPProgramacion WHERE IdCxP = ?"), {id});
            // The schedule is the balance times the share, rounded to cents: a balance of 250 with
            // share 0.333 gives 83.25.
            const double share = shares.at(i % shares.size());
            if (share > 0)
                db->execSql(QStringLiteral("INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad) VALUES (?, ?)"),
                            {id, Value::number(std::round(open.at(i, 2).toDouble() * share * 100) / 100)});
        }
        const Params values = params({{QStringLiteral("IdMoneda"), Value::text(QStringLiteral("Q"))},
                                      {QStringLiteral("Tipo"), Value::text(QStringLiteral("L"))},
                                      {QStringLiteral("IdProveedor"), Value::text(QString())}});
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("02")));
        // Both lists leave out REPORTDATE and must agree row for row.
        const QStringList listed = rowsOf(db->call(QStringLiteral("zebGetPagosCxP"), call), QStringLiteral("REPORTDATE"));
        const QStringList listedThen = rowsOf(db->run(QString::fromUtf8(kOpenListOlder), values), QStringLiteral("REPORTDATE"));
        QCOMPARE(listed.size(), listedThen.size());
        for (int i = 0; i < listed.size(); ++i) QCOMPARE(listed.at(i), listedThen.at(i));
        // Every edge document is listed, with its balance in one bucket at most.
        int edgeRows = 0;
        for (int i = 0; i < open.size(); ++i) {
            // The key in the form valueText gives it, so it matches the third field of a listed
            // row, IdCxP.
            const QString id = valueText(open.at(i, 0)) + QLatin1Char('|');
            for (const QString& row : listed) {
                if (row.section(QLatin1Char('|'), 2, 2) + QLatin1Char('|') != id) continue;
                ++edgeRows;
                int filled = 0;
                // Fields 7 to 11 are D0, D30, D60, D90 and DMAS, in the order the reference list
                // gives its columns.
                for (int b = 7; b <= 11; ++b) filled += row.section(QLatin1Char('|'), b, b).toDouble() != 0;
                QVERIFY2(filled <= 1, qPrintable(row));
            }
        }
        // A count that differs from the number of edge documents means one was left out or listed
        // more than once.
        QCOMPARE(edgeRows, int(open.size()));
    }

    // The scheduling list reads the open documents supplier by supplier
    // through their index alone, takes the date once, and sorts nothing.
    void schedulingReadsTheOpenDocumentsThroughTheirIndex()
    {
        // The SQL block behind option 02, with a final semicolon dropped before EXPLAIN QUERY PLAN
        // is put in front.
        QString sql = CompanyDb::procedureBlock(QStringLiteral("zebGetPagosCxP"), QStringLiteral("02")).trimmed();
        if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
        const Params values = params({{QStringLiteral("IdMoneda"), Value::text(QStringLiteral("Q"))},
                                      {QStringLiteral("Tipo"), Value::text(QStringLiteral("L"))},
                                      {QStringLiteral("IdProveedor"), Value::text(QString())}});
        // The plan's details are joined into one text, so each expectation can be found anywhere
        // in it.
        const RowSet plan = db->run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
        QStringList details;
        for (int r = 0; r < plan.size(); ++r) details << plan.at(r, QStringLiteral("detail")).toString();
        const QString text = details.join(QLatin1Char('\n'));
        // The index holds every column the list reads: the table itself is not read.
        QVERIFY2(text.contains(
                     QLatin1String("USING COVERING INDEX PagosCxPEnc_Abiertos (Estado=? AND IdMoneda=? AND IdProveedor=?)")),
                 qPrintable(text));
        // A correlated subquery would run once per row, a temporary B-tree would mean a sort, and
        // an automatic index would be built on each run.
        QVERIFY2(!text.contains(QLatin1String("CORRELATED")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("AUTOMATIC")), qPrintable(text));
    }

    // A supplier's statement gathers documents moved to or from it and credit
    // notes applied across currencies: the same rows as the whole view gave.
    // The purchase book reads only the expense lines of its documents, and
    // the VAT of each line's group from the index alone.
    void purchaseBookReadsOnlyTheLinesItNeeds_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("purchase book") << "02";
        QTest::newRow("older purchase book") << "01";
    }

    void purchaseBookReadsOnlyTheLinesItNeeds()
    {
        QFETCH(QString, option);
        // Same preparation as for the scheduling list, for either option of the purchase book,
        // over the year.
        QString sql = CompanyDb::procedureBlock(QStringLiteral("zebSetPagosLC"), option).trimmed();
        if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
        const RowSet plan = db->run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                                    params({{QStringLiteral("FechaDel"), date(364)}, {QStringLiteral("FechaAl"), date(0)}}));
        QStringList details;
        for (int r = 0; r < plan.size(); ++r) details << plan.at(r, QStringLiteral("detail")).toString();
        const QString text = details.join(QLatin1Char('\n'));
        // Both options must read the document lines by document and kind through
        // PagosCxPDet_CxPTipo. The VAT subquery must be answered from that index alone.
        QVERIFY2(text.contains(QLatin1String("SEARCH l USING INDEX PagosCxPDet_CxPTipo (IdCxP=? AND Tipo=?)")),
                 qPrintable(text));
        QVERIFY2(text.contains(QLatin1String(
                     "SEARCH i USING COVERING INDEX PagosCxPDet_CxPTipo (IdCxP=? AND Tipo=? AND IdGrupo=?)")),
                 qPrintable(text));
        // The documents come by date from their index and are grouped as they come.
        QVERIFY2(text.contains(QLatin1String("SEARCH x USING INDEX PagosCxPEnc_EstadoFecha (Estado=? AND Fecha>? AND Fecha<?)")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE FOR GROUP BY")), qPrintable(text));
    }

    // Documents the generator does not make: one without expense lines, lines
    // of half cents, groups of several expense and VAT lines, imports,
    // services that cancel out, times of day that run against the document
    // numbers, a blank series. The book gives the rows it gave when each
    // line's figures were summed anew.
    void awkwardDocumentsAsBefore_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Day 12 before today is the day of the inserted documents; the wider ranges mix them with
        // the generator's documents.
        QTest::newRow("purchase book, their day") << "02" << kBookSummed << 12 << 12;
        QTest::newRow("purchase book, the year") << "02" << kBookSummed << 364 << 0;
        QTest::newRow("older purchase book, their day") << "01" << kBookSummedOlder << 12 << 12;
        QTest::newRow("older purchase book, a month") << "01" << kBookSummedOlder << 30 << 0;
    }

    void awkwardDocumentsAsBefore()
    {
        QFETCH(QString, option);
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        // Counts of documents and of their lines as one text, to check that the rollback removed
        // every inserted row.
        const auto documents = [&] {
            return db->execSql(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM PagosCxPDet) FROM PagosCxPEnc"), {})
                .at(0, 0)
                .toString();
        };
        const QString kept = documents();
        // The documents last as long as the case: the other cases read the generator's company.
        db->execSql(QStringLiteral("SAVEPOINT awkward"), {});
        // Rolling back to the savepoint undoes the inserts, and releasing it ends the savepoint.
        // Both are needed whether the guard runs on failure or the case runs them by hand at the
        // end.
        const auto rollBack = [&] {
            db->execSql(QStringLiteral("ROLLBACK TO awkward"), {});
            db->execSql(QStringLiteral("RELEASE awkward"), {});
        };
        auto undo = qScopeGuard(rollBack);
        // New documents take the keys first to first+3, above the highest key in use.
        const int first = int(db->execSql(QStringLiteral("SELECT max(IdCxP) + 1 FROM PagosCxPEnc"), {}).at(0, 0).toInt());
        const QString d = day(12);
        // Four documents on day d at different times, with series and numbers padded with blanks.
        // Once trimmed, '  ' and ' 77 ' give 77, ' B ' and '78' give B-78, 'C' and '79 ' give
        // C-79, and '' and '80' give 80. The document with key first gets no lines.
        db->execSql(QStringLiteral(
            "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado) "
            "SELECT ?1 + k, (SELECT min(IdProveedor) FROM Proveedores), "
            "       (SELECT min(IdDocGasto) FROM DocumentosGastos WHERE TD = 'FC' AND NotaCredito = 0), 'Q', s, n, "
            "       ?2 || ' ' || h, ?2 || ' 00:00:00', 100, 0, 'V' "
            "FROM (SELECT 0 AS k, '  ' AS s, ' 77 ' AS n, '15:30:00' AS h UNION ALL SELECT 1, ' B ', '78', '08:00:00' "
            "      UNION ALL SELECT 2, 'C', '79 ', '00:00:00' UNION ALL SELECT 3, '', '80', '23:59:59')"),
                    {Value::number(first), Value::text(d)});
        // Kinds of expense by their line in the purchase book.
        const auto gasto = [&](const char* kind) {
            // Subquery for the lowest expense code whose purchase-book kind is the given letter;
            // the lines below use B, S and I.
            return QStringLiteral("(SELECT min(IdGasto) FROM Gastos WHERE TipoLC = '%1')").arg(QLatin1String(kind));
        };
        // Lines of documents first+1 to first+3. In group 2 of first+1, an 'I' line of 1000.33 at
        // Tasa 7.8 with ValorE 10.005 gives Exento round(78.039, 2) = 78.04 and Base 922.29, so
        // 1000.33 in Importaciones. first+2 has services of 100 and -100 that cancel. first+3 has
        // lines of 0.1 and 0.2 against VAT of -0.3.
        db->execSql(QStringLiteral(
            "INSERT INTO PagosCxPDet (IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Tasa, ValorE, ValorG, vBienes, vServicios, vCombustible) "
            "VALUES (?1 + 1, 1, 'G', %1, '610101001', 100.125, 1, 0.125, 0, 0, 0, 0), "
            "       (?1 + 1, 1, 'G', %2, '610101001', 0.1, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 1, 1, 'I', 0, '110202001', 12.015, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 1, 1, 'I', 0, '110202001', 0.005, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 1, 2, 'G', %3, '610101001', 0.2, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 1, 2, 'G', %3, '610101001', 1000.33, 7.8, 10.005, 0, 0, 0, 0), "
            "       (?1 + 1, 3, 'G', %1, '610101001', 50, 1, 0, 50, 20, 30, 0), "
            "       (?1 + 1, 3, 'G', %1, '610101001', 33.335, 1, 0, 100, 0, 33.3, 66.7), "
            "       (?1 + 1, 3, 'I', 0, '110202001', 10.005, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 2, 1, 'G', %2, '610101001', 100, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 2, 2, 'G', %2, '610101001', -100, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 3, 1, 'G', %1, '610101001', 0.1, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 3, 1, 'G', %1, '610101001', 0.2, 1, 0, 0, 0, 0, 0), "
            "       (?1 + 3, 1, 'I', 0, '110202001', -0.3, 1, 0, 0, 0, 0, 0)")
                        .arg(gasto("B"), gasto("S"), gasto("I")),
                    {Value::number(first)});

        // Purchase book dates as date values at midnight, in days before today.
        const Params values = params({{QStringLiteral("FechaDel"), date(from)}, {QStringLiteral("FechaAl"), date(to)}});
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(option));
        const QStringList now = rowsOf(db->call(QStringLiteral("zebSetPagosLC"), call));
        // The reference statement runs on the same data, inside the same savepoint.
        const QStringList then = rowsOf(db->run(before, values));
        // The new documents are in the book, the one without lines too.
        for (const char* number : {"|77|", "|B-78|", "|C-79|", "|80|"})
            QVERIFY2(now.filter(QLatin1String(number)).size() == 1, number);
        QCOMPARE(now.size(), then.size());
        for (int i = 0; i < now.size(); ++i) QCOMPARE(now.at(i), then.at(i));
        // The guard is dismissed and the rollback is run by hand, so the counts can then be
        // checked against the saved ones.
        undo.dismiss();
        rollBack();
        QCOMPARE(documents(), kept);
    }

    void statementOfMovedAndForeignDocuments_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("currency");
        // from is the lowest supplier with documents in both quetzales and dollars; to is the next
        // supplier after it with documents in quetzales.
        const QString from = firstSupplier(QStringLiteral(""), true);
        const QString to = firstSupplier(from, false);
        QVERIFY(!from.isEmpty() && !to.isEmpty());
        // Documents of the first supplier moved to the second on different
        // days, some after their payments and some before.
        QVERIFY(db->execSql(QStringLiteral(
            "INSERT INTO PagosCxPTraslados (IdCxP, IdProveedorO, IdProveedorD, Saldo, IdUsuarioCrea, FechaCrea) "
            "SELECT x.IdCxP, x.IdProveedor, ?, x.Valor, 'demo', datetime(x.Fecha, '+' || (x.IdCxP % 60) || ' day') "
            "FROM PagosCxPEnc x WHERE x.IdProveedor = ? AND x.Estado = 'V' "
            "AND x.IdCxP NOT IN (SELECT IdCxP FROM PagosCxPTraslados) ORDER BY x.IdCxP LIMIT 25"),
                            {Value::text(to), Value::text(from)}).size() == 0);
        // The moved documents then change owner, so `to` holds them and from keeps only the moves.
        db->execSql(QStringLiteral("UPDATE PagosCxPEnc SET IdProveedor = ? WHERE IdCxP IN "
                                   "(SELECT IdCxP FROM PagosCxPTraslados WHERE IdProveedorO = ? AND IdProveedorD = ?)"),
                    {Value::text(to), Value::text(from), Value::text(to)});
        // Documents in dollars of either supplier applied to their documents in quetzales.
        for (const QString& who : {from, to})
            db->execSql(QStringLiteral(
                "INSERT INTO PagosCxPAbonos (IdCxP, IdCxPAbona, Abono, Tasa, Total, IdUsuarioCrea, FechaCrea) "
                "SELECT n.IdCxP, x.IdCxP, 10 + n.IdCxP % 7, 7.8, round((10 + n.IdCxP % 7) * 7.8, 2), 'demo', n.Fecha "
                "FROM (SELECT IdCxP, Fecha FROM PagosCxPEnc WHERE IdProveedor = ?1 AND IdMoneda = 'US$' AND Estado = 'V' "
                "      ORDER BY IdCxP LIMIT 4) n, "
                "     (SELECT IdCxP FROM PagosCxPEnc WHERE IdProveedor = ?1 AND IdMoneda = 'Q' AND Estado = 'V' "
                "      ORDER BY IdCxP DESC LIMIT 3) x"),
                        {Value::text(who)});
        // A move names a supplier the catalog does not hold (a move's suppliers are not checked).
        db->execSql(QStringLiteral(
            "INSERT INTO PagosCxPTraslados (IdCxP, IdProveedorO, IdProveedorD, Saldo, IdUsuarioCrea, FechaCrea) "
            "SELECT x.IdCxP, x.IdProveedor, 'FUERA01', x.Saldo + 1, 'demo', x.Fecha "
            "FROM PagosCxPEnc x WHERE x.IdProveedor = ? AND x.Estado = 'V' AND x.IdMoneda = 'Q' "
            "AND x.IdCxP NOT IN (SELECT IdCxP FROM PagosCxPTraslados) ORDER BY x.IdCxP DESC LIMIT 2"),
                    {Value::text(to)});
        // Dates written in another form than the usual one: dated as the database dates them.
        db->execSql(QStringLiteral("UPDATE PagosCxPEnc SET Fecha = substr(Fecha, 1, 10) || 'T08:15:00' WHERE IdCxP IN "
                                   "(SELECT IdCxP FROM PagosCxPEnc WHERE IdProveedor = ? AND Estado = 'V' "
                                   "AND IdMoneda = 'Q' ORDER BY IdCxP LIMIT 3 OFFSET 2)"),
                    {Value::text(to)});
        // Exactly three documents must now have their time written after a T.
        QCOMPARE(db->execSql(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE Fecha LIKE '%T08:15:00'"), {})
                     .at(0, 0)
                     .toInt(),
                 3);
        // Documents of a code the catalog lost, written while its keys were not checked.
        db->execSql(QStringLiteral("PRAGMA foreign_keys = OFF"), {});
        // With key checks off, three copies of the newest valid quetzal documents are written for
        // a supplier code not in the catalog; their numbers get '-S' so they can be told apart.
        db->execSql(QStringLiteral(
            "INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado) "
            "SELECT 'SINCATALOGO', IdDocGasto, IdMoneda, Serie, Numero || '-S', Fecha, Vence, Valor, Saldo, Estado "
            "FROM PagosCxPEnc WHERE IdMoneda = 'Q' AND Estado = 'V' ORDER BY IdCxP DESC LIMIT 3"),
                    {});
        // Key checks are back on before any other statement runs on this connection.
        db->execSql(QStringLiteral("PRAGMA foreign_keys = ON"), {});
        QCOMPARE(db->execSql(QStringLiteral("SELECT count(*) FROM PagosCxPEnc WHERE IdProveedor = 'SINCATALOGO'"), {})
                     .at(0, 0)
                     .toInt(),
                 3);
        // The moves table must hold at least ten moves.
        QVERIFY(db->execSql(QStringLiteral("SELECT count(*) FROM PagosCxPTraslados"), {}).at(0, 0).toInt() >= 10);
        QTest::newRow("moved from, quetzales, the year") << from << 364 << 0 << "Q";
        QTest::newRow("moved to, quetzales, the year") << to << 364 << 0 << "Q";
        QTest::newRow("moved from, dollars, the year") << from << 364 << 0 << "US$";
        // The supplier in lower case with trailing blanks, to exercise the match that ignores
        // both.
        QTest::newRow("moved from, written loosely") << from.toLower() + QStringLiteral("  ") << 364 << 0 << "Q";
        QTest::newRow("moved to, an opening balance only") << to << 20 << 10 << "Q";
        QTest::newRow("every supplier, quetzales, a quarter") << QString() << 180 << 90 << "Q";
        QTest::newRow("every supplier, dollars, the year") << QString() << 364 << 0 << "US$";
        // A supplier with no documents, so the statement may be empty and the row check below
        // skips it.
        QTest::newRow("no such supplier") << QStringLiteral("NADIE") << 364 << 0 << "Q";
        // A supplier that appears only in a move, not in the catalog.
        QTest::newRow("moved to a supplier outside the catalog") << QStringLiteral("FUERA01") << 364 << 0 << "Q";
        QTest::newRow("every supplier, quetzales, the last weeks") << QString() << 20 << 0 << "Q";
        QTest::newRow("a code outside the catalog") << QStringLiteral("SINCATALOGO") << 364 << 0 << "Q";
    }

    void statementOfMovedAndForeignDocuments()
    {
        QFETCH(QString, supplier);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, currency);
        const Params values = params({{QStringLiteral("IdProveedor"), Value::text(supplier)},
                                      {QStringLiteral("fInicial"), Value::text(day(from))},
                                      {QStringLiteral("fFinal"), Value::text(day(to))},
                                      {QStringLiteral("IdMoneda"), Value::text(currency)}});
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("06")));
        // Option 06 and the reference statement, over the data this test's data function changed.
        const QStringList now = rowsOf(db->call(QStringLiteral("zebRepPagosCxP"), call));
        const QStringList then = rowsOf(db->run(QString::fromUtf8(kStatement), values));
        // Only NADIE may give an empty statement.
        if (supplier != QLatin1String("NADIE")) QVERIFY2(then.size() > 1, "the range holds rows");
        QCOMPARE(now.size(), then.size());
        for (int i = 0; i < now.size(); ++i) QCOMPARE(now.at(i), then.at(i));
    }

    // Dates that are not a range give no statement, not even the opening balances.
    void statementOfAnUnreadableRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("no start") << QString() << day(0);
        QTest::newRow("no end") << day(30) << QString();
        QTest::newRow("an end that is no day") << day(30) << QStringLiteral("2026-02-31");
    }

    void statementOfAnUnreadableRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const Params values = params({{QStringLiteral("IdProveedor"), Value::text(QString())},
                                      {QStringLiteral("fInicial"), Value::text(from)},
                                      {QStringLiteral("fFinal"), Value::text(to)},
                                      {QStringLiteral("IdMoneda"), Value::text(QStringLiteral("Q"))}});
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("06")));
        const RowSet now = db->call(QStringLiteral("zebRepPagosCxP"), call);
        // Both the procedure and the reference must give no rows; rowsOf still compares their
        // headers.
        QCOMPARE(now.size(), 0);
        QCOMPARE(rowsOf(now), rowsOf(db->run(QString::fromUtf8(kStatement), values)));
    }

    // The statement reads each kind of movement of its period through an
    // index, builds no index of its own and leaves the order to the handler.
    void statementReadsTheBigTablesThroughIndexes_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<int>("from");
        QTest::newRow("every supplier, the year") << QString() << 364;
        QTest::newRow("every supplier, the last month") << QString() << 30;
        QTest::newRow("one supplier, the year") << QStringLiteral("V0003") << 364;
    }

    void statementReadsTheBigTablesThroughIndexes()
    {
        QFETCH(QString, supplier);
        QFETCH(int, from);
        const Params values = params({{QStringLiteral("IdProveedor"), Value::text(supplier)},
                                      {QStringLiteral("fInicial"), Value::text(day(from))},
                                      {QStringLiteral("fFinal"), Value::text(day(0))},
                                      {QStringLiteral("IdMoneda"), Value::text(QStringLiteral("Q"))}});
        Params call = values;
        call.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("06")));
        // The statements the call actually prepares, each checked on its own.
        const QStringList statements = statementsOf(QStringLiteral("zebRepPagosCxP"), call);
        QVERIFY(!statements.isEmpty());
        // sql is a copy, so dropping its semicolon leaves the traced list as it was.
        for (QString sql : statements) {
            if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
            bool automatic = false;
            const QStringList scanned = fullReads(sql, values, &automatic);
            QVERIFY2(scanned.isEmpty(), qPrintable(scanned.join(QLatin1String(", "))));
            QVERIFY(!automatic);
            // The plan is read again for sorts and correlated subqueries.
            const RowSet plan = db->run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
            for (int r = 0; r < plan.size(); ++r) {
                const QString detail = plan.at(r, QStringLiteral("detail")).toString();
                // FOR ORDER BY in a plan marks a sort. The order is left to the handler, so no
                // traced statement may sort.
                QVERIFY2(!detail.contains(QLatin1String("FOR ORDER BY")), qPrintable(detail));
                QVERIFY2(!detail.contains(QLatin1String("CORRELATED")), qPrintable(detail));
            }
        }
    }

    // The check itself: the purchase book as it was read every document and
    // built an index of the lines on each run.
    void theCheckSeesWholeReadsAndAutomaticIndexes()
    {
        // Checks the checker: kBook compares date(x.Fecha) and is expected to read PagosCxPEnc
        // whole and to build an automatic index. If fullReads did not report both, the other plan
        // checks could pass without proving anything.
        bool automatic = false;
        const QStringList scanned = fullReads(QString::fromUtf8(kBook),
                                              params({{QStringLiteral("FechaDel"), date(364)},
                                                      {QStringLiteral("FechaAl"), date(0)}}),
                                              &automatic);
        QVERIFY2(scanned.contains(QStringLiteral("PagosCxPEnc")), qPrintable(scanned.join(QLatin1String(", "))));
        QVERIFY(automatic);
    }

    void reportsReadTheBigTablesThroughIndexes_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("option");
        QTest::addColumn<Params>("values");
        QTest::addColumn<bool>("noAutomaticIndex");
        // One set of parameters holds every name any of these blocks reads, so each block can be
        // bound without knowing which names it uses.
        const Params year = params({{QStringLiteral("FechaDel"), date(364)}, {QStringLiteral("FechaAl"), date(0)},
                                    {QStringLiteral("fInicial"), Value::text(day(364))},
                                    {QStringLiteral("fFinal"), Value::text(day(0))},
                                    {QStringLiteral("IdProveedor"), Value::text(QString())},
                                    {QStringLiteral("IdMoneda"), Value::text(QStringLiteral("Q"))},
                                    {QStringLiteral("Fecha"), Value::text(day(30))},
                                    {QStringLiteral("Tipo"), Value::text(QStringLiteral("L"))},
                                    {QStringLiteral("TipoTran"), Value::text(QStringLiteral("C"))}});
        // Every report block that reads the big tables, each checked with the same year of
        // parameters.
        QTest::newRow("payments applied") << "zebRepPagosCxP" << "01" << year << true;
        QTest::newRow("purchase book") << "zebSetPagosLC" << "02" << year << true;
        QTest::newRow("older purchase book") << "zebSetPagosLC" << "01" << year << true;
        QTest::newRow("documents of a range") << "zebGetPagosCxP" << "19" << year << true;
        QTest::newRow("payment scheduling") << "zebGetPagosCxP" << "02" << year << true;
        // The ageings look the payments after their day up in the small set of them.
        QTest::newRow("ageing, detailed") << "zebRepPagosCxP" << "07" << year << false;
        QTest::newRow("ageing, summary") << "zebRepPagosCxP" << "08" << year << false;
    }

    void reportsReadTheBigTablesThroughIndexes()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, option);
        QFETCH(Params, values);
        QFETCH(bool, noAutomaticIndex);
        // An empty block would pass with nothing read, so the text must be found first.
        QString sql = CompanyDb::procedureBlock(procedure, option).trimmed();
        QVERIFY(!sql.isEmpty());
        if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
        bool automatic = false;
        const QStringList scanned = fullReads(sql, values, &automatic);
        QVERIFY2(scanned.isEmpty(), qPrintable(scanned.join(QLatin1String(", "))));
        // The ageings may build automatic indexes, but every block must still read no big table
        // whole.
        if (noAutomaticIndex) QVERIFY(!automatic);
    }
};


// The .moc include below is required because TestReportVolume, with Q_OBJECT, is declared in this
// .cpp file.
KELO_TEST_MAIN(TestReportVolume)
#include "test_report_volume.moc"

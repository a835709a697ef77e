// The reports on a year of data: the detailed ageing of 20 000 open
// documents laid out into a ReportDocument, and the payments-applied export
// of 100 000 rows to a workbook, each beside a plain SQLite read of the
// same rows. Not a test: it prints the times and the ratios with their aims.
//   bench_reports [--smoke] [documents] [payment rows]
#include "BenchSupport.h"
#include "platform/os/TimeZone.h"
#include "platform/excel/Workbook.h"
#include "platform/os/Allocator.h"
#include "reports/ReportExport.h"
#include "reports/arRep_CxP.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeloApplication.h"
#include "support/TestCompany.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using namespace kelo;

namespace {

// Reads only open documents, those with Estado 'V' and a positive Saldo; the setup leaves the paid
// documents at Saldo 0, so this read returns the first batch, one row per document.
const char* kOpenDocuments =
    "SELECT x.IdProveedor, p.Nombre, x.Serie, x.Numero, x.Fecha, x.Vence, x.Saldo, x.Observaciones "
    "FROM PagosCxPEnc x JOIN Proveedores p ON p.IdProveedor = x.IdProveedor WHERE x.Estado = 'V' AND x.Saldo > 0 "
    "ORDER BY p.Nombre, x.IdProveedor, x.Vence";
// Returns one row per payment detail line, joined to its movement, document and supplier; with 100
// 000 payment rows the setup makes 50 000 movements of two lines each.
const char* kPaymentRows =
    "SELECT m.IdProveedor, p.Nombre, m.IdMovBanco, m.Fecha, m.Numero, m.IdMoneda, m.Valor, m.IdUsuarioAplica, "
    "m.FechaAplica, x.Serie, x.Numero, d.Valor, m.Tasa "
    "FROM BancosMovimientos m JOIN BancosMovimientosDet d ON d.IdMovBanco = m.IdMovBanco "
    "JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP JOIN Proveedores p ON p.IdProveedor = m.IdProveedor "
    "ORDER BY p.Nombre, m.IdProveedor, m.Fecha, m.IdMovBanco, d.IdTabla";

} // namespace

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = bench::takeSmoke(argc, argv);
    // The same allocator switch as in the report bench: KELO_BENCH_DEFAULT_ALLOCATOR=1 keeps the
    // allocator's defaults.
    if (qEnvironmentVariableIntValue("KELO_BENCH_DEFAULT_ALLOCATOR") != 1) TuneAllocator();
    KeloApplication app(argc, argv);
    // Counts from the command line are at least 1 document and 2 payment rows, so at least one
    // movement exists (2 / 2 = 1).
    const int documents = argc > 1 ? std::max(1, atoi(argv[1])) : smoke ? 500 : 20000;
    const int payments = argc > 2 ? std::max(2, atoi(argv[2])) : smoke ? 2000 : 100000;
    if (smoke) bench::g_runs = 1;

    // Open documents take IdCxP 1 to documents and paid ones 1000000 + i, so the two batches stay
    // apart while documents is below 1 000 000. Open document i goes to supplier i % 200 + 1: i =
    // 1 gives P0002, i = 200 gives P0001. Paid documents 1 and 2 go to movement 1, and 3 and 4 to
    // movement 2, each line worth 50 against a movement of 100; with an odd count, the last
    // document gets no line. The UPDATE then gives each movement the supplier of one of its
    // documents.
    test::TestCompany co;
    // Open documents of 200 suppliers, due over the last year; then paid
    // documents, two to a payment, for the payments applied.
    co.sql(QStringLiteral(
               "INSERT INTO Monedas (IdMoneda, Descripcion, Tasa, Local) VALUES ('Q', 'QUETZALES', 1, 1);"
               "INSERT INTO DocumentosGastos (IdDocGasto, Descripcion) VALUES (1, 'FACTURA');"
               "INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO');"
               "INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta) VALUES (1, 1, '111', 'Q', '1101');"
               "INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES (1, 'CHEQUE', 'Cheque');"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
               "INSERT INTO Proveedores (IdProveedor, Nombre) SELECT printf('P%04d', i), "
               "'PROVEEDOR NUMERO ' || i || ', S.A.' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, "
               "  Observaciones, Estado) "
               "SELECT i, printf('P%04d', i % 200 + 1), 1, 'Q', 'A', CAST(i AS TEXT), "
               "  date('2024-01-01', '+' || (i % 365) || ' days') || ' 00:00:00', "
               "  date('2024-01-31', '+' || (i % 365) || ' days') || ' 00:00:00', round(100 + i * 1.37, 2), "
               "  round(100 + i * 1.37, 2), 'Compra numero ' || i, 'V' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
               "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, "
               "  Observaciones, Estado) "
               "SELECT 1000000 + i, printf('P%04d', (i / 2) % 200 + 1), 1, 'Q', 'B', CAST(i AS TEXT), "
               "  date('2024-01-01', '+' || (i % 365) || ' days') || ' 00:00:00', "
               "  date('2024-01-31', '+' || (i % 365) || ' days') || ' 00:00:00', 50, 0, 'Pagada', 'V' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2 / 2) "
               "INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha, "
               "  IdProveedor, IdMoneda, Valor, Tasa, IdUsuarioAplica, FechaAplica) "
               "SELECT i, 1, 1, CAST(i AS TEXT), i, date('2024-02-01', '+' || (i % 300) || ' days') || ' 00:00:00', "
               "  printf('P%04d', i % 200 + 1), 'Q', 100, 1, 'ana', date('2024-02-01', '+' || (i % 300) || ' days') || ' 10:00:00' "
               "FROM n;"
               "INSERT INTO BancosMovimientosDet (IdMovBanco, IdCxP, Valor) "
               "SELECT (x.IdCxP - 1000000 + 1) / 2, x.IdCxP, 50 FROM PagosCxPEnc x WHERE x.IdCxP > 1000000 "
               "  AND (x.IdCxP - 1000000 + 1) / 2 <= %2 / 2;"
               "UPDATE BancosMovimientos SET IdProveedor = (SELECT x.IdProveedor FROM BancosMovimientosDet d "
               "  JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP WHERE d.IdMovBanco = BancosMovimientos.IdMovBanco LIMIT 1);"
               "UPDATE PagosCxPEnc SET Saldo = 0 WHERE IdCxP > 1000000;")
               .arg(documents)
               .arg(payments));
    co.loginAs(QStringLiteral("ana"));

    std::printf("bench_reports: detailed ageing of %d open documents\n", documents);
    // The direct read, best of three, is passed as the comparison to each line of this section.
    const double readDocs = bench::best(3, [&] { bench::directRead(co.dbPath(), kOpenDocuments); });
    bench::line("direct SQLite read of the open documents", readDocs, readDocs, 50);
    // The date is fixed at 31-DEC-2024, so the ageing does not depend on the day the program runs.
    const ExecText ageing = ExecText::proc(QStringLiteral("zebRepPagosCxP"))
                                .opt(QStringLiteral("07"), QStringLiteral(" = "))
                                .text(QStringLiteral("IdProveedor"), QString())
                                .text(QStringLiteral("IdMoneda"), QStringLiteral("Q"))
                                .text(QStringLiteral("Tipo"), QStringLiteral("L"))
                                .text(QStringLiteral("TipoTran"), QStringLiteral("C"))
                                .text(QStringLiteral("Fecha"), QStringLiteral("31-DEC-2024"));
    RowSet rows;
    // rows keeps the last run's result, which the layout below needs, so the call must be measured
    // before the layout.
    const double call = bench::best(3, [&] { rows = RunCommand(ageing); });
    bench::line("the ageing call (option 07)", call, readDocs, 50);
    int pages = 0;
    const double layout = bench::best(3, [&] {
        // A new report object for each run, so no state from an earlier layout carries over.
        arRep_CxPDetallado rpt;
        pages = rpt.run(rows).pageCount();
    });
    bench::line("its rows laid out into a ReportDocument", layout, readDocs, 50);
    // Both counts come from the last runs.
    std::printf("  %d rows, %d pages\n", rows.size(), pages);

    std::printf("\nbench_reports: payments-applied export of %d rows\n", payments);
    const double readPays = bench::best(3, [&] { bench::directRead(co.dbPath(), kPaymentRows); });
    bench::line("direct SQLite read of the payment rows", readPays, readPays, 50);
    // The movements' dates, from 2024-02-01 to at most 2024-11-26 (299 days on), all lie inside
    // this range.
    const ExecText applied = ExecText::proc(QStringLiteral("zebRepPagosCxP"))
                                 .opt(QStringLiteral("01"))
                                 .text(QStringLiteral("IdProveedor"), QString())
                                 .text(QStringLiteral("fInicial"), QStringLiteral("2024-01-01"))
                                 .text(QStringLiteral("fFinal"), QStringLiteral("2024-12-31"));
    RowSet paid;
    // paid keeps the last run's rows for the sheet below.
    const double paidCall = bench::best(3, [&] { paid = RunCommand(applied); });
    bench::line("the payments-applied call (option 01)", paidCall, readPays, 50);
    QTemporaryDir dir;
    double save = 0;
    // Each run fills a fresh workbook and saves it, and the save is timed inside this figure, so
    // save is a part of sheet.
    const double sheet = bench::best(3, [&] {
        Workbook wb;
        writePaymentsAppliedSheet(wb, paid);
        // A best of one is a single timing, so save holds the last of the three runs' values, not
        // the least.
        save = bench::best(1, [&] { wb.save(dir.filePath(QStringLiteral("abonos.xlsx"))); });
    });
    bench::line("its rows written into a workbook and saved", sheet, readPays, 50);
    bench::line("  of which writing the .xlsx file", save, readPays, 50);
    std::printf("  %d rows\n", paid.size());
    // The sum of two bests, which may come from different runs.
    const double exportAll = paidCall + sheet;

    std::printf("\n");
    bench::aim("ageing of the documents laid out", layout, 1000, "ms");
    bench::aim("ageing call and layout", call + layout, 1000, "ms");
    // This aim is relative: the call, the sheet and the file together must take at most ten times
    // the plain SQLite read of the same rows.
    bench::aim("payments export (call, sheet, file), times the read", exportAll / readPays, 10, "x");
    // The exit code is 0 whatever the figures.
    return 0;
}

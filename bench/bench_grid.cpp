// Times the grid and the Excel layer on 100 000 rows beside a plain SQLite
// read of the same rows. Not a test: it prints the times and the ratios.
//   bench_grid [--smoke] [rows]
#include "BenchSupport.h"
#include "platform/os/TimeZone.h"
#include "platform/os/Allocator.h"
#include "support/TestCompany.h"
#include "support/TestSpreadsheet.h"
#include "platform/excel/Workbook.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/KeloApplication.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace kelo;

namespace {

// The eight columns of Docs in key order, so the plain read, the RowSet and the grid all see the
// same rows in the same order.
const char* kQuery = "SELECT IdCxP, Proveedor, Documento, Fecha, Valor, Saldo, IdMoneda, Observaciones "
                     "FROM Docs ORDER BY IdCxP";

} // namespace

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    // Set before the application is made, so the grid can be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // "--smoke" is taken out of argv first, so in "bench_grid --smoke 500" argv[1] is "500" and
    // 500 rows are made.
    const bool smoke = bench::takeSmoke(argc, argv);
    // The allocator as the program tunes it at start (KELO_BENCH_DEFAULT_ALLOCATOR=1: its defaults).
    if (qEnvironmentVariableIntValue("KELO_BENCH_DEFAULT_ALLOCATOR") != 1) TuneAllocator();
    KeloApplication app(argc, argv);
    // A row count given is kept at 1 or more: "0" or a word (atoi gives 0) makes one row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : smoke ? 2000 : 100000;
    if (smoke) bench::g_runs = 1;

    test::TestCompany co;
    // Each row i cycles through 997 suppliers and 365 days, and every third row is in US$; i = 3
    // gives Valor 4.11 and Saldo 1.5.
    co.sql(QStringLiteral(
               "CREATE TABLE Docs (IdCxP INTEGER PRIMARY KEY, Proveedor TEXT, Documento TEXT, Fecha TEXT, "
               "Valor REAL, Saldo REAL, IdMoneda TEXT, Observaciones TEXT);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO Docs SELECT i, 'PROVEEDOR NUMERO ' || (i % 997), 'FACTURA', "
               "date('2021-01-01', '+' || (i % 365) || ' days'), round(i * 1.37, 2), round(i * 0.5, 2), "
               "CASE WHEN i % 3 = 0 THEN 'US$' ELSE 'Q' END, 'Pago de servicios del mes ' || (i % 12 + 1) FROM n;")
               .arg(rows));

    std::printf("bench_grid: %d rows of 8 columns\n", rows);
    // Every ratio is taken against this time, so its own line shows 1.00x.
    const double read = bench::best(3, [&] { bench::directRead(co.dbPath(), kQuery); });
    bench::line("direct SQLite read (C API)", read, read);

    RowSet rs;
    // rs is kept after timing and feeds the grid and workbook steps below.
    const double answer = bench::best(3, [&] { rs = co.query(QString::fromLatin1(kQuery)); });
    bench::line("answer read into a RowSet", answer, read);

    // Grid: bind and show the first screen.
    FlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    // The first show is handled before timing, so its cost stays out of the bind figure.
    QCoreApplication::processEvents();
    const double bind = bench::best(3, [&] {
        // Each run starts again from a single row, so later runs do not bind on top of the earlier
        // answer.
        grid.setRows(1);
        grid.bindRowSet(rs);
        grid.setColFormat(5, QStringLiteral("##,##0.00"));
        grid.setColFormat(6, QStringLiteral("##,##0.00"));
        QCoreApplication::processEvents();
        // A synchronous repaint puts the painting of the first screen inside the timed run rather
        // than leaving it for later.
        grid.viewport()->repaint();
    });
    bench::line("grid: bind the RowSet and paint", bind, read);

    const double autoSize = bench::best(3, [&] { grid.autoSize(1, grid.cols() - 1); });
    bench::line("grid: automatic widths of every column", autoSize, read);

    const double scroll = bench::best(3, [&] {
        // A repaint at each end, so both the last screen and the first are painted and counted.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        grid.viewport()->repaint();
        grid.verticalScrollBar()->setValue(0);
        grid.viewport()->repaint();
    });
    bench::line("grid: scroll to the end and back, painted", scroll, read);

    // Grid filled row by row, as most screens fill their lists.
    FlexGrid byRow;
    // Column 0 plus the eight fields, which are written at column c + 1.
    byRow.setCols(9);
    byRow.show();
    const double addRows = bench::best(1, [&] {
        // With redraw off, setTextMatrix does not repaint for each cell; the single repaint comes
        // after redraw is turned back on.
        byRow.setRedraw(false);
        byRow.setRows(1);
        for (int r = 0; r < rs.size(); ++r) {
            const int row = byRow.addItem(QString());
            for (int c = 0; c < 8; ++c) byRow.setTextMatrix(row, c + 1, rs.at(r, c).toString());
        }
        byRow.setRedraw(true);
        QCoreApplication::processEvents();
    });
    bench::line("grid: filled cell by cell (redraw off)", addRows, read);

    const double filter = bench::best(1, [&] {
        // Hides rows 1, 3, 5 and so on, leaving row 0. The run is made only once, because the rows
        // stay hidden afterwards.
        for (int r = 1; r < grid.rows(); r += 2) grid.setRowHidden(r, true);
        QCoreApplication::processEvents();
        grid.viewport()->repaint();
    });
    bench::line("grid: hide every other row (filter)", filter, read);

    // Excel: the list export through the clipboard, and a workbook written cell by cell.
    QTemporaryDir dir;
    test::TestSpreadsheet desktop;
    // Files the export opens are collected here and removed at the end.
    const QStringList& opened = desktop.opened;
    const double clip = bench::best(3, [&] { (void)grid.clip(0, 0, grid.rows() - 1, grid.cols() - 1); });
    bench::line("export: tab text of the whole grid", clip, read);
    // This covers the whole chain; the block below times its cell and file steps apart.
    const double copy = bench::best(3, [&] { copyGridToNewWorkbook(grid, 0, grid.cols() - 1); });
    bench::line("export: grid to a new workbook (clipboard, cells, file)", copy, read);
    {
        // The same steps one by one.
        Workbook wb;
        const double fill = bench::best(1, [&] { fillFromGrid(wb, grid, 0, grid.cols() - 1); });
        bench::line("  of which the cells from the grid's values", fill, read);
        const double write = bench::best(3, [&] { wb.save(dir.filePath(QStringLiteral("grid.xlsx"))); });
        bench::line("  of which writing the .xlsx file", write, read);
        // A text list (the clipboard text read back as a paste reads it).
        const QString text = grid.clip(0, 0, grid.rows() - 1, grid.cols() - 1);
        Workbook pasted;
        const double parse = bench::best(1, [&] {
            // Splits the text into lines, then tabs; empty cells are skipped, and the fit of every
            // column is counted too.
            const QList<QStringView> lines = QStringView(text).split(u'\n');
            for (int r = 0; r < lines.size(); ++r) {
                const QList<QStringView> cells = lines[r].split(u'\t');
                for (int c = 0; c < cells.size(); ++c)
                    if (!cells[c].isEmpty()) pasted.setPasted(r, c, cells[c]);
            }
            pasted.autoFit(0, pasted.colCount() - 1);
        });
        bench::line("export of a text list: reading it into cells", parse, read);
    }

    // Filled inside the outer timed run, so the cells figure includes this save as well.
    double saveOnly = 0;
    const double cells = bench::best(1, [&] {
        Workbook wb;
        // Row 0 takes the column names and the data starts at row 1, which is why A1:H1 is bold.
        for (int c = 0; c < rs.columnCount(); ++c) wb.setText(0, c, rs.columnName(c));
        for (int r = 0; r < rs.size(); ++r)
            for (int c = 0; c < rs.columnCount(); ++c) wb.setValue(r + 1, c, rs.at(r, c));
        wb.setBold(QStringLiteral("A1:H1"));
        wb.autoFit(QStringLiteral("A:H"));
        // E:F are the fifth and sixth columns: Valor and Saldo.
        wb.setNumberFormat(QStringLiteral("E:F"), QStringLiteral("#,##0.00_);(#,##0.00)"));
        saveOnly = bench::best(1, [&] { wb.save(dir.filePath(QStringLiteral("celdas.xlsx"))); });
    });
    bench::line("export: workbook cell by cell from the RowSet", cells, read);
    bench::line("  of which writing the .xlsx file", saveOnly, read);
    for (const QString& p : opened) QFile::remove(p);

    std::printf("\n");
    // Aims are ratios to the plain read. A 20 ms read with a 50 ms bind gives 2.5x, which is met.
    bench::aim("grid bind and paint, times the read", bind / read, 3, "x");
    bench::aim("grid export to a workbook, times the read", copy / read, 10, "x");
    return 0;
}

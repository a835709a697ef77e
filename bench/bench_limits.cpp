// The waits a user must never feel, each timed and printed beside its aim:
// a grid of 100 000 rows (bind, scroll, filter, rows added one by one), the
// grid filter dialog on such a grid, and a company server that cannot be
// reached. Not a test: a busy machine makes any figure slower, so the unit
// tests check what these do and this program says how long it took.
//   bench_limits [--smoke]
#include "BenchSupport.h"
#include "platform/os/TimeZone.h"
#include "support/TestCompany.h"
#include "platform/data/DbError.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/ShellWindows.h"
#include "shell/shared/KeloApplication.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/OdbcConnection.h"
#include "shell/zFiltro.h"
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>
#include <cstdio>

using namespace kelo;

namespace {

// Counts figures at or over their aims, plus a filter dialog that fails to open; main reads it
// only for its closing line and still returns 0.
int g_over = 0;
// Every measure below reads this count, so main must lower it before the first one runs; the
// printed labels keep their fixed text at either size.
int g_rows = 100000;   // 2 000 in a smoke run

void report(const char* what, qint64 ms, qint64 aimMs)
{
    // The aim is a strict bound: 1000 ms against an aim of 1000 ms prints OVER.
    const bool ok = ms < aimMs;
    if (!ok) ++g_over;
    std::printf("  %-52s %7lld ms   aim under %5lld ms  %s\n", what, static_cast<long long>(ms),
                static_cast<long long>(aimMs), ok ? "ok" : "OVER");
}

// The rows are made and read outside the timer, so only the grid's own work is measured; each of
// the three phases restarts the timer, so their times do not add up.
void grid()
{
    test::TestCompany co;
    co.sql(QStringLiteral(
               "CREATE TABLE Docs (IdCxP INTEGER, Proveedor TEXT, Fecha TEXT, Valor REAL, Saldo REAL);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO Docs SELECT i, 'PROVEEDOR ' || (i % 997), date('2021-01-01', '+' || (i % 365) || ' days'), "
               "i * 1.25, i % 100 FROM n;")
               .arg(g_rows));
    RowSet rs = co.query(QStringLiteral("SELECT IdCxP, Proveedor, Fecha, Valor, Saldo FROM Docs ORDER BY IdCxP"));
    FlexGrid g;
    g.resize(800, 600);
    g.show();
    // Timing starts only on an exposed window, so the paints are real; a failed wait is printed
    // and the measures go on.
    if (!QTest::qWaitForWindowExposed(&g)) std::printf("  window not shown\n");
    QElapsedTimer t;
    t.start();
    g.bindRowSet(rs);
    g.setColFormat(4, QStringLiteral("##,##0.00"));
    // Posted events, then a forced repaint, put the first paint inside the bind's time.
    QCoreApplication::processEvents();
    g.viewport()->repaint();
    report("grid: bind 100 000 rows and paint", t.elapsed(), 1000);

    t.restart();
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    g.viewport()->repaint();
    // Columns from 1 to the last are fitted after the view has painted the last rows.
    g.autoSize(1, g.cols() - 1);
    report("grid: scroll to the end and fit the widths", t.elapsed(), 2000);

    t.restart();
    // Starting at 1 with a step of 2 hides rows 1, 3, 5 and so on, half of those after row 0; the
    // clip that follows spans every row and column, its text is thrown away and only its time
    // counts.
    for (int r = 1; r < g.rows(); r += 2) g.setRowHidden(r, true);
    QCoreApplication::processEvents();
    (void)g.clip(0, 0, g.rows() - 1, g.cols() - 1);
    report("grid: hide half of the rows and copy them all", t.elapsed(), 2000);
}

void rowsOneByOne()
{
    FlexGrid g;
    g.setCols(4);
    g.resize(800, 600);
    g.show();
    if (!QTest::qWaitForWindowExposed(&g)) std::printf("  window not shown\n");
    QElapsedTimer t;
    t.start();
    // With redraw off, each addItem skips its own paint; the time still takes in turning redraw
    // back on and the events after it.
    g.setRedraw(false);
    // Each item is a tab-separated line with an empty first cell: for i = 3 it reads "\t3\tNOMBRE
    // 3\t7.50".
    for (int i = 1; i <= g_rows; ++i) g.addItem(QStringLiteral("\t%1\tNOMBRE %1\t%2").arg(i).arg(i * 2.5, 0, 'f', 2));
    g.setRedraw(true);
    QCoreApplication::processEvents();
    report("grid: 100 000 rows added one by one", t.elapsed(), 3000);
}

void filterDialog()
{
    // The filter dialog opens through the shell's window registry, so the shell windows are
    // registered first.
    registerShellWindows();
    QWidget opener;
    // The opener owns the grid as its parent, so the grid is deleted with it when the function
    // ends.
    auto* g = new FlexGrid(&opener);
    g->setCols(5);
    g->setColDataType(1, FlexGrid::ColType::Text);
    opener.resize(600, 300);
    opener.show();
    if (!QTest::qWaitForWindowExposed(&opener)) std::printf("  window not shown\n");
    // Column 1 of the row added at step i holds "fila i", in the column typed as text above.
    for (int i = 0; i < g_rows; ++i) g->addItem(QStringLiteral("\tfila %1\t\t\t").arg(i));
    // A QPointer turns null once the dialog is deleted, which is what the wait after Filtrar
    // watches for.
    QPointer<zFiltro> f = zFiltro::openFor(&opener, g, 1, 1);
    if (!f) {
        std::printf("  grid filter dialog did not open\n");
        ++g_over;
        return;
    }
    if (!QTest::qWaitForWindowExposed(f)) std::printf("  window not shown\n");
    // "fila 9999" over 100 000 rows: that row and the ten from 99990 on.
    f->Texto->setText(QStringLiteral("fila %1").arg(g_rows / 10 - 1));
    QElapsedTimer t;
    t.start();
    // The timer covers the filter and the dialog's closing: the wait polls events in 10 ms slices
    // until the dialog is gone.
    f->Filtrar();
    while (f) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 ms = t.elapsed();
    int shown = 0;
    // Row 0 is skipped; in a smoke run of 2 000 rows the text is "fila 199", which matches that
    // row and the ten from 1990 on, so 11 holds at either size.
    for (int r = 1; r < g->rows(); ++r)
        if (!g->rowHidden(r)) ++shown;
    report("grid filter dialog: a text over 100 000 rows", ms, 3000);
    if (shown != 11) std::printf("  the filter left %d rows, not 11\n", shown);
}

void unreachableServer()
{
    // A listener that never accepts, and a port where nobody listens.
    QTcpServer silent;
    // Port 0 lets the system choose a free port; with accepting paused, the listener takes no
    // connection, so the client waits out its time-out.
    silent.listen(QHostAddress::LocalHost, 0);
    silent.pauseAccepting();
    QTcpServer closed;
    // This port is taken only to be freed at once, so a connection to it meets no listener.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 closedPort = closed.serverPort();
    closed.close();
    for (const auto& [what, port] : {std::pair{"server that never answers (2 s time-out)", silent.serverPort()},
                                     std::pair{"server port closed (2 s time-out)", closedPort}}) {
        // The port follows the host after a comma in Data Source.
        const QString cs = QStringLiteral("Provider=SQLOLEDB.1;Password=x;Persist Security Info=True;User ID=zeb;"
                                          "Initial Catalog=CorvanaCore;Data Source=127.0.0.1,%1;"
                                          "Network Library=dbmssocn")
                               .arg(port);
        OdbcConnection c;
        QElapsedTimer t;
        t.start();
        try {
            // Failing to connect is the expected outcome, so the DbError is swallowed and only the
            // time to give up is reported.
            c.open(cs, true, 2);
        } catch (const DbError&) {
        }
        report(what, t.elapsed(), 8000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    // The offscreen platform is set before the application object is built, because Qt picks its
    // platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (bench::takeSmoke(argc, argv)) g_rows = 2000;
    KeloApplication app(argc, argv);
    std::printf("bench_limits: waits a user must not feel\n");
    grid();
    rowsOneByOne();
    filterDialog();
    unreachableServer();
    // The exit code is 0 whatever the figures.
    std::printf("\n  %s\n", g_over ? "some figures are over their aims" : "every figure within its aim");
    return 0;
}

// How the costs that follow a list's length grow: the ageing of the payable
// documents (detailed and summary, the database's call) and a grid's export
// to a workbook (the whole export and its .xlsx file alone), each at a size
// and at ten times that size. A cost that grows linearly takes about ten
// times as long; the aim is a ratio of at most 11. Times are the process's
// CPU time (the work runs on one thread), each size's runs in turn with the
// other's, so a busy machine does not bend the ratio. Not a test.
//   bench_growth [--smoke] [rows]   rows: the smaller size (100 000; 2 000 in a smoke run)
#include "BenchSupport.h"
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "platform/excel/Workbook.h"
#include "platform/os/Allocator.h"
#include "platform/os/TimeZone.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/KeloApplication.h"
#include "support/TestCompany.h"
#include "support/TestSpreadsheet.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <tuple>

using namespace kelo;
using companydb::CompanyDb;

namespace {

constexpr double kGrowthAim = 11;
int g_missed = 0;

struct Figures {
    double detailed = 0;
    double summary = 0;
    int detailedRows = 0;
    double exportAll = 0;
    double exportFile = 0;
};

// The ageing as the report asks for it: every supplier's documents in
// quetzales at today's date.
RowSet ageing(CompanyDb& db, const char* option)
{
    companydb::Params p;
    p.set(QStringLiteral("Opcion"), Value::text(QString::fromLatin1(option)));
    p.set(QStringLiteral("IdProveedor"), Value::text(QString()));
    p.set(QStringLiteral("IdMoneda"), Value::text(QStringLiteral("Q")));
    p.set(QStringLiteral("Tipo"), Value::text(QStringLiteral("L")));
    p.set(QStringLiteral("TipoTran"), Value::text(QStringLiteral("C")));
    p.set(QStringLiteral("Fecha"), Value::text(QDate::currentDate().toString(Qt::ISODate)));
    return db.call(QStringLiteral("zebRepPagosCxP"), p);
}

// A company of `documents` payable documents in a folder of its own.
struct Company {
    QTemporaryDir dir;
    std::unique_ptr<CompanyDb> db;

    explicit Company(int documents)
    {
        QElapsedTimer t;
        t.start();
        companydb::createDemoCompany(dir.path(), documents);
        std::printf("  a company of %d documents made in %.1f s\n", documents, t.nsecsElapsed() / 1e9);
        db = CompanyDb::open(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
    }
};

void measureAgeing(int small, int big, Figures& s, Figures& b)
{
    Company one(small);
    Company ten(big);
    std::tie(s.detailed, b.detailed) = bench::bestCpuInTurn(
        3, [&] { s.detailedRows = ageing(*one.db, "07").size(); }, [&] { b.detailedRows = ageing(*ten.db, "07").size(); });
    std::tie(s.summary, b.summary) =
        bench::bestCpuInTurn(3, [&] { (void)ageing(*one.db, "08"); }, [&] { (void)ageing(*ten.db, "08"); });
    for (const auto& [n, f] : {std::pair{small, &s}, std::pair{big, &b}}) {
        std::printf("the ageing call at %d documents\n", n);
        std::printf("  ageing, detailed (%d rows)      %9.1f ms\n", f->detailedRows, f->detailed);
        std::printf("  ageing, summary                 %9.1f ms\n", f->summary);
    }
}

// A grid of `rows` payable documents as a list shows them.
struct Grid {
    test::TestCompany co;
    FlexGrid grid;

    explicit Grid(int rows)
    {
        co.sql(QStringLiteral(
                   "CREATE TABLE Docs (IdCxP INTEGER PRIMARY KEY, Proveedor TEXT, Documento TEXT, Fecha TEXT, "
                   "Valor REAL, Saldo REAL, IdMoneda TEXT, Observaciones TEXT);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO Docs SELECT i, 'PROVEEDOR NUMERO ' || (i % 997), 'FACTURA ' || i, "
                   "date('2021-01-01', '+' || (i % 365) || ' days'), round(i * 1.37, 2), round(i * 0.5, 2), "
                   "CASE WHEN i % 3 = 0 THEN 'US$' ELSE 'Q' END, 'Pago de servicios del mes ' || (i % 12 + 1) FROM n;")
                   .arg(rows));
        grid.bindRowSet(co.query(QStringLiteral("SELECT * FROM Docs ORDER BY IdCxP")));
        grid.setColFormat(5, QStringLiteral("##,##0.00"));
        grid.setColFormat(6, QStringLiteral("##,##0.00"));
    }
};

void measureExport(int small, int big, Figures& s, Figures& b)
{
    Grid one(small);
    Grid ten(big);
    {
        test::TestSpreadsheet desktop;
        std::tie(s.exportAll, b.exportAll) =
            bench::bestCpuInTurn(3, [&] { copyGridToNewWorkbook(one.grid, 0, one.grid.cols() - 1); },
                                 [&] { copyGridToNewWorkbook(ten.grid, 0, ten.grid.cols() - 1); });
        for (const QString& p : desktop.opened) QFile::remove(p);
    }
    QTemporaryDir dir;
    Workbook wbOne, wbTen;
    fillFromGrid(wbOne, one.grid, 0, one.grid.cols() - 1);
    fillFromGrid(wbTen, ten.grid, 0, ten.grid.cols() - 1);
    std::tie(s.exportFile, b.exportFile) =
        bench::bestCpuInTurn(3, [&] { wbOne.save(dir.filePath(QStringLiteral("uno.xlsx"))); },
                             [&] { wbTen.save(dir.filePath(QStringLiteral("diez.xlsx"))); });
    for (const auto& [n, f] : {std::pair{small, &s}, std::pair{big, &b}}) {
        std::printf("the grid export at %d rows\n", n);
        std::printf("  grid of %d rows to a new workbook %9.1f ms\n", n, f->exportAll);
        std::printf("  of which the .xlsx file          %9.1f ms\n", f->exportFile);
    }
}

void ratio(const char* what, double small, double big)
{
    const double r = small > 0 ? big / small : 0;
    std::printf("  %-40s %7.2f (aim <= %.0f) %s\n", what, r, kGrowthAim, r <= kGrowthAim ? "met" : "missed");
    if (r > kGrowthAim) ++g_missed;
}

// A part of a cost with an aim, shown beside it to tell where its growth is.
void shareRatio(const char* what, double small, double big)
{
    std::printf("  %-40s %7.2f\n", what, small > 0 ? big / small : 0);
}

} // namespace

int main(int argc, char** argv)
{
    FixProcessTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = bench::takeSmoke(argc, argv);
    TuneAllocator();
    KeloApplication app(argc, argv);
    if (smoke) bench::g_runs = 1;
    const int small = argc > 1 ? std::max(100, atoi(argv[1])) : smoke ? 2000 : 100000;
    const int big = small * 10;

    std::printf("bench_growth: %d and %d rows (CPU time)\n", small, big);
    Figures s, b;
    std::printf("\n");
    measureAgeing(small, big, s, b);
    std::printf("\n");
    measureExport(small, big, s, b);

    std::printf("\ngrowth from %d to %d rows (time at the larger size over the smaller)\n", small, big);
    ratio("ageing call, detailed", s.detailed, b.detailed);
    ratio("ageing call, summary", s.summary, b.summary);
    ratio("grid export to a new workbook", s.exportAll, b.exportAll);
    shareRatio("  of which the .xlsx file", s.exportFile, b.exportFile);
    std::printf("\n%d aims missed%s\n", g_missed, smoke ? " (a smoke run: the sizes are small, nothing is judged)" : "");
    return 0;
}

// Times of the data-access layer on the embedded database, each beside the
// same statement run directly through the sqlite3 C API:
//   1. one small server call (RunCommand: open, one command, close);
//   2. reading a 100 000-row answer into a RowSet.
// "bench_dataaccess small" or "bench_dataaccess large" runs only one of the
// two; "--smoke" runs both on small sizes.
// Not a test: it prints times and ratios. Aims: a small read call through the
// layer at most 50 us (the program keeps its connection to the file between
// calls), the large read within 2x the direct read. The allocator is tuned as
// the program tunes it at start; KELO_BENCH_DEFAULT_ALLOCATOR=1 keeps the
// allocator's defaults, to compare.
#include "BenchSupport.h"
#include "platform/os/TimeZone.h"
#include "support/TestCompany.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "platform/os/Allocator.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kelo;

namespace {

int kBigRows = 100000;
int g_repeat = 1;   // 0 in a smoke run: one call per batch

// Median of several runs, in microseconds per run.
double medianMicros(int runs, const std::function<void()>& body)
{
    if (!g_repeat) runs = 1;
    std::vector<double> t;
    t.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        t.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Runs of small calls, timed as a batch (single calls are too short to time alone).
double perCallMicros(int calls, int batches, const std::function<void()>& body)
{
    if (!g_repeat) calls = 1;
    return medianMicros(batches, [&] {
               for (int i = 0; i < calls; ++i) body();
           })
        / calls;
}

sqlite3* openDirect(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 10000);
    return db;
}

// The small statement, directly: prepare, bind, step, read the text, finalize.
QString directParameter(sqlite3* db, const QByteArray& name)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "Select Valor From Parametros Where Parametro=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    QString out;
    if (sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    return out;
}

struct BigRow {
    qint64 id;
    QString codigo;
    QString nombre;
    double monto;
    QDateTime fecha;
};

// "yyyy-MM-dd HH:mm:ss" parsed by hand, as a careful direct reader would.
QDateTime fastDate(const char* s, int n)
{
    auto num = [&](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    if (n < 19) return {};
    return QDateTime(QDate(num(0, 4), num(5, 2), num(8, 2)), QTime(num(11, 2), num(14, 2), num(17, 2)));
}

const char* kBigQuery = "SELECT Id, Codigo, Nombre, Monto, Fecha FROM Big ORDER BY Id";

std::vector<BigRow> directBigRead(sqlite3* db)
{
    std::vector<BigRow> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kBigQuery, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        BigRow r;
        r.id = sqlite3_column_int64(st, 0);
        r.codigo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
        r.nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
        r.monto = sqlite3_column_double(st, 3);
        r.fecha = fastDate(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), sqlite3_column_bytes(st, 4));
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
}

void line(const char* what, double layer, double direct, const char* unit)
{
    std::printf("%-44s layer %10.1f %s   direct %10.1f %s   ratio %5.2f\n", what, layer, unit, direct, unit,
                direct > 0 ? layer / direct : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    kelo::FixProcessTimeZone();
    const bool smoke = bench::takeSmoke(argc, argv);
    const bool tuned = qEnvironmentVariableIntValue("KELO_BENCH_DEFAULT_ALLOCATOR") != 1 && TuneAllocator();
    QCoreApplication app(argc, argv);
    if (smoke) {
        kBigRows = 2000;
        g_repeat = 0;
    }
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool runSmall = only.isEmpty() || only == QLatin1String("small");
    const bool runLarge = only.isEmpty() || only == QLatin1String("large");
    test::TestCompany co;
    co.sql("INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'S'), ('Contabiliza', '1')");
    co.sql(QStringLiteral("CREATE TABLE Big (Id INTEGER PRIMARY KEY, Codigo TEXT, Nombre TEXT, Monto REAL, Fecha DATETIME);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO Big SELECT i, printf('C%06d', i), 'Proveedor número ' || i, i * 1.25, "
                          "datetime('2021-01-01 08:30:00', '+' || (i % 1000) || ' days') FROM n;")
               .arg(kBigRows));

    std::printf("data access on the embedded database (%s), allocator %s\n", qPrintable(co.dbPath()),
                tuned ? "tuned as the program does" : "with its defaults");

    // 1. One small call, with the open and close of its connection.
    const ExecText small = ExecText::sql("Select Valor From Parametros Where Parametro=?", {Value::text("FEL")});
    if (RunCommand(small).at(0, 0).toString() != QLatin1String("S")) {
        std::printf("wrong answer from the layer\n");
        return 1;
    }
    const QString path = co.dbPath();
    sqlite3* kept = openDirect(path);
    double layerSmall = 0;
    if (runSmall) {
        layerSmall = perCallMicros(200, 15, [&] { RunCommand(small); });
        const double directSmallOpen = perCallMicros(200, 15, [&] {
            sqlite3* db = openDirect(path);
            directParameter(db, "FEL");
            sqlite3_close_v2(db);
        });
        const double directSmallKept = perCallMicros(200, 15, [&] { directParameter(kept, "FEL"); });
        line("small call, open + command + close", layerSmall, directSmallOpen, "us");
        line("small call vs. a connection held open", layerSmall, directSmallKept, "us");
        const double layerProc = perCallMicros(100, 9, [&] {
            RunCommand(ExecText::proc("zebGetCorrelativo").text("TIPO", "BENCH"));
        });
        std::printf("%-44s layer %10.1f us\n", "procedure call that writes (zebGetCorrelativo)", layerProc);
    }
    if (!runLarge) {
        sqlite3_close_v2(kept);
        bench::aim("small read call through the layer", layerSmall, 50, "us");
        return 0;
    }

    // 2. A 100 000-row answer.
    OpenConnection();
    RowSet check = Exec(ExecText::sql(kBigQuery));
    CloseConnection();
    const std::vector<BigRow> checkDirect = directBigRead(kept);
    if (check.size() != kBigRows || int(checkDirect.size()) != kBigRows
        || check.at(kBigRows - 1, 2).toString() != checkDirect.back().nombre
        || check.at(kBigRows - 1, 4).toDateTime() != checkDirect.back().fecha) {
        std::printf("the two reads differ\n");
        return 1;
    }
    const double layerBig = medianMicros(7, [&] { RunCommand(ExecText::sql(kBigQuery)); }) / 1000.0;
    const double directBig = medianMicros(7, [&] { directBigRead(kept); }) / 1000.0;
    sqlite3_close_v2(kept);
    line("100 000 rows into memory", layerBig, directBig, "ms");

    if (runSmall) bench::aim("small read call through the layer", layerSmall, 50, "us");
    bench::aim("large answer into memory, times the direct read", directBig > 0 ? layerBig / directBig : 0.0, 2, "x");
    return 0;
}

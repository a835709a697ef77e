#pragma once
// Shared by the benchmark programs: the smoke run, the timing, the plain
// SQLite read the layers are measured against, and the aims.
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <sqlite3.h>
#include <ctime>

namespace kelo::bench {

// "--smoke" anywhere on the command line: small sizes and single runs, so
// that CI keeps the benchmarks building and running; no time is judged.
// The argument is taken out of argv.
inline bool takeSmoke(int& argc, char** argv)
{
    bool smoke = false;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
        else argv[out++] = argv[i];
    }
    argc = out;
    return smoke;
}

// The most runs a figure takes (1 in a smoke run).
inline int g_runs = 3;

// Best of a few runs, in milliseconds.
inline double best(int runs, const std::function<void()>& f)
{
    runs = std::min(runs, g_runs);
    double b = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    return b;
}

inline double cpuNowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The best of a few runs of each of two costs that are compared with each
// other, in milliseconds of the process's CPU time, run in turn (a, b, a,
// b...): on a machine other work keeps busy, the wall clock counts the time
// the process waited for a core, and a machine whose speed drifts while one
// cost runs after the other bends both alike.
inline std::pair<double, double> bestCpuInTurn(int runs, const std::function<void()>& a, const std::function<void()>& b)
{
    runs = std::min(runs, g_runs);
    double bestA = 1e18, bestB = 1e18;
    for (int i = 0; i < runs; ++i) {
        double start = cpuNowMs();
        a();
        bestA = std::min(bestA, cpuNowMs() - start);
        start = cpuNowMs();
        b();
        bestB = std::min(bestB, cpuNowMs() - start);
    }
    return {bestA, bestB};
}

// Every value of every row of a statement through the C API, as a driver
// touches them.
inline qint64 directRead(const QString& db, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    qint64 sum = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) sum += sqlite3_column_bytes(st, c) + *sqlite3_column_text(st, c);
            else sum += qint64(sqlite3_column_double(st, c));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return sum;
}

// One time beside the plain read it is measured against.
inline void line(const char* what, double ms, double base, int width = 46)
{
    std::printf("  %-*s %9.1f ms  %6.2fx read\n", width, what, ms, ms / base);
}

// One figure beside its aim (at most `limit`), with whether it is met.
inline bool aim(const char* what, double value, double limit, const char* unit)
{
    const bool met = value <= limit;
    std::printf("  aim: %-44s %10.2f %-3s (at most %.2f %s) %s\n", what, value, unit, limit, unit,
                met ? "met" : "NOT MET");
    return met;
}

} // namespace kelo::bench

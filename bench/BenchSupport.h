#pragma once
// Shared by the benchmark programs: the smoke run and the aims.
#include <cstdio>
#include <cstring>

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

// One figure beside its aim (at most `limit`), with whether it is met.
inline bool aim(const char* what, double value, double limit, const char* unit)
{
    const bool met = value <= limit;
    std::printf("  aim: %-44s %10.2f %-3s (at most %.2f %s) %s\n", what, value, unit, limit, unit,
                met ? "met" : "NOT MET");
    return met;
}

} // namespace kelo::bench

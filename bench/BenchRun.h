#pragma once
// How every benchmark program runs: the floors connected first, as in every
// program, then the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "system/ProcessServices.h"

// A benchmark program's fixture, made on first use and ended in main (before
// the process-wide records that its end still uses go at exit).
template <class Fixture>
std::unique_ptr<Fixture>& BenchFixtureSlot()
{
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

template <class Fixture>
Fixture& TheBenchFixture()
{
    std::unique_ptr<Fixture>& fixture = BenchFixtureSlot<Fixture>();
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    return *fixture;
}

// The nanoseconds since start: the figure the benchmarks report per item.
inline double Nanoseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

inline int RunBenchmarks(int argc, char** argv)
{
    InstallProcessServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

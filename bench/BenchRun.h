#pragma once
// How every benchmark program runs: the floors connected first, as in every
// program, then the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include "system/ProcessServices.h"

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

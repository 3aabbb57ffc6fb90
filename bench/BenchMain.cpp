// The main of the benchmark programs: the floors connected first, as in every program.
#include <benchmark/benchmark.h>

#include "system/ProcessServices.h"

int main(int argc, char** argv)
{
    InstallProcessServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

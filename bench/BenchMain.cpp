// The main of the benchmark programs that need nothing before or after their runs.
#include "bench/BenchRun.h"

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}

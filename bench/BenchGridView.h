#pragma once
// The grid the grid benchmarks run: 128 x 4096 cells of default texts behind
// one header row and column, unbounded both ways; and the wall-clock helper
// they time their two sides with.
#include <chrono>
#include <string>

#include "ui/grids/GridViewBase.h"

namespace benchgrid {

using Clock = std::chrono::steady_clock;

class BenchGrid : public CGridViewBase {
public:
    BenchGrid()
    {
        GridMetrics metrics;
        metrics.columnCountMode = 0;
        metrics.rowCountMode = 0;
        const std::string unnamed; // nothing is stored
        CreateGrid(&metrics, 0, 0, &unnamed, 24, screen());
    }
    int32_t GetColumnCount() override { return 128; }
    int32_t GetRowCount() override { return 4096; }
};

inline double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace benchgrid

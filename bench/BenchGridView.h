#pragma once
// The grid the grid benchmarks run: 128 x 4096 cells of default texts behind
// one header row and column, unbounded both ways; the wall-clock helper they
// time their two sides with; and the paired loop of a view against drawing
// its cells' texts in a plain loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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

// Sizes a view so that its viewport, the part that shows cells, is width x height.
template <class View>
void SizeViewport(View& view, int width, int height)
{
    view.viewport()->resize(width, height);
    view.resize(width + view.width() - view.viewport()->width(), height + view.height() - view.viewport()->height());
}

// Every iteration draws the cells in the plain loop first (plain answers how
// many it drew), then runs the view's work, whose time is the iteration's;
// reports the view's rows, the plain cells and the ratio of the two times.
template <class View, class Plain, class Work>
void TimeViewAgainstPlain(benchmark::State& state, View& view, Plain&& plain, Work&& work)
{
    double viewTime = 0;
    double plainTime = 0;
    int cells = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        cells = plain();
        plainTime += Seconds(start);
        start = Clock::now();
        work();
        const double seconds = Seconds(start);
        viewTime += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = view.GetRowCount();
    state.counters["plain_cells"] = cells;
    state.counters["ratio_vs_plain"] = plainTime > 0 ? viewTime / plainTime : 0;
}

} // namespace benchgrid

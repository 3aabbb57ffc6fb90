// Copying a whole 128 x 4096 grid as clipboard text and as CSV through the
// grid's own range text, against writing the same cell texts into a string in
// a plain loop in the same run (the counters ratio_vs_plain are the grid's
// time over the plain loop's).
#include <benchmark/benchmark.h>

#include "bench/BenchGridView.h"
#include "bench/BenchWindows.h"

#include <chrono>
#include <string>

#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridRangeText.h"
#include "ui/grids/GridViewBase.h"

namespace {

using benchgrid::BenchGrid;
using benchgrid::Clock;
using benchgrid::Seconds;

// The same texts, tab-separated and CR LF-ended, without the grid.
size_t PlainCopy(std::string& out)
{
    out.clear();
    for (int32_t row = 0; row <= 4096; ++row) {
        for (int32_t column = 0; column <= 128; ++column) {
            const GridCellHit hit = GridCellHit::At(column, row, 0, 0, 1, 1, 128, 4096, false);
            if (column != 0)
                out += '\t';
            out += GridDefaultCellText(hit.kind, hit.modelColumn, hit.modelRow);
        }
        out += "\r\n";
    }
    return out.size();
}

void CopyWholeGrid(benchmark::State& state, int32_t mode, bool crlf)
{
    BenchGrid grid;
    grid.resize(800, 600);
    grid.RecalcLayout(false);
    std::string plain;
    double gridTime = 0;
    double plainTime = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(PlainCopy(plain));
        plainTime += Seconds(start);
        start = Clock::now();
        const std::string text = grid.GetRangeText(mode, true, mode == GRTM_Tsv ? 3 : 0, crlf);
        const double seconds = Seconds(start);
        bytes = text.size();
        gridTime += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["ratio_vs_plain"] = plainTime > 0 ? gridTime / plainTime : 0;
}

void BM_CopyAsClipboardText(benchmark::State& state)
{
    CopyWholeGrid(state, GRTM_Tsv, true);
}
BENCHMARK(BM_CopyAsClipboardText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopyAsCsv(benchmark::State& state)
{
    CopyWholeGrid(state, GRTM_Csv, false);
}
BENCHMARK(BM_CopyAsCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}

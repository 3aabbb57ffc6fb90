// A full repaint of a 128 x 4096 grid in a 1920 x 1080 viewport after Page
// Down, offscreen, against drawing the same cell texts and border lines into a
// QImage in a plain loop in the same run (the counter ratio_vs_plain is the
// grid's time over the plain loop's).
#include <benchmark/benchmark.h>

#include "bench/BenchGridView.h"
#include "bench/BenchWindows.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <string>

#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridDimensionsSizes.h"
#include "ui/grids/GridLayout.h"
#include "ui/grids/GridViewBase.h"

namespace {

using benchgrid::BenchGrid;
using benchgrid::Clock;
using benchgrid::Seconds;

// The same cells as the grid's walk, each framed by two lines and given its text.
int PlainPaint(QImage& image, const GridLayoutSizes& sizes, const GridRect& area, int32_t h, int32_t v,
               int32_t fixedColumns, int32_t fixedRows)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    int cells = 0;
    const auto columns = GridLayout::ColumnSpans(sizes, h, area, area.right);
    for (const GridLayout::Span& row : GridLayout::RowSpans(sizes, v, area.bottom)) {
        for (const GridLayout::Span& column : columns) {
            const GridCellHit hit = GridCellHit::At(column.display, row.display, h, v, fixedColumns, fixedRows, 128,
                                                    4096, false);
            painter.setPen(Qt::gray);
            painter.drawLine(column.end - 1, row.begin, column.end - 1, row.end - 1);
            painter.drawLine(column.begin, row.end - 1, column.end - 1, row.end - 1);
            painter.setPen(Qt::black);
            painter.drawText(column.begin + 1, row.begin + 1 + metrics.ascent(),
                             QString::fromStdString(GridDefaultCellText(hit.kind, hit.modelColumn, hit.modelRow)));
            ++cells;
        }
    }
    return cells;
}

void BM_FullRepaintAfterPageDown(benchmark::State& state)
{
    BenchGrid grid;
    grid.viewport()->resize(1920, 1080);
    grid.resize(1920 + grid.width() - grid.viewport()->width(), 1080 + grid.height() - grid.viewport()->height());
    grid.RecalcLayout(false);
    grid.VerticalBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    if (grid.VerticalScroll() == 0) {
        state.SkipWithError("Page Down did not scroll the grid");
        return;
    }
    GridDimensionsSizes sizes(grid.OwnDimensions());
    sizes.SetModelCounts(128, 4096);
    const GridRect area = grid.LayoutResult().dataArea;
    QImage plain(1920, 1080, QImage::Format_RGB32);
    double gridTime = 0;
    double plainTime = 0;
    int cells = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        cells = PlainPaint(plain, sizes, area, grid.HorizontalScroll(), grid.VerticalScroll(),
                           grid.FixedDisplayColumns(), grid.FixedDisplayRows());
        plainTime += Seconds(start);
        start = Clock::now();
        grid.Paint(true, true);
        const double seconds = Seconds(start);
        gridTime += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cells"] = cells;
    state.counters["ratio_vs_plain"] = plainTime > 0 ? gridTime / plainTime : 0;
}
BENCHMARK(BM_FullRepaintAfterPageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}

// 10,000 entries added to a DALI line's history in its pane, each followed by
// the pump's relayout and repaint of the grid, offscreen, against drawing the
// same visible cell texts into a QImage in a plain loop after each entry in
// the same run (the counter ratio_vs_plain is the pane's time over the plain
// loop's).
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/BenchWindows.h"
#include "devices/HistoryDaliDE.h"
#include "foundation/ObserverNotification.h"
#include "ui/grids/HistoryDockingFrame.h"
#include "ui/grids/HistoryPaneHost.h"
#include "ui/grids/HistoryUIViewDali.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// No main frame: the captions go nowhere.
struct SilentHost : IHistoryPaneHost {
    bool SetPaneTitle(int, const std::string&) override { return true; }
    void ForgetPaneWindow(int) override {}
    void UnregisterPaneWindow(QWidget*) override {}
};

// The texts of the rows the grid shows, each in its column, with the row's lines.
void PlainPaint(QImage& image, const CHistoryDaliDE& log, int32_t firstRow, int32_t rows, int rowHeight,
                int columnWidth)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    std::string text;
    uint32_t colour = 0;
    for (int32_t row = 0; row < rows; ++row) {
        const int top = (row + 1) * rowHeight;
        for (int32_t column = 0; column < log.GetColumnCount(); ++column) {
            text.clear();
            log.GetCellTextDEData(text, &colour, column, firstRow + row);
            painter.setPen(Qt::gray);
            painter.drawLine(column * columnWidth, top + rowHeight - 1, (column + 1) * columnWidth - 1,
                             top + rowHeight - 1);
            painter.setPen(Qt::black);
            painter.drawText(column * columnWidth + 1, top + 1 + metrics.ascent(), QString::fromStdString(text));
        }
    }
}

void BM_TenThousandEntriesFollowedInADaliHistoryPane(benchmark::State& state)
{
    SilentHost host;
    SetHistoryPaneHost(&host);
    constexpr int kEntries = 10000;
    double paneTime = 0;
    double plainTime = 0;
    int32_t visibleRows = 0;
    for (auto _ : state) {
        auto log = CHistoryDaliDE::MakeForSubnet("Line", "Bench Router Line 1");
        auto frame = std::make_unique<CHistoryDockingFrame>();
        auto* view = new CHistoryUIViewDali;
        frame->SetPaneId(55003);
        frame->SetHistoryView(view);
        frame->SetHistoryNode(log.get());
        if (frame->Create() != 0) {
            state.SkipWithError("the pane's window was not made");
            break;
        }
        frame->resize(1000, 600);
        view->resize(980, 560);
        view->RecalcLayout(false);
        QImage plain(980, 560, QImage::Format_RGB32);
        double seconds = 0;
        for (int i = 0; i < kEntries; ++i) {
            const uint32_t word = (static_cast<uint32_t>(i % 300) << 20) | (static_cast<uint32_t>(i) & 0xFFFF) |
                                  (i % 2 != 0 ? 1u << 31 : 0);
            auto start = Clock::now();
            log->AddEntry(&word, sizeof word, static_cast<uint32_t>(i + 1), 0);
            GetObserverNotification().DispatchPending();
            view->Paint(true, true);
            seconds += Seconds(start);

            const GridHitTest::VisibleRange visible = view->GetVisibleRange();
            visibleRows = std::min(visible.lastRow, view->GetRowCount() - 1) - visible.firstRow + 1;
            start = Clock::now();
            PlainPaint(plain, *log, visible.firstRow, visibleRows, 22, 980 / CHistoryDaliDE::kColumnCount);
            plainTime += Seconds(start);
        }
        paneTime += seconds;
        state.SetIterationTime(seconds);
        const auto& bar = view->LayoutResult().vertical;
        if (view->GetRowCount() != kEntries || !bar.shown || view->VerticalScroll() != bar.maximum) {
            const std::string why = "the pane did not follow every entry: rows " + std::to_string(view->GetRowCount()) +
                                    ", scrolled to " + std::to_string(view->VerticalScroll());
            state.SkipWithError(why.c_str());
            break;
        }
        frame.reset();
    }
    state.counters["visible_rows"] = visibleRows;
    state.counters["ratio_vs_plain"] = plainTime > 0 ? paneTime / plainTime : 0;
    SetHistoryPaneHost(nullptr);
}
BENCHMARK(BM_TenThousandEntriesFollowedInADaliHistoryPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}

// The scene table of one group of 500 devices (128 scene rows) repainted
// offscreen in a 1920 x 1080 viewport, against drawing the same visible level
// texts and colour swatches into a QImage in a plain loop in the same run
// (the counter ratio_vs_plain is the table's time over the plain loop's).
#include <benchmark/benchmark.h>

#include "bench/BenchGridView.h"
#include "bench/BenchGroupDesign.h"
#include "bench/BenchWindows.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/ChannelFilter.h"
#include "ui/grids/SceneCellText.h"
#include "ui/grids/SceneTable.h"
#include "ui/kit/SceneViewFilter.h"

namespace {

using benchgrid::Clock;
using benchgrid::Seconds;

constexpr uint32_t kGroupDevices = 500;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 48;

// The base supplies the design and the group, and this part fills the group. Success shows in the
// length of the devices list: a missing group leaves it empty and too few suitable devices leave
// it short, and the benchmark refuses to run unless it holds exactly 500.
struct Fixture : BenchGroupDesign {
    Fixture() : BenchGroupDesign("tessary-scene-table-bench", "Sample bench group")
    {
        if (group == nullptr)
            return;
        GetApplicationState().SetStartUpMode(5);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        uint32_t placed = 0;
        ChannelFilter filter;
        filter.filterFlags = ChannelFilter::FilterByGroup;
        filter.sceneContext = BigSceneType(kGroup, 0, 0, 0).Word();
        for (CXNode* node : sampledesign::LineDevices(design.get())) {
            auto* device = dynamic_cast<CDevice*>(node);
            if (device == nullptr || !device->IsLoadDevice())
                continue;
            // Joining comes before the channel query because the filter below selects by this
            // group. A device that does not yield exactly one channel is passed over after it has
            // joined, so it is neither counted nor given levels.
            device->AddToGroup(kGroup, 0);
            // Only the devices the scene views walk to make columns.
            std::vector<CXNode*> kept;
            device->GetChannels(kept, filter, 0);
            if (kept.size() != 1)
                continue;
            // A level in every other scene and a colour in the first block.
            for (uint32_t scene = 0; scene < 128; scene += 2) {
                // A fresh value for each scene. Scenes 0, 2 and so on up to 14 get the XY colour,
                // eight in all; the other 56 even scenes are stored with a default-constructed
                // one.
                ColourValue colour;
                if (scene < 16)
                    colour.SetXY(0.31, 0.33);
                // The shift binds tighter than the OR, so the scene number goes in from bit 8
                // upwards: scene 2 adds 0x200 to the group's word.
                device->StoreSceneLevel(BigSceneType(kGroup, 0, 0, 0).Word() | scene << 8, 25600, &colour, false);
            }
            devices.push_back(device);
            if (++placed == kGroupDevices)
                break;
        }
        // Run once, after the loop has finished adding devices to the group.
        design->BuildGroupAssociations();
        CXNode::SetAppRoot(design.get());
    }
    // The base class and its members are destroyed after this body, so the app root is cleared
    // while the design it points to can still be compared.
    ~Fixture()
    {
        if (CXNode::GetAppRoot() == design.get())
            CXNode::SetAppRoot(nullptr);
    }
    std::vector<CDevice*> devices;
};

// The level texts and swatches of the cells that fit, read from the same devices.
int PlainPaint(QImage& image, const std::vector<CDevice*>& devices)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "SceneTableBench");
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    int cells = 0;
    // 1080 / 20 is 54, less the four rows left blank at the top: 50 rows.
    const int rows = kHeight / kRowHeight - 4;
    // 1920 / 48 is 40, less the two columns left blank on the left: 38 of the 500 devices. A full
    // pass therefore draws 50 * 38 = 1900 cells.
    const size_t columns = std::min(devices.size(), static_cast<size_t>(kWidth / kColumnWidth - 2));
    for (int row = 0; row < rows; ++row) {
        // The row number is the scene number, placed from bit 8 as in the fixture: row 3 adds
        // 0x300. Odd rows ask for scenes in which the fixture stored no level.
        const uint32_t word = BigSceneType(BenchGroupDesign::kGroup, 0, 0, 0).Word() | static_cast<uint32_t>(row) << 8;
        const int top = (row + 4) * kRowHeight;
        for (size_t column = 0; column < columns; ++column) {
            // Declared per cell so that the colour kind found for one cell cannot give the next
            // one a swatch.
            ColourValue colour;
            const uint16_t level = devices[column]->GetEditSceneLevel(word, colour, false);
            const int left = static_cast<int>(column + 2) * kColumnWidth;
            // The swatch is 14 x 14 pixels, since 20 - 6 is 14. Its colour is fixed: the stored XY
            // value decides whether it is drawn, not how it looks.
            if (colour.GetKind() == kColourXY)
                painter.fillRect(left + 3, top + 3, 14, kRowHeight - 6, QColor(240, 230, 200));
            painter.setPen(Qt::black);
            painter.drawText(left + 20, top + metrics.ascent(),
                             QString::fromStdString(SceneCellText::FormatLevel(level, false)));
            ++cells;
        }
    }
    return cells;
}

void BM_RepaintSceneTableOfAGroup(benchmark::State& state)
{
    // Outlives the table declared below, which shows the devices of this fixture's design.
    Fixture fixture;
    if (fixture.devices.size() != kGroupDevices) {
        state.SkipWithError("the design with its group could not be made");
        return;
    }
    SceneViewFilter::filterLocked = 0;
    // The group is chosen before the table is made and rebuilt, since the check further down
    // expects one column for each of its devices.
    CViewManager::SetGroupToFilterBy(BenchGroupDesign::kGroup, true);
    CSceneTable table;
    if (table.Create(nullptr) != 0) {
        state.SkipWithError("the scene table could not be made");
        return;
    }
    table.viewport()->resize(kWidth, kHeight);
    table.resize(kWidth + table.width() - table.viewport()->width(),
                 kHeight + table.height() - table.viewport()->height());
    table.RebuildView(true);
    GetObserverNotification().DispatchPending();
    // Both counts must match exactly: 500 columns, and 128 rows for scenes 0 to 127. A table
    // showing anything else would be timed on different content from the plain loop's.
    if (table.GetColumnCount() != static_cast<int32_t>(kGroupDevices) || table.GetRowCount() != 128) {
        state.SkipWithError(("the table does not show the group: " + std::to_string(table.GetColumnCount()) + " x " + std::to_string(table.GetRowCount())).c_str());
        return;
    }
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    double tableTime = 0;
    double plainTime = 0;
    int cells = 0;
    // Each pass times both sides back to back, so a slow spell of the machine tends to touch both.
    // Only the table's seconds go to SetIterationTime; the plain loop's time reaches the results
    // through the ratio alone.
    for (auto _ : state) {
        auto start = Clock::now();
        cells = PlainPaint(plain, fixture.devices);
        plainTime += Seconds(start);
        start = Clock::now();
        table.Paint(true, true);
        const double seconds = Seconds(start);
        tableTime += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["columns"] = table.GetColumnCount();
    // The count from the last pass. It is the same in each pass, as the devices and the image size
    // do not change.
    state.counters["plain_cells"] = cells;
    // A ratio of the summed times, not a mean of the ratios per pass: 40 ms against 20 ms in total
    // gives 2. With no measured plain time it reports 0 and avoids the division.
    state.counters["ratio_vs_plain"] = plainTime > 0 ? tableTime / plainTime : 0;
}
// Manual time makes the library report the seconds set in the loop, which keeps the plain drawing
// out of the figure. The fixed count of 10 replaces the library's own choice of iterations.
BENCHMARK(BM_RepaintSceneTableOfAGroup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}

// The routing view over 4096 routing entries sorted by name, offscreen in a
// 1920 x 1080 viewport: its rebuild of the rows (RefreshRoutingEntries) and a
// full repaint, against collecting the same children, sorting them by name
// and drawing the eight texts of the rows that fit into a QImage in a plain
// loop in the same run (the counter ratio_vs_plain is the view's time over
// the plain loop's).
#include <benchmark/benchmark.h>

#include "bench/BenchGridView.h"
#include "bench/BenchWindows.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ObserverNotification.h"
#include "logic/XEventBase.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "products/RoutingEntries.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/grids/RoutingView.h"

namespace {

constexpr uint32_t kEntries = 4096;
constexpr uint32_t kSceneLink = 6;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRowHeight = 22;
// 1920 / 8 gives 240 pixels, so the eight columns of the plain loop fill the width exactly.
constexpr int kColumnWidth = kWidth / 8;

// The container pointer doubles as the success flag: an empty folder path or a failed BuildDesign
// leaves it null, and an entry that cannot be made sets it back to null. The benchmark tests that
// pointer and nothing else, so a new setup step that can fail has to leave it null as well.
struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, {1, 0, 0, 0, true})) {
            design.reset();
            return;
        }
        // Set only after the failure return above, so this constructor never publishes a design it
        // has already reset.
        CXNode::SetAppRoot(design.get());
        container = design->GetLocalDomain()->GetRoutingsContainer();
        std::vector<uint32_t> numbers(kEntries);
        for (uint32_t i = 0; i < kEntries; ++i)
            numbers[i] = i;
        // The entries are created out of name order, which leaves real work for the sort on both
        // sides. The fixed seed repeats the same order on every run with the same standard
        // library.
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "RoutingPaneBench");
        for (uint32_t number : numbers) {
            // Declared inside the loop so that each call starts from 0xFFFF, whatever the previous
            // call left in the variable.
            uint32_t address = 0xFFFF;
            // The numbers are not padded, so order by name is not order by number: "Sample entry
            // 10" sorts before "Sample entry 2".
            if (CreateRoutingEntry(kSceneLink, container, address, 1, "Sample entry " + std::to_string(number)) ==
                nullptr) {
                container = nullptr;
                return;
            }
        }
    }
    // The order matters. The app root is cleared while the design still exists, and the design is
    // reset by hand because its member destructor would run only after this body, when the
    // products are already unloaded.
    ~Fixture()
    {
        if (CXNode::GetAppRoot() == design.get())
            CXNode::SetAppRoot(nullptr);
        design.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder folder{"tessary-routing-pane-bench"};
    std::unique_ptr<CSysXRoot> design;
    CXParent* container = nullptr;
};

// The children collected and sorted by name, and the eight texts of the rows
// that fit drawn cell by cell.
int PlainPaint(QImage& image, CXParent& container)
{
    // Held until the function returns, because the raw child pointers are still read while the
    // rows are drawn.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "RoutingPaneBench");
    std::vector<CXNode*> children;
    container.GetChildren(children);
    std::vector<std::pair<std::string, CXEventBase*>> named;
    named.reserve(children.size());
    // Children that are not a CXEventBase are left out. Each name is fetched once here, so the
    // sort compares stored strings and does not ask the entries again at every comparison.
    for (CXNode* child : children)
        if (auto* entry = dynamic_cast<CXEventBase*>(child))
            named.emplace_back(entry->GetNameAtAddress(0), entry);
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    int cells = 0;
    // 1080 / 22 is 49, less one for the blank band at the top: 48 rows, or 384 cells. The last row
    // starts at 48 * 22 = 1056 and ends at 1078, inside the image.
    const size_t rows = std::min(named.size(), static_cast<size_t>(kHeight / kRowHeight - 1));
    for (size_t row = 0; row < rows; ++row) {
        CXEventBase& entry = *named[row].second;
        // The fourth text is empty but keeps its place, so the name stays at index 2 and each row
        // still makes eight drawText calls.
        const std::string texts[8] = {std::to_string(entry.GetRefNumber() + 1),
                                      std::to_string(entry.GetAddress() + 1),
                                      entry.GetName(0),
                                      std::string(),
                                      entry.GetSummaryText(),
                                      entry.GetActionDescription(),
                                      entry.GetConditionRefText(),
                                      entry.GetStatusText()};
        const int top = static_cast<int>(row + 1) * kRowHeight;
        for (int column = 0; column < 8; ++column) {
            painter.setPen(Qt::gray);
            painter.drawLine(column * kColumnWidth, top + kRowHeight - 1, (column + 1) * kColumnWidth - 1,
                             top + kRowHeight - 1);
            painter.setPen(Qt::black);
            // This drawText overload takes the baseline, so the ascent is added to bring the top
            // of the text just below the top of the row.
            painter.drawText(column * kColumnWidth + 1, top + 1 + metrics.ascent(),
                             QString::fromStdString(texts[column]));
            ++cells;
        }
    }
    return cells;
}

void BM_RefreshAndRepaintSortedByName(benchmark::State& state)
{
    // Declared before the view so that it is destroyed after it: the view observes a node that the
    // fixture's design owns.
    Fixture fixture;
    if (fixture.container == nullptr) {
        state.SkipWithError("the design with its routing entries could not be made");
        return;
    }
    CRoutingView view;
    if (view.Create(nullptr) != 0) {
        state.SkipWithError("the routing view could not be made");
        return;
    }
    benchgrid::SizeViewport(view, kWidth, kHeight);
    GridMetrics& metrics = view.OwnDimensions().Metrics();
    // Index 2 is also where the plain loop puts the name. The sort is chosen before the node is
    // observed, so that the view is already set to it when its rows are first checked.
    metrics.sortColumn = 2;
    metrics.sortDirection = 1;
    view.SetObservedNode(fixture.container);
    // Pending notifications are delivered before the row count is read, and so before any timing
    // starts.
    GetObserverNotification().DispatchPending();
    // A lower bound and not an exact count: further rows are accepted, missing ones are not.
    if (view.GetRowCount() < static_cast<int32_t>(kEntries)) {
        state.SkipWithError("the view does not show the entries");
        return;
    }
    // Allocated once outside the timed calls. PlainPaint fills it with white each time, so nothing
    // carries over from one pass to the next.
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    benchgrid::TimeViewAgainstPlain(
        state, view, [&] { return PlainPaint(plain, *fixture.container); },
        [&] {
            view.RefreshRoutingEntries(false, false);
            view.Paint(true, true);
        });
}
BENCHMARK(BM_RefreshAndRepaintSortedByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}

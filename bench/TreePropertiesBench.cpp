// The device tree and the properties view on a generated design of 4096
// devices (16 routers, 4 DALI lines of 64 devices each), offscreen:
// - every device selected and the merged properties view built, against
//   building the same merged items without the view in the same run (the
//   counter ratio_vs_items is the view's time over the items' time);
// - the device tree's first fill, every item expanded, reported per 1000 items.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesView.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/trees/XTreeDevice.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr sampledesign::Shape kShape{16, 16, 4, 64, true};


// The constructor builds everything the two benchmarks share. A missing temporary folder or a
// failed build leaves design null and devices empty, which both benchmarks answer by skipping with
// an error. The folder is declared first, so it is destroyed after the design whose product data
// was loaded from it.
struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, kShape))
            design.reset();
        else
            devices = sampledesign::LineDevices(design.get());
    }

    TempFolder folder{"tessary-tree-properties-bench"};
    std::unique_ptr<CSysXRoot> design;
    std::vector<CXNode*> devices;
};

// Gives the view the same node list that the model gets directly, so both timings cover one and
// the same selection.
struct AllDevices : IPropertiesSelectionSource {
    std::vector<CXNode*> GetSelection() override { return nodes; }
    std::vector<CXNode*> nodes;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_MergedPropertiesOfAllDevices(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.design || fixture.devices.empty()) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    AllDevices source;
    source.nodes = fixture.devices;
    double viewTime = 0, itemsTime = 0;
    for (auto _ : state) {
        {
            // The baseline: the items alone, without a view. The model is made before the clock
            // starts and is gone before the view is timed.
            CPropertiesViewModel model;
            const auto start = Clock::now();
            model.SetSelection(fixture.devices);
            model.Rebuild();
            itemsTime += Seconds(start);
        }
        CPropertiesView view;
        const auto start = Clock::now();
        view.ScheduleRebuild(&source, true, false);
        // Events are processed inside the timed span, so that work the call above leaves to the
        // event loop is counted.
        QCoreApplication::processEvents();
        const double seconds = Seconds(start);
        viewTime += seconds;
        state.SetIterationTime(seconds);
        view.ForgetSource(&source);
    }
    state.counters["devices"] = static_cast<double>(fixture.devices.size());
    // Both sums cover the same iterations: 300 ms of view time over 200 ms of items time gives
    // 1.5. A zero items time gives 0 instead of a division by zero.
    state.counters["ratio_vs_items"] = itemsTime > 0 ? viewTime / itemsTime : 0;
}
BENCHMARK(BM_MergedPropertiesOfAllDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Expands the parent before its children, depth first. The item is dereferenced at once, so it
// must not be null.
void ExpandAll(QTreeWidgetItem* item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandAll(item->child(i));
}

// Counts the item itself and all its descendants: a root with two leaves gives 1 + 1 + 1 = 3.
int CountItems(const QTreeWidgetItem* item)
{
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += CountItems(item->child(i));
    return count;
}

void BM_DeviceTreeFirstFill(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.design) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    double seconds = 0;
    int items = 0;
    for (auto _ : state) {
        CXTreeDevice tree;
        const auto start = Clock::now();
        {
            // The global node lock is held only while the tree reads the design, not while the
            // items are expanded.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
            tree.SetDeviceRoot(fixture.design.get());
        }
        ExpandAll(tree.topLevelItem(0));
        const double elapsed = Seconds(start);
        seconds += elapsed;
        // Counted after the clock is read, so the walk is not part of the result.
        items = CountItems(tree.topLevelItem(0));
        state.SetIterationTime(elapsed);
    }
    state.counters["items"] = items;
    // Average time divided by thousands of items: 0.6 s over 3 iterations with 20000 items is 200
    // ms / 20 = 10.
    state.counters["ms_per_1000_items"] =
        items > 0 ? seconds * 1000.0 / static_cast<double>(state.iterations()) / (items / 1000.0) : 0;
}
BENCHMARK(BM_DeviceTreeFirstFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        // The design goes before the products that its nodes were built from.
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}

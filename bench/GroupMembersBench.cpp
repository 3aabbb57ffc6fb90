// The groups list opening a group that holds all 16384 devices of a generated
// design of 64 routers with 4 DALI lines of 64 devices each, offscreen,
// against filling a QStandardItemModel with the same four texts per member,
// read from the same nodes, in the same run (the counter
// ratio_vs_standard_model is the list's time over the plain model's).
#include <benchmark/benchmark.h>

#include "bench/BenchGroupDesign.h"
#include "bench/BenchListBaseline.h"
#include "bench/BenchWindows.h"

#include <QStandardItemModel>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/trees/GroupsList.h"
#include "ui/trees/XListColumns.h"
#include "ui/trees/XListModel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kDevices = BenchGroupDesign::kDevices;
constexpr uint32_t kAllDevicesGroup = BenchGroupDesign::kGroup;

struct Fixture : BenchGroupDesign {
    Fixture() : BenchGroupDesign("tessary-group-members-bench", "All devices")
    {
        // As an ordinary start leaves it: a load keeps its groups in the system's membership list.
        GetApplicationState().SetStartUpMode(5);
        if (group == nullptr)
            return;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        for (CXNode* device : sampledesign::LineDevices(design.get()))
            device->AddToGroup(kAllDevicesGroup, 0);
        design->BuildGroupAssociations();
    }
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OpenGroupOfAllDevices(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.group == nullptr || fixture.group->GetAssociatedNodes().size() != kDevices) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    CGroupsList list;
    list.resize(800, 600);
    double listTime = 0;
    double plainTime = 0;
    int rows = 0;
    for (auto _ : state) {
        {
            // The same texts read from the same members into the plain model.
            QStandardItemModel model(0, 4);
            const auto start = Clock::now();
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
            FillWithListTexts(model, fixture.group->GetAssociatedNodes());
            plainTime += Seconds(start);
        }
        list.SetSourceNode(fixture.groups);
        list.Populate(fixture.groups);
        const auto start = Clock::now();
        list.Populate(fixture.group);
        const double seconds = Seconds(start);
        listTime += seconds;
        state.SetIterationTime(seconds);
        rows = list.Model().rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["ratio_vs_standard_model"] = plainTime > 0 ? listTime / plainTime : 0;
}
BENCHMARK(BM_OpenGroupOfAllDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}

// The node list's Populate over a groups container of 4096 groups, offscreen,
// against filling a QStandardItemModel with the same four texts per group,
// read from the same nodes, in the same run (the counter
// ratio_vs_standard_model is the list's time over the plain model's).
#include <benchmark/benchmark.h>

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
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListColumns.h"
#include "ui/trees/XListModel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kGroups = 4096;
// Numbers above the sample's own groups.
constexpr uint32_t kFirstNumber = 16;

struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, sampledesign::kSampleShape)) {
            design.reset();
            return;
        }
        groups = design->GetLocalDomain()->GetGroupsContainer();
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        for (uint32_t i = 0; groups != nullptr && groups->GetChildCount() < kGroups; ++i)
            if (sampledesign::Place(*groups, CProductId(SF_Group, 0), kFirstNumber + i, "Group " + std::to_string(i)) == nullptr)
                break;
    }

    TempFolder folder{"tessary-node-list-bench"};
    std::unique_ptr<CSysXRoot> design;
    CXParent* groups = nullptr;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PopulateGroupsContainer(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.groups == nullptr || fixture.groups->GetChildCount() != kGroups) {
        state.SkipWithError("the groups could not be generated");
        return;
    }
    CXList list;
    list.resize(800, 600);
    list.SetSourceNode(fixture.groups);
    double listTime = 0;
    double plainTime = 0;
    int rows = 0;
    for (auto _ : state) {
        {
            // The same texts read from the same nodes into the plain model.
            QStandardItemModel model(0, 4);
            const auto start = Clock::now();
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
            std::vector<CXNode*> children;
            fixture.groups->GetChildren(children);
            FillWithListTexts(model, children);
            plainTime += Seconds(start);
        }
        const auto start = Clock::now();
        list.Populate(fixture.groups);
        const double seconds = Seconds(start);
        listTime += seconds;
        state.SetIterationTime(seconds);
        rows = list.Model().rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["ratio_vs_standard_model"] = plainTime > 0 ? listTime / plainTime : 0;
}
BENCHMARK(BM_PopulateGroupsContainer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}

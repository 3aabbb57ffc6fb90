// The stairwell wizard generating a stairwell of 64 floors (254 routing
// entries) in a generated design of 64 routers with 4 DALI lines of 64
// devices each whose local node holds 4000 routing entries, against
// serialising those 4000 entries once, in the same run (the counter
// ratio_vs_serialise_once is the generation's time over the serialisation's).
// Every entry the generator writes is checked against each local entry.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "bench/BenchLargeDesign.h"
#include "bench/BenchRun.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "products/RoutingEntries.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/wizards/Wizard.h"

namespace {

constexpr uint32_t kLocalEntries = 4000;
constexpr uint32_t kFloors = 64;
// A presence and an own-group entry per floor, two joining each pair of floors: 254.
constexpr uint32_t kEntriesGenerated = 2 * kFloors + 2 * (kFloors - 1);
// Target groups above the design's own groups.
constexpr int32_t kStartingGroup = 1000;
constexpr int32_t kGroupRedirect = 2;

struct Fixture : BenchLargeDesign {
    Fixture() : BenchLargeDesign("tessary-wizard-generate-bench")
    {
        if (design == nullptr)
            return;
        routings = design->GetLocalDomain()->GetRoutingsContainer();
        if (routings == nullptr) {
            design.reset();
            return;
        }
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        // Group redirects between the design's devices' groups, none of them a
        // stairwell's: the generator finds no duplicate and writes every entry.
        uint32_t address = 0xFFFF;
        const uint32_t more = kLocalEntries - routings->GetChildCount();
        CreateRoutingEntry(kGroupRedirect, routings, address, more, "Local");
        if (routings->GetChildCount() != kLocalEntries)
            design.reset();
    }

    CXParent* routings = nullptr;
};

void BM_GenerateStairwell(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.design == nullptr) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    CXNode* savedAppRoot = CXNode::GetAppRoot();
    CXNode::SetAppRoot(fixture.design.get());
    std::vector<CXNode*> entries;
    fixture.routings->GetChildren(entries);
    uint32_t written = 0;
    const PairedTimes times = TimePairs(
        state,
        [&] {
            CWizard wizard("Stairwell");
            wizard.m_AreaModel.m_Kind = AreaStairwell;
            wizard.m_AreaModel.m_StartingGroup = kStartingGroup;
            wizard.m_AreaModel.m_Prefix = "Stairs";
            for (uint32_t floor = 1; floor < kFloors; ++floor)
                wizard.m_AreaModel.AddLink(floor, floor + 1, -1, false);
            wizard.Generate();
            written = wizard.m_EventsDocument["operations"].Size();
        },
        [&] {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
            for (CXNode* entry : entries) {
                rapidjson::Document object(rapidjson::kObjectType);
                entry->Serialize(object, object.GetAllocator(), {});
                benchmark::DoNotOptimize(object.MemberCount());
            }
        });
    CXNode::SetAppRoot(savedAppRoot);
    if (written != kEntriesGenerated)
        state.SkipWithError("the stairwell did not give its 254 entries");
    state.counters["entries"] = written;
    state.counters["ratio_vs_serialise_once"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_GenerateStairwell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    sampledesign::UnloadProducts();
    return result;
}

// The group check and repair of the root over a generated workgroup: 100
// routers (50 in 192.0.2.0/24 and 50 in 198.51.100.0/24, clusters of 16
// addresses), each with one DALI subnet that uses groups 1 to 500 and a
// groups container holding the 500 records a sound design gives it (every
// cluster of the workgroup, the router members of its own cluster). The
// check finds nothing, so the figures are those of the walk itself: every
// router's own claims, then every router's claims judged by the 99 others.
//
// Against it, in the same run, a single pass over the same records that only
// counts them. Each is run with the group log lines passed (every level and
// sub-feature of the groups feature) and with the groups feature off.
//
// Beside them the clean-up of the condition groups on the same design: every
// router's conditions reference the 500 groups its subnet uses, and the
// design's logic counts as changed with removal, so each run tests every
// router's 500 references for removal and joins each again (the design has
// no routing sequences or group links: those steps find nothing to do). The
// sound design stays sound, so every run does the same work.
//
// Counters: ms_per_run (one check, repair or clean-up), ms_per_run_count (the counting
// pass), ratio_vs_count (the first over the second), records and problems.
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/tables/ModuleContainers.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kRouters = 100;
constexpr uint32_t kGroups = 500;
constexpr uint32_t kClusterMask = 0xFFFFFFF0; // 255.255.255.240
constexpr uint32_t kNetworkA = 0xC0000200;    // 192.0.2.0
constexpr uint32_t kNetworkB = 0xC6336400;    // 198.51.100.0
// AddSubNode's flags for a record: defaults set, children created, changed.
constexpr uint32_t kAddFlags = 7;

uint32_t RouterAddress(uint32_t i)
{
    return i < kRouters / 2 ? kNetworkA + 1 + i : kNetworkB + 1 + (i - kRouters / 2);
}
uint32_t RouterMember(uint32_t i)
{
    return 1000 + i;
}

// A DALI subnet that uses groups 1 to kGroups, and whose conditions refer to them.
class UsingSubnet : public standin::StandInNode {
public:
    explicit UsingSubnet(uint32_t id) : StandInNode(standin::kDaliSubnetKind, id) {}
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        for (uint32_t group = 1; group <= kGroups; ++group)
            list.push_back(group);
    }
    bool IsInGroup(uint32_t group, uint32_t /*context*/) const override { return group >= 1 && group <= kGroups; }
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override { GetGroups(list); }
};

CXGroups* AddGroupsContainer(CXDomain* router)
{
    auto groups = std::make_unique<CXGroups>(CProductId(CXGroups::kKind), CXGroups::kAddress, nullptr);
    CXGroups* raw = groups.get();
    if (!router->AddSubNode(raw))
        return nullptr;
    groups.release();
    return raw;
}

CXDomain* MakeRouter(uint32_t address, bool design)
{
    auto* router = new CXDomain(CProductId(standin::kRouterKind), address & CXDomain::kRouterIdMask, nullptr);
    router->SetFlag(CXNode::Design, design);
    router->SetIPv4(IPv4(address));
    router->SetClusterMask(IPv4(kClusterMask));
    return router;
}

// A record placed as a loaded design places it: its lists filled directly,
// without the per-member log lines of an edit.
void PlaceRecord(CXGroups* groups, uint32_t number, const std::vector<uint32_t>& clusters,
                 const std::vector<uint32_t>& members)
{
    auto record = std::make_unique<CXGroup>(CXGroup::kGroupKind, number);
    CXGroup* raw = record.get();
    if (!groups->AddSubNode(raw, kAddFlags))
        return;
    record.release();
    if (CGroupMemb* list = raw->GetClusterMembers())
        for (const uint32_t cluster : clusters)
            list->AddMember(NetU32(cluster).Stored(), false);
    if (CGroupMemb* list = raw->GetRouterMembers())
        for (const uint32_t member : members)
            list->AddMember(NetU32(member).Stored(), false);
}

struct Fixture {
    Fixture()
    {
        standin::RegisterStandInProducts();
        CNodeFactory& factory = GetNodeFactory();
        RegisterNodeClassConstructor(factory, "CXGroups", &MakeNodeOfClass<CXGroups>);
        RegisterNodeClassConstructor(factory, "CXGroup", &MakeNodeOfClass<CXGroup>);
        CXGroups::InstallServices();
        GetApplicationState().SetUserMode(kUserLevelLowest);

        root = std::make_unique<standin::CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        CXDomain* local = MakeRouter(kNetworkA + 0xFE, true);
        root->SetLocalDomain(local, true);
        local->SetParent(root.get());
        local->SetFlag(CXNode::Design, true);
        CXGroups* localGroups = AddGroupsContainer(local);
        // The design's routing-entry and schedule containers: the clean-up runs its steps.
        local->AddSubNode(new standin::Branch(CXDomain::kRoutingsId));
        local->AddSubNode(new standin::Branch(CXDomain::kSchedulerId));
        localDomain = local;

        std::vector<uint32_t> clusters;
        for (uint32_t i = 0; i < kRouters; ++i) {
            const uint32_t cluster = RouterAddress(i) & kClusterMask;
            if (clusters.empty() || clusters.back() != cluster)
                clusters.push_back(cluster);
        }
        for (uint32_t i = 0; i < kRouters; ++i) {
            CXDomain* router = MakeRouter(RouterAddress(i), false);
            router->SetRouterMemberId(RouterMember(i));
            root->AddRouter(router);
            router->AddSubNode(new UsingSubnet(1));
            routers.push_back(router);
            containers.push_back(AddGroupsContainer(router));
        }
        for (uint32_t group = 1; group <= kGroups; ++group)
            PlaceRecord(localGroups, group, clusters, {});
        for (uint32_t i = 0; i < kRouters; ++i) {
            const uint32_t own = RouterAddress(i) & kClusterMask;
            std::vector<uint32_t> siblings;
            for (uint32_t j = 0; j < kRouters; ++j) {
                if ((RouterAddress(j) & kClusterMask) == own)
                    siblings.push_back(RouterMember(j));
            }
            for (uint32_t group = 1; group <= kGroups; ++group)
                PlaceRecord(containers[i], group, clusters, siblings);
        }
        saved = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
    }
    ~Fixture()
    {
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, saved);
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }

    void SetLogging(bool on)
    {
        DiagnosticsFeatureEntry entry = saved;
        entry.enabled = on ? 1 : 0;
        entry.maxLevel = on ? static_cast<uint16_t>(DL_DETAIL) : saved.maxLevel;
        entry.subFeatureMask = on ? 0xFFFFFFFF : saved.subFeatureMask;
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, entry);
    }

    // The baseline: every record of every router visited once and counted.
    uint64_t CountRecords() const
    {
        uint64_t count = 0;
        std::vector<CXNode*> children;
        for (const CXGroups* groups : containers) {
            children.clear();
            groups->GetChildren(children);
            for (const CXNode* child : children)
                count += child != nullptr ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<standin::CapturingRoot> root;
    CXDomain* localDomain = nullptr;
    std::vector<CXDomain*> routers;
    std::vector<CXGroups*> containers;
    DiagnosticsFeatureEntry saved;
};

// The work's time per run against the counting pass over the same records.
void ReportTimes(benchmark::State& state, const PairedTimes& times, uint64_t records)
{
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_per_run"] = times.work / runs / 1e6;
    state.counters["ms_per_run_count"] = times.baseline / runs / 1e6;
    state.counters["ratio_vs_count"] = times.baseline > 0 ? times.work / times.baseline : 0;
    state.counters["records"] = static_cast<double>(records);
}

void RunGroupCheck(benchmark::State& state, bool repair, bool logging)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    fixture.SetLogging(logging);
    int problems = 0;
    uint64_t records = 0;
    const PairedTimes times = TimePairs(
        state, [&] { problems += fixture.root->ValidateAndRepairGroups(repair); },
        [&] { records = fixture.CountRecords(); benchmark::DoNotOptimize(records); });
    fixture.SetLogging(false);
    ReportTimes(state, times, records);
    state.counters["problems"] = problems;
}

void BM_GroupCheck(benchmark::State& state)
{
    RunGroupCheck(state, false, false);
}
void BM_GroupCheckLogged(benchmark::State& state)
{
    RunGroupCheck(state, false, true);
}
void BM_GroupRepair(benchmark::State& state)
{
    RunGroupCheck(state, true, false);
}
void BM_GroupRepairLogged(benchmark::State& state)
{
    RunGroupCheck(state, true, true);
}

void RunCleanGroups(benchmark::State& state, bool logging)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    fixture.SetLogging(logging);
    uint64_t records = 0;
    const PairedTimes times = TimePairs(
        state,
        [&] {
            fixture.localDomain->SetLogicChanged(2);
            fixture.root->CleanGroups();
        },
        [&] { records = fixture.CountRecords(); benchmark::DoNotOptimize(records); },
        // The joins note their groups and routers for distribution: none is made here.
        [] {
            GetChangedGroupNumbers().clear();
            RoutersToReceiveLogic.clear();
            SetChangesPending(false);
        });
    fixture.SetLogging(false);
    ReportTimes(state, times, records);
}

void BM_CleanGroups(benchmark::State& state)
{
    RunCleanGroups(state, false);
}
void BM_CleanGroupsLogged(benchmark::State& state)
{
    RunCleanGroups(state, true);
}

BENCHMARK(BM_GroupCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupCheckLogged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupRepair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupRepairLogged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CleanGroups)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CleanGroupsLogged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

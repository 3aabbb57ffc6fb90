// Action messages routed by a router's routing-entry container: 4000 entries
// (scene, block and group redirects, scene, block and group links and fixed
// light entries, triggered on 200 groups and acting on 300 others) and a
// script of 1000 routable actions (scene recalls mostly, direct levels and
// maxima) on the trigger groups, each handed to the container's MessageFromQ
// as its queue thread does. What the entries and the lighting messages send is
// recorded by the root and emptied between passes. Against it, in the same
// run, a loop that matches the same actions' probe keys against every entry's
// trigger key one by one, as a container without its trigger map would.
//
// Counters: ns_per_action (the container), ns_per_action_scan (the linear
// scan), actions_per_second and ratio_vs_scan (the container's time over the
// scan's). Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <iterator>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/WfmAction.h"
#include "model/XNode.h"
#include "tests/support/RoutingTestBed.h"

namespace {

constexpr uint32_t kEntries = 4000;
constexpr uint32_t kActions = 1000;
constexpr uint32_t kTriggerGroups = 200;
constexpr uint32_t kActionGroups = 300;

// Entry kinds and the action code their trigger carries.
struct EntryKind {
    uint32_t kind;
    uint8_t code;
};
constexpr EntryKind kKinds[] = {
    {RE_SceneRedirect, 0}, {RE_BlockRedirect, 1}, {RE_GroupRedirect, 2}, {RE_SceneLink, 6},
    {RE_BlockLink, 7},     {RE_GroupLink, 8},     {RE_FixedLight, 14},
};

// The probe key of a code, reduced by its class as the container reduces it.
uint32_t ProbeKey(uint32_t word, uint8_t code)
{
    uint32_t key = (word & 0xFFFFFF00u) | code;
    switch (code) {
    case 1: case 3: case 4: case 7: case 82: case 85: case 96: case 105: return key & 0xFFFFF0FFu;
    case 2: case 5: case 8: case 84: case 86: case 98: return key & 0xFFFF00FFu;
    default: return key;
    }
}

struct Fixture {
    Fixture()
    {
        Lcg random(2718);
        for (uint32_t i = 0; i < kEntries; ++i) {
            const EntryKind& kind = kKinds[i % std::size(kKinds)];
            const auto group = static_cast<uint16_t>(1 + random.Next(kTriggerGroups));
            const auto block = static_cast<uint8_t>(random.Next(4));
            const auto scene = static_cast<uint8_t>(random.Next(16));
            const auto target = static_cast<uint16_t>(1 + kTriggerGroups + random.Next(kActionGroups));
            const uint32_t trigger = BigSceneType(group, block, scene, kind.code).Word();
            const uint32_t action = BigSceneType(target, block, scene, kind.code).Word();
            CXEvent* entry = bed.AddEntry(kind.kind, 2 * (i + 2), trigger, action);
            if (entry == nullptr)
                return;
            triggerKeys.push_back(CXEvents::TriggerKeyOf(*entry));
        }
        for (uint32_t n = 0; n < kActions; ++n) {
            const uint32_t pick = random.Next(10);
            const uint8_t code = pick < 7 ? 14 : pick < 9 ? 36 : 16;
            const auto group = static_cast<uint16_t>(1 + random.Next(kTriggerGroups));
            WfmAction record = routingtest::RoutingBed::Action(group, static_cast<uint8_t>(random.Next(4)),
                                                               static_cast<uint8_t>(random.Next(16)), code);
            record.SetFadeTime(100);
            record.SetValue(static_cast<uint16_t>(random.Next(51201)));
            SysXMsgBuffer buffer{};
            bed.events->BuildAddressEx(buffer.data(), nullptr, false);
            CXMsg msg;
            if (!msg.ChangeTree(buffer.data(), false))
                return;
            msg.AddOperation(SysXMakeOperation(SysXAction, code == 14 ? 14 : 0));
            msg.SetPayload(record.Bytes(), WfmAction::kSize);
            messages.push_back(buffer);
            words.push_back(record.GetScene());
        }
        bed.ClearSent();
    }

    bool Ready() const { return triggerKeys.size() == kEntries && messages.size() == kActions; }

    routingtest::RoutingBed bed;
    std::vector<uint32_t> triggerKeys;
    std::vector<SysXMsgBuffer> messages;
    std::vector<uint32_t> words;
};

void RouteScript(Fixture& fixture)
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), "BM_Routing");
    SysXMsgBuffer work;
    for (const SysXMsgBuffer& message : fixture.messages) {
        // The container may rewrite what it is handed: every action starts from its own copy.
        std::memcpy(work.data(), message.data(), ((message[0] & SYSX_HDR_LENGTH) + 3u) / 4u * 4u);
        CXMsg msg;
        if (msg.ChangeTree(work.data(), false))
            fixture.bed.events->MessageFromQ(msg, nullptr);
    }
}

uint64_t ScanScript(const Fixture& fixture)
{
    uint64_t matches = 0;
    for (const uint32_t word : fixture.words) {
        for (const uint8_t code : CXEvents::kProbeCodes) {
            const uint32_t key = ProbeKey(word, code);
            for (const uint32_t entryKey : fixture.triggerKeys)
                matches += entryKey == key ? 1 : 0;
        }
        benchmark::DoNotOptimize(matches);
    }
    return matches;
}

void BM_Routing(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.Ready()) {
        state.SkipWithError("the routing entries could not be set up");
        return;
    }
    // A pass that sends nothing routed nothing: then there is nothing to measure.
    RouteScript(fixture);
    const size_t sentPerPass = fixture.bed.tree.Sent().size();
    fixture.bed.ClearSent();
    if (sentPerPass == 0) {
        state.SkipWithError("the container sent nothing");
        return;
    }
    // Actions that match no entry would time the lighting messages alone.
    const uint64_t matchesPerPass = ScanScript(fixture);
    if (matchesPerPass == 0) {
        state.SkipWithError("no action matched an entry");
        return;
    }
    const PairedTimes times = TimePairs(
        state, [&] { RouteScript(fixture); }, [&] { benchmark::DoNotOptimize(ScanScript(fixture)); },
        [&] { fixture.bed.ClearSent(); });
    const double actions = static_cast<double>(state.iterations()) * kActions;
    state.counters["entries"] = kEntries;
    state.counters["messages_per_pass"] = static_cast<double>(sentPerPass);
    state.counters["matches_per_pass"] = static_cast<double>(matchesPerPass);
    state.counters["ns_per_action"] = actions > 0 ? times.work / actions : 0;
    state.counters["ns_per_action_scan"] = actions > 0 ? times.baseline / actions : 0;
    state.counters["actions_per_second"] = times.work > 0 ? actions / (times.work / 1e9) : 0;
    state.counters["ratio_vs_scan"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_Routing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

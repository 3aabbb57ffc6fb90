// The group and event sequences of a routing-entry container worked out again
// (CalculateEventSequences with recalculate) for two shapes of 1000 routable
// scene-recall entries: a chain through 1001 groups (one sequence of 1001
// links) and a fan from one group to 1000 others (1000 sequences of two links,
// each compared with every other for containment). Against each, in the same
// run, a plain breadth-first walk of the same group graph from its start group.
//
// Counters: ns_per_entry (the calculation), ns_per_entry_walk (the walk),
// sequences (what the calculation stored) and ratio_vs_walk (the calculation's
// time over the walk's). Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/EventLinkSequence.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "tests/support/RoutingTestBed.h"

namespace {

constexpr uint16_t kEntries = 1000;
constexpr uint8_t kRecall = BigSceneType::kSceneRecall;

struct Shape {
    Shape() : bed(std::make_unique<routingtest::RoutingBed>(true)) {}

    bool Add(uint16_t from, uint16_t to, uint8_t scene)
    {
        CXEvent* entry = bed->NextEntry(RE_FixedLight, BigSceneType(from, 0, scene, kRecall).Word(),
                                        BigSceneType(to, 0, scene, kRecall).Word());
        if (entry == nullptr)
            return false;
        entry->SetOptionBit(CXEventBase::kOptAllowFurtherRouting, true, false);
        graph[from].push_back(to);
        return true;
    }

    std::unique_ptr<routingtest::RoutingBed> bed;
    std::map<uint16_t, std::vector<uint16_t>> graph;
    uint16_t start = 1;
    bool ready = true;
};

struct Fixture {
    Fixture()
    {
        for (uint16_t g = 1; g <= kEntries; ++g)
            chain.ready = chain.ready && chain.Add(g, static_cast<uint16_t>(g + 1), static_cast<uint8_t>(g % 16));
        for (uint16_t g = 2; g <= kEntries + 1; ++g)
            fan.ready = fan.ready && fan.Add(1, g, static_cast<uint8_t>(g % 16));
    }
    Shape chain;
    Shape fan;
};

size_t Calculate(Shape& shape)
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), "BM_EventSequences");
    shape.bed->events->CalculateEventSequences(true);
    std::vector<EventLinkSequence*> stored;
    shape.bed->events->CalculateGroupSequences({}, stored, false, true);
    return stored.size();
}

size_t Walk(const Shape& shape)
{
    std::set<uint16_t> seen{shape.start};
    std::deque<uint16_t> queue{shape.start};
    while (!queue.empty()) {
        const uint16_t group = queue.front();
        queue.pop_front();
        const auto it = shape.graph.find(group);
        if (it == shape.graph.end())
            continue;
        for (const uint16_t next : it->second) {
            if (seen.insert(next).second)
                queue.push_back(next);
        }
    }
    return seen.size();
}

void Run(benchmark::State& state, Shape Fixture::*member, size_t expectedSequences)
{
    Shape& shape = TheBenchFixture<Fixture>().*member;
    if (!shape.ready) {
        state.SkipWithError("the routing entries could not be set up");
        return;
    }
    const size_t sequences = Calculate(shape);
    if (sequences != expectedSequences || Walk(shape) != kEntries + 1u) {
        state.SkipWithError("the sequences are not those of the shape");
        return;
    }
    const PairedTimes times = TimePairs(
        state, [&] { benchmark::DoNotOptimize(Calculate(shape)); }, [&] { benchmark::DoNotOptimize(Walk(shape)); });
    const double entries = static_cast<double>(state.iterations()) * kEntries;
    state.counters["entries"] = kEntries;
    state.counters["sequences"] = static_cast<double>(sequences);
    state.counters["ns_per_entry"] = entries > 0 ? times.work / entries : 0;
    state.counters["ns_per_entry_walk"] = entries > 0 ? times.baseline / entries : 0;
    state.counters["ratio_vs_walk"] = times.baseline > 0 ? times.work / times.baseline : 0;
}

void BM_EventSequencesChain(benchmark::State& state)
{
    Run(state, &Fixture::chain, 1);
}
BENCHMARK(BM_EventSequencesChain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EventSequencesFan(benchmark::State& state)
{
    Run(state, &Fixture::fan, kEntries);
}
BENCHMARK(BM_EventSequencesFan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

// Key events routed through key nodes to actions: a script of 100 000 events
// on the eight keypad keys of a DALI control device under a router, each event
// finding its key as the device does (its key child by index) and running the
// key engine's KeyUp, which picks the key's function and sends it as a routable
// action to the root (which records what it is sent; the record is emptied
// between passes). The keys mix single-press, toggle and touch-dim modes, with
// groups. Against it, in the same run, a loop that only finds the same keys in
// a plain array.
//
// Counters: ns_per_event (the routing), ns_per_event_lookup (the array loop),
// events_per_second and ratio_vs_lookup (the routing's time over the loop's).
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "tests/support/KeyTestBed.h"

namespace {


constexpr uint32_t kKeys = 8;
constexpr uint32_t kEvents = 100000;

struct Fixture {
    Fixture() : bed(kKeys)
    {
        // Key i: group i + 1; keys 0-3 single press, 4-5 toggle block, 6-7 touch-dim solo.
        const uint32_t modes[kKeys] = {0, 0, 0, 0, 2, 2, 5, 5};
        for (uint32_t i = 0; i < kKeys; ++i) {
            CLumivexKey* key = bed.Key(i);
            if (key == nullptr)
                return;
            key->SetKeyMode(modes[i], false);
            for (unsigned function = 0; function < CKeyBase::kFunctionCount; ++function) {
                const uint32_t word = key->GetFunctionWord(function, CKeyBase::kActionWordOf);
                key->SetFunctionWord(function, CKeyBase::kActionWordOf, (word & 0xFFFF) | ((i + 1) << 16), false);
            }
            plain.push_back(key);
        }
        Lcg random(4711);
        for (uint32_t n = 0; n < kEvents; ++n) {
            const uint32_t index = random.Next(kKeys);
            // Short events only, except a touch-dim key's hold now and then.
            const bool hold = index >= 6 && random.Next(4) == 0;
            script.push_back(static_cast<uint8_t>(index | (hold ? CKeyBase::kHoldEventBit : 0)));
        }
        bed.ClearSent();
    }

    keytest::KeyTestBed bed;
    std::vector<CLumivexKey*> plain;
    std::vector<uint8_t> script;
};

// The road of a stand-alone key command: the key child by index, then the key
// engine (the keypad key's own KeyUp hands releases to the device's model).
void RouteScript(Fixture& fixture)
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), "BM_KeyRouting");
    CBaseDaliDE& device = *fixture.bed.device;
    for (const uint8_t event : fixture.script) {
        auto* key = dynamic_cast<CKeyBase*>(device.GetKeyNode(event & 0x1F));
        if (key != nullptr)
            key->CKeyBase::KeyUp(event, 0, 0);
    }
}

uint64_t LookUpScript(const Fixture& fixture)
{
    uint64_t sum = 0;
    for (const uint8_t event : fixture.script) {
        const CLumivexKey* key = fixture.plain[event & 0x1F];
        sum += key->GetID() + (event >> 5);
        benchmark::DoNotOptimize(sum);
    }
    return sum;
}

void BM_KeyRouting(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.plain.size() != kKeys || fixture.script.size() != kEvents) {
        state.SkipWithError("the keys could not be set up");
        return;
    }
    // Every event sends one action: a pass that sends none measures nothing.
    RouteScript(fixture);
    const size_t sentPerPass = fixture.bed.Sent().size();
    fixture.bed.ClearSent();
    if (sentPerPass == 0) {
        state.SkipWithError("the keys sent no action");
        return;
    }
    const PairedTimes times = TimePairs(
        state, [&] { RouteScript(fixture); }, [&] { benchmark::DoNotOptimize(LookUpScript(fixture)); },
        [&] { fixture.bed.ClearSent(); });
    const double routing = times.work;
    const double lookup = times.baseline;
    const double events = static_cast<double>(state.iterations()) * kEvents;
    state.counters["keys"] = kKeys;
    state.counters["actions_per_pass"] = static_cast<double>(sentPerPass);
    state.counters["ns_per_event"] = events > 0 ? routing / events : 0;
    state.counters["ns_per_event_lookup"] = events > 0 ? lookup / events : 0;
    state.counters["events_per_second"] = routing > 0 ? events / (routing / 1e9) : 0;
    state.counters["ratio_vs_lookup"] = lookup > 0 ? routing / lookup : 0;
}
BENCHMARK(BM_KeyRouting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

// The discovery of unaddressed gear on the simulated DALI line of the tests,
// through the whole line engine: the DALI forward frames the discovery puts on
// the bus ("Discover Unaddressed Devices") to find, address and identify 1,
// 16 and 64 new gear, counted exactly (the bus's frame count when the
// discovery ends; the devices' reads that follow are left out).
//
// Against it, the bound of a plain binary search: 24 compares to single out a
// gear, then its search address and PROGRAM SHORT ADDRESS (4 frames) and
// WITHDRAW, 29 frames a gear.
//
// Counters: gear, frames_per_gear, bound_per_gear and ratio_vs_bound (fewer
// frames is better; the discovery also identifies every gear it finds, which
// the bound leaves out). Exact figures, not times.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <cstdint>

#include "subnets/DaliSubnet.h"
#include "subnets/OperationDiscover.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kCompares = 24;
constexpr uint32_t kProgramFrames = 4;
constexpr uint32_t kWithdrawFrames = 1;
constexpr uint32_t kBoundPerGear = kCompares + kProgramFrames + kWithdrawFrames;

// The built-in products, so that the found gear become nodes of their kind.
struct Products {
    Products()
    {
        if (!folder.path.empty())
            sampledesign::LoadBuiltInProducts(folder.path);
    }
    TempFolder folder{"tessary-dali-discover-bench"};
};

// The discovery, noting the bus's frame count when it ends.
class CountedDiscover : public COperationDiscover {
public:
    CountedDiscover(CDaliSubnet* line, const simdali::SimDaliLine& bus, uint32_t& frames, bool& ended)
        : COperationDiscover(line, DiscoverUnaddressedDevices, 0xFF), m_Bus(bus), m_Frames(frames), m_Ended(ended)
    {
    }
    uint32_t CreateTransaction() override
    {
        const uint32_t result = COperationDiscover::CreateTransaction();
        if (result != kResultRunning && !m_Ended) {
            m_Frames = m_Bus.FrameCount();
            m_Ended = true;
        }
        return result;
    }

private:
    const simdali::SimDaliLine& m_Bus;
    uint32_t& m_Frames;
    bool& m_Ended;
};

// The frames of one discovery of that many new gear; 0 when it did not end.
uint32_t DiscoverGear(uint32_t count, uint32_t& found)
{
    simdali::SimDaliLine bus;
    for (uint32_t i = 0; i < count; ++i)
        bus.AddGear(1000 + 17 * i);
    simdali::SimLineSubnet line(bus);
    // The line's own discovery at start is left out: only the one counted runs.
    line.SetDiscoverType(0);
    if (!line.Start())
        return 0;
    const uint32_t before = bus.FrameCount();
    uint32_t atEnd = 0;
    bool ended = false;
    line.RunOnLine([&] { line.StartOperation(new CountedDiscover(&line, bus, atEnd, ended)); });
    if (!line.WaitIdle(120000) || !ended)
        return 0;
    found = 0;
    for (const auto& gear : bus.Gear())
        found += gear->ShortAddress() != simdali::SimDaliGear::kMask ? 1 : 0;
    // A gear without its node was not found as the line means it.
    if (line.GetChildCount() != found)
        found = 0;
    line.KillThreadAndEvents();
    return atEnd - before;
}

void BM_DaliDiscoverFrames(benchmark::State& state)
{
    (void)TheBenchFixture<Products>();
    const auto count = static_cast<uint32_t>(state.range(0));
    uint32_t frames = 0;
    uint32_t found = 0;
    for (auto _ : state)
        frames = DiscoverGear(count, found);
    if (frames == 0 || found != count) {
        state.SkipWithError("the discovery did not address every gear and make its node");
        return;
    }
    const double perGear = static_cast<double>(frames) / count;
    state.counters["gear"] = count;
    state.counters["frames_per_gear"] = perGear;
    state.counters["bound_per_gear"] = kBoundPerGear;
    state.counters["ratio_vs_bound"] = perGear / kBoundPerGear;
}
BENCHMARK(BM_DaliDiscoverFrames)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Products>().reset();
    return result;
}

// The gear model of DALI loads following a line: a script of 100 000 forward
// frames in the mix a driven line carries (level polling of every address,
// status queries, direct levels to addresses and groups, group and broadcast
// scene calls, UP and DOWN runs, DTR loads with scene and fade stores sent
// twice), each frame handed to all 64 loads of the line as the line engine
// does, with the repeat flag set when a frame repeats the one before. Against
// it, in the same run, a loop that only decodes the same frames' address and
// opcode for each of the 64 loads.
//
// Counters: frames_per_second (the model), frames_per_second_decode (the
// decoding loop) and ratio_vs_decode (the model's time over the loop's).
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "devices/DaliFrame.h"
#include "devices/DaliGenericDE.h"
#include "devices/LoadIntDE.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"

namespace {


constexpr uint32_t kLoads = 64;
constexpr uint32_t kFrames = 100000;
constexpr uint32_t kSubFamily = 89;
constexpr uint64_t kGtin = 5012345678917ull;
constexpr uint8_t kPhysicalMinimum = 85;

struct ScriptFrame {
    uint8_t address;
    uint8_t data;
    bool repeat;
};

std::vector<ScriptFrame> RecordedScript()
{
    std::vector<ScriptFrame> frames;
    frames.reserve(kFrames + 8);
    auto add = [&frames](uint8_t address, uint8_t data) {
        const bool repeat = !frames.empty() && frames.back().address == address && frames.back().data == data;
        frames.push_back({address, data, repeat});
    };
    Lcg random(12345);
    uint32_t polled = 0;
    while (frames.size() < kFrames) {
        const uint32_t pick = random.Next(100);
        const auto shortAddress = static_cast<uint8_t>(random.Next(kLoads));
        const auto group = static_cast<uint8_t>(random.Next(16));
        if (pick < 40) {
            add(static_cast<uint8_t>((polled << 1) | 1), DaliCommand::kQueryActualLevel);
            polled = (polled + 1) % kLoads;
        } else if (pick < 50) {
            add(static_cast<uint8_t>((shortAddress << 1) | 1), DaliCommand::kQueryStatus);
        } else if (pick < 65) {
            add(static_cast<uint8_t>(shortAddress << 1), static_cast<uint8_t>(random.Next(255)));
        } else if (pick < 75) {
            add(static_cast<uint8_t>(0x80 | (group << 1)), static_cast<uint8_t>(random.Next(255)));
        } else if (pick < 80) {
            add(static_cast<uint8_t>(0x81 | (group << 1)),
                static_cast<uint8_t>(DaliCommand::kGoToScene + random.Next(16)));
        } else if (pick < 82) {
            add(0xFF, random.Next(2) == 0 ? DaliCommand::kOff : DaliCommand::kRecallMaxLevel);
        } else if (pick < 92) {
            // A held key: a run of UP or DOWN to a group.
            const uint8_t command = random.Next(2) == 0 ? DaliCommand::kUp : DaliCommand::kDown;
            const uint32_t run = 2 + random.Next(6);
            for (uint32_t i = 0; i < run; ++i)
                add(static_cast<uint8_t>(0x81 | (group << 1)), command);
        } else if (pick < 97) {
            add(0xA3, static_cast<uint8_t>(random.Next(255)));
            const auto scene = static_cast<uint8_t>(DaliCommand::kStoreDtrAsScene + random.Next(16));
            add(static_cast<uint8_t>((shortAddress << 1) | 1), scene);
            add(static_cast<uint8_t>((shortAddress << 1) | 1), scene);
        } else {
            add(0xA3, static_cast<uint8_t>(random.Next(16)));
            const uint8_t store = random.Next(2) == 0 ? DaliCommand::kStoreDtrAsFadeTime : DaliCommand::kStoreDtrAsFadeRate;
            add(static_cast<uint8_t>((shortAddress << 1) | 1), store);
            add(static_cast<uint8_t>((shortAddress << 1) | 1), store);
        }
    }
    frames.resize(kFrames);
    return frames;
}

struct Fixture {
    Fixture()
        : product(CProductId(kSubFamily, kGtin), kSubFamily, "Bench LED driver", 2.0, 1, 0, 0, 10.0, kPhysicalMinimum, 1,
                  0.0, std::vector<ColourPoint>{}, std::numeric_limits<double>::quiet_NaN(),
                  std::numeric_limits<double>::quiet_NaN(), 0.0),
          script(RecordedScript())
    {
        for (uint32_t address = 0; address < kLoads; ++address) {
            auto load = std::make_unique<CDaliGenericDE>(kSubFamily, address, &product);
            load->SetDefaults(0);
            // The image of a gear as it leaves the factory.
            load->SetE2Defaults();
            // Four loads in each DALI group.
            load->SetDaliGroupWord(static_cast<uint16_t>(1u << (address % 16)), false);
            shortAddresses.push_back(static_cast<uint8_t>(address));
            groupWords.push_back(load->GetDaliGroupWord());
            loads.push_back(std::move(load));
        }
    }

    CDaliDeviceProductInfo product;
    std::vector<ScriptFrame> script;
    std::vector<std::unique_ptr<CDaliGenericDE>> loads;
    std::vector<uint8_t> shortAddresses;
    std::vector<uint16_t> groupWords;
};

void FollowScript(Fixture& fixture)
{
    for (const ScriptFrame& frame : fixture.script) {
        // Flags 0: a frame of the line, not one a device sent itself.
        const uint8_t bytes[3] = {0, frame.address, frame.data};
        for (const auto& load : fixture.loads)
            load->OnDaliFrame(bytes, 0, frame.repeat ? 1 : 0);
    }
}

// Only what every load decodes of a frame: whether it is addressed, and the opcode.
uint64_t DecodeScript(const Fixture& fixture)
{
    uint64_t sum = 0;
    for (const ScriptFrame& frame : fixture.script) {
        const DaliForwardFrame decoded{frame.address, frame.data};
        for (uint32_t i = 0; i < kLoads; ++i) {
            if (decoded.Selects(fixture.shortAddresses[i], fixture.groupWords[i]))
                sum += decoded.IsDirectArcPower() ? 256u : decoded.data;
        }
        benchmark::DoNotOptimize(sum);
    }
    return sum;
}

void BM_LoadReceiveModel(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.script.size() != kFrames || fixture.loads.size() != kLoads) {
        state.SkipWithError("the line could not be set up");
        return;
    }
    // The script moves the loads off the level they start at.
    FollowScript(fixture);
    size_t moved = 0;
    for (const auto& load : fixture.loads)
        moved += load->GetActualLevel() != CHiResDALI(254u) ? 1 : 0;
    if (moved == 0) {
        state.SkipWithError("the script moved no load");
        return;
    }
    const PairedTimes times =
        TimePairs(state, [&] { FollowScript(fixture); }, [&] { benchmark::DoNotOptimize(DecodeScript(fixture)); });
    state.counters["loads"] = kLoads;
    ReportFrameRates(state, times, kFrames);
}
BENCHMARK(BM_LoadReceiveModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

// The receive model of DALI control devices following a line: a script of
// 100 000 forward frames in the mix a driven line carries to control devices
// (level polls of every address, group commands with UP and DOWN runs, direct
// levels to groups and addresses, broadcasts, the devices' own input frames
// with the frame flag, memory reads and writes with DTR and write enable, and
// now and then a search of the random addresses), each frame handed to all 64
// control devices of the line as the line engine does. The devices are a
// multisensor, a rotary, a dual slider, a button panel and a control panel in
// turn, made by the node factory. Against it, in the same run, a loop that
// only decodes the same frames' address and opcode for each of the 64 devices.
//
// Counters: frames_per_second (the model), frames_per_second_decode (the
// decoding loop) and ratio_vs_decode (the model's time over the loop's).
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliFrame.h"
#include "products/NodeFactory.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kDevices = 64;
constexpr uint32_t kFrames = 100000;

struct ScriptFrame {
    uint8_t address;
    uint8_t data;
    bool flag;
};

std::vector<ScriptFrame> RecordedScript()
{
    std::vector<ScriptFrame> frames;
    frames.reserve(kFrames + 16);
    auto add = [&frames](uint8_t address, uint8_t data, bool flag = false) { frames.push_back({address, data, flag}); };
    Lcg random(54321);
    uint32_t polled = 0;
    while (frames.size() < kFrames) {
        const uint32_t pick = random.Next(100);
        const auto device = static_cast<uint8_t>(random.Next(kDevices));
        const auto command = static_cast<uint8_t>((device << 1) | 1);
        const auto group = static_cast<uint8_t>(random.Next(16));
        if (pick < 30) {
            add(static_cast<uint8_t>((polled << 1) | 1), DaliCommand::kQueryActualLevel);
            polled = (polled + 1) % kDevices;
        } else if (pick < 40) {
            const uint8_t step = random.Next(2) == 0 ? DaliCommand::kUp : DaliCommand::kDown;
            const uint32_t run = 2 + random.Next(6);
            for (uint32_t i = 0; i < run; ++i)
                add(static_cast<uint8_t>(0x81 | (group << 1)), step);
        } else if (pick < 48) {
            add(static_cast<uint8_t>(0x81 | (group << 1)), random.Next(2) == 0 ? DaliCommand::kOff : DaliCommand::kRecallMaxLevel);
        } else if (pick < 58) {
            add(static_cast<uint8_t>(0x80 | (group << 1)), static_cast<uint8_t>(random.Next(255)));
        } else if (pick < 63) {
            add(static_cast<uint8_t>(device << 1), static_cast<uint8_t>(random.Next(255)));
        } else if (pick < 66) {
            add(0xFF, random.Next(2) == 0 ? DaliCommand::kOff : DaliCommand::kRecallMaxLevel);
        } else if (pick < 78) {
            // A device's own input frame: its command 64 + input, with the frame flag.
            add(command, static_cast<uint8_t>(64 + random.Next(9)), true);
        } else if (pick < 88) {
            add(0xA3, static_cast<uint8_t>(16 + random.Next(100)));
            const uint32_t reads = 1 + random.Next(6);
            for (uint32_t i = 0; i < reads; ++i)
                add(command, 154, true);
        } else if (pick < 96) {
            add(0xA3, static_cast<uint8_t>(100 + random.Next(20)));
            add(command, 132, true);
            const uint32_t writes = 1 + random.Next(4);
            for (uint32_t i = 0; i < writes; ++i)
                add(0xC3, static_cast<uint8_t>(random.Next(256)), true);
        } else {
            add(0xA5, 0xFF);
            add(0xB1, static_cast<uint8_t>(random.Next(256)));
            add(0xB3, static_cast<uint8_t>(random.Next(256)));
            add(0xB5, static_cast<uint8_t>(random.Next(256)));
            add(0xA9, 0);
            add(0xAB, 0);
            add(0xA1, 0);
        }
    }
    frames.resize(kFrames);
    return frames;
}

struct Fixture {
    Fixture() : script(RecordedScript())
    {
        sampledesign::LoadBuiltInProducts(empty.path);
        // The classes of the line in turn: multisensor, rotary, dual slider,
        // button panel and control panel.
        const uint32_t kinds[] = {131, 97, 99, 103, 119};
        for (uint32_t address = 0; address < kDevices; ++address) {
            CXNode* node = GetNodeFactory().CreateNodeBySubFamily(kinds[address % std::size(kinds)], address, false);
            std::unique_ptr<CBaseDaliDE> device(dynamic_cast<CBaseDaliDE*>(node));
            if (device == nullptr) {
                delete node;
                continue;
            }
            device->SetDefaults(0);
            device->SetRandomAddress(0x100000u + address * 0x1234u, false);
            shortAddresses.push_back(static_cast<uint8_t>(address));
            devices.push_back(std::move(device));
        }
    }
    ~Fixture()
    {
        devices.clear();
        sampledesign::UnloadProducts();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    TempFolder empty;
    std::vector<ScriptFrame> script;
    std::vector<std::unique_ptr<CBaseDaliDE>> devices;
    std::vector<uint8_t> shortAddresses;
};

void FollowScript(Fixture& fixture)
{
    for (const ScriptFrame& frame : fixture.script) {
        const uint8_t bytes[3] = {static_cast<uint8_t>(frame.flag ? 0x58 : 0x50), frame.address, frame.data};
        for (const auto& device : fixture.devices)
            device->OnDaliFrame(bytes, 0, 0);
    }
}

// Only what every device decodes of a frame: whether it is addressed, and the opcode.
uint64_t DecodeScript(const Fixture& fixture)
{
    uint64_t sum = 0;
    for (const ScriptFrame& frame : fixture.script) {
        const DaliForwardFrame decoded{frame.address, frame.data};
        for (uint32_t i = 0; i < kDevices; ++i) {
            if (decoded.Selects(fixture.shortAddresses[i], 0))
                sum += decoded.IsDirectArcPower() ? 256u : decoded.data;
        }
        benchmark::DoNotOptimize(sum);
    }
    return sum;
}

void BM_ControlReceiveModel(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.script.size() != kFrames || fixture.devices.size() != kDevices) {
        state.SkipWithError("the line could not be set up");
        return;
    }
    // The script must reach the models: memory writes land and state bits move.
    FollowScript(fixture);
    size_t moved = 0;
    for (const auto& device : fixture.devices) {
        for (uint32_t n = 100; n < 120; ++n)
            moved += device->GetDataByte(n) != 0 ? 1 : 0;
    }
    if (moved == 0) {
        state.SkipWithError("the script changed no device");
        return;
    }
    const PairedTimes times =
        TimePairs(state, [&] { FollowScript(fixture); }, [&] { benchmark::DoNotOptimize(DecodeScript(fixture)); });
    state.counters["devices"] = kDevices;
    ReportFrameRates(state, times, kFrames);
}
BENCHMARK(BM_ControlReceiveModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

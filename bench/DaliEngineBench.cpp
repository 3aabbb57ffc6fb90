// The DALI line engine against the simulated line of the tests, 64 gear and
// 64 loads on it, in process and without sleeps: transactions of one
// QUERY ACTUAL LEVEL each, round the addresses, through the whole engine (the
// packet built, handed to the sender, played on the simulated bus, the
// interface's answer read back on the line's queue thread, the frame handed
// to the loads and the history, the reply given to the operation). Against
// it, in the same run, a loop that only encodes the same frames into the
// transmit packet.
//
// A second run without a thread (the engine loops its packets back at once)
// counts the heap allocations while frames are queued, built, dispatched to
// the 64 loads and given back: the engine keeps its pending list, packet,
// replies, receive buffer and list of receivers in fixed or kept storage, so
// the figure per frame is 0. The same run with the history recording shows
// what the history's store and its observers' notice add.
//
// Counters: transactions_per_second, transactions_per_second_encode and
// ratio_vs_encode; allocations_per_frame, bytes_per_frame and
// allocations_per_frame_with_history. Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "devices/LogDE.h"
#include "devices/Operation.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/TempFolder.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_bytes{0};

void* CountedAllocation(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        g_bytes.fetch_add(size, std::memory_order_relaxed);
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocation(size);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr uint32_t kDevices = 64;
constexpr uint32_t kTransactions = 2000;
constexpr uint32_t kLoadKind = 89;
constexpr uint64_t kLoadGtin = 5012345678917ull;
constexpr uint8_t kQuery = 0x54;
constexpr uint8_t kQueryActualLevel = 0xA0;

// The line's own operation: count transactions of one query each.
class QueryRound : public COperation {
public:
    QueryRound(CDaliSubnet& line, uint32_t count) : COperation(nullptr, &line), m_Line(line), m_Count(count) {}

    uint32_t CreateTransaction() override
    {
        if (m_Done == m_Count) {
            Finish();
            return 2;
        }
        const auto address = static_cast<uint8_t>(2 * (m_Done % kDevices) + 1);
        m_Line.SendDaliFrame(kQuery, address, kQueryActualLevel);
        return kResultRunning;
    }
    void HandleTransaction(uint32_t /*reply*/) override
    {
        m_Answered += m_Line.GetReply(0) < 256 ? 1 : 0;
        ++m_Done;
    }

    // Waits until the last transaction has been handled.
    static bool WaitFinished(uint32_t timeoutMs)
    {
        std::unique_lock<std::mutex> lock(FinishLock());
        return FinishedSignal().wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return Finished(); });
    }
    static void Reset()
    {
        std::lock_guard<std::mutex> guard(FinishLock());
        Finished() = false;
        Answered() = 0;
    }
    static uint32_t& Answered()
    {
        static uint32_t answered = 0;
        return answered;
    }

private:
    void Finish()
    {
        std::lock_guard<std::mutex> guard(FinishLock());
        Answered() = m_Answered;
        Finished() = true;
        FinishedSignal().notify_all();
    }
    static std::mutex& FinishLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::condition_variable& FinishedSignal()
    {
        static std::condition_variable signal;
        return signal;
    }
    static bool& Finished()
    {
        static bool finished = false;
        return finished;
    }

    CDaliSubnet& m_Line;
    uint32_t m_Count;
    uint32_t m_Done = 0;
    uint32_t m_Answered = 0;
};

// The built-in products, so that the line and its loads know their families.
struct Products {
    Products()
    {
        if (!folder.path.empty())
            sampledesign::LoadBuiltInProducts(folder.path);
    }
    TempFolder folder{"tessary-dali-engine-bench"};
};

struct Fixture {
    explicit Fixture(bool start)
        : products(TheBenchFixture<Products>()),
          product(CProductId(kLoadKind, kLoadGtin), kLoadKind, "Bench LED driver", 2.0, 1, 0, 0, 10.0, 85, 1, 0.0,
                  std::vector<ColourPoint>{}, std::numeric_limits<double>::quiet_NaN(),
                  std::numeric_limits<double>::quiet_NaN(), 0.0),
          line(bus)
    {
        for (uint32_t address = 0; address < kDevices; ++address) {
            bus.AddGear(address + 1).SetShortAddress(static_cast<uint8_t>(address));
            auto* load = new CDaliGenericDE(kLoadKind, address, &product);
            load->SetDefaults(0);
            load->SetE2Defaults();
            if (!line.AddSubNode(load))
                delete load;
        }
        // The history is made once, as a running line has it.
        (void)line.FindHistoryLog();
        started = line.GetChildCount() == kDevices && (!start || line.Start());
    }

    Products& products;
    CDaliDeviceProductInfo product;
    simdali::SimDaliLine bus;
    simdali::SimLineSubnet line;
    bool started = false;
};

struct RunningFixture : Fixture {
    RunningFixture() : Fixture(true) {}
};
struct LoopbackFixture : Fixture {
    LoopbackFixture() : Fixture(false) {}
};

bool RunRound(RunningFixture& fixture)
{
    QueryRound::Reset();
    fixture.line.RunOnLine([&] { fixture.line.StartOperation(new QueryRound(fixture.line, kTransactions)); });
    return QueryRound::WaitFinished(60000);
}

uint32_t EncodeRound(CDaliSubnet& line)
{
    uint32_t frames = 0;
    for (uint32_t i = 0; i < kTransactions; ++i) {
        frames += line.SendDaliFrame(kQuery, static_cast<uint8_t>(2 * (i % kDevices) + 1), kQueryActualLevel);
        benchmark::DoNotOptimize(line.GetTransmitPacket()[1]);
        // The next packet starts empty.
        line.ResetDriverState();
    }
    return frames;
}

void BM_DaliEngineTransactions(benchmark::State& state)
{
    RunningFixture& fixture = TheBenchFixture<RunningFixture>();
    if (!fixture.started || !RunRound(fixture) || QueryRound::Answered() != kTransactions) {
        state.SkipWithError("the line did not answer every query");
        return;
    }
    // The encoding loop runs on a line without a thread, as the engine's own step does.
    LoopbackFixture& encoder = TheBenchFixture<LoopbackFixture>();
    const PairedTimes times = TimePairs(state, [&] { RunRound(fixture); },
                                        [&] { benchmark::DoNotOptimize(EncodeRound(encoder.line)); });
    const double transactions = static_cast<double>(state.iterations()) * kTransactions;
    state.counters["gear"] = kDevices;
    state.counters["transactions_per_second"] = times.work > 0 ? transactions / (times.work / 1e9) : 0;
    state.counters["transactions_per_second_encode"] = times.baseline > 0 ? transactions / (times.baseline / 1e9) : 0;
    state.counters["ratio_vs_encode"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_DaliEngineTransactions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The heap allocations of one round of transactions, and the frames it carried.
void CountRound(LoopbackFixture& fixture, uint64_t& allocations, uint64_t& bytes, uint64_t& frames)
{
    auto* round = new QueryRound(fixture.line, kTransactions);
    g_allocations = 0;
    g_bytes = 0;
    g_counting = true;
    fixture.line.StartOperation(round);
    g_counting = false;
    allocations += g_allocations;
    bytes += g_bytes;
    frames += kTransactions;
}

void BM_DaliEngineMemoryPerFrame(benchmark::State& state)
{
    LoopbackFixture& fixture = TheBenchFixture<LoopbackFixture>();
    auto* log = dynamic_cast<CLogDE*>(fixture.line.FindHistoryLog());
    if (!fixture.started || log == nullptr) {
        state.SkipWithError("the line could not be set up");
        return;
    }
    // A first round grows what is kept between packets.
    fixture.line.StartOperation(new QueryRound(fixture.line, kDevices));
    uint64_t allocations = 0;
    uint64_t bytes = 0;
    uint64_t frames = 0;
    uint64_t logged = 0;
    uint64_t loggedBytes = 0;
    uint64_t loggedFrames = 0;
    for (auto _ : state) {
        // The engine alone: the history does not record.
        log->SetLogging(CLogDE::kLogOff);
        CountRound(fixture, allocations, bytes, frames);
        // With the history recording every frame: its store and its observers' notice.
        log->SetLogging(CLogDE::kLogMemory);
        CountRound(fixture, logged, loggedBytes, loggedFrames);
    }
    state.counters["allocations_per_frame"] = frames != 0 ? static_cast<double>(allocations) / frames : 0;
    state.counters["bytes_per_frame"] = frames != 0 ? static_cast<double>(bytes) / frames : 0;
    state.counters["allocations_per_frame_with_history"] =
        loggedFrames != 0 ? static_cast<double>(logged) / loggedFrames : 0;
}
BENCHMARK(BM_DaliEngineMemoryPerFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<RunningFixture>().reset();
    BenchFixtureSlot<LoopbackFixture>().reset();
    BenchFixtureSlot<Products>().reset();
    return result;
}

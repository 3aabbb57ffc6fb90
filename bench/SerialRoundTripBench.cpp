// The DALI line on a serial port: transactions of one QUERY ACTUAL LEVEL each
// through the whole path (the engine's packet handed to its sender, written
// to a pseudo-terminal, played on the simulated line behind it, the answer
// read by the receive thread, cut into packets, queued and handed to the
// engine on the line's queue thread, the reply given to the operation).
// Against it, in the same run, the same packets written to a pseudo-terminal
// that only echoes them, each read back before the next goes: what the
// terminal's round trip costs alone.
//
// Counters: transactions_per_second, transactions_per_second_echo and
// ratio_vs_echo. Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "devices/Operation.h"
#include "platform/SerialPort.h"
#include "subnets/Win32DaliSubnet.h"
#include "tests/support/PtyDaliInterface.h"
#include "tests/support/SimDaliLine.h"

namespace {

constexpr uint32_t kGear = 16;
constexpr uint32_t kTransactions = 200;
constexpr uint8_t kQuery = 0x54;
constexpr uint8_t kQueryActualLevel = 0xA0;

uint8_t AddressOf(uint32_t i)
{
    return static_cast<uint8_t>(2 * (i % kGear) + 1);
}

// The progress of one round, shared by the operation and the waiting bench.
struct RoundState {
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    // Deleted before its end: the line started an operation of its own.
    bool deleted = false;
    uint32_t answered = 0;
};

class QueryRound : public COperation {
public:
    // The state is shared: the line deletes the operation after its end was signalled.
    QueryRound(CDaliSubnet& line, std::shared_ptr<RoundState> round)
        : COperation(nullptr, &line), m_Line(line), m_Round(std::move(round))
    {
    }
    ~QueryRound() override
    {
        std::lock_guard<std::mutex> guard(m_Round->lock);
        m_Round->deleted = true;
        m_Round->changed.notify_all();
    }

    uint32_t CreateTransaction() override
    {
        if (m_Done == kTransactions) {
            std::lock_guard<std::mutex> guard(m_Round->lock);
            m_Round->answered = m_Answered;
            m_Round->finished = true;
            m_Round->changed.notify_all();
            return 2;
        }
        m_Line.SendDaliFrame(kQuery, AddressOf(m_Done), kQueryActualLevel);
        return kResultRunning;
    }
    void HandleTransaction(uint32_t /*reply*/) override
    {
        m_Answered += m_Line.GetReply(0) < 256 ? 1 : 0;
        ++m_Done;
    }

private:
    CDaliSubnet& m_Line;
    std::shared_ptr<RoundState> m_Round;
    uint32_t m_Done = 0;
    uint32_t m_Answered = 0;
};

struct Fixture {
    Fixture() : pty(&bus), echo(nullptr), line(0, CWin32DaliSubnet::kCommPort, pty.PortName())
    {
        pty.WithLine([](simdali::SimDaliLine& l) {
            for (uint32_t address = 0; address < kGear; ++address)
                l.AddGear(address + 1).SetShortAddress(static_cast<uint8_t>(address));
        });
        // The line's own polls would only compete with the rounds.
        line.SetDisableBackgroundPolling(true, false);
        line.SetDisableForegroundPolling(true, false);
        if (!pty.IsOpen() || !echo.IsOpen() || line.OpenPort(pty.PortName()) != CWin32DaliSubnet::kConnected)
            return;
        // The line-power message restarts the driver: it goes once the interface has answered the start.
        const simdali::PtyDaliInterface::Bytes start(CDaliSubnet::kStartCommand.begin(),
                                                     CDaliSubnet::kStartCommand.end());
        if (!pty.WaitForPacket([&](const auto& packet) { return packet == start; }) ||
            !WaitOnLine([&] { return (line.GetDriverState() & DriverStarting) == 0; }))
            return;
        pty.SetLinePower(true);
        if (!WaitOnLine([&] { return (line.CXNode::GetNodeStatus() & CDaliSubnet::kStatusMissing) == 0; }))
            return;
        started = echoPort.Open(echo.PortName()) == 0 && echoPort.GetLineSettings() == 0 &&
                  echoPort.SetLineSettings(CWin32DaliSubnet::kBaudRate) == 0 &&
                  echoPort.SetTimeouts(CWin32DaliSubnet::kReadIntervalMs, CWin32DaliSubnet::kWriteTotalMs) == 0;
    }
    ~Fixture()
    {
        line.KillThreadAndEvents();
        line.Disconnect();
    }

    // Asks the test on the line's thread until it holds; false after 10 s.
    template <class Test>
    bool WaitOnLine(Test test)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::mutex lock;
            std::condition_variable ran;
            bool done = false;
            bool holds = false;
            if (!line.PostCall([&] {
                    const bool result = test();
                    std::lock_guard<std::mutex> guard(lock);
                    holds = result;
                    done = true;
                    ran.notify_all();
                }))
                return false;
            std::unique_lock<std::mutex> wait(lock);
            ran.wait(wait, [&] { return done; });
            if (holds)
                return true;
            wait.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // One round through the line, started again when the line's own work
    // took its place; false when it did not end in time.
    bool RunRound()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            auto round = std::make_shared<RoundState>();
            if (RunRoundOnce(round))
                return true;
            std::lock_guard<std::mutex> guard(round->lock);
            if (!round->deleted || round->finished)
                return false;
        }
        return false;
    }

    bool RunRoundOnce(const std::shared_ptr<RoundState>& round)
    {
        bool posted = false;
        // The line may be busy with a poll of its own: the round waits its turn.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!posted && std::chrono::steady_clock::now() < deadline) {
            std::mutex lock;
            std::condition_variable ran;
            bool done = false;
            if (!line.PostCall([&] {
                    if (line.GetCurrentOperation() == nullptr) {
                        line.StartOperation(new QueryRound(line, round));
                        posted = true;
                    }
                    std::lock_guard<std::mutex> guard(lock);
                    done = true;
                    ran.notify_all();
                }))
                return false;
            std::unique_lock<std::mutex> wait(lock);
            ran.wait(wait, [&] { return done; });
        }
        std::unique_lock<std::mutex> wait(round->lock);
        const bool ended = round->changed.wait_for(wait, std::chrono::seconds(60),
                                                   [&] { return round->finished || round->deleted; });
        return ended && round->finished && round->answered == kTransactions;
    }

    // The same packets through the echo, each read back before the next.
    bool EchoRound()
    {
        for (uint32_t i = 0; i < kTransactions; ++i) {
            const uint8_t packet[] = {3, kQuery, AddressOf(i), kQueryActualLevel};
            if (echoPort.Write(packet, sizeof(packet)) != 0)
                return false;
            uint8_t back[sizeof(packet)];
            size_t have = 0;
            while (have < sizeof(back)) {
                size_t got = 0;
                int error = 0;
                if (echoPort.Read(back + have, sizeof(back) - have, 5000, got, error) !=
                    platform::SerialPort::ReadResult::Data)
                    return false;
                have += got;
            }
            benchmark::DoNotOptimize(back[0]);
        }
        return true;
    }

    simdali::SimDaliLine bus;
    simdali::PtyDaliInterface pty;
    simdali::PtyDaliInterface echo;
    CWin32DaliSubnet line;
    platform::SerialPort echoPort;
    bool started = false;
};

void BM_SerialRoundTrip(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    const char* failure = !fixture.started       ? "the line did not come up"
                          : !fixture.RunRound()  ? "the line did not answer every query"
                          : !fixture.EchoRound() ? "the echo did not answer"
                                                 : nullptr;
    if (failure != nullptr) {
        state.SkipWithError(failure);
        return;
    }
    const PairedTimes times = TimePairs(state, [&] { fixture.RunRound(); }, [&] { fixture.EchoRound(); });
    const double transactions = static_cast<double>(state.iterations()) * kTransactions;
    state.counters["gear"] = kGear;
    state.counters["transactions_per_second"] = times.work > 0 ? transactions / (times.work / 1e9) : 0;
    state.counters["transactions_per_second_echo"] = times.baseline > 0 ? transactions / (times.baseline / 1e9) : 0;
    state.counters["ratio_vs_echo"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_SerialRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

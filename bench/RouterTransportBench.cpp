// System messages to a router over loopback TCP: the live transport root
// (127.0.0.4) linked to a simulated router (127.0.0.2) that echoes every
// ping. Each message goes the whole way a ping goes in the program (the
// router node's SendToMe, the root's sending path, its wire form, the link)
// and its echo comes back through the root's read of the link (the frame
// assembled, turned to host order and taken in as a ping reply).
//
// Against it, in the same run, a plain TCP echo (127.0.0.3) and a plain
// client writing the same wire frames: what loopback TCP costs alone.
//
// BM_RouterRoundTrip: one ping at a time, each answered before the next goes.
// Counters: round_trip_us, round_trip_us_echo and ratio_vs_echo.
// BM_RouterBurst: pings written back to back, timed until every echo is back.
// Counters: messages_per_second, messages_per_second_echo and ratio_vs_echo.
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/TCPSocket.h"
#include "bench/BenchLoopback.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMsg.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "system/EthDR.h"
#include "system/XDomain.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using benchloopback::Clock;
using benchloopback::Loopback;
using benchloopback::SocketAddress;
using benchloopback::WaitReadable;

constexpr uint32_t kRoundTrips = 200;
constexpr uint32_t kBurst = 1000;
constexpr uint16_t kPingCommand = 128;
// A wait that runs out means a lost message, not a slow one.
constexpr auto kPatience = 5s;

constexpr uint8_t kRouterLast = 2;
constexpr uint8_t kEchoLast = 3;
constexpr uint8_t kComputerLast = 4;


bool SendEvery(int fd, const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t sent = send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

// The root as the program builds it; anything it would queue for the tree is
// kept, so that a reply taken for something other than a ping shows.
class RecordingRoot : public CEthDR {
public:
    explicit RecordingRoot(const CWorkgroup& workgroup)
        : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, CEth::kLiveOptions)
    {
    }
    void QueueMessage(const CXMsg& /*msg*/) override { ++queued; }
    uint32_t queued = 0;
};

// A TCP echo in plain POSIX calls: one thread accepts one link and sends back
// whatever arrives, with the same socket option the simulated router sets.
class EchoServer {
public:
    ~EchoServer()
    {
        m_Stop.store(true);
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listener >= 0)
            close(m_Listener);
    }
    // The port listened on; 0 when no listener could be made.
    uint16_t Start()
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in local = SocketAddress(kEchoLast, 0);
        if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
            listen(m_Listener, 1) != 0)
            return 0;
        socklen_t size = sizeof(local);
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&local), &size);
        m_Thread = std::thread([this] { Run(); });
        return ntohs(local.sin_port);
    }

private:
    // Polls in short slices so that the end is seen without a wake-up channel.
    bool Ready(int fd)
    {
        while (!m_Stop.load()) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 50) == 1)
                return true;
        }
        return false;
    }
    void Run()
    {
        if (!Ready(m_Listener))
            return;
        const int link = accept(m_Listener, nullptr, nullptr);
        if (link < 0)
            return;
        const int on = 1;
        setsockopt(link, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        uint8_t buffer[4096];
        while (Ready(link)) {
            const ssize_t got = recv(link, buffer, sizeof(buffer), 0);
            if (got <= 0 || !SendEvery(link, buffer, static_cast<size_t>(got)))
                break;
        }
        close(link);
    }

    int m_Listener = -1;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};

struct Fixture {
    Fixture()
    {
        setenv(kCommonDataFolderVariable, products.path.c_str(), 1);
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        started = StartRouterSide() && StartEchoSide();
    }
    ~Fixture()
    {
        if (client >= 0)
            close(client);
        echo.reset();
        root.reset();
        simulator.Stop();
        {
            ProcessGlobals& globals = GetProcessGlobals();
            CCSLockGuard guard(&globals.m_csToBeCached, "RouterTransportBench");
            globals.CacheRequestQueue.Clear();
        }
        SetRouterSocketMaker(nullptr);
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    bool StartRouterSide()
    {
        if (!simulator.Start()) {
            why = "the router simulator did not start: " + simulator.Why();
            return false;
        }
        root = std::make_unique<RecordingRoot>(CWorkgroup());
        root->SetFlag(CXNode::Live, true);
        auto* local = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Domain_Tessary), 1, false));
        if (local == nullptr) {
            why = "no local domain";
            return false;
        }
        local->SetFlag(CXNode::Design, true);
        local->SetIPv4(Loopback(kComputerLast));
        local->SetDiscoFlags(local->GetDiscoFlags() | (1u << DiscoFlags::kClient));
        root->SetLocalDomain(local, true);
        local->SetParent(root.get());

        root->SetTransportPort(simulator.GetTcpPort());
        router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), kRouterLast, false));
        if (router == nullptr) {
            why = "no router node";
            return false;
        }
        router->SetIPv4(Loopback(kRouterLast));
        router->SetFlag(CXNode::Discovered, true);
        if (!root->AddSubNode(router, 0, false)) {
            why = "the router node was not taken in";
            return false;
        }
        router->SetIntegrity(static_cast<int>(CXDomain::GetDiscoveryTolerance()));
        root->ConnectTCPDomain(router);
        link = CEth::LinkOf(router);
        // The router opens with its record and gets the computer's back.
        if (link == nullptr || !Pump([&] { return link->IsConnected() && simulator.HandshakeDone(); })) {
            why = "the router link did not come up";
            return false;
        }
        // The first ping gives the wire frame the echo is fed with.
        if (!PingRound(1)) {
            why = "the router did not answer a ping";
            return false;
        }
        const std::vector<routersim::ReceivedFrame> pings = simulator.FramesWithCommand(kPingCommand);
        if (pings.size() != 1 || root->queued != 0) {
            why = "the router link carried something other than the ping";
            return false;
        }
        frame = pings.front().wire;
        return true;
    }

    bool StartEchoSide()
    {
        echo = std::make_unique<EchoServer>();
        const uint16_t port = echo->Start();
        client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local = SocketAddress(kComputerLast, 0);
        sockaddr_in remote = SocketAddress(kEchoLast, port);
        if (port == 0 || client < 0 || bind(client, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
            connect(client, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
            why = "the echo link did not come up";
            return false;
        }
        if (!EchoRound(1)) {
            why = "the echo did not answer";
            return false;
        }
        return true;
    }

    // Read passes, paced, until the condition holds; only for setting up.
    bool Pump(const std::function<bool()>& done)
    {
        const auto end = Clock::now() + kPatience;
        while (Clock::now() < end) {
            root->MessageCheck();
            root->ProcessConnectionRequests();
            if (done())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }

    // The root's read of the router's link, as its read pass makes it, until
    // count frames are complete; false when one did not come in time.
    bool ReadReplies(uint32_t count)
    {
        const auto deadline = Clock::now() + kPatience;
        uint32_t completed = 0;
        while (completed < count) {
            if (!link->IsValid() || !WaitReadable(link->GetHandle(), deadline))
                return false;
            CCSLockGuard guard(root->GetLock(), "RouterTransportBench");
            // The pass reads at most one frame per link; the kernel may hold more.
            while (completed < count && root->CheckTCPConnection(router))
                ++completed;
        }
        return true;
    }

    bool SendPing()
    {
        return router->SendToMe(kPingCommand, 1, CXNode::kNoDataWord, Send_Routers);
    }

    // count pings, each answered before the next goes (burst false), or all
    // written first and then every answer read.
    bool PingRound(uint32_t count, bool burst = false)
    {
        if (burst) {
            for (uint32_t i = 0; i < count; ++i) {
                if (!SendPing())
                    return false;
            }
            return ReadReplies(count);
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (!SendPing() || !ReadReplies(1))
                return false;
        }
        return true;
    }

    bool ReadEcho(size_t length)
    {
        const auto deadline = Clock::now() + kPatience;
        std::vector<uint8_t>& buffer = echoBuffer;
        buffer.resize(std::max(buffer.size(), length));
        size_t have = 0;
        while (have < length) {
            if (!WaitReadable(client, deadline))
                return false;
            const ssize_t got = recv(client, buffer.data() + have, length - have, 0);
            if (got <= 0)
                return false;
            have += static_cast<size_t>(got);
        }
        benchmark::DoNotOptimize(buffer.data());
        return true;
    }

    // The same frames through the plain echo: one write per frame, as the
    // transport sends one message per call.
    bool EchoRound(uint32_t count, bool burst = false)
    {
        if (burst) {
            for (uint32_t i = 0; i < count; ++i) {
                if (!SendEvery(client, frame.data(), frame.size()))
                    return false;
            }
            return ReadEcho(frame.size() * count);
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (!SendEvery(client, frame.data(), frame.size()) || !ReadEcho(frame.size()))
                return false;
        }
        return true;
    }

    // Every ping the router got was answered and taken in as a ping reply.
    bool AllAccountedFor(uint32_t sent)
    {
        return simulator.FramesWithCommand(kPingCommand).size() == sent && root->queued == 0 &&
               router->GetIntegrity() == static_cast<int>(CXDomain::GetDiscoveryTolerance());
    }

    TempFolder products{"tessary-router-bench"};
    CNodeFactory& factory = GetNodeFactory();
    routersim::RouterSimulator simulator{[] {
        routersim::Config config;
        config.address = "127.0.0.2";
        config.tcpPort = 0;
        config.discoPort = 0;
        config.dataLinkPort = 0;
        config.discoIntervalMs = 0;
        return config;
    }()};
    std::unique_ptr<RecordingRoot> root;
    CXDomain* router = nullptr;
    CTCPSocket* link = nullptr;
    std::unique_ptr<EchoServer> echo;
    int client = -1;
    std::vector<uint8_t> frame;
    std::vector<uint8_t> echoBuffer;
    // Pings the router has had: the set-up's one and every round's.
    uint32_t pingsSent = 1;
    bool started = false;
    std::string why;
};

// Runs the paired rounds; the failure that stopped them, or null.
const char* RunRounds(benchmark::State& state, Fixture& fixture, uint32_t count, bool burst, PairedTimes& times)
{
    if (!fixture.started)
        return fixture.why.c_str();
    bool work = true;
    bool baseline = true;
    times = TimePairs(
        state,
        [&] {
            work = work && fixture.PingRound(count, burst);
            fixture.pingsSent += count;
        },
        [&] { baseline = baseline && fixture.EchoRound(count, burst); });
    if (!work)
        return "the router did not answer every ping";
    if (!baseline)
        return "the echo did not answer every frame";
    if (!fixture.AllAccountedFor(fixture.pingsSent))
        return "a ping went unanswered or its answer was taken for another message";
    return nullptr;
}

void BM_RouterRoundTrip(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    PairedTimes times;
    if (const char* failure = RunRounds(state, fixture, kRoundTrips, false, times)) {
        state.SkipWithError(failure);
        return;
    }
    state.counters["frame_bytes"] = static_cast<double>(fixture.frame.size());
    ReportRoundTrips(state, times, kRoundTrips, "echo");
}
BENCHMARK(BM_RouterRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RouterBurst(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    PairedTimes times;
    if (const char* failure = RunRounds(state, fixture, kBurst, true, times)) {
        state.SkipWithError(failure);
        return;
    }
    state.counters["frame_bytes"] = static_cast<double>(fixture.frame.size());
    ReportBurstRates(state, times, kBurst, "echo");
}
BENCHMARK(BM_RouterBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

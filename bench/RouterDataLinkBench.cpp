// System messages to a router over the loopback UDP data link: the live
// transport root (127.0.0.6) sends targeted messages to a simulated router
// (127.0.0.5), which acknowledges each; a message counts once its
// acknowledgement has been read by the root and has retired it from the
// transmit buffer. Each message goes the program's whole way: the root's
// sending path (destination, wire form, sequence number, buffer entry), the
// datagram, the simulator's acknowledgement and the root's read pass.
//
// Against it, in the same run, a plain UDP request/reply loop: a socket
// sending the same datagram to a second simulated router (127.0.0.7) and
// reading its acknowledgement, with the same number of requests outstanding.
//
// BM_DataLinkRoundTrip: one message at a time, each acknowledged before the
// next goes. Counters: round_trip_us, round_trip_us_plain and ratio_vs_plain.
// BM_DataLinkBurst: messages sent as fast as the in-flight limit lets them,
// timed until every one is acknowledged. Counters: messages_per_second,
// messages_per_second_plain and ratio_vs_plain.
// Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/UDPSocket.h"
#include "bench/BenchLoopback.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMsg.h"
#include "model/records/ProductDataFolders.h"
#include "platform/NetSocket.h"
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
constexpr uint16_t kBrowseSet = 6;
constexpr uint16_t kPayloadBytes = 32;
// A wait that runs out means a lost message, not a slow one.
constexpr auto kPatience = 5s;

constexpr uint8_t kRouterLast = 5;
constexpr uint8_t kComputerLast = 6;
constexpr uint8_t kPlainRouterLast = 7;


class QuietRoot : public CEthDR {
public:
    explicit QuietRoot(const CWorkgroup& workgroup) : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, kLiveOptions)
    {
    }
    void QueueMessage(const CXMsg& /*msg*/) override {}
};

routersim::Config SimulatorConfig(uint8_t last, uint16_t ackPort)
{
    routersim::Config config;
    config.address = "127.0.0." + std::to_string(last);
    config.tcpPort = 0;
    config.discoPort = 0;
    config.dataLinkPort = 0;
    config.answerPcRecords = false;
    config.ackPort = ackPort;
    return config;
}

struct Fixture {
    Fixture()
    {
        setenv(kCommonDataFolderVariable, products.path.c_str(), 1);
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        started = StartRoot() && StartPlain();
    }
    ~Fixture()
    {
        if (plain >= 0)
            close(plain);
        plainRouter.reset();
        router.reset();
        root.reset();
        {
            ProcessGlobals& globals = GetProcessGlobals();
            CCSLockGuard guard(&globals.m_csToBeCached, "RouterDataLinkBench");
            globals.CacheRequestQueue.Clear();
        }
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    bool StartRoot()
    {
        root = std::make_unique<QuietRoot>(CWorkgroup());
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
        CEthDR::DataLinkPorts ports;
        ports.send = ports.data = ports.ack = 0;
        root->SetDataLinkPorts(ports);
        if (!root->CreateDataLinkSockets()) {
            why = "the data-link sockets were not made";
            return false;
        }
        platform::NetAddress bound;
        platform::NetLocalAddress(root->GetAckSocket()->GetHandle(), bound);
        router = std::make_unique<routersim::RouterSimulator>(SimulatorConfig(kRouterLast, bound.port));
        if (!router->Start()) {
            why = "the router simulator did not start: " + router->Why();
            return false;
        }
        ports.router = ports.masters = router->GetDataLinkPort();
        root->SetDataLinkPorts(ports);
        auto* node = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), kRouterLast, false));
        if (node == nullptr) {
            why = "no router node";
            return false;
        }
        node->SetIPv4(Loopback(kRouterLast));
        node->SetFlag(CXNode::Discovered, true);
        if (!root->AddSubNode(node, 0, false)) {
            why = "the router node was not taken in";
            return false;
        }
        window = root->GetOutstandingAcksChoke();
        if (!RootRound(1)) {
            why = "the router did not acknowledge a message";
            return false;
        }
        const auto datagrams = router->Datagrams();
        if (datagrams.size() != 1) {
            why = "the router got something other than the message";
            return false;
        }
        datagram = datagrams.front().bytes;
        return true;
    }

    bool StartPlain()
    {
        // Acknowledged to the port the request came from.
        plainRouter = std::make_unique<routersim::RouterSimulator>(SimulatorConfig(kPlainRouterLast, 0));
        if (!plainRouter->Start()) {
            why = "the second router simulator did not start: " + plainRouter->Why();
            return false;
        }
        plain = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = SocketAddress(kComputerLast, 0);
        plainTo = SocketAddress(kPlainRouterLast, plainRouter->GetDataLinkPort());
        if (plain < 0 || bind(plain, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            why = "the plain socket was not made";
            return false;
        }
        if (!PlainRound(1)) {
            why = "the plain request was not answered";
            return false;
        }
        return true;
    }

    SysXMsgBuffer Message() const
    {
        SysXMsgBuffer buffer{};
        buffer[0] = SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_SEND_ROUTERS | SYSX_HDR_SOURCE_FIELD | 8;
        buffer[1] = kRouterLast;
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        msg.AddOperation(SysXMakeOperation(kBrowseSet, 1));
        std::vector<uint8_t> payload(kPayloadBytes, 0x5A);
        msg.SetPayload(payload.data(), kPayloadBytes);
        return buffer;
    }

    void SendOne()
    {
        SysXMsgBuffer buffer = Message();
        CXMsg msg;
        msg.ChangeTree(buffer.data(), false);
        root->MessageFromQ(msg, nullptr);
    }

    bool Settled() const { return root->GetInFlightCount() == 0 && root->GetHeldCount() == 0; }

    // The root's read passes until every message is retired; the buffer
    // service refills the in-flight places as the program's queue thread would.
    bool WaitSettled()
    {
        const auto deadline = Clock::now() + kPatience;
        while (!Settled()) {
            if (!WaitReadable(root->GetAckSocket()->GetHandle(), deadline))
                return false;
            root->MessageCheck();
            if (root->GetHeldCount() != 0)
                root->CheckTxBuffer();
        }
        return true;
    }

    // count messages, each acknowledged before the next goes (burst false),
    // or all handed to the root at once.
    bool RootRound(uint32_t count, bool burst = false)
    {
        if (burst) {
            for (uint32_t i = 0; i < count; ++i)
                SendOne();
            return WaitSettled() && root->GetTxFailRecords().empty();
        }
        for (uint32_t i = 0; i < count; ++i) {
            SendOne();
            if (!WaitSettled())
                return false;
        }
        return root->GetTxFailRecords().empty();
    }

    bool ReadPlainAck(Clock::time_point deadline)
    {
        uint8_t ack[64];
        if (!WaitReadable(plain, deadline))
            return false;
        const ssize_t got = recv(plain, ack, sizeof(ack), 0);
        benchmark::DoNotOptimize(ack);
        return got == 16;
    }

    bool SendPlain()
    {
        return sendto(plain, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&plainTo),
                      sizeof(plainTo)) == static_cast<ssize_t>(datagram.size());
    }

    // The same datagrams through a plain socket, with at most the root's
    // in-flight limit outstanding in a burst.
    bool PlainRound(uint32_t count, bool burst = false)
    {
        const auto deadline = Clock::now() + kPatience;
        const uint32_t outstandingLimit = burst ? std::max<uint32_t>(window, 1) : 1;
        uint32_t sent = 0;
        uint32_t answered = 0;
        while (answered < count) {
            while (sent < count && sent - answered < outstandingLimit) {
                if (!SendPlain())
                    return false;
                ++sent;
            }
            if (!ReadPlainAck(deadline))
                return false;
            ++answered;
        }
        return true;
    }

    TempFolder products{"tessary-datalink-bench"};
    CNodeFactory& factory = GetNodeFactory();
    std::unique_ptr<QuietRoot> root;
    std::unique_ptr<routersim::RouterSimulator> router;
    std::unique_ptr<routersim::RouterSimulator> plainRouter;
    int plain = -1;
    sockaddr_in plainTo{};
    std::vector<uint8_t> datagram;
    uint16_t window = 0;
    bool started = false;
    std::string why;
};

const char* RunRounds(benchmark::State& state, Fixture& fixture, uint32_t count, bool burst, PairedTimes& times)
{
    if (!fixture.started)
        return fixture.why.c_str();
    bool work = true;
    bool baseline = true;
    times = TimePairs(
        state, [&] { work = work && fixture.RootRound(count, burst); },
        [&] { baseline = baseline && fixture.PlainRound(count, burst); });
    if (!work)
        return "a message was not acknowledged";
    if (!baseline)
        return "a plain request was not answered";
    return nullptr;
}

void BM_DataLinkRoundTrip(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    PairedTimes times;
    if (const char* failure = RunRounds(state, fixture, kRoundTrips, false, times)) {
        state.SkipWithError(failure);
        return;
    }
    state.counters["datagram_bytes"] = static_cast<double>(fixture.datagram.size());
    ReportRoundTrips(state, times, kRoundTrips, "plain");
}
BENCHMARK(BM_DataLinkRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DataLinkBurst(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    PairedTimes times;
    if (const char* failure = RunRounds(state, fixture, kBurst, true, times)) {
        state.SkipWithError(failure);
        return;
    }
    state.counters["datagram_bytes"] = static_cast<double>(fixture.datagram.size());
    state.counters["in_flight_limit"] = static_cast<double>(fixture.window);
    ReportBurstRates(state, times, kBurst, "plain");
}
BENCHMARK(BM_DataLinkBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

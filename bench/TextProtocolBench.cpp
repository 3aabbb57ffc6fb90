// Text requests to the program's text-protocol server over loopback: the
// application root as "/breniknet" makes it (offline, on 127.0.0.5), asked
// for ">V:2,C:191#" by a client on 127.0.0.6, one request at a time, each
// answered before the next goes. The request goes the whole way the server
// takes it: the receive thread's read, the parse, the processing, the reply
// queued for the server's thread and sent by it.
//
// Against it, in the same run, plain TCP and UDP echoes (127.0.0.3) that
// answer the same bytes with the server's reply: what loopback costs alone.
//
// BM_TextRequestsTCP, BM_TextRequestsUDP: counters requests_per_second,
// requests_per_second_echo and ratio_vs_echo. Figures to watch, not limits.
// The program moves into a network namespace of its own when it may, so that
// the protocol's fixed ports are its alone.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/BenchLoopback.h"
#include "comms/NetTypes.h"
#include "comms/Workgroup.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "system/BrenikNet.h"
#include "system/RootFactory.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using benchloopback::Clock;
using benchloopback::Loopback;
using benchloopback::SocketAddress;
using benchloopback::WaitReadable;

// Requests in one timed round; five iterations then make 1000 per path, so a single slow reply
// weighs little in the rate.
constexpr uint32_t kRequests = 200;
constexpr auto kPatience = 5s;
// Last byte of each 127.0.0.x address. Server and client need different ones because both bind the
// same UDP port number, which one address would refuse.
constexpr uint8_t kServerLast = 5;
constexpr uint8_t kClientLast = 6;
constexpr uint8_t kEchoLast = 3;

const std::string kRequest = ">V:2,C:191#";
// Both the server and the echoes must answer with exactly these bytes, so each path carries 11
// bytes out and 13 back and the rates compare like with like.
const std::string kReply = "?V:2,C:191=2#";

// The echoes answer every request with the reply's bytes; one thread each.
class Echo {
public:
    ~Echo()
    {
        // The thread is stopped and joined before its sockets are closed; closing first could
        // leave it polling a descriptor number already reused elsewhere. It is not joinable when
        // Start failed or was never called.
        m_Stop.store(true);
        if (m_Thread.joinable())
            m_Thread.join();
        for (int fd : {m_Tcp, m_Udp})
            if (fd >= 0)
                close(fd);
    }
    // Port 0 lets the kernel choose free ports, which are read back for the clients. False leaves
    // any opened sockets to the destructor.
    bool Start()
    {
        m_Tcp = socket(AF_INET, SOCK_STREAM, 0);
        m_Udp = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in tcp = SocketAddress(kEchoLast, 0);
        sockaddr_in udp = SocketAddress(kEchoLast, 0);
        if (m_Tcp < 0 || m_Udp < 0 || bind(m_Tcp, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp) != 0 ||
            listen(m_Tcp, 1) != 0 || bind(m_Udp, reinterpret_cast<sockaddr*>(&udp), sizeof udp) != 0)
            return false;
        socklen_t size = sizeof tcp;
        getsockname(m_Tcp, reinterpret_cast<sockaddr*>(&tcp), &size);
        // getsockname overwrites the length it is given, so it is set again before the second
        // call.
        size = sizeof udp;
        getsockname(m_Udp, reinterpret_cast<sockaddr*>(&udp), &size);
        tcpPort = ntohs(tcp.sin_port);
        udpPort = ntohs(udp.sin_port);
        // Started last: the sockets and ports are written before the thread exists and not changed
        // until it is joined, so they need no lock.
        m_Thread = std::thread([this] { Run(); });
        return true;
    }
    uint16_t tcpPort = 0;
    uint16_t udpPort = 0;

private:
    void Run()
    {
        int link = -1;
        char buffer[2048];
        while (!m_Stop.load()) {
            // Without a link only the first two entries are polled. The 50 ms limit is how long an
            // idle thread may take to notice the stop flag.
            pollfd entries[3] = {{m_Tcp, POLLIN, 0}, {m_Udp, POLLIN, 0}, {link, POLLIN, 0}};
            if (poll(entries, link >= 0 ? 3 : 2, 50) <= 0)
                continue;
            // One TCP link is served at a time. The third entry was filled before this accept, so
            // its revents are still 0 and the new link's first request is read on the next pass.
            if ((entries[0].revents & POLLIN) && link < 0) {
                link = accept(m_Tcp, nullptr, nullptr);
                const int on = 1;
                setsockopt(link, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            }
            if (entries[1].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t size = sizeof from;
                if (recvfrom(m_Udp, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size) > 0)
                    sendto(m_Udp, kReply.data(), kReply.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
            }
            if (link >= 0 && (entries[2].revents & (POLLIN | POLLHUP))) {
                // Zero means the peer closed and a negative value an error; either way the link is
                // dropped, and -1 allows the next accept.
                if (recv(link, buffer, sizeof buffer, 0) <= 0) {
                    close(link);
                    link = -1;
                } else {
                    // One reply per read, without looking for request boundaries: this holds
                    // because the client sends nothing more until it has its reply. MSG_NOSIGNAL
                    // turns a closed peer into an error instead of a SIGPIPE that would end the
                    // process.
                    send(link, kReply.data(), kReply.size(), MSG_NOSIGNAL);
                }
            }
        }
        if (link >= 0)
            close(link);
    }

    int m_Tcp = -1;
    int m_Udp = -1;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};

// Reads until the reply's terminator; false when it did not come in time.
bool ReadReply(int fd, bool datagram)
{
    // One deadline for the whole reply, not a fresh one for each piece that arrives.
    const auto deadline = Clock::now() + kPatience;
    char buffer[2048];
    size_t have = 0;
    // The test for zero keeps the first pass from reading before the buffer. A full buffer without
    // a terminator makes the next recv ask for zero bytes, which returns 0 and ends in false.
    while (have == 0 || buffer[have - 1] != '#') {
        if (!WaitReadable(fd, deadline))
            return false;
        const ssize_t got = recv(fd, buffer + have, sizeof buffer - have, 0);
        if (got <= 0)
            return false;
        have += static_cast<size_t>(got);
        // A datagram arrives whole in one recv, so there is no remainder to wait for; the
        // comparison below judges it.
        if (datagram)
            break;
    }
    benchmark::DoNotOptimize(buffer);
    return std::string(buffer, have) == kReply;
}

// Makes a client socket bound to a chosen loopback address and connected to the peer; the caller
// owns it, and -1 means failure. Local port 0 takes any free port. On UDP, connect also fixes the
// destination for send and drops datagrams from other senders.
int Connected(int type, uint8_t localLast, uint16_t localPort, uint8_t remoteLast, uint16_t remotePort)
{
    const int fd = socket(AF_INET, type, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Nagle's algorithm could hold back a small request while earlier data is unacknowledged,
    // which would be timed as if it were the server's work.
    if (type == SOCK_STREAM)
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in local = SocketAddress(localLast, localPort);
    sockaddr_in remote = SocketAddress(remoteLast, remotePort);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// Everything both benchmarks need: the server's root, the echoes and four connected clients. The
// constructor stops at the first failure with the reason in why and started still false, so the
// destructor must cope with a half-built state.
struct Fixture {
    Fixture()
    {
        std::string ignored;
        inNamespace = nettest::EnterOwnNetNamespace(ignored);
        sampledesign::LoadBuiltInProducts(products.path);
        // Switched on before the root is created and off again in the destructor.
        GetApplicationState().SetTextProtocolServer(true);
        CWorkgroup record;
        record.SetName("Bench workgroup", false);
        record.SetInterface(IPv4Interface("lo", Loopback(kServerLast), IPv4::Parse("255.0.0.0"), IPv4(),
                                          IPv4::Parse("127.255.255.255")));
        root = ::CreateSysXRoot(record, nullptr, false);
        // The cast also gives null for a null root, so a failed creation ends in the same message.
        auto* server = dynamic_cast<CBrenikNet*>(root);
        if (server == nullptr || server->GetAVListener() == nullptr || server->GetAVMessageSocket() == nullptr) {
            why = "the server did not open its ports";
            return;
        }
        if (!echo.Start()) {
            why = "the echoes did not start";
            return;
        }
        tcp = Connected(SOCK_STREAM, kClientLast, 0, kServerLast, CBrenikNet::kTCPPort);
        udp = Connected(SOCK_DGRAM, kClientLast, CBrenikNet::kUDPMessagePort, kServerLast, CBrenikNet::kUDPMessagePort);
        echoTcp = Connected(SOCK_STREAM, kClientLast, 0, kEchoLast, echo.tcpPort);
        echoUdp = Connected(SOCK_DGRAM, kClientLast, 0, kEchoLast, echo.udpPort);
        if (tcp < 0 || udp < 0 || echoTcp < 0 || echoUdp < 0) {
            why = "a client socket could not be made";
            return;
        }
        // One untimed request on each path proves all four work, and gets the echo's accept done
        // before the timing starts.
        started = Round(tcp, false, 1) && Round(udp, true, 1) && Round(echoTcp, false, 1) && Round(echoUdp, true, 1);
        if (!started)
            why = "a request was not answered";
    }
    ~Fixture()
    {
        for (int fd : {tcp, udp, echoTcp, echoUdp})
            if (fd >= 0)
                close(fd);
        // The fixture owns the root. The application root pointer is cleared before the delete, so
        // it never points to a deleted object.
        if (root != nullptr) {
            root->KillThreadAndEvents();
            root->DestructorHelper(false);
            CXNode::SetAppRoot(nullptr);
            delete root;
        }
        GetApplicationState().SetTextProtocolServer(false);
        sampledesign::UnloadProducts();
    }

    bool Round(int fd, bool datagram, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            // A partial send counts as a failure. Waiting for each reply here keeps at most one
            // request outstanding on a socket.
            if (send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kRequest.size()) ||
                !ReadReply(fd, datagram))
                return false;
        }
        return true;
    }

    TempFolder products{"tessary-bench-textprotocol"};
    bool inNamespace = false;
    CSysXRoot* root = nullptr;
    Echo echo;
    int tcp = -1;
    int udp = -1;
    int echoTcp = -1;
    int echoUdp = -1;
    bool started = false;
    std::string why;
};

// Each iteration runs a server round and then an echo round, so both meet much the same machine
// load. Their times are summed separately, and a failed round ends the benchmark before the
// counters are set.
void RunRequests(benchmark::State& state, bool datagram)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.started) {
        state.SkipWithError(fixture.why.c_str());
        return;
    }
    const int server = datagram ? fixture.udp : fixture.tcp;
    const int echo = datagram ? fixture.echoUdp : fixture.echoTcp;
    double serverSeconds = 0;
    double echoSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!fixture.Round(server, datagram, kRequests)) {
            state.SkipWithError("the server did not answer");
            return;
        }
        const auto middle = Clock::now();
        if (!fixture.Round(echo, datagram, kRequests)) {
            state.SkipWithError("the echo did not answer");
            return;
        }
        serverSeconds += std::chrono::duration<double>(middle - start).count();
        echoSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
    }
    const double requests = static_cast<double>(state.iterations()) * kRequests;
    const double rate = requests / serverSeconds;
    const double echoRate = requests / echoSeconds;
    state.counters["requests_per_second"] = rate;
    state.counters["requests_per_second_echo"] = echoRate;
    // Equals the server's time over the echo's. With 1000 requests in 0.4 s and 0.1 s the rates
    // are 2500 and 10000, and the ratio is 4.
    state.counters["ratio_vs_echo"] = echoRate / rate;
}

void BM_TextRequestsTCP(benchmark::State& state)
{
    RunRequests(state, false);
}

void BM_TextRequestsUDP(benchmark::State& state)
{
    RunRequests(state, true);
}

// No manual time is set, so the time printed per iteration covers both rounds; only the counters
// tell server and echo apart.
BENCHMARK(BM_TextRequestsTCP)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextRequestsUDP)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    // Ends the fixture while main is still running, rather than leaving its threads and sockets to
    // static destruction.
    BenchFixtureSlot<Fixture>().reset();
    return result;
}

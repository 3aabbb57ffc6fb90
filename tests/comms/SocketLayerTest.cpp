#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

#include "comms/SelectSet.h"
#include "comms/SocketBase.h"
#include "comms/TCPSocket.h"
#include "comms/UDPSocket.h"
#include "diagnostics/Diagnostics.h"
#include "platform/NetSocket.h"
#include "platform/Thread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using platform::NetAddress;
using platform::NetHandle;

const IPv4 kLoopback = IPv4(NetU32::FromOctets(127, 0, 0, 1));

size_t OpenDescriptors()
{
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

uint16_t BoundPort(const CSocketBase& socket)
{
    NetAddress local;
    EXPECT_EQ(platform::NetLocalAddress(socket.GetHandle(), local), 0);
    return local.port;
}

int OptionOf(const CSocketBase& socket, int name)
{
    int value = -1;
    EXPECT_EQ(platform::NetGetOptionInt(socket.GetHandle(), SOL_SOCKET, name, value), 0);
    return value;
}

// Transport lines at every level, the filters put back afterwards.
class TransportLog {
public:
    TransportLog() : m_Saved(GetDiagnostics().GetFeatureEntry(DF_TRANSPORT))
    {
        CaptureLog();
        LetThrough(DF_TRANSPORT, DL_DETAIL);
    }
    ~TransportLog() { GetDiagnostics().SetFeatureEntry(DF_TRANSPORT, m_Saved); }

private:
    DiagnosticsFeatureEntry m_Saved;
};

// ---- The select set ---------------------------------------------------------

TEST(SelectSetTest, HandlesKeepTheirOrderThroughAddAndRemove)
{
    SelectSet set;
    EXPECT_EQ(FdSetAdd(11, &set), 0u);
    EXPECT_EQ(FdSetAdd(12, &set), 1u);
    EXPECT_EQ(FdSetAdd(13, &set), 2u);
    EXPECT_EQ(FdSetAdd(12, &set), 1u) << "a handle already there is not entered twice";
    EXPECT_EQ(set.count, 3u);

    FdSetRemove(11, &set);
    ASSERT_EQ(set.count, 2u);
    EXPECT_EQ(set.handles[0], 12);
    EXPECT_EQ(set.handles[1], 13);
    FdSetRemove(99, &set);
    EXPECT_EQ(set.count, 2u);
    EXPECT_TRUE(FdIsSet(13, &set));
    EXPECT_FALSE(FdIsSet(11, &set));
    EXPECT_EQ(FdSetAdd(11, &set), 2u) << "a handle entered again goes to the end";
}

TEST(SelectSetTest, AFullSetTakesNoMore)
{
    SelectSet set;
    for (NetHandle h = 1000; h < 1000 + static_cast<NetHandle>(SelectSet::kCapacity); ++h)
        FdSetAdd(h, &set);
    EXPECT_EQ(FdSetAdd(5, &set), SelectSet::kCapacity);
    EXPECT_EQ(set.count, SelectSet::kCapacity);
    EXPECT_FALSE(FdIsSet(5, &set));
    EXPECT_EQ(FdSetAdd(1127, &set), 127u) << "one already there is still found";
}

TEST(SelectSetTest, DumpShowsOnlyGroupsWithHandles)
{
    TransportLog log;
    SelectSet set;
    FdSetAdd(0x21, &set);
    set.handles[5] = 0x30; // a stray slot beyond the count still shows in its group
    DumpSelectSet(DF_TRANSPORT, "Probe", &set);
    const auto lines = LinesContaining("Probe Count(");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Probe Count(1) - (0-4) - 0x00000021 - 0x00000000 - 0x00000000 - 0x00000000"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("(4-8) - 0x00000000 - 0x00000030"), std::string::npos) << lines[1];
}

TEST(SelectSetTest, WaitKeepsOnlyTheReadyHandles)
{
    CUDPSocket quiet;
    CUDPSocket busy;
    ASSERT_TRUE(quiet.Create(kLoopback, 0));
    ASSERT_TRUE(busy.Create(kLoopback, 0));
    SelectSet set;
    quiet.SetSelectSet(&set);
    busy.SetSelectSet(&set);

    SelectSet copy = set;
    EXPECT_EQ(SelectRead(copy, 50), 0);
    EXPECT_EQ(copy.count, 0u);

    const uint8_t byte = 7;
    ASSERT_EQ(platform::NetSendTo(quiet.GetHandle(), &byte, 1, 0, NetAddress{kLoopback.Stored(), BoundPort(busy)}), 1);
    copy = set;
    EXPECT_EQ(SelectRead(copy, 30000), 1);
    ASSERT_EQ(copy.count, 1u);
    EXPECT_EQ(copy.handles[0], busy.GetHandle());
    EXPECT_TRUE(busy.WaitUntilSet(&copy));
    EXPECT_EQ(set.count, 2u) << "the loop's own set is untouched";
}

// ---- Error reports ------------------------------------------------------------

TEST(ReportWSAErrorTest, LogsTheFixedTextUnderThePrefix)
{
    TransportLog log;
    struct Case {
        int error;
        const char* line; // null: nothing logged
    };
    const Case cases[] = {
        {0, nullptr},
        {platform::WSAEWOULDBLOCK, nullptr},
        {platform::WSAECONNRESET, "Probe: IE - WSAECONNRESET   The virtual circuit was reset by the remote side. "},
        {platform::WSAENOTCONN,
         "Probe: IE - WSAENOTCONN   The socket is not connected(TCP) or no address was supplied(UDP). "},
        {platform::WSAECONNREFUSED, "Probe: IE - Socekt Error - not handled - gle = 10061"},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        platform::NetSetLastError(c.error);
        EXPECT_EQ(ReportWSAError("Probe:"), c.error);
        const auto lines = LinesContaining("Probe:");
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty()) << c.error;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.error;
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        }
    }
}

// ---- Creating and closing ---------------------------------------------------

TEST(SocketBaseTest, UdpSocketIsBoundNonBlockingWithReuseAndBroadcast)
{
    CUDPSocket socket;
    EXPECT_FALSE(socket.IsValid());
    ASSERT_TRUE(socket.Create(kLoopback, 0));
    EXPECT_TRUE(socket.IsValid());
    EXPECT_EQ(socket.GetAddress(), kLoopback);
    EXPECT_EQ(OptionOf(socket, SO_REUSEADDR), 1);
    EXPECT_EQ(OptionOf(socket, SO_BROADCAST), 1);

    uint8_t buffer[16];
    NetAddress from;
    EXPECT_EQ(socket.RecvFrom(buffer, sizeof buffer, from), platform::kNetSocketError) << "nothing waits: no block";
    EXPECT_EQ(platform::NetLastError(), platform::WSAEWOULDBLOCK);
}

TEST(SocketBaseTest, BindFailureIsReportedAndTheHandleKeptUntilClose)
{
    TransportLog log;
    CSocketBase socket;
    // An address of no interface here: the bind fails, nothing is sent.
    const IPv4 foreign = IPv4(NetU32::FromOctets(192, 0, 2, 1));
    EXPECT_FALSE(socket.Create(foreign, 4000, SOCK_DGRAM, IPPROTO_UDP));
    EXPECT_EQ(LinesContaining("CSocketBase::Create - call to bind failed IE - WSAEADDRNOTAVAIL").size(), 1u);
    EXPECT_EQ(LinesContaining("Create - Port:4000, Address:192.0.2.1 Handle:").size(), 1u);
    EXPECT_TRUE(socket.IsValid());
    socket.Close();
    EXPECT_FALSE(socket.IsValid());
}

TEST(SocketBaseTest, UdpCreationRetriesTwentyTimesAndKeepsOneHandle)
{
    TransportLog log;
    const size_t before = OpenDescriptors();
    CUDPSocket socket;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket.Create(IPv4(NetU32::FromOctets(192, 0, 2, 1)), 4001));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
    EXPECT_EQ(LinesContaining("CSocketBase::Create - call to bind failed").size(), 20u);
    EXPECT_EQ(OpenDescriptors(), before + 1) << "each attempt gives up the handle of the one before";
}

TEST(SocketBaseTest, CreatingAgainClosesTheHandleBeforeAndTakesItOutOfItsSet)
{
    SelectSet set;
    const size_t before = OpenDescriptors();
    {
        CSocketBase socket;
        ASSERT_TRUE(socket.Create(kLoopback, 0, SOCK_DGRAM, IPPROTO_UDP));
        socket.SetSelectSet(&set);
        const NetHandle first = socket.GetHandle();
        ASSERT_TRUE(socket.Create(kLoopback, 0, SOCK_DGRAM, IPPROTO_UDP));
        EXPECT_EQ(OpenDescriptors(), before + 1);
        EXPECT_FALSE(FdIsSet(first, &set));
        EXPECT_EQ(set.count, 0u);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(SocketBaseTest, CloseLeavesTheSetAndResetsTheFraming)
{
    TransportLog log;
    SelectSet set;
    FdSetAdd(900, &set);
    CSocketBase socket;
    ASSERT_TRUE(socket.Create(kLoopback, 0, SOCK_DGRAM, IPPROTO_UDP));
    socket.SetSelectSet(&set);
    FdSetAdd(901, &set);
    socket.SetRxPosition(17);
    socket.SetRxExpected(200);

    socket.Close();
    EXPECT_FALSE(socket.IsValid());
    EXPECT_EQ(socket.GetRxPosition(), 0);
    EXPECT_EQ(socket.GetRxExpected(), CSocketBase::kFrameHeaderSize);
    ASSERT_EQ(set.count, 2u);
    EXPECT_EQ(set.handles[0], 900);
    EXPECT_EQ(set.handles[1], 901);
    EXPECT_TRUE(LinesContaining("Is not set").empty());
}

TEST(SocketBaseTest, CloseOfASocketMissingFromItsSetSaysSoAndDumpsTheSet)
{
    TransportLog log;
    SelectSet set;
    CSocketBase socket;
    ASSERT_TRUE(socket.Create(kLoopback, 0, SOCK_DGRAM, IPPROTO_UDP));
    socket.SetSelectSet(&set);
    FdSetRemove(socket.GetHandle(), &set);
    FdSetAdd(0x77, &set);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Close - m_hSocket:%04x - Is not set",
                  static_cast<unsigned>(socket.GetHandle()));

    socket.Close();
    EXPECT_EQ(LinesContaining(expected).size(), 1u);
    EXPECT_EQ(LinesContaining("Close  Count(1) - (0-4) - 0x00000077").size(), 1u);
    EXPECT_FALSE(socket.IsValid());
}

TEST(SocketBaseTest, DestroyingAnOpenSocketTakesItOutOfItsSet)
{
    SelectSet set;
    const size_t before = OpenDescriptors();
    {
        CUDPSocket socket;
        ASSERT_TRUE(socket.Create(kLoopback, 0));
        socket.SetSelectSet(&set);
        EXPECT_EQ(set.count, 1u);
    }
    EXPECT_EQ(set.count, 0u);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(SocketBaseTest, SelectAnswersAtOnceForAReadableSocket)
{
    CUDPSocket socket;
    ASSERT_TRUE(socket.Create(kLoopback, 0));
    const uint8_t byte = 1;
    ASSERT_EQ(platform::NetSendTo(socket.GetHandle(), &byte, 1, 0, NetAddress{kLoopback.Stored(), BoundPort(socket)}),
              1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.Select(), 1);
    // Well before its 10 s time-out, however slow the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(SocketBaseTest, WaitUntilSetSeesAMarkThatComesLater)
{
    CUDPSocket socket;
    EXPECT_FALSE(socket.WaitUntilSet(nullptr)) << "a closed socket is never marked";
    ASSERT_TRUE(socket.Create(kLoopback, 0));
    SelectSet set;
    const uint32_t waiter = platform::CurrentThreadId();
    std::thread marker([&] {
        WaitUntil([&] { return ThreadIsAsleep(waiter); }); // between its looks at the set
        FdSetAdd(socket.GetHandle(), &set);
    });
    EXPECT_TRUE(socket.WaitUntilSet(&set));
    marker.join();
}

// ---- The TCP link -------------------------------------------------------------

// A listener on a free loopback port, and a client socket connected to it
// whose far end the test holds.
class TCPSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.Create(kLoopback, 0, SOCK_STREAM, IPPROTO_TCP));
        ASSERT_TRUE(listener.Listen());
        ASSERT_TRUE(client.Create(kLoopback, 0, SOCK_STREAM, IPPROTO_TCP));
        client.SetPeerAddress(kLoopback);
        client.SetTCPConnState(CTCPSocket::kStateConnecting, true);
        const int started =
            platform::NetConnect(client.GetHandle(), NetAddress{kLoopback.Stored(), BoundPort(listener)});
        ASSERT_TRUE(started == 0 || platform::NetLastError() == platform::WSAEWOULDBLOCK);
        ASSERT_EQ(platform::NetFinishConnect(client.GetHandle(), 30000), 0);
        NetHandle accepted = platform::kInvalidNetHandle;
        NetAddress peer;
        WaitUntil([&] { return listener.Accept(accepted, peer); });
        ASSERT_NE(accepted, platform::kInvalidNetHandle);
        EXPECT_EQ(peer.address, kLoopback.Stored());
        server.Attach(accepted);
        server.SetTCPConnState(CTCPSocket::kStateConnecting, true);
    }

    // What the far end has received within the time.
    std::string Received(size_t wanted, std::chrono::milliseconds within = 30s)
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + within;
        uint8_t buffer[4096];
        while (text.size() < wanted && std::chrono::steady_clock::now() < end) {
            const int got = server.Recv(buffer, sizeof buffer);
            if (got > 0) {
                text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
            } else {
                SelectSet one;
                FdSetAdd(server.GetHandle(), &one);
                SelectRead(one, 20);
            }
        }
        return text;
    }

    static const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }
    static uint32_t Length(const std::string& text) { return static_cast<uint32_t>(text.size()); }

    CTCPSocket listener;
    CTCPSocket client;
    CTCPSocket server;
};

TEST_F(TCPSocketTest, CountDownFollowsTheStateTable)
{
    struct Case {
        int32_t from;
        bool lost;
        int32_t to;
    };
    const Case cases[] = {{0, true, 0}, {1, true, 0},  {2, false, 1}, {3, false, 2}, {4, false, 3},
                          {5, true, 0}, {6, false, 5}, {9, false, 8}, {10, false, 9}};
    for (const Case& c : cases) {
        client.SetTCPConnState(c.from, true);
        EXPECT_EQ(client.CountDownTCPConnState(), c.lost) << c.from;
        EXPECT_EQ(client.GetTCPConnState(), c.to) << c.from;
    }

    // A live link survives five failures and is lost at the sixth.
    client.SetTCPConnState(CTCPSocket::kStateAlive, true);
    for (int32_t left = 9; left >= 5; --left) {
        EXPECT_FALSE(client.CountDownTCPConnState());
        EXPECT_EQ(client.GetTCPConnState(), left);
        EXPECT_EQ(client.IsConnected(), left >= 6);
    }
    EXPECT_TRUE(client.CountDownTCPConnState());
    EXPECT_EQ(client.GetTCPConnState(), 0);
}

TEST_F(TCPSocketTest, StateIsWrittenOnlyWhileTrackedUnlessForced)
{
    client.SetTCPConnState(0, true);
    client.SetTCPConnState(8, false);
    EXPECT_EQ(client.GetTCPConnState(), 0);
    client.SetTCPConnState(8, true);
    EXPECT_EQ(client.GetTCPConnState(), 8);
    client.SetTCPConnState(4, false);
    EXPECT_EQ(client.GetTCPConnState(), 4);
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(TCPSocketTest, SendWhileConnectingWaitsAndTheEstablishedLinkSendsInOrder)
{
    EXPECT_EQ(client.SendAll(Bytes("first,"), 6), -1);
    EXPECT_EQ(client.SendAll(Bytes("second"), 6), -1);
    EXPECT_EQ(client.GetPendingCount(), 2u);
    EXPECT_EQ(client.GetTCPConnState(), CTCPSocket::kStateConnecting);

    client.ConnectionEstablished();
    EXPECT_EQ(client.GetPendingCount(), 0u);
    EXPECT_EQ(client.GetTCPConnState(), CTCPSocket::kStateAlive);
    EXPECT_EQ(Received(12), "first,second");

    // Once up, a send goes at once.
    EXPECT_EQ(client.SendAll(Bytes("third"), 5), 0);
    EXPECT_EQ(Received(5), "third");
}

TEST_F(TCPSocketTest, SendOnAClosedSocketIsHeldBack)
{
    CTCPSocket closed;
    EXPECT_EQ(closed.SendAll(Bytes("x"), 1), -1);
    EXPECT_EQ(closed.GetPendingCount(), 1u);
}

TEST_F(TCPSocketTest, MessagesForALinkLostMeanwhileAreCountedOnceAndDropped)
{
    TransportLog log;
    for (const char* text : {"a", "b", "c"})
        client.SendAll(Bytes(text), 1);
    client.Close();

    const auto start = std::chrono::steady_clock::now();
    client.ConnectionEstablished();
    // No send is tried: a pause of 500 ms for each of the three would come to 1500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(client.GetPendingCount(), 0u);
    const auto lines = LinesContaining("ConnectionEstablished - FailedMsgCount:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FailedMsgCount: 3"), std::string::npos) << lines[0];
}

TEST_F(TCPSocketTest, WhatDoesNotFitGoesAfterAPauseOnceThePeerReads)
{
    client.ConnectionEstablished();
    // More than the link holds (small buffers) while the far end is not reading yet.
    ASSERT_EQ(platform::NetSetOptionInt(client.GetHandle(), SOL_SOCKET, SO_SNDBUF, 4096), 0);
    ASSERT_EQ(platform::NetSetOptionInt(server.GetHandle(), SOL_SOCKET, SO_RCVBUF, 4096), 0);
    std::string message(80000, '\0');
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<char>('a' + i % 26);
    // The send's deadline is on the clock that stands still here: however
    // slow the machine, the reader comes before it. The pauses are real time.
    ManualClock clock;
    std::string received;
    const uint32_t sender = platform::CurrentThreadId();
    std::thread reader([&] {
        // The far end starts reading once the sender pauses.
        WaitUntil([&] { return ThreadIsAsleep(sender); });
        received = Received(message.size());
        clock.Advance(60000); // a send still going now gives up, rather than for ever
    });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.SendAll(Bytes(message), Length(message)), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    reader.join();
    EXPECT_GE(took, 450ms);
    EXPECT_EQ(client.GetTCPConnState(), CTCPSocket::kStateAlive);
    EXPECT_TRUE(received == message) << received.size() << " bytes received";
}

TEST_F(TCPSocketTest, APeerThatTakesNothingMoreLeavesTheRemainderAfterTheDeadline)
{
    TransportLog log;
    client.ConnectionEstablished();
    // Small buffers on both sides, and a far end that never reads.
    ASSERT_EQ(platform::NetSetOptionInt(client.GetHandle(), SOL_SOCKET, SO_SNDBUF, 4096), 0);
    ASSERT_EQ(platform::NetSetOptionInt(server.GetHandle(), SOL_SOCKET, SO_RCVBUF, 4096), 0);
    const std::string big(4 * 1024 * 1024, 'z');

    const auto start = std::chrono::steady_clock::now();
    const int left = client.SendAll(Bytes(big), Length(big));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(left, 0);
    EXPECT_LT(left, static_cast<int>(big.size()));
    // At the 2 s deadline: not before it, and long before a send that waited for ever.
    EXPECT_GE(took, 1900ms);
    EXPECT_LT(took, 12s);
    EXPECT_EQ(client.GetTCPConnState(), 0);
    EXPECT_TRUE(client.IsValid()) << "the owner closes it";
    EXPECT_EQ(client.GetPendingCount(), 0u);
    EXPECT_EQ(LinesContaining("SendAll to 127.0.0.1 failed - TCPCSDeleteSock").size(), 1u);
    EXPECT_TRUE(LinesContaining("CTCPSocket::SendAll IE").empty()) << "a full buffer is no error to log";
}

TEST_F(TCPSocketTest, AHardSendErrorClosesTheSocketAndTakesItOutOfItsSet)
{
    TransportLog log;
    SelectSet set;
    client.SetSelectSet(&set);
    client.ConnectionEstablished();
    server.Close();
    // The far end is gone: the first send draws the reset, the next fails.
    int result = 0;
    WaitUntil([&] {
        result = client.SendAll(Bytes("ping"), 4);
        return result != 0;
    });
    EXPECT_LT(result, 0);
    EXPECT_FALSE(client.IsValid());
    EXPECT_EQ(client.GetTCPConnState(), 0);
    EXPECT_EQ(set.count, 0u);
    EXPECT_EQ(client.GetPendingCount(), 0u);
    EXPECT_EQ(LinesContaining("SendAll to 127.0.0.1 failed - TCPCSDeleteSock").size(), 1u);
    EXPECT_EQ(LinesContaining("Closing TCP @ 127.0.0.1").size(), 1u);
}

TEST_F(TCPSocketTest, AcceptWithNobodyWaitingFailsWithoutBlocking)
{
    NetHandle handle = 123;
    NetAddress peer;
    EXPECT_FALSE(listener.Accept(handle, peer));
    EXPECT_EQ(handle, platform::kInvalidNetHandle);
    EXPECT_EQ(platform::NetLastError(), platform::WSAEWOULDBLOCK);
}

TEST_F(TCPSocketTest, CloseEndsTheLinkAndTheFarEndSeesIt)
{
    client.ConnectionEstablished();
    client.Close();
    EXPECT_EQ(client.GetTCPConnState(), 0);
    EXPECT_FALSE(client.IsValid());
    EXPECT_EQ(server.Select(), 1);
    uint8_t byte = 0;
    EXPECT_EQ(server.Recv(&byte, 1), 0) << "the end of the stream";
}

} // namespace

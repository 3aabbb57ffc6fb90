#include "platform/NetSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/WaitUntil.h"

namespace {

using namespace platform;

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// A socket closed at the end of the test.
struct Handle {
    explicit Handle(NetHandle h = kInvalidNetHandle) : value(h) {}
    ~Handle()
    {
        if (value >= 0)
            NetClose(value);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    NetHandle value;
};

bool IsNonBlocking(NetHandle handle)
{
    return (fcntl(handle, F_GETFL) & O_NONBLOCK) != 0;
}

// A listening TCP socket on a free loopback port.
NetAddress Listen(Handle& listener)
{
    listener.value = NetOpen(SOCK_STREAM, IPPROTO_TCP);
    EXPECT_GE(listener.value, 0);
    EXPECT_EQ(NetBind(listener.value, NetAddress{kLoopback, 0}), 0);
    EXPECT_EQ(NetListen(listener.value, 3), 0);
    EXPECT_EQ(NetSetNonBlocking(listener.value, true), 0);
    NetAddress bound;
    EXPECT_EQ(NetLocalAddress(listener.value, bound), 0);
    return bound;
}

TEST(NetSocketTest, SystemErrorsBecomeTheWinsockNumbers)
{
    struct Case {
        int error;
        int expected;
    };
    const Case cases[] = {
        {0, 0},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK}, // a background connect is a would-block, as Winsock reports it
        {EBADF, WSAENOTSOCK},
        {ENOTSOCK, WSAENOTSOCK},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAESHUTDOWN},
        {ENOTCONN, WSAENOTCONN},
        {ECONNREFUSED, WSAECONNREFUSED},
        {EMSGSIZE, WSAEMSGSIZE},
        {ENOMEM, WSAENOBUFS},
        {EMFILE, WSAEMFILE},
        {ENOENT, ENOENT}, // no counterpart: kept as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetErrorFromErrno(c.error), c.expected) << std::strerror(c.error);
}

TEST(NetSocketTest, ErrorTextsNameTheErrorAndLeaveOutWouldBlock)
{
    EXPECT_STREQ(NetErrorText(WSAECONNRESET), "WSAECONNRESET   The virtual circuit was reset by the remote side. ");
    EXPECT_STREQ(NetErrorText(WSAEADDRNOTAVAIL), "WSAEADDRNOTAVAIL   Is the network adapter connected?. ");
    EXPECT_EQ(NetErrorText(WSAEWOULDBLOCK), nullptr);
    EXPECT_EQ(NetErrorText(WSAECONNREFUSED), nullptr);
    EXPECT_EQ(NetErrorText(0), nullptr);
}

TEST(NetSocketTest, LastErrorIsPerThreadAndSetByAFailedCall)
{
    NetSetLastError(0);
    char byte = 0;
    EXPECT_EQ(NetRecv(kInvalidNetHandle, &byte, 1, 0), kNetSocketError);
    EXPECT_EQ(NetLastError(), WSAENOTSOCK);
    int other = -1;
    std::thread([&] { other = NetLastError(); }).join();
    EXPECT_EQ(other, 0);
}

TEST(NetSocketTest, ConnectFinishesThroughTheWaitAndTheAcceptedSocketIsNonBlocking)
{
    Handle listener;
    const NetAddress server = Listen(listener);
    Handle client(NetOpen(SOCK_STREAM, IPPROTO_TCP));
    ASSERT_EQ(NetSetNonBlocking(client.value, true), 0);
    const int started = NetConnect(client.value, server);
    if (started != 0) {
        EXPECT_EQ(NetLastError(), WSAEWOULDBLOCK);
    }
    EXPECT_EQ(NetFinishConnect(client.value, 2000), 0);

    NetAddress peer;
    Handle accepted(NetAccept(listener.value, peer));
    ASSERT_GE(accepted.value, 0);
    EXPECT_TRUE(IsNonBlocking(accepted.value));
    EXPECT_EQ(peer.address, kLoopback);
    EXPECT_EQ((fcntl(accepted.value, F_GETFD) & FD_CLOEXEC), FD_CLOEXEC);

    // Nobody else waits: the next accept would block.
    Handle none(NetAccept(listener.value, peer));
    EXPECT_EQ(none.value, kInvalidNetHandle);
    EXPECT_EQ(NetLastError(), WSAEWOULDBLOCK);
}

TEST(NetSocketTest, RefusedConnectReportsTheConnectsOwnError)
{
    // A port that was free a moment ago and has no listener now.
    Handle probe(NetOpen(SOCK_STREAM, IPPROTO_TCP));
    ASSERT_EQ(NetBind(probe.value, NetAddress{kLoopback, 0}), 0);
    NetAddress unused;
    ASSERT_EQ(NetLocalAddress(probe.value, unused), 0);
    NetClose(probe.value);
    probe.value = kInvalidNetHandle;

    Handle client(NetOpen(SOCK_STREAM, IPPROTO_TCP));
    ASSERT_EQ(NetSetNonBlocking(client.value, true), 0);
    if (NetConnect(client.value, unused) != 0 && NetLastError() == WSAEWOULDBLOCK) {
        EXPECT_EQ(NetFinishConnect(client.value, 2000), kNetSocketError);
    }
    EXPECT_EQ(NetLastError(), WSAECONNREFUSED);
}

TEST(NetSocketTest, SendOnABrokenConnectionAnswersAnErrorInsteadOfASignal)
{
    Handle listener;
    const NetAddress server = Listen(listener);
    Handle client(NetOpen(SOCK_STREAM, IPPROTO_TCP));
    ASSERT_EQ(NetConnect(client.value, server), 0); // blocking: loopback connects at once
    NetAddress peer;
    Handle accepted(NetAccept(listener.value, peer));
    ASSERT_GE(accepted.value, 0);
    NetClose(accepted.value);
    accepted.value = kInvalidNetHandle;

    // The first send draws the reset, a later one meets the broken pipe;
    // without MSG_NOSIGNAL the test process would be killed here.
    const char bytes[16] = {};
    int result = 0;
    WaitUntil([&] {
        result = NetSend(client.value, bytes, sizeof bytes, 0);
        return result < 0;
    });
    EXPECT_EQ(result, kNetSocketError);
    EXPECT_TRUE(NetLastError() == WSAECONNRESET || NetLastError() == WSAESHUTDOWN) << NetLastError();
}

TEST(NetSocketTest, PollMarksOnlyTheReadySocketAndFailsOnAClosedOne)
{
    Handle first(NetOpen(SOCK_DGRAM, IPPROTO_UDP));
    Handle second(NetOpen(SOCK_DGRAM, IPPROTO_UDP));
    ASSERT_EQ(NetBind(first.value, NetAddress{kLoopback, 0}), 0);
    ASSERT_EQ(NetBind(second.value, NetAddress{kLoopback, 0}), 0);
    NetAddress to;
    ASSERT_EQ(NetLocalAddress(second.value, to), 0);
    const char byte = 'x';
    ASSERT_EQ(NetSendTo(first.value, &byte, 1, 0, to), 1);

    NetPollEntry entries[2];
    entries[0].handle = first.value;
    entries[1].handle = second.value;
    EXPECT_EQ(NetPoll(entries, 2, 1000), 1);
    EXPECT_FALSE(entries[0].readable);
    EXPECT_TRUE(entries[1].readable);

    char got = 0;
    NetAddress from;
    EXPECT_EQ(NetRecvFrom(second.value, &got, 1, 0, from), 1);
    EXPECT_EQ(got, 'x');
    EXPECT_EQ(from.address, kLoopback);
    EXPECT_EQ(NetPoll(entries, 2, 50), 0);

    const NetHandle closed = NetOpen(SOCK_DGRAM, IPPROTO_UDP);
    NetClose(closed);
    entries[0].handle = closed;
    EXPECT_EQ(NetPoll(entries, 2, 50), kNetSocketError);
    EXPECT_EQ(NetLastError(), WSAENOTSOCK);
}

TEST(NetSocketTest, OneByteOptionsReadBackAsSet)
{
    Handle socket(NetOpen(SOCK_DGRAM, IPPROTO_UDP));
    ASSERT_EQ(NetSetOptionByte(socket.value, IPPROTO_IP, IP_MULTICAST_TTL, 31), 0);
    uint8_t ttl = 0;
    ASSERT_EQ(NetGetOptionByte(socket.value, IPPROTO_IP, IP_MULTICAST_TTL, ttl), 0);
    EXPECT_EQ(ttl, 31);
}

} // namespace

#include "comms/EthernetOutput.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001; // 127.0.0.1

// A socket bound to an ephemeral port of 127.0.0.1; reads give up after a
// while so that a lost datagram fails the test instead of hanging it.
class Listener {
public:
    explicit Listener(int type) : m_fd(::socket(AF_INET, type, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        address.sin_port = 0;
        bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                (type != SOCK_STREAM || ::listen(m_fd, 1) == 0);
        socklen_t size = sizeof(address);
        if (bound && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        timeval limit{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~Listener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // One datagram, as it arrived.
    std::vector<uint8_t> ReceiveDatagram() const
    {
        std::vector<uint8_t> bytes(2048);
        const ssize_t n = ::recv(m_fd, bytes.data(), bytes.size(), 0);
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return bytes;
    }
    // Whether a datagram waits now (loopback datagrams are there once sendto returns).
    bool HasDatagramWaiting() const
    {
        uint8_t byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
    }
    // Accepts one connection and reads it to its end.
    std::vector<uint8_t> AcceptAndReadAll() const
    {
        std::vector<uint8_t> all;
        const int peer = ::accept(m_fd, nullptr, nullptr);
        if (peer < 0)
            return all;
        timeval limit{10, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        uint8_t chunk[512];
        for (;;) {
            const ssize_t n = ::recv(peer, chunk, sizeof(chunk), 0);
            if (n <= 0)
                break;
            all.insert(all.end(), chunk, chunk + n);
        }
        ::close(peer);
        return all;
    }

    bool bound = false;
    uint16_t port = 0;

private:
    int m_fd;
};

std::vector<uint8_t> Pattern(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 1);
    bytes[length / 2] = 0; // zero bytes travel like any other
    return bytes;
}

bool RefuseAll(uint32_t /*ipv4*/)
{
    return false;
}

bool LoopbackOnlyAgain(uint32_t ipv4)
{
    return (ipv4 >> 24) == 127;
}

TEST(EthernetOutput, UdpSendsOneDatagramByteForByte)
{
    Listener listener(SOCK_DGRAM);
    ASSERT_TRUE(listener.bound);
    const std::vector<uint8_t> bytes = Pattern(40);
    ASSERT_TRUE(CEthernetOutput::AVSendMsgViaUDP(bytes.data(), bytes.size(), kLoopback, listener.port));
    EXPECT_EQ(listener.ReceiveDatagram(), bytes);
    EXPECT_FALSE(listener.HasDatagramWaiting());
}

TEST(EthernetOutput, TcpConnectsSendsEveryByteAndCloses)
{
    Listener listener(SOCK_STREAM);
    ASSERT_TRUE(listener.bound);
    // More than one segment's worth, so that a partial send would show.
    const std::vector<uint8_t> bytes = Pattern(200000);
    std::vector<uint8_t> received;
    std::thread reader([&] { received = listener.AcceptAndReadAll(); });
    const bool sent = CEthernetOutput::AVSendMsgViaTCP(bytes.data(), bytes.size(), kLoopback, nullptr, listener.port, true);
    reader.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, bytes);
}

TEST(EthernetOutput, TcpToAClosedPortFailsAndSaysSo)
{
    CaptureLog();
    uint16_t port = 0;
    {
        Listener gone(SOCK_STREAM); // its port is free again once it closes
        port = gone.port;
    }
    const uint8_t byte = 7;
    EXPECT_FALSE(CEthernetOutput::AVSendMsgViaTCP(&byte, 1, kLoopback, nullptr, port, true));
    EXPECT_FALSE(LinesContaining("AVSendMsgViaTCP - connect to 127.0.0.1").empty());
}

TEST(EthernetOutput, ARefusedDestinationIsLoggedAndGetsNothing)
{
    CaptureLog();
    Listener listener(SOCK_DGRAM);
    ASSERT_TRUE(listener.bound);
    const uint8_t bytes[3] = {1, 2, 3};

    // The test programs allow only loopback: anything else is refused.
    EXPECT_FALSE(CEthernetOutput::AVSendMsgViaUDP(bytes, sizeof(bytes), 0x0AFEFE02, listener.port));
    EXPECT_FALSE(CEthernetOutput::AVSendMsgViaTCP(bytes, sizeof(bytes), 0x0AFEFE02, nullptr, listener.port, true));
    EXPECT_EQ(LinesContaining("destination 10.254.254.2 refused").size(), 2u);

    // A filter that refuses the listener's own address: nothing arrives there.
    CEthernetOutput::SetDestinationFilter(&RefuseAll);
    const bool sent = CEthernetOutput::AVSendMsgViaUDP(bytes, sizeof(bytes), kLoopback, listener.port);
    CEthernetOutput::SetDestinationFilter(&LoopbackOnlyAgain);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(listener.HasDatagramWaiting());
    EXPECT_FALSE(LinesContaining("destination 127.0.0.1 refused").empty());
}

} // namespace

#include "comms/MulticastSocket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <netinet/in.h>

#include "comms/SelectSet.h"
#include "diagnostics/Diagnostics.h"
#include "platform/NetSocket.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

using platform::NetAddress;

const IPv4 kFirstEnd = IPv4(NetU32::FromOctets(10, 1, 0, 1));
const IPv4 kSecondEnd = IPv4(NetU32::FromOctets(10, 1, 0, 2));
const IPv4 kGroup = IPv4(NetU32::FromOctets(239, 0, 0, 1));
constexpr uint16_t kPort = 60009;

// A datagram that reaches the socket within the time, else "".
std::string ReceivedBy(CMulticastSocket& socket, uint32_t withinMs, NetAddress* from = nullptr)
{
    SelectSet set;
    FdSetAdd(socket.GetHandle(), &set);
    if (SelectRead(set, withinMs) != 1)
        return {};
    uint8_t buffer[512];
    NetAddress sender;
    const int got = socket.RecvFrom(buffer, sizeof buffer, sender);
    if (got <= 0)
        return {};
    if (from != nullptr)
        *from = sender;
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
}

// A kernel setting of the namespace that the calling thread is in.
bool WriteSetting(const char* path, const char* value)
{
    std::ofstream file(path);
    file << value;
    file.close();
    return !file.fail();
}

const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Two ends of a link of the test's own, each with a multicast socket in the
// group on its own address and the same port.
class MulticastSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        ASSERT_TRUE(ns.AddVethPair("va", "10.1.0.1/24", "vb", "10.1.0.2/24")) << ns.Why();
        // Both ends are this namespace's own: let each take datagrams from the other's address.
        bool tuned = false;
        ns.Run([&] {
            tuned = true;
            for (const char* path :
                 {"/proc/sys/net/ipv4/conf/va/accept_local", "/proc/sys/net/ipv4/conf/vb/accept_local"})
                tuned = WriteSetting(path, "1") && tuned;
            for (const char* path : {"/proc/sys/net/ipv4/conf/all/rp_filter", "/proc/sys/net/ipv4/conf/va/rp_filter",
                                     "/proc/sys/net/ipv4/conf/vb/rp_filter"})
                tuned = WriteSetting(path, "0") && tuned;
        });
        ASSERT_TRUE(tuned);
        ns.Run([&] {
            first = std::make_unique<CMulticastSocket>();
            second = std::make_unique<CMulticastSocket>();
            firstMade = first->CreateMulticast(kFirstEnd, kPort, kGroup, &set);
            secondMade = second->CreateMulticast(kSecondEnd, kPort, kGroup, &set);
        });
        ASSERT_TRUE(firstMade);
        ASSERT_TRUE(secondMade);
    }

    void TearDown() override
    {
        // Sockets go before the namespace they live in.
        first.reset();
        second.reset();
    }

    nettest::NetNamespace ns;
    SelectSet set;
    std::unique_ptr<CMulticastSocket> first;
    std::unique_ptr<CMulticastSocket> second;
    bool firstMade = false;
    bool secondMade = false;
};

TEST_F(MulticastSocketTest, GroupTrafficReachesTheOtherEndAndNotTheSender)
{
    const std::string hello = "hello group";
    ASSERT_EQ(first->SendToGroup(Bytes(hello), static_cast<uint32_t>(hello.size())), static_cast<int>(hello.size()));
    NetAddress from;
    EXPECT_EQ(ReceivedBy(*second, 30000, &from), hello);
    EXPECT_EQ(from.address, kFirstEnd.Stored());
    EXPECT_EQ(from.port, kPort);

    // Each end's next datagram is the other's answer: its own would have come first.
    const std::string back = "and back";
    ASSERT_EQ(second->SendToGroup(Bytes(back), static_cast<uint32_t>(back.size())), static_cast<int>(back.size()));
    EXPECT_EQ(ReceivedBy(*first, 30000), back) << "neither looped back nor heard through the other end's membership";
    const std::string again = "once more";
    ASSERT_EQ(first->SendToGroup(Bytes(again), static_cast<uint32_t>(again.size())), static_cast<int>(again.size()));
    EXPECT_EQ(ReceivedBy(*second, 30000), again) << "not looped back";
}

TEST_F(MulticastSocketTest, SocketsAreJoinedWithoutLoopBackAndWithTheirTimeToLive)
{
    EXPECT_EQ(first->GetJoinedGroup(), kGroup);
    EXPECT_EQ(first->GetDestination().address, kGroup.Stored());
    EXPECT_EQ(first->GetDestination().port, kPort);
    uint8_t loop = 1;
    uint8_t ttl = 0;
    ASSERT_EQ(platform::NetGetOptionByte(first->GetHandle(), IPPROTO_IP, IP_MULTICAST_LOOP, loop), 0);
    ASSERT_EQ(platform::NetGetOptionByte(first->GetHandle(), IPPROTO_IP, IP_MULTICAST_TTL, ttl), 0);
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(ttl, CMulticastSocket::kTimeToLive);
    EXPECT_EQ(set.count, 2u);
    EXPECT_TRUE(FdIsSet(first->GetHandle(), &set));
}

TEST_F(MulticastSocketTest, JoiningTwiceAndLeavingTwiceAreReported)
{
    CaptureLog();
    const size_t before = AllAsserts();
    EXPECT_FALSE(first->JoinMulticastGroup(kGroup));
    EXPECT_EQ(AllAsserts(), before + 1);

    EXPECT_TRUE(first->LeaveMulticastGroup());
    EXPECT_EQ(first->GetJoinedGroup(), IPv4(0));
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_TRUE(first->LeaveMulticastGroup());
    EXPECT_EQ(AllAsserts(), before + 2);

    // Left: the other end's traffic no longer reaches it.
    const std::string text = "after leaving";
    second->SendToGroup(Bytes(text), static_cast<uint32_t>(text.size()));
    // Nothing to order it against: a while to come, which a slow machine only lengthens.
    EXPECT_EQ(ReceivedBy(*first, 300), "");
}

TEST_F(MulticastSocketTest, CloseLeavesTheGroupAndTheSetAndCreatingAgainRejoins)
{
    CaptureLog();
    const size_t before = AllAsserts();
    first->Close();
    EXPECT_FALSE(first->IsValid());
    EXPECT_EQ(first->GetJoinedGroup(), IPv4(0));
    EXPECT_EQ(set.count, 1u);
    EXPECT_TRUE(first->LeaveMulticastGroup()) << "a closed socket has nothing to leave";
    EXPECT_EQ(AllAsserts(), before);

    bool made = false;
    ns.Run([&] { made = first->CreateMulticast(kFirstEnd, kPort, kGroup, &set); });
    ASSERT_TRUE(made);
    EXPECT_EQ(set.count, 2u);
    const std::string text = "again";
    second->SendToGroup(Bytes(text), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(ReceivedBy(*first, 30000), text);
}

TEST_F(MulticastSocketTest, AJoinOnAnAddressOfNoInterfaceFailsAndKeepsTheSocketInItsSet)
{
    CaptureLog();
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_DISCO);
    LetThrough(DF_DISCO, DL_DETAIL);
    CMulticastSocket stray;
    bool made = true;
    SelectSet own;
    // 10.1.0.9 is on no interface; the socket itself is taken on the wildcard address.
    ns.Run([&] { made = stray.CreateMulticast(IPv4(NetU32::FromOctets(10, 1, 0, 9)), kPort, kGroup, &own); });
    EXPECT_FALSE(made);
    EXPECT_TRUE(stray.IsValid());
    EXPECT_EQ(own.count, 1u);
    EXPECT_EQ(LinesContaining("JoinMulticastGroup - IP_ADD_MEMBERSHIP failure! Multicast: 239.0.0.1, Address: 10.1.0.9")
                  .size(),
              1u);
    EXPECT_EQ(LinesContaining("Multicast socket JoinMulticastGroup failure! 239.0.0.1:60009").size(), 1u);
    GetDiagnostics().SetFeatureEntry(DF_DISCO, saved);
}

} // namespace

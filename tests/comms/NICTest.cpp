// One socket per adapter with an address, in a network namespace of the
// test's own: two veth ends with addresses and a pair without any.
#include "comms/NIC.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "comms/MulticastSocket.h"
#include "comms/SelectSet.h"
#include "comms/UDPSocket.h"
#include "comms/Win32NetworkSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"

namespace {

constexpr uint16_t kPort = 47001;
constexpr uint16_t kListenPort = 47002;

class NICTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        ASSERT_TRUE(ns.AddVethPair("va", "10.3.0.1/24", "vb", "10.3.0.2/24")) << ns.Why();
        // An adapter pair that is up but has no IPv4 address.
        ASSERT_TRUE(ns.Command({"ip", "link", "add", "vc", "type", "veth", "peer", "name", "vd"}));
        ASSERT_TRUE(ns.Command({"ip", "link", "set", "vc", "up"}));
        ns.Run([&] {
            settings = std::make_unique<CWin32NetworkSettings>();
            settings->ReEnumerateAdaptersAndInterfaces();
        });
    }

    nettest::NetNamespace ns;
    std::unique_ptr<CWin32NetworkSettings> settings;
};

TEST_F(NICTest, EachAdapterWithAnAddressGetsOneSocketInTheSet)
{
    SelectSet set;
    CNIC::UDPSockets sockets;
    ns.Run([&] { EXPECT_EQ(CNIC::GetAllUDPSockets(sockets, kPort, &set, *settings), 2u); });
    std::set<std::string> bound;
    for (const auto& socket : sockets) {
        ASSERT_TRUE(socket->IsValid());
        EXPECT_TRUE(FdIsSet(socket->GetHandle(), &set));
        EXPECT_EQ(socket->GetPort(), kPort);
        bound.insert(std::to_string(socket->GetAddress().Stored()));
    }
    EXPECT_EQ(set.count, 2u);
    EXPECT_EQ(bound.size(), 2u) << "one address each";
    // Rebuilding the list replaces the old sockets, which leave the set.
    ns.Run([&] { EXPECT_EQ(CNIC::GetAllUDPSockets(sockets, kPort, nullptr, *settings), 2u); });
    EXPECT_EQ(set.count, 0u);
}

TEST_F(NICTest, ADatagramGoesOutThroughEverySocket)
{
    CUDPSocket listener;
    CNIC::UDPSockets sockets;
    ns.Run([&] {
        ASSERT_TRUE(listener.Create(IPv4::Parse("10.3.0.2"), kListenPort));
        ASSERT_EQ(CNIC::GetAllUDPSockets(sockets, kPort, nullptr, *settings), 2u);
    });
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(CNIC::SendToAll(sockets, bytes, sizeof(bytes), IPv4::Parse("10.3.0.2"), kListenPort));
    std::set<uint32_t> senders;
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(listener.Select(), 0) << i;
        uint8_t got[16] = {};
        platform::NetAddress from;
        EXPECT_EQ(listener.RecvFrom(got, sizeof(got), from), static_cast<int>(sizeof(bytes)));
        EXPECT_EQ(got[4], 5);
        senders.insert(from.address);
    }
    EXPECT_EQ(senders.size(), 2u) << "one datagram from each adapter's socket";
    CNIC::UDPSockets none;
    EXPECT_TRUE(CNIC::SendToAll(none, bytes, sizeof(bytes), IPv4::Parse("10.3.0.2"), kListenPort));
}

TEST_F(NICTest, MulticastSocketsJoinTheGroupOnEachAdapter)
{
    CNIC::MulticastSockets sockets;
    ns.Run([&] { EXPECT_EQ(CNIC::GetAllMulticastSockets(sockets, IPv4::Parse("239.0.0.1"), *settings), 2u); });
    for (const auto& socket : sockets) {
        EXPECT_EQ(socket->GetJoinedGroup(), IPv4::Parse("239.0.0.1"));
        EXPECT_EQ(socket->GetPort(), CNIC::kMulticastPort);
    }
}

} // namespace

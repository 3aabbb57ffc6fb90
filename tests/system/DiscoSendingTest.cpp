// What discovery puts on the network, read at the other end of a link of the
// test's own network namespace: single records with their checksum over the
// cleared record, the gateway address turned into a broadcast, and the PC's
// own announcement.
#include "comms/Disco.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "comms/DiscoMsg.h"
#include "comms/SelectSet.h"
#include "comms/UDPSocket.h"
#include "platform/NetSocket.h"
#include "system/XDomain.h"
#include "tests/support/NetNamespace.h"

namespace {

using platform::NetAddress;

// These are the addresses SetUp gives to the two ends of the link, kPC to va and kRouter to vb, so
// a change here needs the same change there.
const IPv4 kPC = IPv4(NetU32::FromOctets(10, 1, 0, 1));
const IPv4 kRouter = IPv4(NetU32::FromOctets(10, 1, 0, 2));
const IPv4 kAnyAddress = IPv4();
constexpr uint16_t kPort = 48610;

// A count left at -1 means that no datagram was read, which keeps silence apart from a datagram of
// any length, even an empty one.
struct Datagram {
    int count = -1;
    NetAddress from;
    uint8_t bytes[CDiscoMsg::kSize] = {};
};

// Waits until the socket is readable before it reads, so a datagram that does not come ends in a
// time-out and not in a blocked test. With 0 ms it just looks at what has already arrived.
Datagram ReceivedBy(CUDPSocket& socket, uint32_t withinMs)
{
    Datagram datagram;
    SelectSet set;
    FdSetAdd(socket.GetHandle(), &set);
    if (SelectRead(set, withinMs) == 1)
        datagram.count = socket.RecvFrom(datagram.bytes, sizeof datagram.bytes, datagram.from);
    return datagram;
}

class DiscoSendingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        ASSERT_TRUE(ns.AddVethPair("va", "10.1.0.1/24", "vb", "10.1.0.2/24")) << ns.Why();
        // The limited broadcast needs a way out of the namespace's one link.
        ASSERT_TRUE(ns.Command({"ip", "route", "add", "default", "dev", "va"})) << "no default route";
        // The record and the Live flag belong to the local node shared by the whole process, so
        // both are kept here for TearDown to put back.
        saved = GetLocalNode().GetDiscoMsg();
        wasLive = GetLocalNode().HasFlag(CXNode::Live);
        GetLocalNode().SetFlag(CXNode::Live, true);
        SetLocal([](CDiscoMsg& record) {
            record.SetIPv4Address(kPC);
            record.SetBroadcastAddress(IPv4());
            record.GetDiscoFlags().SetMulticastDiscosDisabled(true);
            record.GetDiscoFlags().SetBroadcastDiscosDisabled(false);
            return true;
        });
        // Five different ports, 48610 to 48614. The receiver binds the first one, so whatever it
        // reads was sent to the discovery port.
        CDisco::Ports ports;
        ports.discovery = kPort;
        ports.older = kPort + 1;
        ports.multicast = kPort + 2;
        ports.nicUdp = kPort + 3;
        ports.nicOlder = kPort + 4;
        disco = std::make_unique<CDisco>();
        disco->SetPorts(ports);
        bool made = false;
        // A socket stays in the network namespace it was created in, so the tests can use both
        // objects later from outside Run. The result leaves through a variable because an ASSERT
        // in the lambda would end just the lambda.
        ns.Run([&] {
            made = disco->CreateSockets(kPC, IPv4());
            receiver = std::make_unique<CUDPSocket>();
            made = receiver->Create(kAnyAddress, kPort) && made;
        });
        ASSERT_TRUE(made);
    }
    void TearDown() override
    {
        disco.reset();
        receiver.reset();
        SetLocal([this](CDiscoMsg& record) {
            record = saved;
            return true;
        });
        GetLocalNode().SetFlag(CXNode::Live, wasLive);
    }
    template <class Change>
    static void SetLocal(Change&& change)
    {
        GetLocalNode().ChangeDiscoMsg(change, false);
    }

    nettest::NetNamespace ns;
    CDiscoMsg saved;
    bool wasLive = false;
    std::unique_ptr<CDisco> disco;
    std::unique_ptr<CUDPSocket> receiver;
};

TEST_F(DiscoSendingTest, ACommandGoesOutAtItsLengthWithTheChecksumOfTheClearedRecord)
{
    CDiscoMsg command;
    command.SetCommand(30);
    command.SetLength(72);
    command.SetRouterName("left over from an earlier use");
    // SendOnTo works in the caller's own buffer: it clears what lies past the given length, which
    // is why the name set above reads as empty afterwards.
    ASSERT_TRUE(disco->SendOnTo(command.Bytes(), 72, kRouter));
    const Datagram got = ReceivedBy(*receiver, 30000);
    ASSERT_EQ(got.count, 72);
    EXPECT_EQ(got.from.address, kPC.Stored());
    EXPECT_EQ(command.GetRouterName(), "") << "bytes 72 to 511 are cleared";
    CDiscoMsg received;
    // The checksum is taken over a whole record whose unsent part is zero. The 72 received bytes
    // are therefore laid over 512 cleared ones, as values left by the constructor could change the
    // sum.
    std::memset(received.Bytes(), 0, CDiscoMsg::kSize);
    std::memcpy(received.Bytes(), got.bytes, 72);
    EXPECT_TRUE(received.VerifyChecksum());
    EXPECT_EQ(received.GetCommand(), 30);
}

TEST_F(DiscoSendingTest, TheSharedGatewayAddressIsSentAsABroadcast)
{
    CDiscoMsg command;
    ASSERT_TRUE(disco->SendOnTo(command.Bytes(), CDiscoMsg::kSize, IPv4(NetU32::FromOctets(10, 254, 0, 1))));
    const Datagram got = ReceivedBy(*receiver, 30000);
    EXPECT_EQ(got.count, 512) << "the router link heard it";
}

TEST_F(DiscoSendingTest, TheAnnouncementGoesToTheLimitedBroadcastWithoutAClock)
{
    struct Case {
        const char* name;
        bool broadcastDisabled;
        bool multicastDisabled;
        bool sent;
    };
    // The broadcast is held back when it is disabled while multicast is not. The second row is
    // that case and stays silent; the third disables both and is sent all the same.
    const Case cases[] = {
        {"broadcast on", false, true, true},
        {"broadcast off", true, false, false},
        {"both off: the broadcast still goes", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocal([&c](CDiscoMsg& record) {
            record.GetDiscoFlags().SetBroadcastDiscosDisabled(c.broadcastDisabled);
            record.GetDiscoFlags().SetMulticastDiscosDisabled(c.multicastDisabled);
            // A time other than zero, so that the 0 expected in the datagram shows the field was
            // cleared for sending.
            record.SetTime(12345);
            record.SetRouterName(c.name); // tells the cases' datagrams apart
            return true;
        });
        disco->SendBroadcastDisco();
        // A case's datagram comes before the next case's: one sent when it
        // should not be would be the next one received.
        const Datagram got = ReceivedBy(*receiver, c.sent ? 30000 : 0);
        if (!c.sent) {
            EXPECT_EQ(got.count, -1);
            continue;
        }
        ASSERT_EQ(got.count, 512);
        const CDiscoMsg& record = CDiscoMsg::View(got.bytes);
        EXPECT_EQ(record.GetRouterName(), c.name) << "the datagram of this case";
        EXPECT_EQ(record.GetIPv4Address(), kPC);
        EXPECT_EQ(record.GetTime(), 0u) << "this PC is not the time source";
        EXPECT_TRUE(record.VerifyChecksum());
        EXPECT_TRUE((disco->GetStateBits() & CDisco::kStateCompleteSent) != 0);
    }
}

} // namespace

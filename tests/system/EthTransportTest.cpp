// The transport root's TCP links on loopback: a peer written with plain POSIX
// sockets plays the router (127.0.0.2..) or another computer (a client), the
// root is this computer at 127.0.0.1. The tests drive the root's read passes
// themselves, except where the receive thread itself is under test.
#include "system/Eth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/TCPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/PropertyDescriptor.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMsgCoding.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/EthDR.h"
#include "system/ObserverTxRx.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TransportRoots.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

IPv4 Loopback(uint8_t last)
{
    return IPv4(NetU32::FromOctets(127, 0, 0, last));
}

constexpr uint16_t kBrowseReply = 8;
constexpr uint16_t kBrowseGet = 7;
constexpr uint16_t kPingReply = 128;
const char* const kInvalidHeaderText = "Brenik Message Header Invalid";

// The root as the program builds it, with the messages it queues for the tree kept here.
class RecordingRoot : public CEthDR {
public:
    RecordingRoot(const CWorkgroup& workgroup, uint32_t mode)
        : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, mode)
    {
    }
    // Overrides the hand-over to the tree, so a test sees exactly which messages got through the
    // transport and in which order.
    void QueueMessage(const CXMsg& msg) override
    {
        // The words are copied, so they can be looked at after the read pass is over. The byte
        // length is rounded up to whole words: 13 bytes give (13 + 3) / 4 = 4 words.
        queued.emplace_back(msg.GetWords(), msg.GetWords() + (msg.GetLength() + 3) / 4);
    }
    std::vector<std::vector<SysXMsg>> queued;
};

// Bytes sent on a stream socket that the other end's system has not taken yet,
// and bytes that came in and were not read yet.
int UnsentOn(int fd)
{
    // A failed ioctl counts as 0 bytes, the same as an empty queue, so a descriptor that no longer
    // answers does not hold up a wait.
    int bytes = 0;
    return ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : 0;
}
int UnreadOn(int fd)
{
    int bytes = 0;
    return ioctl(fd, SIOCINQ, &bytes) == 0 ? bytes : 0;
}

// One end of a loopback TCP link in plain POSIX calls.
class Peer {
public:
    // Closes what is still open, so a test may leave at a failed assertion without leaking
    // descriptors into the next one.
    ~Peer()
    {
        CloseLink();
        if (m_Listener >= 0)
            close(m_Listener);
    }
    // Listens on address:0 (as a router on its transport port).
    uint16_t Listen(IPv4 address)
    {
        // Port 0 lets the system choose a free port, so tests do not collide on a fixed one.
        // getsockname then tells which port it was, and the caller gets it in host order.
        m_Listener = Open();
        Bind(m_Listener, address, 0);
        EXPECT_EQ(listen(m_Listener, 3), 0);
        sockaddr_in local{};
        socklen_t size = sizeof(local);
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&local), &size);
        return ntohs(local.sin_port);
    }
    bool Accept(std::chrono::milliseconds within = 30s)
    {
        // poll comes before accept because accept on a blocking socket would wait for ever when
        // the root does not connect. This way the test fails after the given time.
        pollfd entry{m_Listener, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(within.count())) != 1)
            return false;
        m_Link = accept(m_Listener, nullptr, nullptr);
        return m_Link >= 0;
    }
    // Connects from address (as another computer) to the root's listener.
    bool Connect(IPv4 from, IPv4 to, uint16_t port)
    {
        // The socket is bound to its source address before connecting, since the root tells
        // computers apart by the address they come from. A true result says only that the system
        // took the connection into the listener's queue. The root accepts it later, in
        // ProcessConnectionRequests.
        m_Link = Open();
        Bind(m_Link, from, 0);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        // The stored form of an address is already in network byte order and goes in as it is. The
        // port is in host order and has to be turned.
        remote.sin_addr.s_addr = to.Stored();
        remote.sin_port = htons(port);
        return connect(m_Link, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) == 0;
    }
    void Send(const void* bytes, size_t length)
    {
        // MSG_NOSIGNAL makes a send on a link the root has closed fail with an error. Without it
        // SIGPIPE would end the whole test program. The assertion leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(send(m_Link, bytes, length, MSG_NOSIGNAL), static_cast<ssize_t>(length));
    }
    void Send(const std::vector<uint8_t>& bytes) { Send(bytes.data(), bytes.size()); }
    // Exactly length bytes, or what came before the time ran out.
    std::vector<uint8_t> Receive(size_t length, std::chrono::milliseconds within = 30s)
    {
        std::vector<uint8_t> bytes;
        // With a time of 0 the loop below does not run at all, so the result is empty whatever is
        // waiting. Readable is the call that tells whether something is there.
        const auto end = std::chrono::steady_clock::now() + within;
        while (bytes.size() < length && std::chrono::steady_clock::now() < end) {
            pollfd entry{m_Link, POLLIN, 0};
            // Short waits of 20 ms let the loop look at the end time again while nothing arrives.
            if (poll(&entry, 1, 20) != 1)
                continue;
            uint8_t buffer[2048];
            // No more than the missing bytes are taken, so what follows them stays in the socket
            // for the next Receive or Readable.
            const ssize_t got = recv(m_Link, buffer, std::min(sizeof(buffer), length - bytes.size()), 0);
            // The end of the stream or an error ends the wait early. The caller sees it as a
            // result shorter than asked.
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }
    // Whether anything (or the end of the stream) arrives within the time.
    bool Readable(std::chrono::milliseconds within)
    {
        // poll reports a closed stream as readable too, so a false result tells two things: no
        // bytes came and the root has not closed the link.
        pollfd entry{m_Link, POLLIN, 0};
        return poll(&entry, 1, static_cast<int>(within.count())) == 1;
    }
    // True once the other end has closed the link.
    bool ClosedByRoot(std::chrono::milliseconds within = 30s)
    {
        // Reads and throws away whatever still comes, one byte at a time, until the end of the
        // stream. Nothing sent earlier can be checked after this call.
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            pollfd entry{m_Link, POLLIN, 0};
            if (poll(&entry, 1, 20) == 1) {
                uint8_t byte = 0;
                const ssize_t got = recv(m_Link, &byte, 1, MSG_DONTWAIT);
                // An error other than EAGAIN counts as closed as well: a socket closed with unread
                // bytes in it resets the link, and the peer then gets an error in place of a clean
                // end.
                if (got == 0 || (got < 0 && errno != EAGAIN))
                    return true;
            }
        }
        return false;
    }
    // Bytes sent on the link that the other end's system has not taken yet.
    int Unsent() const { return m_Link >= 0 ? UnsentOn(m_Link) : 0; }
    void CloseLink()
    {
        if (m_Link >= 0)
            close(m_Link);
        // Reset to -1 so that the destructor does not close the number a second time, when it may
        // already belong to another socket.
        m_Link = -1;
    }

private:
    static int Open()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        return fd;
    }
    static void Bind(int fd, IPv4 address, uint16_t port)
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = address.Stored();
        local.sin_port = htons(port);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
    }

    // Both descriptors are -1 while there is no socket. A peer playing a router uses both, one
    // playing a client only m_Link.
    int m_Listener = -1;
    int m_Link = -1;
};

// A peer's 512-byte record.
std::vector<uint8_t> PeerRecord(IPv4 address, uint32_t version = 0x05000000, bool client = false)
{
    // The default version is the lowest one the root accepts, as
    // PeersOlderThanVersionFiveAreDropped shows. The client flag is what marks the sender as
    // another computer instead of a router.
    CDiscoMsg record;
    record.SetIPv4Address(address);
    record.SetAppVersion(AppVersion(NetU32(version)));
    if (client)
        record.GetDiscoFlags().SetBit(DiscoFlags::kClient);
    // The bytes are copied out between the two pointers, because the record itself ends with this
    // function.
    return {record.Bytes(), record.Bytes() + CDiscoMsg::kSize};
}

// A message to router id routerId with a payload of payloadSize zero bytes, in host order.
SysXMsgBuffer HostMessage(uint32_t routerId, uint16_t command, uint16_t payloadSize = 0, uint32_t flags = 0)
{
    // The message starts as 8 bytes, a header word and one router address. The operation adds 4
    // and the payload its own size, so a payload of 20 gives 32 bytes and one of 1500 - 12 gives
    // exactly 1500.
    SysXMsgBuffer buffer = Buffer({Hdr(8, kChain | flags), routerId});
    CXMsg msg;
    // msg works directly on the words of buffer, so the operation and payload added through it are
    // in the buffer that is returned.
    msg.ChangeTree(buffer.data(), false);
    msg.AddOperation(SysXMakeOperation(command, 1));
    if (payloadSize > 0) {
        std::vector<uint8_t> payload(payloadSize, 0);
        msg.SetPayload(payload.data(), payloadSize);
    }
    return buffer;
}

// A header word alone followed by filler, for the header checks.
std::vector<uint8_t> HeaderOnlyFrame(uint32_t length)
{
    // At least 4 bytes are kept so that the header word fits even when the length under test is
    // smaller than a header.
    std::vector<uint8_t> bytes(std::max<uint32_t>(length, 4), 0);
    // The header goes over the wire in network byte order. Its length field shares the word with
    // the flags and may be a value no real message has.
    const uint32_t header = htonl(length | SYSX_HDR_SOURCE_FIELD);
    std::memcpy(bytes.data(), &header, 4);
    return bytes;
}

// Builds a live root with this computer's node in it, and offers peers that are connected, or
// connected and past the handshake. The tests run the root's read passes through Pump and Settle
// on their own thread, so what was queued, logged or closed can be checked between passes without
// waiting for a fixed time.
class EthTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // Many tests count lines of the log, and some of these are details, so the transport's
        // detail level is let through here.
        LetThrough(DF_TRANSPORT, DL_DETAIL);
        // The router products have to be loaded before ConnectedRouter asks the factory for a
        // router node.
        transportroots::LoadRouterProducts(products.path);
        root = std::make_unique<RecordingRoot>(CWorkgroup(), CEth::kLiveOptions);
        root->SetFlag(CXNode::Live, true);
        local = transportroots::PlaceLocalClient(*root, Loopback(1), 1);
        ASSERT_NE(local, nullptr);
    }
    void TearDown() override
    {
        // The root goes first, while the products its nodes were made from are still loaded. After
        // this line local points to nothing usable.
        root.reset();
        {
            // The request queue belongs to the process, not to the root, so requests left in it
            // would show up in the next test. It is emptied under its own lock.
            ProcessGlobals& globals = GetProcessGlobals();
            CCSLockGuard guard(&globals.m_csToBeCached, "test");
            globals.CacheRequestQueue.Clear();
        }
        // The member check and the socket maker below are process-wide as well. A check left in
        // place would let addresses of this test into the workgroup of the next.
        CEth::SetWorkgroupMemberCheck(nullptr);
        SetRouterSocketMaker(nullptr);
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    // A router found on the network at 127.0.0.<last>, connected to the peer
    // that plays it; false when the connection did not come.
    CXDomain* ConnectedRouter(uint8_t last, Peer& peer)
    {
        // Every peer listens on a port of its own, so the root's transport port is moved to that
        // port just before the connection is made.
        root->SetTransportPort(peer.Listen(Loopback(last)));
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), last, false));
        EXPECT_NE(router, nullptr);
        if (router == nullptr)
            return nullptr;
        router->SetIPv4(Loopback(last));
        router->SetFlag(CXNode::Discovered, true);
        EXPECT_TRUE(root->AddSubNode(router, 0, false));
        // Starts at the full count, so that aging tests know how many intervals are left and other
        // tests do not see the router go missing.
        router->SetIntegrity(static_cast<int>(CXDomain::GetDiscoveryTolerance()));
        root->ConnectTCPDomain(router);
        // A connection that does not come fails the test here, but the router is still returned.
        // Null comes back only when the factory made no router node.
        EXPECT_TRUE(peer.Accept());
        return router;
    }

    // A router whose handshake is done: it sent its record and got the computer's.
    CXDomain* ReadyRouter(uint8_t last, Peer& peer)
    {
        CXDomain* router = ConnectedRouter(last, peer);
        if (router == nullptr)
            return nullptr;
        // The router has to speak first. The root sends its own record only in answer to this one,
        // so waiting for the computer's record before sending would wait in vain.
        peer.Send(PeerRecord(Loopback(last)));
        Pump([&] { return LinkOf(router)->IsConnected(); });
        // Takes the computer's record off the stream, so that the next Receive begins with a
        // message and Readable reports only what came after the handshake.
        EXPECT_EQ(peer.Receive(CDiscoMsg::kSize).size(), CDiscoMsg::kSize);
        return router;
    }

    static CTCPSocket* LinkOf(CXDomain* node) { return CEth::LinkOf(node); }

    // Read passes until the condition holds or the time is over.
    bool Pump(const std::function<bool()>& done)
    {
        // At least one pass runs before the condition is asked, even if it is true already. The 30
        // s are only the limit for a failure, since a condition that holds ends the loop at once.
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            root->MessageCheck();
            // Accepting connections is a step separate from reading the links, so both are run in
            // each pass. Tests with clients need this one.
            root->ProcessConnectionRequests();
            if (done())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }
    // Read passes until what the peer sent has reached the node's link and
    // been read, and what the root sent on it has reached the peer: whatever
    // the root does with the bytes, it has done, however slow the machine.
    bool Settle(const Peer& peer, CXDomain* node)
    {
        // The order of the questions matters. First the peer's bytes must have reached this end,
        // then they must have been read. Asked the other way round, bytes arriving in between
        // would be missed. The condition runs between passes on the same thread, so bytes that
        // were read have also been handled.
        return Pump([&] {
            if (peer.Unsent() != 0)
                return false;
            // No node or no open link counts as settled, because closing the link is one of the
            // outcomes the tests wait for.
            const CTCPSocket* link = node != nullptr ? LinkOf(node) : nullptr;
            if (link == nullptr || !link->IsValid())
                return true;
            return UnreadOn(link->GetHandle()) == 0 && UnsentOn(link->GetHandle()) == 0;
        });
    }
    // Waits until what the root sent on the node's link has reached its peer.
    bool Delivered(CXDomain* node)
    {
        // Unlike Settle this runs no read passes, so the root sends nothing more while the test
        // waits.
        return WaitUntil([&] {
            const CTCPSocket* link = LinkOf(node);
            return link == nullptr || !link->IsValid() || UnsentOn(link->GetHandle()) == 0;
        });
    }

    // The root's listener on a free port; the port.
    uint16_t StartListener()
    {
        // Port 0 lets the system choose, so the real port has to be asked from the listening
        // socket after CreateListener.
        root->SetTransportPort(0);
        EXPECT_TRUE(root->CreateListener());
        platform::NetAddress bound;
        platform::NetLocalAddress(root->GetListener()->GetHandle(), bound);
        return bound.port;
    }

    // Declared first and so destroyed last: the folder is still there while the other members go.
    TempFolder products{"tessary-eth-products"};
    CNodeFactory& factory = GetNodeFactory();
    std::unique_ptr<RecordingRoot> root;
    CXDomain* local = nullptr;
};

// ---- The handshake ----------------------------------------------------------------------------

// A record notification as discovery gives it: about its last received record.
void Tell(CObserverTxRx& observer, uint32_t code, const std::vector<uint8_t>& bytes)
{
    // The notification itself does not carry the record, so it is put where discovery keeps the
    // last one received. The int only gives the observer a payload pointer that is not null.
    GetDisco().SetReceivedRecord(CDiscoMsg::View(bytes.data()));
    int payload = 0;
    observer.ObserverNotify(code, 0, &payload);
}

TEST_F(EthTransportTest, RouterSendsItsRecordFirstAndGetsTheComputersRecord)
{
    Peer peer;
    CXDomain* router = ConnectedRouter(2, peer);
    ASSERT_NE(router, nullptr);
    // Settle has run at least one pass and waited for the root's bytes, so looking without any
    // waiting time is enough to show that nothing was sent.
    ASSERT_TRUE(Settle(peer, router));
    EXPECT_FALSE(peer.Readable(0ms)) << "nothing goes to a router before its record";

    // Set to missing beforehand, so that the test also shows that a record brings the router back.
    router->SetNodeStatus(CXDomain::kStatusMissing, 1);
    peer.Send(PeerRecord(Loopback(2)));
    ASSERT_TRUE(Pump([&] { return LinkOf(router)->IsConnected() && !router->IsMissing(); }));
    const std::vector<uint8_t> answer = peer.Receive(CDiscoMsg::kSize);
    ASSERT_EQ(answer.size(), CDiscoMsg::kSize);
    // The view lies on the bytes of answer and copies nothing, so answer has to stay alive as long
    // as record is used.
    const CDiscoMsg& record = CDiscoMsg::View(answer.data());
    EXPECT_EQ(record.GetIPv4Address(), Loopback(1));
    EXPECT_TRUE(record.GetDiscoFlags().IsCaching());
    EXPECT_TRUE(root->queued.empty()) << "the record is the handshake, not a message";
    EXPECT_EQ(router->GetDiscoMsg().GetIPv4Address(), Loopback(2));
}

TEST_F(EthTransportTest, PeersOlderThanVersionFiveAreDropped)
{
    struct Case {
        uint32_t version;
        bool answered;
    };
    // The two versions lie on both sides of the limit: 0x04090909 is below 5, and 0x05000000 is
    // the first one accepted.
    const Case cases[] = {{0x04090909, false}, {0x05000000, true}};
    uint8_t last = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Peer peer;
        // Each case takes the next address, because the routers of earlier cases stay in the
        // root's tree.
        CXDomain* router = ConnectedRouter(last++, peer);
        ASSERT_NE(router, nullptr);
        // The record has to carry the router's own address. With another one it would be ignored
        // whatever its version, and the case would not test the version.
        peer.Send(PeerRecord(router->GetIPv4(), c.version));
        if (c.answered) {
            EXPECT_TRUE(Pump([&] { return LinkOf(router)->IsConnected(); }));
            EXPECT_EQ(peer.Receive(CDiscoMsg::kSize).size(), CDiscoMsg::kSize);
        } else {
            EXPECT_TRUE(Pump([&] { return !LinkOf(router)->IsValid(); }));
            EXPECT_TRUE(peer.ClosedByRoot()) << "the link is dropped after the record";
            EXPECT_FALSE(LinkOf(router)->IsValid());
        }
    }
}

TEST_F(EthTransportTest, RecordOfAnotherAddressIsConsumedSilently)
{
    Peer peer;
    CXDomain* router = ConnectedRouter(2, peer);
    ASSERT_NE(router, nullptr);
    // The link belongs to router 2 but the record says 127.0.0.9. Such a record neither gets an
    // answer nor costs the router its link.
    peer.Send(PeerRecord(Loopback(9)));
    ASSERT_TRUE(Settle(peer, router));
    EXPECT_FALSE(peer.Readable(0ms)) << "no answer";
    EXPECT_TRUE(root->queued.empty());
    EXPECT_TRUE(LinkOf(router)->IsValid());
}

// ---- Frames --------------------------------------------------------------------------------------

TEST_F(EthTransportTest, FrameArrivingInPiecesIsAssembled)
{
    Peer peer;
    CXDomain* router = ReadyRouter(2, peer);
    ASSERT_NE(router, nullptr);
    const std::vector<uint8_t> frame = Frame(HostMessage(2, kBrowseReply, 20));
    // The frame is 32 bytes, so the pieces are 2, 2 and 28 bytes: half a header, the rest of the
    // header, then everything else. The first cut leaves even the length unknown.
    const size_t cuts[] = {0, 2, 4, frame.size()};
    for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
        peer.Send(frame.data() + cuts[i], cuts[i + 1] - cuts[i]);
        // Each piece must have been read before the next is sent. Otherwise the system could join
        // them and the root would get the frame in one read.
        ASSERT_TRUE(Settle(peer, router));
        // Looks at the queue after every piece except the last: i is 0, 1 and 2 here, and only 0
        // and 1 pass the test.
        if (i + 2 < std::size(cuts)) {
            EXPECT_TRUE(root->queued.empty()) << "not complete after piece " << i;
        }
    }
    ASSERT_EQ(root->queued.size(), 1u);
    CXMsg got(root->queued[0].data());
    EXPECT_EQ(got.GetLength(), frame.size());
    EXPECT_EQ(got.GetCommand(), kBrowseReply);
    // The mask takes off the top byte of the address word, which leaves the router id.
    EXPECT_EQ(got.GetFirstRouterAddress() & 0xFFFFFF, 2u);
}

TEST_F(EthTransportTest, HeaderLengthsOutsideSevenTo1500CloseTheLink)
{
    struct Case {
        uint32_t length;
        bool closes;
    };
    // The lengths just outside and just inside both limits. The two bad ones also show that the
    // root judges the header before any body has come.
    const Case cases[] = {{6, true}, {1501, true}, {7, false}, {1500, false}};
    uint8_t last = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Starts a new capture for each case, so the count of lines below belongs to this length
        // alone.
        CaptureLog();
        Peer peer;
        CXDomain* router = ReadyRouter(last++, peer);
        ASSERT_NE(router, nullptr);
        const std::vector<uint8_t> frame =
            c.length == 1500 ? Frame(HostMessage(router->GetRouterId(), kBrowseReply, 1500 - 12))
                             : HeaderOnlyFrame(c.length);
        // For a length that must close the link only the header word is sent. The link has to
        // close on that alone, without waiting for the 6 or 1501 bytes it announces.
        peer.Send(frame.data(), c.closes ? 4 : frame.size());
        ASSERT_TRUE(Settle(peer, router));
        EXPECT_EQ(LinesContaining(kInvalidHeaderText).size(), c.closes ? 1u : 0u);
        if (c.closes)
            EXPECT_TRUE(peer.ClosedByRoot());
        else
            EXPECT_FALSE(peer.Readable(0ms)) << "the link stays open";
        EXPECT_EQ(LinkOf(router)->IsValid(), !c.closes);
        if (c.length == 1500) {
            // The queue is not emptied after the 7-byte case, so a size of 1 here also shows that
            // the 7-byte frame queued nothing.
            ASSERT_EQ(root->queued.size(), 1u);
            EXPECT_EQ(CXMsg(root->queued.back().data()).GetLength(), 1500u);
            root->queued.clear();
        }
    }
}

TEST_F(EthTransportTest, CompressedFramesExpandWithinTheReceiveBuffer)
{
    Peer peer;
    CXDomain* router = ReadyRouter(2, peer);
    ASSERT_NE(router, nullptr);

    // A whole message of zeros codes short and expands back as it was.
    SysXMsgBuffer big = HostMessage(2, kBrowseReply, 1500 - 12);
    uint32_t length = 0;
    // The root's own coder makes the wire form, so the two directions are checked against each
    // other: 1500 bytes go in, fewer travel, and 1500 must come out.
    const uint8_t* wire = root->BuildWireMessage(CXMsg(big.data()), length);
    ASSERT_NE(wire, nullptr);
    ASSERT_LT(length, 1500u) << "the wire form is compressed";
    peer.Send(wire, length);
    ASSERT_TRUE(Pump([&] { return root->queued.size() == 1; }));
    EXPECT_EQ(CXMsg(root->queued[0].data()).GetLength(), 1500u);

    // A coded body that would expand past 1500 bytes closes the link.
    CaptureLog();
    // 2000 zero bytes code into at most 200, so the frame itself has a length the header check
    // accepts. Only the expansion, 4 + 2000 bytes, goes past 1500.
    std::vector<uint8_t> body(2000, 0);
    std::vector<uint8_t> coded(200, 0);
    const size_t codedSize = SysXRleCompress(body.data(), body.size(), coded.data(), coded.size());
    ASSERT_NE(codedSize, kRleOverflow);
    std::vector<uint8_t> frame(4 + codedSize);
    // The length in the header is that of the coded frame, not of the expanded message. The header
    // word itself is not coded, only what comes after it.
    const uint32_t header = htonl(static_cast<uint32_t>(frame.size()) | SYSX_HDR_COMPRESSED | SYSX_HDR_SOURCE_FIELD |
                                  SYSX_HDR_HAS_OPERATION | SYSX_HDR_ADDRESS_FOLLOWS);
    std::memcpy(frame.data(), &header, 4);
    std::memcpy(frame.data() + 4, coded.data(), codedSize);
    peer.Send(frame);
    ASSERT_TRUE(Settle(peer, router));
    EXPECT_EQ(LinesContaining("does not expand within 1500 bytes").size(), 1u);
    EXPECT_TRUE(peer.ClosedByRoot());
    // The one message is the good one from the first half; nothing of the bad frame was queued.
    EXPECT_EQ(root->queued.size(), 1u);
}

TEST_F(EthTransportTest, PingReplyRestoresIntegrityAndIsNotQueued)
{
    Peer peer;
    CXDomain* router = ReadyRouter(2, peer);
    ASSERT_NE(router, nullptr);
    // Set below the full count, so that the reply has something to restore.
    router->SetIntegrity(2);
    peer.Send(Frame(HostMessage(2, kPingReply)));
    ASSERT_TRUE(Pump([&] { return router->GetIntegrity() == static_cast<int>(CXDomain::GetDiscoveryTolerance()); }));
    // The count may be restored before the frame is fully dealt with, so the test settles the link
    // before it looks for a queued message.
    ASSERT_TRUE(Settle(peer, router));
    EXPECT_TRUE(root->queued.empty());
}

TEST_F(EthTransportTest, PeerClosingTheLinkClosesTheSocket)
{
    Peer peer;
    CXDomain* router = ReadyRouter(2, peer);
    ASSERT_NE(router, nullptr);
    peer.CloseLink();
    ASSERT_TRUE(Pump([&] { return !LinkOf(router)->IsValid(); }));
    EXPECT_EQ(LinesContaining("closed at remote end").size(), 1u);
    // The socket object stays with the router after the link is gone, but it is no longer valid
    // and its state is back to none.
    EXPECT_EQ(LinkOf(router)->GetTCPConnState(), CTCPSocket::kStateNone);
}

// ---- Sending ---------------------------------------------------------------------------------------

TEST_F(EthTransportTest, BrowseRequestsGoOnlyToTheAddressedRouters)
{
    Peer second;
    Peer third;
    CXDomain* a = ReadyRouter(2, second);
    CXDomain* b = ReadyRouter(3, third);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    struct Case {
        const char* name;
        std::vector<SysXMsg> address; // the router level
        bool toSecond;
        bool toThird;
    };
    // A single id reaches that router alone and the broadcast reaches both. The range from 2 to 3
    // covers both routers, yet the request goes to neither.
    const Case cases[] = {
        {"one router id", {3}, false, true},
        {"broadcast", {CEth::kDRBroadcast}, true, true},
        {"a range", {Ranged(2), 3}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first word holds the place of the header, which can be written only when the number
        // of address words is known: one id makes 8 bytes, a range 12.
        std::vector<SysXMsg> words = {0};
        words.insert(words.end(), c.address.begin(), c.address.end());
        const auto byteLength = static_cast<uint32_t>(words.size() * 4);
        words[0] = Hdr(byteLength, kChain | SYSX_HDR_SEND_ROUTERS);
        SysXMsgBuffer buffer = Buffer(words);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(kBrowseGet, 1));
        // Taken after the operation was added and before the root gets the message: 12 bytes for
        // one id, 16 for the range.
        const uint16_t length = msg.GetLength();
        root->MessageFromQ(msg, nullptr);
        // What the root sent has reached both: a router not addressed has nothing waiting.
        ASSERT_TRUE(Delivered(a));
        ASSERT_TRUE(Delivered(b));
        // For a router that is not addressed the time is 0 and Receive returns nothing without
        // looking. It is the Readable on the next line that shows that no bytes came.
        EXPECT_EQ(second.Receive(length, c.toSecond ? 30s : 0s).size(), c.toSecond ? length : 0u);
        EXPECT_EQ(second.Readable(0ms), false) << "no more than the message";
        EXPECT_EQ(third.Receive(length, c.toThird ? 30s : 0s).size(), c.toThird ? length : 0u);
        EXPECT_EQ(third.Readable(0ms), false) << "no more than the message";
    }
}

TEST_F(EthTransportTest, MessageForClientsWithoutClientsPassesStraightOn)
{
    // The message is for clients and for the program itself, not for routers, and the root has no
    // clients here. The flag for clients must still be set afterwards.
    SysXMsgBuffer buffer = HostMessage(2, kBrowseReply, 0, SYSX_HDR_SEND_CLIENTS | SYSX_HDR_SEND_INTERNAL);
    CXMsg msg(buffer.data());
    CaptureLog();
    root->MessageFromQ(msg, nullptr);
    EXPECT_TRUE(LinesContaining("CEth::MessageFromQ - bSendToRouters").empty());
    EXPECT_NE(msg.GetDestinations() & Send_Clients, 0u) << "untouched by the transport";
}

// ---- Clients -------------------------------------------------------------------------------------------

TEST_F(EthTransportTest, AcceptedClientGetsTheComputersRecordFirst)
{
    CEth::SetWorkgroupMemberCheck([](IPv4 address) { return address == Loopback(5); });
    const uint16_t port = StartListener();
    Peer client;
    ASSERT_TRUE(client.Connect(Loopback(5), Loopback(1), port));
    ASSERT_TRUE(Pump([&] { return root->GetVirtualRouters().GetCount() == 1; }));
    // The client has sent nothing yet: on an accepted link this computer opens the handshake,
    // while on a link to a router it waits for the router's record.
    const std::vector<uint8_t> opening = client.Receive(CDiscoMsg::kSize);
    ASSERT_EQ(opening.size(), CDiscoMsg::kSize);
    EXPECT_EQ(CDiscoMsg::View(opening.data()).GetIPv4Address(), Loopback(1));
    CXDomain* node = root->GetDomain(Loopback(5));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsVirtualRouter());
    EXPECT_EQ(node->GetIntegrity(), static_cast<int>(CXDomain::GetDiscoveryTolerance()));

    // The client's own record: it has the higher address, so this side answers nothing.
    client.Send(PeerRecord(Loopback(5), 0x05000000, true));
    // The client flag appears in the node's stored record only after the root has read it, so the
    // silence checked below is not just a record still under way.
    ASSERT_TRUE(Pump([&] { return root->GetDomain(Loopback(5))->GetDiscoMsg().GetDiscoFlags().IsClient(); }));
    ASSERT_TRUE(Settle(client, root->GetDomain(Loopback(5))));
    EXPECT_FALSE(client.Readable(0ms));
}

TEST_F(EthTransportTest, ClientBrowsesOnlyForItsOwnRouterId)
{
    CEth::SetWorkgroupMemberCheck([](IPv4 address) { return address == Loopback(5); });
    const uint16_t port = StartListener();
    Peer client;
    ASSERT_TRUE(client.Connect(Loopback(5), Loopback(1), port));
    ASSERT_TRUE(Pump([&] { return root->GetVirtualRouters().GetCount() == 1; }));
    // The opening record has to be off the stream before the requests start.
    ASSERT_EQ(client.Receive(CDiscoMsg::kSize).size(), CDiscoMsg::kSize);
    struct Case {
        uint32_t askedId;
        bool queued;
    };
    const Case cases[] = {{9, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.askedId);
        CaptureLog();
        root->queued.clear();
        // The request carries the message it asks with; its router level names whose data.
        SysXMsgBuffer inner = HostMessage(c.askedId, kBrowseReply);
        // The outer message goes to router 1, this computer, in both cases. Only the inner message
        // differs, so the root has to look into the payload to decide.
        SysXMsgBuffer outer = HostMessage(1, kBrowseGet);
        CXMsg request(outer.data());
        // The payload is written into outer through request: 12 bytes of request and 12 of inner
        // message make 24.
        request.SetPayload(inner.data(), CXMsg(inner.data()).GetLength());
        client.Send(Frame(outer));
        // Settling first makes the empty queue of the refused case meaningful: the request was
        // read and dropped, it is not just late.
        ASSERT_TRUE(Settle(client, root->GetDomain(Loopback(5))));
        EXPECT_EQ(root->queued.size(), c.queued ? 1u : 0u);
        EXPECT_EQ(LinesContaining("dropped: not the client's own").size(), c.queued ? 0u : 1u);
    }
}

TEST_F(EthTransportTest, ConnectionsFromOutsideTheWorkgroupAreRefused)
{
    const uint16_t port = StartListener();
    CaptureLog();
    Peer stranger;
    // Connecting succeeds all the same, because the system completes the connection before the
    // root accepts it. The refusal shows afterwards, as a closed link.
    ASSERT_TRUE(stranger.Connect(Loopback(6), Loopback(1), port));
    EXPECT_TRUE(Pump([] { return !LinesContaining("not seen in the workgroup").empty(); }));
    EXPECT_TRUE(stranger.ClosedByRoot());
    EXPECT_EQ(root->GetVirtualRouters().GetCount(), 0u);
    EXPECT_EQ(LinesContaining("not seen in the workgroup").size(), 1u);
}

TEST_F(EthTransportTest, SecondConnectionFromOneAddressReplacesTheFirst)
{
    CEth::SetWorkgroupMemberCheck([](IPv4) { return true; });
    const uint16_t port = StartListener();

    // Both waiting at once: the first link is still being set up (state 4)
    // when the second comes, so the second gets a fresh node.
    Peer first;
    Peer second;
    ASSERT_TRUE(first.Connect(Loopback(7), Loopback(1), port));
    ASSERT_TRUE(second.Connect(Loopback(7), Loopback(1), port));
    // A listening socket tells how many connections wait to be accepted.
    ASSERT_TRUE(WaitUntil([&] {
        tcp_info info{};
        socklen_t size = sizeof info;
        return getsockopt(root->GetListener()->GetHandle(), IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
               info.tcpi_unacked == 2;
    })) << "both connections wait";
    // A single call instead of Pump, so that no read pass comes between the two connections. Such
    // a pass could establish the first link, and the second connection would then take over its
    // node.
    root->ProcessConnectionRequests();
    EXPECT_EQ(LinesContaining("PCR - Deleting Client").size(), 1u);
    EXPECT_EQ(root->GetVirtualRouters().GetCount(), 1u);
    EXPECT_TRUE(first.ClosedByRoot()) << "the old node's link went with it";

    // Once the link is established, a new connection takes over its node.
    CXDomain* node = root->GetDomain(Loopback(7));
    ASSERT_NE(node, nullptr);
    // The state of the link decides what a further connection does, so the third one must not come
    // before this link is established.
    ASSERT_TRUE(Pump([&] { return LinkOf(node)->IsConnected(); }));
    CaptureLog();
    Peer third;
    ASSERT_TRUE(third.Connect(Loopback(7), Loopback(1), port));
    ASSERT_TRUE(Pump([&] { return !LinesContaining("duplicate IP").empty(); }));
    // The node is kept this time and only its link changes, so nothing about a deletion may be
    // logged.
    EXPECT_TRUE(LinesContaining("PCR - Deleting Client").empty());
    EXPECT_EQ(root->GetDomain(Loopback(7)), node) << "the same node";
    EXPECT_TRUE(second.ClosedByRoot());
    // The new link starts its handshake from the beginning, with the computer's record.
    EXPECT_EQ(third.Receive(CDiscoMsg::kSize).size(), CDiscoMsg::kSize);
}

TEST_F(EthTransportTest, IntervalEndsAgeClientsAndRouters)
{
    CEth::SetWorkgroupMemberCheck([](IPv4) { return true; });
    const uint16_t port = StartListener();
    Peer client;
    ASSERT_TRUE(client.Connect(Loopback(8), Loopback(1), port));
    ASSERT_TRUE(Pump([&] { return root->GetVirtualRouters().GetCount() == 1; }));
    CXDomain* node = root->GetDomain(Loopback(8));
    ASSERT_NE(node, nullptr);
    // Flashing an image: 3 is the last count.
    node->ChangeDiscoMsg([](CDiscoMsg& disco) { return disco.GetDiscoFlags().SetBit(6); }, false);
    // While bit 6 is set, a count of 3 is used up by the next interval end, so a single
    // notification must delete the client. node is not to be used after that.
    node->SetIntegrity(3);
    CObserverTxRx observer(root.get());
    int payload = 0;
    observer.ObserverNotify(CObserverTxRx::kDiscoIntervalEnd, 0, &payload);
    EXPECT_EQ(root->GetVirtualRouters().GetCount(), 0u);
    EXPECT_EQ(LinesContaining("ReduceRouterIntegrities - deleting client").size(), 1u);
}

TEST_F(EthTransportTest, DiscoveryNotificationsUpdateTheNodes)
{
    CObserverTxRx observer(root.get());
    const int tolerance = static_cast<int>(CXDomain::GetDiscoveryTolerance());

    // A record of another computer of the workgroup makes its client node.
    std::vector<uint8_t> bytes = PeerRecord(Loopback(9), 0x05000000, true);
    Tell(observer, CObserverTxRx::kWorkgroupMembership, bytes);
    CXDomain* client = root->GetDomain(Loopback(9));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetIntegrity(), tolerance);
    EXPECT_NE(client->GetRouterFlags() & CXDomain::kDiscoTakenIn, 0u);
    // Going off line empties its count.
    CDiscoMsg::View(bytes.data()).GetDiscoFlags().SetBit(DiscoFlags::kOffline);
    Tell(observer, CObserverTxRx::kWorkgroupMembership, bytes);
    // The node itself stays; only its count goes to 0.
    EXPECT_EQ(client->GetIntegrity(), 0);

    // A router's offline record: only a known router changes.
    Peer peer;
    CXDomain* router = ConnectedRouter(2, peer);
    ASSERT_NE(router, nullptr);
    std::vector<uint8_t> stranger = PeerRecord(Loopback(4));
    Tell(observer, ONT_RxdOfflineDisco, stranger);
    EXPECT_EQ(router->GetIntegrity(), tolerance);
    std::vector<uint8_t> own = PeerRecord(Loopback(2));
    Tell(observer, ONT_RxdOfflineDisco, own);
    EXPECT_EQ(router->GetIntegrity(), 0);
    EXPECT_TRUE(router->IsMissing());
    // Without a payload nothing happens.
    router->SetIntegrity(tolerance);
    observer.ObserverNotify(ONT_RxdOfflineDisco, 0, nullptr);
    EXPECT_EQ(router->GetIntegrity(), tolerance);
}

TEST_F(EthTransportTest, SilentRouterGoesMissingAfterTheTolerance)
{
    struct Case {
        bool flashing;
        int intervals;
    };
    // From the full count a router lasts five intervals, but with bit 6 set only three. That fits
    // the client in IntervalEndsAgeClientsAndRouters, where 3 is the last count.
    const Case cases[] = {{false, 5}, {true, 3}};
    uint8_t last = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flashing);
        Peer peer;
        CXDomain* router = ConnectedRouter(last++, peer);
        ASSERT_NE(router, nullptr);
        router->SetFlag(CXNode::Live, true);
        router->ChangeDiscoMsg([&c](CDiscoMsg& disco) { return disco.GetDiscoFlags().SetBitFrom(6, c.flashing); },
                               false);
        // Runs one interval fewer than the router lasts, 4 of 5 or 2 of 3, so the checks below
        // catch the very interval in which it goes missing.
        for (int i = 1; i < c.intervals; ++i)
            root->ReduceRouterIntegrities();
        EXPECT_FALSE(router->IsMissing());
        root->ReduceRouterIntegrities();
        EXPECT_EQ(router->GetIntegrity(), 0);
        EXPECT_TRUE(router->IsMissing());
        root->ReduceRouterIntegrities();
        EXPECT_EQ(router->GetIntegrity(), 0) << "stays at 0";
    }
}

// ---- The receive thread ----------------------------------------------------------------------------------

TEST_F(EthTransportTest, ReceiveThreadReadsLinksAndEndsOnKill)
{
    Peer peer;
    CXDomain* router = ConnectedRouter(2, peer);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(root->GetThreadWord(), CEth::kThreadWordInitial);
    root->MyCreateThread(0);
    ASSERT_TRUE(root->IsReceiveThreadRunning());
    peer.Send(PeerRecord(Loopback(2)));
    // The test runs no read pass here, so an answer can come only from the receive thread.
    EXPECT_EQ(peer.Receive(CDiscoMsg::kSize, 30s).size(), CDiscoMsg::kSize) << "the thread did the handshake";
    // Checked right after the call without any waiting: when it returns, the thread has ended and
    // the thread word has its first value again.
    root->KillThreadAndEvents();
    EXPECT_FALSE(root->IsReceiveThreadRunning());
    EXPECT_EQ(root->GetThreadWord(), CEth::kThreadWordInitial);
    EXPECT_TRUE(peer.ClosedByRoot()) << "the last pass closed every link";
}

// Discovery changes the computer's record on its own thread, under the local
// node's own lock, while the receive thread answers each record of a router
// with the computer's: every record the router gets is one written whole.
TEST_F(EthTransportTest, TheComputersRecordSentWhileDiscoveryChangesItIsOneWrittenWhole)
{
    // The lock is made before the receive thread starts, so both threads use it from the first
    // access on.
    local->CreateObjectMutext(); // the lock the root factory gives the program's local node
    Peer peer;
    CXDomain* router = ConnectedRouter(2, peer);
    ASSERT_NE(router, nullptr);
    root->MyCreateThread(0);
    ASSERT_TRUE(root->IsReceiveThreadRunning());

    // Each change writes one number into two places of the record.
    std::atomic<bool> changing{true};
    std::atomic<int> changes{0};
    std::thread discovery([&] {
        for (uint32_t i = 0; changing.load(std::memory_order_acquire); ++i) {
            // Switches between 0x1000 and 0x2000. A record sent in the middle of a change would
            // hold one number as router id and the other as time zone offset, and the comparison
            // below would notice.
            const uint32_t number = 0x1000 + (i % 2) * 0x1000;
            local->ChangeDiscoMsg(
                [number](CDiscoMsg& record) {
                    record.SetRouterId(number);
                    record.SetTimeZoneOffset(static_cast<int32_t>(number));
                    return true;
                },
                false);
            changes.fetch_add(1, std::memory_order_release);
        }
    });
    // Before the first change the two fields need not be equal, so no record is asked for until
    // one change is complete.
    EXPECT_TRUE(Pump([&] { return changes.load(std::memory_order_acquire) > 0; }));
    for (int i = 0; i < 30; ++i) {
        peer.Send(PeerRecord(Loopback(2)));
        // Each answer is taken whole before the next record is sent, so every Receive starts at
        // the beginning of a record.
        const std::vector<uint8_t> answer = peer.Receive(CDiscoMsg::kSize, 30s);
        ASSERT_EQ(answer.size(), CDiscoMsg::kSize) << "answer " << i;
        const CDiscoMsg& record = CDiscoMsg::View(answer.data());
        EXPECT_EQ(record.GetIPv4Address(), Loopback(1));
        EXPECT_EQ(static_cast<uint32_t>(record.GetTimeZoneOffset()), record.GetRouterId()) << "answer " << i;
    }
    changing.store(false, std::memory_order_release);
    // The thread uses local and the counters of this test, so it has to end before they do. A
    // std::thread that is destroyed without being joined would end the program.
    discovery.join();
    root->KillThreadAndEvents();
}

// ---- Tool tip --------------------------------------------------------------------------------------------

// The lines a tree row's tooltip shows, asked by number until there is none (at most ten).
std::vector<std::string> ToolTipLines(const CXNode& node)
{
    std::vector<std::string> lines;
    std::string line;
    // The first false ends the list, while an empty line that comes with true is kept. The limit
    // keeps a node that never says false from looping for ever.
    for (uint32_t n = 0; n < 10 && node.GetToolTipLine(n, line); ++n) {
        lines.push_back(line);
        // Emptied each time, so that text of one line cannot show up in the next.
        line.clear();
    }
    return lines;
}

TEST_F(EthTransportTest, TheTooltipNamesTheRootTheLocalAddressTheRoutersAndCaching)
{
    std::string rootLine;
    ASSERT_TRUE(root->GetToolTipText(false, rootLine));
    ASSERT_FALSE(rootLine.empty());
    local->SetName("Desk", false);
    // Without routers the third line still appears, with other words, so caching is the fourth
    // line in both states.
    EXPECT_EQ(ToolTipLines(*root), (std::vector<std::string>{rootLine, "Local address: 127.0.0.1(Desk)", "No routers:",
                                                              "Caching routers:false"}));

    for (uint8_t last = 2; last <= 3; ++last) {
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), last, false));
        ASSERT_NE(router, nullptr);
        // These routers get an address but no link; being in the tree is enough to be counted.
        router->SetIPv4(Loopback(last));
        ASSERT_TRUE(root->AddSubNode(router, 0, false));
    }
    CApplicationState& state = GetApplicationState();
    // The application state is shared by the whole process, so the caching bit is remembered here
    // and put back further down.
    const bool caching = state.HasOptionBits(kOptionCachingRunning);
    state.SetOptionBitsTo(kOptionCachingRunning, true);
    const std::vector<std::string> expected{rootLine, "Local address: 127.0.0.1(Desk)", "Routers: 2",
                                            "Caching routers:true"};
    EXPECT_EQ(ToolTipLines(*root), expected);

    // The node-information property shows the same lines, one a line.
    const PropertyDescriptor text{0, 0, 1023};
    std::vector<char> value(1023, 0);
    root->GetProperty(13, value.data(), &text, true);
    // strnlen keeps the read inside the buffer should the text fill it without a final zero. The
    // lines are joined by line breaks, with none after the last.
    EXPECT_EQ(std::string(value.data(), strnlen(value.data(), value.size())),
              expected[0] + "\r\n" + expected[1] + "\r\n" + expected[2] + "\r\n" + expected[3]);
    state.SetOptionBitsTo(kOptionCachingRunning, caching);

    // Without an address the line stays, empty, so that the later lines keep their places.
    local->SetIPv4(IPv4());
    const std::vector<std::string> lines = ToolTipLines(*root);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "");
}

// ---- Small parts ---------------------------------------------------------------------------------------------

TEST(EthOptionsTest, SetAndClearReportTheBitsBefore)
{
    CEth eth(CProductId(SF_Root), 0, nullptr);
    EXPECT_EQ(eth.GetOptions(), 0u);
    EXPECT_TRUE(eth.SetOption(0x5));
    // Bit 0 is on since the call before, so this reports false and changes nothing.
    EXPECT_FALSE(eth.SetOption(0x1)) << "already set";
    EXPECT_TRUE(eth.HasOption(0x5));
    // Asks for bits 0 and 1. The result is false because bit 1 was not set, but bit 0 is cleared
    // all the same, which turns 0x5 into 0x4.
    EXPECT_FALSE(eth.ClearOption(0x3)) << "bit 1 was clear";
    EXPECT_EQ(eth.GetOptions(), 0x4u);
    EXPECT_TRUE(eth.ClearOption(0x4));
}

TEST(EthOptionsTest, LiveWorkgroupNamesTheRootAndGetsTheObserver)
{
    CWorkgroup workgroup;
    // 62 letters and one character of two bytes make 64 bytes. A cut at 63 would leave half a
    // character, so the name ends after the 62 letters.
    const std::string longName = std::string(62, 'a') + "\xc3\xa9"; // the last character crosses byte 63
    workgroup.SetName(longName, false);
    workgroup.SetOnline(true);
    CEth eth(CProductId(SF_Root), 0, nullptr, workgroup, CEth::kLiveOptions);
    EXPECT_EQ(eth.GetName(1), std::string(62, 'a')) << "cut before the character";
    ASSERT_NE(eth.GetObserver(), nullptr);
    EXPECT_STREQ(eth.GetObserver()->GetName(), "CObserverTxRx");
    // This test has no fixture to clean up after it, so it takes out the process-wide socket maker
    // itself.
    SetRouterSocketMaker(nullptr);

    CWorkgroup offline;
    // Mode 0 in place of the live options: such a root gets no observer.
    CEth design(CProductId(SF_Root), 0, nullptr, offline, 0);
    EXPECT_EQ(design.GetObserver(), nullptr);
}

TEST(EthOptionsTest, HardwareIssueNames)
{
    CaptureLog();
    EXPECT_STREQ(CEth::HardwareIssueName(0), "Issue AB");
    // The value is named although its top bit is set.
    EXPECT_STREQ(CEth::HardwareIssueName(0x80000001), "Issue C");
    EXPECT_STREQ(CEth::HardwareIssueName(2), "Issue DEFG");
    EXPECT_STREQ(CEth::HardwareIssueName(128), "New Hardware");
    // 5 is not a known number, and the answer is -1 instead of a valid issue.
    EXPECT_EQ(CEth::HardwareIssue(5), -1);
}

} // namespace

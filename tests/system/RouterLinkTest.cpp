// The router TCP link end to end: the transport root (this computer at
// 127.0.0.1) against the router simulator (127.0.0.2 and up), with the root's
// own threads running, "Transport Rx" among them. Discovery is played by the
// test: it ends discovery intervals and hands over the router's record through
// the root's discovery observer, as the discovery thread does.
#include "system/Eth.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/TCPSocket.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/SystemOptions.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/EthDR.h"
#include "system/ObserverTxRx.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TransportRoots.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using routersim::RouterSimulator;

constexpr uint16_t kBrowseReply = 8;
// A browse reply of the windows: it goes to the routers and is dealt with on
// the sender's thread, so a test knows when each one has been handled.
constexpr uint16_t kUIBrowseReply = 9;
constexpr uint16_t kPing = 128;
// Pings go out when a connected router's count reaches the probe count.
constexpr uint32_t kPrefProbeRouters = 0x200000;
// Marks the payload word of a test message; the low 16 bits number it.
constexpr uint32_t kTag = 0x7A6B0000;
constexpr int kTolerance = 5;
constexpr uint32_t kTestPollMs = 50;

IPv4 Loopback(uint8_t last)
{
    return IPv4(NetU32::FromOctets(127, 0, 0, last));
}

// The root as the program builds it; the messages it queues for the tree are
// kept here (they come from "Transport Rx").
class LinkRoot : public CEthDR {
public:
    LinkRoot(const CWorkgroup& workgroup, uint32_t mode) : CEthDR(CProductId(SF_Root), 0, nullptr, workgroup, mode) {}
    void QueueMessage(const CXMsg& msg) override
    {
        std::lock_guard guard(m_Lock);
        m_Queued.emplace_back(msg.GetWords(), msg.GetWords() + (msg.GetLength() + 3) / 4);
    }
    // A link made while the receive thread waits is read after the wait; a
    // short wait keeps the tests quick without changing what is read.
    uint32_t GetPollInterval() const override { return CEth::GetPollInterval() == 0 ? 0 : kTestPollMs; }
    std::vector<std::vector<SysXMsg>> Queued() const
    {
        std::lock_guard guard(m_Lock);
        return m_Queued;
    }

private:
    mutable std::mutex m_Lock;
    std::vector<std::vector<SysXMsg>> m_Queued;
};

// How often each numbered test message reached the simulator.
std::map<uint32_t, int> Arrivals(const RouterSimulator& sim)
{
    std::map<uint32_t, int> seen;
    for (const routersim::ReceivedFrame& frame : sim.FramesWithCommand(kUIBrowseReply)) {
        for (const uint32_t word : frame.Words()) {
            if ((word & 0xFFFF0000) == kTag)
                ++seen[word & 0xFFFF];
        }
    }
    return seen;
}

class RouterLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_TRANSPORT, DL_DETAIL);
        transportroots::LoadRouterProducts(products.path);
        root = std::make_unique<LinkRoot>(CWorkgroup(), CEth::kLiveOptions);
        // After the root has loaded the options.
        savedPreferences = GetSystemOptions().GetPreferences();
        GetSystemOptions().SetPreferences(savedPreferences | kPrefProbeRouters);
        ASSERT_TRUE(GetUserProfile().SetUInt("Discovery Tolerance", kTolerance, false));
        root->SetFlag(CXNode::Live, true);
        local = transportroots::PlaceLocalClient(*root, Loopback(1), 1);
        ASSERT_NE(local, nullptr);
        observer = std::make_unique<CObserverTxRx>(root.get());
    }
    void TearDown() override
    {
        if (root)
            root->KillThreadAndEvents();
        sims.clear();
        observer.reset();
        root.reset();
        {
            ProcessGlobals& globals = GetProcessGlobals();
            CCSLockGuard guard(&globals.m_csToBeCached, "test");
            globals.CacheRequestQueue.Clear();
        }
        GetSystemOptions().SetPreferences(savedPreferences);
        SetRouterSocketMaker(nullptr);
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    // A simulated router at 127.0.0.<last>, every port free unless tcpPort is given.
    RouterSimulator* StartSimulator(uint8_t last, uint16_t tcpPort = 0)
    {
        routersim::Config config;
        config.address = "127.0.0." + std::to_string(last);
        config.tcpPort = tcpPort;
        config.discoPort = 0;
        config.dataLinkPort = 0;
        config.ackPort = 0;
        // One serial number per address: two routers sharing one would conflict.
        config.identity.serialNumber = 0x00012300u + last;
        auto sim = std::make_unique<RouterSimulator>(config);
        if (!sim->Start()) {
            ADD_FAILURE() << sim->Why();
            return nullptr;
        }
        // Browse requests are counted, not answered.
        routersim::BrowseAnswer silent;
        silent.answer = false;
        sim->SetBrowseAnswer(silent);
        sims.push_back(std::move(sim));
        return sims.back().get();
    }

    // The router node of the simulator, found on the network and live, with
    // the root's threads running; its record reaching discovery opens its link.
    CXDomain* AddRouter(RouterSimulator& sim, uint8_t last)
    {
        root->SetTransportPort(sim.GetTcpPort());
        auto* router = dynamic_cast<CXDomain*>(factory.CreateNode(CProductId(SF_Router), last, false));
        EXPECT_NE(router, nullptr);
        if (router == nullptr)
            return nullptr;
        router->SetIPv4(Loopback(last));
        router->SetUniqueID(sim.GetRecord().GetSerialNumber(), 0, false);
        router->SetFlag(CXNode::Discovered, true);
        router->SetFlag(CXNode::Live, true);
        // Its data is already at hand: discovery only refills and reconnects it.
        router->SetFlag(CXNode::Cached | CXNode::DataRequested, true);
        router->SetIntegrity(kTolerance);
        EXPECT_TRUE(root->AddSubNode(router, 0, false));
        if (!root->IsReceiveThreadRunning())
            root->StartThreads(0);
        EXPECT_TRUE(root->IsReceiveThreadRunning());
        RecordArrives(sim);
        return router;
    }

    // A router whose handshake is done on the simulator's latest link.
    CXDomain* ReadyRouter(RouterSimulator& sim, uint8_t last)
    {
        CXDomain* router = AddRouter(sim, last);
        if (router == nullptr)
            return nullptr;
        EXPECT_TRUE(WaitUntil([&] { return sim.HandshakeDone() && State(router) == CTCPSocket::kStateAlive; }));
        return router;
    }

    // Read under the root's lock, which the receive thread holds while it reads the links.
    int Integrity(CXDomain* router)
    {
        CCSLockGuard guard(root->GetLock(), "test");
        return router->GetIntegrity();
    }
    bool Missing(CXDomain* router)
    {
        CCSLockGuard guard(root->GetLock(), "test");
        return router->IsMissing();
    }
    bool LinkOpen(CXDomain* router)
    {
        CCSLockGuard guard(root->GetLock(), "test");
        return CEth::LinkOf(router)->IsValid();
    }
    static int State(CXDomain* router) { return CEth::LinkOf(router)->GetTCPConnState(); }

    // The receive thread noticed the loss and closed the link in the same pass.
    bool LinkLost(CXDomain* router)
    {
        return WaitUntil([&] { return State(router) == CTCPSocket::kStateNone && !LinkOpen(router); });
    }

    // One end of a discovery interval, as discovery reports it.
    void IntervalEnds(int count = 1)
    {
        int payload = 0;
        for (int i = 0; i < count; ++i)
            observer->ObserverNotify(CObserverTxRx::kDiscoIntervalEnd, 0, &payload);
    }

    // The router's record arriving at discovery, as discovery passes it on.
    void RecordArrives(const RouterSimulator& sim)
    {
        GetDisco().SetReceivedRecord(sim.GetRecord());
        int payload = 0;
        observer->ObserverNotify(CObserverTxRx::kWorkgroupMembership, 0, &payload);
    }

    // A message numbered seq for the router, handed to the root as the program sends it.
    void SendNumbered(uint32_t routerId, uint32_t seq)
    {
        SysXMsgBuffer buffer = Buffer({Hdr(8, kChain | SYSX_HDR_SEND_ROUTERS), routerId});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(kUIBrowseReply, 1));
        // Data bytes travel as they are: the number is written in wire order.
        const uint32_t payload[2] = {htonl(kTag | seq), 0};
        msg.SetPayload(payload, sizeof(payload));
        root->MessageIn(msg, nullptr);
    }

    TempFolder products{"tessary-routerlink-products"};
    CNodeFactory& factory = GetNodeFactory();
    uint32_t savedPreferences = 0;
    std::unique_ptr<LinkRoot> root;
    std::unique_ptr<CObserverTxRx> observer;
    CXDomain* local = nullptr;
    std::vector<std::unique_ptr<RouterSimulator>> sims;
};

// ---- The handshake ------------------------------------------------------------------------------

TEST_F(RouterLinkTest, SimulatorOpensWithItsRecordAndGetsTheComputersRecord)
{
    RouterSimulator* sim = StartSimulator(2);
    ASSERT_NE(sim, nullptr);
    CXDomain* router = AddRouter(*sim, 2);
    ASSERT_NE(router, nullptr);
    ASSERT_TRUE(sim->WaitFor([&] { return sim->HandshakeDone(); }, 30s));

    const std::vector<routersim::ReceivedFrame> frames = sim->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0].IsDiscoRecord()) << "the computer's record is the first thing on the link";
    EXPECT_EQ(frames[0].wire.size(), CDiscoMsg::kSize);
    const std::optional<CDiscoMsg> record = sim->PcRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->GetIPv4Address(), Loopback(1));
    EXPECT_TRUE(record->GetDiscoFlags().IsCaching());

    ASSERT_TRUE(WaitUntil([&] { return State(router) == CTCPSocket::kStateAlive; }));
    EXPECT_FALSE(Missing(router));
    {
        CCSLockGuard guard(root->GetLock(), "test");
        EXPECT_EQ(router->GetDiscoMsg().GetIPv4Address(), Loopback(2)) << "the router's record is kept";
    }
    EXPECT_TRUE(root->Queued().empty()) << "a record is the handshake, not a message";
    EXPECT_EQ(sim->ConnectionsAccepted(), 1u);
}

// ---- Frames ------------------------------------------------------------------------------------

TEST_F(RouterLinkTest, FrameSentInChunksArrivesAsOneMessage)
{
    RouterSimulator* sim = StartSimulator(2);
    ASSERT_NE(sim, nullptr);
    CXDomain* router = ReadyRouter(*sim, 2);
    ASSERT_NE(router, nullptr);
    // A browse reply of 40 bytes: header, router level, operation, 28 bytes of data.
    std::vector<uint32_t> words = {Hdr(40, kChain | SYSX_HDR_HAS_OPERATION | SYSX_HDR_HAS_DATA), 2,
                                   SysXMakeOperation(kBrowseReply, 1)};
    for (uint32_t i = 0; words.size() < 10; ++i)
        words.push_back(kTag | i);
    // The header split in two, then the rest, each chunk after a pause the reader passes over.
    sim->SendMessage(words, false, {{2, 0}, {2, 40}, {0, 40}});
    ASSERT_TRUE(WaitUntil([&] { return root->Queued().size() == 1; }));
    EXPECT_TRUE(sim->WaitForSends(30s));
    const std::vector<std::vector<SysXMsg>> queued = root->Queued();
    ASSERT_EQ(queued.size(), 1u) << "one message, not one per chunk";
    CXMsg got(const_cast<SysXMsg*>(queued[0].data()));
    EXPECT_EQ(got.GetLength(), 40u);
    EXPECT_EQ(got.GetCommand(), kBrowseReply);
    EXPECT_EQ(got.GetFirstRouterAddress() & 0xFFFFFF, 2u);
    EXPECT_EQ(ntohl(queued[0].back()), kTag | 6u) << "the last chunk's data is in place (data stays in wire order)";
    EXPECT_EQ(State(router), CTCPSocket::kStateAlive);
}

TEST_F(RouterLinkTest, HeaderLengthsOutsideSevenTo1500CloseTheLink)
{
    struct Case {
        uint32_t length;
        bool closes;
    };
    const Case cases[] = {{0, true}, {6, true}, {1501, true}, {2047, true}, {7, false}};
    uint8_t last = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RouterSimulator* sim = StartSimulator(last);
        ASSERT_NE(sim, nullptr);
        CXDomain* router = ReadyRouter(*sim, last);
        ASSERT_NE(router, nullptr);
        ++last;
        CaptureLog();
        sim->SendBadHeader(c.length);
        if (c.closes) {
            EXPECT_TRUE(LinkLost(router));
            EXPECT_TRUE(sim->WaitFor([&] { return sim->OpenConnections() == 0; }, 30s));
            EXPECT_EQ(LinesContaining("Brenik Message Header Invalid").size(), 1u);
        } else {
            // The short frame is taken (and dropped: it has no address); the
            // next frame on the stream still arrives, so the framing held.
            sim->SendMessage({Hdr(12, kChain | SYSX_HDR_HAS_OPERATION), last - 1u, SysXMakeOperation(kBrowseReply, 1)});
            EXPECT_TRUE(WaitUntil([&] { return root->Queued().size() == 1; }));
            EXPECT_TRUE(LinesContaining("Brenik Message Header Invalid").empty());
            EXPECT_TRUE(LinkOpen(router));
            EXPECT_EQ(sim->OpenConnections(), 1u);
        }
    }
}

// ---- Losing the link ----------------------------------------------------------------------------

TEST_F(RouterLinkTest, ClosedLinkReconnectsOnTheNextSendAndDeliversWhatWaited)
{
    RouterSimulator* sim = StartSimulator(2);
    ASSERT_NE(sim, nullptr);
    CXDomain* router = ReadyRouter(*sim, 2);
    ASSERT_NE(router, nullptr);
    SendNumbered(2, 1);
    ASSERT_TRUE(sim->WaitFor([&] { return Arrivals(*sim)[1] == 1; }, 30s));

    sim->CloseConnections();
    ASSERT_TRUE(LinkLost(router));
    // The loss alone does not age the router; an interval end does.
    EXPECT_EQ(Integrity(router), kTolerance);
    IntervalEnds();
    EXPECT_EQ(Integrity(router), kTolerance - 1);
    EXPECT_FALSE(Missing(router));

    // Sent while the link is down: the first send opens a new link, and
    // everything waits for it or goes on it.
    SendNumbered(2, 2);
    EXPECT_TRUE(LinkOpen(router)) << "the send started a connection";
    SendNumbered(2, 3);
    SendNumbered(2, 4);
    ASSERT_TRUE(sim->WaitFor(
        [&] {
            std::map<uint32_t, int> seen = Arrivals(*sim);
            return seen[2] == 1 && seen[3] == 1 && seen[4] == 1;
        },
        30s));
    EXPECT_EQ(sim->ConnectionsAccepted(), 2u);
    EXPECT_TRUE(WaitUntil([&] { return sim->HandshakeDone() && State(router) == CTCPSocket::kStateAlive; }));
    const std::vector<routersim::ReceivedFrame> records = sim->FramesWithCommand(CDiscoMsg::kDiscoveryCommand);
    ASSERT_EQ(records.size(), 2u) << "the computer's record on each link";
    EXPECT_EQ(records[1].connection, 2u);
    EXPECT_FALSE(Missing(router));

    // Nothing comes twice, the message before the loss included.
    SendNumbered(2, 5);
    ASSERT_TRUE(sim->WaitFor([&] { return Arrivals(*sim)[5] == 1; }, 30s));
    const std::map<uint32_t, int> seen = Arrivals(*sim);
    EXPECT_EQ(seen, (std::map<uint32_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));

    // The new link carries the probe, and its answer fills the count again.
    IntervalEnds(2);
    ASSERT_TRUE(WaitUntil([&] { return Integrity(router) == kTolerance; }));
    const std::vector<routersim::ReceivedFrame> pings = sim->FramesWithCommand(kPing);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].connection, 2u);
}

TEST_F(RouterLinkTest, RouterGoneAndBackGetsWhatWaitedButNotWhatCameWhileMissing)
{
    RouterSimulator* first = StartSimulator(3);
    ASSERT_NE(first, nullptr);
    const uint16_t port = first->GetTcpPort();
    CXDomain* router = ReadyRouter(*first, 3);
    ASSERT_NE(router, nullptr);
    SendNumbered(3, 1);
    ASSERT_TRUE(first->WaitFor([&] { return Arrivals(*first)[1] == 1; }, 30s));

    first->Stop();
    ASSERT_TRUE(LinkLost(router));
    // While nothing listens, each send tries to connect and the message waits.
    SendNumbered(3, 2);
    IntervalEnds(2);
    SendNumbered(3, 3);
    IntervalEnds(2);
    EXPECT_EQ(Integrity(router), 1);
    EXPECT_FALSE(Missing(router));
    // The tolerance runs out: the router is missing and its link is closed.
    IntervalEnds();
    EXPECT_EQ(Integrity(router), 0);
    EXPECT_TRUE(Missing(router));
    EXPECT_TRUE(WaitUntil([&] { return !LinkOpen(router); }));
    // The router is back on the network, but until discovery hears it, it is
    // missing: what is sent to it now is dropped, not kept, and no send
    // tries to connect.
    RouterSimulator* second = StartSimulator(3, port);
    ASSERT_NE(second, nullptr);
    SendNumbered(3, 4);
    SendNumbered(3, 5);
    EXPECT_FALSE(LinkOpen(router));
    EXPECT_EQ(State(router), CTCPSocket::kStateNone);

    RecordArrives(*second);
    EXPECT_EQ(Integrity(router), kTolerance) << "its record fills the count";
    EXPECT_FALSE(Missing(router));
    ASSERT_TRUE(second->WaitFor([&] { return second->HandshakeDone(); }, 30s));
    ASSERT_TRUE(second->WaitFor(
        [&] {
            std::map<uint32_t, int> seen = Arrivals(*second);
            return seen[2] == 1 && seen[3] == 1;
        },
        30s));
    EXPECT_TRUE(WaitUntil([&] { return State(router) == CTCPSocket::kStateAlive; }));

    // A message after the return goes at once; the dropped ones never come late.
    SendNumbered(3, 6);
    ASSERT_TRUE(second->WaitFor([&] { return Arrivals(*second)[6] == 1; }, 30s));
    EXPECT_EQ(Arrivals(*second), (std::map<uint32_t, int>{{2, 1}, {3, 1}, {6, 1}}));
    EXPECT_EQ(second->ConnectionsAccepted(), 1u);
    EXPECT_FALSE(Missing(router));
}

// ---- Pings --------------------------------------------------------------------------------------

TEST_F(RouterLinkTest, SilentRouterIsPingedOnceAndAgesOut)
{
    RouterSimulator* sim = StartSimulator(4);
    ASSERT_NE(sim, nullptr);
    CXDomain* router = ReadyRouter(*sim, 4);
    ASSERT_NE(router, nullptr);
    sim->SetSilent(true);

    IntervalEnds(3);
    EXPECT_EQ(Integrity(router), 2);
    ASSERT_TRUE(sim->WaitFor([&] { return sim->FramesWithCommand(kPing).size() == 1; }, 30s))
        << "the probe count pings the router";
    IntervalEnds();
    EXPECT_EQ(Integrity(router), 1);
    EXPECT_FALSE(Missing(router));
    IntervalEnds();
    EXPECT_EQ(Integrity(router), 0);
    EXPECT_TRUE(Missing(router));
    EXPECT_TRUE(sim->WaitFor([&] { return sim->OpenConnections() == 0; }, 30s)) << "a missing router's link goes";
    EXPECT_EQ(sim->FramesWithCommand(kPing).size(), 1u);
}

TEST_F(RouterLinkTest, LatePingReplyStillRefillsTheCount)
{
    RouterSimulator* sim = StartSimulator(5);
    ASSERT_NE(sim, nullptr);
    CXDomain* router = ReadyRouter(*sim, 5);
    ASSERT_NE(router, nullptr);
    sim->HoldReplies(true);

    IntervalEnds(3);
    ASSERT_TRUE(sim->WaitFor([&] { return sim->FramesWithCommand(kPing).size() == 1; }, 30s));
    // Another interval ends before the answer comes.
    IntervalEnds();
    EXPECT_EQ(Integrity(router), 1);
    sim->HoldReplies(false);
    ASSERT_TRUE(WaitUntil([&] { return Integrity(router) == kTolerance; }, 30s));
    EXPECT_FALSE(Missing(router));
    EXPECT_TRUE(root->Queued().empty()) << "a ping reply is not passed on";
    IntervalEnds();
    EXPECT_EQ(Integrity(router), kTolerance - 1) << "ageing starts again from the full count";
}

} // namespace

// The data-request queue: how a request is built and split into ranges of
// children, when a request is dropped or not built at all, how the drain keeps
// the outstanding browse replies under the limit and releases a stalled queue,
// that it sends with the queue's lock let go, and that its counters stay
// consistent while model threads queue, the transport drains and replies
// arrive at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/IPv4.h"
#include "model/ApplicationState.h"
#include "model/CachingCounters.h"
#include "model/ProcessGlobals.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsgCoding.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

// The computer's address as the local node answers it: 10.254.0.2, stored.
constexpr uint32_t kLocalAddress = IPv4::FromOctets(10, 254, 0, 2).Stored();
// Its router id: the low 24 bits of the address read as a number.
constexpr uint32_t kLocalRouterId = 0x00FE0002;
constexpr uint32_t kBrowseAll = SysXMakeOperation(SysXUIBrowseGet, 0x7FFF);
constexpr uint32_t kReplyAll = SysXMakeOperation(SysXUIBrowseReply, 0x7FFF);
// Parameters without bit 14, so that the same request may be queued again.
constexpr uint32_t kBrowseRepeatable = SysXMakeOperation(SysXUIBrowseGet, 0x0E00);
constexpr uint32_t kReplyRepeatable = SysXMakeOperation(SysXUIBrowseReply, 0x0E00);
constexpr uint32_t kVarLenRepeatable = SysXMakeOperation(SysXBrowseGetVarLenField, 0x0FFF);

// A parent with only a hundred child addresses.
class SmallSubnet : public StandInSubnet {
public:
    explicit SmallSubnet(uint32_t id) : StandInSubnet(id) {}
    uint32_t GetMaxChildren() const override { return 100; }
};

// One queued request as the transport received it.
struct SentRequest {
    uint32_t operation = 0;
    bool ranged = false;
    uint32_t first = 0;
    uint32_t last = 0;
    std::vector<uint32_t> descriptor; // the reply descriptor's four words
};

// root (live) -> router 5 -> subnet 0, all of the live installation.
class CacheQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        SetStandInLocalAddress(kLocalAddress);
        GetCachingCounters().Reset();
        CXNode::SetBrowseRequestLimit(CXNode::kInitialBrowseRequestLimit);
        root = std::make_unique<CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        root->SetFlag(CXNode::Live, true);
        router = Place<StandInRouter>(root.get(), 5u);
        router->Online(true);
        router->SetFlag(CXNode::Discovered, true);
        subnet = Place<StandInSubnet>(router, 0u);
        subnet->Online(true);
        subnet->SetFlag(CXNode::Discovered, true);
    }
    void TearDown() override
    {
        CXNode::CleanUpCacheQueue(root.get());
        GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }

    // Drains the queue with no limit in the way and returns what was sent.
    std::vector<SentRequest> DrainAll()
    {
        const uint32_t limit = CXNode::GetBrowseRequestLimit();
        CXNode::SetBrowseRequestLimit(0xFFFFFFFF);
        root->sent.clear();
        while (!CXNode::ServiceCacheQueue(root.get())) {
        }
        CXNode::SetBrowseRequestLimit(limit);
        return Sent(subnet->GetLevel());
    }

    std::vector<SentRequest> Sent(uint16_t childLevel) const
    {
        std::vector<SentRequest> out;
        for (const CapturedMessage& captured : root->sent) {
            SysXMsgBuffer buffer = captured.Buffer();
            CXMsg msg;
            EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
            SentRequest request;
            request.operation = msg.GetOperation();
            request.ranged = msg.HasRange();
            msg.GetAddress(childLevel, request.first, request.last);
            const uint8_t* payload = msg.GetPayload();
            if (payload != nullptr && msg.GetPayloadSize() == 16) {
                request.descriptor.resize(4);
                std::memcpy(request.descriptor.data(), payload, 16);
            }
            out.push_back(request);
        }
        return out;
    }

    std::unique_ptr<CapturingRoot> root;
    StandInRouter* router = nullptr;
    StandInSubnet* subnet = nullptr;
};

// --- Building and splitting -------------------------------------------------------------

TEST_F(CacheQueueTest, RequestOfTheNodeCarriesItsAddressOperationAndReplyDescriptor)
{
    subnet->RequestData(kBrowseAll, kReplyAll, false, nullptr, 0x1234);
    ASSERT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);
    DrainAll();
    ASSERT_EQ(root->sent.size(), 1u);
    SysXMsgBuffer buffer = root->sent[0].Buffer();
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_EQ(msg.FindAddressedNode(root.get()), subnet);
    EXPECT_FALSE(msg.HasRange());
    EXPECT_EQ(msg.GetOperation(), kBrowseAll);
    EXPECT_EQ(msg.GetOperationDataOrZero(), 0x1234u);
    EXPECT_EQ(root->sent[0].destinations, uint32_t{Send_Routers});
    ASSERT_EQ(msg.GetPayloadSize(), 16u);
    uint32_t descriptor[4];
    std::memcpy(descriptor, msg.GetPayload(), 16);
    EXPECT_EQ(descriptor[0], 0x80600010u);
    EXPECT_EQ(descriptor[1], kLocalRouterId) << "the replies come back to the local router";
    EXPECT_EQ(descriptor[2], kReplyAll);
    EXPECT_EQ(descriptor[3], 0u);
    // On the wire: header, the router-level word, the reply operation and a zero data word.
    const uint8_t* payload = msg.GetPayload(); // found while the words are in host order
    ASSERT_TRUE(SysXMsgToNetworkOrder(msg, true));
    const std::vector<uint8_t> bytes(payload, payload + 16);
    const std::vector<uint8_t> expected = {0x80, 0x60, 0x00, 0x10, 0x00, 0xFE, 0x00, 0x02,
                                           0x00, 0x09, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
    // One browse reply requested, sent and outstanding.
    const CachingCounters::Values counters = GetCachingCounters().GetValues();
    EXPECT_EQ(counters.AccumExpReplies, 1u);
    EXPECT_EQ(counters.BrowseRequests, 1u);
    EXPECT_EQ(counters.Expected, 1u);
    EXPECT_EQ(counters.QERCT, 0u);
}

TEST_F(CacheQueueTest, ViaRouterPutsThatRouterIntoTheRouterLevel)
{
    StandInRouter other(0x123456);
    subnet->RequestData(kBrowseAll, kReplyAll, false, &other);
    DrainAll();
    ASSERT_EQ(root->sent.size(), 1u);
    EXPECT_EQ(root->sent[0].words[1] & 0x00FFFFFFu, 0x123456u);
}

struct SplitCase {
    uint32_t expectedChildren;
    uint32_t limit;
    bool smallParent;
    // first address, last address, replies of each piece; ranged when more than one
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.expectedChildren << " children, limit " << c.limit << (c.smallParent ? ", 100 addresses" : "");
}

class CacheQueueSplitTest : public CacheQueueTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(CacheQueueSplitTest, ChildrenAreAskedForInRangesOfTheLimit)
{
    const SplitCase& c = GetParam();
    CXParent* parent = subnet;
    if (c.smallParent) {
        parent = Place<SmallSubnet>(router, 1u);
        parent->Online(true);
        parent->SetFlag(CXNode::Discovered, true);
    }
    parent->SetExpectedChildCount(c.expectedChildren);
    CXNode::SetBrowseRequestLimit(c.limit);
    parent->RequestData(kBrowseAll, kReplyAll, true);
    ASSERT_EQ(CXNode::GetCacheQueueMessageCount(), c.pieces.size());
    EXPECT_EQ(GetCachingCounters().GetValues().QERCT, c.expectedChildren);

    // Each piece's expected replies, read off the queued requests in order.
    std::vector<uint32_t> replies;
    {
        ProcessGlobals& globals = GetProcessGlobals();
        CCSLockGuard guard(&globals.m_csToBeCached, "CacheQueueSplitTest");
        std::vector<std::unique_ptr<CXMsg>> queued;
        while (auto request = globals.CacheRequestQueue.PopFront())
            queued.push_back(std::move(request));
        for (auto& request : queued) {
            replies.push_back(request->GetExpectedReplies());
            globals.CacheRequestQueue.Push(std::move(request));
        }
    }
    const std::vector<SentRequest> sent = DrainAll();
    ASSERT_EQ(sent.size(), c.pieces.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].operation, kBrowseAll);
        EXPECT_EQ(sent[i].ranged, c.pieces.size() > 1) << "piece " << i;
        EXPECT_EQ(sent[i].first, std::get<0>(c.pieces[i])) << "piece " << i;
        EXPECT_EQ(sent[i].last, std::get<1>(c.pieces[i])) << "piece " << i;
        EXPECT_EQ(replies[i], std::get<2>(c.pieces[i])) << "piece " << i;
        ASSERT_EQ(sent[i].descriptor.size(), 4u);
        EXPECT_EQ(sent[i].descriptor[2], kReplyAll);
    }
    const CachingCounters::Values counters = GetCachingCounters().GetValues();
    EXPECT_EQ(counters.BrowseRequests, c.expectedChildren);
    EXPECT_EQ(counters.Expected, c.expectedChildren);
    EXPECT_EQ(counters.QERCT, 0u);
    EXPECT_EQ(AllAsserts(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, CacheQueueSplitTest,
    ::testing::Values(
        // Each piece covers limit + 1 addresses and counts limit replies; the last reaches 0xFFFE.
        SplitCase{12000, 5000, false, {{0, 5000, 5000}, {5001, 10001, 5000}, {10002, 0xFFFE, 2000}}},
        SplitCase{5001, 5000, false, {{0, 5000, 5000}, {5001, 0xFFFE, 1}}},
        // Not split: the whole child level.
        SplitCase{5000, 5000, false, {{0, 0xFFFF, 5000}}},
        // A limit of 0 counts as 1, so that every piece still counts a reply.
        SplitCase{3, 0, false, {{0, 1, 1}, {2, 3, 1}, {4, 0xFFFE, 1}}},
        // A piece that would reach past the parent's addresses is the last one:
        // the rest of the announced children are asked for there.
        SplitCase{12000, 50, true, {{0, 50, 50}, {51, 100, 11950}}}));

TEST_F(CacheQueueTest, TheLimitIsRaisedToTheRoutersOnline)
{
    CXNode::SetBrowseRequestLimit(10);
    root->SetExpectedChildCount(40); // the system root answers the routers online
    subnet->SetExpectedChildCount(30);
    subnet->RequestData(kBrowseAll, kReplyAll, true);
    EXPECT_EQ(CXNode::GetBrowseRequestLimit(), 40u);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);
}

// --- Requests that are dropped or never built ---------------------------------------------

TEST_F(CacheQueueTest, OnceOnlyRequestsAreDroppedWhileAlreadyRequested)
{
    subnet->SetFlag(CXNode::DataRequested, true);
    subnet->RequestData(kBrowseAll, kReplyAll, false);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 0u);
    // Without bit 14 the request goes in again.
    subnet->RequestData(kBrowseRepeatable, kReplyRepeatable, false);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);

    subnet->SetExpectedChildCount(3);
    subnet->SetFlag(CXNode::AllChildrenRequested, true);
    subnet->RequestData(kBrowseAll, kReplyAll, true);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);
    // A repeat request is let through.
    subnet->SetFlag(CXNode::RepeatRequest, true);
    subnet->RequestData(kBrowseAll, kReplyAll, true);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 2u);
}

TEST_F(CacheQueueTest, NothingIsBuiltWhileADesignLoadsForAnUncacheableNodeOrWithoutChildren)
{
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, true);
    subnet->RequestData(kBrowseAll, kReplyAll, false);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 0u);
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);

    subnet->SetFlag(CXNode::Discovered, false);
    subnet->RequestData(kBrowseAll, kReplyAll, false);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 0u);
    // The system root asks without being discovered.
    root->SetExpectedChildCount(1);
    root->RequestData(kBrowseAll, kReplyAll, true);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);

    subnet->SetFlag(CXNode::Discovered, true);
    subnet->SetExpectedChildCount(0);
    subnet->RequestData(kBrowseAll, kReplyAll, true);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);

    StandInNode orphan(kWorkgroupKind, 3);
    orphan.SetFlag(CXNode::Discovered, true);
    orphan.RequestData(kBrowseAll, kReplyAll, false);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

TEST_F(CacheQueueTest, WholeNodeAndSyncRequests)
{
    auto* device = Place<StandInDevice>(subnet, 4u);
    device->SetFlag(CXNode::Discovered, true);
    device->RequestBrowseRange();
    EXPECT_TRUE(device->HasFlag(CXNode::DataRequested));
    std::vector<SentRequest> sent = DrainAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation, 0x7FFFFu);
    EXPECT_EQ(sent[1].operation, 0x76FFFFu);
    EXPECT_EQ(sent[1].descriptor[2], 0x9FFFFu);

    device->SetFlag(CXNode::RequestSyncVerifyFlag | CXNode::SyncVerified, true);
    EXPECT_FALSE(device->RequestSyncVerify());
    EXPECT_FALSE(device->HasFlag(CXNode::RequestSyncVerifyFlag | CXNode::SyncVerified | CXNode::DataRequested));
    sent = DrainAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, 0x76000u);
    EXPECT_EQ(sent[0].descriptor[2], 0x96000u);
    // Nothing without the flag.
    EXPECT_FALSE(device->RequestSyncVerify());
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 0u);
}

// --- The drain ---------------------------------------------------------------------------

TEST_F(CacheQueueTest, EmptyQueueIsDoneWithoutSending)
{
    EXPECT_TRUE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_TRUE(root->sent.empty());
}

TEST_F(CacheQueueTest, AtMost127RequestsLeavePerCall)
{
    for (int i = 0; i < 130; ++i)
        subnet->RequestData(kVarLenRepeatable, kReplyRepeatable, false);
    EXPECT_FALSE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 127u);
    EXPECT_TRUE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 130u);
}

TEST_F(CacheQueueTest, OutstandingRepliesAtTheLimitHoldTheQueueUntilRepliesArriveOrItStalls)
{
    CXNode::SetBrowseRequestLimit(10);
    subnet->SetExpectedChildCount(10);
    for (int i = 0; i < 4; ++i)
        subnet->RequestData(kBrowseRepeatable, kReplyRepeatable, true);
    ASSERT_EQ(CXNode::GetCacheQueueMessageCount(), 4u);

    // The first request takes Expected to the limit; the same call sees the new value and waits.
    EXPECT_FALSE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 1u);
    EXPECT_EQ(GetCachingCounters().GetValues().Expected, 10u);
    // The next ten calls wait (StallCount 1 to 10).
    for (int call = 1; call <= 10; ++call) {
        EXPECT_FALSE(CXNode::ServiceCacheQueue(root.get()));
        EXPECT_EQ(GetCachingCounters().GetValues().StallCount, static_cast<uint32_t>(call));
    }
    EXPECT_EQ(root->sent.size(), 1u);
    // The eleventh releases one browse request despite the limit, then waits again.
    EXPECT_FALSE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 2u);
    EXPECT_EQ(GetCachingCounters().GetValues().Expected, 20u);
    EXPECT_EQ(GetCachingCounters().GetValues().StallCount, 0u);

    // Replies bring Expected under the limit: the next request goes at once.
    GetCachingCounters().RepliesArrived(15);
    EXPECT_FALSE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 3u);
    // More replies than were asked for leave nothing outstanding, never less.
    GetCachingCounters().RepliesArrived(1000);
    EXPECT_EQ(GetCachingCounters().GetValues().Expected, 0u);
    EXPECT_TRUE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 4u);
    EXPECT_EQ(GetCachingCounters().GetValues().QERCT, 0u);
}

TEST_F(CacheQueueTest, NonBrowseRequestsPassAStalledQueueOneAfterAnother)
{
    CXNode::SetBrowseRequestLimit(10);
    subnet->SetExpectedChildCount(10);
    subnet->RequestData(kBrowseRepeatable, kReplyRepeatable, true);
    subnet->RequestData(kBrowseRepeatable, kReplyRepeatable, true);
    subnet->RequestData(kVarLenRepeatable, kReplyRepeatable, false);
    subnet->RequestData(kVarLenRepeatable, kReplyRepeatable, false);
    subnet->RequestData(kBrowseRepeatable, kReplyRepeatable, true);
    CXNode::ServiceCacheQueue(root.get());
    for (int call = 0; call < 10; ++call)
        CXNode::ServiceCacheQueue(root.get());
    ASSERT_EQ(root->sent.size(), 1u);
    // The released browse request moves Expected, so the count starts again.
    CXNode::ServiceCacheQueue(root.get());
    ASSERT_EQ(root->sent.size(), 2u);
    for (int call = 0; call < 10; ++call)
        CXNode::ServiceCacheQueue(root.get());
    // The non-browse requests leave Expected as it is: both pass in the same call, the next browse too.
    EXPECT_TRUE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_EQ(root->sent.size(), 5u);
}

TEST_F(CacheQueueTest, CleanUpDropsEveryRequestAndItsQueuedReplies)
{
    subnet->SetExpectedChildCount(12000);
    subnet->RequestData(kBrowseAll, kReplyAll, true);
    subnet->RequestData(kVarLenRepeatable, kReplyRepeatable, false);
    ASSERT_EQ(CXNode::GetCacheQueueMessageCount(), 4u);
    CXNode::CleanUpCacheQueue(root.get());
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 0u);
    EXPECT_EQ(GetCachingCounters().GetValues().QERCT, 0u);
    EXPECT_TRUE(CXNode::ServiceCacheQueue(root.get()));
    EXPECT_TRUE(root->sent.empty());

    // A node that is not live cleans nothing.
    subnet->RequestData(kVarLenRepeatable, kReplyRepeatable, false);
    StandInNode offline(kWorkgroupKind, 9);
    CXNode::CleanUpCacheQueue(&offline);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 1u);
    EXPECT_EQ(AssertsIn("XNode_w.cpp"), 1u);
}

// A root whose message entry checks, from another thread, that the queue's
// lock is free while it receives: the transport's entry may take the global
// system lock, which comes before the queue's lock.
class LockProbingRoot : public CapturingRoot {
public:
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override
    {
        auto probe = std::async(std::launch::async, [] { return CXNode::GetCacheQueueMessageCount(); });
        queueLockFree.push_back(probe.wait_for(std::chrono::seconds(30)) == std::future_status::ready);
        probes.push_back(std::move(probe));
        CapturingRoot::MessageIn(msg, replyBuffer);
    }
    std::vector<bool> queueLockFree;
    std::vector<std::future<size_t>> probes;
};

TEST_F(CacheQueueTest, RequestsAreSentAfterTheQueueLockIsLetGo)
{
    LockProbingRoot probing;
    probing.SetFlag(CXNode::Live, true);
    CXNode::SetAppRoot(&probing);
    auto* other = Place<StandInRouter>(&probing, 6u);
    other->Online(true);
    other->SetFlag(CXNode::Discovered, true);
    other->RequestData(kBrowseAll, kReplyAll, false);
    other->RequestData(kVarLenRepeatable, kReplyRepeatable, false);
    EXPECT_TRUE(CXNode::ServiceCacheQueue(&probing));
    EXPECT_EQ(probing.queueLockFree, (std::vector<bool>{true, true}));
    CXNode::SetAppRoot(root.get());
}

// --- Threads ---------------------------------------------------------------------------------

TEST_F(CacheQueueTest, CountersStayConsistentWhileThreadsQueueDrainAndAnswer)
{
    constexpr int kProducers = 3;
    constexpr int kRequestsEach = 200;
    constexpr uint32_t kTotal = kProducers * kRequestsEach;
    std::vector<StandInDevice*> devices;
    for (uint32_t i = 0; i < kProducers; ++i) {
        devices.push_back(Place<StandInDevice>(subnet, i));
        devices.back()->SetFlag(CXNode::Discovered, true);
    }
    // A small limit, so that the drain waits for the replies on the way.
    CXNode::SetBrowseRequestLimit(8);

    std::atomic<int> producing{kProducers};
    std::atomic<bool> drained{false};
    std::atomic<uint32_t> answered{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kRequestsEach; ++i) {
                // Model threads request under the global system lock.
                CCSLockGuard guard(&CXNode::GetGlobalLock(), "CacheQueueTest::Producer");
                devices[static_cast<size_t>(p)]->RequestData(kBrowseRepeatable, kReplyRepeatable, false);
            }
            producing.fetch_sub(1);
        });
    }
    threads.emplace_back([&] {
        // The transport thread.
        for (;;) {
            const bool last = producing.load() == 0;
            if (CXNode::ServiceCacheQueue(root.get()) && last)
                break;
            std::this_thread::yield();
        }
        drained.store(true);
    });
    threads.emplace_back([&] {
        // The root thread: replies arrive while the others work.
        while (!drained.load()) {
            const CachingCounters::Values now = GetCachingCounters().GetValues();
            (void)CXNode::GetCacheQueueMessageCount();
            if (now.Expected != 0) {
                GetCachingCounters().RepliesArrived(1);
                answered.fetch_add(1);
            }
            std::this_thread::yield();
        }
    });
    for (std::thread& thread : threads)
        thread.join();

    const CachingCounters::Values counters = GetCachingCounters().GetValues();
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 0u);
    EXPECT_EQ(root->sent.size(), kTotal);
    EXPECT_EQ(counters.AccumExpReplies, kTotal);
    EXPECT_EQ(counters.BrowseRequests, kTotal);
    EXPECT_EQ(counters.QERCT, 0u);
    EXPECT_EQ(counters.Expected, uint64_t{kTotal} - answered.load());
    EXPECT_EQ(AllAsserts(), 0u);
}

} // namespace

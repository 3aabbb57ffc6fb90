// How a parent caches its children: the requests it queues, how it counts its
// children in as their replies arrive (driven here through the root's
// delivery, as the routers' replies come), how it tells its own parent and
// the caching progress, what it reports and retries when replies are
// missing, and how many replies it still waits for.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "model/ApplicationState.h"
#include "model/CachingCounters.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

constexpr uint32_t kRouterId = 5;
constexpr uint32_t kSubnetId = 0;
constexpr uint32_t kCachingProgress = 1494;

// A router that counts the children that report themselves cached to it.
class CountingRouter : public StandInRouter {
public:
    explicit CountingRouter(uint32_t id) : StandInRouter(id) {}
    void NotifyAChildHasBeenCached(CXNode* child, CXNode* origin) override
    {
        told.push_back(child);
        StandInRouter::NotifyAChildHasBeenCached(child, origin);
    }
    std::vector<CXNode*> told;
};

// A subnet that holds any kind, so that parents can be stacked below it.
class OpenSubnet : public StandInSubnet {
public:
    explicit OpenSubnet(uint32_t id) : StandInSubnet(id) {}
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

// root -> router 5 -> subnet 0 -> devices 0, 1, 2; all of the live installation.
class XParentCachingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInTreeProducts();
        GetCachingCounters().Reset();
        CXNode::SetBrowseRequestLimit(CXNode::kInitialBrowseRequestLimit);
        root = std::make_unique<CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        root->SetFlag(CXNode::Live, true);
        router = Place<CountingRouter>(root.get(), kRouterId);
        router->Online(true);
        router->SetFlag(CXNode::Discovered, true);
        router->holdsAnyKind = true;
        subnet = Place<OpenSubnet>(router, kSubnetId);
        MakeLive(*subnet);
        for (uint32_t id = 0; id < 3; ++id) {
            devices.push_back(Place<StandInDevice>(subnet, id));
            MakeLive(*devices.back());
        }
    }
    void TearDown() override
    {
        CXNode::CleanUpCacheQueue(root.get());
        GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
        GetProgressInfo().Reset();
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }

    static void MakeLive(CXNode& node)
    {
        node.Online(true);
        node.SetFlag(CXNode::Discovered, true);
    }

    // Delivery as the root's queue performs it.
    void Deliver(const std::vector<SysXMsg>& address, uint32_t operation, const void* payload, uint16_t size,
                 bool withChildCount = false, uint32_t childCount = 0)
    {
        // A reply with a child count carries whole fields: its data word is no byte range.
        const uint32_t flags = kChain | (withChildCount ? SYSX_HDR_WHOLE_FIELDS : 0);
        std::vector<SysXMsg> words{Hdr(static_cast<uint32_t>(4 * (address.size() + 1)), flags)};
        words.insert(words.end(), address.begin(), address.end());
        SysXMsgBuffer buffer = Buffer(words);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(operation);
        if (withChildCount)
            msg.AddOperationData(childCount);
        msg.SetPayload(payload, size);
        root->CXParent::MessageIn(msg, nullptr);
    }

    // The router's reply with the subnet's own fields: its name and CRC, and
    // the number of children it holds.
    void ReplyForSubnet(uint32_t childCount, uint32_t crc)
    {
        uint8_t payload[68] = "Line 1";
        const uint32_t net = htonl(crc);
        std::memcpy(payload + 64, &net, 4);
        Deliver({More(kRouterId), kSubnetId}, SysXMakeOperation(SysXUIBrowseSet, (1u << 8) | (1u << 14)), payload,
                sizeof(payload), true, childCount);
    }

    // The router's reply with a device's CRC: the last field of a device's caching.
    void ReplyWithCRC(uint32_t device, uint32_t crc)
    {
        const uint32_t net = htonl(crc);
        Deliver({More(kRouterId), More(kSubnetId), device}, SysXMakeOperation(SysXUIBrowseSet, 1u << 14), &net, 4);
    }

    // What the queue holds, as (operation, address words) of each request in order.
    std::vector<std::pair<uint32_t, uint16_t>> Drain()
    {
        root->sent.clear();
        CXNode::SetBrowseRequestLimit(0xFFFFFFFF);
        while (!CXNode::ServiceCacheQueue(root.get())) {
        }
        std::vector<std::pair<uint32_t, uint16_t>> out;
        for (const CapturedMessage& captured : root->sent) {
            SysXMsgBuffer buffer = captured.Buffer();
            CXMsg msg;
            EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
            out.emplace_back(msg.GetOperation(), msg.GetChainWordCount());
        }
        root->sent.clear();
        return out;
    }

    std::unique_ptr<CapturingRoot> root;
    CountingRouter* router = nullptr;
    OpenSubnet* subnet = nullptr;
    std::vector<StandInDevice*> devices;
};

constexpr uint32_t kOwnRequest = SysXMakeOperation(SysXUIBrowseGet, 0x7FFF);
constexpr uint32_t kRecursiveRequest = SysXMakeOperation(SysXUIBrowseGetRecursive, 0x7FFF);
constexpr uint32_t kVarLenRequest = SysXMakeOperation(SysXBrowseGetVarLenField, 0xFFFF);

// --- Completion -------------------------------------------------------------------------------

TEST_F(XParentCachingTest, SubnetCompletesWhenItsAnnouncedChildrenReplyAndTellsItsRouterOnce)
{
    // The subnet's own reply: three children, and a CRC that tells its subtree is not cached yet.
    ReplyForSubnet(3, 0x1234);
    ASSERT_EQ(subnet->GetExpectedChildCount(), 3u);
    EXPECT_FALSE(subnet->HasFlag(CXNode::Cached));
    // So it asks for its children's fields and their variable-length fields.
    EXPECT_EQ(Drain(), (std::vector<std::pair<uint32_t, uint16_t>>{{kOwnRequest, 4}, {kVarLenRequest, 4}}));
    EXPECT_TRUE(subnet->HasFlag(CXNode::AllChildrenRequested));

    ReplyWithCRC(0, 0x11);
    ReplyWithCRC(1, 0x22);
    EXPECT_EQ(subnet->GetCachedChildCount(), 2u);
    EXPECT_FALSE(subnet->HasFlag(CXNode::Cached | CXNode::CachedAllChildren));
    EXPECT_TRUE(router->told.empty());

    NodeEventRecorder recorder;
    subnet->AttachObserver(&recorder);
    ReplyWithCRC(2, 0x33);
    subnet->DetachObserver(&recorder);
    EXPECT_TRUE(subnet->HasFlag(CXNode::Cached));
    EXPECT_TRUE(subnet->HasFlag(CXNode::CachedAllChildren));
    EXPECT_EQ(router->told, (std::vector<CXNode*>{subnet}));
    // The pass is over: both counts back to 0.
    EXPECT_EQ(subnet->GetCachedChildCount(), 0u);
    EXPECT_EQ(subnet->GetExpectedChildCount(), 0u);

    // A fourth report finds no announced count: the subnet completes again at once.
    subnet->NotifyAChildHasBeenCached(devices[0], nullptr);
    EXPECT_EQ(router->told.size(), 2u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XParentCachingTest, WithoutAnAnnouncedCountTheFirstChildCompletesTheParent)
{
    subnet->SetFlag(CXNode::Cached, false);
    subnet->NotifyAChildHasBeenCached(devices[1], nullptr);
    EXPECT_TRUE(subnet->HasFlag(CXNode::Cached | CXNode::CachedAllChildren));
    EXPECT_EQ(router->told.size(), 1u);
}

TEST_F(XParentCachingTest, EveryReportCountsOnTheCachingProgressOnly)
{
    subnet->SetExpectedChildCount(3);
    GetProgressInfo().StartWithLimit(kCachingProgress, 10);
    GetProgressInfo().SetChanged(false);
    subnet->NotifyAChildHasBeenCached(devices[0], nullptr);
    EXPECT_EQ(GetProgressInfo().GetValue(), 1u);
    EXPECT_TRUE(GetProgressInfo().GetChanged());

    // The updating progress counts its own steps; cached children are no part of it.
    GetProgressInfo().Reset();
    GetProgressInfo().StartWithLimit(484, 10);
    subnet->NotifyAChildHasBeenCached(devices[1], nullptr);
    EXPECT_EQ(GetProgressInfo().GetValue(), 0u);
    EXPECT_EQ(subnet->GetCachedChildCount(), 2u);
}

TEST_F(XParentCachingTest, ProgressStepAdvancesTheSteppedOperationsOnly)
{
    for (uint32_t type : {kCachingProgress, 484u, 1497u}) {
        GetProgressInfo().Reset();
        GetProgressInfo().StartWithLimit(type, 100);
        ProgressStep(3);
        ProgressStep(0);
        EXPECT_EQ(GetProgressInfo().GetValue(), 3u) << type;
    }
    GetProgressInfo().Reset();
    GetProgressInfo().StartWithLimit(3057, 100); // exporting a system
    ProgressStep(3);
    EXPECT_EQ(GetProgressInfo().GetValue(), 0u);
    GetProgressInfo().Reset(); // idle
    ProgressStep(3);
    EXPECT_EQ(GetProgressInfo().GetValue(), 0u);
}

// --- Failures: report and retry --------------------------------------------------------------

TEST_F(XParentCachingTest, MissingRepliesAreReportedAndRetriedUntilTheyArrive)
{
    LetThrough(0x8001, DL_ERROR);
    ReplyForSubnet(3, 0x1234);
    Drain();
    ReplyWithCRC(0, 0x11);
    ReplyWithCRC(1, 0x22);

    // The watchdog's report: the subnet is incomplete, and so is its router.
    router->ReportCachingFailures();
    EXPECT_EQ(LinesContaining("CXParent::ReportCachingFailures - Caching incomplete in").size(), 2u);
    EXPECT_EQ(LinesContaining(" - 2 of ").size(), 1u);

    // The watchdog's retry returns the subnet to the requested stage...
    router->RetryCachingFailures();
    EXPECT_EQ(LinesContaining("CXParent::RetryCachingFailures - Caching Failure in").size(), 2u);
    EXPECT_FALSE(subnet->HasFlag(CXNode::Cached | CXNode::DataRequested | CXNode::CachedAllChildren));
    // ... so that the next pass asks for its own data again; its children still show as requested.
    subnet->CacheAllChildren(false, true);
    EXPECT_EQ(Drain(), (std::vector<std::pair<uint32_t, uint16_t>>{{kOwnRequest, 3}}));
    // The reply finds the subtree changed and asks for the children again.
    ReplyForSubnet(3, 0x5678);
    EXPECT_EQ(Drain(), (std::vector<std::pair<uint32_t, uint16_t>>{{kOwnRequest, 4}, {kVarLenRequest, 4}}));
    ReplyWithCRC(0, 0x11);
    ReplyWithCRC(1, 0x22);
    ReplyWithCRC(2, 0x33);
    EXPECT_TRUE(subnet->HasFlag(CXNode::Cached | CXNode::CachedAllChildren));
    EXPECT_EQ(router->told, (std::vector<CXNode*>{subnet}));

    // A cached subnet has nothing to report.
    subnet->ReportCachingFailures();
    EXPECT_EQ(LinesContaining("Caching incomplete in").size(), 2u);
}

// --- The requests -----------------------------------------------------------------------------

struct CacheCase {
    const char* name;
    bool recursive;
    bool ownData;
    uint16_t extraLevels; // levels added below the subnet before the parent asks
    bool design;
    bool discovered;
    bool live;
    std::vector<std::pair<uint32_t, uint16_t>> queued; // operation, address words
};

void PrintTo(const CacheCase& c, std::ostream* out)
{
    *out << c.name;
}

class XParentCacheRequestTest : public XParentCachingTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(XParentCacheRequestTest, CacheAllChildrenQueuesItsRequests)
{
    const CacheCase& c = GetParam();
    CXParent* parent = router;
    if (c.extraLevels != 0) {
        parent = subnet;
        for (uint16_t i = 1; i < c.extraLevels; ++i) {
            auto* deeper = Place<OpenSubnet>(parent, 10u + i);
            MakeLive(*deeper);
            parent = deeper;
        }
    }
    parent->SetExpectedChildCount(2);
    parent->SetFlag(CXNode::Design, c.design);
    parent->SetFlag(CXNode::Discovered, c.discovered);
    parent->SetFlag(CXNode::Live, c.live);
    parent->CacheAllChildren(c.recursive, c.ownData);
    std::vector<std::pair<uint32_t, uint16_t>> expected = c.queued;
    // Address words: one per level, one more for the children.
    for (auto& entry : expected)
        entry.second = static_cast<uint16_t>(entry.second + parent->GetLevel());
    EXPECT_EQ(Drain(), expected) << c.name;
    if (!c.queued.empty() && c.ownData && c.discovered) {
        EXPECT_TRUE(parent->HasFlag(CXNode::DataRequested)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XParentCacheRequestTest,
    ::testing::Values(
        // The recursive request of the router brings its whole subtree.
        CacheCase{"router, recursive", true, true, 0, false, true, true, {{kRecursiveRequest, 0}}},
        CacheCase{"router", false, true, 0, false, true, true,
                  {{kOwnRequest, 0}, {kOwnRequest, 1}, {kVarLenRequest, 1}}},
        CacheCase{"router, children only", false, false, 0, false, true, true,
                  {{kOwnRequest, 1}, {kVarLenRequest, 1}}},
        // Level 4 still asks for its children, level 5 for itself only.
        CacheCase{"level 4", false, true, 2, false, true, true,
                  {{kOwnRequest, 0}, {kOwnRequest, 1}, {kVarLenRequest, 1}}},
        CacheCase{"level 5", false, true, 3, false, true, true, {{kOwnRequest, 0}}},
        CacheCase{"design parent", false, true, 1, true, true, true, {{kOwnRequest, 0}}},
        CacheCase{"not of the live installation", false, true, 1, false, false, true, {}},
        CacheCase{"not live", false, true, 1, false, true, false, {}}));

TEST_F(XParentCachingTest, SecondPassOfTheSameRequestsIsDropped)
{
    subnet->SetExpectedChildCount(3);
    subnet->CacheAllChildren(false, true);
    subnet->CacheAllChildren(false, true);
    EXPECT_EQ(CXNode::GetCacheQueueMessageCount(), 3u);
}

// --- The subtree's flags --------------------------------------------------------------------

TEST_F(XParentCachingTest, CachedAllChildrenMarksTheSubtreeTellsTheParentAndAsksForTheStatusFields)
{
    subnet->SetCached(false);
    EXPECT_FALSE(devices[2]->HasFlag(CXNode::Cached));
    subnet->SetCachedAllChildren(true);
    EXPECT_EQ(router->told, (std::vector<CXNode*>{subnet}));
    EXPECT_TRUE(subnet->HasFlag(CXNode::Cached | CXNode::CachedAllChildren));
    for (CXNode* device : devices)
        EXPECT_TRUE(device->HasFlag(CXNode::Cached));
    ASSERT_EQ(root->sent.size(), 1u);
    EXPECT_EQ(root->sent[0].Operation(), SysXMakeOperation(SysXRecursiveFieldsRequest, 0xC00));
    EXPECT_EQ(root->sent[0].destinations, uint32_t{Send_Routers});

    // After the caching evaluation the parent is no longer told; false only clears the flag.
    GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, true);
    subnet->SetCachedAllChildren(true);
    EXPECT_EQ(router->told.size(), 1u);
    subnet->SetCachedAllChildren(false);
    EXPECT_FALSE(subnet->HasFlag(CXNode::CachedAllChildren));
    EXPECT_EQ(root->sent.size(), 2u);
}

TEST_F(XParentCachingTest, EvaluatedStateAndChildCounts)
{
    // changed, counts equal, any count → cached afterwards
    const std::vector<std::tuple<bool, bool, bool, bool>> cases = {
        {false, true, true, true}, {true, true, true, false}, {false, false, true, false},
        {true, false, false, true}, {false, false, false, true}};
    for (const auto& [changed, equal, any, cached] : cases) {
        subnet->EvaluateCachedState(changed, equal, any, false);
        EXPECT_EQ(subnet->HasFlag(CXNode::Cached), cached) << changed << equal << any;
        EXPECT_EQ(devices[0]->HasFlag(CXNode::Cached), cached) << changed << equal << any;
    }

    devices[0]->SetCached(true);
    devices[1]->SetCached(false);
    devices[1]->SetFlag(CXNode::DataRequested, true);
    devices[2]->SetCached(false);
    uint32_t requested = 9;
    uint32_t cached = 9;
    subnet->CountChildren(requested, cached);
    EXPECT_EQ(requested, 1u);
    EXPECT_EQ(cached, 1u);
}

// --- Outstanding replies ---------------------------------------------------------------------

TEST_F(XParentCachingTest, OutstandingRepliesBelowAParent)
{
    // Six children: four cached, two present but not.
    for (uint32_t id = 3; id < 6; ++id)
        MakeLive(*Place<StandInDevice>(subnet, id));
    std::vector<CXNode*> children;
    subnet->GetChildren(children);
    ASSERT_EQ(children.size(), 6u);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->SetCached(i < 4);
        children[i]->SetFlag(CXNode::CRCReceived, false);
    }
    auto prepare = [&](uint32_t flags, uint32_t expected, uint32_t reported) {
        subnet->SetFlag(CXNode::Cached | CXNode::AllChildrenRequested | CXNode::CRCReceived, false);
        subnet->SetFlag(flags, true);
        subnet->SetExpectedChildCount(expected);
        while (subnet->GetCachedChildCount() < reported)
            subnet->NotifyAChildHasBeenCached(children[0], nullptr);
    };
    // 10 announced, 4 in: the two uncached children answer 1 each, and 10 - 4 - 2 have not arrived.
    prepare(CXNode::AllChildrenRequested | CXNode::CRCReceived, 10, 4);
    EXPECT_EQ(subnet->NotifyADomainIsMissing(0), 6u);
    // A later reply announced fewer children than were counted in: nothing below zero.
    subnet->SetExpectedChildCount(3);
    EXPECT_EQ(subnet->NotifyADomainIsMissing(0), 2u);
    // Without flag 0x100000 the parent counts as one reply; a cached one as none.
    prepare(CXNode::AllChildrenRequested, 10, 0);
    EXPECT_EQ(subnet->NotifyADomainIsMissing(0), 1u);
    prepare(CXNode::Cached | CXNode::CRCReceived, 10, 0);
    EXPECT_EQ(subnet->NotifyADomainIsMissing(0), 0u);
    // Children not requested yet: nothing below is outstanding.
    prepare(CXNode::CRCReceived, 10, 0);
    EXPECT_EQ(subnet->NotifyADomainIsMissing(0), 0u);
}

} // namespace

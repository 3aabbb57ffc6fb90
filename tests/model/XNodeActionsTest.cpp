// The base operations of a node that act rather than answer a constant: the
// requests a node sends to itself, the field pushes, the destination filter,
// the flag setters, and the defaults that follow other operations, so that a
// class overriding one of those carries the others along.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

// The requests below are compared with this whole mask by equality, so a destination that is lost
// fails a test just as one that is added.
constexpr uint32_t kAllDestinations = Send_Internal | Send_Routers | Send_Clients;
constexpr uint32_t kStatusMissing = 0x4;
constexpr uint32_t kStatusDeviceMissing = 0x40000000;
constexpr unsigned kFieldCRC = 14;

// The message is parsed from a local copy. CXMsg is given a raw pointer into that buffer, so the
// buffer has to stay alive until GetOperationData has run. The return value says whether a data
// word is present; the word itself is dropped.
bool HasOperationData(const CapturedMessage& sent)
{
    SysXMsgBuffer buffer = sent.Buffer();
    CXMsg msg(buffer.data());
    uint32_t data = 0;
    return msg.GetOperationData(data);
}

class XNodeActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
    }
    // The live query and the operation flag belong to the whole process. Left as the destination
    // test sets them, they could keep the messages of a later test internal, so both are put back
    // here.
    void TearDown() override
    {
        SetLocalNodeLiveQuery(nullptr);
        GetApplicationState().SetOperationFlag(1);
    }
};

// A node that overrides only the operations other defaults are made of.
class CountingNode : public StandInNode {
public:
    // Child count 3 and maximum 9 differ, so a default that follows the wrong one of the two gives
    // a visibly wrong number.
    CountingNode() : StandInNode(kWorkgroupKind, 2) {}
    uint32_t GetChildCount() const override { return 3; }
    uint32_t GetMaxChildren() const override { return 9; }
    // Appends to the list instead of replacing it, so a caller gets just 2 and 5 only when it
    // passes an empty vector.
    void GetGroups(std::vector<uint32_t>& list) const override { list.insert(list.end(), {2, 5}); }
    std::string GetNameAtAddress(uint32_t context) const override
    {
        // The context becomes part of the name, which shows a test the value that a default passes
        // on.
        return "counted @ " + std::to_string(context);
    }
};

// A parent that knows a history log for its subtree.
class LoggedBranch : public Branch {
public:
    // The log is borrowed: the branch does not delete it, so it has to outlive the lookups that go
    // through the branch.
    explicit LoggedBranch(CXNode* log) : Branch(4), m_pLog(log) {}
    CXNode* FindHistoryLog() const override { return m_pLog; }

private:
    CXNode* m_pLog;
};

// ---- Requests a node sends to itself --------------------------------------------------------

TEST_F(XNodeActionsTest, IdentifyAndRefreshAreMessagesToTheNodeItselfForEveryDestination)
{
    // RequestCache has a result to check, while the identify lambdas return a plain true to fit
    // the same signature; for those the captured message is the evidence.
    struct Case {
        const char* what;
        bool (*send)(CXNode&);
        uint32_t operation;
    };
    const Case cases[] = {
        {"identify on", [](CXNode& n) { n.RequestIdentify(true); return true; },
         SysXMakeOperation(SysXIdentifyLEDs, 1)},
        {"identify off", [](CXNode& n) { n.RequestIdentify(false); return true; },
         SysXMakeOperation(SysXIdentifyLEDs, 0)},
        {"refresh", [](CXNode& n) { return n.RequestCache(); }, SysXMakeOperation(SysXUIRefreshNode, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInTree tree;
        tree.device->Online(true);
        // BuildAddress writes the node's address into the buffer and returns its length in bytes.
        // The message holds 32-bit words, hence the division by 4 below.
        SysXMsgBuffer own{};
        const uint16_t ownBytes = tree.device->BuildAddress(own.data(), false);

        EXPECT_TRUE(c.send(*tree.device));
        ASSERT_EQ(tree.Sent().size(), 1u);
        const CapturedMessage& sent = tree.Sent()[0];
        EXPECT_EQ(sent.Operation(), c.operation);
        EXPECT_EQ(sent.destinations, kAllDestinations);
        EXPECT_FALSE(HasOperationData(sent)) << "no data word";
        // Addressed to the node itself: its own address words, then the operation.
        ASSERT_GE(sent.words.size(), ownBytes / 4u);
        // Word 0 is left out of the comparison. An address of 12 bytes, for example, is 3 words,
        // of which words 1 and 2 have to match.
        for (size_t i = 1; i < ownBytes / 4u; ++i)
            EXPECT_EQ(sent.words[i], own[i]) << "address word " << i;
    }
}

TEST_F(XNodeActionsTest, OnlyDiscoveredNodesAreDeletedOnTheirRouters)
{
    StandInTree tree;
    tree.device->Online(true);
    tree.device->SetFlag(CXNode::Discovered, false);
    // The call answers true although nothing was sent, so its result does not prove that the
    // routers were told.
    EXPECT_TRUE(tree.device->SendDeleteToRouter());
    EXPECT_TRUE(tree.Sent().empty()) << "a node the routers never had";

    tree.device->SetFlag(CXNode::Discovered, true);
    EXPECT_TRUE(tree.device->SendDeleteToRouter());
    ASSERT_EQ(tree.Sent().size(), 1u);
    const CapturedMessage& sent = tree.Sent()[0];
    // A set-fields message that names no field deletes the node.
    EXPECT_EQ(sent.Operation(), SysXMakeOperation(SysXUIBrowseSet, 0));
    EXPECT_TRUE(sent.Payload().empty());
    EXPECT_EQ(sent.destinations, Send_Routers | Send_Clients);
}

// ---- Pushing fields -----------------------------------------------------------------------

TEST_F(XNodeActionsTest, PendingChangesGoOutUnlessTheRouterIsMissing)
{
    struct Case {
        const char* what;
        uint32_t routerStatus;
        size_t sent;
    };
    // The two missing bits are told apart: 0x4 on the router still lets the change out, while
    // 0x40000000 holds it back.
    const Case cases[] = {
        {"router present", 0, 1},
        {"router's own missing bit is not the device-level one", kStatusMissing, 1},
        {"router missing at device level", kStatusDeviceMissing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInTree tree;
        tree.device->Online(true);
        tree.router->WriteNodeStatus(c.routerStatus, 0);
        // 0x200F selects fields 0 to 3 and 13, cut down to those the device has. A device without
        // field 13 would give 0x000F. The operation sent has to carry exactly this mask, and a
        // mask of 0 would make the case prove nothing.
        const uint16_t mask = static_cast<uint16_t>(tree.device->GetFieldMask() & 0x200F);
        ASSERT_NE(mask, 0u);

        tree.device->ApplyPendingChanges();
        ASSERT_EQ(tree.Sent().size(), c.sent);
        if (c.sent == 0) {
            // Held back, not dropped: the fields stay marked for the next send.
            EXPECT_EQ(tree.device->GetNodeData()->GetChangedMask(), mask);
            continue;
        }
        EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, mask));
        EXPECT_NE(tree.device->GetTimeStamp(), 0u) << "the change is stamped";
        EXPECT_FALSE(tree.device->IsModified());
    }
}

// A node that stands in no tree has no router to ask for its status. The call has to log an assert
// for that instead of failing silently or crashing.
TEST_F(XNodeActionsTest, PendingChangesWithoutARouterAreReported)
{
    StandInNode loose(kWorkgroupKind, 1);
    // The count is compared before and after, so the test does not depend on how many asserts one
    // call logs.
    const size_t before = AssertsIn("XNode.cpp");
    loose.ApplyPendingChanges();
    EXPECT_GT(AssertsIn("XNode.cpp"), before);
}

TEST_F(XNodeActionsTest, PushedDataLeavesTheFlagWordAndTheTimeStampAsTheyWere)
{
    StandInTree tree;
    tree.device->Online(true);
    const uint16_t mask = static_cast<uint16_t>(tree.device->GetFieldMask() & 0x0006);
    ASSERT_NE(mask, 0u);
    // Both values are read after Online, so whatever that call changes is not blamed on the push.
    // PushNodeData differs here from ApplyPendingChanges, which is expected to leave a time stamp.
    const uint32_t flags = tree.device->GetFlags();
    const uint32_t stamp = tree.device->GetTimeStamp();

    tree.device->PushNodeData(mask);
    ASSERT_EQ(tree.Sent().size(), 1u);
    EXPECT_EQ(tree.Sent()[0].Operation(), SysXMakeOperation(SysXUIBrowseSet, mask));
    EXPECT_EQ(tree.device->GetFlags(), flags);
    EXPECT_EQ(tree.device->GetTimeStamp(), stamp);
}

// ---- Destinations ---------------------------------------------------------------------------

bool g_localLive = false;

TEST_F(XNodeActionsTest, ALiveLocalNodeInOperationOneKeepsMessagesInternal)
{
    struct Case {
        bool localLive;
        int32_t operationFlag;
        uint32_t expected;
    };
    // The live answer replaces the destinations instead of masking them: Send_Routers |
    // Send_Clients goes in and Send_Internal comes out, although it was not asked for. It takes
    // both conditions; operation flag 0 or 2, or a node that is not live, passes the request
    // through unchanged.
    const Case cases[] = {
        {true, 1, Send_Internal},
        {true, 0, Send_Routers | Send_Clients},
        {true, 2, Send_Routers | Send_Clients},
        {false, 1, Send_Routers | Send_Clients},
    };
    // The lambda captures nothing and reads the global at the time of the call, so one
    // registration serves all the cases.
    SetLocalNodeLiveQuery([] { return g_localLive; });
    StandInNode node(kWorkgroupKind, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "live " << c.localLive << " flag " << c.operationFlag);
        g_localLive = c.localLive;
        GetApplicationState().SetOperationFlag(c.operationFlag);
        EXPECT_EQ(node.FilterDestinations(Send_Routers | Send_Clients), c.expected);
    }
}

// ---- Answers made of the node's state -------------------------------------------------------

TEST_F(XNodeActionsTest, OnlineHardwareIsLiveAndPresent)
{
    struct Case {
        const char* what;
        bool live;
        uint32_t status;
        bool online;
    };
    // Online needs the live state and neither missing bit. The last case sets bits 0, 1 and 31,
    // which are outside 0x4 and 0x40000000, so the device stays online.
    const Case cases[] = {
        {"live, present", true, 0, true},
        {"design node", false, 0, false},
        {"live, missing", true, kStatusMissing, false},
        {"live, device missing", true, kStatusDeviceMissing, false},
        {"live, other bits", true, 0x80000003, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInDevice device(7);
        device.WriteNodeStatus(c.status, 0);
        device.Online(c.live);
        EXPECT_EQ(device.IsOnlineHardware(), c.online);
    }
}

TEST_F(XNodeActionsTest, FlagSettersChangeTheirOwnBitOnly)
{
    struct Case {
        const char* what;
        void (*set)(CXNode&, bool);
        uint32_t bit;
    };
    const Case cases[] = {
        {"scene levels unchanged", [](CXNode& n, bool on) { n.SetSceneLevelsUnchanged(on); }, 1u << 5},
        {"unread", [](CXNode& n, bool on) { n.SetUnreadFlag(on); }, 1u << 19},
        {"cached", [](CXNode& n, bool on) { n.SetCached(on); }, 1u << 14},
        {"all children cached", [](CXNode& n, bool on) { n.SetCachedAllChildren(on); }, 1u << 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInNode node(kWorkgroupKind, 1);
        // Comparing the whole flag word with its initial value catches a setter that touches a
        // neighbouring bit, whatever flags a new node starts with.
        const uint32_t initial = node.GetFlags();
        c.set(node, true);
        EXPECT_EQ(node.GetFlags(), initial | c.bit);
        c.set(node, false);
        EXPECT_EQ(node.GetFlags(), initial & ~c.bit);
    }
}

TEST_F(XNodeActionsTest, ResetCRCClearsTheStoredCRC)
{
    StandInNode node(kWorkgroupKind, 1);
    // The CRC is computed first and asserted to be non-zero; otherwise the check after ResetCRC
    // would pass even if the reset did nothing.
    node.UpdateCRC(0);
    ASSERT_NE(node.GetNodeData()->GetFieldU32(kFieldCRC, 0), 0u);
    node.ResetCRC();
    EXPECT_EQ(node.GetNodeData()->GetFieldU32(kFieldCRC, 0), 0u);
}

TEST_F(XNodeActionsTest, RemovalFromTheViewsIsToldAsAnUpdate)
{
    StandInTree tree(false);
    NodeEventRecorder recorder;
    tree.device->AttachObserver(&recorder);
    tree.device->RemoveFromViews();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].low, ONT_UpdateNode);
    ASSERT_FALSE(recorder.events[0].nodes.empty());
    EXPECT_EQ(recorder.events[0].nodes[0], tree.device);
}

// ---- Defaults that follow other operations --------------------------------------------------

TEST_F(XNodeActionsTest, DefaultsFollowTheOperationsAClassOverrides)
{
    // GetMaxChildAddress follows GetMaxChildren (9), GetUsableChildCount follows GetChildCount
    // (3), and the full name is the name at address context 0. A change to one of these defaults
    // also changes classes that override just the operation behind it.
    CountingNode node;
    EXPECT_EQ(node.GetMaxChildAddress(), 9u);
    EXPECT_EQ(node.GetUsableChildCount(), 3u);
    std::vector<uint32_t> shown;
    node.GetGroupsForDisplay(shown);
    EXPECT_EQ(shown, (std::vector<uint32_t>{2, 5}));
    EXPECT_EQ(node.GetFullName(), "counted @ 0");
}

TEST_F(XNodeActionsTest, TheExtendedFormsDoWhatTheirPlainFormsDo)
{
    // Both buffers start zeroed and are compared in full, so a stray write behind the address is
    // noticed as well as a different address.
    StandInTree tree;
    SysXMsgBuffer plain{};
    SysXMsgBuffer extended{};
    const uint16_t plainBytes = tree.device->BuildAddress(plain.data(), true);
    EXPECT_EQ(tree.device->BuildAddressEx(extended.data(), nullptr, true), plainBytes);
    EXPECT_EQ(plain, extended);

    // The match-state copy is the data copy; flags bit 0 takes the newer time stamp.
    for (const uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        StandInDevice source(3);
        StandInDevice target(3);
        // The changed byte makes the source differ from the target, so the equality below needs a
        // real copy. With stamps 500 and 100, flags 0 leaves the target at 100 and flags 1 raises
        // it to 500.
        source.SetFieldByte(1, 0, 0x5A, false);
        source.UpdateTimeStamp(500);
        target.UpdateTimeStamp(100);
        source.CopyMatchStateEx(&target, flags);
        EXPECT_TRUE(target.IsDataEqual(&source));
        EXPECT_EQ(target.GetTimeStamp(), flags != 0 ? 500u : 100u);
    }
}

TEST_F(XNodeActionsTest, TheHistoryLogIsTheParentsAnswer)
{
    // The leaf's own class has no lookup of its own, so its call goes up to the LoggedBranch,
    // which answers with the log. A node without a parent ends the search with null.
    StandInTree tree;
    StandInNode log(kHistoryKind, 0);
    auto* branch = tree.Add(tree.router, std::make_unique<LoggedBranch>(&log));
    auto* leaf = tree.Add(branch, std::make_unique<StandInNode>(kWorkgroupKind, 1));
    EXPECT_EQ(leaf->FindHistoryLog(), &log);

    StandInNode loose(kWorkgroupKind, 1);
    EXPECT_EQ(loose.FindHistoryLog(), nullptr);
}

} // namespace

// The parent's child list: placing, removing, deleting, renumbering children,
// the change counters, counts and lookups over the children, walks of sorted
// lists with scattered addresses, the small senders, the text-protocol side,
// and the message lookups that walk the tree (FindAddressedNode, IsAtNodeDepth).
#include "model/XParent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BrenikNetMsg.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/SortedNodeVector.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/NodeSubFamily.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

constexpr size_t kContainerBlock = 176;
constexpr uint32_t kRouterId = 5;

// A leaf that records what placing it does to it, and answers the text
// protocol with its address.
class RecordingNode : public StandInNode {
public:
    explicit RecordingNode(uint32_t id, bool specialChannel = true)
        : StandInNode(kWorkgroupKind, id), m_bSpecialChannel(specialChannel)
    {
    }
    void SetDefaults(uint32_t flags) override { defaults.push_back(flags); }
    void CreateChildren() override { ++createChildren; }
    bool HasDefaultConfiguration() const override
    {
        ++defaultChecks;
        return false;
    }
    void FieldChanged(uint16_t mask) override
    {
        changes.push_back(mask);
        StandInNode::FieldChanged(mask);
    }
    bool HasSpecialChannel() const override { return m_bSpecialChannel; }
    uint32_t GetBrenikNetDeviceType() const override { return 40 + GetID(); }
    bool ServiceBrenikNetQuery(BrenikNetMsg& /*query*/, uint8_t* /*reply*/, uint32_t& replyLength) override
    {
        ++queries;
        replyLength = GetID();
        return answers;
    }
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override
    {
        received.push_back(msg.HasOperation() ? msg.GetOperation() : 0);
        StandInNode::MessageIn(msg, replyBuffer);
    }

    std::vector<uint32_t> defaults;
    int createChildren = 0;
    mutable int defaultChecks = 0;
    std::vector<uint16_t> changes;
    int queries = 0;
    bool answers = true;
    std::vector<uint32_t> received;

private:
    bool m_bSpecialChannel;
};

// A router-like parent that holds any kind, so that small trees need no subnets.
class AnyParent : public StandInRouter {
public:
    explicit AnyParent(uint32_t id) : StandInRouter(id) { holdsAnyKind = true; }
};

// A parent whose children lie in a sorted list: addresses may be large and scattered.
class SortedParent : public AnyParent {
public:
    explicit SortedParent(uint32_t id) : AnyParent(id) { SetChildList(std::make_unique<CSortedNodeVector>()); }
    uint32_t GetAddressRangeEnd() const override { return 0x40000000; }
};

// A parent class that forgot to give its child list.
class ListlessParent : public CXParent {
public:
    ListlessParent() : CXParent(CProductId(kRouterKind), 1, nullptr)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<kContainerBlock>>(this, &kContainerLayout));
    }
};


std::vector<uint32_t> Addresses(const CXParent& parent)
{
    std::vector<CXNode*> children;
    parent.GetChildren(children);
    std::vector<uint32_t> addresses;
    for (const CXNode* child : children)
        addresses.push_back(child->GetID());
    return addresses;
}

void WriteReferenceNumber(CXNode& node, uint32_t value)
{
    node.GetNodeData()->SetFieldU32(13, 2, value, false);
}

// Root (level 1) -> router 5 (level 2); the root owns the tree.
class XParentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        root = std::make_unique<CapturingRoot>();
        router = Place<AnyParent>(root.get(), kRouterId);
    }
    void TearDown() override
    {
        GetApplicationState().SetOptionBitsTo(0x100, false);
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }

    std::unique_ptr<CapturingRoot> root;
    AnyParent* router = nullptr;
};

// --- Placing children -----------------------------------------------------------------------------

TEST_F(XParentTest, PlacedChildJoinsTheTreeAndTheParentTellsItsObservers)
{
    NodeEventRecorder recorder;
    router->AttachObserver(&recorder);
    auto owned = std::make_unique<RecordingNode>(3);
    RecordingNode* child = owned.get();
    child->SetFlag(CXNode::UnderConstruction, true);

    ASSERT_TRUE(router->AddSubNode(owned.release()));
    EXPECT_EQ(router->GetChild(3), child);
    EXPECT_EQ(child->GetParent(), router);
    EXPECT_EQ(child->GetLevel(), 3);
    EXPECT_EQ(child->GetRoot(), root.get());
    EXPECT_EQ(child->GetSystemRoot(), root.get());
    EXPECT_FALSE(child->HasFlag(CXNode::UnderConstruction));
    // One lock serves the observers of the whole tree.
    EXPECT_EQ(child->GetSubject()->GetLock(), root->GetSubject()->GetLock());

    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].low, ONT_AddNode);
    EXPECT_EQ(recorder.events[0].nodes, (std::vector<CXNode*>{router, child}));
    EXPECT_EQ(recorder.events[1].low, ONT_UpdateNode);
    EXPECT_EQ(recorder.events[1].nodes, std::vector<CXNode*>{router});
    router->DetachObserver(&recorder);
}

TEST_F(XParentTest, PlacingFlagsDecideDefaultsChildCreationAndTheChangeMask)
{
    struct Case {
        const char* what;
        uint32_t flags;
        bool changed;
        bool noChildCreation; // application option 0x100
        std::vector<uint32_t> defaults;
        int createChildren;
        int defaultChecks; // the router is live: never asked
        uint16_t mask;
    };
    const Case cases[] = {
        {"new node", 7, false, false, {7}, 1, 0, 0x2003},
        {"moved child", 4, false, false, {}, 0, 0, 0x2003},
        {"renumbered child", 2, false, false, {}, 1, 0, 0x2003},
        {"from a message", 4, true, false, {}, 0, 0, 0x6003},
        {"while loading a design", 3, false, true, {3}, 0, 0, 0x2003},
    };
    router->Online(true);
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApplicationState().SetOptionBitsTo(0x100, c.noChildCreation);
        auto* node = new RecordingNode(id++);
        ASSERT_TRUE(router->AddSubNode(node, c.flags, c.changed));
        EXPECT_EQ(node->defaults, c.defaults);
        EXPECT_EQ(node->createChildren, c.createChildren);
        EXPECT_EQ(node->defaultChecks, c.defaultChecks);
        ASSERT_FALSE(node->changes.empty());
        EXPECT_EQ(node->changes.back(), c.mask);
    }
    // Under a parent that is not live a child without defaults is asked for its configuration.
    router->Online(false);
    auto* node = new RecordingNode(id);
    ASSERT_TRUE(router->AddSubNode(node, 4, false));
    EXPECT_EQ(node->defaultChecks, 1);
}

TEST_F(XParentTest, RefusedChildIsLeftAsItWas)
{
    RecordingNode* first = Place<RecordingNode>(router, 4u);
    NodeEventRecorder recorder;
    router->AttachObserver(&recorder);

    // An occupied address.
    RecordingNode second(4);
    EXPECT_FALSE(router->AddSubNode(&second, 7, false));
    EXPECT_EQ(router->GetChild(4), first);
    EXPECT_EQ(second.GetParent(), nullptr);
    EXPECT_TRUE(second.defaults.empty());
    EXPECT_EQ(LinesContaining("CXParent::AddSubNode - address 4 on").size(), 1u);
    EXPECT_EQ(LinesContaining("already occupied!  Attempting to insert").size(), 1u);

    // A kind the parent cannot hold: a groups container holds groups only.
    StandInContainer* groups = Place<StandInContainer>(router, SysXPseudoSubnetGroups);
    StandInNode group(kGroupKind, 2);
    const size_t asserts = AssertsIn("XParent.cpp");
    RecordingNode device(1);
    EXPECT_FALSE(groups->AddSubNode(&device));
    EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + 1);
    EXPECT_EQ(device.GetParent(), nullptr);
    ASSERT_TRUE(groups->AddSubNode(&group));
    ASSERT_EQ(groups->RemoveSubNode(2, false), &group);

    // A null node, and a parent without a child list.
    EXPECT_FALSE(router->AddSubNode(nullptr));
    ListlessParent listless;
    EXPECT_FALSE(listless.AddSubNode(&device));
    EXPECT_EQ(listless.GetChildCount(), 0u);
    EXPECT_EQ(listless.GetChild(1), nullptr);
    EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + 4);

    EXPECT_EQ(recorder.Count(ONT_AddNode), 1u); // the groups container only
    router->DetachObserver(&recorder);
}

// --- Removing and deleting ------------------------------------------------------------------------

TEST_F(XParentTest, RemovedChildBelongsToTheCallerAndTheLastOneTellsTheParentsObservers)
{
    Place<RecordingNode>(router, 1u);
    Place<RecordingNode>(router, 2u);
    NodeEventRecorder recorder;
    router->AttachObserver(&recorder);

    std::unique_ptr<CXNode> taken(router->RemoveSubNode(1, false));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetID(), 1u);
    EXPECT_EQ(recorder.Count(ONT_UpdateNode), 0u);
    std::unique_ptr<CXNode> last(router->RemoveSubNodeUsingNodeID(2, false));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(router->GetChildCount(), 0u);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].low, ONT_UpdateNode);
    EXPECT_EQ(recorder.events[0].nodes, std::vector<CXNode*>{router});

    // An empty address is a fault.
    const size_t asserts = AssertsIn("XParent.cpp");
    EXPECT_EQ(router->RemoveSubNode(7, true), nullptr);
    EXPECT_EQ(router->RemoveSubNodeUsingNodeID(7, true), nullptr);
    EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + 2);
    router->DetachObserver(&recorder);

    // The parent's end does not reach the nodes taken out of it.
    root.reset();
    EXPECT_TRUE(IsNodeAlive(taken.get()));
}

TEST_F(XParentTest, DeletingAChildDestroysItsSubtree)
{
    AnyParent* branch = Place<AnyParent>(router, 0u);
    CXNode* leaves[] = {Place<StandInDevice>(branch, 1u), Place<StandInDevice>(branch, 2u)};
    CXNode* other = Place<StandInDevice>(router, 3u);

    for (bool byIndex : {false, true}) {
        SCOPED_TRACE(byIndex ? "DeleteChildUsingIndex" : "DeleteChildByID");
        EXPECT_FALSE(byIndex ? router->DeleteChildUsingIndex(9, 0) : router->DeleteChildByID(9, 0));
    }
    ASSERT_TRUE(router->DeleteChildByID(0, 6));
    EXPECT_FALSE(IsNodeAlive(branch));
    for (CXNode* leaf : leaves)
        EXPECT_FALSE(IsNodeAlive(leaf));
    EXPECT_EQ(router->GetChild(0), nullptr);
    ASSERT_TRUE(router->DeleteChildUsingIndex(3, 0));
    EXPECT_FALSE(IsNodeAlive(other));
    EXPECT_EQ(router->GetChildCount(), 0u);
}

TEST_F(XParentTest, DeleteChildrenEmptiesTheListAndTheParentsEndDestroysTheTree)
{
    for (uint32_t address : {0u, 5u, 9u})
        Place<StandInDevice>(router, address);
    Place<StandInDevice>(router, 6u)->SetFieldByte(3, 2, 0x44, true);
    EXPECT_EQ(router->GetChangedChildren(), 1u);
    router->DeleteChildren(0);
    EXPECT_EQ(router->GetChildCount(), 0u);
    EXPECT_EQ(router->GetChildAddressLimit(), 0u);
    EXPECT_EQ(router->GetChangedChildren(), 0u);

    AnyParent* branch = Place<AnyParent>(router, 1u);
    StandInDevice* leaf = Place<StandInDevice>(branch, 4u);
    const CXNode* tree[] = {root.get(), router, branch, leaf};
    root.reset();
    for (const CXNode* node : tree)
        EXPECT_FALSE(IsNodeAlive(node));
}

// --- Renumbering -----------------------------------------------------------------------------------

TEST_F(XParentTest, ChangeChildIDMovesTheChildOnlyToAFreeAddress)
{
    RecordingNode* a = Place<RecordingNode>(router, 1u);
    RecordingNode* b = Place<RecordingNode>(router, 2u);
    router->ChangeChildID(1, 8);
    EXPECT_EQ(router->GetChild(8), a);
    EXPECT_EQ(router->GetChild(1), nullptr);
    EXPECT_EQ(a->GetID(), 8u);

    // A taken address would leave the child in no list: nothing changes.
    const size_t asserts = AssertsIn("XParent.cpp");
    router->ChangeChildID(8, 2);
    router->ChangeChildID(4, 5);
    EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + 2);
    EXPECT_EQ(router->GetChild(8), a);
    EXPECT_EQ(router->GetChild(2), b);
    EXPECT_EQ(Addresses(*router), (std::vector<uint32_t>{2, 8}));
}

TEST_F(XParentTest, MoveOntoAnOccupiedAddressLosesNoChild)
{
    RecordingNode* a = Place<RecordingNode>(router, 1u);
    RecordingNode* b = Place<RecordingNode>(router, 2u);
    RecordingNode* c = Place<RecordingNode>(router, 3u);
    const size_t asserts = AssertsIn("XParent.cpp");
    // B's target is taken by C, and with c = b the two children would share b.
    router->SwapNodeIDs(1, 2, 3);
    router->SwapNodeIDs(1, 2, 2);
    EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + 2);
    EXPECT_EQ(router->GetChild(1), a);
    EXPECT_EQ(router->GetChild(2), b);
    EXPECT_EQ(router->GetChild(3), c);
    // A free target is fine: A to 2, B to 7.
    router->SwapNodeIDs(1, 2, 7);
    EXPECT_EQ(router->GetChild(2), a);
    EXPECT_EQ(router->GetChild(7), b);
    EXPECT_EQ(router->GetChild(1), nullptr);
}

// --- Change counters ---------------------------------------------------------------------------------

TEST_F(XParentTest, AncestorsCountEachChangedBranchOnce)
{
    AnyParent* subnet = Place<AnyParent>(router, 0u);
    StandInDevice* first = Place<StandInDevice>(subnet, 1u);
    StandInDevice* second = Place<StandInDevice>(subnet, 2u);

    first->SetFieldByte(3, 2, 0x44, true);
    second->SetFieldByte(3, 2, 0x45, true);
    EXPECT_EQ(subnet->GetChangedChildren(), 2u);
    EXPECT_EQ(router->GetChangedChildren(), 1u);
    EXPECT_EQ(root->GetChangedChildren(), 1u);
    EXPECT_TRUE(root->IsModified());

    first->ClearModified();
    EXPECT_EQ(subnet->GetChangedChildren(), 1u);
    EXPECT_EQ(router->GetChangedChildren(), 1u);
    second->ClearModified();
    EXPECT_EQ(subnet->GetChangedChildren(), 0u);
    EXPECT_EQ(router->GetChangedChildren(), 0u);
    EXPECT_EQ(root->GetChangedChildren(), 0u);
    EXPECT_FALSE(root->IsModified());
    subnet->EndChildChange(); // at 0: nothing
    EXPECT_EQ(subnet->GetChangedChildren(), 0u);

    // A changed branch taken out of the tree takes its count with it, up to the top.
    first->SetFieldByte(3, 2, 0x46, true);
    std::unique_ptr<CXNode> taken(router->RemoveSubNode(0, false));
    EXPECT_EQ(router->GetChangedChildren(), 0u);
    EXPECT_EQ(root->GetChangedChildren(), 0u);
    EXPECT_FALSE(root->IsModified());
}

// --- Counts and lookups ---------------------------------------------------------------------------

TEST_F(XParentTest, CountsOverTheChildren)
{
    AnyParent* branch = Place<AnyParent>(router, 0u);
    Place<RecordingNode>(branch, 1u);
    Place<RecordingNode>(branch, 2u, false);
    Place<RecordingNode>(router, 4u, false);

    EXPECT_EQ(router->GetChildCount(), 2u);
    EXPECT_EQ(router->GetDescendantCount(false), 4u);
    EXPECT_EQ(router->GetDescendantCount(true), 2u);
    EXPECT_EQ(branch->CountFlaggedChildren(), 1u);
    EXPECT_EQ(router->CountFlaggedChildren(), 1u);

    size_t expected = router->CXNode::GetMemorySize();
    for (CXNode* child : {router->GetChild(0), router->GetChild(4)})
        expected += child->GetMemorySize() + 4;
    EXPECT_EQ(router->GetMemorySize(), expected);
    EXPECT_EQ(branch->GetMemorySize(), branch->CXNode::GetMemorySize() + 2 * (branch->GetChild(1)->GetMemorySize() + 4));
}

TEST_F(XParentTest, FindChildByFieldPrefersTheReferenceNumberOverTheAddress)
{
    StandInNode* at3 = Place<StandInNode>(router, kWorkgroupKind, 3u);
    StandInNode* at6 = Place<StandInNode>(router, kWorkgroupKind, 6u);
    WriteReferenceNumber(*at6, 4);
    EXPECT_EQ(router->FindChildByField(4), at6); // not the child at address 3
    EXPECT_EQ(router->FindChildByField(7), at6); // address 6 + 1
    WriteReferenceNumber(*at3, 12);
    EXPECT_EQ(router->FindChildByField(12), at3);
    EXPECT_EQ(router->FindChildByField(9), nullptr);
}

TEST_F(XParentTest, AddressAtLevelWalksTowardsTheRoot)
{
    AnyParent* subnet = Place<AnyParent>(router, 2u);
    AnyParent* device = Place<AnyParent>(subnet, 9u);
    EXPECT_EQ(device->GetAddressAtLevel(4), 9u);
    EXPECT_EQ(device->GetAddressAtLevel(3), 2u);
    EXPECT_EQ(device->GetAddressAtLevel(2), kRouterId);
    const size_t asserts = AssertsIn("XParent.cpp");
    EXPECT_EQ(subnet->GetAddressAtLevel(5), CXParent::kNoAddress);
    EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + 1);
    EXPECT_EQ(device->GetAddressAtLevel(0), CXParent::kNoAddress);
}

// --- Sorted lists with scattered addresses ----------------------------------------------------------

TEST_F(XParentTest, SortedListOfScatteredAddressesIsWalkedByItsChildrenOnly)
{
    SortedParent* container = Place<SortedParent>(router, 0xFFFDu);
    const std::vector<uint32_t> ids = {0x3FFFFFFC, 0x10, 0x2A000000, 0x7FFE};
    std::vector<RecordingNode*> children;
    for (uint32_t id : ids)
        children.push_back(Place<RecordingNode>(container, id));
    EXPECT_EQ(Addresses(*container), (std::vector<uint32_t>{0x10, 0x7FFE, 0x2A000000, 0x3FFFFFFC}));

    // Every child of the container (level 3) through the wide broadcast value.
    SysXMsgBuffer all = Buffer({Hdr(24, kChain | kOp), More(kRouterId), More(0xFFFD), 0x3FFFFFFF,
                                SysXMakeOperation(SysXEnable, 1)});
    CXMsg toAll(all.data());
    root->CXParent::MessageIn(toAll, nullptr);
    for (RecordingNode* child : children)
        EXPECT_EQ(child->received.size(), 1u) << child->GetID();

    // A range at level 3 reaches the children inside it only.
    SysXMsgBuffer some = Buffer({Hdr(28, kChain | kOp), More(kRouterId), More(0xFFFD), Ranged(0x11),
                                 0x2A000000, SysXMakeOperation(SysXEnable, 0)});
    CXMsg toSome(some.data());
    root->CXParent::MessageIn(toSome, nullptr);
    EXPECT_EQ(children[0]->received.size(), 1u);
    EXPECT_EQ(children[1]->received.size(), 1u);
    EXPECT_EQ(children[2]->received.size(), 2u);
    EXPECT_EQ(children[3]->received.size(), 2u);

    uint32_t free = 0x7FFE;
    EXPECT_TRUE(container->FindFreeAddress(free));
    EXPECT_EQ(free, 0x7FFFu);
    container->DeleteChildren(0);
    EXPECT_EQ(container->GetChildCount(), 0u);
}

// --- Messages the parent sends ---------------------------------------------------------------------

TEST_F(XParentTest, SwapAndBrowseSetRequestsAreAddressedToTheParent)
{
    AnyParent* subnet = Place<AnyParent>(router, 2u);
    subnet->Online(true); // only live nodes send beyond the tree
    EXPECT_TRUE(subnet->SendSwapNodeIDs(1, 0x10203, 7, Send_Routers));
    subnet->SendBrowseSetRequest(true);
    ASSERT_EQ(root->sent.size(), 2u);

    const CapturedMessage& swap = root->sent[0];
    EXPECT_EQ(swap.destinations, static_cast<uint32_t>(Send_Routers));
    EXPECT_EQ(swap.words[1], More(kRouterId));
    EXPECT_EQ(swap.words[2], 2u);
    EXPECT_EQ(swap.Operation(), 0x3F0000u);
    const std::vector<uint8_t> payload = swap.Payload();
    ASSERT_EQ(payload.size(), 12u);
    uint32_t words[3];
    std::memcpy(words, payload.data(), 12);
    EXPECT_EQ(ntohl(words[0]), 1u);
    EXPECT_EQ(ntohl(words[1]), 0x10203u);
    EXPECT_EQ(ntohl(words[2]), 7u);

    const CapturedMessage& request = root->sent[1];
    EXPECT_EQ(request.Length(), 16u);
    EXPECT_EQ(request.Operation(), 0x60000u);
    EXPECT_EQ(request.destinations, static_cast<uint32_t>(Send_Routers));
    EXPECT_NE(request.words[0] & SYSX_HDR_HANDLED_COMMAND, 0u);
}

TEST_F(XParentTest, SetFieldsMessageToTheParentKeepsTheReportedChildCount)
{
    SysXMsgBuffer buffer = Buffer({Hdr(16, kChain | kOp | kData), kRouterId, SysXMakeOperation(SysXUIBrowseSet, 0x100),
                                   0x12345});
    CXMsg msg(buffer.data());
    root->CXParent::MessageIn(msg, nullptr); // the capturing root would keep it
    EXPECT_EQ(router->GetExpectedChildCount(), 0x2345u);
}

TEST_F(XParentTest, CreateMessageIsNotReadPastItsPayload)
{
    const std::string kind = GetSubFamilyNames().GetName(static_cast<int32_t>(kDeviceKind));
    const uint32_t gtinWords[2] = {htonl(static_cast<uint32_t>(kDeviceGtin >> 32)),
                                   htonl(static_cast<uint32_t>(kDeviceGtin))};
    // Fields 0 and 1 announced; the GTIN lies in the payload, or only beyond the message's end.
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the whole payload" : "the GTIN past the end");
        SysXMsgBuffer buffer = Buffer({0, More(kRouterId), 9, SysXMakeOperation(SysXUIBrowseSet, 0x3)});
        auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
        std::memcpy(bytes + 16, kind.c_str(), kind.size() + 1);
        std::memcpy(bytes + 40, gtinWords, 8);
        buffer[0] = Hdr(whole ? 48 : 40, kChain | kOp);
        CXMsg msg(buffer.data());
        const size_t asserts = AssertsIn("XParent.cpp");
        router->MessageIn(msg, nullptr);
        CXNode* created = router->GetChild(9);
        EXPECT_EQ(created != nullptr, whole);
        EXPECT_EQ(AssertsIn("XParent.cpp"), asserts + (whole ? 0 : 1));
        if (created != nullptr) {
            EXPECT_EQ(created->GetSubFamily(), kDeviceKind);
            EXPECT_EQ(created->GetGTIN(), kDeviceGtin);
        }
    }
}

// --- Text protocol ---------------------------------------------------------------------------------

TEST_F(XParentTest, TextProtocolQueriesGoToTheAddressedChildOrToAllForAggregates)
{
    RecordingNode* one = Place<RecordingNode>(router, 1u);
    RecordingNode* two = Place<RecordingNode>(router, 2u);
    RecordingNode* hidden = Place<RecordingNode>(router, 3u, false);
    uint8_t reply[16] = {};

    struct Case {
        const char* what;
        uint16_t command;
        int32_t component; // the child level's address part; -1 none
        bool result;
        uint32_t error;
        uint32_t replyLength;
        int queriesOfOne, queriesOfTwo;
    };
    const Case cases[] = {
        {"to the child at 2", 110, 2, true, 0, 2, 0, 1},
        {"aggregate to all", 162, -1, true, 0, 2, 1, 1},
        {"aggregate to a missing child", 162, 7, true, 0, 99, 0, 0},
        {"a missing child", 110, 7, false, 11, 4, 0, 0},
        {"a child without special channel", 110, 3, false, 11, 4, 0, 0},
        {"beyond the children", 157, 0x10000, false, 23, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        one->queries = two->queries = 0;
        BrenikNetMsg query(c.command);
        query.SetAddressParts({static_cast<int32_t>(kRouterId), c.component});
        uint32_t length = 99;
        EXPECT_EQ(router->ServiceBrenikNetQuery(query, reply, length), c.result);
        EXPECT_EQ(query.GetErrorCode(), c.error);
        EXPECT_EQ(length, c.replyLength);
        EXPECT_EQ(one->queries, c.queriesOfOne);
        EXPECT_EQ(two->queries, c.queriesOfTwo);
        EXPECT_EQ(hidden->queries, 0);
    }
}

TEST_F(XParentTest, ChildrenTextListsTheChildrenThatFit)
{
    Place<RecordingNode>(router, 0u);
    Place<RecordingNode>(router, 1u, false);
    Place<RecordingNode>(router, 11u);
    char text[64];
    router->ListChildrenText(text, sizeof(text));
    EXPECT_STREQ(text, "40@1,51@12");

    // A short buffer takes the whole entries that fit and is never overrun.
    char shortText[9];
    std::memset(shortText, 'x', sizeof(shortText));
    router->ListChildrenText(shortText, 8);
    EXPECT_STREQ(shortText, "40@1");
    EXPECT_EQ(shortText[8], 'x');
}

// --- Node lookups of a message ---------------------------------------------------------------------

TEST_F(XParentTest, AddressedNodeIsFoundLevelByLevel)
{
    AnyParent* subnet = Place<AnyParent>(router, 2u);
    StandInDevice* device = Place<StandInDevice>(subnet, 9u);
    SortedParent* conditions = Place<SortedParent>(router, SysXPseudoSubnetConditions);
    StandInNode* condition = Place<StandInNode>(conditions, kTermKind, 0x2ABCDEF0u);

    struct Case {
        const char* what;
        std::vector<SysXMsg> words;
        CXNode* found;
        CXParent* lastParent;
    };
    const Case cases[] = {
        {"the root", {Hdr(4)}, root.get(), nullptr},
        {"a router", {Hdr(8, kChain), kRouterId}, router, root.get()},
        {"a router with its flags", {Hdr(8, kChain), kRouterId | (1u << 27)}, router, root.get()},
        {"a device", {Hdr(16, kChain), More(kRouterId), More(2), 9}, device, subnet},
        {"a 30-bit logic address", {Hdr(16, kChain), More(kRouterId), More(SysXPseudoSubnetConditions), 0x2ABCDEF0},
         condition, conditions},
        {"a missing device", {Hdr(16, kChain), More(kRouterId), More(2), 4}, nullptr, subnet},
        {"a broadcast", {Hdr(12, kChain), More(kRouterId), 0xFFFF}, nullptr, router},
        {"below a leaf", {Hdr(20, kChain), More(kRouterId), More(2), More(9), 1}, device, subnet},
        {"a missing router", {Hdr(12, kChain), More(77), 2}, nullptr, root.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.words);
        CXMsg msg(buffer.data());
        CXParent* lastParent = reinterpret_cast<CXParent*>(&buffer);
        EXPECT_EQ(msg.FindAddressedNode(root.get(), lastParent), c.found);
        EXPECT_EQ(lastParent, c.lastParent);
        EXPECT_EQ(msg.FindAddressedNode(root.get()), c.found);
    }

    // From a router down; a message above it answers the router itself.
    SysXMsgBuffer deviceWords = Buffer({Hdr(16, kChain), More(kRouterId), More(2), 9});
    EXPECT_EQ(CXMsg(deviceWords.data()).FindAddressedNode(router), device);
    SysXMsgBuffer rootWords = Buffer({Hdr(4)});
    EXPECT_EQ(CXMsg(rootWords.data()).FindAddressedNode(router), router);

    CXMsg detached;
    EXPECT_EQ(detached.FindAddressedNode(root.get()), nullptr);
    CXMsg msg(deviceWords.data());
    EXPECT_EQ(msg.FindAddressedNode(nullptr), nullptr);
    // A refused parse has no chain to follow.
    SysXMsgBuffer twoRanges = Buffer({Hdr(20, kChain), Ranged(More(kRouterId)), Ranged(More(2)), 9, 9});
    CXMsg refused(twoRanges.data());
    EXPECT_EQ(refused.FindAddressedNode(root.get()), nullptr);
}

TEST_F(XParentTest, MessageIsAtTheDepthOfTheNodesItAddresses)
{
    StandInDevice* device = Place<StandInDevice>(router, 9u);
    SysXMsgBuffer deviceWords = Buffer({Hdr(12, kChain), More(kRouterId), 9});
    SysXMsgBuffer routerWords = Buffer({Hdr(8, kChain), kRouterId});
    CXMsg toDevice(deviceWords.data());
    CXMsg toRouter(routerWords.data());
    EXPECT_TRUE(toDevice.IsAtNodeDepth(device));
    EXPECT_FALSE(toDevice.IsAtNodeDepth(router));
    EXPECT_TRUE(toRouter.IsAtNodeDepth(router));
    EXPECT_FALSE(toRouter.IsAtNodeDepth(root.get()));
    EXPECT_FALSE(toRouter.IsAtNodeDepth(nullptr));
    EXPECT_FALSE(CXMsg().IsAtNodeDepth(root.get()));
}

} // namespace

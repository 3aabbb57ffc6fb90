// The node base class: construction, the registry, the application root,
// associations, tree links, and the base answers of the virtual interface.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "foundation/Subject.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "model/XTNode.h"
#include "products/NodeFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

// Counts assertion lines from every source file, whereas AssertsIn narrows the count to one file.
// The tests compare a count taken before a step with one taken after it, so assertions already in
// the log do not disturb them.
size_t AllAsserts()
{
    // This text has to match what the assertion handler writes. If the wording changed, the count
    // would stay at 0 and the checks that expect no new assertion would pass without testing
    // anything.
    return LinesContaining("Assert in file").size();
}

// Shared fixture. It holds no state of its own; what the tests share is the captured log and the
// product registration made in SetUp.
class XNodeTest : public ::testing::Test {
protected:
    // Runs before each test body. Registration has to come before any node is built, because the
    // constructor looks up product information by kind; a kind that is not registered logs an
    // assertion and leaves the node without product information.
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
    }
};

// --- Construction and the registry ------------------------------------------------

TEST_F(XNodeTest, ConstructionSetsFlagWordIdentityAndRegistry)
{
    // One row per node class. The make member is a plain function pointer, so the lambdas in the
    // table cannot capture anything.
    struct Case {
        const char* what;
        std::unique_ptr<CXNode> (*make)();
        uint32_t flags;
        uint32_t family;
        const char* field0;
    };
    // The flag words are compared whole, so a constructor that sets one bit more or less fails
    // here. The parent row differs from the others by 0xE2044000 - 0xE0044000 = 0x02000000, which
    // is bit 25 alone.
    const Case cases[] = {
        {"plain node", [] { return std::unique_ptr<CXNode>(new StandInNode(kWorkgroupKind, 3)); }, 0xE0044000,
         NF_Workgroup, "Workgroup"},
        {"device", [] { return std::unique_ptr<CXNode>(new StandInDevice(3)); }, 0xE0044000, NF_DaliDevice, "LED"},
        // The parent's own constructor adds Parent (bit 25).
        {"parent", [] { return std::unique_ptr<CXNode>(new StandInContainer(3)); }, 0xE2044000, NF_GroupsRoot,
         "Groups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both baselines are taken before make runs, since construction itself registers the node
        // and may log. Comparing against a baseline also keeps the check independent of other
        // nodes that happen to exist.
        const size_t countBefore = CXNode::GetNodeCount();
        const size_t assertsBefore = AllAsserts();
        std::unique_ptr<CXNode> node = c.make();
        // Kept so that the address can still be asked about after the node is destroyed. From then
        // on it is only a value to look up and must not be dereferenced.
        const CXNode* raw = node.get();

        EXPECT_EQ(node->GetFlags(), c.flags);
        EXPECT_EQ(node->GetID(), 3u);
        EXPECT_EQ(node->GetFamily(), c.family);
        EXPECT_NE(node->GetProductInfo(), nullptr); // looked up by sub-family
        EXPECT_STREQ(reinterpret_cast<const char*>(node->GetNodeData()->GetFieldData(0)), c.field0);
        // Level, parent and root belong to the tree links. Until SetParent is called a node stands
        // at level 0 with neither parent nor root.
        EXPECT_EQ(node->GetLevel(), 0u);
        EXPECT_EQ(node->GetParent(), nullptr);
        EXPECT_EQ(node->GetRoot(), nullptr);
        // IsNodeAlive answers with the pointer it was given when that address is registered, and
        // with null otherwise, so the result is compared with raw and not with true.
        EXPECT_EQ(IsNodeAlive(raw), raw);
        EXPECT_EQ(CXNode::GetNodeCount(), countBefore + 1);
        EXPECT_EQ(AllAsserts(), assertsBefore);

        // The destructor has to take the node out of the registry: the same address must now give
        // null, and the count must fall back to the baseline.
        node.reset();
        EXPECT_EQ(IsNodeAlive(raw), nullptr);
        EXPECT_EQ(CXNode::GetNodeCount(), countBefore);
    }

    // The address of an int was never registered as a node. The lookup has to go by the address
    // value alone, because reading node members through this pointer would run past the int.
    int notANode = 0;
    EXPECT_EQ(IsNodeAlive(nullptr), nullptr);
    EXPECT_EQ(IsNodeAlive(reinterpret_cast<const CXNode*>(&notANode)), nullptr);
    EXPECT_FALSE(IsNodeAliveBySerial(nullptr, 1));
}

TEST_F(XNodeTest, FactoryNodeCarriesHardwareFlagAndGtin)
{
    std::unique_ptr<CXNode> device(GetNodeFactory().CreateNodeBySubFamily(kDeviceKind, 9, true));
    ASSERT_NE(device, nullptr);
    // An exact comparison: the factory may add Discovered to the base word and nothing else.
    EXPECT_EQ(device->GetFlags(), 0xE0044000u | CXNode::Discovered);
    EXPECT_EQ(device->GetGTIN(), kDeviceGtin);
    // All 64 bits set is the answer for a node that has no unique ID yet, so callers cannot treat
    // every returned value as a real ID.
    EXPECT_EQ(device->GetUniqueID(), ~0ull); // field 2 unset

    std::unique_ptr<CXNode> soft(GetNodeFactory().CreateNodeBySubFamily(kDeviceKind, 9, false));
    ASSERT_NE(soft, nullptr);
    EXPECT_FALSE(soft->HasFlag(CXNode::Discovered));
}

// A node of an unknown kind is still built and usable. The constructor reports the problem,
// product information stays null, and GetFamily falls back to NF_None.
TEST_F(XNodeTest, KindWithoutProductInformationKeepsFamilyNoneWithAssertion)
{
    const size_t before = AllAsserts();
    StandInNode node(kUnregisteredKind, 0);
    // Only an increase is required, because the number of assertions logged during construction is
    // not part of the rule being tested.
    EXPECT_GT(AllAsserts(), before);
    EXPECT_EQ(node.GetProductInfo(), nullptr);
    // A second baseline, taken after construction and after GetProductInfo, so that the next check
    // isolates the single assertion that GetFamily logs.
    const size_t afterConstruction = AllAsserts();
    EXPECT_EQ(node.GetFamily(), static_cast<uint32_t>(NF_None)); // reported, and answered all the same
    EXPECT_EQ(AllAsserts(), afterConstruction + 1);
    EXPECT_EQ(node.GetFlags(), 0xE0044000u);
}

// Mended fault: the registry held bare pointers, so a new node that the
// allocator placed where a deleted one had been passed a window's "is it
// still the node I had" check. Serial numbers tell the two apart.
TEST_F(XNodeTest, NewNodeAtReusedAddressIsNotAliveForTheOldSerial)
{
    // Raw storage with the size and alignment of a node. Building both nodes in it by placement
    // new guarantees the same address, which heap allocation would only give by chance. In return
    // the destructors have to be called by hand.
    alignas(StandInNode) std::byte storage[sizeof(StandInNode)];
    auto* first = new (storage) StandInNode(kWorkgroupKind, 1);
    const uint64_t firstSerial = first->GetSerialNumber();
    EXPECT_TRUE(IsNodeAliveBySerial(first, firstSerial));
    first->~StandInNode();
    // The node is gone and nothing has taken its place yet, so even the matching pair of address
    // and serial number has to be refused.
    EXPECT_FALSE(IsNodeAliveBySerial(first, firstSerial));

    auto* second = new (storage) StandInNode(kWorkgroupKind, 1);
    // The rest of the test means nothing unless both nodes share one address, hence ASSERT and not
    // EXPECT.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(IsNodeAlive(second), second); // the pointer alone cannot tell
    EXPECT_NE(second->GetSerialNumber(), firstSerial);
    // The case that matters: the address is registered again, yet the old serial number must be
    // refused. Code that keeps a node pointer for later therefore has to keep the serial number
    // with it.
    EXPECT_FALSE(IsNodeAliveBySerial(second, firstSerial));
    EXPECT_TRUE(IsNodeAliveBySerial(second, second->GetSerialNumber()));
    // Nothing else destroys a node made by placement new. Without this call the registry would
    // still list an address in the stack frame after the test has returned.
    second->~StandInNode();
}

// An observer remembers the nodes it attached itself to and later detaches from them in one call.
// By then a remembered node may be deleted and its address taken by another, so this test builds
// exactly that situation.
TEST_F(XNodeTest, ObserverDetachesOnlyFromNodesStillAlive)
{
    alignas(StandInNode) std::byte storage[sizeof(StandInNode)];
    NodeEventRecorder recorder;
    StandInNode kept(kWorkgroupKind, 2);
    // The subject is given its lock before an observer is attached, as in the other tests here
    // that build a single node and watch it.
    kept.GetSubject()->CreateLock("XNodeTest");
    auto* gone = new (storage) StandInNode(kWorkgroupKind, 1);
    gone->GetSubject()->CreateLock("XNodeTest");
    recorder.AttachNodeToObserver(&kept);
    recorder.AttachNodeToObserver(gone);
    recorder.AttachNodeToObserver(&kept); // once per node
    // Three attach calls but two different nodes, so two are remembered; the repeated call for
    // kept adds no second entry.
    EXPECT_EQ(recorder.RememberedNodes(), 2u);
    gone->~StandInNode();

    // A new node where the old one was, watched by the same observer on its own.
    auto* newcomer = new (storage) StandInNode(kWorkgroupKind, 1);
    newcomer->GetSubject()->CreateLock("XNodeTest");
    // Attached from the node's side, not through AttachNodeToObserver, so this link is separate
    // from the entry the recorder made for the deleted node at the same address.
    newcomer->AttachObserver(&recorder);

    // The recorder still holds an entry whose address now belongs to newcomer. Detaching by
    // address alone would cut newcomer off as well; the entry for the deleted node has to be
    // dropped without touching the live one.
    recorder.DetachFromAllNodes();
    EXPECT_EQ(recorder.RememberedNodes(), 0u);
    EXPECT_FALSE(kept.GetSubject()->IsAttached(&recorder));
    EXPECT_TRUE(newcomer->GetSubject()->IsAttached(&recorder));
    // The recorder is still attached here and is told of the destruction, so it has to outlive
    // newcomer. It does, because this call comes before the recorder leaves scope.
    newcomer->~StandInNode();
}

// The recorder is declared before the node and so outlives it, which it must, since the node's
// destructor calls into its observers.
TEST_F(XNodeTest, DestructionTellsObserversTheNodeGoes)
{
    NodeEventRecorder recorder;
    auto node = std::make_unique<StandInNode>(kWorkgroupKind, 1);
    node->GetSubject()->CreateLock("XNodeTest");
    node->AttachObserver(&recorder);
    CXNode* raw = node.get();
    node.reset();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].low, ONT_RemoveNode);
    // The event carries the node twice. The pointers may only be compared at this point, because
    // the node they name has already been destroyed.
    EXPECT_EQ(recorder.events[0].nodes, (std::vector<CXNode*>{raw, raw}));
}

// --- The application root -----------------------------------------------------------------

TEST_F(XNodeTest, AppRootSetAndClearReportMisuse)
{
    // Building a root does not make it the application root; the check for null before the loop
    // confirms this with both roots already in existence.
    CapturingRoot first;
    CapturingRoot second;
    struct Step {
        const char* what;
        CXNode* set;
        CXNode* afterwards;
        size_t asserts;
    };
    // The steps build on each other, so their order matters. The root goes from null to first,
    // from first to second, from second to null, and from null to null. Only replacing a root and
    // clearing an empty one are reported. Ending on null also leaves no global pointer to these
    // local objects.
    const Step steps[] = {
        {"set", &first, &first, 0},
        {"set a second one: reported, replaced", &second, &second, 1},
        {"clear", nullptr, nullptr, 0},
        {"clear what is not set: reported", nullptr, nullptr, 1},
    };
    // The first step expects no assertion, which holds only if no root is set. A root left behind
    // by another test would spoil every step, so the test stops here in that case.
    ASSERT_EQ(CXNode::GetAppRoot(), nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Only assertions raised in XNode.cpp count, so a report from some other file cannot stand
        // in for the one expected here.
        const size_t before = AssertsIn("XNode.cpp");
        CXNode::SetAppRoot(s.set);
        EXPECT_EQ(CXNode::GetAppRoot(), s.afterwards);
        EXPECT_EQ(AssertsIn("XNode.cpp"), before + s.asserts);
    }
}

// --- Associations ------------------------------------------------------------------------------

TEST_F(XNodeTest, AssociationsKeepOneEntryAndNotifyOnce)
{
    StandInTree tree(false);
    NodeEventRecorder recorder;
    tree.device->AttachObserver(&recorder);
    StandInNode other(kWorkgroupKind, 1);
    StandInNode temporary(kWorkgroupKind, 2);
    // This flag is what makes Associate ignore the node: it gets no entry in the list and causes
    // no notification.
    temporary.SetFlag(CXNode::TemporaryNode, true);

    tree.device->Associate(&other);
    tree.device->Associate(&other);
    tree.device->Associate(&temporary);
    // Three calls leave one entry: the second is a duplicate and the third names a temporary node.
    // The event count below has to agree, with one notification and not three.
    EXPECT_EQ(tree.device->GetAssociatedNodes(), std::vector<CXNode*>{&other});
    EXPECT_TRUE(tree.device->Associated(&other));
    EXPECT_FALSE(tree.device->Associated(&temporary));
    ASSERT_EQ(recorder.Count(ONT_NodeAssociated), 1u);
    // The pair is ordered: first the node whose list changed, then the node that was associated.
    EXPECT_EQ(recorder.events.back().nodes, (std::vector<CXNode*>{tree.device, &other}));

    // Cleared so that the counts below cover dissociation alone.
    recorder.events.clear();
    tree.device->Dissociate(&temporary); // not associated: nothing
    EXPECT_TRUE(recorder.events.empty());
    tree.device->Dissociate(&other);
    // The second call finds no entry any more and must stay silent, which leaves exactly one event
    // since the list was cleared.
    tree.device->Dissociate(&other);
    EXPECT_TRUE(tree.device->GetAssociatedNodes().empty());
    EXPECT_EQ(recorder.Count(ONT_NodeDissociated), 1u);
    EXPECT_EQ(recorder.events.size(), 1u);

    const size_t before = AssertsIn("XNode.cpp");
    tree.device->Associate(nullptr);
    tree.device->Dissociate(nullptr);
    // One assertion for each null argument, two in total. The event count that follows shows that
    // neither call reached the observers.
    EXPECT_EQ(AssertsIn("XNode.cpp"), before + 2);
    EXPECT_EQ(recorder.events.size(), 1u);
}

// --- Tree links ----------------------------------------------------------------------------------

TEST_F(XNodeTest, SetParentInheritsLiveLevelAndDesignFlags)
{
    // Each row gives the state of parent and child before they are linked. The expected results
    // are worked out from these inputs in the loop, so a new row needs no separate expected
    // values.
    struct Case {
        const char* what;
        uint32_t parentFlags; // set on the parent on top of its own
        uint16_t parentLevel;
        uint32_t childFlagsBefore; // set on the child before
    };
    const Case cases[] = {
        {"plain parent", 0, 1, 0},
        {"live parent", CXNode::Live, 2, 0},
        {"design parent", CXNode::Design, 3, 0},
        {"upload pane parent", CXNode::DesignOnly | CXNode::Live, 1, 0},
        {"offline parent clears the child's live flag", 0, 4, CXNode::Live | CXNode::Design | CXNode::DesignOnly},
    };
    // The three flags a child takes over from its parent. Every other bit of the child has to
    // survive the link.
    const uint32_t inherited = CXNode::Live | CXNode::Design | CXNode::DesignOnly;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInContainer parent(1);
        parent.SetFlag(c.parentFlags, true);
        parent.SetLevel(c.parentLevel);
        StandInNode child(kWorkgroupKind, 2);
        child.SetFlag(c.childFlagsBefore, true);
        // Taken after the child's starting flags are set and before the link, as the reference for
        // the bits SetParent may not change.
        const uint32_t untouched = child.GetFlags() & ~inherited;

        child.SetParent(&parent);
        EXPECT_EQ(child.GetParent(), &parent);
        // One below the parent: a parent at level 4 puts the child at level 5.
        EXPECT_EQ(child.GetLevel(), c.parentLevel + 1);
        // The flags are copied, not merged. In the last row the child starts with all three and
        // the parent has none, so all three must be gone afterwards; merging them with OR would
        // leave them set.
        EXPECT_EQ(child.GetFlags() & inherited, c.parentFlags & inherited);
        EXPECT_EQ(child.GetFlags() & ~inherited, untouched);

        // Null stores null and changes nothing else.
        const uint32_t flags = child.GetFlags();
        // Unlinking does not reset what was inherited. The child of a parent at level 4 still
        // reports level 5, so the level and the inherited flags say nothing reliable about a node
        // without a parent.
        child.SetParent(nullptr);
        EXPECT_EQ(child.GetParent(), nullptr);
        EXPECT_EQ(child.GetFlags(), flags);
        EXPECT_EQ(child.GetLevel(), c.parentLevel + 1);
    }
}

// Going online makes what was cached or requested before obsolete, so Online(true) drops all five
// caching flags in the same call that sets Live.
TEST_F(XNodeTest, OnlineSetsLiveAndClearsCachingFlags)
{
    StandInNode node(kWorkgroupKind, 1);
    const uint32_t caching = CXNode::Cached | CXNode::DataRequested | CXNode::CachedAllChildren |
                             CXNode::AllChildrenRequested | CXNode::CRCReceived;
    node.SetFlag(caching, true);
    // Live is left out of the reference along with the caching flags, because Online changes it on
    // purpose.
    const uint32_t others = node.GetFlags() & ~(caching | CXNode::Live);
    node.Online(true);
    EXPECT_TRUE(node.IsLive());
    EXPECT_EQ(node.GetFlags() & caching, 0u);
    EXPECT_EQ(node.GetFlags() & ~(caching | CXNode::Live), others);
    node.Online(false);
    EXPECT_FALSE(node.IsLive());
}

TEST_F(XNodeTest, TimedNodeNotifiesOnlyWhenItsTimeChanges)
{
    CXTNode node(CProductId(kScheduleKind), 4, nullptr);
    // The node's data is attached by hand here, with a block of 176 bytes and the container
    // layout, before the node is used any further.
    node.InitNodeData(std::make_unique<NodeDataWithBlock<176>>(&node, &kContainerLayout));
    node.GetSubject()->CreateLock("XNodeTest");
    NodeEventRecorder recorder;
    node.AttachObserver(&recorder);
    EXPECT_FALSE(node.HasTime());

    node.SetNextTime(1000);
    // The same value again must not notify, so both calls together give one event. The total
    // checked below also rules out events of any other type.
    node.SetNextTime(1000);
    EXPECT_EQ(node.GetNextTime(), 1000u);
    EXPECT_EQ(recorder.Count(ONT_UpdateNodeTransient), 1u);
    EXPECT_EQ(recorder.events.size(), 1u);

    const size_t before = AssertsIn("XTNode.cpp");
    // Zero counts as no valid time. SetNextTime reports it but does not refuse it, so the stored
    // 1000 is overwritten.
    node.SetNextTime(0); // reported, and stored all the same
    EXPECT_EQ(AssertsIn("XTNode.cpp"), before + 1);
    EXPECT_EQ(node.GetNextTime(), 0u);
    // With the time at 0, TimeUp does not treat it as long past. It answers false and adds an
    // assertion of its own, the second since the baseline.
    EXPECT_FALSE(node.TimeUp(5));
    EXPECT_EQ(AssertsIn("XTNode.cpp"), before + 2);
}

// --- The virtual interface: base answers -------------------------------------------------------------

// A node class that overrides nothing answers with the base values; the
// operations that report an assertion still answer.
TEST_F(XNodeTest, BaseAnswersOfTheVirtualInterface)
{
    // Every answer is widened to uint64_t so that one table can hold them all. Pointers are
    // reduced to whether they are non-null, texts to a comparison or a length, and operations
    // without a result return 0.
    struct Answer {
        const char* what;
        uint64_t (*ask)(CXNode&);
        uint64_t expected;
        bool asserts;
    };
    // All rows run in order on one node with ID 4, so a row that altered it could upset later
    // ones; SetID therefore writes the ID the node already has. Note that GetAddress gives 4 while
    // GetAddressText gives ".5": the text shows one more than the address.
    const Answer answers[] = {
        {"SetID", [](CXNode& n) -> uint64_t { return n.SetID(4) && n.GetID() == 4; }, 1, false},
        {"GetEmergencyState", [](CXNode& n) -> uint64_t { return n.GetEmergencyState(); }, 0, false},
        {"GetAddress", [](CXNode& n) -> uint64_t { return n.GetAddress(); }, 4, false},
        {"DiffersFrom", [](CXNode& n) -> uint64_t { return n.DiffersFrom(&n); }, 0, false},
        {"ChecksConflicts", [](CXNode& n) -> uint64_t { return n.ChecksConflicts(); }, 1, false},
        {"IsModified", [](CXNode& n) -> uint64_t { return n.IsModified(); }, 0, false},
        {"GetDefaultFieldMask", [](CXNode& n) -> uint64_t { return n.GetDefaultFieldMask(); }, 0xB1FF, false},
        {"GetFieldMask", [](CXNode& n) -> uint64_t { return n.GetFieldMask(); }, 0x6501, false},
        {"GetRecordFieldMask", [](CXNode& n) -> uint64_t { return n.GetRecordFieldMask(); }, 0x6501, false},
        {"GetDataSize", [](CXNode& n) -> uint64_t { return n.GetDataSize(); }, 176, false},
        {"GetRecordDataSize", [](CXNode& n) -> uint64_t { return n.GetRecordDataSize(); }, 176, false},
        {"GetFieldLength(13)", [](CXNode& n) -> uint64_t { return n.GetFieldLength(13); }, 80, false},
        {"GetCRCFieldMask", [](CXNode& n) -> uint64_t { return n.GetCRCFieldMask(); }, 0x0101, false},
        {"GetCRCLength", [](CXNode& n) -> uint64_t { return n.GetCRCLength(); }, 88, false},
        {"GetUploadFieldMask", [](CXNode& n) -> uint64_t { return n.GetUploadFieldMask(); }, 0x2003, false},
        {"GetGroupMembership", [](CXNode& n) -> uint64_t { return n.GetGroupMembership() != nullptr; }, 0, false},
        {"IsGroupMembershipFull", [](CXNode& n) -> uint64_t { return n.IsGroupMembershipFull(); }, 1, false},
        {"IsHandledCommand", [](CXNode& n) -> uint64_t { return n.IsHandledCommand(0x00060100); }, 0, false},
        {"GetCurrentLevelField", [](CXNode& n) -> uint64_t { return n.GetCurrentLevelField(); }, 0, true},
        {"IsVirtualRouter", [](CXNode& n) -> uint64_t { return n.IsVirtualRouter(); }, 0, false},
        {"IsGroupsRoot", [](CXNode& n) -> uint64_t { return n.IsGroupsRoot(); }, 0, false},
        {"IsEnabledNode", [](CXNode& n) -> uint64_t { return n.IsEnabledNode(); }, 1, false},
        {"SupportsExtendedQuery", [](CXNode& n) -> uint64_t { return n.SupportsExtendedQuery(); }, 0, false},
        {"IsSavePending", [](CXNode& n) -> uint64_t { return n.IsSavePending(); }, 0, false},
        {"CheckForDeletion", [](CXNode& n) -> uint64_t { return n.CheckForDeletion(); }, 0, false},
        {"IsLive", [](CXNode& n) -> uint64_t { return n.IsLive(); }, 0, false},
        {"IsLiveAndActive", [](CXNode& n) -> uint64_t { return n.IsLiveAndActive(); }, 0, false},
        {"SupportsEmergencyTests", [](CXNode& n) -> uint64_t { return n.SupportsEmergencyTests(); }, 0, false},
        {"MarkMissing", [](CXNode& n) -> uint64_t { return n.MarkMissing(); }, 0, false},
        {"GetChildCount", [](CXNode& n) -> uint64_t { return n.GetChildCount(); }, 0, false},
        {"GetMaxChildAddress", [](CXNode& n) -> uint64_t { return n.GetMaxChildAddress(); }, 0, false},
        {"GetUsableChildCount", [](CXNode& n) -> uint64_t { return n.GetUsableChildCount(); }, 0, false},
        {"GetFirstChildAddress", [](CXNode& n) -> uint64_t { return n.GetFirstChildAddress(); }, 0, false},
        {"GetChildAddressLimit", [](CXNode& n) -> uint64_t { return n.GetChildAddressLimit(); }, 0, false},
        {"GetAuxiliaryCount", [](CXNode& n) -> uint64_t { return n.GetAuxiliaryCount(); }, 0, false},
        {"CountFlaggedChildren", [](CXNode& n) -> uint64_t { return n.CountFlaggedChildren(); }, 0, false},
        {"GetMaxChildren", [](CXNode& n) -> uint64_t { return n.GetMaxChildren(); }, 0, false},
        {"GetDescendantCount", [](CXNode& n) -> uint64_t { return n.GetDescendantCount(true); }, 0, false},
        {"GetNextChild", [](CXNode& n) -> uint64_t { return n.GetNextChild(0) != nullptr; }, 0, true},
        {"GetPrevChild", [](CXNode& n) -> uint64_t { return n.GetPrevChild(0) != nullptr; }, 0, true},
        {"GetChild", [](CXNode& n) -> uint64_t { return n.GetChild(0) != nullptr; }, 0, true},
        {"GetChildNode", [](CXNode& n) -> uint64_t { return n.GetChildNode(0) != nullptr; }, 0, true},
        {"GetMaxAddress", [](CXNode& n) -> uint64_t { return n.GetMaxAddress(); }, 0xFFFF, false},
        {"GetDesignRoot", [](CXNode& n) -> uint64_t { return n.GetDesignRoot() != nullptr; }, 0, false},
        {"CanHaveChildren", [](CXNode& n) -> uint64_t { return n.CanHaveChildren(); }, 0, false},
        {"CanInsertChildren", [](CXNode& n) -> uint64_t { return n.CanInsertChildren(); }, 1, false},
        {"SupportsHistory", [](CXNode& n) -> uint64_t { return n.SupportsHistory(); }, 0, false},
        {"IsCounterOverflowing", [](CXNode& n) -> uint64_t { return n.IsCounterOverflowing(); }, 0, false},
        {"UnsupportedOperation", [](CXNode& n) -> uint64_t { n.UnsupportedOperation(); return 0; }, 0, true},
        {"IsInGroup", [](CXNode& n) -> uint64_t { return n.IsInGroup(1, 0); }, 0, false},
        {"IsUngrouped", [](CXNode& n) -> uint64_t { return n.IsUngrouped(); }, 1, true},
        {"IsGroup", [](CXNode& n) -> uint64_t { return n.IsGroup(); }, 0, false},
        {"GetGroupLimit", [](CXNode& n) -> uint64_t { return n.GetGroupLimit(); }, 0xFFFF, true},
        {"SetGroupMember", [](CXNode& n) -> uint64_t { return n.SetGroupMember(1, true); }, 0, false},
        {"IsGroupReferenced", [](CXNode& n) -> uint64_t { return n.IsGroupReferenced(1); }, 0, false},
        {"RemoveGroup", [](CXNode& n) -> uint64_t { return n.RemoveGroup(1); }, 0, false},
        {"IsRouterCompatible", [](CXNode& n) -> uint64_t { return n.IsRouterCompatible(); }, 1, false},
        {"IsNetworkNode", [](CXNode& n) -> uint64_t { return n.IsNetworkNode(); }, 0, false},
        {"IsLoadDevice", [](CXNode& n) -> uint64_t { return n.IsLoadDevice(); }, 0, false},
        {"IsDevice", [](CXNode& n) -> uint64_t { return n.IsDevice(); }, 0, false},
        {"IsKey", [](CXNode& n) -> uint64_t { return n.IsKey(); }, 0, false},
        {"IsRouterOrRoot", [](CXNode& n) -> uint64_t { return n.IsRouterOrRoot(); }, 0, false},
        {"GetAddressText", [](CXNode& n) -> uint64_t { return n.GetAddressText() == ".5"; }, 1, false},
        {"GetAddressPrefix", [](CXNode& n) -> uint64_t { return n.GetAddressPrefix().size(); }, 0, true},
        {"ValidatePropertyText", [](CXNode& n) -> uint64_t { return n.ValidatePropertyText(1, "x"); }, 0, false},
        {"MatchesSearchText", [](CXNode& n) -> uint64_t { return n.MatchesSearchText("x"); }, 0, false},
        {"GetStatusBits", [](CXNode& n) -> uint64_t { return n.GetStatusBits(); }, 0, false},
        {"GetKeyCount", [](CXNode& n) -> uint64_t { return n.GetKeyCount(); }, 2, false},
        {"IsGenericNode", [](CXNode& n) -> uint64_t { return n.IsGenericNode(); }, 1, false},
        {"CanAddChild", [](CXNode& n) -> uint64_t { return n.CanAddChild(); }, 0, false},
        {"IsBusy", [](CXNode& n) -> uint64_t { return n.IsBusy(); }, 0, false},
        {"CanBeScanned", [](CXNode& n) -> uint64_t { return n.CanBeScanned(); }, 0, false},
        {"IsSelectable (not live)", [](CXNode& n) -> uint64_t { return n.IsSelectable(); }, 1, false},
        {"IsEditable", [](CXNode& n) -> uint64_t { return n.IsEditable(); }, 1, false},
        {"IsDeletable (not live)", [](CXNode& n) -> uint64_t { return n.IsDeletable(); }, 1, false},
        {"AllowsExpertCommands", [](CXNode& n) -> uint64_t { return n.AllowsExpertCommands(); }, 0, false},
        {"GetTypeName", [](CXNode& n) -> uint64_t { return n.GetTypeName() == "Stand-in workgroup"; }, 1, false},
        {"GetBrenikNetDeviceType", [](CXNode& n) -> uint64_t { return n.GetBrenikNetDeviceType(); }, 0, false},
        {"GetConditionRef", [](CXNode& n) -> uint64_t { return n.GetConditionRef(); }, 0xFFFFFFFF, false},
        {"SetConditionRef", [](CXNode& n) -> uint64_t { return n.SetConditionRef(3, true); }, 0, false},
        {"ModifySynchedConditionRef", [](CXNode& n) -> uint64_t { n.ModifySynchedConditionRef(1, 2); return 0; }, 0,
         true},
        {"GetAuxiliaryState", [](CXNode& n) -> uint64_t { return n.GetAuxiliaryState(); }, 0, false},
        {"GetCacheDepth", [](CXNode& n) -> uint64_t { return n.GetCacheDepth(); }, 0, false},
        {"IsDataCached", [](CXNode& n) -> uint64_t { return n.IsDataCached(); }, 1, false},
        {"IsCachePending", [](CXNode& n) -> uint64_t { return n.IsCachePending(); }, 0, false},
        {"IsCached", [](CXNode& n) -> uint64_t { return n.IsCached(); }, 0, false},
        {"GetExpectedChildCount", [](CXNode& n) -> uint64_t { return n.GetExpectedChildCount(); }, 0, false},
        {"GetLogicKind", [](CXNode& n) -> uint64_t { return n.GetLogicKind(); }, 0, false},
        {"CanPasteFrom", [](CXNode& n) -> uint64_t { return n.CanPasteFrom(&n); }, 1, false},
        {"UploadClassData", [](CXNode& n) -> uint64_t { return n.UploadClassData(0); }, 0, false},
        {"IsUploadNeeded", [](CXNode& n) -> uint64_t { return n.IsUploadNeeded(0); }, 0, false},
        {"NeedsCreate", [](CXNode& n) -> uint64_t { return n.NeedsCreate(); }, 0, false},
        {"IsAuxiliaryFlagSet", [](CXNode& n) -> uint64_t { return n.IsAuxiliaryFlagSet(); }, 0, false},
        {"IsUploadable", [](CXNode& n) -> uint64_t { return n.IsUploadable(); }, 0, true},
        {"HasDefaultConfiguration", [](CXNode& n) -> uint64_t { return n.HasDefaultConfiguration(); }, 0, false},
        {"IsEmpty", [](CXNode& n) -> uint64_t { return n.IsEmpty(); }, 0, true},
        {"IsUnsynchronised", [](CXNode& n) -> uint64_t { return n.IsUnsynchronised(); }, 0, false},
        {"HasVersions", [](CXNode& n) -> uint64_t { return n.HasVersions(); }, 0, false},
        {"GetVersionCount", [](CXNode& n) -> uint64_t { return n.GetVersionCount(); }, 0, false},
        {"GetVersionSummary", [](CXNode& n) -> uint64_t { return n.GetVersionSummary(); }, 0, false},
        {"GetLatestTimestamp", [](CXNode& n) -> uint64_t { return n.GetLatestTimestamp(); }, 0, false},
        {"GetEarliestTimestamp", [](CXNode& n) -> uint64_t { return n.GetEarliestTimestamp(); }, 0, false},
        {"SetTemporaryAbsoluteMinLevel", [](CXNode& n) -> uint64_t { return n.SetTemporaryAbsoluteMinLevel(1); }, 0,
         false},
        {"SetTemporaryAbsoluteMaxLevel", [](CXNode& n) -> uint64_t { return n.SetTemporaryAbsoluteMaxLevel(1); }, 0,
         false},
        {"GetChildrenKey", [](CXNode& n) -> uint64_t { return n.GetChildrenKey(); }, 177, false},
        {"IsSerializable", [](CXNode& n) -> uint64_t { return n.IsSerializable(); }, 1, false},
        {"IsConsistent", [](CXNode& n) -> uint64_t { return n.IsConsistent(); }, 1, false},
        // No variable-length field: the list's size 0 plus 16.
        {"GetMemorySize", [](CXNode& n) -> uint64_t { return n.GetMemorySize(); }, 16, false},
    };
    StandInNode node(kWorkgroupKind, 4);
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        // Taken anew for each row, so an assertion is charged to the call that raised it.
        const size_t before = AllAsserts();
        EXPECT_EQ(a.ask(node), a.expected);
        // Works in both directions: a row marked true must log at least one assertion, and a row
        // marked false must log none.
        EXPECT_EQ(AllAsserts() > before, a.asserts);
    }
    // None of the queries changed the node.
    EXPECT_EQ(node.GetFlags(), 0xE0044000u);
}

// The family answers that no class overrides, for nodes of every family.
TEST_F(XNodeTest, FamilyAnswersAreTheSameForEveryClass)
{
    struct Case {
        uint32_t kind;
        uint32_t id;
        bool logicEntry;
        bool subnet;
        bool outputDevice;
        bool group;
        bool reservedLogicEntry;
    };
    // Several rows repeat a kind with another ID because the reserved answer depends on both.
    // Schedule 1 is reserved and 2 is not; routing entry 0 is reserved and 7 is not. Bracket 0 and
    // scheduler 0 are not reserved, so a low ID alone does not decide it.
    const Case cases[] = {
        {kWorkgroupKind, 0, false, false, false, false, false},
        {kDaliSubnetKind, 0, false, true, false, false, false},
        {kGroupKind, 1, false, false, false, true, false},
        {kBracketKind, 0, true, false, false, false, false},
        {kTermKind, 1, true, false, false, false, false},
        {kSchedulerKind, 0, true, false, false, false, false},
        {kScheduleKind, 1, true, false, false, false, true},
        {kScheduleKind, 2, true, false, false, false, false},
        {kRoutingEntryKind, 0, true, false, false, false, true},
        {kRoutingEntryKind, 7, true, false, false, false, false},
        {kDmxDeviceKind, 0, false, false, true, false, false},
        {kDeviceKind, 0, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " id " << c.id);
        StandInNode plain(c.kind, c.id);
        // The same kind and ID a second time, now in whatever class the factory picks. If both
        // objects agree, the answer comes from the family and not from an override.
        std::unique_ptr<CXNode> built(GetNodeFactory().CreateNodeBySubFamily(c.kind, c.id, false));
        ASSERT_NE(built, nullptr);
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (const CXNode* node : {static_cast<const CXNode*>(&plain), static_cast<const CXNode*>(built.get())}) {
            EXPECT_EQ(node->IsLogicEntry(), c.logicEntry);
            EXPECT_EQ(node->IsSubnet(), c.subnet);
            EXPECT_EQ(node->IsOutputDevice(), c.outputDevice);
            EXPECT_EQ(node->IsGroup(), c.group);
            EXPECT_EQ(node->IsReservedLogicEntry(), c.reservedLogicEntry);
            // Checked against the same column on purpose: in all these rows the two questions have
            // the same answer.
            EXPECT_EQ(node->IsOutOfBoxItem(), c.reservedLogicEntry);
        }
    }
}

// Live hardware that is present stays; design nodes, and live nodes marked
// missing (the node's own bit 2 or the device-level bit 30), may go.
TEST_F(XNodeTest, IsDeletableKeepsOnlyLiveHardwareThatIsPresent)
{
    struct Case {
        const char* what;
        bool live;
        uint32_t status;
        bool deletable;
    };
    // 0x4 is bit 2 and 0x40000000 is bit 30, and either one alone is enough to allow deletion.
    // 0x80000003 sets bits 31, 1 and 0, which includes neither, so that live device has to stay.
    const Case cases[] = {
        {"design node", false, 0, true},
        {"live and present", true, 0, false},
        {"live, missing", true, 0x4, true},
        {"live, device missing", true, 0x40000000, true},
        {"live, other status bits", true, 0x80000003, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInDevice device(7);
        device.WriteNodeStatus(c.status, 0);
        // Online comes after the status is written, so the rows also rely on it leaving the
        // missing bits in place.
        device.Online(c.live);
        EXPECT_EQ(device.IsDeletable(), c.deletable);
    }
    // A kind with its own selectable rule answers by it: the system root never goes.
    CapturingRoot root;
    // This root was not put online, and an ordinary node that is not live may be deleted. The
    // refusal therefore comes from the root's own rule and not from the live check.
    EXPECT_FALSE(root.IsDeletable());
}

} // namespace

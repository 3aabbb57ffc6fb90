#include "ui/trees/TreeItemLook.h"

#include <gtest/gtest.h>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t L0 = 0x1000000;
constexpr uint32_t L2 = 0x4000000;
constexpr uint32_t L4 = 0x10000000;

TreeLookContext At(uint32_t mode, bool shift = false, bool space = false, bool emphasis = false)
{
    TreeLookContext context;
    context.userMode = mode;
    context.shiftHeld = shift;
    context.spaceHeld = space;
    context.emphasisSwitch = emphasis;
    return context;
}

TreeItemFacts Parent(uint32_t children)
{
    TreeItemFacts node;
    node.fullName = "Line 1";
    node.subFamily = 7;
    node.isParent = true;
    node.childCount = children;
    return node;
}

} // namespace

TEST(TreeItemLookTest, ParentCountersFollowTheAccessLevelAndShift)
{
    TreeItemFacts live = Parent(12);
    live.isLive = true;
    live.routerCount = 3;
    live.nodeFlags = CXNode::Cached;
    TreeItemFacts liveUncached = live;
    liveUncached.nodeFlags = 0;
    TreeItemFacts liveDesign = live;
    liveDesign.nodeFlags = CXNode::Design;
    TreeItemFacts leaf = Parent(12);
    leaf.isParent = false;

    struct Case {
        const char* what;
        TreeItemFacts node;
        TreeLookContext context;
        std::string label;
    };
    const Case cases[] = {
        {"below level 2", Parent(12), At(0x2000000, true), "Line 1"},
        {"level 2", Parent(12), At(L2), "Line 1 (12)"},
        {"level 2 with Shift", Parent(12), At(L2, true), "Line 1 [CC:12]"},
        {"top level", Parent(12), At(L4), "Line 1 [CC:12]"},
        {"live and cached", live, At(L4), "Line 1 [CC:12] [EC:3][C]"},
        {"live, not cached", liveUncached, At(L2, true), "Line 1 [CC:12] [EC:3][NC]"},
        {"live design node", liveDesign, At(L4), "Line 1 [CC:12]"},
        {"not a parent", leaf, At(L4, true), "Line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CTreeItemLook::BuildLabel(c.node, c.context), c.label);
    }
}

TEST(TreeItemLookTest, SystemRootShowsARouterCountMismatchAtEveryLevel)
{
    TreeItemFacts root = Parent(2);
    root.fullName = "Sample";
    root.subFamily = 1;
    root.isSystemRoot = true;
    root.rememberedRouterCount = 5;
    EXPECT_EQ(CTreeItemLook::BuildLabel(root, At(L0)), "Sample [RC:2][LRC:5]");

    root.rememberedRouterCount = 2;
    EXPECT_EQ(CTreeItemLook::BuildLabel(root, At(L0)), "Sample");
    EXPECT_EQ(CTreeItemLook::BuildLabel(root, At(L2)), "Sample") << "no child count on the root";
    EXPECT_EQ(CTreeItemLook::BuildLabel(root, At(L2, true)), "Sample [RC:2][LRC:2]");
    EXPECT_EQ(CTreeItemLook::BuildLabel(root, At(L4)), "Sample [RC:2][LRC:2]");
}

TEST(TreeItemLookTest, ARootKindThatIsNoRootIsReportedAndGetsNoCounters)
{
    CaptureLog();
    TreeItemFacts odd = Parent(4);
    odd.subFamily = 1;
    EXPECT_EQ(CTreeItemLook::BuildLabel(odd, At(L4)), "Line 1");
    EXPECT_EQ(LinesContaining("XTree").size(), 1u);
}

TEST(TreeItemLookTest, LiveRouterShowsItsCountersWithSpaceAtTheTopLevel)
{
    TreeItemFacts router = Parent(0);
    router.fullName = "R";
    router.subFamily = 3;
    router.isRouter = true;
    router.isLive = true;
    router.nodeFlags = CXNode::Design; // no [EC] part
    router.areCount = 7;
    router.freCount = 9;
    router.routingEntriesWord = 0xABCD;
    EXPECT_EQ(CTreeItemLook::BuildLabel(router, At(L4, false, true)), "R [CC:0][ARE's:7][FRE's:9][HC-R:0000abcd]");
    EXPECT_EQ(CTreeItemLook::BuildLabel(router, At(L4)), "R [CC:0]");
    EXPECT_EQ(CTreeItemLook::BuildLabel(router, At(0x8000000, true, true)), "R [CC:0]");
    router.isLive = false;
    EXPECT_EQ(CTreeItemLook::BuildLabel(router, At(L4, false, true)), "R [CC:0]");
}

TEST(TreeItemLookTest, EmphasisRules)
{
    using E = CTreeItemLook::Emphasis;
    TreeItemFacts device;
    device.isLoadOrControlDevice = true;
    device.isUngrouped = true;
    TreeItemFacts groupedDevice = device;
    groupedDevice.isUngrouped = false;
    TreeItemFacts metCondition;
    metCondition.family = 9;
    metCondition.childCount = 2;
    metCondition.conditionMet = true;
    TreeItemFacts unmetCondition = metCondition;
    unmetCondition.conditionMet = false;
    TreeItemFacts emptyCondition = metCondition;
    emptyCondition.childCount = 0;
    TreeItemFacts claimedGroup;
    claimedGroup.family = 12;
    claimedGroup.clusterEntries = {{"1", "192.0.2.10"}, {"2", "192.0.2.11"}};
    TreeItemFacts plainGroup = claimedGroup;
    plainGroup.clusterEntries.resize(1);
    TreeItemFacts matched = groupedDevice;
    matched.matchState = 4;
    TreeItemFacts pending = groupedDevice;
    pending.matchState = 5;

    struct Case {
        const char* what;
        TreeItemFacts node;
        E emphasis;
    };
    const Case cases[] = {
        {"ungrouped device", device, E{true, CTreeItemLook::kBlack, CTreeItemLook::kWhite}},
        {"grouped device", groupedDevice, E{false, CTreeItemLook::kBlack, CTreeItemLook::kWhite}},
        {"condition true", metCondition, E{false, CTreeItemLook::kGreen, CTreeItemLook::kWhite}},
        {"condition false", unmetCondition, E{false, CTreeItemLook::kRed, CTreeItemLook::kWhite}},
        {"condition without terms", emptyCondition, E{true, CTreeItemLook::kBlack, CTreeItemLook::kWhite}},
        {"group of two cluster entries", claimedGroup, E{true, CTreeItemLook::kRed, CTreeItemLook::kWhite}},
        {"group of one entry", plainGroup, E{false, CTreeItemLook::kBlack, CTreeItemLook::kWhite}},
        {"matched, state 4", matched, E{false, CTreeItemLook::kBlack, CTreeItemLook::kAmber}},
        {"pending, state 5", pending, E{false, CTreeItemLook::kBlack, CTreeItemLook::kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto emphasis = CTreeItemLook::GetEmphasis(c.node, At(L2, false, false, true));
        ASSERT_TRUE(emphasis.has_value());
        EXPECT_EQ(*emphasis, c.emphasis);
        // The switch off, or a lower level, leaves the item's emphasis alone.
        EXPECT_FALSE(CTreeItemLook::GetEmphasis(c.node, At(L4, false, false, false)).has_value());
        EXPECT_FALSE(CTreeItemLook::GetEmphasis(c.node, At(0x2000000, false, false, true)).has_value());
    }
}

TEST(TreeItemLookTest, DressJoinsBlinkingOnlyForPendingParentsAndSortsConditions)
{
    TreeItemFacts node = Parent(1);
    node.hasPendingState = true;
    node.imageIndex = 17;
    node.parentIsConditionsContainer = true;
    const CTreeItemLook::Dress dress = CTreeItemLook::DressItem(node, At(L2));
    EXPECT_EQ(dress.label, "Line 1 (1)");
    EXPECT_EQ(dress.image, 17);
    EXPECT_TRUE(dress.joinsBlinkingList);
    EXPECT_TRUE(dress.sortsSiblings);
    EXPECT_FALSE(dress.emphasis.has_value());

    node.isParent = false;
    EXPECT_FALSE(CTreeItemLook::DressItem(node, At(L2)).joinsBlinkingList);
}

TEST(TreeItemLookTest, UploadStatusClassOfEveryMatchState)
{
    struct Case {
        uint32_t state;
        bool uploadable;
        bool matched;
        bool equal;
        uint32_t uploadClass;
    };
    const Case cases[] = {
        {0, true, true, true, 0},    {1, false, false, false, 0}, {2, true, false, false, 3},
        {4, false, false, false, 1}, {6, true, true, true, 3},    {3, true, false, true, 11},
        {5, false, true, true, 7},   {7, false, true, false, 5},  {8, true, false, false, 4},
        {10, false, false, false, 2}, {11, true, true, true, 9},  {12, true, true, true, 1},
        {13, false, false, false, 1}, {14, true, true, true, 2},  {15, true, true, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        TreeItemFacts node;
        node.matchState = c.state;
        node.uploadable = c.uploadable;
        node.hasMatchedNode = c.matched;
        node.matchedConfigurationEqual = c.equal;
        EXPECT_EQ(CTreeItemLook::GetUploadStatusClass(node), c.uploadClass);
    }
}

class TreeItemFactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        root = sampledesign::NewDesignRoot();
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        root.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder data{"tessary-trees-data"};
    std::unique_ptr<CSysXRoot> root;
};

TEST_F(TreeItemFactsTest, ASampleDesignsNodesAnswerTheLookRules)
{
    const size_t assertsBefore = LinesContaining("Assert in file").size();
    CCSLockGuard global(&CXNode::GetGlobalLock(), "TreeItemFactsTest");

    const TreeItemFacts rootFacts = TreeItemFacts::FromNode(*root);
    EXPECT_TRUE(rootFacts.isSystemRoot);
    EXPECT_EQ(rootFacts.childCount, 2u);
    EXPECT_EQ(CTreeItemLook::BuildLabel(rootFacts, At(L0)), root->GetFullName() + " [RC:2][LRC:0]")
        << "no remembered routers";

    CXDomain* router = root->GetRouters()[0];
    const TreeItemFacts routerFacts = TreeItemFacts::FromNode(*router);
    EXPECT_EQ(routerFacts.subFamily, 3u);
    EXPECT_TRUE(routerFacts.isRouter);
    EXPECT_TRUE(routerFacts.isParent);
    EXPECT_EQ(routerFacts.routerDiscoFlags, router->GetDiscoFlags());
    EXPECT_EQ(CTreeItemLook::BuildLabel(routerFacts, At(L2)),
              router->GetFullName() + " (" + std::to_string(router->GetChildCount()) + ")");

    CXNode* line = router->GetChild(0);
    ASSERT_NE(line, nullptr);
    CXNode* device = line->GetChild(0);
    ASSERT_NE(device, nullptr);
    const TreeItemFacts deviceFacts = TreeItemFacts::FromNode(*device);
    EXPECT_EQ(deviceFacts.fullName, device->GetFullName());
    EXPECT_EQ(deviceFacts.typeName, device->GetTypeName());
    EXPECT_EQ(deviceFacts.isLoadOrControlDevice, device->IsLoadDevice() || device->IsControlDevice());
    EXPECT_EQ(deviceFacts.imageIndex, device->GetImageIndex());
    EXPECT_EQ(deviceFacts.status, device->GetNodeStatus());
    EXPECT_EQ(deviceFacts.isParent, device->HasFlag(CXNode::Parent));
    EXPECT_EQ(CTreeItemLook::BuildLabel(deviceFacts, At(L0)), device->GetFullName());
    EXPECT_EQ(LinesContaining("Assert in file").size(), assertsBefore) << "no base answer that reports";
}

/*
 * Runs the device tree inside its docking frame over a complete sample design, and checks which
 * nodes have items, what the root's label says and how far the tree is opened. Toolbar commands
 * enter through the frame, access levels through SetLevel, and changes to nodes through the
 * observer queue, which has to be dispatched before the items follow. Nodes below a collapsed
 * parent have no items, so the tests expand the root, and a router where needed, before they look
 * for one.
 */
#include "ui/trees/XTreeDevice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTreeWidgetItem>

#include <initializer_list>
#include <memory>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "model/ApplicationState.h"
#include "comms/Workgroup.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

// The third access level, from which the level-dependent items show.
constexpr uint32_t kUserLevel3 = 0x4000000;

class XTreeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        // A failure here ends SetUp and the test body is not run. The frame is then still null,
        // which TearDown can handle, as resetting an empty pointer does nothing.
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        frame = std::make_unique<CDeviceTreeDockingFrame>();
        // Held until SetUp ends, because the tree reads the nodes of the root it is given.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        frame->Tree().SetDeviceRoot(design.get());
    }
    void TearDown() override
    {
        // Takes down in the reverse order of SetUp: the tree points into the design, and the
        // design was built while the products were loaded.
        frame.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }
    CXTreeDevice& Tree() { return frame->Tree(); }
    CXDomain* Router(size_t index) const { return design->GetRouters().at(index); }
    // Sets the access level and lets the tree follow it, as the frame does.
    void SetLevel(uint32_t mode)
    {
        // The level is stored before the tree is told, so that the tree decides by the new one.
        GetApplicationState().SetUserMode(mode);
        Tree().OnUserModeChanged();
    }
    // Null when the node has no item, which is how the tests tell hidden from shown. Collapsing
    // and filtering remove items, so the tests look them up anew and keep only the root's in a
    // variable.
    QTreeWidgetItem* Item(const CXNode* node) { return Tree().FindNodeItem(node); }

    TempFolder data{"tessary-device-tree"};
    std::unique_ptr<CSysXRoot> design;
    std::unique_ptr<CDeviceTreeDockingFrame> frame;
};

} // namespace

TEST_F(XTreeDeviceTest, ARenamedRouterShowsItsNewNameAfterThePump)
{
    CXDomain* router = design->GetRouters().front();
    Item(design.get())->setExpanded(true);
    ASSERT_NE(Item(router), nullptr);
    router->SetName("Renamed router", true);
    // The label is searched and not compared, so other text beside the name does not matter.
    EXPECT_EQ(Item(router)->text(0).indexOf("Renamed router"), -1) << "not before the pump";
    GetObserverNotification().DispatchPending();
    EXPECT_NE(Item(router)->text(0).indexOf("Renamed router"), -1) << Item(router)->text(0).toStdString();
}

// The root counts its routers against those the profile remembers of its
// workgroup: equal counts show the name alone, a lost router shows both
// counts as soon as it has gone, not only when the design is opened again.
TEST_F(XTreeDeviceTest, TheRootsLabelCountsItsRoutersAsTheyGo)
{
    const std::string entry = "BRENWRKGRP_" + design->GetWorkgroup().GetName();
    // The count is remembered per workgroup, under a key that ends in its name. Two matches the
    // routers the sample design starts with.
    ASSERT_TRUE(GetUserProfile().SetRouterCount(entry, 2));
    const std::string name = design->GetName(0);
    ASSERT_FALSE(name.empty());
    Item(design.get())->setExpanded(true);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // A change in the profile is not a change of a node, so the label is refreshed by hand.
        Tree().UpdateNodeItem(design.get());
    }
    EXPECT_EQ(Item(design.get())->text(0).toStdString(), name) << "two routers, two remembered";

    {
        // As the tree's delete command removes a router.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // The item goes while the node still exists, since its reference is looked up from the
        // node.
        Tree().RemoveItemOfRef(Tree().FindNodeRef(Router(1)));
        ASSERT_TRUE(design->DeleteChildNode(Router(1), 6));
    }
    GetObserverNotification().DispatchPending();
    // One router is left and two are remembered, so RC reads 1 and LRC reads 2.
    EXPECT_EQ(Item(design.get())->text(0).toStdString(), name + " [RC:1][LRC:2]");
    // Replaces the 2 so that it does not stay behind as the remembered count.
    GetUserProfile().SetRouterCount(entry, 0);
}

TEST_F(XTreeDeviceTest, AnUnnamedDesignsRootIsCalledByItsType)
{
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        design->SetName("", false);
        Tree().UpdateNodeItem(design.get());
    }
    const std::string label = Item(design.get())->text(0).toStdString();
    // rfind with start position 0 finds a match only at the very beginning, so the label must
    // start with the type's text but may go on after it.
    EXPECT_EQ(label.rfind(GetLang().GetText(2006), 0), 0u) << label;
}

TEST_F(XTreeDeviceTest, TheGroupsFilterTakesTheGroupsContainersOutAndBringsThemBack)
{
    // Containers show from the third access level up.
    GetApplicationState().SetUserMode(kUserLevelHighest);
    CXDomain* router = design->GetRouters().front();
    // The level is already set when the expansion creates the items, so the tree need not be told
    // of a change.
    Item(design.get())->setExpanded(true);
    Item(router)->setExpanded(true);
    CXNode* groups = router->GetChild(CXDomain::kGroupsId);
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(Item(groups), nullptr);

    // The command is a toggle. Its button is checked while the groups are hidden, and the second
    // call brings back both the items and the unchecked state.
    frame->OnPaneCommand(51741);
    EXPECT_EQ(Item(groups), nullptr) << "hidden by the filter";
    EXPECT_NE(Item(router), nullptr) << "the router stays";
    ASSERT_NE(frame->FindToolbarControl(51741), nullptr);
    EXPECT_TRUE(frame->FindToolbarControl(51741)->isChecked());

    frame->OnPaneCommand(51741);
    EXPECT_NE(Item(groups), nullptr) << "shown again";
    EXPECT_FALSE(frame->FindToolbarControl(51741)->isChecked());
    // TearDown does not put the access level back, so a test that raises it lowers it again at its
    // end.
    GetApplicationState().SetUserMode(kUserLevelLowest);
}

TEST_F(XTreeDeviceTest, TheRoutersContainersFollowTheAccessLevel)
{
    // The second router holds its share of the design's logic (the built-in
    // entries and the daylight-saving schedules), no condition and, once the
    // records of the two sample groups (which its sibling's luminaires and
    // scene-button panel use across the cluster) are gone, an empty groups
    // container.
    CXDomain* router = Router(1);
    CXParent* routings = router->GetRoutingsContainer();
    ASSERT_NE(routings, nullptr);
    ASSERT_NE(routings->GetChildCount(), 0u);
    CXParent* groups = router->GetGroupsContainer();
    ASSERT_NE(groups, nullptr);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        for (uint32_t group : sampledesign::kSampleGroups)
            groups->DeleteChildByID(group, 0);
    }
    CXNode* conditions = router->GetConditionsContainer();
    CXNode* schedules = router->GetSchedulerContainer();
    ASSERT_TRUE(groups != nullptr && conditions != nullptr && schedules != nullptr);
    // These checks pin down the difference the test lives on: groups and conditions are empty,
    // routings and schedules are not. Otherwise an item could be absent or present for another
    // reason than the rule under test.
    ASSERT_EQ(groups->GetChildCount(), 0u);
    ASSERT_EQ(conditions->GetChildCount(), 0u);
    ASSERT_NE(schedules->GetChildCount(), 0u);

    // Raised before the expansion so that containers get items and the step down has something to
    // remove.
    SetLevel(kUserLevel3);
    Item(design.get())->setExpanded(true);
    ASSERT_NE(Item(router), nullptr);
    Item(router)->setExpanded(true);

    SetLevel(kUserLevelLowest);
    for (const CXNode* container : std::initializer_list<const CXNode*>{groups, routings, conditions, schedules})
        EXPECT_EQ(Item(container), nullptr) << "below the third level, family " << container->GetFamily();
    EXPECT_NE(Item(router), nullptr) << "the router stays";

    SetLevel(kUserLevel3);
    EXPECT_NE(Item(groups), nullptr) << "the groups container shows even when empty";
    EXPECT_NE(Item(routings), nullptr) << "a container with content shows";
    EXPECT_EQ(Item(conditions), nullptr) << "an empty container stays out";
    EXPECT_NE(Item(schedules), nullptr) << "a container with content shows";
    // The EXPECT above lets the test go on after a failure; this stops it before the next line
    // would use a null item.
    ASSERT_NE(Item(groups), nullptr);
    EXPECT_EQ(Item(groups)->parent(), Item(router));

    // A refresh at the lower level does not bring them back.
    SetLevel(kUserLevelLowest);
    Tree().RefreshVisibleItems();
    EXPECT_EQ(Item(groups), nullptr);
    EXPECT_EQ(Item(routings), nullptr);
}

TEST_F(XTreeDeviceTest, TheLocalRouterStandsFirstUnderTheRootFromTheThirdLevel)
{
    CXDomain* local = design->GetLocalDomain();
    ASSERT_NE(local, nullptr);
    QTreeWidgetItem* root = Item(design.get());
    root->setExpanded(true);
    EXPECT_EQ(Item(local), nullptr) << "not at the lowest level";

    SetLevel(kUserLevel3);
    ASSERT_NE(Item(local), nullptr);
    EXPECT_EQ(root->indexOfChild(Item(local)), 0) << "first under the root";

    SetLevel(kUserLevelLowest);
    EXPECT_EQ(Item(local), nullptr) << "gone below the third level";
    // Nor does a filter command's refresh bring it back at that level.
    frame->OnPaneCommand(51731);
    // Run twice, so the filter ends as it began and only the effect of the refreshes remains.
    frame->OnPaneCommand(51731);
    EXPECT_EQ(Item(local), nullptr);

    // With the root collapsed only its button shows that there is more.
    root->setExpanded(false);
    // Lets work left over from the collapse finish, so the change of level meets a settled tree.
    GetObserverNotification().DispatchPending();
    QCoreApplication::processEvents();
    SetLevel(kUserLevel3);
    EXPECT_EQ(Item(local), nullptr);
    // Qt draws the expand button under this policy even though the root has no child item yet.
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    root->setExpanded(true);
    SetLevel(kUserLevelLowest);
}

TEST_F(XTreeDeviceTest, TheExpandCommandsMoveTheDepthBelowTheRoot)
{
    QTreeWidgetItem* root = Item(design.get());
    root->setExpanded(true);
    // The depth counts the levels opened: 0 shows the root alone, 1 its children, 2 also what the
    // routers hold. Command 51746 takes one off and 51745 adds one, so the test walks through 1,
    // 0, 0, 1, 2, 1.
    ASSERT_EQ(Tree().GetExpandDepth(), 1u) << "the root's level";
    CXNode* router = Router(0);

    frame->OnPaneCommand(51746);
    EXPECT_EQ(Tree().GetExpandDepth(), 0u);
    EXPECT_FALSE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 0) << "the root alone is shown";
    frame->OnPaneCommand(51746);
    EXPECT_EQ(Tree().GetExpandDepth(), 0u) << "not below 0";
    EXPECT_FALSE(root->isExpanded());

    frame->OnPaneCommand(51745);
    EXPECT_EQ(Tree().GetExpandDepth(), 1u);
    EXPECT_TRUE(root->isExpanded());
    // The collapse to depth 0 removed the router's item, so the one found here is new and a
    // pointer from before would no longer hold.
    ASSERT_NE(Item(router), nullptr);
    EXPECT_FALSE(Item(router)->isExpanded()) << "the root's children stay collapsed";

    frame->OnPaneCommand(51745);
    EXPECT_EQ(Tree().GetExpandDepth(), 2u);
    ASSERT_NE(Item(router), nullptr);
    EXPECT_TRUE(Item(router)->isExpanded());
    EXPECT_GT(Item(router)->childCount(), 0);

    frame->OnPaneCommand(51746);
    EXPECT_EQ(Tree().GetExpandDepth(), 1u);
    ASSERT_NE(Item(router), nullptr);
    EXPECT_FALSE(Item(router)->isExpanded());
    EXPECT_EQ(Item(router)->childCount(), 0) << "a collapsed router keeps no child items";
}

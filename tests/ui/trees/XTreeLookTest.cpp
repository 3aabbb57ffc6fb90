// The project trees' look and upload parts on two copies of the sample
// design, one as the application root and one as the upload root: the labels
// of the conditions and upload trees, expansion by comparison kind, the upload
// hints, the insert commands and the painting of the marks.
#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTreeWidgetItem>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/ConditionTerm.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "comms/Workgroup.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/TreeDisplayState.h"
#include "ui/trees/TreeItemLook.h"
#include "ui/trees/TreeLookContext.h"
#include "ui/trees/TreeStatusBitmaps.h"
#include "ui/trees/TreeUploadMark.h"
#include "ui/trees/XTreeConditions.h"
#include "ui/trees/XTreeDevice.h"
#include "ui/trees/XTreeUpload.h"

namespace {

// Tests that expect counters such as "(2)" in the labels raise the user mode to this value;
// kUserLevelLowest gives labels without them.
constexpr uint32_t kUserLevel3 = 0x4000000;
constexpr uint32_t kDaliLineSubFamily = 7;

// Makes the two nodes each other's partner in the state.
void Pair(CXNode& a, CXNode& b, uint32_t state)
{
    // The link is set in both directions and the state is the same on both sides, so either tree
    // can start from its own node and reach the partner.
    a.SetMatchedNode(&b);
    b.SetMatchedNode(&a);
    a.SetMatchState(state);
    b.SetMatchState(state);
}

// Gives whatever node FindNode finds with this sub-family under the root. A null result has to be
// caught by the caller, as SetUp does before it reads the line's children.
CXNode* DaliLine(CXNode* root)
{
    return FindNode(root, [](const CXNode& n) { return n.GetSubFamily() == kDaliLineSubFamily; });
}

// Both roots are built from the same sample shape, so index i in liveDevices and in designDevices
// stands for the same device in the two copies. The tests rely on this when they pair devices by
// index.
class XTreeLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application has to exist before any tree widget is made, and the log capture has
        // to run before a test counts assertion lines through AssertsFrom.
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        live = sampledesign::NewDesignRoot();
        design = sampledesign::NewDesignRoot();
        // A failed ASSERT here leaves SetUp early; googletest then skips the test body but still
        // runs TearDown, which therefore has to cope with a half-built fixture.
        ASSERT_TRUE(sampledesign::BuildDesign(*live, sampledesign::kSampleShape));
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        CXNode::SetAppRoot(live.get());
        CXNode::SetUploadRoot(design.get());
        liveLine = DaliLine(live.get());
        designLine = DaliLine(design.get());
        ASSERT_TRUE(liveLine != nullptr && designLine != nullptr);
        // The tests index these lists up to 3 without a range check, so the sample shape must give
        // its first line at least four devices.
        liveDevices = ChildrenOf(liveLine);
        designDevices = ChildrenOf(designLine);
        ASSERT_EQ(liveDevices.size(), sampledesign::FirstLineDeviceCount(sampledesign::kSampleShape));
        ASSERT_EQ(designDevices.size(), sampledesign::FirstLineDeviceCount(sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        // The indent, blink phase, user mode, options and profile entry live outside the fixture,
        // so a value left here would change the labels or marks seen by the next test in the same
        // process.
        CTreeDisplayState::SetWideIndent(false);
        CTreeDisplayState::SetBlinkPhase(false);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        GetSystemOptions().SetExperimentalOptions(SystemOptions::kDefaultExperimentalOptions);
        // WorkgroupEntry reads the workgroup name from the design, so this has to happen before
        // design is reset.
        GetUserProfile().SetRouterCount(WorkgroupEntry(), 0);
        // The roots are deregistered before the objects are destroyed; otherwise CXNode would keep
        // pointers to freed roots.
        CXNode::SetAppRoot(nullptr);
        CXNode::SetUploadRoot(nullptr);
        live.reset();
        design.reset();
        // The products go last, after both designs built from them are gone, which mirrors the
        // order in SetUp.
        sampledesign::UnloadProducts();
    }

    // The routers, lines and roots paired, as an opened comparison has them.
    void PairUpperLevels()
    {
        // Pairs the roots, two routers and the first line, but no devices. A test that wants a
        // paired device adds that itself; the rest count as unpaired. Both designs need at least
        // two routers, or at() throws.
        Pair(*live, *design, 3);
        Pair(*live->GetRouters().at(0), *design->GetRouters().at(0), 3);
        Pair(*live->GetRouters().at(1), *design->GetRouters().at(1), 3);
        Pair(*liveLine, *designLine, 3);
    }

    // The profile entry that remembers the routers of the designs' workgroup.
    std::string WorkgroupEntry() const { return "BRENWRKGRP_" + design->GetWorkgroup().GetName(); }

    // Searches what CaptureLog has collected, so the count covers everything the test has done so
    // far and not just the last call.
    std::vector<std::string> AssertsFrom(const std::string& source) const
    {
        return LinesContaining(source);
    }

    TempFolder data{"tessary-tree-look"};
    std::unique_ptr<CSysXRoot> live;
    std::unique_ptr<CSysXRoot> design;
    // These pointers and the two device lists do not own their nodes; the roots do. They dangle
    // once a root is reset or the node is deleted.
    CXNode* liveLine = nullptr;
    CXNode* designLine = nullptr;
    std::vector<CXNode*> liveDevices;
    std::vector<CXNode*> designDevices;
};

} // namespace

namespace {

// The lowest byte is red, the next green and the third blue, and the top byte is ignored. For
// example 0x00FF8040 gives red 64, green 128, blue 255.
QColor ColourOf(uint32_t word)
{
    return QColor(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                  static_cast<int>((word >> 16) & 0xFF));
}

// A time-range term that covers the whole day; inverted it is never met.
CConditionTerm* AddWholeDayTerm(CXParent& condition, uint32_t id, const std::string& name, bool inverted)
{
    // The cast gives null both when nothing was placed and when the placed node is not a condition
    // term, so one check covers both.
    auto* term = dynamic_cast<CConditionTerm*>(
        sampledesign::Place(condition, CProductId(SF_Term_TimeRange, 0), id, name));
    if (term == nullptr)
        return nullptr;
    // The range is in seconds of the day: 86399 is 24 * 60 * 60 - 1, the last second before
    // midnight. The term's value thus does not depend on when the test runs.
    term->SetTimeRange(TimeOfDayWord(TOD_Clock, 0).Get(), TimeOfDayWord(TOD_Clock, 86399).Get(), false);
    term->SetInvert(inverted ? 1 : 0, false);
    return term;
}

// Returns null when the placed node cannot hold children, so callers assert on the result before
// adding terms.
CXParent* PlaceCondition(CXParent& conditions, const CProductId& product, uint32_t id, const std::string& name)
{
    return dynamic_cast<CXParent*>(sampledesign::Place(conditions, product, id, name));
}

// A missing item becomes a readable text, so a failed comparison reports "(no item)" instead of
// crashing on a null pointer.
std::string Text(const QTreeWidgetItem* item)
{
    return item != nullptr ? item->text(0).toStdString() : std::string("(no item)");
}

// The texts come in the order of the child items, so comparing the list checks the sorting as well
// as the labels. A null item gives an empty list.
std::vector<std::string> ChildTexts(const QTreeWidgetItem* item)
{
    std::vector<std::string> texts;
    for (int i = 0; item != nullptr && i < item->childCount(); ++i)
        texts.push_back(Text(item->child(i)));
    return texts;
}

// Delivers the queued model notifications first and then the Qt events, so events posted while
// observers are being served are handled in the same call. The tests call it after the scope of
// their lock guard has closed.
void Pump()
{
    GetObserverNotification().DispatchPending();
    QCoreApplication::processEvents();
}

} // namespace

// The conditions tree dresses its items as the device tree does: full names
// with the access level's counters, the conditions coloured by their present
// value, the conditions in name order, the type name as the tooltip.
TEST_F(XTreeLookTest, TheConditionsTreeLabelsAndColoursItsConditionsAndTerms)
{
    CXParent* conditions = design->GetLocalDomain()->GetConditionsContainer();
    ASSERT_NE(conditions, nullptr);
    auto* afterHours = dynamic_cast<CXParent*>(conditions->GetChild(sampledesign::kSampleConditionId));
    ASSERT_NE(afterHours, nullptr);
    auto* evening = dynamic_cast<CConditionTerm*>(afterHours->GetChild(1));
    ASSERT_NE(evening, nullptr);
    ASSERT_EQ(evening->GetName(), "Sample evening");
    // The sample term is stretched over the whole day so that its condition is met at any hour;
    // with its own range the expected green would depend on the clock.
    evening->SetTimeRange(TimeOfDayWord(TOD_Clock, 0).Get(), TimeOfDayWord(TOD_Clock, 86399).Get(), false);
    // An unnamed term is called by what it tests, not by its type.
    CConditionTerm* unnamed = AddWholeDayTerm(*afterHours, 2, std::string(), false);
    ASSERT_NE(unnamed, nullptr);
    // If the two names were equal, the label check below could not tell which of them the tree
    // used.
    ASSERT_NE(unnamed->GetFullName(), unnamed->GetName(0));
    CXParent* never = PlaceCondition(*conditions, CProductId(SF_Bracket_And, 0), 2, "Night lock");
    ASSERT_NE(never, nullptr);
    // The inverted whole-day term is false at any hour, which makes the bracket around it reliably
    // "not met" and its label red.
    ASSERT_NE(AddWholeDayTerm(*never, 1, "Never", true), nullptr);
    CXParent* empty = PlaceCondition(*conditions, CProductId(SF_Bracket_And, 0), 3, "Empty check");
    ASSERT_NE(empty, nullptr);

    GetApplicationState().SetUserMode(kUserLevel3);
    GetSystemOptions().SetExperimentalOptions(TreeLookContext::kEmphasisSwitchBit);
    CXTreeConditions tree;
    // The lock is held to the end of the test, while the tree reads the nodes. No queued
    // notification is dispatched in this test.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    tree.SetConditionsRoot(conditions);
    // FindNodeItem can return null for a node inside an unopened branch, so each node under test
    // is shown first to give it an item.
    for (const CXNode* term : {static_cast<const CXNode*>(evening), static_cast<const CXNode*>(unnamed)})
        ASSERT_TRUE(tree.ShowNode(const_cast<CXNode*>(term), false, false));
    ASSERT_TRUE(tree.ShowNode(never->GetChild(1), false, false));
    ASSERT_TRUE(tree.ShowNode(empty, false, false));

    struct Case {
        const char* what;
        const CXNode* node;
        std::string label;
        uint32_t colour;
        bool bold;
    };
    // The container counts the sample condition and the two placed here, hence "(3)". In the
    // addresses the placed ids come out one higher: id 2 reads C.3 and id 3 reads C.4. The sample
    // condition counts its own term and the unnamed one, "(2)".
    const Case cases[] = {
        {"the container", conditions, conditions->GetFullName() + " (3)", CTreeItemLook::kBlack, false},
        {"a condition met now", afterHours, "Sample after hours @ C.2 (2)", CTreeItemLook::kGreen, false},
        {"a condition not met now", never, "Night lock @ C.3 (1)", CTreeItemLook::kRed, false},
        {"a condition without terms", empty, "Empty check @ C.4 (0)", CTreeItemLook::kBlack, true},
        {"a named term", evening, "Sample evening", CTreeItemLook::kBlack, false},
        {"an unnamed term", unnamed, unnamed->GetFullName(), CTreeItemLook::kBlack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTreeWidgetItem* item = tree.FindNodeItem(c.node);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item), c.label);
        EXPECT_EQ(item->foreground(0).color(), ColourOf(c.colour));
        EXPECT_EQ(item->font(0).bold(), c.bold);
        EXPECT_EQ(item->toolTip(0).toStdString(), c.node->GetTypeName());
    }
    // By address the order would be C.2, C.3, C.4; by name it is Empty, Night, Sample, that is
    // C.4, C.3, C.2. The reversed list proves that the names decide.
    EXPECT_EQ(ChildTexts(tree.FindNodeItem(conditions)),
              (std::vector<std::string>{"Empty check @ C.4 (0)", "Night lock @ C.3 (1)", "Sample after hours @ C.2 (2)"}));

    // Below the third level the labels are the names alone.
    GetApplicationState().SetUserMode(kUserLevelLowest);
    // The refresh relabels the existing items: "Sample after hours @ C.2 (2)" loses its counter
    // but keeps the address, which belongs to the name.
    tree.RefreshVisibleItems();
    EXPECT_EQ(Text(tree.FindNodeItem(afterHours)), "Sample after hours @ C.2");
    EXPECT_EQ(Text(tree.FindNodeItem(unnamed)), unnamed->GetFullName());
}

// A label follows its node: a renamed condition takes its new name and place,
// and a condition that loses a term counts one fewer once the term has gone.
TEST_F(XTreeLookTest, TheConditionsTreesLabelsFollowARenameAndALostTerm)
{
    CXParent* conditions = design->GetLocalDomain()->GetConditionsContainer();
    ASSERT_NE(conditions, nullptr);
    auto* afterHours = dynamic_cast<CXParent*>(conditions->GetChild(sampledesign::kSampleConditionId));
    ASSERT_NE(afterHours, nullptr);
    CConditionTerm* second = AddWholeDayTerm(*afterHours, 2, "Sample weekend", false);
    ASSERT_NE(second, nullptr);
    CXParent* other = PlaceCondition(*conditions, CProductId(SF_Bracket_And, 0), 2, "Night lock");
    ASSERT_NE(other, nullptr);

    GetApplicationState().SetUserMode(kUserLevel3);
    CXTreeConditions tree;
    {
        // The guard has its own scope so that the lock is released before Pump dispatches the
        // notifications of the rename.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        tree.SetConditionsRoot(conditions);
        ASSERT_TRUE(tree.ShowNode(second, false, false));
        ASSERT_TRUE(tree.ShowNode(other, false, false));
    }
    EXPECT_EQ(Text(tree.FindNodeItem(afterHours)), "Sample after hours @ C.2 (2)");

    // The new name also changes the place: "Night lock" sorts before "Sample after hours", "Trial
    // lock" after it. The address C.3 stays, and "(0)" shows that the condition holds no terms.
    ASSERT_TRUE(other->SetName("Trial lock", true));
    Pump();
    EXPECT_EQ(ChildTexts(tree.FindNodeItem(conditions)),
              (std::vector<std::string>{"Sample after hours @ C.2 (2)", "Trial lock @ C.3 (0)"}));

    {
        // As the tree's delete command removes a term.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // The item goes first because FindNodeRef looks it up by the node; after DeleteChildNode
        // the pointer must not be used any more.
        tree.RemoveItemOfRef(tree.FindNodeRef(second));
        ASSERT_TRUE(afterHours->DeleteChildNode(second, 6));
    }
    Pump();
    EXPECT_EQ(Text(tree.FindNodeItem(afterHours)), "Sample after hours @ C.2 (1)");
}

// The upload tree labels the design's nodes as the device tree labels the
// live system's, and its labels follow renames and lost routers.
TEST_F(XTreeLookTest, TheUploadTreesLabelsCarryTheCountersAndFollowTheDesign)
{
    // The remembered count equals the two routers the design has, so the root's label starts as
    // the bare name. It must be set before the tree first labels the root.
    ASSERT_TRUE(GetUserProfile().SetRouterCount(WorkgroupEntry(), 2));
    GetApplicationState().SetUserMode(kUserLevel3);
    CXTreeUpload tree;
    CXDomain* router = design->GetRouters().at(0);
    const std::string rootName = design->GetName(0);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        tree.ShowUploadRoot(design.get(), std::string());
        ASSERT_TRUE(tree.ShowNode(designDevices[0], false, false));
    }

    struct Case {
        const char* what;
        const CXNode* node;
        std::string label;
    };
    const Case cases[] = {
        {"the root, its routers as remembered", design.get(), rootName},
        {"a router", router, "Router 2 DALI, RVox and DMX @ 192.0.2.10 (" + std::to_string(router->GetChildCount()) + ")"},
        {"a line", designLine, designLine->GetFullName() + " (" + std::to_string(designDevices.size()) + ")"},
        {"a device", designDevices[0], "Sample luminaire 1.1 @ 1 (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTreeWidgetItem* item = tree.FindNodeItem(c.node);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item), c.label);
        // rfind with position 0 matches only at the start, so the tooltip has to begin with the
        // type name but may carry more text after it.
        EXPECT_EQ(item->toolTip(0).toStdString().rfind(c.node->GetTypeName(), 0), 0u) << item->toolTip(0).toStdString();
    }

    designDevices[0]->SetName("Up light", true);
    Pump();
    EXPECT_EQ(Text(tree.FindNodeItem(designDevices[0])), "Up light @ 1 (0)");

    {
        // As the tree's delete command removes a router.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CXDomain* second = design->GetRouters().at(1);
        tree.RemoveItemOfRef(tree.FindNodeRef(second));
        ASSERT_TRUE(design->DeleteChildNode(second, 6));
    }
    Pump();
    // One router is left in the design while the profile still remembers two, which gives
    // [RC:1][LRC:2]. While both counts were 2, the label had no brackets.
    EXPECT_EQ(Text(tree.FindNodeItem(design.get())), rootName + " [RC:1][LRC:2]");
}

TEST_F(XTreeLookTest, ExpandingByKindKeepsDifferingAndOneSidedNodesCollapsed)
{
    CXTreeDevice tree;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    tree.SetDeviceRoot(live.get());
    CXNode* router = live->GetRouters().at(0);
    for (uint32_t state = 0; state <= 14; ++state) {
        SCOPED_TRACE("line in match state " + std::to_string(state));
        // The line stays closed in states 2, 4, 6 and 8 to 11 and opens in the other eight. State
        // 9, for example, expects a collapsed item with no children, state 3 an open one with an
        // item for each device.
        const bool stays = state == 2 || state == 4 || state == 6 || (state >= 8 && state <= 11);
        liveLine->SetMatchState(state);
        // Each pass ends with the line open, so the expansion is set back to depth 0 before the
        // call under test.
        tree.ExpandNode(live.get(), 0);
        tree.ExpandNodeByKind(live.get(), 3);
        ASSERT_NE(tree.FindNodeItem(router), nullptr);
        EXPECT_TRUE(tree.FindNodeItem(router)->isExpanded());
        // The item is looked up anew in every pass, because a collapsed parent gives up its child
        // items and a pointer kept from an earlier pass could dangle.
        QTreeWidgetItem* line = tree.FindNodeItem(liveLine);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->isExpanded(), !stays);
        EXPECT_EQ(line->childCount(), stays ? 0 : static_cast<int>(liveDevices.size())) << "a collapsed line keeps no child items";

        // The plain expansion opens it whatever its state.
        tree.ExpandNode(live.get(), 3);
        ASSERT_NE(tree.FindNodeItem(liveLine), nullptr);
        EXPECT_TRUE(tree.FindNodeItem(liveLine)->isExpanded());
    }

    // A router kept collapsed is not descended into, though its line could open.
    liveLine->SetMatchState(0);
    router->SetMatchState(9);
    // The plain expansion opens the branch first, so the call by kind has to close the router
    // rather than merely leave it closed. The line then has no item at all, although its own state
    // 0 would let it open.
    tree.ExpandNode(live.get(), 3);
    tree.ExpandNodeByKind(live.get(), 3);
    EXPECT_TRUE(tree.FindNodeItem(live.get())->isExpanded());
    EXPECT_FALSE(tree.FindNodeItem(router)->isExpanded());
    EXPECT_EQ(tree.FindNodeItem(liveLine), nullptr);
}

TEST_F(XTreeLookTest, ASingleSelectedNodeWithAPartnerPostsTheTreesUploadHintOnce)
{
    // Two different match states are used on purpose: both devices must give the hint, so it
    // depends on having a partner and not on state 9 or 3. Device 2 stays unpaired.
    Pair(*liveDevices[0], *designDevices[0], 9);
    Pair(*liveDevices[1], *designDevices[1], 3);
    // The frames are declared before the trees and so are destroyed after them, which keeps the
    // trees' frame pointers valid for their whole life.
    RecordingTreeFrame deviceFrame;
    RecordingTreeFrame uploadFrame;
    CXTreeDevice device;
    CXTreeUpload upload;
    device.SetFrame(&deviceFrame);
    upload.SetFrame(&uploadFrame);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        device.SetDeviceRoot(live.get());
        upload.ShowUploadRoot(design.get(), std::string());
    }
    struct Case {
        const char* what;
        CXTree* tree;
        RecordingTreeFrame* frame;
        std::vector<CXNode*> devices;
        uint32_t operation;
    };
    // Each tree is tested with the devices of its own root and has its own operation number; a
    // hint sent with the other tree's number fails.
    const Case cases[] = {
        {"device tree", &device, &deviceFrame, liveDevices, 51704},
        {"upload tree", &upload, &uploadFrame, designDevices, 51800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        c.frame->fileOperations.clear();
        // The number of recorded operations runs through the loop as follows: 1 after device 0,
        // still 1 after selecting it again, still 1 after the unpaired device 2, and 2 after
        // device 1.
        ASSERT_TRUE(c.tree->ShowNode(c.devices[0], true, true));
        EXPECT_EQ(c.frame->fileOperations, std::vector<uint32_t>{c.operation});
        c.tree->OnSelectTreeItem(c.devices[0]);
        EXPECT_EQ(c.frame->fileOperations.size(), 1u) << "the selection did not change";

        ASSERT_TRUE(c.tree->ShowNode(c.devices[2], true, true));
        EXPECT_EQ(c.frame->fileOperations.size(), 1u) << "no partner, no hint";

        ASSERT_TRUE(c.tree->ShowNode(c.devices[1], true, true));
        EXPECT_EQ(c.frame->fileOperations, (std::vector<uint32_t>{c.operation, c.operation}));

        // Two partnered nodes selected: no hint.
        c.tree->FindNodeItem(c.devices[0])->setSelected(true);
        ASSERT_EQ(c.tree->GetSelectedCount(), 2u);
        EXPECT_EQ(c.frame->fileOperations.size(), 2u);
    }

    // Without a frame the hint is an assertion.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    device.SetFrame(nullptr);
    upload.SetFrame(nullptr);
    ASSERT_TRUE(device.ShowNode(liveDevices[0], true, true));
    ASSERT_TRUE(upload.ShowNode(designDevices[0], true, true));
    // The whole captured log is searched, so exactly one line also means that the tree raised no
    // assertion while it still had its frame.
    EXPECT_EQ(AssertsFrom("XTreeDevice").size(), 1u);
    EXPECT_EQ(AssertsFrom("XTreeUpload").size(), 1u);
}

TEST_F(XTreeLookTest, AnInsertCommandAddsOneEntryToTheSelectedRoutingEntryContainerOnly)
{
    auto frame = std::make_unique<CDeviceTreeDockingFrame>();
    // The tree belongs to the frame; this reference is valid only as long as the frame lives.
    CXTreeDevice& tree = frame->Tree();
    // The second router holds its share of the design's logic: its routing
    // entries show.
    CXDomain* router = live->GetRouters().at(1);
    CXParent* routings = router->GetRoutingsContainer();
    ASSERT_NE(routings, nullptr);
    ASSERT_NE(routings->GetChildCount(), 0u);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        tree.SetDeviceRoot(live.get());
    }
    GetApplicationState().SetUserMode(kUserLevel3);
    // The tree is told of the new user mode explicitly, before its branches are opened and the
    // routing container is looked up.
    tree.OnUserModeChanged();
    // Items are opened from the top down, because the router's item is needed before the routing
    // container beneath it can be reached.
    tree.FindNodeItem(live.get())->setExpanded(true);
    ASSERT_NE(tree.FindNodeItem(router), nullptr);
    tree.FindNodeItem(router)->setExpanded(true);
    QTreeWidgetItem* routingsItem = tree.FindNodeItem(routings);
    ASSERT_NE(routingsItem, nullptr);
    // Kept to show that a command does not put an entry directly under the router when the router
    // is part of the selection.
    const uint32_t routerChildren = router->GetChildCount();

    struct Case {
        const char* what;
        std::vector<const CXNode*> selected;
        uint32_t command;
        uint32_t entriesAfter;
    };
    // The entries each command leaves in the container beyond those it held.
    const uint32_t held = routings->GetChildCount();
    // The counts add up over the rows, so the order matters: the last row expects 2 because the
    // one before it has already added 1. The first two rows fail on the selection, as the same
    // command 51623 works later; the third fails on the command, as its selection is right.
    const Case cases[] = {
        {"a router selected", {router}, 51623, 0},
        {"the container and its router selected", {routings, router}, 51623, 0},
        {"a command without a kind of entry", {routings}, 51608, 0},
        {"a group link into the container", {routings}, 51623, 1},
        {"a corridor hold into the container", {routings}, 51626, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the selection of the previous row would remain, and a row meant for the
        // container alone would run with the router selected too.
        tree.clearSelection();
        for (const CXNode* node : c.selected)
            tree.FindNodeItem(node)->setSelected(true);
        // As the frame forwards a command to the active pane.
        frame->OnPaneCommand(static_cast<int32_t>(c.command));
        EXPECT_EQ(routings->GetChildCount(), held + c.entriesAfter);
        EXPECT_EQ(router->GetChildCount(), routerChildren);
    }
    std::vector<CXNode*> entries = ChildrenOf(routings);
    ASSERT_EQ(entries.size(), held + 2u);
    // Expecting exactly one group link requires that the sample's own routing entries contain
    // none; the other new entry must be of another kind.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const CXNode* e) { return e->GetSubFamily() == SF_RE_GroupLink; }),
              1);

    // The new entries reach the tree through the container's notification.
    routingsItem->setExpanded(true);
    GetObserverNotification().DispatchPending();
    QCoreApplication::processEvents();
    for (const CXNode* e : entries)
        EXPECT_NE(tree.FindNodeItem(e), nullptr);
}

namespace {

// A device tree that notes every mark it is asked for while painting.
class MarkRecordingTree : public CXTreeDevice {
public:
    struct Mark {
        uint32_t bitmap;
        int x, y, width, height;
    };
    uint32_t CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                          int& height) const override
    {
        // The base class runs first because it fills in the position and size through the
        // references; noting them earlier would record the caller's values. Result and references
        // are passed on unchanged, so the painting is the same as without the recording.
        const uint32_t bitmap = CXTreeDevice::CustomDraw_GetBitmapPainting(item, x, y, width, height);
        painted[item] = {bitmap, x, y, width, height};
        return bitmap;
    }
    // Mutable because the overridden method is const. Each item keeps its latest mark; the keys
    // are plain item pointers, so the map is cleared before every paint.
    mutable std::map<const QTreeWidgetItem*, Mark> painted;
};

} // namespace

TEST_F(XTreeLookTest, PaintingDrawsTheStatusMarksAndWhileComparingTheComparisonMarks)
{
    CTreeDisplayState::SetBlinkPhase(true);
    MarkRecordingTree tree;
    tree.resize(400, 600);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        tree.SetDeviceRoot(live.get());
        // Showing one device opens the line, which gives all its sibling devices items as well.
        ASSERT_TRUE(tree.ShowNode(liveDevices[3], false, false));
    }
    tree.show();
    // Waits up to 30 seconds for the window to appear; the marks are checked in a rendered
    // picture, so the tree has to be laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, 30000));
    liveDevices[0]->SetNodeStatus(0x1, 0);
    liveDevices[1]->SetNodeStatus(0x4, 0);
    // Makes sure the nodes accepted the status bits; otherwise a missing mark below would look
    // like a painting error.
    ASSERT_EQ(liveDevices[0]->GetNodeStatus() & 0x1, 0x1u);
    ASSERT_EQ(liveDevices[1]->GetNodeStatus() & 0x4, 0x4u);

    // Paints the viewport; every device's mark is the expected one, placed
    // from the item's text edge and drawn there.
    // Devices past the list of expected marks show rest (the unpaired ones' mark).
    const auto paintAndCheck = [&](const std::vector<uint32_t>& expected, int offset, int width,
                                   uint32_t rest = CTreeStatusMark::kNone) {
        tree.painted.clear();
        // Grabbing renders the viewport at once and thereby fills the map. Every device row has to
        // fit into the 400 by 600 widget, since a row outside the viewport is not painted and
        // fails the check.
        const QImage shot = tree.viewport()->grab().toImage();
        for (size_t i = 0; i < liveDevices.size(); ++i) {
            SCOPED_TRACE("device " + std::to_string(i));
            QTreeWidgetItem* item = tree.FindNodeItem(liveDevices[i]);
            ASSERT_NE(item, nullptr);
            const auto found = tree.painted.find(item);
            ASSERT_NE(found, tree.painted.end()) << "painted";
            const MarkRecordingTree::Mark& mark = found->second;
            // With four expected marks, device index 4 and those after it are compared with rest,
            // so the lists need not match the sample's device count.
            const uint32_t want = i < expected.size() ? expected[i] : rest;
            EXPECT_EQ(mark.bitmap, want);
            if (want == CTreeStatusMark::kNone)
                continue;
            const QRect rect = tree.visualItemRect(item);
            // The mark lies to the left of the text edge. An offset of 46 with width 8 ends 38
            // pixels before it; the comparison marks, with 52 and 16, end 36 pixels before it.
            EXPECT_EQ(mark.x, CTreeStatusMark::TextLeft(rect.left()) - offset);
            EXPECT_EQ(mark.y, rect.top() + 6);
            EXPECT_EQ(mark.width, width);
            EXPECT_EQ(mark.height, 8);
            // An opaque pixel of the picture shows at its place in the row.
            const QImage* picture = CTreeStatusBitmaps::Get(want);
            ASSERT_NE(picture, nullptr);
            // Finds the first fully opaque pixel, row by row; (-1, -1) means none yet and keeps
            // both loops running. A partly transparent pixel would be mixed with the row's
            // background and could not be compared exactly.
            QPoint opaque(-1, -1);
            for (int py = 0; py < picture->height() && opaque.x() < 0; ++py)
                for (int px = 0; px < picture->width() && opaque.x() < 0; ++px)
                    if (picture->pixelColor(px, py).alpha() == 255)
                        opaque = QPoint(px, py);
            ASSERT_GE(opaque.x(), 0);
            // The mark's coordinates are used directly as image pixels, which holds when the
            // grabbed picture has a device pixel ratio of 1.
            EXPECT_EQ(shot.pixelColor(mark.x + opaque.x(), mark.y + opaque.y()), picture->pixelColor(opaque));
        }
    };

    // Status 0x1 on device 0 and 0x4 on device 1 give their two marks; devices 2 and 3 have had no
    // status set and expect none.
    paintAndCheck({CTreeStatusMark::kStatus1Mark, CTreeStatusMark::kMissingMark, CTreeStatusMark::kNone,
                   CTreeStatusMark::kNone},
                  46, 8);

    // The wide indent alone does not compare: the application root has no partner.
    CTreeDisplayState::SetWideIndent(true);
    paintAndCheck({CTreeStatusMark::kStatus1Mark, CTreeStatusMark::kMissingMark, CTreeStatusMark::kNone,
                   CTreeStatusMark::kNone},
                  46, 8);

    // With the roots paired the tree compares, and each device gets a comparison mark, even device
    // 2 and those past the list, which have neither a partner nor a status set here.
    PairUpperLevels();
    Pair(*liveDevices[0], *designDevices[0], 3);
    Pair(*liveDevices[3], *designDevices[3], 11);
    // Device 0 combines status 0x1 with match state 3, device 1 has status 0x4 and no partner, and
    // device 3 is matched in state 11. The status marks used before no longer appear.
    paintAndCheck({CTreeUploadMark::kClass7Mark, CTreeUploadMark::kMissingLiveMark, CTreeUploadMark::kClass0Mark,
                   CTreeUploadMark::kClass9Mark},
                  52, 16, CTreeUploadMark::kClass0Mark);

    // Of the expected marks only device 0's differs between the two blink phases; the others must
    // look the same in both.
    CTreeDisplayState::SetBlinkPhase(false);
    paintAndCheck({CTreeUploadMark::kClass7OtherPhaseMark, CTreeUploadMark::kMissingLiveMark,
                   CTreeUploadMark::kClass0Mark, CTreeUploadMark::kClass9Mark},
                  52, 16, CTreeUploadMark::kClass0Mark);
}

/*
 * Exercises the tree widget on a sample design: filling and dropping items on expand and collapse,
 * inline rename, deletion, and what the frame is told about the selection. A test usually brings a
 * node into view with ShowNode(), acts through the widget or a command, and compares the items
 * with the model's children. Items exist only below expanded nodes, so a missing item is often the
 * expected result. Some work is queued and needs Pump() before it can be seen. Node access that
 * may race with other threads is made under the global node lock.
 */
#include "ui/trees/XTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "comms/Workgroup.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "foundation/tables/SubFamilyNames.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/trees/XTreeDelete.h"
#include "ui/trees/XTreeRename.h"
#include "ui/trees/XTreeShowRules.h"

namespace {

// Builds a fresh design and tree for each test. The tree is held by pointer, so it can be created
// after the application object and destroyed before the design.
class XTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        SetUserDialogs(&dialogs);
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        tree = std::make_unique<CXTree>();
        tree->SetFrame(&frame);
        tree->resize(400, 600);
        tree->SetRootNode(design.get());
        line = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == 7; });
        ASSERT_NE(line, nullptr);
        devices = ChildrenOf(line);
        // Makes sure the sample line has its full set of devices, since the tests index into this
        // list without checking its size.
        ASSERT_EQ(devices.size(), sampledesign::FirstLineDeviceCount(sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        // The tree goes first because its items refer to nodes of the design; the products are
        // unloaded once no design uses them.
        tree.reset();
        design.reset();
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
        // The user mode belongs to the shared application state. One test raises it, and without
        // this reset later tests would see the extra workgroup item.
        GetApplicationState().SetUserMode(kUserLevelLowest);
    }

    // Gives null for a node without an item, which is the normal state of anything below a
    // collapsed or never expanded parent.
    QTreeWidgetItem* Item(const CXNode* node) const { return tree->FindNodeItem(node); }

    // The item's children name the node's children, in child order.
    void ExpectChildrenInOrder(const CXNode* node)
    {
        QTreeWidgetItem* item = Item(node);
        ASSERT_NE(item, nullptr);
        const std::vector<CXNode*> children = ChildrenOf(node);
        ASSERT_EQ(item->childCount(), static_cast<int>(children.size())) << node->GetName(0);
        for (size_t i = 0; i < children.size(); ++i) {
            // Comparing item pointers checks both the order and that the lookup from node to item
            // agrees with the widget; the text is checked separately against the model.
            EXPECT_EQ(item->child(static_cast<int>(i)), Item(children[i])) << i;
            EXPECT_EQ(item->child(static_cast<int>(i))->text(0).toStdString(), children[i]->GetFullName()) << i;
        }
    }

    // Queued work, then the editors the view let go.
    static void Pump()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The pointer may belong to a node already deleted, so it is not dereferenced here but passed
    // to the lookup, whose result is only compared with null.
    bool Alive(const CXNode* node) const
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
        return IsNodeAlive(node) != nullptr;
    }

    // Log lines left by failed internal checks. Tests expect this to be empty to show that an
    // operation also ran without an inner complaint.
    std::vector<std::string> Asserts() const { return LinesContaining("Assert in file"); }

    TempFolder data{"tessary-trees-data"};
    RecordingDialogs dialogs;
    RecordingTreeFrame frame;
    std::unique_ptr<CSysXRoot> design;
    std::unique_ptr<CXTree> tree;
    CXNode* line = nullptr;
    std::vector<CXNode*> devices;
};

TEST_F(XTreeTest, RootAloneUntilExpandedThenChildrenInChildOrder)
{
    QTreeWidgetItem* root = Item(design.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(root->childCount(), 0);
    // Qt draws no expand button for an item without children, so the policy must force one while
    // the root is still unfilled.
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_TRUE(root->isSelected());
    EXPECT_EQ(Item(line), nullptr);

    root->setExpanded(true);
    ExpectChildrenInOrder(design.get());
    // Only the expanded level is filled.
    EXPECT_EQ(Item(line), nullptr);

    // Showing a node two levels or more down has to expand each ancestor on the way; the loop then
    // walks from the line up to the root and checks every one.
    ASSERT_TRUE(tree->ShowNode(devices[2], false, false));
    for (CXNode* up = line; up != nullptr; up = up->GetParent()) {
        ExpectChildrenInOrder(up);
        EXPECT_TRUE(Item(up)->isExpanded());
    }
    // A device has no children and so no expand button.
    EXPECT_FALSE(tree->ItemHasChildren(Item(devices[0])));
    EXPECT_TRUE(Asserts().empty());
}

TEST_F(XTreeTest, CollapseDropsChildrenAndReExpandRestoresThemInOrderWithCurrentNames)
{
    ASSERT_TRUE(tree->ShowNode(devices[0], false, false));
    QTreeWidgetItem* lineItem = Item(line);
    ASSERT_EQ(lineItem->childCount(), static_cast<int>(devices.size()));

    lineItem->setExpanded(false);
    // Dropping the child items is queued by the collapse, so the count is read only after the
    // events have run.
    Pump();
    EXPECT_EQ(lineItem->childCount(), 0);
    for (const CXNode* device : devices)
        EXPECT_EQ(Item(device), nullptr);
    EXPECT_EQ(tree->FindNodeRef(devices[1]), 0u);

    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
        // Renamed while no item shows the device, so the new text can only come from the model
        // when the line is filled again.
        devices[1]->SetName("Renamed while collapsed", false);
    }
    lineItem->setExpanded(true);
    ExpectChildrenInOrder(line);
    // Only the beginning is compared, because the item shows the full name, which may hold more
    // than the name itself.
    EXPECT_EQ(Item(devices[1])->text(0).toStdString().rfind("Renamed while collapsed", 0), 0u);

    // Collapsed and expanded again before the pump: one set of children.
    lineItem->setExpanded(false);
    // The queued removal from the collapse is still waiting when the line is expanded again. It
    // must neither empty the line afterwards nor leave the children in it twice.
    lineItem->setExpanded(true);
    Pump();
    ExpectChildrenInOrder(line);
}

TEST_F(XTreeTest, RenameTakesANameAtTheFieldLimitAndRefusesOnePast)
{
    const size_t limit = CXNode::kMaxNameLength;
    struct Case {
        std::string typed;
        bool taken;
    } cases[] = {
        {std::string(limit, 'a'), true},
        // As long in characters, but past the field in bytes.
        {[&] {
             // Each character takes two bytes, so the text has exactly limit characters but twice
             // limit bytes. A check that counted characters would wrongly take it.
             std::string text;
             for (size_t i = 0; i < limit; ++i)
                 text += "\xC3\xA9";
             return text;
         }(),
         false},
        {"Corridor", true},
    };
    // The same device is used for all rows, so the refused row must leave the name taken by the
    // row before it.
    CXNode* device = devices[1];
    for (const Case& c : cases) {
        ASSERT_TRUE(tree->ShowNode(device, true, true));
        const std::string before = device->GetName();
        // Emptied for each row, so the list compared at the end covers this one edit.
        frame.accelerators.clear();
        tree->EditRename();
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), before);
        EXPECT_EQ(editor->maxLength(), CXTreeRename::kEditBoxLimit);
        editor->setText(QString::fromStdString(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        // Also removes the closed editor; otherwise findChild() in the next round could return the
        // old one.
        Pump();
        EXPECT_EQ(device->GetName(), c.taken ? c.typed : before) << c.typed.size();
        EXPECT_EQ(Item(device)->text(0).toStdString(), device->GetFullName());
        // The frame's accelerators go off while the editor is open and back on when it closes,
        // whether the name was taken or refused.
        EXPECT_EQ(frame.accelerators, (std::vector<bool>{false, true}));
    }
}

TEST_F(XTreeTest, EscapeAndSeveralSelectedItemsRenameNothing)
{
    ASSERT_TRUE(tree->ShowNode(devices[0], true, true));
    const std::string before = devices[0]->GetName();
    tree->EditRename();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Escaped");
    QTest::keyClick(editor, Qt::Key_Escape);
    Pump();
    EXPECT_EQ(devices[0]->GetName(), before);
    // The editor itself must be gone too, which also makes the same check after the next
    // EditRename() meaningful.
    EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr);

    // Adds a second item to the selection instead of replacing it, so EditRename() has no single
    // node to work on.
    ASSERT_TRUE(tree->ShowNode(devices[1], true, false));
    tree->EditRename();
    EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_FALSE(tree->IsCommandEnabled(51817));
}

TEST_F(XTreeTest, RenameRulesByNodeKind)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
    const CXNode* groups = FindNode(design.get(), [](const CXNode& n) { return n.GetFamily() == 11; });
    const CXNode* group = FindNode(design.get(), [](const CXNode& n) { return n.GetFamily() == 12; });
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(CXTreeRename::MayRename(*groups));
    // Rights follow the node's state, not just its family: a group may be renamed only with the
    // Design flag, and the root only while it is not live. The container of the groups refuses
    // outright.
    EXPECT_EQ(CXTreeRename::MayRename(*group), group->HasFlag(CXNode::Design));
    EXPECT_EQ(CXTreeRename::MayRename(*design), !design->IsLive());
    EXPECT_TRUE(CXTreeRename::MayRename(*devices[0]));
}

TEST_F(XTreeTest, DeletingSeveralNodesAsksOnceAndDeletesFromTheLast)
{
    ASSERT_TRUE(tree->ShowNode(devices[0], true, true));
    // Together with the call above this selects devices 0, 1 and 3. Device 2 is skipped so the
    // test can show that an unselected neighbour survives.
    for (CXNode* device : {devices[1], devices[3]})
        ASSERT_TRUE(tree->ShowNode(device, true, false));
    ASSERT_EQ(tree->GetSelectedCount(), 3u);
    std::vector<std::vector<bool>> aliveAtSteps;
    // Takes a snapshot of the three devices at each progress step, which is how the order of
    // deletion becomes visible after the command has returned.
    frame.onStep = [&] { aliveAtSteps.push_back({Alive(devices[0]), Alive(devices[1]), Alive(devices[3])}); };
    dialogs.answer = DA_Yes;
    EXPECT_TRUE(tree->IsCommandEnabled(51815));

    tree->OnTreeCommand(51815);

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNo);
    EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Warning);
    EXPECT_FALSE(dialogs.asked[0].text.empty());
    EXPECT_FALSE(dialogs.asked[0].caption.empty());
    // One row per step, for devices 0, 1 and 3. The first row has device 3 already gone, the
    // second device 1 as well, the third all of them, so deletion runs from the last selected node
    // to the first.
    const std::vector<std::vector<bool>> expected = {{true, true, false}, {true, false, false}, {false, false, false}};
    EXPECT_EQ(aliveAtSteps, expected);
    EXPECT_EQ(frame.progressRemoved, 1);
    EXPECT_TRUE(Alive(devices[2]));
    ExpectChildrenInOrder(line);
    EXPECT_EQ(tree->GetRememberedRef(), 0u);
    EXPECT_TRUE(Asserts().empty());
}

TEST_F(XTreeTest, DeletingAParentWithItsSelectedChildDeletesTheChildFirst)
{
    // A router's DALI line is part of the router and is not deleted on its
    // own: the router is the parent here.
    CXNode* router = line->GetParent();
    CXNode* above = router->GetParent();
    ASSERT_TRUE(tree->ShowNode(devices[2], true, true));
    // The child was selected first and the router added after it, so going simply by the order of
    // these calls would delete the router first.
    ASSERT_TRUE(tree->ShowNode(router, true, false));
    dialogs.answer = DA_Yes;

    tree->EditDelete();

    EXPECT_EQ(dialogs.asked.size(), 1u);
    // Two steps mean the child was deleted on its own before its router. In the other order it
    // would vanish with the parent, and its own turn would find a node that no longer exists.
    EXPECT_EQ(frame.steps, 2);
    EXPECT_FALSE(Alive(router));
    EXPECT_FALSE(Alive(devices[2]));
    ExpectChildrenInOrder(above);
    EXPECT_TRUE(Asserts().empty());
}

TEST_F(XTreeTest, NoOrPendingPropertyEditsDeleteNothing)
{
    ASSERT_TRUE(tree->ShowNode(devices[0], true, true));
    ASSERT_NE(tree->GetRememberedRef(), 0u);
    dialogs.answer = DA_No;
    tree->EditDelete();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(Alive(devices[0]));
    EXPECT_NE(Item(devices[0]), nullptr);
    // The remembered node is forgotten even so.
    EXPECT_EQ(tree->GetRememberedRef(), 0u);

    // The device is still selected and the answer would be Yes, so only the property edits in
    // progress can stop the deletion. The count of questions stays at 1 because the command gives
    // up before asking.
    frame.applyingEdits = true;
    dialogs.answer = DA_Yes;
    tree->EditDelete();
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(Alive(devices[0]));
    EXPECT_EQ(frame.steps, 0);
}

TEST_F(XTreeTest, UndeletableSelectionAsksNothing)
{
    // The system root is the selected root item.
    ASSERT_EQ(tree->GetSelectedCount(), 1u);
    // Yes is prepared so that a question asked by mistake would lead to a real deletion and be
    // noticed.
    dialogs.answer = DA_Yes;
    EXPECT_FALSE(tree->IsCommandEnabled(51815));
    tree->EditDelete();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(Alive(design.get()));
}

TEST_F(XTreeTest, SelectionChangesReachTheFrame)
{
    ASSERT_TRUE(tree->ShowNode(devices[0], false, false));
    // Clears what the frame has recorded so far. The object is assigned in place, so the address
    // given to the tree stays valid.
    frame = RecordingTreeFrame();

    ASSERT_TRUE(tree->ShowNode(devices[0], true, true));
    EXPECT_EQ(frame.sources, (std::vector<CXTree*>{tree.get()}));
    EXPECT_TRUE(frame.forced);
    EXPECT_EQ(frame.histories, 1);
    EXPECT_EQ(frame.palette, (std::vector<CXNode*>{devices[0]}));
    EXPECT_EQ(tree->GetRememberedRef(), tree->FindNodeRef(devices[0]));
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
        EXPECT_EQ(tree->GetSingleSelectedNode(), devices[0]);
    }

    // Selecting it again changes nothing and tells the frame nothing.
    ASSERT_TRUE(tree->ShowNode(devices[0], true, true));
    EXPECT_EQ(frame.sources.size(), 1u);

    // A second item: the frame hears of it, but no single node any more.
    ASSERT_TRUE(tree->ShowNode(devices[2], true, false));
    // The selection change itself is reported, but history and palette stay at one entry, as they
    // follow a single selected node. For the same reason the remembered reference drops to 0.
    EXPECT_EQ(frame.sources.size(), 2u);
    EXPECT_EQ(frame.histories, 1);
    EXPECT_EQ(frame.palette.size(), 1u);
    EXPECT_EQ(tree->GetRememberedRef(), 0u);
    // The references come in the order of the items in the tree, and the first selected node below
    // is the upper one.
    EXPECT_EQ(tree->GetSelectedRefs(),
              (std::vector<uint32_t>{tree->FindNodeRef(devices[0]), tree->FindNodeRef(devices[2])}));
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
        EXPECT_EQ(tree->GetSingleSelectedNode(), nullptr);
        EXPECT_EQ(tree->GetFirstSelectedNode(), devices[0]);
    }
}

TEST_F(XTreeTest, ItemsOfDeletedNodesResolveToNothing)
{
    ASSERT_TRUE(tree->ShowNode(devices[3], false, false));
    // Taken while the node exists, because after the deletion the reference is the only thing left
    // by which the item can be addressed.
    const uint32_t ref = tree->FindNodeRef(devices[3]);
    ASSERT_NE(ref, 0u);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
        ASSERT_TRUE(devices[3]->GetParent()->DeleteChildNode(devices[3], 6));
        // The item is still in the tree at this point, but its reference must already lead to null
        // instead of a freed node.
        EXPECT_EQ(tree->ResolveRef(ref), nullptr);
    }
    // The update queue removes the item by its reference.
    EXPECT_TRUE(tree->RemoveItemOfRef(ref));
    // A second removal of the same reference reports false and does no harm, so the line ends with
    // exactly one item less.
    EXPECT_FALSE(tree->RemoveItemOfRef(ref));
    EXPECT_EQ(Item(line)->childCount(), static_cast<int>(devices.size()) - 1);
}

TEST_F(XTreeTest, HighestUserModeShowsTheWorkgroupFirstAndTheRootsButton)
{
    GetApplicationState().SetUserMode(kUserLevelHighest);
    // The root is set again after the mode change, so the tree is built under the new mode.
    tree->SetRootNode(design.get());
    QTreeWidgetItem* root = Item(design.get());
    root->setExpanded(true);
    const std::vector<CXNode*> children = ChildrenOf(design.get());
    // The workgroup is not among the node's children, so it accounts for the one extra item and
    // shifts the children by one place.
    ASSERT_EQ(root->childCount(), static_cast<int>(children.size()) + 1);
    EXPECT_EQ(root->child(0), Item(&design->GetWorkgroup()));
    EXPECT_EQ(root->child(1), Item(children[0]));

    CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeTest");
    const CXTreeShowRules::Mode low{kUserLevelLowest, false};
    const CXTreeShowRules::Mode high{kUserLevelHighest, false};
    const CXTreeShowRules::Mode standAlone{kUserLevelLowest, true};
    auto empty = sampledesign::NewDesignRoot();
    // For a root without children the button depends on the mode alone: either the highest user
    // level or the second flag is enough to show it.
    EXPECT_FALSE(CXTreeShowRules::ShowsExpandButton(empty.get(), low));
    EXPECT_TRUE(CXTreeShowRules::ShowsExpandButton(empty.get(), high));
    EXPECT_TRUE(CXTreeShowRules::ShowsExpandButton(empty.get(), standAlone));
    // The mode does not override the rule for other nodes: a device has no button even at the
    // highest level, while a line with devices has one at the lowest.
    EXPECT_FALSE(CXTreeShowRules::ShowsExpandButton(devices[0], high));
    EXPECT_TRUE(CXTreeShowRules::ShowsExpandButton(line, low));
}

} // namespace

TEST_F(XTreeTest, TheSerialBusesShowTheirChannelsUnderTheRouter)
{
    for (const uint32_t kind : {uint32_t{SF_RVoxSubnet}, uint32_t{SF_DMXSubnet}}) {
        SCOPED_TRACE(kind);
        // The lambda copies kind, so the same search serves both bus types.
        CXNode* bus = FindNode(design.get(), [kind](const CXNode& n) { return n.GetSubFamily() == kind; });
        ASSERT_NE(bus, nullptr);
        const std::vector<CXNode*> channels = ChildrenOf(bus);
        ASSERT_FALSE(channels.empty());
        // Showing the last channel expands the router and the bus, which fills the whole level
        // that is then compared with the model.
        ASSERT_TRUE(tree->ShowNode(channels.back(), false, false));
        ExpectChildrenInOrder(bus);
        EXPECT_FALSE(tree->ItemHasChildren(Item(channels.front()))) << "a channel has no children";
        EXPECT_EQ(Item(channels.front())->text(0).toStdString(), channels.front()->GetFullName());
    }
    EXPECT_TRUE(Asserts().empty());
}

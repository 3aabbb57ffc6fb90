// The node commands in the main window on the sample design: inserts from the
// trees' selection, the insert dialog with Shift held, and a maintenance
// command's notification.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/support/NodeSearch.h"
#include "ui/kit/DlgInsertNode.h"
#include "ui/kit/MenuItem.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/ControlContext.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {
using sampleframe::CollectCommands;
using sampleframe::InsertMenuCommands;
using sampleframe::Choose;

using nodesearch::ChildrenOf;
using nodesearch::NewChildren;
using sampleframe::AnswerInsertDialog;
using sampleframe::FirstLine;

using NodeCommandsFrameTest = SampleFrameTest<>;

// The node of the tree's current item.
CXNode* CurrentNode(CXTree& tree)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    return tree.currentItem() != nullptr ? tree.GetItemNode(tree.currentItem()) : nullptr;
}




} // namespace

TEST_F(NodeCommandsFrameTest, InsertsFollowTheTreesSelectionAndSurviveASaveAndPruneTellsItsCount)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);

    // A bracket under the conditions container, selected in the conditions tree.
    frame->OnCommand(51445);
    CXTreeConditions* conditionsTree = frame->ConditionsTree();
    ASSERT_NE(conditionsTree, nullptr);
    ASSERT_GT(conditionsTree->topLevelItemCount(), 0);
    CXNode* conditions = app->GetLocalDomain()->GetConditionsContainer();
    Choose(*frame, *conditionsTree, conditionsTree->topLevelItem(0));
    ASSERT_EQ(CurrentNode(*conditionsTree), conditions);
    const std::vector<CXNode*> conditionsBefore = ChildrenOf(conditions);
    const std::vector<int32_t> logic = InsertMenuCommands(*frame);
    EXPECT_EQ(logic, (std::vector<int32_t>{40704, 40705, 40706, 40707}));
    frame->OnCommand(logic.at(0));
    const std::vector<CXNode*> brackets = NewChildren(conditions, conditionsBefore);
    ASSERT_EQ(brackets.size(), 1u);
    EXPECT_EQ(brackets[0]->GetSubFamily(), 17u);
    EXPECT_EQ(CurrentNode(*conditionsTree), brackets[0]);

    // A product of the Insert menu under the first DALI line, selected in the device tree.
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    Choose(*frame, tree, tree.currentItem());
    ASSERT_EQ(CurrentNode(tree), line);
    // The first product of the line's category popups, as the menu lists it.
    const std::vector<int32_t> offered = InsertMenuCommands(*frame);
    ASSERT_FALSE(offered.empty());
    const int32_t command = offered.front();
    ASSERT_TRUE(CProductCommandMap::IsProductCommand(command)) << command;
    const auto record = frame->ProductCommands().Find(command);
    ASSERT_TRUE(record.has_value());
    uint32_t free = 0;
    ASSERT_TRUE(dynamic_cast<CXParent*>(line)->FindFreeAddress(free));
    std::vector<CXNode*> before = ChildrenOf(line);
    frame->OnCommand(command);
    std::vector<CXNode*> added = NewChildren(line, before);
    ASSERT_GE(added.size(), 1u);
    EXPECT_EQ(added[0]->GetID(), free);
    EXPECT_EQ(added[0]->GetProductId().GetSubFamily(), record->product.GetSubFamily());
    EXPECT_EQ(added[0]->GetProductId().GetGtin(), record->product.GetGtin());
    EXPECT_EQ(CurrentNode(tree), added[0]);

    // With Shift held the dialog's count and description.
    Choose(*frame, tree, tree.currentItem()->parent());
    ASSERT_EQ(CurrentNode(tree), line);
    before = ChildrenOf(line);
    bool answered = false;
    AnswerInsertDialog("3", "Hall", answered);
    QTest::keyPress(frame->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    frame->OnCommand(command);
    QTest::keyRelease(frame->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(answered);
    added = NewChildren(line, before);
    ASSERT_EQ(added.size(), 3u);
    std::vector<std::string> names;
    std::vector<std::string> expected;
    const uint32_t base = dynamic_cast<CXParent*>(line)->GetAddressDisplayBase();
    for (CXNode* node : added) {
        names.push_back(node->GetName(1));
        // The model numbers a series by the addresses people see.
        expected.push_back("Hall " + std::to_string(node->GetID() + base));
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(CurrentNode(tree), added[0]) << "the line was expanded already";

    // Saved and opened again, the new nodes are there.
    const uint32_t bracketId = brackets[0]->GetID();
    std::vector<uint32_t> ids;
    for (CXNode* node : added)
        ids.push_back(node->GetID());
    frame->OnCommand(51504);
    ASSERT_EQ(frame->FileCommands().OpenDesignFile(sample, app), 0u);
    line = FirstLine();
    ASSERT_NE(line, nullptr);
    for (size_t i = 0; i < ids.size(); ++i) {
        CXNode* node = line->GetChild(ids[i]);
        ASSERT_NE(node, nullptr) << ids[i];
        EXPECT_EQ(node->GetName(1), expected[i]);
    }
    app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    CXNode* bracket = app->GetLocalDomain()->GetConditionsContainer()->GetChild(bracketId);
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->GetSubFamily(), 17u);

    // Pruning the whole system's logic tells it as a notification of its kind.
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(app, true));
    Choose(*frame, tree, tree.currentItem());
    ASSERT_EQ(CurrentNode(tree), app);
    const size_t first = GetUserNotifications().GetNotifications().size();
    frame->OnCommand(51971);
    const std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
    ASSERT_EQ(all.size(), first + 1);
    EXPECT_EQ(all.back().Type, 32);
    frame->CloseFrame();
}

// A tree's context menu holds the Insert popup itself: its entries are the
// builder's, not the main menu's Insert entry once more.
TEST_F(NodeCommandsFrameTest, AContextMenusInsertPopupHoldsTheItemsForTheNode)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(FirstLine(), true));
    Choose(*frame, tree, tree.currentItem());

    QMenu menu;
    CControlContext::FillMenu(menu, {MenuItem(51517, 1257)}, CControlContext::FrameTarget(*frame));
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* insert = menu.actions().front()->menu();
    ASSERT_NE(insert, nullptr);
    ASSERT_FALSE(insert->actions().isEmpty());
    for (QAction* action : insert->actions())
        EXPECT_NE(CCommandRegistry::CommandIdOf(*action), 51517) << action->text().toStdString();
    std::vector<int32_t> ids;
    CollectCommands(*insert, ids);
    EXPECT_EQ(ids, InsertMenuCommands(*frame));
    EXPECT_FALSE(ids.empty());
    frame->CloseFrame();
}

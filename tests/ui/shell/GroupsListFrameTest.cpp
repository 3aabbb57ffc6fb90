// The groups pane of the main window on the sample design: the local node's
// groups in the groups list, sorted by a header click, following a rename and
// a deletion made in the device tree, and Find going to the device tree; the
// pane's toolbar, and a group made and numbered there that a saved design
// keeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/DeviceRef.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/records/Entity.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "settings/MachineProfile.h"
#include "tests/support/FileWriteCounter.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XTreeDevice.h"
#include "ui/trees/GroupsList.h"
#include "ui/trees/ListDockingFrame.h"
#include "ui/trees/ListToolbar.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {
using sampleframe::CollectCommands;
using sampleframe::InsertMenuCommands;
using sampleframe::Choose;

using GroupsListFrameTest = SampleFrameTest<>;
using sampleframe::RowNamed;

void ClickHeader(CXList& list, int column)
{
    QHeaderView* header = list.ReportView().header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
}

// The frame's notification pump runs from its event loop.
bool Follows(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        QApplication::processEvents();
        return done();
    });
}

QLineEdit* OpenEditor(QWidget& view)
{
    for (QLineEdit* editor : view.findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// A click into a window of the frame: the desktop makes the clicked window
// the active one (the offscreen platform leaves that to the test).
void ClickAt(QWidget& viewport, const QPoint& at)
{
    viewport.window()->activateWindow();
    QApplication::setActiveWindow(viewport.window());
    QTest::mouseClick(&viewport, Qt::LeftButton, Qt::NoModifier, at);
}

void ClickRow(CXList& list, int row)
{
    QTreeView& view = list.ReportView();
    view.scrollTo(list.Model().index(row, 0));
    ClickAt(*view.viewport(), view.visualRect(list.Model().index(row, 0)).center());
}

// Lets the view's delayed label edit of the last click come, if it was armed:
// that timer runs for the double-click interval (with a coarse timer's slack).
void LetDelayedEditCome()
{
    bool passed = false;
    QTimer::singleShot(2 * QApplication::doubleClickInterval(), Qt::PreciseTimer, [&passed] { passed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&passed] { return passed; }, 30000));
}




std::vector<uint32_t> GroupNumbers(const CXParent* groups)
{
    std::vector<CXNode*> children;
    if (groups != nullptr)
        groups->GetChildren(children);
    std::vector<uint32_t> numbers;
    for (const CXNode* child : children)
        if (child != nullptr)
            numbers.push_back(child->GetID());
    return numbers;
}

// The user level for the test's span, as it was afterwards.
struct UserLevel {
    explicit UserLevel(uint32_t mode) { GetApplicationState().SetUserMode(mode); }
    ~UserLevel() { GetApplicationState().SetUserMode(saved); }
    const uint32_t saved = GetApplicationState().GetUserMode();
};

} // namespace

TEST_F(GroupsListFrameTest, OnANewDesignGroupsInsertedUnderARouterInTheDeviceTreeAreListedInTheGroupsPane)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(51451));
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    frame->OnCommand(51501); // File > New
    // The routers' groups show in the device tree from level 3.
    UserLevel level(kUserLevelLowest << 2);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->GetRouters().empty()) << "a new design";

    // A router inserted under the system, as the Insert menu offers it.
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    ASSERT_GT(tree.topLevelItemCount(), 0);
    Choose(*frame, tree, tree.topLevelItem(0));
    const std::vector<int32_t> routers = InsertMenuCommands(*frame);
    ASSERT_FALSE(routers.empty());
    frame->OnCommand(routers.front());
    ASSERT_EQ(app->GetRouters().size(), 1u);
    CXParent* routerGroups = app->GetRouters()[0]->GetGroupsContainer();
    ASSERT_NE(routerGroups, nullptr);

    // Two groups inserted into the router's groups.
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(routerGroups, true));
    for (int i = 0; i < 2; ++i) {
        Choose(*frame, tree, tree.currentItem());
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
            ASSERT_EQ(tree.GetItemNode(tree.currentItem()), routerGroups);
        }
        ASSERT_EQ(InsertMenuCommands(*frame), std::vector<int32_t>{41000});
        frame->OnCommand(41000);
        ASSERT_TRUE(frame->ShowNodeInDeviceTree(routerGroups, true));
    }
    const std::vector<uint32_t> numbers = {1, 2};
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        EXPECT_EQ(GroupNumbers(routerGroups), numbers) << "group numbers start at 1";
        EXPECT_EQ(GroupNumbers(app->GetLocalDomain()->GetGroupsContainer()), (std::vector<uint32_t>{0, 1, 2}))
            << "the design's groups";
    }

    // The groups pane lists them beside Ungrouped, without a press of New.
    EXPECT_TRUE(Follows([&] { return list->Model().rowCount() == 3; })) << list->Model().rowCount();
    std::vector<uint32_t> listed;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
    for (int row = 0; row < list->Model().rowCount(); ++row)
        if (const CXNode* node = ObjectRefs::Resolve(list->Model().RowAt(row).ref); node != nullptr && node->GetID() != 0)
            listed.push_back(node->GetID());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, numbers);
}

TEST_F(GroupsListFrameTest, TheGroupsPaneListsTheGroupsAndFollowsTheDeviceTree)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(51451));
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CCmdHandler::PaneTargetOf(list), list);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    CXParent* groups = app->GetLocalDomain()->GetGroupsContainer();
    ASSERT_NE(groups, nullptr);
    CXNode* offices = groups->GetChild(sampledesign::kSampleGroups[0]);
    CXNode* corridor = groups->GetChild(sampledesign::kSampleGroups[1]);
    ASSERT_NE(offices, nullptr);
    ASSERT_NE(corridor, nullptr);
    ASSERT_NE(RowNamed(*list, "Sample offices"), -1);
    ASSERT_NE(RowNamed(*list, "Sample corridor"), -1);

    ClickHeader(*list, 0);
    EXPECT_LT(RowNamed(*list, "Sample offices"), RowNamed(*list, "Sample corridor")) << "descending first";
    ClickHeader(*list, 0);
    EXPECT_LT(RowNamed(*list, "Sample corridor"), RowNamed(*list, "Sample offices"));

    // Renamed in place in the list; the row shows the name once the node's
    // update has come through the frame's pump.
    const int officesRow = RowNamed(*list, "Sample offices");
    list->ReportView().selectionModel()->select(list->Model().index(officesRow, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->OnForwardCommand(51817, 1);
    QLineEdit* editor = OpenEditor(list->ReportView());
    ASSERT_NE(editor, nullptr);
    editor->setText("Sample reception");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(Follows([&] { return RowNamed(*list, "Sample reception") != -1; })) << "the list follows the rename";
    EXPECT_EQ(offices->GetName(), "Sample reception");
    EXPECT_EQ(RowNamed(*list, "Sample offices"), -1);

    // Deleted as the device tree deletes a node (the device tree does not
    // show the local node's groups): the router hears of it, then the parent
    // deletes it.
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        corridor->SyncToRouter();
        groups->DeleteChildNode(corridor, 6);
    }
    EXPECT_TRUE(Follows([&] { return RowNamed(*list, "Sample corridor") == -1; })) << "the list follows the deletion";
    EXPECT_NE(RowNamed(*list, "Sample reception"), -1);

    // Find hands the group's reference to the frame, which shows it where a
    // tree holds it; no tree shows the local node's groups.
    const int row = RowNamed(*list, "Sample reception");
    ASSERT_NE(row, -1);
    list->ReportView().selectionModel()->select(list->Model().index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::string reference;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        reference = offices->GetIdentifierText();
    }
    EXPECT_FALSE(frame->GoToReference(reference, true));
    list->Find();

    // A router's copy of a group is in the device tree: its reference selects it there alone.
    CXNode* routerGroup = app->GetRouters()[0]->GetGroupsContainer()->GetChild(sampledesign::kSampleGroups[0]);
    ASSERT_NE(routerGroup, nullptr);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTree& tree = frame->DeviceTreeFrame()->Tree();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        reference = routerGroup->GetIdentifierText();
    }
    ASSERT_EQ(reference.front(), 'D');
    EXPECT_TRUE(frame->GoToReference(reference, true));
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.GetItemNode(tree.currentItem()), routerGroup);
    EXPECT_EQ(tree.GetSelectedRefs().size(), 1u);
    // A routing entry's reference selects its row in the routing view.
    EXPECT_TRUE(frame->GoToReference("R.1", true));
    ASSERT_NE(frame->RoutingView(), nullptr);
    EXPECT_EQ(frame->RoutingView()->GetSelectedNode(), DeviceRef("R.1").Resolve(app));
}

TEST_F(GroupsListFrameTest, AGroupMadeAndNumberedInThePaneIsThereAfterSavingAndOpeningAgain)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(51451));
    auto* list = dynamic_cast<CGroupsList*>(frame->GroupsList());
    ASSERT_NE(list, nullptr);
    auto* dock = dynamic_cast<CListDockingFrame*>(list->parentWidget());
    ASSERT_NE(dock, nullptr) << "the list lives in the pane's docking frame";
    EXPECT_EQ(CCmdHandler::PaneTargetOf(dock), list) << "the frame's commands reach the list";
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    CXParent* groups = app->GetLocalDomain()->GetGroupsContainer();

    // The toolbar's buttons in their order, each with its text; Show keys hidden at the root.
    std::vector<int32_t> ids;
    std::vector<QAction*> buttons;
    for (QAction* action : dock->Toolbar()->actions()) {
        if (action->isSeparator())
            continue;
        ids.push_back(action->data().toInt());
        buttons.push_back(action);
        EXPECT_FALSE(action->toolTip().isEmpty()) << action->data().toInt();
    }
    const std::vector<int32_t> expected = {52911, 52912, 52920, 52913, 52914, 52915,
                                           52916, 52917, 52918, 52921, 52922, 52923};
    ASSERT_EQ(ids, expected);
    EXPECT_FALSE(buttons[CListToolbar::kShowKeysIndex]->isVisible());
    EXPECT_TRUE(dock->FindToolbarControl(52911)->isEnabled());
    EXPECT_FALSE(dock->FindToolbarControl(52912)->isEnabled()) << "nowhere to go back to";
    EXPECT_TRUE(dock->FindToolbarControl(52923)->isEnabled());

    // New group: its number is open for typing at once.
    QWidget* newGroup = dock->Toolbar()->widgetForAction(dock->FindToolbarControl(52911));
    ASSERT_NE(newGroup, nullptr);
    QTest::mouseClick(newGroup, Qt::LeftButton);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(Follows([&] { return (editor = OpenEditor(list->ReportView())) != nullptr; }));
    editor->setText("77");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(Follows([&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        return groups->GetChildNode(77) != nullptr;
    }));
    int made = -1;
    EXPECT_TRUE(Follows([&] {
        for (int row = 0; row < list->Model().rowCount(); ++row)
            if (list->Model().RowAt(row).texts[1].toStdString() == "77")
                made = row;
        return made != -1;
    }));

    // The offices' members, then back.
    const int offices = RowNamed(*list, "Sample offices");
    ASSERT_NE(offices, -1);
    const QPoint at = list->ReportView().visualRect(list->Model().index(offices, 0)).center();
    QTest::mouseClick(list->ReportView().viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->ReportView().viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(Follows([&] { return list->SourcePath().Size() == 2; }));
    size_t members = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        members = groups->GetChild(sampledesign::kSampleGroups[0])->GetAssociatedNodes().size();
    }
    EXPECT_GT(list->Model().rowCount(), 0);
    EXPECT_LE(static_cast<size_t>(list->Model().rowCount()), members);
    EXPECT_TRUE(buttons[CListToolbar::kShowKeysIndex]->isVisible());
    // Show keys lists the group's keys too, and a second click hides them.
    const auto shownKeys = [&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        int shown = 0;
        for (CXNode* member : groups->GetChild(sampledesign::kSampleGroups[0])->GetAssociatedNodes())
            if (member != nullptr && member->GetFamily() == 24 && list->RowOf(member) >= 0)
                ++shown;
        return shown;
    };
    EXPECT_EQ(shownKeys(), 0);
    const int withoutKeys = list->Model().rowCount();
    QWidget* showKeys = dock->Toolbar()->widgetForAction(buttons[CListToolbar::kShowKeysIndex]);
    ASSERT_NE(showKeys, nullptr);
    QTest::mouseClick(showKeys, Qt::LeftButton);
    ASSERT_TRUE(Follows([&] { return list->Model().rowCount() > withoutKeys; }));
    EXPECT_GT(shownKeys(), 0) << "the sample's offices have keys";
    EXPECT_EQ(list->Model().rowCount(), withoutKeys + shownKeys());
    EXPECT_TRUE(buttons[CListToolbar::kShowKeysIndex]->isChecked());
    QTest::mouseClick(showKeys, Qt::LeftButton);
    ASSERT_TRUE(Follows([&] { return list->Model().rowCount() == withoutKeys; }));
    EXPECT_EQ(shownKeys(), 0);
    EXPECT_TRUE(dock->FindToolbarControl(52912)->isEnabled());
    EXPECT_FALSE(dock->FindToolbarControl(52911)->isEnabled()) << "no groups are made inside a group";
    QTest::mouseClick(dock->Toolbar()->widgetForAction(dock->FindToolbarControl(52912)), Qt::LeftButton);
    EXPECT_EQ(list->SourcePath().Size(), 1u);
    EXPECT_NE(RowNamed(*list, "Sample corridor"), -1);

    // Saved and opened again, the list shows the new group of the new root.
    frame->OnCommand(51504);
    ASSERT_EQ(frame->FileCommands().OpenDesignFile(sample, app), 0u);
    app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    groups = app->GetLocalDomain()->GetGroupsContainer();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
        ASSERT_NE(groups->GetChildNode(77), nullptr);
    }
    ASSERT_EQ(frame->GroupsList(), list);
    EXPECT_TRUE(Follows([&] {
        for (int row = 0; row < list->Model().rowCount(); ++row)
            if (list->Model().RowAt(row).texts[1].toStdString() == "77")
                return true;
        return false;
    }));
    frame->CloseFrame();
}

namespace {

// The members of a group opened in the pane show each luminaire's type by
// its product's name.
TEST_F(GroupsListFrameTest, AnOpenedGroupListsItsLuminairesWithTheirProductsNames)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->ShowPane(51451));
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Follows([&] { return RowNamed(*list, "Sample offices") != -1 && list->ReportView().isVisible(); }));
    const int row = RowNamed(*list, "Sample offices");
    // As the view reports a double click on the group's row.
    emit list->ReportView().doubleClicked(list->Model().index(row, 0));
    ASSERT_TRUE(Follows([&] { return RowNamed(*list, "Sample luminaire 1.1") != -1; })) << "the group is open";

    for (const char* name : {"Sample luminaire 1.1", "Sample luminaire 1.3"}) {
        SCOPED_TRACE(name);
        CXNode* luminaire = nullptr;
        std::string product;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupsListFrameTest");
            luminaire = sampleframe::FindNamed(sampleframe::FirstLine(), name);
            ASSERT_NE(luminaire, nullptr);
            product = luminaire->GetProductInfo()->GetTypeName();
        }
        const std::string type = list->Model().RowAt(RowNamed(*list, name)).texts[2].toStdString();
        EXPECT_EQ(type, product);
        EXPECT_EQ(type.find("GTIN"), std::string::npos) << type;
        EXPECT_EQ(type.find("SubFamily"), std::string::npos) << type;
    }
}

} // namespace

// The lists keep their column widths in the machine profile when they close;
// widths that did not change leave the file as it was.
TEST_F(GroupsListFrameTest, ClosingWithTheWidthsUnchangedLeavesTheMachineProfileAlone)
{
    const std::string profile = GetMachineProfile().GetFilePath();
    FileWriteCounter writes(profile);
    ASSERT_TRUE(writes.IsWatching());
    std::vector<std::string> stored;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        auto frame = OpenSample();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->ShowPane(51451));
        ASSERT_NE(frame->GroupsList(), nullptr);
        frame->CloseFrame();
        frame.reset();
        const int written = writes.Take();
        stored.push_back(GetMachineProfile().GetString("Groups list columns width", "none"));
        // The first close may add the entries; the next ones store the same widths.
        if (start > 0) {
            EXPECT_EQ(written, 0);
        }
    }
    EXPECT_NE(stored.front(), "none") << "the widths are stored";
    EXPECT_EQ(stored[1], stored[0]);
}

// The corridor clicked in the list, then a line in the device tree; a click
// back on the corridor, still the selected row, brings the focus back and
// opens no rename box; a further click on it, the list holding the focus,
// does.
TEST_F(GroupsListFrameTest, AClickThatBringsTheFocusBackStartsNoRename)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_TRUE(frame->ShowPane(51451));
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    QTreeView& view = list->ReportView();
    const int corridor = RowNamed(*list, "Sample corridor");
    ASSERT_NE(corridor, -1);
    ClickRow(*list, corridor);
    ASSERT_TRUE(view.hasFocus());
    ASSERT_TRUE(view.selectionModel()->isRowSelected(corridor, QModelIndex()));
    LetDelayedEditCome();
    ASSERT_EQ(OpenEditor(view), nullptr) << "the click that brings the focus into the list is no rename";

    CXNode* line = sampleframe::FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, false));
    QTreeWidgetItem* lineItem = tree.FindNodeItem(line);
    ASSERT_NE(lineItem, nullptr);
    const QRect rect = tree.visualItemRect(lineItem);
    ClickAt(*tree.viewport(), QPoint(rect.left() + 30, rect.center().y()));
    ASSERT_TRUE(tree.hasFocus());
    ASSERT_TRUE(view.selectionModel()->isRowSelected(corridor, QModelIndex())) << "the list keeps its selection";

    ClickRow(*list, corridor);
    ASSERT_TRUE(view.hasFocus());
    LetDelayedEditCome();
    EXPECT_EQ(OpenEditor(view), nullptr) << "the click that brought the focus back is no rename";

    ClickRow(*list, corridor);
    QLineEdit* editor = nullptr;
    EXPECT_TRUE(Follows([&] { return (editor = OpenEditor(view)) != nullptr; }))
        << "a click on the selected row of the focused list renames";
    if (editor != nullptr)
        QTest::keyClick(editor, Qt::Key_Escape);
    frame->CloseFrame();
}

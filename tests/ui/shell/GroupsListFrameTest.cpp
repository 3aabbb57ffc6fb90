// The groups pane of the main window on the sample design: the local node's
// groups in the node list, sorted by a header click, following a rename and a
// deletion made in the device tree, and Find going to the device tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {

using GroupsListFrameTest = SampleFrameTest<>;

std::vector<std::string> Names(const CXList& list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.Model().rowCount(); ++row)
        names.push_back(list.Model().RowAt(row).texts[0].toStdString());
    return names;
}

int RowNamed(const CXList& list, const std::string& name)
{
    const std::vector<std::string> names = Names(list);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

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

} // namespace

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
    EXPECT_FALSE(frame->GoToReference("R.1", true)) << "no routing view yet";
}

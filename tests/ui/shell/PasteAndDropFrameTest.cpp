// Paste and drop in the main window on the sample design: a DALI device copied
// in the device tree with Ctrl+C and pasted with Ctrl+V on another of its
// product gives it its
// settings and keeps its address; a device dropped on a group in the Groups
// pane joins it; both hold after the design is saved and opened again. A
// product of the device palette dropped on a line is inserted at the line's
// first free address.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "platform/Thread.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/NodeSearch.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DevicePalette.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/MyDropTarget.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {

using nodesearch::ChildrenOf;
using nodesearch::NewChildren;
using sampleframe::AnswerInsertDialog;
using sampleframe::Activate;
using sampleframe::RowNamed;

class PasteAndDropFrameTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        // The rules ask their questions on the main thread under the global lock.
        SetMainThreadID(platform::CurrentThreadId());
        // As an ordinary start leaves it: a load keeps its groups in the system's membership list.
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_StartUpMode);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        SampleFrameTest<>::TearDown();
    }

    const int32_t m_StartUpMode = GetApplicationState().GetStartUpMode();
};

CSysXRoot* AppRoot()
{
    return dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
}

// The first DALI line, as a container.
CXParent* FirstLine()
{
    return dynamic_cast<CXParent*>(sampleframe::FirstLine());
}

CXNode* CorridorOf(CSysXRoot* root)
{
    CXParent* groups = root != nullptr ? root->GetLocalDomain()->GetGroupsContainer() : nullptr;
    return groups != nullptr ? groups->GetChild(sampledesign::kSampleGroups[1]) : nullptr;
}

// The Edit menu, as it opens, lists the command.
bool EditMenuHas(CCmdHandler& frame, int32_t commandId)
{
    QMenu* edit = frame.Bars().Popup(1);
    frame.Bars().FillGroupMenu(*edit, 51516);
    for (const QAction* action : edit->actions())
        if (CCommandRegistry::CommandIdOf(*action) == commandId)
            return true;
    return false;
}

// Two devices of one product on the line: the source and the target of the paste.
bool SameProductPair(CXParent* line, CXNode*& source, CXNode*& target)
{
    const std::vector<CXNode*> devices = ChildrenOf(line);
    for (size_t i = 0; i < devices.size(); ++i)
        for (size_t j = i + 1; j < devices.size(); ++j)
            if (devices[i]->GetFamily() == devices[j]->GetFamily() &&
                devices[i]->GetSubFamily() == devices[j]->GetSubFamily() &&
                devices[i]->GetGTIN() == devices[j]->GetGTIN()) {
                source = devices[i];
                target = devices[j];
                return true;
            }
    return false;
}

} // namespace

TEST_F(PasteAndDropFrameTest, APastedDeviceTakesTheSettingsAndADroppedOneJoinsTheGroupAndBothAreSaved)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXParent* line = FirstLine();
    ASSERT_NE(line, nullptr);
    CXNode* source = nullptr;
    CXNode* target = nullptr;
    ASSERT_TRUE(SameProductPair(line, source, target)) << "the sample's first line has two devices of one product";
    const uint32_t targetAddress = target->GetID();
    const uint32_t sourceAddress = source->GetID();
    const std::string copiedName = "Copied over";
    source->SetName(copiedName, true);

    // Copied in the tree, pasted on the other device; the copy is confirmed.
    ASSERT_TRUE(tree.ShowNode(source, true, true));
    Activate(*frame, tree);
    ASSERT_NE(frame->GetActivePaneWnd(), nullptr) << "the device tree's pane is the active one";
    // The frame's keys hand the edit commands to the active pane.
    EXPECT_TRUE(EditMenuHas(*frame, 57634)) << "the Edit menu offers Copy";
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(tree.ShowNode(target, true, true));
    dialogs.buttonAnswers = {6};
    EXPECT_TRUE(EditMenuHas(*frame, 57637)) << "once copied, the Edit menu offers Paste";
    QTest::keyClick(&tree, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs.buttonQuestions.size(), 1u) << "the copy is confirmed once";
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_EQ(line->GetChild(targetAddress), target) << "the target stays where it was";
        EXPECT_EQ(target->GetName(), copiedName);
        EXPECT_EQ(line->GetChild(sourceAddress), source);
    }

    // The source dropped on the corridor in the Groups pane joins it.
    ASSERT_TRUE(frame->ShowPane(51451));
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    CXNode* corridor = CorridorOf(AppRoot());
    ASSERT_NE(corridor, nullptr);
    const uint32_t corridorGroup = corridor->GetID();
    ASSERT_FALSE(source->IsInGroup(corridorGroup, 0));
    const int row = RowNamed(*list, "Sample corridor");
    ASSERT_NE(row, -1);
    std::unique_ptr<QMimeData> data;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        data = CClipboardDataWrapper::Get().AttachObjectRefList({ObjectRefs::RefFor(source)},
                                                                CClipboardDataWrapper::SourceIdOf(&tree));
    }
    ASSERT_NE(data, nullptr);
    QAbstractItemView& view = list->ReportView();
    view.scrollTo(list->Model().index(row, 0));
    QApplication::processEvents();
    const QPoint point = view.visualRect(list->Model().index(row, 0)).center();
    ASSERT_EQ(view.indexAt(point).row(), row) << "the point is on the corridor's row";
    EXPECT_EQ(list->OnDragOver(data.get(), 0, point), CMyDropTarget::kEffectMove);
    EXPECT_NE(list->OnDrop(data.get(), CMyDropTarget::kEffectMove, point), 0u);
    EXPECT_TRUE(source->IsInGroup(corridorGroup, 0));

    // Saved and opened again: both hold.
    frame->OnCommand(51504);
    frame->CloseFrame();
    frame.reset();
    auto again = OpenSample();
    ASSERT_NE(again, nullptr);
    CXParent* reopenedLine = FirstLine();
    ASSERT_NE(reopenedLine, nullptr);
    CXNode* pasted = reopenedLine->GetChild(targetAddress);
    CXNode* dropped = reopenedLine->GetChild(sourceAddress);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(pasted->GetName(), copiedName);
    EXPECT_TRUE(dropped->IsInGroup(corridorGroup, 0));
    again->CloseFrame();
}

TEST_F(PasteAndDropFrameTest, APaletteProductDroppedOnALineIsInsertedAtItsFirstFreeAddress)
{
    GetApplicationState().SetUserMode(0x8000000);
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51469);
    DevicePalette* palette = frame->Palette();
    ASSERT_NE(palette, nullptr);
    frame->OnCommand(51440);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXParent* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    Activate(*frame, tree);
    QTreeWidgetItem* gear = palette->FindCategoryItem(4);
    ASSERT_NE(gear, nullptr);
    ASSERT_GT(gear->childCount(), 0);
    const std::unique_ptr<QMimeData> data = palette->MakeDragData(gear->child(0));
    ASSERT_NE(data, nullptr);

    uint32_t firstFree = 0;
    const size_t before = line->GetChildCount();
    ASSERT_TRUE(line->FindFreeAddress(firstFree));
    QTreeWidgetItem* lineItem = tree.FindNodeItem(line);
    ASSERT_NE(lineItem, nullptr);
    const QPoint point = tree.visualItemRect(lineItem).center();
    EXPECT_EQ(tree.OnDragOver(data.get(), 0, point), CMyDropTarget::kEffectCopy);
    EXPECT_NE(tree.OnDrop(data.get(), CMyDropTarget::kEffectCopy, point), 0u);
    CXNode* inserted = line->GetChild(firstFree);
    ASSERT_NE(inserted, nullptr) << "a device at the line's first free address";
    EXPECT_GT(line->GetChildCount(), before);

    // With Shift held the insert dialog decides how many and their description.
    const std::vector<CXNode*> present = ChildrenOf(line);
    bool answered = false;
    AnswerInsertDialog("2", "Spare", answered);
    QTest::keyPress(frame->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(tree.OnDragOver(data.get(), CMyDropTarget::kKeyShift, point), CMyDropTarget::kEffectCopy);
    EXPECT_NE(tree.OnDrop(data.get(), CMyDropTarget::kEffectCopy, point), 0u);
    QTest::keyRelease(frame->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(answered);
    const std::vector<CXNode*> added = NewChildren(line, present);
    ASSERT_EQ(added.size(), 2u);
    for (const CXNode* node : added)
        EXPECT_EQ(node->GetName(1).rfind("Spare", 0), 0u) << node->GetName(1);
    frame->CloseFrame();
}

// The frame's identify commands on the sample design: F3 without a node
// tells the user, on a node that is not live hardware only reports, and on a
// live one shows the identify pane toggling the node; 51602 stops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QTreeWidget>

#include <string>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimers.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "tests/ui/shell/ShellFakes.h"
#include "ui/grids/IdentifyView.h"
#include "ui/kit/GridViewState.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/PaneManager.h"
#include "tests/support/WaitUntil.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using sampleframe::FirstLine;

// A base fixture for the tests that run the identify commands on the sample's main window.
// ChooseFirstDevice makes a device the active selection, and null means it failed, so callers
// assert on the result before using the node.
class IdentifyCommandsTest : public SampleFrameTest<ShownQuestions> {
protected:
    // The first device of the sample's first line, current in the device tree, which is the active pane.
    CXNode* ChooseFirstDevice(CCmdHandler& frame)
    {
        frame.OnCommand(51440);
        // EXPECT records the failure and carries on, because gtest's ASSERT macros return without
        // a value and cannot be used in a function that returns a pointer. The check below then
        // leaves early.
        EXPECT_NE(frame.DeviceTreeFrame(), nullptr);
        if (frame.DeviceTreeFrame() == nullptr)
            return nullptr;
        CXNode* line = FirstLine();
        // Looks the child up by its address first. If that gives nothing, the first entry of the
        // line's child list is taken instead.
        CXNode* device = line != nullptr ? line->GetChild(line->GetFirstChildAddress()) : nullptr;
        if (device == nullptr) {
            std::vector<CXNode*> children;
            if (auto* parent = dynamic_cast<CXParent*>(line); parent != nullptr && parent->GetChildren(children) > 0)
                device = children.front();
        }
        EXPECT_NE(device, nullptr);
        if (device == nullptr || !frame.ShowNodeInDeviceTree(device, true))
            return nullptr;
        CXTree& tree = frame.DeviceTreeFrame()->Tree();
        // The window is activated before the tree gets the focus, since Qt gives a widget the
        // keyboard focus only in an active window. Without it the command would not find its node
        // through the tree.
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        tree.setFocus();
        return device;
    }
};

TEST_F(IdentifyCommandsTest, F3WithoutANodeTellsTheUser)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    // The focus rests on the frame itself and not in a pane, so no selected node is at hand for
    // the command.
    frame->setFocus();
    // Drops what was recorded while the sample opened, so that the single dialog counted below
    // belongs to the command.
    dialogs.shown.clear();
    frame->OnCommand(51605);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, GetLang().GetText(991));
    // Looks for text 990 inside the content, which may hold more than that text.
    EXPECT_NE(dialogs.shown[0].content.find(GetLang().GetText(990)), std::string::npos);
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    frame->CloseFrame();
}

TEST_F(IdentifyCommandsTest, F3OnANodeThatIsNotLiveOnlyReports)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CXNode* device = ChooseFirstDevice(*frame);
    ASSERT_NE(device, nullptr);
    // Guards the premise: with a live device this test would take the other path, the one that
    // opens the pane.
    ASSERT_FALSE(device->IsOnlineHardware());
    CaptureLog();
    dialogs.shown.clear();
    frame->OnCommand(51605);
    EXPECT_EQ(LinesContaining("Assert in file CmdHandler").size(), 1u);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    // The view may be absent or may exist already; either will do as long as this device did not
    // become its subject.
    EXPECT_TRUE(frame->IdentifyView() == nullptr || frame->IdentifyView()->Model().GetNode() != device);
    frame->CloseFrame();
}

TEST_F(IdentifyCommandsTest, F3OnALiveNodeShowsThePaneTogglingAndStopEndsIt)
{
    // Declared before the frame, so it is in place when the window is built and is destroyed after
    // it.
    ManualTimers timers;
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CXNode* device = ChooseFirstDevice(*frame);
    ASSERT_NE(device, nullptr);
    {
        // The flag changes under the global node lock, and the inner braces release that lock
        // before the command runs.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        device->SetFlag(CXNode::Live, true);
    }
    ASSERT_TRUE(device->IsOnlineHardware());
    // Noted before the command, because opening the identify pane could take the focus away from
    // the tree.
    QWidget* active = frame->GetActivePaneWnd();
    frame->OnCommand(51605);
    ASSERT_NE(frame->IdentifyView(), nullptr) << "pane 51458 holds the identify view";
    QWidget* pane = frame->Panes().FindPane(CIdentifyView::kPaneId);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(frame->IdentifyView()->Model().GetNode(), device);
    // The state is 2 while the live node is being identified, and 0 before the start and after the
    // stop.
    EXPECT_EQ(GetGridViewState().identifyState, 2u);
    EXPECT_EQ(frame->GetActivePaneWnd(), active) << "the focus goes back to the pane the node came from";

    frame->OnCommand(51602);
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    // The view outlives the stop, so its model can still be asked; a timer left running would go
    // on toggling the node.
    EXPECT_FALSE(frame->IdentifyView()->Model().IsTimerRunning());
    frame->CloseFrame();
}

} // namespace

namespace {

// The pane is opened before the device is chosen, so the view is there to follow the selection.
// Its subject changes while the state stays 0, as choosing a node must not start the identifying.
TEST_F(IdentifyCommandsTest, ANodeChosenInTheDeviceTreeBecomesTheSubjectWithoutSignalling)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51673);
    ASSERT_NE(frame->IdentifyView(), nullptr);
    CXNode* device = ChooseFirstDevice(*frame);
    ASSERT_NE(device, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->IdentifyView()->Model().GetNode(), device);
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    frame->CloseFrame();
    // The state is reached without the frame, so it is read once more to show that closing left no
    // identifying behind.
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
}

TEST_F(IdentifyCommandsTest, TheIdentifyPaneOpensWithRoomForItsPictureAndItems)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->resize(1280, 900);
    // Opened again after it was closed, too.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frame->OnCommand(51673);
        // View and dock are looked up anew in each round, so the second round checks what the
        // reopened pane holds.
        CIdentifyView* view = frame->IdentifyView();
        ASSERT_NE(view, nullptr);
        QDockWidget* dock = frame->Panes().FindPane(51458);
        ASSERT_NE(dock, nullptr);
        EXPECT_FALSE(dock->isFloating());
        // The picture and at least a few rows of the items below it.
        EXPECT_TRUE(WaitUntil([&] {
            QApplication::processEvents();
            // Size and visibility settle only as events are handled, hence the polling. The height
            // must leave 100 pixels beyond the picture.
            return view->isVisible() && view->height() >= CIdentifyView::kPictureHeight + 100 && view->width() >= 150;
        })) << "the pane is " << view->width() << " x " << view->height();
        dock->close();
        // Waits until the pane is really hidden; otherwise the next round could pass on the pane
        // that was still open.
        ASSERT_TRUE(WaitUntil([&] {
            QApplication::processEvents();
            return !dock->isVisible();
        }));
    }
    frame->CloseFrame();
}

} // namespace

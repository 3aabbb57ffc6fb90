// The frame's node windows: one node-data window and one send-command window
// per node, a second request bringing up the open one, a closed window leaving
// its list, and the node-data windows deleted when the frame closes.
#include "ui/shell/NodeDialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "subnets/DaliSubnet.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "ui/diagnostics/DlgSendCommand.h"
#include "ui/diagnostics/GridE2Dialog.h"

namespace {

// Each test gets its own window lists and a small node tree. The tree's device and router serve
// the node-data tests, and line, a node of the DALI subnet kind, serves the send-command tests.
class NodeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        tree = std::make_unique<standin::StandInTree>();
        // The tree takes the new node by unique_ptr, so line is only borrowed and must not be used
        // once the tree is reset.
        line = tree->Add(tree->router, std::make_unique<standin::StandInNode>(standin::kDaliSubnetKind, 0));
    }
    void TearDown() override
    {
        // The window lists go first, while the nodes that their windows were opened for still
        // exist.
        dialogs.reset();
        tree.reset();
    }
    // No event loop runs in these tests, so a deletion posted by deleteLater stays pending until
    // it is sent here. The null receiver means the pending deletions of all objects.
    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QApplication& app = TestQtApp(); // before any window
    QWidget frame;
    std::unique_ptr<CNodeDialogs> dialogs = std::make_unique<CNodeDialogs>();
    std::unique_ptr<standin::StandInTree> tree;
    CXNode* line = nullptr;
};

TEST_F(NodeDialogsTest, ASecondRequestForANodeBringsUpItsOpenWindow)
{
    CGridE2Dialog* first = dialogs->ShowNodeData(&frame, *tree->device);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), &frame);
    // Hiding the window first shows that the second request makes it visible again and does not
    // merely return the same pointer.
    first->hide();
    EXPECT_EQ(dialogs->ShowNodeData(&frame, *tree->device), first);
    EXPECT_TRUE(first->isVisible());
    CGridE2Dialog* other = dialogs->ShowNodeData(&frame, *tree->router);
    EXPECT_NE(other, first);
    // Three requests for two nodes leave two entries: the repeated one for the device added none.
    EXPECT_EQ(dialogs->GetNodeDataCount(), 2u);

    CDlgSendCommand* send = dialogs->ShowSendCommand(&frame, *line);
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->isVisible());
    EXPECT_EQ(dialogs->ShowSendCommand(&frame, *line), send);
    EXPECT_EQ(dialogs->GetSendCommandCount(), 1u);
}

TEST_F(NodeDialogsTest, AClosedWindowLeavesItsListAndIsDeleted)
{
    // A QPointer turns null when its object is destroyed, so it can still be tested after the
    // deletion.
    QPointer<CGridE2Dialog> data = dialogs->ShowNodeData(&frame, *tree->device);
    QPointer<CDlgSendCommand> send = dialogs->ShowSendCommand(&frame, *line);
    data->close();
    send->close();
    // The lists are already empty here, before the deferred deletions are run.
    EXPECT_EQ(dialogs->GetNodeDataCount(), 0u);
    EXPECT_EQ(dialogs->GetSendCommandCount(), 0u);
    RunDeferredDeletes();
    EXPECT_TRUE(data.isNull());
    EXPECT_TRUE(send.isNull());
    EXPECT_NE(dialogs->ShowNodeData(&frame, *tree->device), nullptr) << "a new window for the node";

    // A window the lists do not hold is a fault of the caller.
    const size_t before = AllAsserts();
    EXPECT_EQ(dialogs->OnNodeDataDialogClosed(nullptr), 0);
    // A real window that was not opened through the lists is refused just as null is.
    CGridE2Dialog stranger(nullptr);
    EXPECT_EQ(dialogs->OnNodeDataDialogClosed(&stranger), 0);
    EXPECT_EQ(dialogs->OnSendCommandDialogClosed(nullptr), 0);
    // One assert for each of the three refused calls; the count below stays at the one window
    // reopened above.
    EXPECT_EQ(AllAsserts(), before + 3);
    EXPECT_EQ(dialogs->GetNodeDataCount(), 1u);
}

TEST_F(NodeDialogsTest, OnlyADaliLineGetsASendCommandWindow)
{
    // The assert count is compared with its earlier value, since only the difference belongs to
    // this call.
    const size_t before = AllAsserts();
    EXPECT_EQ(dialogs->ShowSendCommand(&frame, *tree->device), nullptr);
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_EQ(dialogs->GetSendCommandCount(), 0u);
}

TEST_F(NodeDialogsTest, TheFramesCloseDeletesTheNodeDataWindows)
{
    QPointer<CGridE2Dialog> device = dialogs->ShowNodeData(&frame, *tree->device);
    QPointer<CGridE2Dialog> router = dialogs->ShowNodeData(&frame, *tree->router);
    QPointer<CDlgSendCommand> send = dialogs->ShowSendCommand(&frame, *line);
    dialogs->DeleteAll();
    // The pointers are null without RunDeferredDeletes, so DeleteAll has to destroy these windows
    // before it returns.
    EXPECT_TRUE(device.isNull());
    EXPECT_TRUE(router.isNull());
    EXPECT_EQ(dialogs->GetNodeDataCount(), 0u);
    EXPECT_FALSE(send.isNull()) << "the send-command windows go with the frame's window";

    // A window the frame destroyed with itself is no longer in the way.
    delete send.data();
    EXPECT_NE(dialogs->ShowSendCommand(&frame, *line), nullptr);
    // One and not two: the destroyed window no longer counts.
    EXPECT_EQ(dialogs->GetSendCommandCount(), 1u);
}

} // namespace

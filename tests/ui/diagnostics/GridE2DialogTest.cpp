// The node-data window on a sample node: its title names the node, its grid
// holds the node's fields, it follows a change of the node through the pump
// and shows no fields once the node has gone.
#include "ui/diagnostics/GridE2Dialog.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "foundation/ObserverNotification.h"
#include "model/NodeData.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "ui/diagnostics/GridE2DialogRules.h"

namespace {

class GridE2DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        TestQtApp();
        standin::RegisterStandInProducts();
        tree = std::make_unique<standin::StandInTree>();
    }
    void TearDown() override { tree.reset(); }
    // Gives an empty string where the grid has no item, so a missing cell fails its comparison
    // instead of dereferencing null.
    static QString Cell(const CGridE2Dialog& dialog, int row, int column)
    {
        const QTableWidgetItem* item = dialog.Grid()->item(row, column);
        return item != nullptr ? item->text() : QString();
    }
    std::unique_ptr<standin::StandInTree> tree;
};

TEST_F(GridE2DialogTest, TheWindowShowsTheNodesFieldsAndFollowsItsChanges)
{
    CXNode& device = *tree->device;
    // Named before SetNode, so the first fill of the grid already holds this name.
    device.SetName("Hall", false);
    CGridE2Dialog dialog(nullptr);
    dialog.SetNode(device);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Node Data for " + device.GetFullName());
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(0)->text().toStdString(), "Field");
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(1)->text().toStdString(), "Data");
    ASSERT_EQ(dialog.Grid()->rowCount(), 13);
    // Row 6 holds field 8 because this layout has no fields 5 and 6.
    EXPECT_EQ(Cell(dialog, 6, 0), "8");
    // 48 61 6C 6C is "Hall"; the 00 after it shows that the stored name ends there.
    EXPECT_TRUE(Cell(dialog, 6, 1).startsWith("48 61 6C 6C 00")) << Cell(dialog, 6, 1).toStdString();
    // 128 bytes at sixteen a line make eight lines, hence seven newlines between them.
    EXPECT_EQ(Cell(dialog, 3, 1).count('\n'), 7) << "field 3's 128 bytes on eight lines";
    EXPECT_EQ(dialog.Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The dialog stays open on the same node and gets no second SetNode, so the new text has to
    // arrive through the queued notification.
    device.SetName("Stair", true);
    EXPECT_TRUE(Cell(dialog, 6, 1).startsWith("48 61")) << "the change waits for the pump";
    GetObserverNotification().DispatchPending();
    // 53 74 61 69 72 is "Stair", one letter longer than "Hall", so the terminator has moved as
    // well.
    EXPECT_TRUE(Cell(dialog, 6, 1).startsWith("53 74 61 69 72 00"));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Node Data for " + device.GetFullName());
}

TEST_F(GridE2DialogTest, ANodeThatGoesLeavesAnEmptyGrid)
{
    CXNode* device = tree->device;
    CGridE2Dialog dialog(nullptr);
    dialog.SetNode(*device);
    ASSERT_EQ(dialog.Grid()->rowCount(), 13);
    EXPECT_TRUE(dialog.ShowsNode(*device));
    ASSERT_TRUE(tree->router->DeleteChildNode(device, 0));
    // The node is deleted by now; clearing the tree's pointer keeps later code from reaching it.
    tree->device = nullptr;
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(dialog.Grid()->rowCount(), 0);
    EXPECT_FALSE(dialog.windowTitle().isEmpty()) << "the window stays";
}

} // namespace

// The device palette and the node templates in the main window on the sample
// design: the palette follows the device tree's selection, a product drags
// its identity, and a saved template brings a changed device back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMimeData>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductLineItem.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/NodeSearch.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/PaneManager.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DevicePalette.h"
#include "ui/trees/DevicePaletteModel.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XTreeTemplates.h"

namespace {

using nodesearch::ChildrenOf;
using sampleframe::Activate;
using sampleframe::FirstLine;

class PaletteAndTemplatesFrameTest : public SampleFrameTest<> {
protected:
    // The user mode lives in the application state, outside the fixture, so the level raised by
    // the test would carry over to the next one in this process. It is put back before the base
    // class tears down.
    void TearDown() override
    {
        GetApplicationState().SetUserMode(kUserLevelLowest);
        SampleFrameTest<>::TearDown();
    }
};

// Reads four bytes as a little-endian word: 34 12 00 80 gives 0x80001234. The top byte is cast
// before its shift because, as a promoted int, a value of 0x80 or more would run into the sign
// bit. Nothing is checked here, so the caller ensures that at + 3 lies within the blob.
uint32_t WordAt(const std::vector<uint8_t>& blob, size_t at)
{
    return blob[at] | blob[at + 1] << 8 | blob[at + 2] << 16 | static_cast<uint32_t>(blob[at + 3]) << 24;
}

} // namespace

TEST_F(PaletteAndTemplatesFrameTest, ThePaletteListsTheSelectedLinesProductsAndATemplateBringsADeviceBack)
{
    GetApplicationState().SetUserMode(0x8000000);
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);

    // The same number serves as the command that opens the pane and as the key that finds it
    // below.
    frame->OnCommand(51469);
    DevicePalette* palette = frame->Palette();
    ASSERT_NE(palette, nullptr);
    QDockWidget* pane = frame->Panes().FindPane(51469);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isAncestorOf(palette));

    // Selecting the line in the device tree lists what the line takes.
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    Activate(*frame, tree);
    // A second model filled straight from the line gives the reference list, so the comparison
    // fails if the palette still shows another node's products. The block holds the global node
    // lock only while the model reads the node.
    DevicePaletteModel expected;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_TRUE(expected.SetNode(line));
    }
    EXPECT_EQ(palette->Model().GetEntries(), expected.GetEntries());
    ASSERT_NE(palette->FindCategoryItem(34), nullptr);
    QTreeWidgetItem* gear = palette->FindCategoryItem(4);
    ASSERT_NE(gear, nullptr);
    ASSERT_GT(gear->childCount(), 0);

    // A product drags its identity.
    QTreeWidgetItem* product = gear->child(0);
    // The tree item carries an index into the model's entries, not the product itself; at() throws
    // on an index past the end instead of reading beyond the list.
    const ProductLineItem& entry =
        *palette->Model().GetEntries().at(static_cast<size_t>(product->data(0, DevicePalette::kDataRole).toInt()));
    const std::unique_ptr<QMimeData> data = palette->MakeDragData(product);
    ASSERT_NE(data, nullptr);
    std::vector<uint8_t> blob;
    ASSERT_TRUE(CClipboardDataWrapper::Get().CopyArray(data.get(), ProductIdFormat, blob));
    // The exact size has to hold before the reads below: the last one starts at 8 + 36 = 44 and
    // ends at byte 47.
    ASSERT_EQ(blob.size(), 60u);
    EXPECT_EQ(WordAt(blob, 8 + 28), entry.GetProductId().GetSubFamily());
    EXPECT_EQ(WordAt(blob, 8 + 32), entry.GetProductId().GetGtinLow());
    EXPECT_EQ(WordAt(blob, 8 + 36), entry.GetProductId().GetGtinHigh());

    // The context menu offers the template commands at this level.
    const std::vector<CXNode*> devices = ChildrenOf(line);
    ASSERT_GE(devices.size(), 2u);
    ASSERT_TRUE(tree.ShowNode(devices[0], true, true));
    ASSERT_TRUE(tree.ShowNode(devices[1], true, false));
    Activate(*frame, tree);
    std::vector<MenuItem> items;
    tree.BuildContextMenuItems(items);
    // The command and its paired number must both match; the position in the menu does not matter.
    EXPECT_NE(std::find(items.begin(), items.end(), MenuItem(51675, 3069)), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), MenuItem(51676, 3070)), items.end());

    // Saved, changed, applied: the old name is back.
    const std::string path = folder / "two devices.json";
    // The path is set before the command, which consults the file dialog while it runs.
    fileDialog.Choose(path);
    frame->OnCommand(51675);
    ASSERT_FALSE(fileDialog.shown.empty());
    EXPECT_EQ(fileDialog.shown.back().mode, 0);
    const std::vector<UserNotification> notices = GetUserNotifications().GetNotifications();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().Type, 36) << notices.back().Message;

    // Taken before the rename, as the final check compares with it: the two names differ, so only
    // applying the template can make that check pass.
    const std::string name = devices[1]->GetName();
    devices[1]->SetName("Renamed meanwhile", true);
    dialogs.answer = DA_Yes;
    fileDialog.Choose(path);
    Activate(*frame, tree);
    frame->OnCommand(51676);
    // Saving recorded mode 0 and applying records 1, which also shows that the dialog came up a
    // second time.
    EXPECT_EQ(fileDialog.shown.back().mode, 1);
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_NE(dialogs.asked.back().text.find(path), std::string::npos);
    EXPECT_EQ(devices[1]->GetName(), name);
    frame->CloseFrame();
}

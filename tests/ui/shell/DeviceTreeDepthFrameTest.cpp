// The device tree's Deeper and Shallower buttons on the sample design: after
// the user opened a device by hand, Shallower leaves Deeper on, and Deeper
// goes back to the depth Shallower left.
#include <QAction>
#include <QTreeWidgetItem>

#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/XParent.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XTreeDevice.h"

namespace {

using DeviceTreeDepthFrameTest = SampleFrameTest<>;

constexpr int32_t kDeeper = 51745;
constexpr int32_t kShallower = 51746;

// The first node of the tree at the level that has children of its own.
CXNode* FirstParentAtLevel(CXNode* node, uint16_t level)
{
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr)
        return nullptr;
    std::vector<CXNode*> children;
    parent->GetChildren(children);
    if (node->GetLevel() == level)
        return children.empty() ? nullptr : node;
    for (CXNode* child : children)
        if (CXNode* found = FirstParentAtLevel(child, level))
            return found;
    return nullptr;
}

TEST_F(DeviceTreeDepthFrameTest, DeeperLeadsBackWhereShallowerCameFrom)
{
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->ShowPane(51440));
    CDeviceTreeDockingFrame* pane = frame->DeviceTreeFrame();
    ASSERT_NE(pane, nullptr);
    CXTreeDevice& tree = pane->Tree();
    QAction* deeper = pane->FindToolbarControl(kDeeper);
    QAction* shallower = pane->FindToolbarControl(kShallower);
    ASSERT_TRUE(deeper != nullptr && shallower != nullptr);

    CXNode* device = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "DeviceTreeDepthFrameTest");
        device = FirstParentAtLevel(CXNode::GetAppRoot(), 4);
    }
    ASSERT_NE(device, nullptr) << "the sample has a device with keys";
    ASSERT_TRUE(tree.ShowNode(device, false, true));
    QTreeWidgetItem* item = tree.FindNodeItem(device);
    ASSERT_NE(item, nullptr);
    item->setExpanded(true); // as a click on its arrow does
    ASSERT_EQ(tree.GetExpandDepth(), 4u);

    shallower->trigger();
    EXPECT_EQ(tree.GetExpandDepth(), 3u);
    EXPECT_TRUE(deeper->isEnabled()) << "the way back";
    deeper->trigger();
    EXPECT_EQ(tree.GetExpandDepth(), 4u);
    item = tree.FindNodeItem(device);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isExpanded()) << "the device is open again";

    // From the root alone Deeper goes as deep as Shallower came from, no deeper.
    for (int i = 0; i < 4; ++i)
        shallower->trigger();
    EXPECT_EQ(tree.GetExpandDepth(), 0u);
    for (uint32_t depth = 1; depth <= 4; ++depth) {
        ASSERT_TRUE(deeper->isEnabled()) << depth;
        deeper->trigger();
        EXPECT_EQ(tree.GetExpandDepth(), depth);
    }
    EXPECT_FALSE(deeper->isEnabled()) << "no deeper than where Shallower came from";
    frame->CloseFrame();
}

} // namespace

// The device and upload trees' look and upload parts on two copies of the
// sample design, one as the application root and one as the upload root:
// expansion by comparison kind, the upload hints, the insert commands and the
// painting of the marks.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTreeWidgetItem>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/TreeDisplayState.h"
#include "ui/trees/TreeStatusBitmaps.h"
#include "ui/trees/TreeUploadMark.h"
#include "ui/trees/XTreeDevice.h"
#include "ui/trees/XTreeUpload.h"

namespace {

constexpr uint32_t kUserLevel3 = 0x4000000;
constexpr uint32_t kDaliLineSubFamily = 7;

// Makes the two nodes each other's partner in the state.
void Pair(CXNode& a, CXNode& b, uint32_t state)
{
    a.SetMatchedNode(&b);
    b.SetMatchedNode(&a);
    a.SetMatchState(state);
    b.SetMatchState(state);
}

CXNode* DaliLine(CXNode* root)
{
    return FindNode(root, [](const CXNode& n) { return n.GetSubFamily() == kDaliLineSubFamily; });
}

class XTreeLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        live = sampledesign::NewDesignRoot();
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*live, sampledesign::kSampleShape));
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        CXNode::SetAppRoot(live.get());
        CXNode::SetUploadRoot(design.get());
        liveLine = DaliLine(live.get());
        designLine = DaliLine(design.get());
        ASSERT_TRUE(liveLine != nullptr && designLine != nullptr);
        liveDevices = ChildrenOf(liveLine);
        designDevices = ChildrenOf(designLine);
        ASSERT_EQ(liveDevices.size(), sampledesign::FirstLineDeviceCount(sampledesign::kSampleShape));
        ASSERT_EQ(designDevices.size(), sampledesign::FirstLineDeviceCount(sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        CTreeDisplayState::SetWideIndent(false);
        CTreeDisplayState::SetBlinkPhase(false);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        CXNode::SetAppRoot(nullptr);
        CXNode::SetUploadRoot(nullptr);
        live.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }

    // The routers, lines and roots paired, as an opened comparison has them.
    void PairUpperLevels()
    {
        Pair(*live, *design, 3);
        Pair(*live->GetRouters().at(0), *design->GetRouters().at(0), 3);
        Pair(*live->GetRouters().at(1), *design->GetRouters().at(1), 3);
        Pair(*liveLine, *designLine, 3);
    }

    std::vector<std::string> AssertsFrom(const std::string& source) const
    {
        return LinesContaining(source);
    }

    TempFolder data{"tessary-tree-look"};
    std::unique_ptr<CSysXRoot> live;
    std::unique_ptr<CSysXRoot> design;
    CXNode* liveLine = nullptr;
    CXNode* designLine = nullptr;
    std::vector<CXNode*> liveDevices;
    std::vector<CXNode*> designDevices;
};

} // namespace

TEST_F(XTreeLookTest, ExpandingByKindKeepsDifferingAndOneSidedNodesCollapsed)
{
    CXTreeDevice tree;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    tree.SetDeviceRoot(live.get());
    CXNode* router = live->GetRouters().at(0);
    for (uint32_t state = 0; state <= 14; ++state) {
        SCOPED_TRACE("line in match state " + std::to_string(state));
        const bool stays = state == 2 || state == 4 || state == 6 || (state >= 8 && state <= 11);
        liveLine->SetMatchState(state);
        tree.ExpandNode(live.get(), 0);
        tree.ExpandNodeByKind(live.get(), 3);
        ASSERT_NE(tree.FindNodeItem(router), nullptr);
        EXPECT_TRUE(tree.FindNodeItem(router)->isExpanded());
        QTreeWidgetItem* line = tree.FindNodeItem(liveLine);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->isExpanded(), !stays);
        EXPECT_EQ(line->childCount(), stays ? 0 : static_cast<int>(liveDevices.size())) << "a collapsed line keeps no child items";

        // The plain expansion opens it whatever its state.
        tree.ExpandNode(live.get(), 3);
        ASSERT_NE(tree.FindNodeItem(liveLine), nullptr);
        EXPECT_TRUE(tree.FindNodeItem(liveLine)->isExpanded());
    }

    // A router kept collapsed is not descended into, though its line could open.
    liveLine->SetMatchState(0);
    router->SetMatchState(9);
    tree.ExpandNode(live.get(), 3);
    tree.ExpandNodeByKind(live.get(), 3);
    EXPECT_TRUE(tree.FindNodeItem(live.get())->isExpanded());
    EXPECT_FALSE(tree.FindNodeItem(router)->isExpanded());
    EXPECT_EQ(tree.FindNodeItem(liveLine), nullptr);
}

TEST_F(XTreeLookTest, ASingleSelectedNodeWithAPartnerPostsTheTreesUploadHintOnce)
{
    Pair(*liveDevices[0], *designDevices[0], 9);
    Pair(*liveDevices[1], *designDevices[1], 3);
    RecordingTreeFrame deviceFrame;
    RecordingTreeFrame uploadFrame;
    CXTreeDevice device;
    CXTreeUpload upload;
    device.SetFrame(&deviceFrame);
    upload.SetFrame(&uploadFrame);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        device.SetDeviceRoot(live.get());
        upload.ShowUploadRoot(design.get(), std::string());
    }
    struct Case {
        const char* what;
        CXTree* tree;
        RecordingTreeFrame* frame;
        std::vector<CXNode*> devices;
        uint32_t operation;
    };
    const Case cases[] = {
        {"device tree", &device, &deviceFrame, liveDevices, 51704},
        {"upload tree", &upload, &uploadFrame, designDevices, 51800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        c.frame->fileOperations.clear();
        ASSERT_TRUE(c.tree->ShowNode(c.devices[0], true, true));
        EXPECT_EQ(c.frame->fileOperations, std::vector<uint32_t>{c.operation});
        c.tree->OnSelectTreeItem(c.devices[0]);
        EXPECT_EQ(c.frame->fileOperations.size(), 1u) << "the selection did not change";

        ASSERT_TRUE(c.tree->ShowNode(c.devices[2], true, true));
        EXPECT_EQ(c.frame->fileOperations.size(), 1u) << "no partner, no hint";

        ASSERT_TRUE(c.tree->ShowNode(c.devices[1], true, true));
        EXPECT_EQ(c.frame->fileOperations, (std::vector<uint32_t>{c.operation, c.operation}));

        // Two partnered nodes selected: no hint.
        c.tree->FindNodeItem(c.devices[0])->setSelected(true);
        ASSERT_EQ(c.tree->GetSelectedCount(), 2u);
        EXPECT_EQ(c.frame->fileOperations.size(), 2u);
    }

    // Without a frame the hint is an assertion.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    device.SetFrame(nullptr);
    upload.SetFrame(nullptr);
    ASSERT_TRUE(device.ShowNode(liveDevices[0], true, true));
    ASSERT_TRUE(upload.ShowNode(designDevices[0], true, true));
    EXPECT_EQ(AssertsFrom("XTreeDevice").size(), 1u);
    EXPECT_EQ(AssertsFrom("XTreeUpload").size(), 1u);
}

TEST_F(XTreeLookTest, AnInsertCommandAddsOneEntryToTheSelectedRoutingEntryContainerOnly)
{
    auto frame = std::make_unique<CDeviceTreeDockingFrame>();
    CXTreeDevice& tree = frame->Tree();
    // The second router holds its share of the design's logic: its routing
    // entries show.
    CXDomain* router = live->GetRouters().at(1);
    CXParent* routings = router->GetRoutingsContainer();
    ASSERT_NE(routings, nullptr);
    ASSERT_NE(routings->GetChildCount(), 0u);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        tree.SetDeviceRoot(live.get());
    }
    GetApplicationState().SetUserMode(kUserLevel3);
    tree.OnUserModeChanged();
    tree.FindNodeItem(live.get())->setExpanded(true);
    ASSERT_NE(tree.FindNodeItem(router), nullptr);
    tree.FindNodeItem(router)->setExpanded(true);
    QTreeWidgetItem* routingsItem = tree.FindNodeItem(routings);
    ASSERT_NE(routingsItem, nullptr);
    const uint32_t routerChildren = router->GetChildCount();

    struct Case {
        const char* what;
        std::vector<const CXNode*> selected;
        uint32_t command;
        uint32_t entriesAfter;
    };
    // The entries each command leaves in the container beyond those it held.
    const uint32_t held = routings->GetChildCount();
    const Case cases[] = {
        {"a router selected", {router}, 51623, 0},
        {"the container and its router selected", {routings, router}, 51623, 0},
        {"a command without a kind of entry", {routings}, 51608, 0},
        {"a group link into the container", {routings}, 51623, 1},
        {"a corridor hold into the container", {routings}, 51626, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.clearSelection();
        for (const CXNode* node : c.selected)
            tree.FindNodeItem(node)->setSelected(true);
        // As the frame forwards a command to the active pane.
        frame->OnPaneCommand(static_cast<int32_t>(c.command));
        EXPECT_EQ(routings->GetChildCount(), held + c.entriesAfter);
        EXPECT_EQ(router->GetChildCount(), routerChildren);
    }
    std::vector<CXNode*> entries = ChildrenOf(routings);
    ASSERT_EQ(entries.size(), held + 2u);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const CXNode* e) { return e->GetSubFamily() == SF_RE_GroupLink; }),
              1);

    // The new entries reach the tree through the container's notification.
    routingsItem->setExpanded(true);
    GetObserverNotification().DispatchPending();
    QCoreApplication::processEvents();
    for (const CXNode* e : entries)
        EXPECT_NE(tree.FindNodeItem(e), nullptr);
}

namespace {

// A device tree that notes every mark it is asked for while painting.
class MarkRecordingTree : public CXTreeDevice {
public:
    struct Mark {
        uint32_t bitmap;
        int x, y, width, height;
    };
    uint32_t CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                          int& height) const override
    {
        const uint32_t bitmap = CXTreeDevice::CustomDraw_GetBitmapPainting(item, x, y, width, height);
        painted[item] = {bitmap, x, y, width, height};
        return bitmap;
    }
    mutable std::map<const QTreeWidgetItem*, Mark> painted;
};

} // namespace

TEST_F(XTreeLookTest, PaintingDrawsTheStatusMarksAndWhileComparingTheComparisonMarks)
{
    CTreeDisplayState::SetBlinkPhase(true);
    MarkRecordingTree tree;
    tree.resize(400, 600);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        tree.SetDeviceRoot(live.get());
        ASSERT_TRUE(tree.ShowNode(liveDevices[3], false, false));
    }
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, 30000));
    liveDevices[0]->SetNodeStatus(0x1, 0);
    liveDevices[1]->SetNodeStatus(0x4, 0);
    ASSERT_EQ(liveDevices[0]->GetNodeStatus() & 0x1, 0x1u);
    ASSERT_EQ(liveDevices[1]->GetNodeStatus() & 0x4, 0x4u);

    // Paints the viewport; every device's mark is the expected one, placed
    // from the item's text edge and drawn there.
    // Devices past the list of expected marks show rest (the unpaired ones' mark).
    const auto paintAndCheck = [&](const std::vector<uint32_t>& expected, int offset, int width,
                                   uint32_t rest = CTreeStatusMark::kNone) {
        tree.painted.clear();
        const QImage shot = tree.viewport()->grab().toImage();
        for (size_t i = 0; i < liveDevices.size(); ++i) {
            SCOPED_TRACE("device " + std::to_string(i));
            QTreeWidgetItem* item = tree.FindNodeItem(liveDevices[i]);
            ASSERT_NE(item, nullptr);
            const auto found = tree.painted.find(item);
            ASSERT_NE(found, tree.painted.end()) << "painted";
            const MarkRecordingTree::Mark& mark = found->second;
            const uint32_t want = i < expected.size() ? expected[i] : rest;
            EXPECT_EQ(mark.bitmap, want);
            if (want == CTreeStatusMark::kNone)
                continue;
            const QRect rect = tree.visualItemRect(item);
            EXPECT_EQ(mark.x, CTreeStatusMark::TextLeft(rect.left()) - offset);
            EXPECT_EQ(mark.y, rect.top() + 6);
            EXPECT_EQ(mark.width, width);
            EXPECT_EQ(mark.height, 8);
            // An opaque pixel of the picture shows at its place in the row.
            const QImage* picture = CTreeStatusBitmaps::Get(want);
            ASSERT_NE(picture, nullptr);
            QPoint opaque(-1, -1);
            for (int py = 0; py < picture->height() && opaque.x() < 0; ++py)
                for (int px = 0; px < picture->width() && opaque.x() < 0; ++px)
                    if (picture->pixelColor(px, py).alpha() == 255)
                        opaque = QPoint(px, py);
            ASSERT_GE(opaque.x(), 0);
            EXPECT_EQ(shot.pixelColor(mark.x + opaque.x(), mark.y + opaque.y()), picture->pixelColor(opaque));
        }
    };

    paintAndCheck({CTreeStatusMark::kStatus1Mark, CTreeStatusMark::kMissingMark, CTreeStatusMark::kNone,
                   CTreeStatusMark::kNone},
                  46, 8);

    // The wide indent alone does not compare: the application root has no partner.
    CTreeDisplayState::SetWideIndent(true);
    paintAndCheck({CTreeStatusMark::kStatus1Mark, CTreeStatusMark::kMissingMark, CTreeStatusMark::kNone,
                   CTreeStatusMark::kNone},
                  46, 8);

    PairUpperLevels();
    Pair(*liveDevices[0], *designDevices[0], 3);
    Pair(*liveDevices[3], *designDevices[3], 11);
    paintAndCheck({CTreeUploadMark::kClass7Mark, CTreeUploadMark::kMissingLiveMark, CTreeUploadMark::kClass0Mark,
                   CTreeUploadMark::kClass9Mark},
                  52, 16, CTreeUploadMark::kClass0Mark);

    CTreeDisplayState::SetBlinkPhase(false);
    paintAndCheck({CTreeUploadMark::kClass7OtherPhaseMark, CTreeUploadMark::kMissingLiveMark,
                   CTreeUploadMark::kClass0Mark, CTreeUploadMark::kClass9Mark},
                  52, 16, CTreeUploadMark::kClass0Mark);
}

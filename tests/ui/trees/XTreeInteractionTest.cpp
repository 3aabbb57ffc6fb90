#include "ui/trees/XTree.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/SubFamilyNames.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/ui/trees/XTreeFakes.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/MyDropTarget.h"
#include "ui/trees/XTreeDevice.h"
#include "ui/trees/XTreeUpload.h"

namespace {

constexpr int32_t kNodeMenuItem = 57634; // what the stand-in frame's node menu holds

// A node of any kind that says whether it is a load or a control device, with
// the DMX subnet's field layout so that its mode byte can be set.
class KindNode : public CXNode {
public:
    KindNode(uint32_t subFamily, bool load, bool control)
        : CXNode(CProductId(subFamily), 1, GetNodeFactory().GetProductInfoBySubFamily(subFamily)), m_load(load),
          m_control(control)
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<472>>(this, &kDMXSubnetLayout));
    }
    bool IsLoadDevice() const override { return m_load; }
    bool IsControlDevice() const override { return m_control; }
    void SetModeByte(uint8_t mode) { GetNodeData()->SetFieldByte(3, 6, mode, false); }

private:
    bool m_load;
    bool m_control;
};

// Whether the local node counts as live, for the live application mode.
bool g_localLive = false;

class XTreeInteractionTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        TestQtApp();
        SampleDesignTest::SetUp();
        tree = std::make_unique<CXTree>();
        Prepare(*tree);
        line = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == 7; });
        ASSERT_NE(line, nullptr);
        devices = ChildrenOf(line);
        ASSERT_EQ(devices.size(), sampledesign::FirstLineDeviceCount(sampledesign::kSampleShape));
        ASSERT_TRUE(tree->ShowNode(devices[0], false, false));
        QGuiApplication::clipboard()->clear();
        ContextMenuItems().clear();
    }
    void TearDown() override
    {
        upload.reset();
        deviceTree.reset();
        tree.reset();
        GetApplicationState().SetApplicationMode(0);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        SetLocalNodeLiveQuery([] { return GetLocalNode().IsLive(); });
        SampleDesignTest::TearDown();
    }

    void Prepare(CXTree& t)
    {
        t.SetFrame(&frame);
        t.resize(400, 600);
        t.SetRootNode(design.get());
        t.show();
    }
    static void SetLiveApplicationMode(int32_t mode)
    {
        g_localLive = mode != 0;
        SetLocalNodeLiveQuery([] { return g_localLive; });
        GetApplicationState().SetApplicationMode(mode);
    }
    QTreeWidgetItem* Item(const CXNode* node) const { return tree->FindNodeItem(node); }
    QPoint OnLabel(const CXNode* node) const
    {
        const QRect rect = tree->visualItemRect(Item(node));
        return QPoint(rect.left() + 3, rect.center().y());
    }
    // As a user double-clicks: the view sees the first click before the double click.
    void DoubleClick(const QPoint& point)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, point);
    }
    std::vector<uint32_t> Refs(std::initializer_list<const CXNode*> nodes) const
    {
        std::vector<uint32_t> refs;
        for (const CXNode* node : nodes)
            refs.push_back(tree->FindNodeRef(node));
        return refs;
    }
    std::vector<uint32_t> ClipboardRefs(uint32_t& source) const
    {
        std::vector<uint32_t> refs;
        CClipboardDataWrapper::Get().ReadObjectRefs(QGuiApplication::clipboard()->mimeData(), refs, source);
        return refs;
    }
    void Select(std::initializer_list<const CXNode*> nodes)
    {
        tree->clearSelection();
        for (const CXNode* node : nodes)
            Item(node)->setSelected(true);
    }

    RecordingTreeFrame frame;
    std::unique_ptr<CXTree> tree;
    std::unique_ptr<CXTreeDevice> deviceTree;
    std::unique_ptr<CXTreeUpload> upload;
    CXNode* line = nullptr;
    std::vector<CXNode*> devices;
};

TEST_F(XTreeInteractionTest, CopyPutsTheSelectionWithTheTreesSourceIdAndNothingLeavesTheClipboard)
{
    Select({devices[0], devices[2]});
    tree->OnTreeCommand(57634);
    uint32_t source = 0;
    EXPECT_EQ(ClipboardRefs(source), Refs({devices[0], devices[2]}));
    EXPECT_EQ(source, CClipboardDataWrapper::SourceIdOf(tree.get()));
    EXPECT_TRUE(CClipboardDataWrapper::Get().HasDataSource());

    // An empty tree copies nothing, and what was copied before stays.
    QGuiApplication::clipboard()->setText("before");
    tree->SetRootNode(nullptr);
    tree->EditCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
}

TEST_F(XTreeInteractionTest, DraggingLeavesTheDraggedReferencesOnTheClipboard)
{
    Select({devices[1], devices[3]});
    tree->DoBeginDrag(Item(devices[1]));
    uint32_t source = 0;
    EXPECT_EQ(ClipboardRefs(source), Refs({devices[1], devices[3]}));
    EXPECT_EQ(source, CClipboardDataWrapper::SourceIdOf(tree.get()));
}

TEST_F(XTreeInteractionTest, FileShortcutsPostTheirOperationUnlessLiveModeOneOrTheFrameRefuses)
{
    struct Case {
        int32_t liveMode;
        bool allowed;
        char32_t character;
        bool handled;
        std::vector<uint32_t> posted;
    } cases[] = {
        {0, true, U'#', true, {51711}},
        {0, true, 0x12, true, {51719}},
        {5, true, U'=', true, {51705}},
        {0, false, U'#', true, {}},
        {1, true, U'#', true, {}},
        {1, true, U'x', false, {}},
        {0, true, U'x', false, {}},
    };
    for (const Case& c : cases) {
        SetLiveApplicationMode(c.liveMode);
        frame.fileCommandsAllowed = c.allowed;
        frame.fileOperations.clear();
        EXPECT_EQ(tree->HandleFileShortcut(c.character), c.handled) << static_cast<uint32_t>(c.character);
        EXPECT_EQ(frame.fileOperations, c.posted) << static_cast<uint32_t>(c.character) << " mode " << c.liveMode;
    }
}

TEST_F(XTreeInteractionTest, TheDeviceAndUploadTreesTakeTheShortcutsFromTheKeyboard)
{
    upload = std::make_unique<CXTreeUpload>();
    Prepare(*upload);
    QTest::keyClick(upload.get(), '#');
    QTest::keyClick(upload.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(upload.get(), Qt::Key_Return);
    QTest::keyClick(upload.get(), '/');
    QTest::keyClick(upload.get(), 'q');
    EXPECT_EQ(frame.fileOperations, (std::vector<uint32_t>{51711, 51711, 51709, 51719}));

    deviceTree = std::make_unique<CXTreeDevice>();
    Prepare(*deviceTree);
    frame.fileOperations.clear();
    QTest::keyClick(deviceTree.get(), '-');
    EXPECT_EQ(frame.fileOperations, (std::vector<uint32_t>{51710}));
    // "f" and Ctrl+F show the selected node, the root, in the scene views.
    QTest::keyClick(deviceTree.get(), 'f');
    QTest::keyClick(deviceTree.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(frame.sceneNodes, (std::vector<CXNode*>{design.get(), design.get()}));
    EXPECT_EQ(frame.fileOperations.size(), 1u);
}

TEST_F(XTreeInteractionTest, SceneViewsTakeTheNodesOfTheirKinds)
{
    CXNode* router = line->GetParent();
    KindNode localKind(9, false, false);
    KindNode designRouterKind(8, false, false);
    KindNode notALoad(SF_LED, false, true);
    KindNode dmxSending(6, false, false);
    dmxSending.SetModeByte(1);
    KindNode dmxReceiving(6, false, false);
    KindNode dmxPastTheModes(6, false, false);
    // Above 5 the mode reads as 0, receiving.
    dmxPastTheModes.SetModeByte(7);
    struct Case {
        const char* name;
        CXNode* node;
        CXNode* shown; // null: refused
    } cases[] = {
        {"system root", design.get(), design.get()},
        {"router", router, router},
        {"DALI subnet", line, line},
        {"load device", devices[0], devices[0]},
        {"device that is no load", &notALoad, nullptr},
        {"local router kind", &localKind, &GetLocalNode()},
        {"design router kind", &designRouterKind, nullptr},
        {"DMX subnet sending", &dmxSending, &dmxSending},
        {"DMX subnet receiving", &dmxReceiving, nullptr},
        {"DMX subnet, mode byte 7", &dmxPastTheModes, nullptr},
    };
    for (const Case& c : cases) {
        frame.sceneNodes.clear();
        EXPECT_EQ(tree->ShowNodeInSceneViews(c.node), c.shown != nullptr) << c.name;
        EXPECT_EQ(frame.sceneNodes, c.shown != nullptr ? std::vector<CXNode*>{c.shown} : std::vector<CXNode*>{})
            << c.name;
    }
    // An edit in the scene views that stays open keeps their subject.
    frame.sceneNodes.clear();
    frame.viewEditingEnds = false;
    EXPECT_FALSE(tree->ShowNodeInSceneViews(line));
    EXPECT_TRUE(frame.sceneNodes.empty());
}

TEST_F(XTreeInteractionTest, RightButtonSelectsAnUnselectedItemAloneAndKeepsAMultipleSelection)
{
    Select({devices[0], devices[1]});
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, OnLabel(devices[1]));
    EXPECT_EQ(tree->GetSelectedRefs(), Refs({devices[0], devices[1]}));
    ASSERT_EQ(frame.menus.size(), 1u);
    EXPECT_EQ(frame.menus[0].x, OnLabel(devices[1]).x());
    EXPECT_EQ(frame.menus[0].y, OnLabel(devices[1]).y());
    // The menu was built for the selection: the node's items, for several.
    ASSERT_FALSE(frame.nodeMenus.empty());
    EXPECT_EQ(frame.nodeMenus.back().node, devices[0]);
    EXPECT_FALSE(frame.nodeMenus.back().single);
    EXPECT_EQ(frame.nodeMenus.back().callerFlag, 1u);
    EXPECT_EQ(ContextMenuItems().back().commandId, kNodeMenuItem);

    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, OnLabel(devices[3]));
    EXPECT_EQ(tree->GetSelectedRefs(), Refs({devices[3]}));
    EXPECT_EQ(tree->currentItem(), Item(devices[3]));

    // Beside an unselected item's label: cleared, nothing selected.
    const QRect row = tree->visualItemRect(Item(devices[2]));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(row.right() - 3, row.center().y()));
    EXPECT_TRUE(tree->GetSelectedRefs().empty());

    Select({devices[2]});
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(10, tree->viewport()->height() - 5));
    EXPECT_TRUE(tree->GetSelectedRefs().empty());
    EXPECT_EQ(frame.menus.size(), 4u);
    // Without a node the menu offers insertion alone.
    EXPECT_EQ(ContextMenuItems(), (std::vector<MenuItem>{MenuItem(51517, 1257)}));
}

TEST_F(XTreeInteractionTest, DoubleClickOpensPanelsOfKeysAndDevicesElseExpands)
{
    GetApplicationState().SetUserMode(kUserLevelHighest);
    struct Case {
        const char* name;
        uint32_t subFamily;
        bool load;
        bool control;
        bool panelOpens;
        bool asked;
    } cases[] = {
        // A key is pressed, not opened: the frame is not asked (the sample frame test sees the press).
        {"key", 96, false, false, false, false},
        {"load at the highest mode", 89, true, false, true, true},
        {"control device", 130, false, true, true, true},
        {"subnet", 7, false, false, true, false},
    };
    for (const Case& c : cases) {
        KindNode node(c.subFamily, c.load, c.control);
        tree->SetRootNode(&node);
        frame.panels.clear();
        frame.panelOpens = c.panelOpens;
        DoubleClick(OnLabel(&node));
        EXPECT_EQ(frame.panels, c.asked ? std::vector<CXNode*>{&node} : std::vector<CXNode*>{}) << c.name;
        tree->SetRootNode(nullptr);
    }
    GetApplicationState().SetUserMode(kUserLevelLowest);
    KindNode load(89, true, false);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "XTreeInteractionTest");
        EXPECT_FALSE(tree->OpenDevicePanel(&load));
    }
    EXPECT_TRUE(frame.panels.empty());

    // A node without a panel gets the control's double click: it expands.
    tree->SetRootNode(design.get());
    ASSERT_TRUE(tree->ShowNode(line, true, true));
    Item(line)->setExpanded(false);
    DoubleClick(OnLabel(line));
    EXPECT_TRUE(Item(line)->isExpanded());
}

TEST_F(XTreeInteractionTest, DragOverHighlightsTheTargetAndDropTakesTheHighlightAway)
{
    ASSERT_TRUE(tree->ShowNode(devices[0], true, true));
    const uint32_t trailer[2] = {8, 0};
    const uint32_t ref = tree->FindNodeRef(devices[0]);
    std::unique_ptr<QMimeData> data =
        CClipboardDataWrapper::Get().AttachArray(ObjectRefsFormat, &ref, 1, 4, trailer);
    ASSERT_NE(data, nullptr);

    // Nothing under the point: no effect, no highlight.
    EXPECT_EQ(tree->OnDragOver(data.get(), 0, QPoint(10, tree->viewport()->height() - 5)), 0u);
    EXPECT_EQ(tree->GetDropHighlightRef(), 0u);
    EXPECT_EQ(tree->OnDrop(data.get(), 2, QPoint()), 0u);

    // A node on itself is refused by the rules; the target still shows.
    EXPECT_EQ(tree->OnDragOver(data.get(), 0, OnLabel(devices[0])), 0u);
    EXPECT_EQ(tree->GetDropHighlightRef(), tree->FindNodeRef(devices[0]));
    EXPECT_EQ(tree->OnDrop(data.get(), 2, OnLabel(devices[0])), 0u);
    EXPECT_EQ(tree->GetDropHighlightRef(), 0u);
    // On its line it would be taken.
    EXPECT_EQ(tree->OnDragOver(data.get(), 0, OnLabel(line)), 2u);
    EXPECT_EQ(tree->GetDropHighlightRef(), tree->FindNodeRef(line));
    tree->OnDragLeave();

    // In live application mode 1 nothing is a target.
    SetLiveApplicationMode(1);
    EXPECT_EQ(tree->OnDragOver(data.get(), 0, OnLabel(line)), 0u);
    EXPECT_EQ(tree->GetDropHighlightRef(), 0u);
    SetLiveApplicationMode(0);
    tree->OnDragOver(data.get(), 0, OnLabel(line));
    SetLiveApplicationMode(1);
    EXPECT_EQ(tree->OnDrop(data.get(), 2, OnLabel(line)), 0u);
    // The drop was refused before it reached the target.
    EXPECT_EQ(tree->GetDropHighlightRef(), tree->FindNodeRef(line));
    tree->OnDragLeave();
    EXPECT_EQ(tree->GetDropHighlightRef(), 0u);
}

TEST_F(XTreeInteractionTest, DragEventsOnTheViewportReachTheTree)
{
    const uint32_t ref = tree->FindNodeRef(devices[0]);
    const uint32_t trailer[2] = {8, 0};
    std::unique_ptr<QMimeData> data = CClipboardDataWrapper::Get().AttachArray(ObjectRefsFormat, &ref, 1, 4, trailer);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    // The device on itself, which the rules refuse.
    QDragEnterEvent enter(OnLabel(devices[0]), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_TRUE(tree->DropTarget().IsInside());

    QDragMoveEvent move(OnLabel(devices[0]), actions, data.get(), Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(tree->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_EQ(tree->GetDropHighlightRef(), tree->FindNodeRef(devices[0]));

    QDropEvent drop(OnLabel(devices[0]), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(tree->DropTarget().IsInside());
    EXPECT_EQ(tree->GetDropHighlightRef(), 0u);

    QCoreApplication::sendEvent(tree->viewport(), &enter);
    QCoreApplication::sendEvent(tree->viewport(), &move);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree->viewport(), &leave);
    EXPECT_FALSE(tree->DropTarget().IsInside());
    EXPECT_EQ(tree->GetDropHighlightRef(), 0u);
}

TEST_F(XTreeInteractionTest, DropEffectsBecomeTheOfferedActions)
{
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    EXPECT_EQ(CMyDropTarget::ActionFor(2, all), Qt::MoveAction);
    EXPECT_EQ(CMyDropTarget::ActionFor(1, all), Qt::CopyAction);
    EXPECT_EQ(CMyDropTarget::ActionFor(4, all), Qt::LinkAction);
    EXPECT_EQ(CMyDropTarget::ActionFor(0, all), Qt::IgnoreAction);
    EXPECT_EQ(CMyDropTarget::ActionFor(2, Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_EQ(CMyDropTarget::KeyState(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier), 0x1u | 0x4u | 0x8u);
}

TEST_F(XTreeInteractionTest, KeyboardAndEditMenusHoldTheNodesOwnItems)
{
    ASSERT_TRUE(tree->ShowNode(devices[2], true, true));
    tree->OnTreeCommand(52885);
    ASSERT_EQ(frame.menus.size(), 1u);
    const QPoint centre = tree->visualItemRect(Item(devices[2])).center();
    EXPECT_EQ(frame.menus[0].x, centre.x());
    EXPECT_EQ(frame.menus[0].y, centre.y());
    EXPECT_EQ(frame.nodeMenus.back().node, devices[2]);
    EXPECT_TRUE(frame.nodeMenus.back().single);
    EXPECT_EQ(frame.nodeMenus.back().callerFlag, 0u);
    EXPECT_EQ(ContextMenuItems(), (std::vector<MenuItem>{MenuItem(kNodeMenuItem, 1642)}));

    std::vector<MenuItem> items{MenuItem(1, 1)};
    EXPECT_TRUE(tree->GetEditMenuItems(items));
    EXPECT_EQ(items, (std::vector<MenuItem>{MenuItem(kNodeMenuItem, 1642)}));
    EXPECT_EQ(frame.nodeMenus.back().callerFlag, 1u);

    tree->SetFileTreeFlag(true);
    EXPECT_FALSE(tree->GetEditMenuItems(items));
    EXPECT_TRUE(items.empty());
    items.push_back(MenuItem(1, 1));
    tree->BuildContextMenuItems(items);
    EXPECT_EQ(items.size(), 1u);

    tree->SetFileTreeFlag(false);
    tree->clearSelection();
    EXPECT_FALSE(tree->GetEditMenuItems(items));
    frame.menus.clear();
    tree->ShowKeyboardContextMenu();
    EXPECT_TRUE(frame.menus.empty());
}

TEST_F(XTreeInteractionTest, FindChildByNameSelectsTheChildOfTheSelectedParent)
{
    ASSERT_TRUE(tree->ShowNode(line, true, true));
    Item(line)->setExpanded(false);
    EXPECT_EQ(tree->FindChildByName(devices[2]->GetName()), 1u);
    ASSERT_NE(Item(devices[2]), nullptr);
    EXPECT_TRUE(Item(devices[2])->isSelected());
    EXPECT_EQ(tree->currentItem(), Item(devices[2]));

    ASSERT_TRUE(tree->ShowNode(line, true, true));
    EXPECT_EQ(tree->FindChildByName("No such device"), 0u);
    // A device is no parent.
    ASSERT_TRUE(tree->ShowNode(devices[1], true, true));
    EXPECT_EQ(tree->FindChildByName(devices[2]->GetName()), 0u);
}

} // namespace

// The frame's commands as the focus moves between the panes on the sample
// design: after an edit in the properties view and a click back into the
// device tree, the Insert menu, Copy and Save act on the tree's selection;
// the menu bar's Alt keys open their menus even while a name is being
// edited in the tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ObserverNotification.h"
#include "tests/support/WaitUntil.h"
#include "model/XNode.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/ProductCommandMap.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/kit/SceneViewFilter.h"

namespace {
using sampleframe::CollectCommands;

using sampleframe::FirstLine;

using PaneFocusCommandsFrameTest = SampleFrameTest<>;


bool AnyProductCommand(const std::vector<int32_t>& ids)
{
    for (int32_t id : ids)
        if (CProductCommandMap::IsProductCommand(id))
            return true;
    return false;
}

// The menu bar's Insert popup.
QMenu* InsertPopup(CCmdHandler& frame)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->menu() != nullptr && action->text().remove('&') == "Insert")
            return action->menu();
    return nullptr;
}

// The Insert popup opened from the keyboard on the focused window, by Alt+I
// or, one after the other, by Alt (the menu bar takes the focus) and I: the
// commands it offers, and the popup is closed again. Empty when it did not open.
enum class MenuKeys { AltI, AltThenI };
std::vector<int32_t> InsertCommandsByKeys(CCmdHandler& frame, QWidget& focused, MenuKeys keys = MenuKeys::AltI)
{
    QMenu* insert = InsertPopup(frame);
    if (insert == nullptr)
        return {};
    if (keys == MenuKeys::AltI) {
        QTest::keyClick(&focused, Qt::Key_I, Qt::AltModifier);
        QTest::keyRelease(&focused, Qt::Key_Alt, Qt::NoModifier);
    } else {
        QTest::keyClick(&focused, Qt::Key_Alt, Qt::AltModifier);
        if (QApplication::focusWidget() != frame.menuBar())
            return {};
        QTest::keyClick(frame.menuBar(), Qt::Key_I);
    }
    if (!QTest::qWaitFor([&] { return insert->isVisible(); }, 10000))
        return {};
    std::vector<int32_t> ids;
    CollectCommands(*insert, ids);
    QTest::keyClick(insert, Qt::Key_Escape);
    // The menu bar gives the focus back once it leaves its keyboard mode.
    if (QApplication::focusWidget() == frame.menuBar())
        QTest::keyClick(frame.menuBar(), Qt::Key_Escape);
    // The offscreen platform leaves the closed popup the active window; a
    // desktop gives the main window back.
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    return ids;
}

// A click into a window of the frame: the desktop makes the clicked window
// the active one (the offscreen platform leaves that to the test).
void ClickAt(QWidget& viewport, const QPoint& at)
{
    viewport.window()->activateWindow();
    QApplication::setActiveWindow(viewport.window());
    QTest::mouseClick(&viewport, Qt::LeftButton, Qt::NoModifier, at);
}

// A click on the item's label.
void ClickItem(QTreeWidget& tree, QTreeWidgetItem& item)
{
    const QRect rect = tree.visualItemRect(&item);
    ClickAt(*tree.viewport(), QPoint(rect.left() + 30, rect.center().y()));
}

// Lets the view's delayed label edit of the last click come, if it was armed:
// that timer runs for the double-click interval (with a coarse timer's slack).
void LetDelayedEditCome()
{
    bool passed = false;
    QTimer::singleShot(2 * QApplication::doubleClickInterval(), Qt::PreciseTimer, [&passed] { passed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed; }, 30000));
}

QLineEdit* RenameEditor(QTreeWidget& tree)
{
    return tree.viewport()->findChild<QLineEdit*>();
}

} // namespace

// The line chosen in the tree, renamed in the properties view and applied;
// the user clicks the line again: the click that brings the focus back opens
// no rename box, and the keys act on the line as before the edit.
TEST_F(PaneFocusCommandsFrameTest, AfterAnApplyAClickBackIntoTheTreeLeavesItsCommandsOnTheLine)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    frame->OnCommand(51446);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    ASSERT_NE(frame->PropertiesView(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CPropertiesView& view = *frame->PropertiesView();
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    QTreeWidgetItem* lineItem = tree.currentItem();
    ASSERT_NE(lineItem, nullptr);
    const uint32_t lineRef = tree.GetItemRef(lineItem);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ClickItem(tree, *lineItem);
    ASSERT_TRUE(tree.hasFocus());
    ASSERT_TRUE(AnyProductCommand(InsertCommandsByKeys(*frame, tree))) << "before the edit";

    // The line's name in the grid, typed and applied with the view's button.
    QTreeWidget* grid = view.Tree();
    QTreeWidgetItem* nameRow = nullptr;
    propertiespane::WaitFor([&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        if (view.Model().GetSelection().LiveNodes() != std::vector<CXNode*>{line})
            return false;
        for (QTreeWidgetItemIterator it(grid); *it != nullptr; ++it)
            if ((*it)->text(0) == "Name")
                nameRow = *it;
        return nameRow != nullptr;
    });
    ASSERT_NE(nameRow, nullptr) << "the line's name in the grid";
    ClickAt(*grid->viewport(), grid->visualItemRect(nameRow).center());
    ASSERT_EQ(frame->GetActivePaneWnd(), &view) << "the properties pane is the active one";
    ASSERT_TRUE(propertiespane::TypeIntoRow(*grid, *nameRow, "Lobby line"));
    QAction* apply = view.FindToolbarControl(CPropertiesView::kApplyCommand);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isEnabled());
    ClickAt(*view.Toolbar()->widgetForAction(apply), view.Toolbar()->widgetForAction(apply)->rect().center());
    propertiespane::WaitFor([&] { return !view.Worker().IsApplying() && !view.CheckGridItemsForChanges(); });
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_EQ(line->GetName(0), "Lobby line");
    }

    // Back into the tree on the line, still the selected item.
    lineItem = tree.FindItemOfRef(lineRef);
    ASSERT_NE(lineItem, nullptr);
    ClickItem(tree, *lineItem);
    ASSERT_TRUE(tree.hasFocus());
    LetDelayedEditCome();
    EXPECT_EQ(RenameEditor(tree), nullptr) << "the click that brought the focus back is no rename";
    EXPECT_TRUE(AnyProductCommand(InsertCommandsByKeys(*frame, tree))) << "Alt+I lists the line's products";
    ASSERT_TRUE(tree.hasFocus());
    EXPECT_TRUE(AnyProductCommand(InsertCommandsByKeys(*frame, tree, MenuKeys::AltThenI)))
        << "the menu bar has the focus, the tree stays the active pane";
    ASSERT_TRUE(tree.hasFocus());

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&tree, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(&tree, Qt::Key_Control, Qt::NoModifier);
    std::vector<uint32_t> copied;
    CClipboardDataWrapper::Get().GetObjectRefs(QGuiApplication::clipboard()->mimeData(), copied);
    EXPECT_EQ(copied, std::vector<uint32_t>{lineRef}) << "Ctrl+C copies the line";

    std::filesystem::remove(sample);
    QTest::keyClick(&tree, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(&tree, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(sample)) << "Ctrl+S saves";
    EXPECT_EQ(frame->windowTitle().indexOf("*"), -1);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(line->GetName(0), "Lobby line") << "the name stays as applied";
    }
    frame->CloseFrame();
}

// A rename box open on the line: Alt+I opens the Insert menu for the line,
// the box's text stays as it was and the line keeps its name.
TEST_F(PaneFocusCommandsFrameTest, AltIWhileRenamingOpensTheInsertMenuAndTypesNothing)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    std::string name;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        name = line->GetName(0);
    }
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* editor = RenameEditor(tree);
    ASSERT_NE(editor, nullptr) << "F2 opens the rename box";
    ASSERT_TRUE(editor->hasFocus());
    const QString shown = editor->text();

    const std::vector<int32_t> offered = InsertCommandsByKeys(*frame, *editor);
    EXPECT_TRUE(AnyProductCommand(offered)) << "the Insert menu opened with the line's products";
    // Whatever the box holds now is given to the line, as Return gives it.
    if (QLineEdit* still = RenameEditor(tree)) {
        EXPECT_EQ(still->text().toStdString(), shown.toStdString()) << "the box took no letter";
        QTest::keyClick(still, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(line->GetName(0), name) << "not renamed";
    }

    // Alt with a letter no menu has is not typed either.
    ASSERT_NE(tree.currentItem(), nullptr);
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_F2);
    editor = RenameEditor(tree);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Q, Qt::AltModifier);
    QTest::keyRelease(editor, Qt::Key_Alt, Qt::NoModifier);
    if (QApplication::focusWidget() == frame->menuBar())
        QTest::keyClick(frame->menuBar(), Qt::Key_Escape);
    if (QLineEdit* still = RenameEditor(tree)) {
        EXPECT_EQ(still->text().toStdString(), shown.toStdString());
        QTest::keyClick(still, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(line->GetName(0), name);
    }
    frame->CloseFrame();
}

// The properties view shows the selection of the pane the user works in:
// a group chosen in the Groups pane, then a click back into the device tree
// on the line that stayed selected there shows the line again, and the
// Groups pane's commands no longer act on the group.
TEST_F(PaneFocusCommandsFrameTest, GoingBackToAPaneShowsItsSelectionInThePropertiesView)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    frame->OnCommand(51446);
    ASSERT_TRUE(frame->ShowPane(51451));
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    ASSERT_NE(frame->PropertiesView(), nullptr);
    CXList* list = frame->GroupsList();
    ASSERT_NE(list, nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CPropertiesView& view = *frame->PropertiesView();
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    const auto shows = [&](CXNode* node) {
        return [&view, node] {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            return view.Model().GetSelection().LiveNodes() == std::vector<CXNode*>{node};
        };
    };

    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ClickItem(tree, *tree.currentItem());
    propertiespane::WaitFor(shows(line));
    ASSERT_TRUE(shows(line)()) << "the line chosen in the tree";

    const int row = sampleframe::RowNamed(*list, "Sample corridor");
    ASSERT_NE(row, -1);
    ClickAt(*list->ReportView().viewport(), list->ReportView().visualRect(list->Model().index(row, 0)).center());
    CXNode* corridor = list->GetSelectedNode();
    ASSERT_NE(corridor, nullptr);
    propertiespane::WaitFor(shows(corridor));
    ASSERT_TRUE(shows(corridor)()) << "the group chosen in the list";

    ASSERT_NE(tree.currentItem(), nullptr);
    ClickItem(tree, *tree.currentItem());
    ASSERT_TRUE(tree.hasFocus());
    propertiespane::WaitFor(shows(line));
    EXPECT_TRUE(shows(line)()) << "back in the tree, its line again";
    EXPECT_EQ(frame->GetActivePaneSelectedNode(), line);
    frame->CloseFrame();
}

// The tree's context command makes its selected node the scene views' subject.
TEST_F(PaneFocusCommandsFrameTest, ShowInSceneViewsTakesTheTreesSelectedNode)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    sampleframe::Choose(*frame, tree, tree.currentItem());
    ASSERT_EQ(frame->GetActivePaneSelectedNode(), line);
    SceneViewFilter::filterNode = nullptr;
    frame->OnCommand(51635);
    EXPECT_EQ(SceneViewFilter::filterNode, line);
    SceneViewFilter::filterNode = nullptr;
    SceneViewFilter::filterFlags = 0;
    frame->CloseFrame();
}

// A line in a pending state joins the frame's blinking list when the tree
// shows it, its item is repainted at each blink, and it leaves the list once
// the state is over.
TEST_F(PaneFocusCommandsFrameTest, APendingLineBlinksInTheDeviceTreeUntilItsStateEnds)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXNode* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    const auto blinking = [&] {
        const auto& nodes = frame->TimerWork().GetBlinkingNodes();
        return std::find(nodes.begin(), nodes.end(), static_cast<const void*>(line)) != nodes.end();
    };
    EXPECT_FALSE(blinking());
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PaneFocusCommandsFrameTest");
        line->SetNodeStatus(0x10, 0);
        ASSERT_TRUE(line->HasPendingState());
    }
    ASSERT_TRUE(WaitUntil([&] {
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        return blinking();
    })) << "the tree's item update put the line on the list";
    EXPECT_TRUE(frame->RepaintTreeItem(line, false)) << "its item is in the device tree";
    frame->TimerWork().ProcessTimer(CFrameTimerWork::kBlinkTimer);
    EXPECT_TRUE(blinking()) << "still pending: it keeps its place";
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PaneFocusCommandsFrameTest");
        line->ClearNodeStatus(0x10, 0);
        ASSERT_FALSE(line->HasPendingState());
    }
    frame->TimerWork().ProcessTimer(CFrameTimerWork::kBlinkTimer);
    EXPECT_FALSE(blinking());
    frame->CloseFrame();
}

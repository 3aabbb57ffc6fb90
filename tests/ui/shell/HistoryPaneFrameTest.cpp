// The History command on the sample design: the first DALI line of the first
// router, selected in the device tree, opens a pane titled with the line's
// full name that shows its DALI history; a model thread's entry appears last
// with its picture, the pause shows in the caption, the export writes a CSV
// and a clear answered Yes empties the pane. The main history pane shows the
// system's log.
#include <QDockWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <fstream>
#include <sstream>
#include <thread>

#include "devices/HistoryBaseDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/grids/BitmapPainting.h"
#include "ui/grids/HistoryDockingFrame.h"
#include "ui/grids/HistoryUIViewDali.h"
#include "ui/shell/PaneManager.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using HistoryPaneFrameTest = SampleFrameTest<>;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pane of that id, once it holds its window.
void WaitForPane(CCmdHandler& frame, int id, QDockWidget*& pane)
{
    pane = frame.Panes().FindPane(id);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return pane->widget() != nullptr;
    }));
}

// The sample's first DALI line and the history it keeps (null when none).
void FindFirstLineLog(CXNode*& line, CHistoryBaseDE*& log, std::string* lineName = nullptr)
{
    line = sampleframe::FirstLine();
    ASSERT_NE(line, nullptr);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    log = dynamic_cast<CHistoryBaseDE*>(line->FindHistoryLog());
    if (lineName != nullptr)
        *lineName = line->GetFullName();
}

TEST_F(HistoryPaneFrameTest, TheHistoryOfTheSelectedLineFollowsPausesExportsAndClears)
{
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1200, 900);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXNode* line = nullptr;
    CHistoryBaseDE* log = nullptr;
    std::string lineName;
    ASSERT_NO_FATAL_FAILURE(FindFirstLineLog(line, log, &lineName));
    ASSERT_NE(log, nullptr) << "a DALI line keeps its history";
    ASSERT_TRUE(frame->ShowNodeInDeviceTree(line, true));
    sampleframe::Activate(*frame, frame->DeviceTreeFrame()->Tree());
    ASSERT_EQ(frame->GetActivePaneSelectedNode(), line);

    frame->OnCommand(51460);
    QDockWidget* pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForPane(*frame, 55003, pane));
    auto* history = dynamic_cast<CHistoryDockingFrame*>(pane->widget());
    ASSERT_NE(history, nullptr) << "a history frame, not a placeholder";
    auto* view = dynamic_cast<CHistoryUIViewDali*>(history->HistoryView());
    ASSERT_NE(view, nullptr) << "a DALI line's history has the DALI view";
    EXPECT_EQ(pane->windowTitle().toStdString(), lineName);
    EXPECT_EQ(view->GetColumnCount(), log->GetColumnCount());
    std::string header;
    view->GetColumnHeaderText(&header, 2, 0, 0);
    std::string expected;
    log->GetColumnHeader(expected, 2);
    EXPECT_EQ(header, expected);

    // An entry a model thread adds shows last, with its direction's picture, once the pump ran.
    const int32_t before = view->GetRowCount();
    std::thread model([log] {
        const uint32_t word = 0x80040000u | (5u << 20) | 0x10FE; // this computer's frame, origin flag
        log->AddEntry(&word, sizeof word, 77, 0);
    });
    model.join();
    GetObserverNotification().DispatchPending();
    const int32_t last = view->GetRowCount() - 1;
    ASSERT_EQ(last, before);
    // The newest row is in view: the grid is scrolled to its end (or needs no bar).
    const auto& bar = view->LayoutResult().vertical;
    EXPECT_TRUE(!bar.shown || view->VerticalScroll() == bar.maximum);
    EXPECT_GE(last, view->GetVisibleRange().firstRow);
    CBitmapPainting* picture = view->GetDataCellBitmap(1, last);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->ResourceId(), 854u);
    std::string number;
    view->GetCellTextData(&number, nullptr, 0, last, 0, 0);
    EXPECT_EQ(number, std::to_string(last + 1));

    // Pausing from the toolbar adds the paused text to the caption; resuming removes it.
    history->FindToolbarControl(51621)->trigger();
    EXPECT_EQ(pane->windowTitle().toStdString(), lineName + " (" + GetLang().GetText(491) + ")");
    EXPECT_TRUE(history->FindToolbarControl(51620)->isEnabled());
    EXPECT_FALSE(history->FindToolbarControl(51621)->isEnabled());
    history->FindToolbarControl(51620)->trigger();
    EXPECT_EQ(pane->windowTitle().toStdString(), lineName);

    // The export goes through the frame's save dialog into a temporary folder.
    TempFolder store{"tessary-history-export"};
    const std::string path = store / "history.csv";
    fileDialog.Choose(path);
    history->FindToolbarControl(52011)->trigger();
    ASSERT_FALSE(fileDialog.shown.empty());
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.rfind("\"" + std::string(GetLang().GetText(CHistoryBaseDE::kNumberHeader)) + "\"", 0), 0u)
        << written.substr(0, 80);
    EXPECT_NE(written.find("\r\n\"" + std::to_string(last + 1) + "\""), std::string::npos);

    // Clear asks with the frame's box; Yes empties the pane.
    int asked = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&asked] {
        if (auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget())) {
            ++asked;
            box->done(6);
        }
    });
    answerer.start(10);
    history->FindToolbarControl(51622)->trigger();
    answerer.stop();
    EXPECT_EQ(asked, 1);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(view->GetRowCount(), 0);
    EXPECT_FALSE(history->FindToolbarControl(51622)->isEnabled());
    EXPECT_FALSE(history->FindToolbarControl(52011)->isEnabled());
    frame->CloseFrame();
}

TEST_F(HistoryPaneFrameTest, TheEventLogViewShowsTheSystemsLogAndFollowsANewRoot)
{
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->ShowPane(51465);
    QDockWidget* pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForPane(*frame, 51465, pane));
    auto* history = dynamic_cast<CHistoryDockingFrame*>(pane->widget());
    ASSERT_NE(history, nullptr) << "a history frame, not a placeholder";
    EXPECT_EQ(frame->HistoryFrame(), history);
    EXPECT_EQ(history->HistoryView()->objectName().toStdString(), "Event Log View");
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(root, nullptr);
    auto* log = dynamic_cast<CHistoryBaseDE*>(root->GetHistoryLog()->GetNode());
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(history->HistoryView()->HasLog());
    EXPECT_EQ(history->HistoryView()->GetCaptionSource().recordText, log->GetRecordText());
    EXPECT_EQ(pane->windowTitle().toStdString(), log->GetRecordText() + log->GetLogFileName());
    EXPECT_EQ(history->HistoryView()->GetColumnCount(), log->GetColumnCount());

    // A new design hands the pane the new system's log.
    frame->OnCommand(51501);
    auto* fresh = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, root);
    auto* freshLog = dynamic_cast<CHistoryBaseDE*>(fresh->GetHistoryLog()->GetNode());
    ASSERT_NE(freshLog, nullptr);
    const uint32_t word = 1;
    const int32_t before = history->HistoryView()->GetRowCount();
    freshLog->AddEntry(&word, sizeof word, 3, 0);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(history->HistoryView()->GetRowCount(), before + 1) << "the view follows the new root's log";
    frame->CloseFrame();
}

// Selecting a line in the device tree while the history pane is open shows
// the line's history there; the selection opens no pane of its own and the
// tree keeps the keyboard focus for the keys that follow.
TEST_F(HistoryPaneFrameTest, TheHistoryPaneFollowsTheSelectionAndLeavesTheFocusInTheTree)
{
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->ShowPane(51465);
    QDockWidget* pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForPane(*frame, 51465, pane));
    CHistoryDockingFrame* history = frame->HistoryFrame();
    ASSERT_NE(history, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CXNode* line = nullptr;
    CHistoryBaseDE* log = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindFirstLineLog(line, log));
    ASSERT_NE(log, nullptr);

    sampleframe::Activate(*frame, tree);
    ASSERT_TRUE(tree.ShowNode(line, false, false));
    QTreeWidgetItem* item = tree.FindNodeItem(line);
    ASSERT_NE(item, nullptr);
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(item).center());
    ASSERT_EQ(tree.GetFirstSelectedNode(), line);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tree.hasFocus());
    EXPECT_FALSE(frame->Panes().PaneExists(55003)) << "only the History command opens a line's own pane";
    EXPECT_EQ(history->HistoryView()->GetCaptionSource().recordText, log->GetRecordText());
    EXPECT_EQ(history->HistoryView()->GetColumnCount(), log->GetColumnCount());
    frame->CloseFrame();
}

} // namespace

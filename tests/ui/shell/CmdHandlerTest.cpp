/*
 * Exercises the application's main frame through the entries a user reaches: command ids given to
 * OnCommand, keys, clicks, dropped files, menus and panes. A test usually makes a frame with
 * MakeFrame, gives it a design with StartupOpen, acts, checks titles, docks, files or recorded
 * questions, and ends with CloseFrame, which takes the design roots down. Answers for dialogs and
 * file choices are set before the command that asks, since they are used while that command runs.
 * The roots, user profile, progress record and application state belong to the process and outlive
 * a frame, so a test that changes them puts them back. Node pointers got from trees are read under
 * the global node lock, because model threads work on the same nodes.
 */
#include "ui/shell/CmdHandler.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidgetItemIterator>
#include <QMimeData>
#include <QDropEvent>
#include <QLineEdit>
#include <QUrl>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "foundation/FolderHelpers.h"
#include "foundation/Observer.h"
#include "foundation/tables/SubFamilyNames.h"
#include "foundation/ObserverNotification.h"
#include "devices/LumivexKey.h"
#include "model/BigSceneType.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "platform/Thread.h"
#include "settings/ProgressInfo.h"
#include "ui/shell/MenuBuilder.h"
#include "settings/UserProfile.h"
#include "foundation/Lang.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "tests/support/FileWriteCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/BoxTexts.h"
#include "tests/ui/shell/ShellFakes.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/PaneLayouts.h"
#include "ui/shell/PaneManager.h"
#include "ui/shell/StatusBarPanes.h"
#include "ui/shell/SysXFileMngr.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "tests/support/PropertiesPaneTest.h"
#include "ui/shell/MenuHelper.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/TreeDisplayState.h"
#include "ui/trees/UploadDropHook.h"
#include "foundation/CSLockGuard.h"

namespace {

// A pane window that keeps what the frame hands it.
class RecordingPane : public QWidget, public IPaneCommandTarget {
public:
    // Keeps both numbers as they come, so a test can see how the frame splits a ranged command:
    // 55507 arrives as 55500 and 7, while 57634 arrives as 57634 and 0.
    void OnForwardCommand(int32_t wParam, int32_t lParam) override { forwarded.emplace_back(wParam, lParam); }
    void OnPaneCommand(int32_t commandId) override { commands.push_back(commandId); }
    // Offers a single entry. An Edit menu that holds just 57634 afterwards shows that the frame
    // took its items from the pane with the focus.
    void GetEditMenuItems(std::vector<MenuItem>& items) override { items.emplace_back(57634, "Copy it"); }
    std::vector<std::pair<int32_t, int32_t>> forwarded;
    std::vector<int32_t> commands;
};

// Gives the ids in the order of the actions. An action whose id is 0 is left out, so an index in
// the result is not an index in the action list. Duplicates are kept, which is what lets a menu
// filled twice be told from one filled once.
std::vector<int32_t> CommandIds(const QList<QAction*>& actions)
{
    std::vector<int32_t> ids;
    for (QAction* action : actions)
        if (const int32_t id = CCommandRegistry::CommandIdOf(*action); id != 0)
            ids.push_back(id);
    return ids;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class CmdHandlerTest : public SampleFrameTest<ShownQuestions> {
protected:
    // The caller owns the frame. Create is checked with EXPECT because ASSERT needs a function
    // that returns void, so a frame whose Create failed is still returned and the test goes on
    // with it.
    std::unique_ptr<CCmdHandler> MakeFrame()
    {
        auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
        EXPECT_TRUE(frame->Create());
        return frame;
    }
};

} // namespace

TEST_F(CmdHandlerTest, CreatingTheFrameOnAFreshProfileWritesItNeitherAtTheFirstStartNorTheSecond)
{
    // The child is a process of its own, so its user profile starts on a home of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child and has to end it itself; _Exit does so without running
    // destructors or exit handlers. Code 2 separates a counter that could not watch the profile
    // from a wrong count. The counts themselves leave the child as text on stderr, which is
    // matched here, so the exit code is 0 whatever they are.
    EXPECT_EXIT(
        {
            FileWriteCounter writes(GetUserProfile().GetFilePath());
            if (!writes.IsWatching())
                std::_Exit(2);
            writes.Take();
            const int first = [&] {
                auto frame = MakeFrame();
                // The value is taken while the frame still lives, because a return expression is
                // evaluated before the locals are destroyed. Anything written while this frame is
                // taken down is therefore not part of the first number but would show up in the
                // second.
                return writes.Take();
            }();
            const int second = [&] {
                auto frame = MakeFrame();
                return writes.Take();
            }();
            std::fprintf(stderr, "the first start wrote %d times, the second %d\n", first, second);
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "the first start wrote 0 times, the second 0");
}

TEST_F(CmdHandlerTest, BuildsItsBarsAndOpensTheDesignNamedAtStart)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    ASSERT_NE(CXNode::GetAppRoot(), nullptr);

    QMenuBar* bar = frame->menuBar();
    ASSERT_EQ(frame->Bars().PopupCount(), 10);
    EXPECT_FALSE(frame->Bars().IsMenuBarPopupShown(4)) << "Upload waits for the upload pane";
    EXPECT_FALSE(frame->Bars().IsMenuBarPopupShown(8)) << "Dev only for developers";
    EXPECT_TRUE(frame->Bars().IsMenuBarPopupShown(0));
    // Hidden popups keep their place on the bar: there are ten actions although popups 4 and 8 are
    // not shown. A popup's index thus does not shift with what is visible.
    EXPECT_EQ(bar->actions().size(), 10);

    QToolBar* toolbar = frame->Bars().Toolbar();
    ASSERT_NE(toolbar, nullptr);
    const std::vector<int32_t> buttons = CommandIds(toolbar->actions());
    for (int32_t id : {51506, 51501, 51502, 51504, 51505, 51440, 51403})
        EXPECT_TRUE(Contains(buttons, id)) << id;
    EXPECT_FALSE(frame->Registry().IsShown(51513)) << "go offline starts hidden";

    for (int pane : {161, 163, 165, 166, 167})
        EXPECT_NE(frame->statusBar()->findChild<QWidget*>(QStringLiteral("StatusPane%1").arg(pane)), nullptr) << pane;

    EXPECT_NE(frame->windowTitle().indexOf("Sample.tessary"), -1) << frame->windowTitle().toStdString();
    EXPECT_EQ(frame->windowTitle().indexOf("*"), -1);
    // This flag is what marks a design as changed: it puts the star in the title, enables Save and
    // makes closing ask. The title is refreshed by an explicit call here, since no command runs in
    // between.
    CXNode::GetAppRoot()->SetBuildingFlag();
    frame->UpdateFrameTitle(false);
    EXPECT_NE(frame->windowTitle().indexOf("Sample.tessary*"), -1) << "the changed mark";
    // The mark is taken back before closing, because CloseFrame asks about a changed design and
    // this test has set no answer.
    dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot())->ClearBuildingFlag();
    EXPECT_TRUE(frame->CloseFrame());
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

TEST_F(CmdHandlerTest, TheFrameTakesTheUploadRequestsOfDropsWhileItLives)
{
    EXPECT_FALSE(PostUploadDropRequest(0, 0)) << "no frame yet";
    auto frame = MakeFrame();
    EXPECT_TRUE(PostUploadDropRequest(0, 0));
    EXPECT_TRUE(frame->CloseFrame());
    // The frame is destroyed here, not just closed, so the last check is about the end of the
    // object's life: a handler left behind would refer to a frame that no longer exists.
    frame.reset();
    EXPECT_FALSE(PostUploadDropRequest(0, 0)) << "the frame took its handler with it";
}

TEST_F(CmdHandlerTest, MenusAreFilledFromTheirGroupsWhenTheyOpen)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    QMenu* file = frame->Bars().Popup(0);
    ASSERT_NE(file, nullptr);
    // A popup is found by its position on the bar but filled by its group id. Calling the fill
    // directly does what opening the menu would do, without showing a window.
    frame->Bars().FillGroupMenu(*file, 52007);
    const std::vector<int32_t> ids = CommandIds(file->actions());
    for (int32_t id : {51501, 51502, 51504, 51505, 51506, 57616, 57665})
        EXPECT_TRUE(Contains(ids, id)) << id;
    bool recentShown = false;
    // A recent entry is recognised by its id together with its text, a running number, a blank and
    // then something that ends in the file name, as in "1 " followed by a path to Sample.tessary.
    // The assignment keeps a match once found, whichever action comes last.
    for (QAction* action : file->actions())
        recentShown |= CCommandRegistry::CommandIdOf(*action) == 57616 && action->text().startsWith("1 ") &&
                       action->text().endsWith("Sample.tessary");
    EXPECT_TRUE(recentShown);
    // Opening twice gives one set of entries.
    frame->Bars().FillGroupMenu(*file, 52007);
    EXPECT_EQ(CommandIds(file->actions()), ids);
    // While a long operation runs the recent files wait under one caption,
    // and come back with their names when it ends.
    const auto recent = [&]() -> QAction* {
        // Looks the entry up anew on each call, since a fill may replace the actions and a pointer
        // kept from before could be stale.
        for (QAction* action : file->actions())
            if (CCommandRegistry::CommandIdOf(*action) == 57616)
                return action;
        return nullptr;
    };
    GetProgressInfo().StartWithLimit(1496, 8);
    GetProgressInfo().SetState(PS_Start);
    // The menu takes the progress state at the moment it is filled, so it has to be filled again
    // after each change of state for the entry to turn into the caption or back.
    frame->Bars().FillGroupMenu(*file, 52007);
    ASSERT_NE(recent(), nullptr);
    EXPECT_FALSE(recent()->isEnabled());
    EXPECT_EQ(recent()->text().toStdString(), CMenuBuilder::LanguageTitle(789));
    EXPECT_FALSE(recent()->text().isEmpty());
    GetProgressInfo().SetState(PS_Idle);
    frame->Bars().FillGroupMenu(*file, 52007);
    ASSERT_NE(recent(), nullptr);
    EXPECT_TRUE(recent()->isEnabled());
    EXPECT_TRUE(recent()->text().endsWith("Sample.tessary"));

    QMenu* view = frame->Bars().Popup(2);
    frame->Bars().FillGroupMenu(*view, 51886);
    EXPECT_TRUE(Contains(CommandIds(view->actions()), 51440));
    // The filter entry opens a popup of its own group.
    QMenu* filter = nullptr;
    for (QAction* action : view->actions())
        if (CCommandRegistry::CommandIdOf(*action) == 51461)
            filter = action->menu();
    ASSERT_NE(filter, nullptr);
    // Filling the View menu makes the nested menu but its entries come from a fill of their own,
    // with the entry's id, 51461, used as the group id.
    frame->Bars().FillGroupMenu(*filter, 51461);
    EXPECT_EQ(CommandIds(filter->actions()), (std::vector<int32_t>{51631, 51632, 51633, 51634}));
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, PaneCommandsMakeTheirDockOnceAndRouteByRange)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    // Closed first, so that the command below has to make the dock itself, whatever panes the
    // start arrangement had.
    frame->Panes().ClosePane(51471);
    EXPECT_FALSE(frame->Panes().PaneExists(51471));
    // A pane's command id is also its pane id: 51471 makes or shows the pane that FindPane(51471)
    // gives, and the same number is part of the dock's object name.
    frame->OnCommand(51471);
    QDockWidget* console = frame->Panes().FindPane(51471);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->objectName(), QStringLiteral("Pane51471"));
    frame->OnCommand(51471);
    EXPECT_EQ(frame->Panes().FindPane(51471), console) << "shown again, the same dock";

    // A command the frame does not handle reaches the pane that has the focus.
    auto* pane = new RecordingPane;
    // The dock becomes the parent of the widget it is given, so the pane made with new is deleted
    // along with the dock and must not be deleted by the test.
    console->setWidget(pane);
    // Widgets take the focus only in a window that is shown and active. The events are run before
    // the check so that the focus change has been handled; without the focus the commands below
    // would have no pane to go to.
    frame->show();
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    pane->setFocusPolicy(Qt::StrongFocus);
    pane->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), pane) << "the pane has the focus";
    {
        // Three routes are covered. 51999 is not handled by the frame and arrives as a plain pane
        // command; 55507 lies in a range and is split into its base 55500 and the offset 7; 57634
        // is forwarded under its own id with 0 as second number.
        frame->OnCommand(51999);
        frame->OnCommand(55500 + 7);
        frame->OnCommand(57634);
        EXPECT_EQ(pane->commands, std::vector<int32_t>({51999}));
        EXPECT_EQ(pane->forwarded, (std::vector<std::pair<int32_t, int32_t>>{{55500, 7}, {57634, 0}}));
        QMenu* edit = frame->Bars().Popup(1);
        frame->Bars().FillGroupMenu(*edit, 51516);
        EXPECT_EQ(CommandIds(edit->actions()), std::vector<int32_t>{57634}) << "the pane's edit commands";
    }
    // The focus on the window itself leaves the pane active; once the pane
    // is closed none is, and the Edit menu says it has nothing.
    pane->clearFocus();
    frame->setFocus();
    EXPECT_EQ(frame->GetActivePaneWnd(), pane);
    console->close();
    EXPECT_EQ(frame->GetActivePaneWnd(), nullptr);
    QMenu* edit = frame->Bars().Popup(1);
    frame->Bars().FillGroupMenu(*edit, 51516);
    // With no pane to ask, the Edit menu is not left empty: it holds one disabled entry, 51804,
    // that stands for "nothing here".
    ASSERT_EQ(edit->actions().size(), 1);
    EXPECT_EQ(CCommandRegistry::CommandIdOf(*edit->actions().front()), 51804);
    EXPECT_FALSE(edit->actions().front()->isEnabled());

    frame->OnCommand(59393);
    EXPECT_FALSE(frame->statusBar()->isVisible()) << "the Window menu's status bar command";
    frame->OnCommand(59393);
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, TheArrangementOfPanesSurvivesARestart)
{
    {
        // The block ends the first frame's life before the second one is made, so the two share
        // nothing but what the first stored. One pane is opened and another closed, so that both
        // kinds of change have to come back.
        auto frame = MakeFrame();
        frame->StartupOpen("");
        frame->OnCommand(51451);
        ASSERT_TRUE(frame->Panes().PaneExists(51451));
        frame->Panes().ClosePane(51443);
        EXPECT_TRUE(frame->CloseFrame());
    }
    // This frame gets no StartupOpen: the panes must already stand as they were left once Create
    // has run.
    auto frame = MakeFrame();
    EXPECT_TRUE(frame->Panes().PaneExists(51451));
    EXPECT_FALSE(frame->Panes().PaneExists(51443));
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, CtrlSWritesTheChangedDesignAndItLoadsAgain)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    CXNode::GetAppRoot()->SetBuildingFlag();
    // The design is in memory by now. With its file gone, a file found at this path later can only
    // have been written by the save.
    std::filesystem::remove(sample);
    // Save is enabled by this pass once the design is marked as changed. The shortcut of a
    // disabled action does nothing, so without the call Ctrl+S would have no effect.
    frame->UpdateCommandStates();
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    // QTest lets Ctrl go with a release that still reports it held, and the
    // toolkit keeps that as the keys held until the next key: the trees of
    // the windows after this one would take each selection as a Ctrl-click.
    QTest::keyRelease(frame.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier) << "no key held once Ctrl+S is let go";
    QCoreApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(sample)) << "the save went to the file it came from";
    // A design that already has a file is saved without asking for a name, so the file dialog must
    // not have come up.
    EXPECT_TRUE(fileDialog.shown.empty());
    EXPECT_EQ(frame->windowTitle().indexOf("*"), -1);

    // Save As through the dialog: the default suffix is appended.
    fileDialog.Choose(folder / "Copy");
    frame->OnCommand(51505);
    EXPECT_TRUE(std::filesystem::exists(folder / "Copy.tessary"));
    EXPECT_NE(frame->windowTitle().indexOf("Copy.tessary"), -1);
    // Save As moves the design to its new name: the title and the head of the recent files follow
    // it, and a later Save would go to the copy.
    EXPECT_EQ(frame->FileCommands().RecentFiles().front(), folder / "Copy.tessary");
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, ADroppedDesignOpensAndNamesTheWindow)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    ASSERT_FALSE(frame->IsLocalNodeLive());
    EXPECT_EQ(frame->windowTitle().indexOf("Sample.tessary"), -1);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(sample)), QUrl(QStringLiteral("https://example.invalid/x"))});
    // The path filter and the opening of files are called one after the other with plain data, so
    // the test needs no drop event.
    EXPECT_EQ(CCmdHandler::DroppedPaths(mime), std::vector<std::string>{sample}) << "local files only";
    frame->DropFiles(CCmdHandler::DroppedPaths(mime));
    EXPECT_NE(frame->windowTitle().indexOf("Sample.tessary"), -1) << frame->windowTitle().toStdString();
    frame->DropFiles({sample, sample});
    EXPECT_NE(frame->windowTitle().indexOf("Sample.tessary"), -1) << "two files: ignored";
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, ClosingWithChangesAsksOnceAndCancelKeepsRunning)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    CXNode::GetAppRoot()->SetBuildingFlag();

    // Cancel makes CloseFrame give false and leaves the roots in place, so the same frame can be
    // closed again below. The answer has to be set before the call, since the question is asked
    // and answered inside it.
    dialogs.answer = DA_Cancel;
    EXPECT_FALSE(frame->CloseFrame());
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(CXNode::GetAppRoot(), nullptr) << "still running";

    dialogs.asked.clear();
    dialogs.answer = DA_No;
    EXPECT_TRUE(frame->CloseFrame());
    EXPECT_EQ(dialogs.asked.size(), 1u) << "the upload root has no changes: one question";
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr) << "the roots went, threads first";
    EXPECT_TRUE(frame->CloseFrame()) << "a second close does nothing more";
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(CmdHandlerTest, ModelThreadNotificationsWaitForTheMainThread)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    CXNode* payload = CXNode::GetAppRoot();
    ASSERT_NE(payload, nullptr);
    // The record notifies its observers on the thread that changes it.
    std::thread worker([] {
        GetProgressInfo().StartWithLimit(1496, 8);
        GetProgressInfo().SetState(PS_Start);
    });
    // The observers ran on the worker, inside SetState. After the join their part is over, so the
    // pending codes can be read at once without waiting.
    worker.join();
    uint32_t low = 0;
    uint32_t high = 0;
    frame->GetPendingCodes(low, high);
    EXPECT_EQ(low & ONT_ProgressChanged, ONT_ProgressChanged) << "deferred";
    EXPECT_EQ(frame->StatusPanes().ProgressBar(), nullptr) << "no window work on the worker";

    // The collected codes go back into the function that put them aside. This time the calling
    // thread is the main one, so the progress bar is made and the code no longer counts as
    // pending.
    frame->ObserverNotify(low, high, nullptr);
    frame->GetPendingCodes(low, high);
    EXPECT_EQ(low & ONT_ProgressChanged, 0u);
    EXPECT_NE(frame->StatusPanes().ProgressBar(), nullptr) << "serviced on the main thread";

    // Raised on the main thread, the progress is serviced at once.
    GetProgressInfo().SetState(PS_Finish);
    // The pause taken when progress finishes is replaced by a function that does nothing, so that
    // the bar goes away without holding up the test.
    frame->StatusPanes().SetFinishPause([] {});
    frame->ObserverNotify(ONT_ProgressChanged, 0, payload);
    EXPECT_EQ(frame->StatusPanes().ProgressBar(), nullptr);
    frame->GetPendingCodes(low, high);
    EXPECT_EQ(low & ONT_ProgressChanged, 0u);
    // The progress record belongs to the process. Without the reset the next test would begin with
    // a finished operation in it.
    GetProgressInfo().Reset();
    frame->CloseFrame();
}

// A notification whose work is done where it arrives (the system cached: a
// barrier; progress on the main thread: serviced at once) leaves nothing to
// record, and the codes already pending stay for the pump.
TEST_F(CmdHandlerTest, ANotificationServicedWhereItArrivesKeepsTheCodesPending)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    CXNode* payload = CXNode::GetAppRoot();
    ASSERT_NE(payload, nullptr);
    // Stands for a code that is already waiting. It is raised from a worker, so the frame records
    // it instead of servicing it on the spot.
    constexpr uint32_t kChat = 0x1000;
    struct Case {
        const char* what;
        uint32_t code;
        bool onWorker;
    };
    for (const Case& c : {Case{"the system cached, from a model thread", ONT_SystemCached, true},
                          Case{"progress on the main thread", ONT_ProgressChanged, false}}) {
        SCOPED_TRACE(c.what);
        // All bits of both words are cleared, so that nothing left from the start or from the case
        // before can be taken for the code this round raises.
        frame->ClearPendingCodes(~0u, ~0u);
        std::thread([&] { frame->ObserverNotify(kChat, 0, payload); }).join();
        // The second notification comes from the thread the case names, and both kinds are dealt
        // with where they arrive. A frame that stored the code of the latest notification over the
        // earlier ones would lose the waiting bit here.
        if (c.onWorker)
            std::thread([&] { frame->ObserverNotify(c.code, 0, payload); }).join();
        else
            frame->ObserverNotify(c.code, 0, payload);
        uint32_t low = 0;
        uint32_t high = 0;
        frame->GetPendingCodes(low, high);
        EXPECT_EQ(low & kChat, kChat) << "the chat line still waits for the pump";
    }
    frame->ClearPendingCodes(~0u, ~0u);
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, KioskModeHidesTheBarsAndBringsBackWhatWasShown)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    frame->show();
    QToolBar* toolbar = frame->Bars().Toolbar();
    // The toolbar is hidden before kiosk mode starts. This tells "bring back what was shown" from
    // "show everything": the menu bar must return and the toolbar must stay away.
    toolbar->setVisible(false);
    frame->setGeometry(100, 80, 900, 600);
    QCoreApplication::processEvents();
    // The geometry is read back after the events have run instead of being taken as 900 by 600,
    // since the window system may place or size the window differently from what was asked.
    const QRect normal = frame->geometry();

    frame->SetKioskMode(0);
    EXPECT_EQ(frame->KioskMode(), 0) << "already normal: nothing";
    // The command is a switch: the first call takes the mode from 0 to 1, the same call further
    // down takes it back to 0.
    frame->OnCommand(51897);
    EXPECT_EQ(frame->KioskMode(), 1);
    EXPECT_FALSE(frame->menuBar()->isVisible());
    EXPECT_FALSE(toolbar->isVisible());
    frame->OnCommand(51897);
    EXPECT_EQ(frame->KioskMode(), 0);
    EXPECT_TRUE(frame->menuBar()->isVisible());
    EXPECT_FALSE(toolbar->isVisible()) << "hidden before kiosk mode, hidden after";
    EXPECT_EQ(frame->geometry(), normal);
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, TheDefaultLayoutComesBackOnlyWhenConfirmed)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    frame->Panes().ClosePane(51441);
    dialogs.answer = DA_No;
    frame->OnCommand(51861);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(frame->Panes().PaneExists(51441));
    dialogs.answer = DA_Yes;
    frame->OnCommand(51861);
    EXPECT_TRUE(frame->Panes().PaneExists(51441)) << "the built-in arrangement";

    // Clearing is not the same as restoring: 51861 brings the built-in panes back, while 51854
    // leaves the frame without any pane.
    frame->OnCommand(51854);
    EXPECT_TRUE(frame->Panes().PaneIds().empty()) << "the layout cleared";
    frame->CloseFrame();
}

TEST(CmdHandlerSceneActions, OrdinaryScenesOfARealGroupBecomeActionRecords)
{
    CaptureLog();
    const uint32_t group5scene3 = BigSceneType(5, 0, 3, 0).Word();
    const std::optional<WfmAction> recall = CCmdHandler::SceneRecallAction(group5scene3, 200, true, false);
    ASSERT_TRUE(recall);
    EXPECT_EQ(recall->GetTime(), WfmAction::kNone);
    EXPECT_EQ(recall->GetFadeTime(), 200u);
    // The scene word holds the group from bit 16 up, the scene from bit 8 up and the kind in the
    // low byte. Group 5 and scene 3 give 0x50300, and the recall kind is then put into the low
    // byte, which was 0.
    EXPECT_EQ(recall->GetScene(), (5u << 16) | (3u << 8) | BigSceneType::kSceneRecall);
    EXPECT_TRUE(recall->IsRoutable());
    EXPECT_EQ(recall->GetValueWord(), 1u << 31) << "nothing but the routable bit";
    // The record travels in network byte order.
    EXPECT_EQ(recall->Bytes()[8], 0x00);
    // The scene word begins at byte 8 of the record. 0x000503xx is sent with its highest byte
    // first, as 00, 05, 03 and then the kind; copied as a little-endian machine stores it, the
    // kind would come first and the group would be misread.
    EXPECT_EQ(recall->Bytes()[9], 0x05);

    // The two flags work apart from each other: the first decides on the routable bit, the second
    // picks the constant light kind in place of the recall kind. This call has them the other way
    // round from the one above, so swapped arguments would be noticed.
    const std::optional<WfmAction> constant = CCmdHandler::SceneRecallAction(group5scene3, 0, false, true);
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->GetScene() & 0xFF, BigSceneType::kConstantLight);
    EXPECT_FALSE(constant->IsRoutable());

    const std::optional<WfmAction> level = CCmdHandler::DirectLevelAction(group5scene3, 50, false, 0x1234);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetScene(), group5scene3) << "the scene word unchanged";
    // A direct level travels in the value word as it was given. The routable flag is off, so the
    // top bit stays clear and the word is exactly 0x1234.
    EXPECT_EQ(level->GetValueWord(), 0x1234u);

    // Two words give no record from either function: group 5 with 0x81 where the scene number
    // goes, which is 0x58100, and an ordinary scene 3 of group 0. A caller therefore has to test
    // the optional before using it.
    const uint32_t special = (5u << 16) | (0x81u << 8);
    const uint32_t groupZero = BigSceneType(0, 0, 3, 0).Word();
    for (uint32_t word : {special, groupZero}) {
        EXPECT_FALSE(CCmdHandler::SceneRecallAction(word, 0, true, false)) << word;
        EXPECT_FALSE(CCmdHandler::DirectLevelAction(word, 0, true, 10)) << word;
    }
}

TEST_F(CmdHandlerTest, TimeChangeTakesTheRoutersPendingOffsetAndBusyShowsOnTheCursor)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    // The offset is first only pending; it takes effect when OnTimeChange moves it into
    // RouterClockOffset.
    TimeState::PendingRouterClockOffset = 42;
    frame->OnTimeChange();
    EXPECT_EQ(TimeState::RouterClockOffset.load(), 42);
    // Both offsets belong to the process, so a second pass with 0 takes the working one back for
    // the tests that follow.
    TimeState::PendingRouterClockOffset = 0;
    frame->OnTimeChange();

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, true);
    // The cursor follows the option bit only when this pass runs, which is why it is called after
    // each change of the bit. Qt stacks override cursors, so one wait cursor set must be matched
    // by one restored for the last check to find none.
    frame->UpdateCommandStates();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);
    frame->UpdateCommandStates();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor comes back once the work is done";
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, TheCacheCopyLivesInTheSystemsRepositoryFolder)
{
    TempFolder repository{"tessary-cmd-repository"};
    // A profile without the value reads the default folder: that is what the tests after this one see again.
    const std::string before =
        GetUserProfile().GetString("Repository Path", GetUserProfile().GetDefaultRepositoryPath().c_str());
    GetUserProfile().SetString("Repository Path", repository.path);
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    const std::string name = CXNode::GetAppRoot()->GetName(0);
    // The design's name serves twice, as folder and as file name: a design called Lobby is kept at
    // Lobby/Lobby.tessary below the repository path.
    EXPECT_EQ(frame->CacheFileManager().GetFullPath(), repository / name + "/" + name + ".tessary");
    // Has two results that are checked below: the folder for the copy exists, and timer 1008 runs
    // at its interval.
    frame->PrepareCacheFile();
    EXPECT_TRUE(std::filesystem::is_directory(repository / name));
    EXPECT_TRUE(frame->Timers().IsActive(1008));
    EXPECT_EQ(frame->Timers().Interval(1008), 300000);
    frame->CloseFrame();
    GetUserProfile().SetString("Repository Path", before);
}

TEST_F(CmdHandlerTest, NodeHistoryPanesShowTheSelectedNodeAndCloseWithItsSystem)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    CXNode* root = CXNode::GetAppRoot();
    EXPECT_EQ(frame->ShowNodeHistoryPane(nullptr), nullptr);

    QDockWidget* pane = frame->ShowNodeHistoryPane(root);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(CPaneManager::PaneIdOf(*pane), 55003);
    EXPECT_EQ(pane->windowTitle().toStdString(), root->GetFullName());
    EXPECT_EQ(frame->NodeOfHistoryPane(55003), root);
    // The same dock is expected again only when the node has a history log, so the check depends
    // on what the sample's root holds.
    if (root->FindHistoryLog() != nullptr) {
        EXPECT_EQ(frame->ShowNodeHistoryPane(root), pane) << "the pane that shows it already";
    }

    std::vector<MenuItem> items;
    frame->GetHistoryPaneMenuItems(items);
    ASSERT_FALSE(items.empty());
    // The menu entry of a history pane uses the pane's id as its command id and the node's full
    // name as its text, the same name the dock has in its title.
    EXPECT_EQ(items.front().commandId, 55003);
    EXPECT_EQ(items.front().text, root->GetFullName());

    // A new design closes the panes of the old system's nodes.
    frame->OnCommand(51501);
    EXPECT_FALSE(frame->Panes().PaneExists(55003));
    // It is not enough that the dock has gone: the frame must also forget which node it showed, or
    // it would keep a pointer to a node of the system that was replaced.
    EXPECT_EQ(frame->NodeOfHistoryPane(55003), nullptr);
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, TheIdlePassEnablesSaveOnlyForAChangedDesign)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    QAction* save = frame->Registry().Find(51504);
    ASSERT_NE(save, nullptr);
    frame->UpdateCommandStates();
    EXPECT_FALSE(save->isEnabled()) << "nothing to save";
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    root->SetBuildingFlag();
    frame->UpdateCommandStates();
    EXPECT_TRUE(save->isEnabled());
    // A running upload outweighs the changed mark: Save was enabled a moment ago and is disabled
    // by the next pass, and New along with it.
    GetApplicationState().SetOptionBitsTo(kOptionUploadWorker, true);
    frame->UpdateCommandStates();
    EXPECT_FALSE(save->isEnabled()) << "not while an upload runs";
    EXPECT_FALSE(frame->Registry().Find(51501)->isEnabled());
    GetApplicationState().SetOptionBitsTo(kOptionUploadWorker, false);
    // Taken back so that the close that follows has no changes to ask about.
    root->ClearBuildingFlag();
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, AnotherAccessLevelRebuildsTheFileFilters)
{
    auto frame = MakeFrame();
    frame->StartupOpen("");
    // Kept as a reference on purpose. The filters are rebuilt in the same list, so the later
    // counts see each new state without fetching the settings again.
    const auto& extensions = frame->FileManager().GetFileDialogSettings().extensions;
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), "bin"), 0);
    const uint32_t before = GetApplicationState().GetUserMode();
    GetApplicationState().SetUserMode(0x10000000);
    // The frame is told of the new level by hand, and the filters have been rebuilt when this call
    // returns. The same pair of steps further down shows that going back also removes the entry.
    frame->ObserverNotify(ONT_UserModeChanged, 0, nullptr);
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), "bin"), 1) << "router images at the top level";
    GetApplicationState().SetUserMode(before);
    frame->ObserverNotify(ONT_UserModeChanged, 0, nullptr);
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), "bin"), 0);
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, TheDeviceTreePaneShowsTheOpenDesignAndFollowsANewOne)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    frame->OnCommand(51440);
    CDeviceTreeDockingFrame* pane = frame->DeviceTreeFrame();
    ASSERT_NE(pane, nullptr);
    CXTreeDevice& tree = pane->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_NE(root->text(0).indexOf(QString::fromStdString(CXNode::GetAppRoot()->GetName(0))), -1)
        << root->text(0).toStdString();
    root->setExpanded(true);
    EXPECT_GT(root->childCount(), 0) << "the routers of the design";

    // Selecting in the tree makes it the frame's selection source.
    tree.setCurrentItem(root->child(0));
    EXPECT_EQ(frame->SelectionSource(), &tree);

    // The pane keeps its tree when the design is replaced, so the reference taken above stays
    // good. Items do not: the root item has to be fetched again.
    frame->OnCommand(51501);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // Keeps model threads out while the item's node is compared with the root. As a later local
    // than the frame it is released first, so the frame is not destroyed with the lock held by
    // this test.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    EXPECT_EQ(tree.GetItemNode(tree.topLevelItem(0)), CXNode::GetAppRoot()) << "the new design's root";
    EXPECT_EQ(frame->SelectionSource(), &tree) << "the tree selects the new root";
}

TEST_F(CmdHandlerTest, TheConditionsAndUploadTreesShowTheirRootsAndNameTheirPanes)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->OnCommand(51445);
    CXTreeConditions* conditions = frame->ConditionsTree();
    ASSERT_NE(conditions, nullptr);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        ASSERT_EQ(conditions->topLevelItemCount(), 1);
        EXPECT_EQ(conditions->GetItemNode(conditions->topLevelItem(0)),
                  app->GetLocalDomain()->GetConditionsContainer());
    }
    const std::string conditionsTitle = GetLang().GetText(CXTreeConditions::kTitleTextId);
    EXPECT_EQ(frame->Panes().FindPane(51445)->windowTitle().toStdString(), conditionsTitle) << "a design: the text alone";
    // The title text comes from a static function, so the form with a router's name can be checked
    // without selecting a router.
    EXPECT_EQ(CXTreeConditions::PaneTitleText("Conditions", false, "Router 7"), "Conditions - Router 7");

    frame->OnCommand(51459);
    CXTreeUpload* upload = frame->UploadTree();
    ASSERT_NE(upload, nullptr);
    const std::string uploadTitle = GetLang().GetText(CXTreeUpload::kTitleTextId);
    EXPECT_EQ(frame->Panes().FindPane(51459)->windowTitle().toStdString(), uploadTitle);
    // A design open in one root is not opened in the other: a copy goes to the upload root.
    const std::string copy = folder / "Upload.tessary";
    std::filesystem::copy_file(sample, copy);
    // A result of 0 means the file was opened. The root passed here is the one the upload tree
    // shows, which is why that pane's title, and not the window's, takes the path.
    ASSERT_EQ(frame->FileCommands().OpenDesignFile(copy, GetLoopbackRoot()), 0u);
    EXPECT_EQ(frame->Panes().FindPane(51459)->windowTitle().toStdString(), uploadTitle + " - " + copy)
        << "the upload design's file";
    frame->UpdateCommandStates();
    EXPECT_EQ(frame->Panes().FindPane(51459)->windowTitle().toStdString(), uploadTitle + " - " + copy)
        << "the idle pass leaves the tree's own title";
    frame->CloseFrame();
}

// The sample design in the frame, the device tree's first router selected
// and shown in the properties view: the grid's name row, once the view's
// rebuild throttle has let it show the router (null when it never did).
QTreeWidgetItem* ShowFirstRouterInProperties(CCmdHandler& frame, const std::string& design, CXNode*& router)
{
    frame.StartupOpen(design);
    frame.show();
    frame.OnCommand(51440);
    frame.OnCommand(51446);
    // The panes are checked before use, and a step that finds nothing ends in null, so a caller
    // has to assert the result before it touches the grid or the router.
    if (frame.DeviceTreeFrame() == nullptr || frame.PropertiesView() == nullptr)
        return nullptr;
    CXTreeDevice& tree = frame.DeviceTreeFrame()->Tree();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    if (root == nullptr)
        return nullptr;
    root->setExpanded(true);
    if (root->childCount() == 0)
        return nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // The router is handed out before the wait for the grid, so it can be set even when the
        // function returns null.
        router = tree.GetItemNode(root->child(0));
    }
    tree.setCurrentItem(root->child(0));
    QTreeWidget* grid = frame.PropertiesView()->Tree();
    QTreeWidgetItem* nameRow = nullptr;
    // Run over and over while events are processed. The row is looked up from scratch each time,
    // because a rebuild of the grid replaces its items and a row found earlier would be a dead
    // pointer.
    const auto findNameRow = [&] {
        nameRow = nullptr;
        bool isRouter = false;
        for (QTreeWidgetItemIterator it(grid); *it != nullptr; ++it) {
            if ((*it)->text(0) == "Name" && nameRow == nullptr)
                nameRow = *it;
            isRouter = isRouter || ((*it)->text(0) == "Node kind" && (*it)->text(1) == "Router");
        }
        // A "Name" row alone proves little, since the grid may still show another node. It counts
        // only when the same grid also has a "Node kind" row that reads "Router".
        if (!isRouter)
            nameRow = nullptr;
        return nameRow != nullptr;
    };
    // The outcome of the wait is dropped because nameRow already holds it: it is set when the last
    // look succeeded and null when 30 seconds passed without success.
    static_cast<void>(QTest::qWaitFor(findNameRow, 30000));
    return nameRow;
}

TEST_F(CmdHandlerTest, ARouterRenamedInThePropertiesViewIsSavedAndFoundAgain)
{
    auto frame = MakeFrame();
    CXNode* shown = nullptr;
    QTreeWidgetItem* nameRow = ShowFirstRouterInProperties(*frame, sample, shown);
    ASSERT_NE(nameRow, nullptr) << "the router's name in the grid";
    QTreeWidget* grid = frame->PropertiesView()->Tree();
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    QTreeWidgetItem* routerItem = tree.topLevelItem(0)->child(0);

    // Typing changes only the grid. The edit is pending, which CheckGridItemsForChanges reports,
    // and the node keeps its old name until the edit is applied.
    ASSERT_TRUE(propertiespane::TypeIntoRow(*grid, *nameRow, "Lobby Router"));
    ASSERT_TRUE(frame->PropertiesView()->CheckGridItemsForChanges());
    frame->PropertiesView()->OnPanePropertiesApply();
    // The worker picks the edit up on its own thread; the grid is rebuilt when it is done.
    propertiespane::WaitFor([&] {
        return !frame->PropertiesView()->Worker().IsApplying() && !frame->PropertiesView()->CheckGridItemsForChanges();
    });
    // Delivers on this thread what the worker's change left waiting, so that the checks below do
    // not depend on when the event loop would get to it.
    GetObserverNotification().DispatchPending();

    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // The node is fetched from the item again, which checks that the tree row still leads to a
        // node after the rename as well as the name itself.
        CXNode* router = tree.GetItemNode(routerItem);
        ASSERT_NE(router, nullptr) << "the router's item is still there";
        EXPECT_EQ(router->GetName(0), "Lobby Router");
    }
    EXPECT_FALSE(frame->PropertiesView()->CheckGridItemsForChanges()) << "applied, nothing pending";
    frame->OnCommand(51504);
    EXPECT_EQ(dialogs.asked.size(), 0u) << (dialogs.asked.empty() ? std::string() : dialogs.asked.front().text);
    EXPECT_EQ(frame->windowTitle().indexOf("*"), -1) << "saved";
    frame->CloseFrame();
    // With the first frame closed and destroyed, the roots are gone as well, so the new name can
    // reach the second frame only through the saved file.
    frame.reset();

    // Opened again, the router has its new name.
    auto again = MakeFrame();
    again->StartupOpen(sample);
    auto* reopened = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(reopened, nullptr);
    bool found = false;
    for (CXDomain* router : reopened->GetRouters())
        found |= router->GetName(0) == "Lobby Router";
    EXPECT_TRUE(found);
    again->CloseFrame();
}

namespace {

// The first node of the kind in the tree below the node, in child order.
CXNode* FirstOfKind(CXNode& node, uint32_t kind)
{
    // The walk goes depth first and tests the node itself before its children; null means that the
    // kind does not occur at or below it. Callers hold the global node lock, as the child lists
    // are read on the way down.
    if (node.GetSubFamily() == kind)
        return &node;
    // A node that is not a parent has no children to visit, so a failed cast simply ends this
    // branch.
    if (auto* parent = dynamic_cast<CXParent*>(&node)) {
        std::vector<CXNode*> children;
        parent->GetChildren(children);
        for (CXNode* child : children)
            if (CXNode* found = FirstOfKind(*child, kind))
                return found;
    }
    return nullptr;
}

// The rows of the grid that have no name, as "value" texts.
std::vector<std::string> UnnamedRows(const QTreeWidget& grid)
{
    // Walks the rows at every depth. The cast is needed because the iterator takes only a
    // non-const tree; nothing is changed through it. The quotes keep a row visible in a failure
    // message even when its value is empty too.
    std::vector<std::string> rows;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&grid)); *it != nullptr; ++it)
        if ((*it)->text(0).trimmed().isEmpty())
            rows.push_back("\"" + (*it)->text(1).toStdString() + "\"");
    return rows;
}

} // namespace

TEST_F(CmdHandlerTest, ADaliLineARoutingEntryAndAGroupChosenInTheTreeShowEveryPropertyNamed)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    frame->OnCommand(51440);
    frame->OnCommand(51446);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    ASSERT_NE(frame->PropertiesView(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CPropertiesView& view = *frame->PropertiesView();
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(root, nullptr);

    for (uint32_t kind : {SF_DaliSubnet, SF_RE_GroupLink, SF_Group}) {
        SCOPED_TRACE(kind);
        CXNode* node = nullptr;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            node = FirstOfKind(*root, kind);
            // What is not found below the application root is looked for below the local domain as
            // well, so the test does not depend on which of the two holds the node.
            if (node == nullptr && root->GetLocalDomain() != nullptr)
                node = FirstOfKind(*root->GetLocalDomain(), kind);
        }
        ASSERT_NE(node, nullptr) << "the sample holds one";
        // Chosen as a user chooses it: the tree opens down to it and makes it current.
        ASSERT_TRUE(tree.OnSelectTreeItem(node));
        ASSERT_NE(tree.currentItem(), nullptr);
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            ASSERT_EQ(tree.GetItemNode(tree.currentItem()), node);
        }
        const auto showsNode = [&] {
            // The lock is taken for each look and released again between the looks. Held across
            // the whole wait, it would keep out the threads whose work the wait is for.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            return view.Model().GetSelection().LiveNodes() == std::vector<CXNode*>{node} &&
                   view.Tree()->topLevelItemCount() > 1;
        };
        // Whether the wait succeeded is not taken from this call; the assertion after it evaluates
        // the condition once more, so running out of time shows up there.
        propertiespane::WaitFor(showsNode);
        ASSERT_TRUE(showsNode()) << "the properties pane shows the chosen node";
        const std::vector<std::string> unnamed = UnnamedRows(*view.Tree());
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list. The same holds for the other checks here that quote the first recorded
        // question.
        EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " rows without a name, the first " << unnamed.front();
    }
    frame->CloseFrame();
}

TEST_F(CmdHandlerTest, TheTreesIndentWideWhileTheyCompareAndTheContextMenusOfferPasteAfterACopy)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    EXPECT_EQ(tree.indentation(), CXTree::kIndentation);
    // The wide indent is a setting shared by the trees of the process, and it also reaches a tree
    // that is already open. It is switched back below so that trees made by later tests start with
    // the normal one.
    frame->SetTreesWideIndent(true);
    EXPECT_TRUE(CTreeDisplayState::IsWideIndent());
    EXPECT_EQ(tree.indentation(), CXTree::kWideIndentation);
    frame->SetTreesWideIndent(false);
    EXPECT_EQ(tree.indentation(), CXTree::kIndentation);

    // The frame connects the context menus to the clipboard.
    tree.setCurrentItem(tree.topLevelItem(0));
    tree.EditCopy();
    // The menu's view of the clipboard is first compared with the clipboard's own answer and then
    // required to be true, so two sides that agree on "empty" do not pass.
    EXPECT_EQ(CMenuHelper::Context::FromProcess().clipboardHasData, CClipboardDataWrapper::Get().HasDataSource());
    EXPECT_TRUE(CMenuHelper::Context::FromProcess().clipboardHasData);
    frame->CloseFrame();
}

namespace {

// Keeps the help topics the frame opens.
class RecordingHelp : public IContextHelp {
public:
    // From here until the destructor the process-wide help entry points at this object. A test
    // makes it before the frame, so that it is destroyed after the frame and the frame does not
    // meet a dead pointer.
    RecordingHelp() { SetContextHelp(this); }
    ~RecordingHelp() override { SetContextHelp(nullptr); }
    void ShowContextHelp(uint32_t topicGroup, const void* node) override { shown.emplace_back(topicGroup, node); }
    std::vector<std::pair<uint32_t, const void*>> shown;
};

// Keeps the user level as the test found it.
class UserModeGuard {
public:
    // A test makes the guard ahead of its frame, so the old modes come back after the frame is
    // gone and are not reported to it as one more change. They also come back when an assertion
    // ends the test early.
    ~UserModeGuard()
    {
        GetApplicationState().SetUserMode(m_Mode);
        GetApplicationState().SetApplicationMode(m_AppMode);
    }

private:
    // Read when the guard is made, so the guard has to stand before the first line that changes
    // either mode.
    uint32_t m_Mode = GetApplicationState().GetUserMode();
    int32_t m_AppMode = GetApplicationState().GetApplicationMode();
};


// Compares the value column of every row, nested ones included; the text has to match in full, not
// in part.
bool GridShows(const CPropertiesView& view, const QString& value)
{
    for (QTreeWidgetItemIterator it(view.Tree()); *it != nullptr; ++it)
        if ((*it)->text(1) == value)
            return true;
    return false;
}

} // namespace

TEST_F(CmdHandlerTest, F1InThePropertiesPaneOpensThePropertiesTopic)
{
    RecordingHelp help;
    auto frame = MakeFrame();
    CXNode* router = nullptr;
    ASSERT_NE(ShowFirstRouterInProperties(*frame, sample, router), nullptr);
    // The help topic is chosen by the pane that has the focus, so the focus is set and checked
    // before the command is sent; otherwise a wrong topic could just mean a wrong focus.
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    frame->PropertiesView()->Tree()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->GetActivePaneWnd(), frame->PropertiesView()) << "the properties pane has the focus";

    frame->OnCommand(51533);
    ASSERT_EQ(help.shown.size(), 1u);
    EXPECT_EQ(help.shown.front().first, 29u);
    EXPECT_EQ(help.shown.front().second, nullptr) << "no node: the view's own topic";
    frame->CloseFrame();
}

// A command that changes the system while a property is being edited: when
// the user applies the edit the command is dropped (the edit is written);
// when the user discards it the command runs.
TEST_F(CmdHandlerTest, AGuardedCommandIsDroppedWhileAPropertyEditIsApplied)
{
    auto frame = MakeFrame();
    CXNode* router = nullptr;
    QTreeWidgetItem* nameRow = ShowFirstRouterInProperties(*frame, sample, router);
    ASSERT_NE(nameRow, nullptr);
    CPropertiesView& view = *frame->PropertiesView();
    QTreeWidget* grid = view.Tree();
    CXNode* design = CXNode::GetAppRoot();

    ASSERT_TRUE(propertiespane::TypeIntoRow(*grid, *nameRow, "Lobby Router"));
    ASSERT_TRUE(view.CheckGridItemsForChanges());
    dialogs.buttonAnswers = {1}; // Apply changes
    frame->OnCommand(51501); // File New
    // The fake keeps two lists. The apply question, answered by a button number, lands in
    // questions; the plain save question lands in asked. One entry here and none there shows that
    // New stopped before it came to ask about saving.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions.front().title, GetLang().GetText(1518)) << "the apply question";
    EXPECT_TRUE(dialogs.asked.empty());
    propertiespane::WaitFor([&] { return !view.Worker().IsApplying() && !view.CheckGridItemsForChanges(); });
    EXPECT_EQ(CXNode::GetAppRoot(), design) << "New was dropped";
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(router->GetName(0), "Lobby Router") << "the edit was applied instead";
    }

    // Edited again and discarded: New runs (its save question answered No).
    nameRow = nullptr;
    for (QTreeWidgetItemIterator it(grid); *it != nullptr && nameRow == nullptr; ++it)
        if ((*it)->text(0) == "Name")
            nameRow = *it;
    ASSERT_NE(nameRow, nullptr);
    ASSERT_TRUE(propertiespane::TypeIntoRow(*grid, *nameRow, "Hall Router"));
    ASSERT_TRUE(view.CheckGridItemsForChanges());
    dialogs.buttonAnswers = {2}; // Discard changes
    dialogs.answer = DA_No;
    // Both lists are emptied so that the count below is about the second attempt alone. With the
    // edit discarded, the command goes on, and the save question that follows for the changed
    // design is the one answered by DA_No.
    dialogs.questions.clear();
    dialogs.asked.clear();
    frame->OnCommand(51501);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions.front().title, GetLang().GetText(1518));
    EXPECT_NE(CXNode::GetAppRoot(), design) << "New ran";
    EXPECT_FALSE(view.Worker().IsApplying());
    frame->CloseFrame();
}

// The access-level time-out the frame's user modes start is the one its
// timers run: when it is up, the level falls back to the level the user
// modes named.
TEST_F(CmdHandlerTest, TheAccessLevelTimeOutTheFrameStartsFallsBackWhenItsTimerFires)
{
    UserModeGuard keep;
    auto frame = MakeFrame();
    frame->StartupOpen("");
    GetApplicationState().SetUserMode(0x8000000);
    frame->UserModes().SetAccessLevelTimeout(5, false);
    // Starts both timers, the one that ends the level and the one that watches for input.
    frame->UserModes().StartAccessLevelTimeout(3);
    EXPECT_TRUE(frame->Timers().IsActive(CUserModes::kTimerAccessLevel));
    EXPECT_TRUE(frame->Timers().IsActive(CUserModes::kTimerLastInput));
    // Emptied so that the count below sees only what the timer's work logs and nothing from
    // setting the level up.
    log.clear();
    // The timer's work is called directly, so the test does not wait for the time-out to pass.
    frame->TimerWork().ProcessTimer(CUserModes::kTimerAccessLevel);
    EXPECT_EQ(std::count(log.begin(), log.end(), "user mode by level 2"), 1) << "level 3 falls back to level 2";
    frame->CloseFrame();
}

// After a level change the properties view is built again for the selection
// it shows, so that what the new level may see and edit is shown.
TEST_F(CmdHandlerTest, AModeChangeRebuildsThePropertiesViewForItsSelection)
{
    UserModeGuard keep;
    auto frame = MakeFrame();
    CXNode* router = nullptr;
    QTreeWidgetItem* nameRow = ShowFirstRouterInProperties(*frame, sample, router);
    ASSERT_NE(nameRow, nullptr);
    CPropertiesView& view = *frame->PropertiesView();
    // The model's threads may still tell the view of the router, which then
    // reads its values again into the rows it has; a rebuild makes new rows.
    constexpr int kMarkRole = Qt::UserRole + 77;
    // The mark sits on the item and not in its text, so writing a new value into the row leaves it
    // in place, and only replacing the row removes it.
    nameRow->setData(0, kMarkRole, true);
    const auto marked = [&] {
        for (QTreeWidgetItemIterator it(view.Tree()); *it != nullptr; ++it)
            if ((*it)->data(0, kMarkRole).toBool())
                return true;
        return false;
    };
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        router->SetName("Quiet Rename", false); // nobody is told
    }
    frame->UserModes().SetApplicationMode(1, false);
    // Both conditions matter. Unmarked rows show that the items were made anew, and the quiet name
    // shows that they were filled from the router and not from values the view had kept.
    propertiespane::WaitFor([&] { return !marked() && GridShows(view, "Quiet Rename"); });
    EXPECT_FALSE(marked()) << "new rows";
    EXPECT_TRUE(GridShows(view, "Quiet Rename")) << "rebuilt from the router";
    frame->CloseFrame();
}

// A group's description is its name among the groups of the system: the
// name of another group is refused with a message and the grid shows the
// group's own name again; a name no other group has is taken.
TEST_F(CmdHandlerTest, AGroupCannotTakeTheNameOfAnotherGroup)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    auto* groups = dynamic_cast<CXGroups*>(GetLocalNode().GetGroupsContainer());
    ASSERT_NE(groups, nullptr) << "the open system's groups";
    CXGroup* hall = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // The two groups are added if the sample does not have them, so the test brings its own
        // names and does not rely on those in the design.
        CXGroup* kitchen = groups->FindOrAddGroup(201, false);
        hall = groups->FindOrAddGroup(202, false);
        ASSERT_NE(kitchen, nullptr);
        ASSERT_NE(hall, nullptr);
        kitchen->SetName("Kitchen", false);
        hall->SetName("Hall", false);
    }
    // Feeds the view a selection of one node, so that it can be tested without a tree or a pane.
    // The views below are given its address, so it lives outside the loop and outlasts each of
    // them.
    propertiespane::OneNodeSource source;
    source.node = hall;

    struct Case {
        const char* typed;
        bool refused;
    };
    // The comparison ignores letter case and blanks at the ends: " kitchen\t" is the name of group
    // 201 and is refused. "HALL" matches only the group's own name, and a group does not stand in
    // its own way, so it is taken just as "Pantry" is.
    for (const Case& c : {Case{" kitchen\t", true}, Case{"HALL", false}, Case{"Pantry", false}}) {
        dialogs.asked.clear();
        // Each case gets a view of its own. "HALL" is typed but not applied, so its pending edit
        // goes with the view and the next case still finds the row reading "Hall".
        CPropertiesView view;
        view.resize(400, 500);
        view.show();
        view.ScheduleRebuild(&source, true, false);
        // An empty argument matches anything, so a row can be looked up by its name, by its value
        // or by both.
        const auto rowShowing = [&](const QString& column0, const QString& column1) -> QTreeWidgetItem* {
            for (QTreeWidgetItemIterator it(view.Tree()); *it != nullptr; ++it)
                if ((column0.isEmpty() || (*it)->text(0) == column0) && (column1.isEmpty() || (*it)->text(1) == column1))
                    return *it;
            return nullptr;
        };
        QTreeWidgetItem* row = rowShowing("Name", "Hall");
        ASSERT_NE(row, nullptr) << c.typed;
        ASSERT_TRUE(propertiespane::TypeIntoRow(*view.Tree(), *row, c.typed)) << c.typed;
        QCoreApplication::processEvents();
        if (c.refused) {
            ASSERT_EQ(dialogs.asked.size(), 1u) << c.typed;
            EXPECT_EQ(dialogs.asked.front().caption, GetLang().GetText(1514));
            EXPECT_EQ(dialogs.asked.front().icon, DialogIcon::Warning);
            // The message quotes what was typed with the blanks cut off, in the user's own
            // spelling: 'kitchen', not " kitchen" and not the other group's "Kitchen".
            EXPECT_NE(dialogs.asked.front().text.find("'kitchen'"), std::string::npos) << dialogs.asked.front().text;
            EXPECT_NE(rowShowing("Name", "Hall"), nullptr) << "the group's own name again";
            EXPECT_FALSE(view.CheckGridItemsForChanges()) << "nothing left to apply";
        } else {
            EXPECT_TRUE(dialogs.asked.empty()) << c.typed;
            EXPECT_TRUE(view.CheckGridItemsForChanges()) << c.typed;
        }
    }
    frame->CloseFrame();
}

// Restoring the default layout asks first; the question has its title and
// says what each answer does (it showed an icon, two ":" and Yes/No).
TEST_F(CmdHandlerTest, TheDefaultLayoutQuestionSaysWhatEachAnswerDoes)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    dialogs.asked.clear();
    dialogs.answer = DA_No;
    frame->OnCommand(51861);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    const RecordingDialogs::Question& question = dialogs.asked.front();
    const CLang& lang = GetLang();
    EXPECT_FALSE(question.caption.empty());
    EXPECT_EQ(question.caption, lang.GetText(2003));
    for (uint32_t id : {1995u, 2000u, 2001u, 2002u}) {
        SCOPED_TRACE(id);
        // Searching for an empty string succeeds in any text, so a missing language text would
        // pass the next check unseen. It is ruled out first.
        ASSERT_FALSE(lang.GetText(id).empty());
        EXPECT_NE(question.text.find(lang.GetText(id)), std::string::npos) << question.text;
    }
    frame->CloseFrame();
}

namespace {

// True when text holds an "&" that is not half of a doubled "&&".
bool HasMnemonicMark(const QString& text)
{
    // A doubled mark is skipped as a pair, so "Save && Close" has none, while in "&&&File" the
    // first two are a pair and the third counts. A single mark at the very end of the text counts
    // as well.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

TEST_F(CmdHandlerTest, TooltipsAndStatusTipsShowNoMnemonicMark)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    // Menus fill as they open, which makes their nested menus; those are opened in turn.
    std::vector<QMenu*> opened;
    // Goes round until a pass finds no menu it has not opened. The children are listed again each
    // time because filling one menu can add nested ones that the earlier list lacks; the list of
    // opened menus keeps the loop from going on for ever.
    for (bool more = true; more;) {
        more = false;
        for (QMenu* menu : frame->findChildren<QMenu*>()) {
            if (std::find(opened.begin(), opened.end(), menu) != opened.end())
                continue;
            opened.push_back(menu);
            // The signal alone makes a menu fill itself, so no popup has to appear on the screen.
            emit menu->aboutToShow();
            more = true;
        }
    }
    // Guards against a check that passes because it looked at nothing: if the texts or the parents
    // of the actions change, this stays false and the test fails.
    bool sawOnline = false;
    for (QAction* action : frame->findChildren<QAction*>()) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(HasMnemonicMark(action->toolTip())) << action->toolTip().toStdString();
        EXPECT_FALSE(HasMnemonicMark(action->statusTip())) << action->statusTip().toStdString();
        sawOnline = sawOnline || action->text() == "Go &Online";
    }
    EXPECT_TRUE(sawOnline) << "the toolbar's go-online button was looked at";
    frame->CloseFrame();
}

// Replacing the design must not leave the untouched upload design looking
// changed: Exit would then ask about a pane the user never used.
TEST_F(CmdHandlerTest, ExitAsksOnlyAboutTheDesignsThatWereChanged)
{
    const std::string copy = folder / "Copy.tessary";
    std::filesystem::copy_file(sample, copy);
    // Each entry is a way to replace the open design, run in a frame of its own. The second one
    // captures by reference because it needs the file dialog and the path of the copy.
    const std::vector<std::pair<const char*, std::function<void(CCmdHandler&)>>> cases = {
        {"File > New", [](CCmdHandler& frame) { frame.OnCommand(51501); }},
        {"File > Open",
         [&](CCmdHandler& frame) {
             fileDialog.Choose(copy);
             frame.OnCommand(51502);
         }},
        {"a recent file", [](CCmdHandler& frame) { frame.OnCommand(57616); }},
    };
    for (const auto& [name, replace] : cases) {
        SCOPED_TRACE(name);
        auto frame = MakeFrame();
        frame->StartupOpen(sample);
        // New leaves an unchanged design without a file in place and the sample at the head of the
        // recent files. That gives all three ways the same start, and it makes 57616 open a file
        // that is not already open.
        frame->OnCommand(51501);
        ASSERT_EQ(frame->FileCommands().RecentFiles().front(), sample);
        dialogs.asked.clear();
        replace(*frame);
        ASSERT_NE(CXNode::GetUploadRoot(), nullptr);
        EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().caption;
        EXPECT_TRUE(frame->CloseFrame());
        EXPECT_TRUE(dialogs.asked.empty()) << "nothing was changed: " << dialogs.asked.front().caption;
        dialogs.asked.clear();
    }

    // A changed upload design stays changed when the main design is replaced.
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    CXNode::GetUploadRoot()->SetBuildingFlag();
    // Only the main design is replaced and it has no changes, so nothing is asked now. The upload
    // design's mark must outlive this step for the close below to ask about it.
    frame->OnCommand(51501);
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
    dialogs.answer = DA_Cancel;
    EXPECT_FALSE(frame->CloseFrame());
    ASSERT_EQ(dialogs.asked.size(), 1u) << "a changed upload design still asks";
    EXPECT_NE(dialogs.asked.front().text.find("The upload design has unsaved changes"), std::string::npos)
        << dialogs.asked.front().text;
    EXPECT_NE(CXNode::GetUploadRoot(), nullptr) << "still running";
    dialogs.answer = DA_No;
    EXPECT_TRUE(frame->CloseFrame());
}

namespace {

// Renames the item's node in the tree the way a user does: F2 on the
// selected item, the new name typed into the edit box, Return.
bool RenameInTree(CXTree& tree, QTreeWidgetItem& item, const char* name)
{
    tree.setFocus();
    // The old selection is dropped first, so that the item is both the current and the only
    // selected one when F2 is pressed.
    tree.clearSelection();
    tree.setCurrentItem(&item);
    item.setSelected(true);
    QTest::keyClick(&tree, Qt::Key_F2);
    // An item view puts its editor inside the viewport, so that is where it is looked for. None
    // there means that the item did not go into editing, and the caller gets false.
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    if (editor == nullptr)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // True says that the name was typed and confirmed, not that the node took it; callers wait for
    // the new text themselves.
    return true;
}

} // namespace

// A key the user names shows that name in the device tree, and no longer its
// type in its place (the label read ": 0 - Ungrouped Toggle Solo" after the
// rename).
TEST_F(CmdHandlerTest, AKeyRenamedInTheDeviceTreeShowsItsNewName)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    // The iterator also visits items in closed branches, but children may be made only when a
    // branch opens, so the whole tree is opened before the search.
    tree.expandAll();
    QTreeWidgetItem* keyItem = nullptr;
    std::string typeName;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr && keyItem == nullptr; ++it) {
            const CXNode* node = tree.GetItemNode(*it);
            if (node != nullptr && node->GetSubFamily() == CLumivexKey::kSubFamily) {
                keyItem = *it;
                // The type name is copied while the lock is held, so the later check of the label
                // does not have to touch the node again.
                typeName = node->GetTypeName();
            }
        }
    }
    ASSERT_NE(keyItem, nullptr) << "the sample's control devices have keys";
    ASSERT_FALSE(typeName.empty());

    ASSERT_TRUE(RenameInTree(tree, *keyItem, "Up key"));
    propertiespane::WaitFor([&] { return keyItem->text(0).contains("Up key"); });
    const std::string label = keyItem->text(0).toStdString();
    EXPECT_NE(label.find("Up key"), std::string::npos) << label;
    EXPECT_EQ(label.find(typeName), std::string::npos) << label;
    // The rename has changed the design, so closing asks; this answer lets the close go on without
    // saving.
    dialogs.answer = DA_No;
    frame->CloseFrame();
}

// A new design is untitled: its root row and the title name it, and the
// title marks an edit as it does for a design with a file.
TEST_F(CmdHandlerTest, AnUntitledDesignIsNamedAndShowsItsChangesInTheTitle)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    frame->OnCommand(51440);
    frame->OnCommand(51501);
    ASSERT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* rootItem = tree.topLevelItem(0);
    EXPECT_EQ(rootItem->text(0).toStdString(), GetLang().GetText(2006)) << "called by its type";
    // The title shows the word for an untitled design in parentheses, and the changed mark follows
    // directly after them. Looking for the word with and without the star tells the two states
    // apart.
    const QString untitled = QString::fromStdString("(" + GetLang().GetText(819) + ")");
    EXPECT_NE(frame->windowTitle().indexOf(untitled), -1) << frame->windowTitle().toStdString();
    EXPECT_EQ(frame->windowTitle().indexOf(untitled + "*"), -1) << "nothing changed yet";

    ASSERT_TRUE(RenameInTree(tree, *rootItem, "Hall"));
    propertiespane::WaitFor([&] { return frame->windowTitle().contains(untitled + "*"); });
    EXPECT_NE(frame->windowTitle().indexOf(untitled + "*"), -1) << frame->windowTitle().toStdString();
    EXPECT_EQ(rootItem->text(0).toStdString(), "Hall");
    // The root's name and the file part of the title are separate: the title now begins with "Hall
    // - " while the part for the file still says untitled.
    EXPECT_TRUE(frame->windowTitle().startsWith("Hall - ")) << frame->windowTitle().toStdString();
    dialogs.answer = DA_No;
    frame->CloseFrame();
}

// The Properties pane closed with its close button and shown again from the
// View menu is docked where it was, not as a tab beside another pane; and
// no pane's tab or title bar is without a caption.
TEST_F(CmdHandlerTest, AClosedPaneComesBackWhereItWasAndEveryPaneHasACaption)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    frame->OnCommand(51446);
    QDockWidget* properties = frame->Panes().FindPane(51446);
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isVisible());
    // The place is recorded while the pane is still docked, both the area and the panes it shares
    // tabs with, since a pane can return to the right area and still end up in the wrong group of
    // tabs.
    const Qt::DockWidgetArea area = frame->dockWidgetArea(properties);
    const QList<QDockWidget*> tabbedWith = frame->tabifiedDockWidgets(properties);
    ASSERT_NE(frame->PropertiesView(), nullptr);

    // Qt gives the close button of a dock this object name. A real click goes through the dock's
    // own closing, as it does for a user, and not through ClosePane as in other tests.
    auto* close = properties->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    propertiespane::WaitFor([&] { return frame->PropertiesView() == nullptr; });
    EXPECT_EQ(frame->PropertiesView(), nullptr) << "the view went with its pane";
    EXPECT_TRUE(frame->Panes().IsPaneClosed(51446));

    frame->OnCommand(51446);
    // The dock is looked up again, so the checks hold whether the frame shows the old dock or
    // makes a new one. The view inside is a new one in either case, as the old one went when the
    // pane was closed.
    QDockWidget* shown = frame->Panes().FindPane(51446);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(frame->dockWidgetArea(shown), area);
    EXPECT_EQ(frame->tabifiedDockWidgets(shown), tabbedWith) << "beside the same panes as before";
    EXPECT_NE(frame->PropertiesView(), nullptr) << "a new view in it";

    // The panes the View menu shows besides those of the start.
    for (int32_t id : {51443, 51444, 51445, 51451, 51472, 51469, 51459})
        frame->OnCommand(id);
    frame->UpdateCommandStates();
    for (int id : frame->Panes().PaneIds()) {
        SCOPED_TRACE(id);
        const QString title = frame->Panes().FindPane(id)->windowTitle();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_EQ(title.indexOf('&'), -1) << title.toStdString();
    }
    int tabs = 0;
    // A main window makes its tab bars itself when docks share a place, so they are found by type.
    // The count after the loop makes sure that there were tabs to look at.
    for (QTabBar* bar : frame->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i, ++tabs)
            EXPECT_FALSE(bar->tabText(i).isEmpty()) << "tab " << i;
    }
    EXPECT_GT(tabs, 0);
    frame->CloseFrame();
}

namespace {

// The filter toolbar button of the device tree's pane.
QAction* FilterButton(CDeviceTreeDockingFrame& pane, int32_t commandId)
{
    // The toolbar may be missing, and then there is no button either. The buttons are matched by
    // the number kept in the action's data, so an unknown id gives null.
    if (pane.Toolbar() == nullptr)
        return nullptr;
    for (QAction* action : pane.Toolbar()->actions())
        if (action->data().toInt() == commandId)
            return action;
    return nullptr;
}

} // namespace

// The check of a box's texts finds what a user met: the default-layout
// question with its texts missing showed an icon, two ":" and Yes/No.
TEST(BoxTexts, TheCheckFindsTheFaultsOfABoxWhoseTextsAreMissing)
{
    const auto box = [](const char* title, const char* content) {
        return CTaskDialogStyle::FromStyle(title, nullptr, content, 0x34);
    };
    // The boxes differ in what is wrong: empty texts, a line that starts with a bare colon, a
    // number for a title, a placeholder left in, menu text as the title, a gap where a text should
    // be, a colon with nothing after it, and a number as the whole text.
    const TaskDialogSpec faulty[] = {
        box("", "\n\n: \n: "),
        box("Restore Default Layout", "Put the panes back?\n\n: Every pane returns.\n: The panes stay."),
        box("2003", "Put the panes back?"),
        box("Recent File Missing", "The file %s could not be found!"),
        box("&Upload Selected Node\\Upload the selected design node", "Match them anyway?"),
        box("Save Changes", "The design has unsaved changes.\n\n\n\nDo you want to save the changes?"),
        box("Save Changes", "The design was loaded from:"),
        box("Chat", "87"),
    };
    for (const TaskDialogSpec& spec : faulty)
        EXPECT_FALSE(BoxTextFaults(spec).empty()) << DescribeBox(spec);
    // These come close to the faults and must pass: a colon with a text on both sides, a number on
    // a line of its own between sentences, and a colon whose continuation stands two lines further
    // down.
    const TaskDialogSpec whole[] = {
        box("Restore Default Layout", "Put the panes back?\n\nRestore Default Layout: Every pane returns."),
        box("Tessary", "The folder of backup copies now holds this many files:\n\n201\n\nYou may delete some."),
        box("Save Changes", "The design was loaded from:\n\n/home/user/Lobby.tessary\n\nSave the changes?"),
    };
    for (const TaskDialogSpec& spec : whole)
        EXPECT_EQ(BoxTextFaults(spec), std::vector<std::string>()) << DescribeBox(spec);
}

// Every question and message box the menus and the panes' commands raise
// shows its title and its text as the user reads them: no empty title, no
// text number, placeholder or lone ":" in place of a text.
TEST_F(CmdHandlerTest, EveryQuestionTheCommandsAskHasItsTitleAndText)
{
    const std::string copy = folder / "Copy.tessary";
    std::filesystem::copy_file(sample, copy);
    // Under the global lock, as every edit: a new root's threads that add its
    // built-in nodes keep the mark as they found it.
    const auto changeDesign = [] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CXNode::GetAppRoot()->SetBuildingFlag();
    };
    const auto untitledChangedDesign = [&](CCmdHandler& frame) {
        frame.OnCommand(51501);
        // The mark is set after New, because New puts another root in place and a mark on the old
        // one would be lost.
        changeDesign();
    };
    const auto focusDeviceTree = [](CCmdHandler& frame) -> CXTreeDevice* {
        frame.OnCommand(51440);
        if (frame.DeviceTreeFrame() == nullptr)
            return nullptr;
        CXTreeDevice& tree = frame.DeviceTreeFrame()->Tree();
        if (tree.topLevelItem(0) == nullptr)
            return nullptr;
        tree.topLevelItem(0)->setExpanded(true);
        if (tree.topLevelItem(0)->childCount() == 0)
            return nullptr;
        tree.setCurrentItem(tree.topLevelItem(0)->child(0));
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        tree.setFocus();
        // Null from any step means that there is no router to act on. The focus is set last, since
        // the command goes to the pane that has it.
        return &tree;
    };

    struct Case {
        const char* name;
        int32_t commandId; // 0: the trigger is the arrangement's last step
        // May be empty for a command that asks in a freshly opened design.
        std::function<void(CCmdHandler&)> arrange;
        std::vector<DialogAnswer> answers; // the rest take the question's default
        uint32_t expectedTitle = 0;        // the first question's title text, when it has one
    };
    const std::vector<Case> cases = {
        {"File > New of a changed design", 51501, [&](CCmdHandler&) { changeDesign(); }, {DA_Cancel}, 833},
        {"File > New after the save before it failed", 51501,
         [&](CCmdHandler& frame) {
             untitledChangedDesign(frame);
             fileDialog.answers.emplace_back(1u, std::string()); // the file dialog fails
         },
         {DA_Yes, DA_No}, 833},
        {"File > Open over a changed design", 51502,
         [&](CCmdHandler&) {
             changeDesign();
             fileDialog.Choose(copy);
         },
         {DA_Cancel}, 833},
        {"File > Open of a file of another kind", 51502, [&](CCmdHandler&) { fileDialog.Choose(folder / "notes.txt"); },
         {DA_Cancel}, CSysXFileMngr::kWrongExtensionTitleTextId},
        {"File > Save As under another kind", 51505, [&](CCmdHandler&) { fileDialog.Choose(folder / "copy.txt"); },
         {DA_Cancel}, CSysXFileMngr::kWrongExtensionTitleTextId},
        {"File > Save onto a read-only file", 51504,
         [&](CCmdHandler&) {
             changeDesign();
             namespace fs = std::filesystem;
             // The file is made read-only after it was opened, so only the writing fails. The loop
             // gives the permission to write back, as the cases that follow use the same file.
             fs::permissions(sample, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         {}, 841},
        {"File > Save when no file can be chosen", 51504,
         [&](CCmdHandler& frame) {
             untitledChangedDesign(frame);
             fileDialog.answers.emplace_back(1u, std::string());
         },
         {DA_No}, 822},
        {"File > Save of a design opened from a file of an unlisted kind", 51504,
         [&](CCmdHandler& frame) {
             const std::string tok = folder / "Old.tok";
             std::filesystem::copy_file(sample, tok);
             // The file is opened through the file commands and not through the dialog, so that a
             // design with an unlisted suffix is in place when Save runs.
             frame.FileCommands().OpenDesignFile(tok, dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()));
             changeDesign();
         },
         {}},
        {"a recent file that has gone", 57616,
         [&](CCmdHandler& frame) {
             const std::string gone = folder / "Gone.tessary";
             std::filesystem::copy_file(sample, gone);
             // The entry is added while the file still exists and the file is removed afterwards,
             // so 57616, the first recent entry, points at nothing when the command runs.
             frame.FileCommands().AddToRecentFiles(gone);
             std::filesystem::remove(gone);
         },
         {}, 832},
        {"a recent file that the upload pane has open", 57616,
         [&](CCmdHandler& frame) { frame.FileCommands().OpenDesignFile(copy, GetLoopbackRoot()); }, {}, 829},
        {"Exit with a changed design", 57665, [&](CCmdHandler&) { changeDesign(); }, {DA_Cancel}, 833},
        {"Exit with a changed upload design", 57665,
         [](CCmdHandler&) {
             CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
             CXNode::GetUploadRoot()->SetBuildingFlag();
         },
         {DA_Cancel}, 833},
        {"Save Router Files", 51909, {}, {DA_Cancel}},
        {"Chat in a design without routers", 51447, [](CCmdHandler& frame) { frame.OnCommand(51501); }, {}, 1362},
        {"Restore Default Layout", 51861, {}, {DA_No}, 2003},
        {"Delete in the device tree", 51815,
         [&](CCmdHandler& frame) { ASSERT_NE(focusDeviceTree(frame), nullptr); }, {DA_No}, 1248},
        {"connecting to a system whose backups folder is full", 0,
         [&](CCmdHandler& frame) {
             const std::string name = OnePathComponent(CXNode::GetAppRoot()->GetName(0), "System");
             const std::filesystem::path backups =
                 std::filesystem::path(GetUserProfile().GetRepositoryPath(name)) / "Backups";
             std::filesystem::create_directories(backups);
             // Writes 201 files, from Copy0 to Copy200, one more than 200, so that the folder
             // counts as full.
             for (int i = 0; i <= 200; ++i)
                 std::ofstream(backups / ("Copy" + std::to_string(i) + ".tessary")) << "x";
             SystemOptions& options = GetSystemOptions();
             const uint32_t before = options.GetPreferences();
             // The preference is switched on only for the one call that raises the question and is
             // then put back, because the options outlive the frame. The folder is removed for the
             // same reason.
             options.SetPreferences(before | 0x100000u);
             frame.PrepareCacheFile();
             options.SetPreferences(before);
             std::filesystem::remove_all(backups);
         },
         {DA_No}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = MakeFrame();
        frame->StartupOpen(sample);
        frame->show();
        dialogs.shown.clear();
        // The case's answers are used up in order, and with no standing answer set, a question
        // beyond them takes its default. An empty list thus means that each box is closed with its
        // default.
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        dialogs.answer.reset();
        if (c.arrange)
            c.arrange(*frame);
        if (c.commandId != 0) {
            // Boxes that came up while the case was being arranged are dropped, so that only the
            // command's own are judged. A case with the id 0 keeps them, since its last step of
            // arrangement is what asks.
            dialogs.shown.clear();
            frame->OnCommand(c.commandId);
        }
        // Copied before the clean-up, because closing the frame can raise a save question that
        // would be added to the same list.
        const std::vector<TaskDialogSpec> asked = dialogs.shown;
        EXPECT_FALSE(asked.empty()) << "the command asks";
        for (const TaskDialogSpec& box : asked)
            for (const std::string& fault : BoxTextFaults(box))
                ADD_FAILURE() << fault << "\n" << DescribeBox(box);
        if (c.expectedTitle != 0 && !asked.empty()) {
            EXPECT_EQ(asked.front().title, GetLang().GetText(c.expectedTitle)) << DescribeBox(asked.front());
        }

        std::filesystem::permissions(sample, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        dialogs.answers.clear();
        // Most arrangements leave changes behind; a standing No lets the frame close whatever it
        // asks, so that the next case starts from the sample on disk.
        dialogs.answer = DA_No;
        EXPECT_TRUE(frame->CloseFrame());
        // An answer the command did not use would otherwise be taken by the file dialog of the
        // next case.
        fileDialog.answers.clear();
    }
}

// The filter toolbar's buttons that do nothing yet say so in a box whose
// title and text are whole.
TEST_F(CmdHandlerTest, TheFilterButtonsThatAreNotThereYetSaySoWithTitleAndText)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    frame->show();
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    for (int32_t id : {51734, 51735, 51739, 51743, 51744, 51742}) {
        SCOPED_TRACE(id);
        QAction* button = FilterButton(*frame->DeviceTreeFrame(), id);
        ASSERT_NE(button, nullptr);
        // Emptied for each button, so that the count of one is about this button's box.
        dialogs.shown.clear();
        button->trigger();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const TaskDialogSpec& box = dialogs.shown.front();
        EXPECT_EQ(box.title, "Experimental feature");
        for (const std::string& fault : BoxTextFaults(box))
            ADD_FAILURE() << fault << "\n" << DescribeBox(box);
    }
    frame->CloseFrame();
}

// The developer's command that shows every kind of box: each has its title,
// its main instruction and its text.
TEST_F(CmdHandlerTest, TheMessageBoxTestCommandShowsEveryBoxWithItsTexts)
{
    auto frame = MakeFrame();
    frame->StartupOpen(sample);
    std::vector<TaskDialogSpec> shown;
    // Each box is answered with its default once it is up; the command
    // returns when the last one is closed.
    QTimer answerer;
    // The command does not return while a box is up, but a modal dialog runs an event loop of its
    // own, and that loop keeps the timer going. This is how the boxes get answered from inside the
    // call.
    QObject::connect(&answerer, &QTimer::timeout, [&shown] {
        // A tick that finds no active box, or a window of another type, does nothing and leaves it
        // to the next one. The box's description is copied before the box is closed, as it may be
        // gone afterwards.
        if (auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget())) {
            shown.push_back(box->Spec());
            box->done(box->Spec().defaultId);
        }
    });
    answerer.start(10);
    frame->OnCommand(51947);
    answerer.stop();
    EXPECT_EQ(shown.size(), 7u) << "one box for each button set";
    for (const TaskDialogSpec& box : shown)
        for (const std::string& fault : BoxTextFaults(box))
            ADD_FAILURE() << fault << "\n" << DescribeBox(box);
    frame->CloseFrame();
}

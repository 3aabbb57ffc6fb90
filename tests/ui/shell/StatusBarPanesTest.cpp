/*
 * Takes a progress record through its states by hand and checks what servicing it does to the
 * panes of a real status bar. A test sets the record's state, calls ServiceProgressInfo and then
 * reads back the bar, the text of pane 161 and the record, since one call can change all three.
 * The watchdog and the finish pause are callbacks, so a test can count them or act from inside
 * them.
 */
#include "ui/shell/StatusBarPanes.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

#include "settings/ProgressInfo.h"
#include "tests/support/QtApp.h"

namespace {
// The member order matters: Qt needs the application before the first widget, and the panes are
// built on the window's status bar, so they come last and are destroyed first.
struct Frame {
    QApplication& app = TestQtApp();
    QMainWindow window;
    CStatusBarPanes panes{*window.statusBar()};
    Frame()
    {
        // An empty pause lets a finish go on at once; a test that wants to look at the bar during
        // the pause sets its own.
        panes.SetFinishPause([] {});
        window.show();
    }
};
} // namespace

TEST(StatusBarPanes, AWindowBuildsWithTheStatusPanes)
{
    Frame frame;
    for (int id : {161, 163, 164, 165, 166, 167}) {
        frame.panes.SetPaneText(id, "x");
        EXPECT_EQ(frame.panes.PaneText(id), "x") << id;
    }
    EXPECT_EQ(frame.panes.ProgressBar(), nullptr);
}

TEST(StatusBarPanes, AddingTheBarTwiceLeavesOneBar)
{
    Frame frame;
    frame.panes.AddProgressToStatusBarPane("");
    QProgressBar* bar = frame.panes.ProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame.panes.PaneText(161), "Progress...");
    frame.panes.AddProgressToStatusBarPane("Other");
    EXPECT_EQ(frame.panes.ProgressBar(), bar);
    // Counting the children finds a second bar that the pointer comparison above would miss.
    EXPECT_EQ(frame.window.statusBar()->findChildren<QProgressBar*>().size(), 1);
}

// A worker that finishes the record while the main window services its start
// (here: as the window starts its watchdog) keeps the finish: the window's
// step to "increment" must not bring a finished progress back to life.
TEST(StatusBarPanes, AFinishWhileTheStartIsServicedIsKept)
{
    Frame frame;
    CProgressInfo record;
    record.StartWithLimit(1496, 2);
    record.SetState(PS_Start);
    const CStatusBarPanes::Watchdog watchdog{[&] { record.Stop(); }, [] {}};
    frame.panes.ServiceProgressInfo(record, false, 0x1000000, watchdog);
    EXPECT_EQ(record.GetState(), PS_Finish);
    EXPECT_FALSE(record.IsBusy() && record.GetState() != PS_Finish);
}

TEST(StatusBarPanes, AProgressRunsToItsLimitAndResetsTheRecord)
{
    Frame frame;
    CProgressInfo record;
    int watchdogStarts = 0;
    int watchdogStops = 0;
    int pauses = 0;
    frame.panes.SetFinishPause([&] {
        // The pause runs while the bar still exists. It shows 8 although the last value set was 3,
        // so a finish fills the bar before it is taken away.
        ++pauses;
        ASSERT_NE(frame.panes.ProgressBar(), nullptr);
        EXPECT_EQ(frame.panes.ProgressBar()->value(), 8);
    });
    const CStatusBarPanes::Watchdog watchdog{[&] { ++watchdogStarts; }, [&] { ++watchdogStops; }};
    record.StartWithLimit(1496, 8);
    record.SetState(PS_Start);
    frame.panes.ServiceProgressInfo(record, false, 0x1000000, watchdog);
    ASSERT_NE(frame.panes.ProgressBar(), nullptr);
    EXPECT_EQ(frame.panes.ProgressBar()->maximum(), 8);
    EXPECT_EQ(record.GetState(), PS_Increment);
    EXPECT_EQ(watchdogStarts, 1);

    record.SetValue(3);
    record.SetState(PS_Increment);
    frame.panes.ServiceProgressInfo(record, false, 0x8000000, watchdog);
    EXPECT_EQ(frame.panes.ProgressBar()->value(), 3);
    EXPECT_NE(frame.panes.PaneText(161).find(": 3/8"), std::string::npos);

    record.SetState(PS_Finish);
    frame.panes.ServiceProgressInfo(record, false, 0x1000000, watchdog);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(watchdogStops, 1);
    EXPECT_EQ(frame.panes.ProgressBar(), nullptr);
    EXPECT_EQ(frame.panes.PaneText(161), "");
    EXPECT_EQ(record.GetState(), PS_Idle);
    EXPECT_EQ(record.GetType(), CProgressInfo::kNoType);
}

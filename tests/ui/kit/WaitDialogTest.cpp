/*
 * Checks the wait dialog in two layers: first the plain state with its texts, bar value and run
 * flag, then the Qt window that shows them. The caller owns the flag and passes its address; a
 * cancel writes 0 there, which is how a caller's loop learns to stop, while a plain close leaves
 * it alone. The window tests call TestQtApp before they build a widget, and those that count how
 * often the main window was enabled again set up a MainWindowScope before the dialog. Controls of
 * a closed window go by deferred delete, so the tests flush those events by hand.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/WaitDialog.h"
#include "ui/kit/WaitDialogState.h"


TEST(WaitDialogState, ThePercentageAboveAHundredIsAFullBar)
{
    struct Case {
        // The last case is above the range of a signed int: a conversion made before the cap could
        // turn 4000000000 negative and slip under 100.
        unsigned percent;
        int bar;
    } cases[] = {{0, 0}, {42, 42}, {100, 100}, {101, 100}, {250, 100}, {4000000000u, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(WaitDialogState::BarValue(c.percent), c.bar) << c.percent;
}

TEST(WaitDialogState, CancelClearsTheCallersFlagAndOnlyAGivenFlagCanBeCancelled)
{
    int32_t keepRunning = 1;
    // The state writes through this pointer, so the integer has to outlive it.
    WaitDialogState state(&keepRunning, std::nullopt, std::nullopt, true);
    EXPECT_FALSE(state.IsCancelled());
    state.Cancel();
    EXPECT_EQ(keepRunning, 0);
    EXPECT_TRUE(state.IsCancelled());

    // Without a flag there is nowhere to record the request, so Cancel leaves the state
    // uncancelled.
    WaitDialogState without(nullptr, std::nullopt, std::nullopt, true);
    without.Cancel();
    EXPECT_FALSE(without.IsCancelled());
}

TEST(WaitDialogState, TextsLeftOutComeFromTheLanguageTable)
{
    WaitDialogState defaults(nullptr, std::nullopt, std::nullopt, false);
    EXPECT_EQ(defaults.Caption(), GetLang().GetText(WaitDialogState::kDefaultTitleText));
    EXPECT_EQ(defaults.Message(), GetLang().GetText(WaitDialogState::kDefaultMessageText));
    // The literal pins the wording itself; the comparisons above would still pass if the table's
    // entry changed.
    EXPECT_EQ(defaults.Caption(), "Please Wait ...");
    WaitDialogState own(nullptr, std::string("Reading"), std::string("Reading the logs"), false);
    EXPECT_EQ(own.Caption(), "Reading");
    EXPECT_EQ(own.Message(), "Reading the logs");
}

TEST(WaitDialog, ShowsItsTextsAndHidesCancelUnlessAskedFor)
{
    TestQtApp();
    for (bool showCancel : {false, true}) {
        CWaitDialog dialog(nullptr, std::string("Title"), std::string("Working"), showCancel);
        dialog.Create();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title"));
        EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("Working"));
        EXPECT_EQ(dialog.CancelButton()->isVisible(), showCancel);
    }
}

TEST(WaitDialog, AProgressOf250ShowsAFullBar)
{
    TestQtApp();
    CWaitDialog dialog(nullptr);
    dialog.Create();
    // 30 is inside the range and passes unchanged, which shows that 250 below is capped and not
    // that the bar is stuck at full.
    dialog.SetProgress(30);
    EXPECT_EQ(dialog.ProgressBar()->value(), 30);
    dialog.SetProgress(250);
    EXPECT_EQ(dialog.ProgressBar()->value(), 100);
}

TEST(WaitDialog, CancelStopsTheCallersLoopClosesTheWindowAndLaterProgressDoesNothing)
{
    TestQtApp();
    MainWindowScope mainWindow;
    int32_t keepRunning = 1;
    CWaitDialog dialog(&keepRunning, std::nullopt, std::nullopt, true);
    dialog.Create();
    dialog.SetProgress(10);
    // The click runs its handler before it returns, so the checks below need no event loop.
    dialog.CancelButton()->click();
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_EQ(keepRunning, 0);
    EXPECT_FALSE(dialog.WindowExists());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(mainWindow.window.enabled, 1);
    // The accessor gives null as soon as the window is closed, so callers must not keep using a
    // bar they fetched earlier.
    EXPECT_EQ(dialog.ProgressBar(), nullptr);
    // Progress may still arrive from a loop that has not yet seen its flag, and a second close
    // must not enable the main window again: the count stays 1.
    dialog.SetProgress(90);
    dialog.CloseWindow();
    EXPECT_EQ(mainWindow.window.enabled, 1);
    // No event loop runs here, so the pending deletions happen only when they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.findChildren<QProgressBar*>().isEmpty());
}

TEST(WaitDialog, AClosedWindowIsBuiltAfreshByTheNextCreate)
{
    TestQtApp();
    MainWindowScope mainWindow;
    CWaitDialog dialog(nullptr, std::string("Title"), std::string("Again"), true);
    dialog.Create();
    dialog.SetProgress(70);
    dialog.CloseWindow();
    dialog.Create(); // before the old controls are gone
    ASSERT_TRUE(dialog.WindowExists());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ProgressBar()->value(), 0);
    EXPECT_EQ(dialog.MessageLabel()->text(), QStringLiteral("Again"));
    // Flushing now removes what the first window left behind; the bar, button and layout entries
    // counted below must belong to the second one alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.findChildren<QProgressBar*>().size(), 1);
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
    ASSERT_NE(dialog.layout(), nullptr);
    EXPECT_EQ(dialog.layout()->count(), 3);
    dialog.SetProgress(40);
    EXPECT_EQ(dialog.ProgressBar()->value(), 40);
    dialog.CloseWindow();
    // Two rounds of Create and CloseWindow enable the main window twice, once for each close.
    EXPECT_EQ(mainWindow.window.enabled, 2);
}

TEST(WaitDialog, ClosingWithoutCancelKeepsTheCallerRunning)
{
    TestQtApp();
    MainWindowScope mainWindow;
    int32_t keepRunning = 1;
    {
        // The inner scope ends the dialog's life before the checks, while the flag and the main
        // window still exist.
        CWaitDialog dialog(&keepRunning, std::nullopt, std::nullopt, true);
        dialog.Create();
    } // the destructor closes the window
    EXPECT_EQ(keepRunning, 1);
    EXPECT_EQ(mainWindow.window.enabled, 1);
}

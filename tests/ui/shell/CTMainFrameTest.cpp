/*
 * Runs the real main frame against recording services, with the built-in sample products loaded
 * for each test. The frame is opened, watched through its timers and the application and loopback
 * roots, and ended with Shutdown before it is destroyed. What the panes and the upload tree were
 * told is read afterwards from the shared event log. A last test ties the wait window to the
 * frame, which gets its input back when the window ends.
 */
#include "ui/shell/CTMainFrame.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include "model/XNode.h"
#include "system/RootFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/ShellFakes.h"
#include "ui/kit/WaitDialog.h"

namespace {

class CTMainFrameTest : public ::testing::Test {
protected:
    // The Qt application comes first, because no widget can be built without one; the products are
    // loaded before a test opens a design.
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
    }
    void TearDown() override { sampledesign::UnloadProducts(); }

    TempFolder data{"tessary-frame-data"};
    // Declared before the services, which are constructed with a reference to it; members are
    // built in this order and destroyed in reverse.
    EventLog log;
    RecordingServices services{log};
};

} // namespace

TEST_F(CTMainFrameTest, OpensTheSampleDesignShowsItAndEndsBothRoots)
{
    {
        CCTMainFrame frame(services.Services());
        frame.StartupOpen(sampledesign::ShippedSamplePath());
        ASSERT_NE(CXNode::GetAppRoot(), nullptr);
        ASSERT_NE(GetLoopbackRoot(), nullptr);
        EXPECT_EQ(frame.SystemText().toStdString(), sampledesign::kWorkgroupName);
        EXPECT_NE(frame.windowTitle().indexOf("Tessary Du10"), -1);
        EXPECT_FALSE(frame.StatusText().isEmpty());
        frame.show();
        EXPECT_TRUE(frame.isVisible());

        struct Timer {
            uint32_t id;
            int ms;
        };
        // Sampled between StartupOpen and Shutdown, while the timers run; 1007 is asked again
        // after Shutdown and has to be inactive.
        for (const Timer& t : {Timer{1000, 1000}, Timer{1001, 60000}, Timer{1004, 60000}, Timer{1007, 10}}) {
            SCOPED_TRACE(t.id);
            EXPECT_TRUE(frame.Timers().IsActive(t.id));
            EXPECT_EQ(frame.Timers().Interval(t.id), t.ms);
        }
        frame.Shutdown();
        EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
        EXPECT_EQ(GetLoopbackRoot(), nullptr);
        EXPECT_FALSE(frame.Timers().IsActive(1007));
    }
    // Read after the frame's scope has ended, so entries written by its destructor count too. An
    // index below the log's size means the entry was found.
    EXPECT_LT(IndexOf(log, "panes null"), log.size());
    EXPECT_LT(IndexOf(log, "upload tree null"), log.size());
}

TEST_F(CTMainFrameTest, TheTimerWorkRunsFromQtTimers)
{
    CCTMainFrame frame(services.Services());
    frame.StartupOpen("");
    const bool phase = frame.TimerWork().GetBlinkPhase();
    // The blink timer's period is 1 s; wait, at most half a minute, for it to toggle.
    QElapsedTimer waited;
    waited.start();
    // Qt timers fire only while events are processed, so the loop has to pump; sleeping alone
    // would never change the phase.
    while (frame.TimerWork().GetBlinkPhase() == phase && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_NE(frame.TimerWork().GetBlinkPhase(), phase);
    frame.Shutdown();
}

TEST_F(CTMainFrameTest, AWaitWindowThatEndsGivesTheFrameBackToTheUser)
{
    {
        CCTMainFrame frame(services.Services());
        frame.show();
        // Cancelled by the user, and closed by its caller.
        for (bool cancel : {true, false}) {
            SCOPED_TRACE(cancel);
            // Disabled by hand, so that finding the frame enabled again can only come from the
            // wait window's end.
            frame.setEnabled(false);
            int32_t keepRunning = 1;
            CWaitDialog wait(&keepRunning, std::string("Reading"), std::string("Reading the logs"), true);
            wait.Create();
            if (cancel)
                wait.CancelButton()->click();
            else
                wait.CloseWindow();
            EXPECT_TRUE(frame.isEnabled());
            // Cancelling writes 0 through the pointer to tell the running work to stop; closing by
            // the caller leaves the 1 as it was.
            EXPECT_EQ(keepRunning, cancel ? 0 : 1);
        }
        frame.Shutdown();
    }
    // A wait window that outlives the frame finds no frame to enable.
    CWaitDialog later(nullptr, std::nullopt, std::nullopt, false);
    later.Create();
    later.CloseWindow();
    EXPECT_FALSE(later.WindowExists());
}

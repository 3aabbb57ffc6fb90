/*
 * Runs the program's start and exit against fakes that write their steps into one shared event
 * log, so a test can compare the order of the steps as a list of texts. Public fields of the fakes
 * set what a step returns, and that decides how far the start gets. The log carries on from one
 * call to the next, so a test that starts more than once, or looks at the exit alone, clears it
 * first.
 */
#include "ui/shell/AppStartup.h"

#include <gtest/gtest.h>

#include "model/SplashBitmapPath.h"
#include "tests/ui/shell/ShellFakes.h"

namespace {

class FakeStartupModel : public IStartupModel {
public:
    explicit FakeStartupModel(EventLog& l) : log(l) {}
    void LoadProducts() override { log.push_back("load products"); }
    void StartDiagnostics() override { log.push_back("start diagnostics"); }
    void StopDiagnostics() override { log.push_back("stop diagnostics"); }
    void InitCrcTable() override { log.push_back("crc table"); }
    bool StartNetworking() override
    {
        log.push_back("networking");
        return networking;
    }
    std::string CrashReportName() override { return "Tessary 5.5.7.2"; }
    void InitLanguage() override { log.push_back("language"); }
    void UpdateDaylightSavingFlag() override { log.push_back("daylight saving"); }
    void ResetUserMode() override { log.push_back("user mode lowest"); }
    // Reading the flags leaves no log entry, so this call does not show in the expected order.
    CommandLineProfileFlags ReadProfileFlags() override { return {true, true}; }
    void ApplyCommandLine(const AppCommandLine& line) override
    {
        log.push_back("apply command line");
        // The command line is kept so that tests can look at the file to open and the user mode
        // after the start.
        applied = line;
    }
    void RaiseStartupNotifications() override { log.push_back("firewall notifications"); }
    EventLog& log;
    bool networking = true;
    AppCommandLine applied;
};

class FakeFrameHost : public IMainFrameHost {
public:
    explicit FakeFrameHost(EventLog& l) : log(l) {}
    // The step is logged before its result is returned, so a step made to fail still leaves its
    // own entry.
    bool CreateFrame() override
    {
        log.push_back("create frame");
        return create;
    }
    bool LoadFrame() override
    {
        log.push_back("load frame");
        return load;
    }
    void ShowFrame() override { log.push_back("show frame"); }
    void ReleaseFrame() override { log.push_back("release frame"); }
    EventLog& log;
    bool create = true;
    bool load = true;
};

class AppStartupTest : public ::testing::Test {
protected:
    bool Start(std::vector<std::string> args = {"/opt/tessary/tessary"})
    {
        return startup.InitInstance(args);
    }
    // Members are built in the order they are declared: the log comes first because the fakes
    // refer to it, and startup last because it is given all of them.
    EventLog log;
    RecordingServices services{log};
    FakeStartupModel model{log};
    FakeFrameHost frame{log};
    CAppStartup startup{model, services.Services(), frame};
};

} // namespace

TEST_F(AppStartupTest, StartsInOrder)
{
    ASSERT_TRUE(Start({"/opt/tessary/tessary", "/home/Ann/Hall.tessary"}));
    // The splash path is the program's own folder plus the picture's name: /opt/tessary/tessary
    // gives /opt/tessary/Splash.bmp. The splash is prepared twice, before the CRC table and again
    // after the command line is applied.
    const EventLog expected = {"load products",
                               "start diagnostics",
                               "splash prepare /opt/tessary/Splash.bmp 6",
                               "crc table",
                               "networking",
                               "crash reporter Tessary 5.5.7.2",
                               "splash advance",
                               "load recent files",
                               "automation start",
                               "language",
                               "splash create",
                               "daylight saving",
                               "user mode lowest",
                               "apply command line",
                               "splash prepare /opt/tessary/Splash.bmp 6",
                               "create frame",
                               "load frame",
                               "show frame",
                               "splash advance",
                               "firewall notifications"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(model.applied.fileToOpen, "/home/Ann/Hall.tessary");
    EXPECT_EQ(SplashBitmapPath, "/opt/tessary/Splash.bmp");
}

TEST_F(AppStartupTest, NoSplashSwitchShowsNoSplash)
{
    for (const char* noSplash : {"/nosplash", "/regserver"}) {
        SCOPED_TRACE(noSplash);
        log.clear();
        // The path is a global that an earlier start may have filled, so it is emptied for the
        // check below to mean something.
        SplashBitmapPath.clear();
        ASSERT_TRUE(Start({"/opt/tessary/tessary", noSplash}));
        // An index equal to the log's size means that the event is absent.
        EXPECT_EQ(IndexOf(log, "splash create"), log.size());
        EXPECT_TRUE(SplashBitmapPath.empty()) << "the About box shows no picture either";
    }
    EXPECT_TRUE(startup.IsNoSplash());
}

TEST_F(AppStartupTest, FailuresEndTheStart)
{
    struct Case {
        const char* name;
        bool networking;
        int automation;
        bool create;
        bool load;
        bool errorBox;
        const char* lastEvent;
    };
    const Case cases[] = {
        {"sockets fail: silent", false, 0, true, true, false, "networking"},
        {"registration run: quiet", true, 1, true, true, false, "automation start"},
        {"automation failure 4", true, 4, true, true, true, "error box 35"},
        {"class objects failure 6", true, 6, true, true, true, "error box 35"},
        {"frame cannot be made", true, 0, false, true, true, "error box 35"},
        {"frame cannot be loaded", true, 0, true, false, true, "error box 35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The fakes are shared by the cases, so each setting is written anew; a failure left over
        // from one case would end the next too early.
        model.networking = c.networking;
        services.automation.result = c.automation;
        frame.create = c.create;
        frame.load = c.load;
        CAppStartup run(model, services.Services(), frame);
        EXPECT_FALSE(run.InitInstance({"tessary"}));
        ASSERT_FALSE(log.empty());
        // The last event shows where the start stopped. With automation result 1 it is "automation
        // start" and no box follows; with 4 the error box comes last.
        EXPECT_EQ(log.back(), c.lastEvent);
        EXPECT_EQ(IndexOf(log, "show frame"), log.size());
        EXPECT_EQ(IndexOf(log, "error box 35") < log.size(), c.errorBox);
    }
}

TEST_F(AppStartupTest, ExitReleasesTheFrameFirstThenStopsAutomationAndSavesRecentFiles)
{
    ASSERT_TRUE(Start());
    // The frame's file commands changed the list while the program ran; the
    // exit must not write back the list as it was read at the start.
    const std::vector<std::string> changed = {"/designs/B.tessary", "/designs/One.tessary"};
    services.recent.SaveRecentFiles(changed);
    log.clear();
    EXPECT_EQ(startup.ExitInstance(), 0);
    // The recent files are loaded again before they are saved, and the 2 in the last event matches
    // the two entries of the changed list.
    const EventLog expected = {"release frame", "stop diagnostics", "automation stop", "load recent files",
                               "save recent files 2"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(services.recent.files, changed);
}

TEST_F(AppStartupTest, LevelSwitchGoesThroughThePasswordCheck)
{
    ASSERT_TRUE(Start({"tessary", "/devmode"}));
    // The /devmode switch leads to a password request for level 4, and the user mode then reaches
    // the model with the command line.
    EXPECT_LT(IndexOf(log, "password 4"), log.size());
    EXPECT_EQ(model.applied.userMode, 0x1000000u);
}

// A bus client that needs the address space while the system is not live, on
// a machine set to connect for it: the client's wait sets the access level
// the connection runs at and asks for the connection, both on the main
// thread, through the main window's link, and then the client is served.
// Also built for the thread sanitizer: the link's hand-over to the main
// thread goes through a queue of the test's own, which it can follow.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "opc/OpcServerApp.h"
#include "opc/Server.h"
#include "opc/dbus/AutomationBusSide.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "tests/opc/dbus/GDBusRun.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/OpcFrameLink.h"
#ifndef TESSARY_TEST_CORE_APP
#include "tests/support/QtApp.h"
#endif

namespace {

// The test's thread is the main thread: what the link posts waits here
// until the test runs it.
class MainQueue {
public:
    void Post(std::function<void()> call)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(std::move(call));
        m_Posted.notify_all();
    }
    // Runs what was posted; waits a little for a call when there is none.
    void RunPosted()
    {
        std::deque<std::function<void()>> calls;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Posted.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_Calls.empty(); });
            calls.swap(m_Calls);
        }
        for (auto& call : calls)
            call();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Posted;
    std::deque<std::function<void()>> m_Calls;
};

// The main window's side: main-thread state without a lock, as the window's is.
class ConnectingWindow final : public COpcFrameLink::IOperations {
public:
    bool RecallScene(uint32_t, uint32_t, bool, bool) override { return false; }
    bool SendDirectLevel(uint32_t, uint32_t, bool, uint16_t) override { return false; }
    void SetCurrentAccessLevel(int32_t level) override
    {
        steps.push_back("access level " + std::to_string(level));
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    void ConnectToLastSystem() override
    {
        steps.push_back("connect");
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        // The system the connection reaches has been read in.
        GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, true);
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> steps;
    bool onMainThread = true;
};

// The Qt application the bus side needs: the widget tests' own where there
// is one; the thread sanitizer's build has no windows.
QCoreApplication& TestCoreApp()
{
#ifdef TESSARY_TEST_CORE_APP
    static int argc = 1;
    static char name[] = "tessary-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
#else
    return TestQtApp();
#endif
}

class ConnectionAccessLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never the bus of the user running the tests.
        ASSERT_EQ(qgetenv("TESSARY_OWN_TEST_BUS"), "1") << "run through tests/opc/dbus/run-on-own-bus.sh";
        TestCoreApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        root.reset(sampledesign::CreateSampleAppRoot());
        ASSERT_NE(root, nullptr);
        CWin32FileMngr file(sampledesign::ShippedSamplePath());
        ASSERT_EQ(file.StartThread(root.get(), false), 0u);
        savedPreferences = GetSystemOptions().GetPreferences();
        savedUserMode = GetApplicationState().GetUserMode();
        // The pauses of the wait pass at once.
        GetOpcServerApp().SetSleepFunction([](std::chrono::milliseconds) {});
        GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
        GetApplicationState().SetUserMode(kUserLevelLowest);
        link.Attach(window);
        COpcServerApp& server = GetOpcServerApp();
        ASSERT_TRUE(server.CreateRequestList());
        ASSERT_TRUE(server.Start());
        server.SetAddressSpaceChanged();
        ASSERT_TRUE(bus.Start());
    }
    void TearDown() override
    {
        bus.Stop();
        GetOpcServerApp().Stop();
        GetOpcServerApp().RemovePublicGroups();
        link.Detach();
        GetOpcServerApp().SetSleepFunction(nullptr);
        GetSystemOptions().SetPreferences(savedPreferences);
        GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
        GetApplicationState().SetUserMode(savedUserMode);
        DestroyFactoryRoot(root);
        sampledesign::UnloadProducts();
    }

    // Runs gdbus's call to completion, with the main thread serving the link
    // and its own events meanwhile.
    GDBusOutcome CallServed(const QStringList& arguments)
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"), QStringList{"call", "--session", "--dest", "com.brenik.OPC.Pantrel.DA",
                                                         "--object-path", "/com/brenik/OPC/Pantrel/DA", "--method"} +
                                                 arguments);
        GDBusOutcome outcome;
        if (!gdbus.waitForStarted(30000))
            return outcome;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (gdbus.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            queue.RunPosted();
        }
        if (gdbus.state() != QProcess::NotRunning) {
            gdbus.kill();
            gdbus.waitForFinished(30000);
            return outcome;
        }
        outcome.finished = true;
        outcome.exitCode = gdbus.exitCode();
        outcome.out = gdbus.readAllStandardOutput().trimmed().toStdString();
        outcome.err = gdbus.readAllStandardError().trimmed().toStdString();
        return outcome;
    }

    TempFolder data{"tessary-connection-level"};
    std::unique_ptr<CSysXRoot> root;
    CAutomationBusSide bus;
    uint32_t savedPreferences = 0;
    uint32_t savedUserMode = 0;
    MainQueue queue;
    ConnectingWindow window;
    COpcFrameLink link{[this] { return std::this_thread::get_id() == window.mainThread; },
                       [this](std::function<void()> call) { queue.Post(std::move(call)); }};
};

TEST_F(ConnectionAccessLevelTest, AWaitingClientsConnectionRunsAtLevelThreeOnTheMainThread)
{
    const QStringList read{"com.brenik.OPC.Pantrel.DA.Server.Read", "'Software Version'"};
    // Not set to connect: the client is served at once, nothing is asked.
    GetSystemOptions().SetPreferences(SystemOptions::kDefaultPreferences);
    GDBusOutcome served = CallServed(read);
    ASSERT_TRUE(served.finished);
    ASSERT_EQ(served.exitCode, 0) << served.err;
    EXPECT_EQ(served.out, "(<uint32 5050702>, byte 0xc0)");
    EXPECT_TRUE(window.steps.empty());

    // Set to connect, and the sample is not live: another client waits while
    // the level is set and the connection made, in that order.
    GetSystemOptions().SetPreferences(SystemOptions::kDefaultPreferences | 1u);
    ASSERT_FALSE(CServer::IsNameSpaceReady());
    served = CallServed(read);
    ASSERT_TRUE(served.finished);
    ASSERT_EQ(served.exitCode, 0) << served.err;
    EXPECT_EQ(served.out, "(<uint32 5050702>, byte 0xc0)");
    EXPECT_EQ(window.steps, (std::vector<std::string>{"access level 3", "connect"}));
    EXPECT_TRUE(window.onMainThread);
    // A level of the password store, not a user mode: the user's mode stays.
    EXPECT_EQ(GetApplicationState().GetUserMode(), kUserLevelLowest);
}

} // namespace

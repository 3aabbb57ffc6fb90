#pragma once
// A main frame that goes online as the application does, in a network
// namespace of the test's own: the process moves into it first, so that
// discovery's sends reach nothing but the simulated routers the test starts
// there. The profile's start-up connection names the workgroup.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "platform/Thread.h"
#include "settings/UserProfile.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/ShellFakes.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "ui/shell/CmdHandler.h"

// What every test of a whole frame starts with: the frame enumerates the
// computer's adapters and discovery opens sockets on them, so only on the
// adapters of a namespace of its own; then the toolkit, the log, the dialogs
// and the built-in products.
inline void EnterFrameTest(RecordingDialogs& dialogs, const std::string& productsPath)
{
    std::string why;
    ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
    TestQtApp();
    CaptureLog();
    SetUserDialogs(&dialogs);
    SetMainThreadID(platform::CurrentThreadId());
    sampledesign::LoadBuiltInProducts(productsPath);
}

class OnlineFrameTest : public ::testing::Test {
protected:
    static constexpr uint32_t kConnectAtStartup = 0x1;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnterFrameTest(dialogs, data.path));
        savedPreferences = GetUserProfile().GetUInt("Preferences", SystemOptions::kDefaultPreferences);
        savedApplicationMode = GetApplicationState().GetApplicationMode();
        savedStandAlone = GetApplicationState().GetStandAlone();
        SetRootsStartDiscovery(true);
    }
    void TearDown() override
    {
        SetRootsStartDiscovery(false);
        SetUserDialogs(nullptr);
        GetUserProfile().SetString("Connect To System", "");
        GetUserProfile().SetUInt("Preferences", savedPreferences, false);
        GetSystemOptions().SetPreferences(savedPreferences);
        // Going online changed the process's mode; the tests after this one start offline.
        GetApplicationState().SetApplicationMode(savedApplicationMode);
        // Choosing a workgroup in the connect dialog set the normal mode.
        GetApplicationState().SetStandAlone(savedStandAlone);
        simulator.reset();
        sampledesign::UnloadProducts();
    }

    // A router of the workgroup that announces itself to the computer's
    // discovery port and listens on the transport port the root connects to.
    void StartRouter(routersim::Config config)
    {
        config.inNamespace = true;
        config.tcpPort = 60002;
        // The root sends the system's changes to this port of every router.
        config.dataLinkPort = 60004;
        simulator = std::make_unique<routersim::RouterSimulator>(config);
        ASSERT_TRUE(simulator->Start()) << simulator->Why();
    }

    // The start-up open with the connect-at-start-up preference set: the
    // live root of the workgroup, or null.
    static CSysXRoot* StartOnline(CCmdHandler& frame, const std::string& workgroup)
    {
        // Every root reads the options from the profile: the start-up connection is asked for there.
        GetUserProfile().SetUInt("Preferences", SystemOptions::kDefaultPreferences | kConnectAtStartup, false);
        GetUserProfile().SetString("Connect To System", workgroup);
        frame.StartupOpen(std::string());
        return dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    }

    TempFolder data{"tessary-online-data"};
    TempFolder folder{"tessary-online-layouts"};
    EventLog log;
    RecordingServices services{log};
    RecordingDialogs dialogs;
    QueuedFileDialog fileDialog;
    uint32_t savedPreferences = 0;
    int32_t savedApplicationMode = 0;
    int32_t savedStandAlone = 0;
    std::unique_ptr<routersim::RouterSimulator> simulator;
};

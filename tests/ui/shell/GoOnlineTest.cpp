// Going online as the application does it: the main frame connects to the
// workgroup named in the profile at start-up, discovery hears a simulated
// router of that workgroup, the live root connects to it over TCP, and the
// device tree lists it under the root. The whole process moves into a network
// namespace of its own first, so that discovery's sends reach nothing but it.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidgetItem>

#include <chrono>
#include <memory>
#include <string>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/QtApp.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/ShellFakes.h"
#include "foundation/CSLockGuard.h"
#include "platform/Thread.h"
#include "system/XDomain.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWorkgroup = "Sim workgroup";
constexpr uint32_t kConnectAtStartup = 0x1;

class GoOnlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
        TestQtApp();
        CaptureLog();
        SetUserDialogs(&dialogs);
        SetMainThreadID(platform::CurrentThreadId());
        sampledesign::LoadBuiltInProducts(data.path);
        savedPreferences = GetUserProfile().GetUInt("Preferences", SystemOptions::kDefaultPreferences);
        savedApplicationMode = GetApplicationState().GetApplicationMode();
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
        simulator.reset();
        sampledesign::UnloadProducts();
    }

    // A router of the workgroup at 127.0.0.2, announcing itself to the
    // computer's discovery port every 100 ms and listening on the transport port.
    void StartRouter()
    {
        routersim::Config config =
            routersim::AnnouncingRouter("127.0.0.2", "127.0.0.1", 60000, 0x00BEEF10, kWorkgroup);
        config.inNamespace = true;
        config.tcpPort = 60002; // the transport port the root connects to
        config.identity.routerName = "Plant room router";
        simulator = std::make_unique<routersim::RouterSimulator>(config);
        ASSERT_TRUE(simulator->Start()) << simulator->Why();
    }

    // The top item's child of the router at the address, once it is there.
    static QTreeWidgetItem* RouterItem(CXTreeDevice& tree, const std::string& address)
    {
        QTreeWidgetItem* top = tree.topLevelItem(0);
        if (top == nullptr)
            return nullptr;
        top->setExpanded(true);
        for (int i = 0; i < top->childCount(); ++i) {
            if (top->child(i)->text(0).endsWith(QString::fromStdString(" @ " + address)))
                return top->child(i);
        }
        return nullptr;
    }

    static std::string Listed(CXTreeDevice& tree)
    {
        std::string texts;
        if (QTreeWidgetItem* top = tree.topLevelItem(0)) {
            texts = top->text(0).toStdString() + ":";
            for (int i = 0; i < top->childCount(); ++i)
                texts += " [" + top->child(i)->text(0).toStdString() + "]";
        }
        return texts;
    }

    TempFolder data{"tessary-online-data"};
    TempFolder folder{"tessary-online-layouts"};
    EventLog log;
    RecordingServices services{log};
    RecordingDialogs dialogs;
    QueuedFileDialog fileDialog;
    uint32_t savedPreferences = 0;
    int32_t savedApplicationMode = 0;
    std::unique_ptr<routersim::RouterSimulator> simulator;
};

TEST_F(GoOnlineTest, ConnectingToTheWorkgroupListsItsRouterInTheDeviceTree)
{
    StartRouter();
    {
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        // Every root reads the options from the profile: the start-up connection is asked for there.
        GetUserProfile().SetUInt("Preferences", SystemOptions::kDefaultPreferences | kConnectAtStartup, false);
        GetUserProfile().SetString("Connect To System", kWorkgroup);
        frame.StartupOpen(std::string());
        auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsLive()) << "connecting makes the live root";
        frame.show();
        frame.OnCommand(51440); // the device tree pane
        CDeviceTreeDockingFrame* pane = frame.DeviceTreeFrame();
        ASSERT_NE(pane, nullptr);

        ASSERT_TRUE(QTest::qWaitFor([&] { return RouterItem(pane->Tree(), "127.0.0.2") != nullptr; }, 10000))
            << "the router discovery heard is listed under the root; the root shows: " << Listed(pane->Tree());
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GoOnlineTest");
            auto* router = dynamic_cast<CXDomain*>(pane->Tree().GetItemNode(RouterItem(pane->Tree(), "127.0.0.2")));
            ASSERT_NE(router, nullptr);
            EXPECT_EQ(router->CopyDiscoMsg().GetRouterName(), "Plant room router") << "its node carries its record";
        }
        EXPECT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 5s))
            << "the live root connected to the router and sent the computer's record";
        const std::optional<CDiscoMsg> pc = simulator->PcRecord();
        ASSERT_TRUE(pc.has_value());
        EXPECT_EQ(pc->GetWorkgroupName(), kWorkgroup);
        frame.CloseFrame();
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

} // namespace

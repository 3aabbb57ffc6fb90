// Going online as the application does it: the main frame connects to the
// workgroup named in the profile at start-up, discovery hears a simulated
// router of that workgroup, the live root connects to it over TCP, and the
// device tree lists it under the root. The whole process moves into a network
// namespace of its own first, so that discovery's sends reach nothing but it.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidgetItem>

#include <chrono>
#include <string>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "system/XDomain.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWorkgroup = "Sim workgroup";

class GoOnlineTest : public OnlineFrameTest {
protected:
    // A router of the workgroup at 127.0.0.2, announcing itself every 100 ms.
    void StartRouter()
    {
        routersim::Config config =
            routersim::AnnouncingRouter("127.0.0.2", "127.0.0.1", 60000, 0x00BEEF10, kWorkgroup);
        config.identity.routerName = "Plant room router";
        OnlineFrameTest::StartRouter(config);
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

};

TEST_F(GoOnlineTest, ConnectingToTheWorkgroupListsItsRouterInTheDeviceTree)
{
    StartRouter();
    {
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        CSysXRoot* root = StartOnline(frame, kWorkgroup);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsLive()) << "connecting makes the live root";
        frame.show();
        frame.OnCommand(51440); // the device tree pane
        CDeviceTreeDockingFrame* pane = frame.DeviceTreeFrame();
        ASSERT_NE(pane, nullptr);

        ASSERT_TRUE(QTest::qWaitFor([&] { return RouterItem(pane->Tree(), "127.0.0.2") != nullptr; }, 30000))
            << "the router discovery heard is listed under the root; the root shows: " << Listed(pane->Tree());
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GoOnlineTest");
            auto* router = dynamic_cast<CXDomain*>(pane->Tree().GetItemNode(RouterItem(pane->Tree(), "127.0.0.2")));
            ASSERT_NE(router, nullptr);
            EXPECT_EQ(router->CopyDiscoMsg().GetRouterName(), "Plant room router") << "its node carries its record";
        }
        EXPECT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s))
            << "the live root connected to the router and sent the computer's record";
        const std::optional<CDiscoMsg> pc = simulator->PcRecord();
        ASSERT_TRUE(pc.has_value());
        EXPECT_EQ(pc->GetWorkgroupName(), kWorkgroup);
        frame.CloseFrame();
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

} // namespace

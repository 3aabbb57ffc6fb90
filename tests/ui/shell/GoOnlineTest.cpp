// Going online as the application does it: the main frame connects to the
// workgroup named in the profile at start-up, discovery hears a simulated
// router of that workgroup, the live root connects to it over TCP, and the
// device tree lists it under the root. The whole process moves into a network
// namespace of its own first, so that discovery's sends reach nothing but it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <chrono>
#include <string>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "system/XDomain.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "ui/shell/DlgGoOnline.h"
#include "ui/shell/FrameOnlineHost.h"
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

    // The connect dialog's messages and questions, kept; questions answered yes.
    struct KeptPrompts : CDlgGoOnlineState::IPrompts {
        void Tell(uint32_t instruction, const std::string&) override { told.push_back(instruction); }
        bool Ask(uint32_t instruction, const std::string&) override
        {
            told.push_back(instruction);
            return true;
        }
        void Notify(uint32_t kind, const std::string&) override { told.push_back(kind); }
        std::vector<uint32_t> told;
    };

    // Runs the connect command; while its dialog is open, waits for the row of
    // the workgroup and hands the dialog to act, which ends it.
    static std::string RunConnectDialog(CCmdHandler& frame, const std::function<void(CDlgGoOnline&)>& act)
    {
        std::string rowSeen;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CDlgGoOnline*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            const bool listed = QTest::qWaitFor(
                [&] {
                    const auto rows = dialog->List()->findItems(QString::fromStdString(kWorkgroup), Qt::MatchExactly);
                    if (rows.isEmpty())
                        return false;
                    rowSeen = rows.front()->text(0).toStdString() + " " + rows.front()->text(1).toStdString() +
                              " " + rows.front()->text(2).toStdString();
                    return true;
                },
                30000);
            if (listed)
                act(*dialog);
            else
                dialog->reject();
        });
        frame.OnCommand(51506);
        return rowSeen;
    }
};

TEST_F(GoOnlineTest, TheConnectCommandConnectsAndTheDisconnectCommandGoesBackToAnEmptyDesign)
{
    StartRouter();
    {
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        frame.StartupOpen(std::string());
        KeptPrompts prompts;
        frame.OnlineHost().SetConnectPrompts(&prompts);
        dialogs.answer = DA_No;
        frame.show();
        frame.OnCommand(51440);
        CDeviceTreeDockingFrame* pane = frame.DeviceTreeFrame();
        ASSERT_NE(pane, nullptr);
        ASSERT_FALSE(frame.IsLocalNodeLive()) << "the start opens an empty design";

        const std::string row = RunConnectDialog(frame, [](CDlgGoOnline& dialog) {
            dialog.NameEdit()->setText(QString::fromStdString(kWorkgroup));
            dialog.ConnectButton()->click();
        });
        EXPECT_EQ(row, std::string(kWorkgroup) + " 1 Workgroup") << "discovery's workgroup with its one router";
        ASSERT_TRUE(frame.IsLocalNodeLive()) << "Connect made the live root; the dialog said: "
                                             << ::testing::PrintToString(prompts.told);
        ASSERT_TRUE(QTest::qWaitFor([&] { return RouterItem(pane->Tree(), "127.0.0.2") != nullptr; }, 30000))
            << "the router is listed under the root; the root shows: " << Listed(pane->Tree());
        EXPECT_EQ(GetUserProfile().GetString("Workgroup", ""), kWorkgroup) << "the last system connected to";

        frame.OnCommand(51513);
        EXPECT_FALSE(frame.IsLocalNodeLive());
        EXPECT_TRUE(RouterItem(pane->Tree(), "127.0.0.2") == nullptr) << "the empty design: " << Listed(pane->Tree());
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GoOnlineTest");
            auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
            ASSERT_NE(root, nullptr);
            EXPECT_TRUE(root->GetRouters().empty());
        }
        uint32_t kept = 0;
        GetUserProfile().GetRouterCount(CFrameRoots::RouterCountEntry(kWorkgroup), kept);
        EXPECT_EQ(kept, 1u) << "the workgroup's router count is kept for the next connection";

        const std::string again = RunConnectDialog(frame, [](CDlgGoOnline& dialog) { dialog.reject(); });
        EXPECT_EQ(again, std::string(kWorkgroup) + " 1 Workgroup") << "discovery finds the workgroup again";
        EXPECT_FALSE(frame.IsLocalNodeLive()) << "Cancel keeps the empty design";
        frame.CloseFrame();
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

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

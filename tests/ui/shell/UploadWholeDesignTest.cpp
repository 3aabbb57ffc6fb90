// The whole design uploaded to a live workgroup: the main frame is online
// with a simulated router, the upload root holds the system's design with the
// router renamed, and the upload pane's operations match and upload it. The
// process moves into a network namespace of its own first (OnlineFrameTest).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "foundation/TickClock.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "ui/shell/UploadOperations.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWorkgroup = "Sim workgroup";
constexpr const char* kNewName = "Renamed plant room";

class UploadWholeDesignTest : public OnlineFrameTest {
protected:
    void StartRouter()
    {
        routersim::Config config =
            routersim::AnnouncingRouter("127.0.0.2", "127.0.0.1", 60000, 0x00BEEF10, kWorkgroup);
        config.identity.routerName = "Plant room router";
        OnlineFrameTest::StartRouter(config);
    }

    static CXNode* RouterAt(CSysXRoot* root)
    {
        return root != nullptr ? root->GetChildNode(CSysXRoot::RouterIdOf(IPv4(0x7F000002))) : nullptr;
    }

    // Every box is answered once it is up: the whole design's question with
    // its upload link, every other box with its default.
    void AnswerBoxes()
    {
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            int32_t answer = box->Spec().defaultId;
            for (const TaskButton& button : box->Spec().buttons)
                if (button.id == 1000)
                    answer = 1000;
            shown.push_back(box->Spec());
            box->done(answer);
        });
        answerer.start(10);
    }

    // The set-fields messages the router received after the first count of datagrams.
    std::vector<routersim::ReceivedDatagram> UploadedChanges(size_t after) const
    {
        std::vector<routersim::ReceivedDatagram> changes;
        const std::vector<routersim::ReceivedDatagram> all = simulator->Datagrams();
        for (size_t i = after; i < all.size(); ++i)
            if (all[i].command == SysXUIBrowseSet && !all[i].dropped)
                changes.push_back(all[i]);
        return changes;
    }

    static bool HoldsName(const std::vector<routersim::ReceivedDatagram>& changes)
    {
        const std::string name = kNewName;
        for (const routersim::ReceivedDatagram& change : changes)
            if (std::search(change.message.begin(), change.message.end(), name.begin(), name.end()) != change.message.end())
                return true;
        return false;
    }

    QTimer answerer;
    std::vector<TaskDialogSpec> shown;
};

TEST_F(UploadWholeDesignTest, TheRenamedRouterIsUploadedIntoTheLiveSystemAndTheStateIsReset)
{
    StartRouter();
    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create());
    CSysXRoot* live = StartOnline(frame, kWorkgroup);
    ASSERT_NE(live, nullptr);
    frame.show();
    frame.OnCommand(51440);
    frame.OnCommand(51459);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadWholeDesignTest");
            return RouterAt(live) != nullptr;
        },
        30000))
        << "discovery lists the router";
    ASSERT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s));
    // Uploads are for the design mode (its access level is the test's to
    // give), once the system is cached.
    GetApplicationState().SetApplicationMode(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !GetProgressInfo().IsBusy(); }, 30000)) << "the caching ends";
    ASSERT_EQ(GetApplicationState().GetLiveApplicationMode(), 0);

    CSysXRoot* design = dynamic_cast<CSysXRoot*>(CXNode::GetUploadRoot());
    ASSERT_NE(design, nullptr);
    {
        // The design is the system's own, with the router renamed.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadWholeDesignTest");
        live->CopyInto(design);
        CXNode* designRouter = RouterAt(design);
        ASSERT_NE(designRouter, nullptr);
        ASSERT_TRUE(designRouter->SetName(kNewName, false));
    }
    AnswerBoxes();
    frame.OnFileOperation(51714);
    frame.OnFileOperation(51719);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadWholeDesignTest");
        ASSERT_NE(RouterAt(design)->GetMatchedNode(), nullptr) << "the routers are paired";
    }
    ASSERT_TRUE(frame.CanExecuteFileCommand(51712)) << "the roots are compared: state " << live->GetMatchState() << " busy " << GetProgressInfo().IsBusy() << " mode " << GetApplicationState().GetLiveApplicationMode() << " bits " << GetApplicationState().GetOptionBits();

    const size_t sentBefore = simulator->Datagrams().size();
    const uint32_t startedAt = NowSeconds();
    frame.OnFileOperation(51712);
    EXPECT_FALSE(frame.CanExecuteFileCommand(51714)) << "nothing else runs meanwhile";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.UploadOperations().IsWorkerRunning(); }, 60000));
    frame.UploadOperations().JoinWorker();

    // The live router took the design's name under the upload's version time.
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadWholeDesignTest");
        EXPECT_EQ(RouterAt(live)->GetName(0), kNewName);
        EXPECT_GE(RouterAt(live)->GetTimeStamp(), startedAt);
    }

    // The router received the changes over its data link, every one under the upload's one version time.
    ASSERT_TRUE(simulator->WaitFor([&] { return !UploadedChanges(sentBefore).empty() && HoldsName(UploadedChanges(sentBefore)); }, 30s))
        << "the router receives the new name";
    const std::vector<routersim::ReceivedDatagram> changes = UploadedChanges(sentBefore);
    for (const routersim::ReceivedDatagram& change : changes) {
        EXPECT_TRUE(change.hasTimeStamp);
        EXPECT_EQ(change.timeStamp, changes.front().timeStamp);
    }
    EXPECT_GE(changes.front().timeStamp, startedAt);

    bool notified = false;
    for (const UserNotification& note : GetUserNotifications().GetNotifications())
        notified = notified || note.Type == 38;
    EXPECT_TRUE(notified) << "the upload is announced";
    EXPECT_EQ(GetApplicationState().GetOptionBits() &
                  (CUploadOperations::kOptionUploadingDesign | CUploadOperations::kOptionWorker),
              0u);
    EXPECT_EQ(GetUploadTimeStamp(), 0u);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadWholeDesignTest");
        EXPECT_LE(design->GetMatchState(), 1u) << "the upload state is reset";
        EXPECT_LE(RouterAt(design)->GetMatchState(), 1u);
    }
    answerer.stop();
    frame.CloseFrame();
}

} // namespace

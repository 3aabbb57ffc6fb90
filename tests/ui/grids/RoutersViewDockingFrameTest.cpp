// The routers pane's frame offscreen: its toolbar's buttons by user level and
// as the level changes, the hold button, the refresh of discovery that
// rebuilds the view, the older routers' flag, the network scripts started as
// argument vectors, the interface dialog, and the commands it hands the view.
#include "ui/grids/RoutersViewDockingFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/records/ProductId.h"
#include "platform/ProgramFolder.h"
#include "platform/Thread.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutersView.h"

namespace {

// Four levels in rising order. The tests expect 51939 and 51941 enabled from kEngineer on, 51940
// on the toolbar from kCommissioning on, and 51938 enabled at kFactory alone.
constexpr uint32_t kLowest = 0x1000000;
constexpr uint32_t kEngineer = 0x2000000;
constexpr uint32_t kCommissioning = 0x4000000;
constexpr uint32_t kFactory = 0x10000000;
// Equals 1 << 15. The tests mask with it, so that the local node's other router flags can be
// compared apart from this one.
constexpr uint32_t kOlderRouters = 0x8000;

// The view counting its relayouts.
class CountingRoutersView : public CRoutersView {
public:
    // Raised before the base class runs, so it counts the calls, whatever the base makes of them.
    // Tests compare it with a value noted earlier, since opening the frame may lay out too.
    int relayouts = 0;
    void RecalcLayout(bool scrollToEnd) override
    {
        ++relayouts;
        CRoutersView::RecalcLayout(scrollToEnd);
    }
};

// One call of the program runner, copied out of the references it was handed. No process is
// started, so these fields are the whole result a script command leaves behind.
struct Started {
    std::vector<std::string> arguments;
    std::string title;
    bool elevated = false;
};

// The level, the local node's flags, discovery and the shell hooks belong to the process, not to a
// test. SetUp therefore notes what it changes and TearDown puts it back, or one test's level would
// decide the next one's buttons.
class RoutersViewDockingFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs its application object before any widget is built.
        TestQtApp();
        CaptureLog();
        // Makes the test's thread the main one. The test of level changes depends on it: a change
        // made here acts at once, while one made on another thread waits for DispatchPending.
        SetMainThreadID(platform::CurrentThreadId());
        standin::RegisterStandInProducts();
        savedUserMode = GetApplicationState().GetUserMode();
        savedRouterFlags = ::GetLocalNode().GetRouterFlags();
        GridShellHooks hooks;
        hooks.setPaneTitle = [](int, const std::string&) { return true; };
        hooks.showNetIfaceDialog = [this] { ++interfaceDialogs; };
        // Registered under the fixture's address, which TearDown uses again to clear them. The
        // dialog hook captures this, so the hooks must not outlive the fixture.
        SetGridShellHooks(this, std::move(hooks));
    }
    void TearDown() override
    {
        // The frame and its view go first, while the routers, the hooks and the level they were
        // built on are still there.
        frame.reset();
        {
            // The inner scope gives the global lock back before the pending notifications are
            // dispatched.
            CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
            GetDisco().ClearRouters();
        }
        // Delivers what clearing the routers queued, so that nothing left over reaches the next
        // test's frame.
        GetObserverNotification().DispatchPending();
        ClearGridShellHooks(this);
        // Of the router flags only bit 15 is put back, as it is the only one these tests change.
        GetApplicationState().SetUserMode(savedUserMode);
        ::GetLocalNode().SetRouterFlags(kOlderRouters, (savedRouterFlags & kOlderRouters) != 0);
    }

    // A router of discovery's, which discovery owns from now on.
    CXDomain* AddRouter(uint32_t id, const char* name)
    {
        // Held by the unique_ptr until discovery has accepted it. If AddSubNode refuses, the
        // function returns null and the router is freed here, after the later-declared lock guard
        // has let go.
        auto router = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), id, nullptr);
        CDiscoMsg record;
        record.SetWorkgroupName(name);
        record.SetIPv4Address(IPv4(0x0A000000u + id));
        record.SetSerialNumber(0x1000 + id);
        record.SetAppVersion(AppVersion(0x05010000));
        router->SetDiscoMsg(record);
        router->SetIntegrity(4);
        CCSLockGuard global(&CXNode::GetGlobalLock(), "test");
        if (!GetDisco().AddSubNode(router.get()))
            return nullptr;
        return router.release();
    }
    // Counts every child of the discovery node, whatever its kind. The comparisons with 0 and 1
    // rely on the fixture starting and ending with discovery empty.
    size_t DiscoRouters()
    {
        std::vector<CXNode*> children;
        GetDisco().GetChildren(children);
        return children.size();
    }

    // Call it inside ASSERT_NO_FATAL_FAILURE: an ASSERT in here leaves only this function, and the
    // caller would go on with a null frame or toolbar. The level is set before the frame is built,
    // so the first toolbar is already the one for that level.
    void OpenFrame(uint32_t userMode)
    {
        GetApplicationState().SetUserMode(userMode);
        // Handed to the frame; the fixture never deletes it and keeps the pointer only to ask
        // questions. Don't use it once the frame has been reset.
        view = new CountingRoutersView;
        frame = std::make_unique<CRoutersViewDockingFrame>(view);
        // Set before any button can be pressed, so a script command ends in the started list
        // instead of a process. Returning true reports a successful start.
        frame->SetProgramRunner([this](const std::vector<std::string>& arguments, const std::string& title,
                                       bool elevated) {
            started.push_back({arguments, title, elevated});
            return true;
        });
        ASSERT_EQ(frame->Create(), 0);
        ASSERT_EQ(frame->View(), view);
        ASSERT_NE(frame->Toolbar(), nullptr);
        EXPECT_EQ(frame->Toolbar()->objectName().toStdString(), "Routers View Toolbar");
        frame->resize(600, 300);
        frame->show();
    }

    // Reads the command ids from the actions' data in toolbar order, so comparing the result
    // checks order and duplicates as well as presence. An action without a number in its data,
    // such as a separator, fails the conversion and is left out, as is id 0.
    std::vector<int32_t> Buttons() const
    {
        std::vector<int32_t> ids;
        for (QAction* action : frame->Toolbar()->actions()) {
            bool ok = false;
            const int32_t id = action->data().toInt(&ok);
            if (ok && id != 0)
                ids.push_back(id);
        }
        return ids;
    }
    QAction* Button(int32_t id) const { return frame->FindToolbarControl(id); }
    // trigger() flips a checkable action's own check before it signals, so the check seen
    // afterwards is right only if the frame's handler agrees with Qt. OnPaneCommand and
    // OnForwardCommand do not pass through the action.
    void Click(int32_t id)
    {
        QAction* action = Button(id);
        // Leaves Click alone when the button is missing; the test itself goes on and shows the
        // failure in its later expectations.
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    uint32_t savedUserMode = 0;
    uint32_t savedRouterFlags = 0;
    int interfaceDialogs = 0;
    std::vector<Started> started;
    // Not owned. OpenFrame sets it anew for each frame.
    CountingRoutersView* view = nullptr;
    std::unique_ptr<CRoutersViewDockingFrame> frame;
};

// Toolbar order, not numeric order: 51941 stands before 51939. The optional 51940 comes last in
// kAll, so adding or removing it leaves the other places alone.
const std::vector<int32_t> kAlways = {51935, 51936, 51937, 51938, 51941, 51939};
const std::vector<int32_t> kAll = {51935, 51936, 51937, 51938, 51941, 51939, 51940};

TEST_F(RoutersViewDockingFrameTest, TheButtonsAndTheirStatesFollowTheLevelAtCreation)
{
    struct Case {
        uint32_t level;
        std::vector<int32_t> buttons;
        bool arpEnabled, ipConfigEnabled, interfacesEnabled;
    };
    // One row for each level. At kEngineer, for example, 51938 is shown but disabled, 51939 and
    // 51941 are enabled, and 51940 is absent rather than disabled.
    const Case cases[] = {
        {kLowest, kAlways, false, false, false},
        {kEngineer, kAlways, false, true, true},
        {kCommissioning, kAll, false, true, true},
        {kFactory, kAll, true, true, true},
    };
    for (const Case& c : cases) {
        // Names the level in each failure of this pass, since the expectations themselves do not
        // mention it.
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(OpenFrame(c.level));
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(Button(51938)->isEnabled(), c.arpEnabled);
        EXPECT_EQ(Button(51939)->isEnabled(), c.ipConfigEnabled);
        EXPECT_EQ(Button(51941)->isEnabled(), c.interfacesEnabled);
        EXPECT_TRUE(Button(51935)->isEnabled());
        EXPECT_TRUE(Button(51936)->isEnabled());
        // Every button shown has its English text as its tooltip.
        for (int32_t id : c.buttons)
            EXPECT_FALSE(Button(id)->toolTip().isEmpty()) << id;
        // Closes this frame before the next pass changes the level. Otherwise the old frame would
        // hear that change and live on until the new one was built.
        frame.reset();
    }
}

TEST_F(RoutersViewDockingFrameTest, AChangeOfLevelAddsAndRemovesTheOlderRoutersButton)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(kEngineer));
    EXPECT_EQ(Buttons(), kAlways);

    // Made on the main thread, so the buttons are expected to follow without a pump.
    GetApplicationState().SetUserMode(kCommissioning);
    EXPECT_EQ(Buttons(), kAll);
    ASSERT_NE(Button(51940), nullptr);
    EXPECT_TRUE(Button(51940)->isEnabled());
    EXPECT_EQ(Button(51940)->toolTip().toStdString(), GetLang().GetTextA(1580));
    EXPECT_FALSE(Button(51938)->isEnabled());

    // 51940 is already there from the level below. Comparing the whole list would show a second
    // copy as an extra entry.
    GetApplicationState().SetUserMode(kFactory);
    EXPECT_EQ(Buttons(), kAll) << "no second button";
    EXPECT_TRUE(Button(51938)->isEnabled());

    GetApplicationState().SetUserMode(kLowest);
    EXPECT_EQ(Buttons(), kAlways);
    EXPECT_FALSE(Button(51939)->isEnabled());

    // A change on another thread waits for the pump.
    std::thread([] { GetApplicationState().SetUserMode(kCommissioning); }).join();
    // join() has returned, so the new level is already set. Buttons that are still the old ones
    // mean the change is queued, not that the thread was slow.
    EXPECT_EQ(Buttons(), kAlways);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(Buttons(), kAll);
}

TEST_F(RoutersViewDockingFrameTest, HoldTogglesTheViewsFlagAndItsCheckAndLettingGoRelaysOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(kLowest));
    ASSERT_TRUE(Button(51935)->isCheckable());
    EXPECT_EQ(view->HoldFlag(), 0);
    EXPECT_FALSE(Button(51935)->isChecked());

    // Taken after opening, so the layouts of creation and show do not count.
    const int before = view->relayouts;
    Click(51935);
    EXPECT_EQ(view->HoldFlag(), 1);
    EXPECT_TRUE(Button(51935)->isChecked());
    EXPECT_EQ(view->relayouts, before) << "holding does not relayout";

    // The main frame's forwarded command is the same toggle.
    frame->OnForwardCommand(51935, 0);
    // This route bypasses the action, so Qt flips nothing and the frame has to clear the check
    // itself.
    EXPECT_EQ(view->HoldFlag(), 0);
    EXPECT_FALSE(Button(51935)->isChecked());
    // Exactly one more than before the hold: setting the flag added none and clearing it added
    // one.
    EXPECT_EQ(view->relayouts, before + 1);

    frame->OnPaneCommand(51935);
    EXPECT_EQ(view->HoldFlag(), 1);
    EXPECT_TRUE(Button(51935)->isChecked());
}

TEST_F(RoutersViewDockingFrameTest, RefreshForgetsDiscoverysRoutersAndTheViewRebuildsFromThoseHeardAgain)
{
    // Both routers are in discovery before the frame opens, so the two rows come from the view's
    // first build and need no notification.
    ASSERT_NE(AddRouter(1, "Alpha"), nullptr);
    ASSERT_NE(AddRouter(2, "Beta"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenFrame(kLowest));
    ASSERT_EQ(view->Rows().size(), 2u);

    Click(51936);
    // Discovery is empty as soon as the command returns. The view's rows are checked only after
    // the pump, which delivers the rebuild.
    EXPECT_EQ(DiscoRouters(), 0u);
    GetObserverNotification().DispatchPending();
    EXPECT_TRUE(view->Rows().empty()) << "the forgotten routers are no rows";
    // A router that answers the announcement is listed.
    CXDomain* again = AddRouter(3, "Gamma");
    ASSERT_NE(again, nullptr);
    GetObserverNotification().DispatchPending();
    ASSERT_EQ(view->Rows().size(), 1u);
    EXPECT_EQ(view->Rows()[0], again);

    // Announcing alone keeps discovery's routers.
    Click(51937);
    // Gamma is still there. Had 51937 cleared discovery as 51936 does, the count would be 0.
    EXPECT_EQ(DiscoRouters(), 1u);
}

TEST_F(RoutersViewDockingFrameTest, TheOlderRoutersButtonTogglesBit15AndRefreshes)
{
    ::GetLocalNode().SetRouterFlags(kOlderRouters, false);
    ASSERT_NO_FATAL_FAILURE(OpenFrame(kCommissioning));
    ASSERT_NE(AddRouter(1, "Alpha"), nullptr);
    ASSERT_TRUE(Button(51940)->isCheckable());
    EXPECT_FALSE(Button(51940)->isChecked());
    // The flags without bit 15. Both clicks are checked against the whole word, so a change to any
    // other flag would show.
    const uint32_t others = ::GetLocalNode().GetRouterFlags() & ~kOlderRouters;

    Click(51940);
    EXPECT_EQ(::GetLocalNode().GetRouterFlags(), others | kOlderRouters);
    EXPECT_TRUE(Button(51940)->isChecked());
    // The toggle also empties discovery, which is why Alpha was added: without a router the count
    // would be 0 anyway.
    EXPECT_EQ(DiscoRouters(), 0u) << "refreshed as 51936";

    Click(51940);
    EXPECT_EQ(::GetLocalNode().GetRouterFlags(), others);
    EXPECT_FALSE(Button(51940)->isChecked());

    // Below its level the command is refused, from a key or the menu too.
    GetApplicationState().SetUserMode(kEngineer);
    // At this level the toolbar has no such button, so the command goes in directly. It has to be
    // refused by the handler, as there is no button to be disabled.
    frame->OnPaneCommand(51940);
    EXPECT_EQ(::GetLocalNode().GetRouterFlags(), others);

    // The check follows the flag, whoever set it.
    GetApplicationState().SetUserMode(kCommissioning);
    ::GetLocalNode().SetRouterFlags(kOlderRouters, true);
    // The flag was set on the node directly, past the frame, so the toolbar has to read it again
    // to show the check.
    frame->UpdateToolbarStates();
    EXPECT_TRUE(Button(51940)->isChecked());
}

TEST_F(RoutersViewDockingFrameTest, TheScriptsRunByTheShellFromTheProgramFolderWithTheElevationWarning)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(kFactory));
    Click(51938);
    Click(51939);
    const std::string folder = platform::GetProgramFolder();
    // Asserted, because the lines below index both entries.
    ASSERT_EQ(started.size(), 2u);
    // The script's path is one argument of its own, so a program folder with a space in its name
    // is not split.
    EXPECT_EQ(started[0].arguments, (std::vector<std::string>{"sh", folder + "/clear_arp_cache.bat"}));
    EXPECT_EQ(started[0].title, "clear_arp_cache.bat");
    EXPECT_TRUE(started[0].elevated);
    EXPECT_EQ(started[1].arguments, (std::vector<std::string>{"sh", folder + "/ipconfig.bat"}));
    EXPECT_EQ(started[1].title, "ipconfig.bat");
    EXPECT_TRUE(started[1].elevated);

    // Below their levels nothing starts.
    GetApplicationState().SetUserMode(kCommissioning);
    // kCommissioning is one level short of 51938, and kLowest below is one short of 51939. Both
    // commands skip the disabled buttons and must be refused by the frame, leaving the count at
    // the two starts from before.
    frame->OnPaneCommand(51938);
    GetApplicationState().SetUserMode(kLowest);
    frame->OnPaneCommand(51939);
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(RoutersViewDockingFrameTest, TheInterfaceButtonAsksTheMainFrameAndOtherCommandsGoToTheView)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(kEngineer));
    std::vector<int32_t> handed;
    // Stands in for the program's command handling and keeps the ids in order of arrival. The list
    // of nodes is ignored, as no router exists here.
    view->SetCommandHandler([&](std::vector<CXNode*>&, int32_t command) { handed.push_back(command); });

    Click(51941);
    EXPECT_EQ(interfaceDialogs, 1);
    // The same dialog by the second route. The count going from 1 to 2 shows that button and pane
    // command each ask once.
    frame->OnPaneCommand(51941);
    EXPECT_EQ(interfaceDialogs, 2);

    // Three ways in, one command each. The list below shows that all of them end in the view's
    // handler, in order, and that none opens a dialog or starts a script.
    frame->OnPaneCommand(51863);
    frame->OnForwardCommand(51862, 0);
    frame->ExecuteCommand(51602);
    EXPECT_EQ(handed, (std::vector<int32_t>{51863, 51862, 51602}));
    EXPECT_EQ(interfaceDialogs, 2);
    EXPECT_TRUE(started.empty());

    // A pointer to no object, so GetViewType must not look behind it. What counts is that the
    // frame gives the view's answer.
    const void* node = reinterpret_cast<const void*>(1);
    EXPECT_EQ(frame->GetViewType(node), view->GetViewType(node));
    EXPECT_EQ(frame->GetSelectedNode(), nullptr);
}

} // namespace

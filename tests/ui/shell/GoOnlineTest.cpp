// Going online as the application does it: the main frame connects to the
// workgroup named in the profile at start-up, discovery hears a simulated
// router of that workgroup, the live root connects to it over TCP, and the
// device tree lists it under the root. The whole process moves into a network
// namespace of its own first, so that discovery's sends reach nothing but it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <QListWidget>

#include <chrono>
#include <cstring>
#include <string>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "diagnostics/DiagnosticReader.h"
#include "foundation/Lang.h"
#include "foundation/TimeState.h"
#include "foundation/CSLockGuard.h"
#include "system/XDomain.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "model/SysXMsg.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/DlgChatWindow.h"
#include "ui/shell/DlgGoOnline.h"
#include "ui/shell/FrameOnlineHost.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using namespace std::chrono_literals;

// The exact spelling matters: routers announce this name, the dialogs are typed with it and rows
// are matched against it. The misses "sim workgroup" and "Sim" further down are built from it, so
// a change here needs those texts changed too.
constexpr const char* kWorkgroup = "Sim workgroup";

class GoOnlineTest : public OnlineFrameTest {
protected:
    // A router of the workgroup at 127.0.0.2, announcing itself every 100 ms.
    void StartRouter()
    {
        routersim::Config config =
            routersim::AnnouncingRouter("127.0.0.2", "127.0.0.1", 60000, 0x00BEEF10, kWorkgroup);
        // The device tree test reads this name back from the router's node, so the two strings
        // must change together.
        config.identity.routerName = "Plant room router";
        // The call is qualified because the StartRouter() declared here hides the base class's
        // overload; unqualified, a call with an argument would not compile.
        OnlineFrameTest::StartRouter(config);
    }

    // The top item's child of the router at the address, once it is there.
    static QTreeWidgetItem* RouterItem(CXTreeDevice& tree, const std::string& address)
    {
        // Only the first top-level item is searched. An empty tree gives null, which polling
        // callers take as "not there yet".
        QTreeWidgetItem* top = tree.topLevelItem(0);
        if (top == nullptr)
            return nullptr;
        // The lookup changes the tree: the item is expanded before its children are counted, and
        // again at each poll, whatever top item the tree has by then.
        top->setExpanded(true);
        for (int i = 0; i < top->childCount(); ++i) {
            if (top->child(i)->text(0).endsWith(QString::fromStdString(" @ " + address)))
                return top->child(i);
        }
        return nullptr;
    }

    // Text for failure messages, such as "Root: [first] [second]"; an empty string means the tree
    // has no top item. Unlike RouterItem it leaves the tree as it is.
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
        // All three overrides append to the one list, so told holds instructions and notification
        // kinds mixed, in the order they came; the texts are dropped.
        void Tell(uint32_t instruction, const std::string&) override { told.push_back(instruction); }
        bool Ask(uint32_t instruction, const std::string&) override
        {
            told.push_back(instruction);
            return true;
        }
        void Notify(uint32_t kind, const std::string&) override { told.push_back(kind); }
        std::vector<uint32_t> told;
    };

    // The reader's socket and log-file steps, in order.
    struct StepReader : CDiagnosticReader {
        // Touches no socket and reports success. The restart flag survives only in the recorded
        // text, which is how a test tells connecting from disconnecting.
        bool RebuildSockets(bool restart) override
        {
            steps.push_back(restart ? "sockets, reader restarted" : "sockets");
            return true;
        }
        void StartNewFile() override { steps.push_back("new log file"); }
        std::vector<std::string> steps;
    };

    // Runs the connect command; while its dialog is open, waits for the row of
    // the workgroup and hands the dialog to act, which ends it.
    static std::string RunConnectDialog(CCmdHandler& frame, const std::function<void(CDlgGoOnline&)>& act)
    {
        // Stays empty when no connect dialog comes up or the row never appears, so a caller
        // comparing it with the expected row fails.
        std::string rowSeen;
        // The timer has to be set before the command, since OnCommand below returns only after the
        // modal dialog has closed. The lambda then runs inside the dialog's event loop, while the
        // locals it captures by reference are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CDlgGoOnline*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // qWaitFor keeps processing events, so the dialog goes on filling its list during the
            // wait. The rows are looked up afresh at each poll rather than kept.
            const bool listed = QTest::qWaitFor(
                [&] {
                    // findItems looks in column 0 by default, here the system's name. The first
                    // match's three columns are joined with spaces, giving for example "Sim
                    // workgroup 1 Workgroup".
                    const auto rows = dialog->List()->findItems(QString::fromStdString(kWorkgroup), Qt::MatchExactly);
                    if (rows.isEmpty())
                        return false;
                    rowSeen = rows.front()->text(0).toStdString() + " " + rows.front()->text(1).toStdString() +
                              " " + rows.front()->text(2).toStdString();
                    return true;
                },
                30000);
            // Without the reject a missing row would leave the modal dialog open and OnCommand
            // would never return; this way the test fails instead of hanging.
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
        // The frame lives in an inner block so that it is destroyed before the last check of the
        // test, which expects no application root to be left.
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        frame.StartupOpen(std::string());
        KeptPrompts prompts;
        frame.OnlineHost().SetConnectPrompts(&prompts);
        StepReader reader;
        frame.OnlineHost().SetDiagnosticReader(&reader);
        dialogs.answer = DA_No;
        frame.show();
        frame.OnCommand(51440);
        CDeviceTreeDockingFrame* pane = frame.DeviceTreeFrame();
        ASSERT_NE(pane, nullptr);
        ASSERT_FALSE(frame.IsLocalNodeLive()) << "the start opens an empty design";
        ASSERT_EQ(GetSystemOptions().GetPreferences() & 0x4, 0u) << "this computer is not the time source";

        // The name goes in before the click because click() on a disabled button does nothing; the
        // edit must have enabled Connect by the time setText returns.
        const std::string row = RunConnectDialog(frame, [](CDlgGoOnline& dialog) {
            dialog.NameEdit()->setText(QString::fromStdString(kWorkgroup));
            dialog.ConnectButton()->click();
        });
        EXPECT_EQ(row, std::string(kWorkgroup) + " 1 Workgroup") << "discovery's workgroup with its one router";
        ASSERT_TRUE(frame.IsLocalNodeLive()) << "Connect made the live root; the dialog said: "
                                             << ::testing::PrintToString(prompts.told);
        // The router's item arrives some time after the dialog has closed, so the tree is polled
        // with events running instead of being checked once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return RouterItem(pane->Tree(), "127.0.0.2") != nullptr; }, 30000))
            << "the router is listed under the root; the root shows: " << Listed(pane->Tree());
        EXPECT_EQ(GetUserProfile().GetString("Workgroup", ""), kWorkgroup) << "the last system connected to";
        EXPECT_TRUE(TimeState::RouterZoneOverride.load()) << "online, times follow the routers' clock";
        // Comparing the whole vector checks the order too, and that connecting caused no further
        // steps.
        EXPECT_EQ(reader.steps, (std::vector<std::string>{"sockets, reader restarted", "new log file"}));

        // The disconnect is expected to be complete when OnCommand returns: the checks after it do
        // not wait.
        frame.OnCommand(51513);
        EXPECT_FALSE(frame.IsLocalNodeLive());
        EXPECT_FALSE(TimeState::RouterZoneOverride.load()) << "offline, times follow the computer's clock";
        // The recorder is never cleared, so the first two entries are still those of connecting.
        // Disconnecting adds the last two, and its "sockets" entry shows a rebuild without a
        // reader restart.
        EXPECT_EQ(reader.steps, (std::vector<std::string>{"sockets, reader restarted", "new log file", "sockets",
                                                          "new log file"}));
        EXPECT_TRUE(RouterItem(pane->Tree(), "127.0.0.2") == nullptr) << "the empty design: " << Listed(pane->Tree());
        {
            // The global node lock is held just for reading the root. The block ends before the
            // next dialog is run, so no event loop turns with the lock held.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GoOnlineTest");
            auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
            ASSERT_NE(root, nullptr);
            EXPECT_TRUE(root->GetRouters().empty());
        }
        // Starts at a value other than the expected 1, so a lookup that leaves it untouched fails
        // the check.
        uint32_t kept = 0;
        GetUserProfile().GetRouterCount(CFrameRoots::RouterCountEntry(kWorkgroup), kept);
        EXPECT_EQ(kept, 1u) << "the workgroup's router count is kept for the next connection";

        // The same dialog once more after going offline, this time ended with reject, to show that
        // opening it and waiting for the list does not connect by itself.
        const std::string again = RunConnectDialog(frame, [](CDlgGoOnline& dialog) { dialog.reject(); });
        EXPECT_EQ(again, std::string(kWorkgroup) + " 1 Workgroup") << "discovery finds the workgroup again";
        EXPECT_FALSE(frame.IsLocalNodeLive()) << "Cancel keeps the empty design";
        frame.CloseFrame();
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

// A typed name that picks no listed system leaves Connect disabled with the
// reason on it, so that Connect never silently does nothing.
TEST_F(GoOnlineTest, ConnectWaitsForATypedNameThatPicksAListedSystem)
{
    StartRouter();
    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create());
    frame.StartupOpen(std::string());
    KeptPrompts prompts;
    frame.OnlineHost().SetConnectPrompts(&prompts);
    dialogs.answer = DA_No;
    frame.show();
    // What the dialog showed after each text. The values are gathered while it is open and checked
    // after it has closed, because a failing ASSERT inside the lambda would leave it before the
    // closing reject.
    struct Seen {
        std::string typed;
        bool enabled;
        bool reasonShown;
        bool open;
    };
    std::vector<Seen> seen;
    const std::string noMatch = GetLang().GetText(CDlgGoOnlineState::kNoMatchText);
    // An empty text would equal the tooltip of a button that shows no reason, and reasonShown
    // would then be true for the wrong cause.
    ASSERT_FALSE(noMatch.empty());
    RunConnectDialog(frame, [&](CDlgGoOnline& dialog) {
        const std::string workgroup = kWorkgroup;
        // Each text is typed into an emptied edit, then Connect is pressed.
        for (const std::string& typed : {std::string("Other workgroup"), std::string("sim workgroup"),
                                         std::string("Sim"), std::string()}) {
            // keyClicks adds to what is already in the edit, so each text needs an emptied one.
            // For the last, empty text no key is pressed and the cleared edit itself is the case.
            dialog.NameEdit()->clear();
            QTest::keyClicks(dialog.NameEdit(), QString::fromStdString(typed));
            // State and tooltip are read before the click, so they are what the click meets.
            // isVisible afterwards tells whether the click closed the dialog.
            const bool enabled = dialog.ConnectButton()->isEnabled();
            const bool reason = dialog.ConnectButton()->toolTip().toStdString() == noMatch;
            QTest::mouseClick(dialog.ConnectButton(), Qt::LeftButton);
            seen.push_back({typed, enabled, reason, dialog.isVisible()});
        }
        dialog.NameEdit()->clear();
        QTest::keyClicks(dialog.NameEdit(), QString::fromStdString(workgroup));
        // Here the third value means that there is a tooltip of some kind, not that it is the
        // no-match text: a name that picks a system must leave none. Connect is not pressed, as
        // that would go online.
        seen.push_back({workgroup, dialog.ConnectButton()->isEnabled(), !dialog.ConnectButton()->toolTip().isEmpty(),
                        dialog.isVisible()});
        dialog.reject();
    });
    // Four texts from the loop and the full name make five. If the workgroup was never listed, the
    // lambda did not run and the size is 0.
    ASSERT_EQ(seen.size(), 5u) << "the dialog listed the workgroup";
    // In typing order: another name, a different case, a mere beginning, nothing, the full name.
    // The empty text at index 3 is the special case, with Connect disabled but no reason shown.
    const bool expectedReason[] = {true, true, true, false, false};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("typed '" + seen[i].typed + "'");
        const bool picks = seen[i].typed == kWorkgroup;
        EXPECT_EQ(seen[i].enabled, picks);
        EXPECT_EQ(seen[i].reasonShown, expectedReason[i]);
        EXPECT_TRUE(seen[i].open) << "pressing a disabled Connect keeps the dialog open";
    }
    // Neither the presses on the disabled button nor the cancel may reach the prompts.
    EXPECT_TRUE(prompts.told.empty()) << ::testing::PrintToString(prompts.told);
    EXPECT_FALSE(frame.IsLocalNodeLive());
    frame.CloseFrame();
}

TEST_F(GoOnlineTest, TheInterfaceControlsAreHiddenAtTheLowestLevel)
{
    CApplicationState& state = GetApplicationState();
    // The application state is shared by the tests of this process, so the user mode is put back
    // at the end.
    const uint32_t saved = state.GetUserMode();
    for (const auto& [mode, shown] : {std::pair<uint32_t, bool>{0x1000000, false}, {0x2000000, true}}) {
        SCOPED_TRACE(mode);
        // The mode is set before the dialog is constructed, and each mode gets a new dialog, so
        // the check covers what construction makes of it.
        state.SetUserMode(mode);
        CDlgGoOnline dialog(nullptr);
        // isHidden instead of isVisible: the dialog is never shown, so isVisible would be false
        // for its controls in both modes. isHidden tells whether the control itself was hidden.
        EXPECT_EQ(!dialog.Interfaces()->isHidden(), shown);
    }
    state.SetUserMode(saved);
}

// F1 where the user types the system's name opens the dialog's own help.
TEST_F(GoOnlineTest, F1InTheConnectDialogOpensItsHelpTopic)
{
    struct RecordingHelp : IContextHelp {
        void ShowContextHelp(uint32_t topicGroup, const void* node) override
        {
            topics.push_back(topicGroup);
            // The dialog's help is asked for by topic group alone, with no node.
            EXPECT_EQ(node, nullptr);
        }
        std::vector<uint32_t> topics;
    } help;
    SetContextHelp(&help);
    {
        CDlgGoOnline dialog(nullptr);
        QTest::keyClick(dialog.NameEdit(), Qt::Key_F1);
        EXPECT_EQ(help.topics, std::vector<uint32_t>{CDlgGoOnline::kHelpTopic});
        QTest::keyClick(dialog.NameEdit(), Qt::Key_A);
        // The count is still the 1 from F1, so typing a letter asked for no help.
        EXPECT_EQ(help.topics.size(), 1u) << "other keys are the edit's";
    }
    // The recorder is a local object, so it is unregistered before it goes out of scope.
    SetContextHelp(nullptr);
}

TEST_F(GoOnlineTest, TheStandAloneModeOffersTheDaliDiscoveryChoice)
{
    using State = CDlgGoOnlineState;
    CUserProfile& profile = GetUserProfile();
    // The type and the workgroup are profile entries that outlive this test; both are saved here
    // and written back at its end.
    const uint32_t savedType = profile.GetUInt("Dali Discovery Type", 1);
    profile.SetUInt("Dali Discovery Type", 1, false);
    // A workgroup connected to before would be typed in and chosen, which is the normal mode.
    const std::string savedWorkgroup = profile.GetString("Workgroup", "");
    profile.SetString("Workgroup", "");
    // Gives the checked controls in the fixed order of the loop. Comparing the whole list
    // therefore shows both that the expected one is on and that the other four are off.
    auto checked = [](CDlgGoOnline& dialog) {
        std::vector<uint32_t> on;
        for (const State::DiscoveryControl control : {State::kNoDiscovery, State::kSimpleDiscovery,
                                                      State::kPhilipsDiscovery, State::kFastPhilipsDiscovery,
                                                      State::kWithDiscovery})
            if (dialog.DiscoveryButton(control)->isChecked())
                on.push_back(control);
        return on;
    };
    {
        GetApplicationState().SetStandAlone(0);
        CDlgGoOnline dialog(nullptr);
        EXPECT_TRUE(dialog.DiscoveryGroup()->isHidden()) << "the normal mode connects to workgroups";
    }
    // The mode is switched before a second dialog is made; the first one, built in normal mode, is
    // already gone.
    GetApplicationState().SetStandAlone(1);
    CDlgGoOnline dialog(nullptr);
    EXPECT_FALSE(dialog.DiscoveryGroup()->isHidden());
    EXPECT_EQ(checked(dialog), (std::vector<uint32_t>{State::kPhilipsDiscovery})) << "the profile's type 1";

    dialog.DiscoveryButton(State::kNoDiscovery)->click();
    EXPECT_EQ(dialog.DiscoverType(), 0u);
    EXPECT_EQ(checked(dialog), (std::vector<uint32_t>{State::kNoDiscovery})) << "a radio unchecks the others";
    dialog.DiscoveryButton(State::kNoDiscovery)->click();
    EXPECT_EQ(checked(dialog), (std::vector<uint32_t>{State::kNoDiscovery})) << "a second click keeps it";

    dialog.DiscoveryButton(State::kFastPhilipsDiscovery)->click();
    EXPECT_EQ(dialog.DiscoverType(), 1u);
    EXPECT_EQ(checked(dialog), (std::vector<uint32_t>{State::kFastPhilipsDiscovery}));

    // The first click checks the box and the second unchecks it. The type falls to 0, not back to
    // the 1 of the radio chosen before.
    dialog.DiscoveryButton(State::kWithDiscovery)->click();
    dialog.DiscoveryButton(State::kWithDiscovery)->click();
    EXPECT_EQ(dialog.DiscoverType(), 0u) << "the box unchecked: no discovery";
    profile.SetUInt("Dali Discovery Type", savedType, false);
    profile.SetString("Workgroup", savedWorkgroup);
}

TEST_F(GoOnlineTest, ConnectingToTheWorkgroupListsItsRouterInTheDeviceTree)
{
    StartRouter();
    {
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        // This test goes online through the fixture's StartOnline, without the connect dialog, and
        // opens the tree pane only afterwards.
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
            // The item is looked up again rather than kept from the wait. The lock covers reading
            // the node behind it.
            auto* router = dynamic_cast<CXDomain*>(pane->Tree().GetItemNode(RouterItem(pane->Tree(), "127.0.0.2")));
            ASSERT_NE(router, nullptr);
            EXPECT_EQ(router->CopyDiscoMsg().GetRouterName(), "Plant room router") << "its node carries its record";
        }
        EXPECT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s))
            << "the live root connected to the router and sent the computer's record";
        // The record the simulated router received from this computer: it must name the same
        // workgroup, not merely have arrived.
        const std::optional<CDiscoMsg> pc = simulator->PcRecord();
        ASSERT_TRUE(pc.has_value());
        EXPECT_EQ(pc->GetWorkgroupName(), kWorkgroup);
        frame.CloseFrame();
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

} // namespace

namespace {

// The text of a chat message's payload: the words as the machine holds them, up to the zero.
std::string PayloadText(const std::vector<uint32_t>& words, size_t firstPayloadWord)
{
    // The payload travels as it stands; the simulator read every word as a number.
    std::string bytes;
    for (size_t i = firstPayloadWord; i < words.size(); ++i) {
        // The highest byte comes first: the word 0x48616C6C gives "Hall". ChatFrom packs its text
        // in the same order.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((words[i] >> shift) & 0xFF));
    }
    // With no zero in the payload, find gives npos and substr keeps all the bytes.
    return bytes.substr(0, bytes.find('\0'));
}

// A chat message from the router: every workgroup, command 31, the sender's address.
std::vector<uint32_t> ChatFrom(uint32_t address, const std::string& text)
{
    std::string bytes = text;
    // Rounds up to whole words and always leaves at least one closing zero: "Another PC" has 10
    // characters, (10 + 4) / 4 * 4 = 12, so two zeros. A text of 8 also becomes 12, with four.
    bytes.resize((text.size() + 4) / 4 * 4, '\0');
    // Four words stand before the text, which is why the payload starts at word 4. The first is a
    // placeholder until the length is known.
    std::vector<uint32_t> words = {0, SYSX_BROADCAST, SysXMakeOperation(31, 0), address};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t word = 0;
        // The cast to uint8_t keeps a character above 0x7F from being sign-extended and
        // overwriting the bytes already shifted in.
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | static_cast<uint8_t>(bytes[i + k]);
        words.push_back(word);
    }
    // The low part is the message's length in bytes, this word included: "Another PC" takes 4 + 3
    // = 7 words, so 28. The flags are ORed in above it.
    words[0] = static_cast<uint32_t>(words.size() * 4) | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION |
               SYSX_HDR_HAS_DATA | SYSX_HDR_SEND_CLIENTS;
    return words;
}

} // namespace

TEST_F(GoOnlineTest, TheChatWindowTalksWithTheWorkgroup)
{
    // This PC's adapter, 10.2.0.5, the router at 10.2.0.2 and another PC of
    // the workgroup at 10.2.0.3: of two PCs the higher address connects to the lower.
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"ip", "link", "add", "tessary0", "type", "veth", "peer", "name", "tessary1"},
          {"ip", "addr", "add", "10.2.0.5/24", "dev", "tessary0"},
          {"ip", "link", "set", "tessary0", "up"},
          {"ip", "link", "set", "tessary1", "up"},
          {"ip", "addr", "add", "10.2.0.2/32", "dev", "lo"},
          {"ip", "addr", "add", "10.2.0.3/32", "dev", "lo"}})
        ASSERT_TRUE(nettest::CommandHere(step)) << step[1] << " " << step[2] << " " << step[3];
    routersim::Config routerConfig =
        routersim::AnnouncingRouter("10.2.0.2", "10.2.0.5", 60000, 0x00BEEF10, kWorkgroup);
    routerConfig.identity.routerName = "Plant room router";
    routerConfig.identity.subnetMask = "255.255.255.0";
    OnlineFrameTest::StartRouter(routerConfig);
    routersim::Config pcConfig = routersim::AnnouncingRouter("10.2.0.3", "10.2.0.5", 60000, 0x00BEEF11, kWorkgroup);
    pcConfig.identity.subnetMask = "255.255.255.0";
    // kClient is a bit position, hence the shift. With just this flag the simulator announces
    // itself as a PC instead of a router.
    pcConfig.identity.discoFlags = 1u << DiscoFlags::kClient;
    pcConfig.identity.routerName = "Office PC";
    pcConfig.inNamespace = true;
    pcConfig.tcpPort = 60002;
    // Declared outside the frame's block, so the simulated PC is still running while the frame
    // closes and disconnects.
    routersim::RouterSimulator otherPc(pcConfig);
    ASSERT_TRUE(otherPc.Start()) << otherPc.Why();
    {
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        frame.StartupOpen(std::string());
        KeptPrompts prompts;
        frame.OnlineHost().SetConnectPrompts(&prompts);
        frame.show();
        // Connected through the dialog: the root has this PC's interface.
        RunConnectDialog(frame, [](CDlgGoOnline& dialog) {
            dialog.NameEdit()->setText(QString::fromStdString(kWorkgroup));
            dialog.ConnectButton()->click();
        });
        // Fetched only after the dialog, because connecting makes a new live root; a pointer taken
        // earlier would be the empty design's.
        auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
        ASSERT_TRUE(root != nullptr && frame.IsLocalNodeLive());
        ASSERT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s));
        // The chat command needs a root that has routers. The lock is taken anew in each poll and
        // released between them, while events are processed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                CCSLockGuard guard(&CXNode::GetGlobalLock(), "GoOnlineTest");
                return !root->GetRouters().empty();
            },
            30000));
        // The chat line can only be heard over this connection, so it has to stand before anything
        // is sent.
        ASSERT_TRUE(otherPc.WaitFor([&] { return otherPc.HandshakeDone(); }, 30s))
            << "the root connected to the other PC";

        frame.OnCommand(51447);
        CDlgChatWindow* chat = frame.ChatWindow();
        ASSERT_NE(chat, nullptr) << "the chat command shows the window once the root has routers";
        EXPECT_TRUE(chat->isVisible());

        // The edit is still empty here. The row this adds is number 0, so the line sent next is
        // row 1 and the two received ones are rows 2 and 3.
        chat->SendButton()->click();
        ASSERT_EQ(chat->List()->count(), 1) << "an empty line still adds a row";

        chat->Edit()->setText("Hall B is dark");
        chat->SendButton()->click();
        EXPECT_EQ(chat->List()->count(), 2);
        EXPECT_TRUE(chat->Edit()->text().isEmpty());
        EXPECT_TRUE(chat->List()->item(1)->text().endsWith("Hall B is dark"));
        std::string heard;
        EXPECT_TRUE(otherPc.WaitFor(
            [&] {
                for (const routersim::ReceivedFrame& frame31 : otherPc.FramesWithCommand(31)) {
                    const std::vector<uint32_t> words = frame31.Words();
                    // Words 0 to 3 are the header, so only a frame of more than four words carries
                    // text.
                    if (words.size() > 4)
                        heard = PayloadText(words, 4);
                }
                return !heard.empty();
            },
            30s))
            << "the line reaches the other PC as command 31";
        EXPECT_EQ(heard, "Hall B is dark");
        // Both clicks came before this count, and the empty one first; had it been sent, there
        // would be two frames.
        EXPECT_EQ(otherPc.FramesWithCommand(31).size(), 1u) << "the empty line sent nothing";

        simulator->SendMessage(ChatFrom(0x0A020003, "Another PC"));
        simulator->SendMessage(ChatFrom(0x0A020009, "A PC not known here"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return chat->List()->count() == 4; }, 30000))
            << "both messages show as rows";
        const std::string known = chat->List()->item(2)->text().toStdString();
        const std::string unknown = chat->List()->item(3)->text().toStdString();
        EXPECT_NE(known.find(" Another PC"), std::string::npos) << known;
        EXPECT_EQ(known.find("10.2.0.3"), std::string::npos) << "a known PC goes by its name: " << known;
        EXPECT_EQ(chat->List()->item(2)->foreground().color(), QColor(Qt::blue)) << "a known sender";
        // A sender without a known name is shown by its address in angle brackets, and its row
        // must not have the blue of known senders.
        EXPECT_NE(unknown.find(" Client: <10.2.0.9> A PC not known here"), std::string::npos) << unknown;
        EXPECT_NE(chat->List()->item(3)->foreground().color(), QColor(Qt::blue));
        frame.CloseFrame();
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

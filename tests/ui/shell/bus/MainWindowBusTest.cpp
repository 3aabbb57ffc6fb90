// The main window on the sample design with the automation server and its
// bus side started as the program starts them, on the test's own session bus:
// gdbus sees both objects as their introspection files describe them, browses
// and reads the open design, and, once the window is online with a simulated
// router, a scene recall called over the bus reaches the router.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "devices/Device.h"
#include "foundation/ColourValue.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsg.h"
#include "model/ApplicationState.h"
#include "model/OpcStatusItemNames.h"
#include "model/VarLenFields.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "model/u32xMemb.h"
#include "model/SystemOptions.h"
#include "opc/OpcServerApp.h"
#include "opc/Server.h"
#include "opc/dbus/AutomationBusSide.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/opc/OpcItemIds.h"
#include "tests/opc/dbus/GDBusRun.h"
#include "tests/opc/dbus/IntrospectionSummary.h"
#include "tests/support/SampleDesign.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/OptionsFakes.h"
#include "ui/kit/DlgGotoRules.h"
#include "ui/shell/AutomationServer.h"
#include "ui/shell/OpcFrameLink.h"
#include "ui/shell/OpcServerSteps.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWorkgroup = "Sim workgroup";

QByteArray FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

GDBusOutcome CallServer(const char* method, const QStringList& arguments = {})
{
    return CallBus("com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA",
                   QStringLiteral("com.brenik.OPC.Pantrel.DA.Server.") + QLatin1String(method), arguments);
}

GDBusOutcome CallBrenik(const char* method, const QStringList& arguments = {})
{
    return CallBus("com.brenik.Tessary", "/com/brenik/Tessary",
                   QStringLiteral("com.brenik.Tessary.IBrenik.") + QLatin1String(method), arguments);
}

// A text as a GVariant text argument.
QString Quoted(const std::string& text)
{
    QString quoted = QString::fromStdString(text);
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

using opctest::ItemIdOf;

// A message's bytes as the host-order words they travel as.
std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        words.push_back((uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                        (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3]);
    return words;
}

// Group 4 of the live system, with the clusters of every master discovery
// knows as members, as the routers report a group they hold; false when the
// record cannot be placed.
bool PlaceLiveGroup(CSysXRoot& live, uint32_t group)
{
    CXDomain* local = live.GetLocalDomain();
    CXParent* groups = local != nullptr ? local->GetGroupsContainer() : nullptr;
    if (groups == nullptr)
        return false;
    CXNode* record = sampledesign::Place(*groups, CProductId(SF_Group, 0), group, "");
    if (record == nullptr)
        return false;
    CVarLenFields* fields = record->GetVarLenFields();
    auto* clusters = fields != nullptr ? dynamic_cast<Cu32xMemb*>(fields->GetField(0)) : nullptr;
    if (clusters == nullptr)
        return false;
    CCSLockGuard disco(GetDisco().GetLock(), "MainWindowBusTest");
    for (const auto& [key, lifetime] : GetDisco().GetClusterMasters())
        clusters->AddMember(key.Stored(), false);
    return clusters->GetCount() != 0;
}

// The automation link's thread test and hand-over, as the program gives them.
bool OnMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

void PostToMainThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

// As the program starts: the automation server with its bus side first,
// then the window, linked to the automation side.
struct RunningProgram {
    COpcServerSteps steps;
    CAutomationBusSide busSide;
    CAutomationServer automation{steps, &busSide};
    COpcFrameLink link{OnMainThread, PostToMainThread};
    ShellServices shell;
    std::unique_ptr<CCmdHandler> frame;

    // The window closes and lets the link go, then the server stops.
    void Stop()
    {
        if (stopped)
            return;
        stopped = true;
        if (frame != nullptr) {
            frame->CloseFrame();
            link.Detach();
            frame.reset();
        }
        automation.Stop();
    }
    ~RunningProgram() { Stop(); }

    bool stopped = false;
};

class MainWindowBusTest : public OnlineFrameTest {
protected:
    // The program started, its window opening the sample design.
    void StartProgram(RunningProgram& program)
    {
        ASSERT_EQ(program.automation.Start({"tessary"}), CAutomationServer::kGoOn);
        program.shell = services.Services();
        program.shell.automation = &program.automation;
        program.frame = std::make_unique<CCmdHandler>(program.shell, &fileDialog, folder / "layouts.ini");
        CCmdHandler& frame = *program.frame;
        ASSERT_TRUE(frame.Create());
        program.link.Attach(frame);
        frame.StartupOpen(sample);
        frame.show();
    }

    void SetUp() override
    {
        // Never the bus of the user running the tests.
        ASSERT_EQ(qgetenv("TESSARY_OWN_TEST_BUS"), "1") << "run through tests/opc/dbus/run-on-own-bus.sh";
        OnlineFrameTest::SetUp();
        std::error_code error;
        std::filesystem::copy_file(sampledesign::ShippedSamplePath(), sample, error);
        ASSERT_FALSE(error) << error.message();
    }

    void TearDown() override
    {
        GetApplicationState().SetUserMode(savedUserMode);
        OnlineFrameTest::TearDown();
    }

    // A router of the workgroup at 127.0.0.2, announcing itself as the master
    // of its cluster: a group's messages go to the masters of its clusters,
    // on the masters' port 60006, which the simulator reads here.
    void StartRouter()
    {
        routersim::Config config =
            routersim::AnnouncingRouter("127.0.0.2", "127.0.0.1", 60000, 0x00BEEF10, kWorkgroup);
        config.identity.routerName = "Plant room router";
        config.identity.discoFlags = 1u << DiscoFlags::kClusterMaster;
        config.inNamespace = true;
        config.tcpPort = 60002;
        config.dataLinkPort = 60006;
        simulator = std::make_unique<routersim::RouterSimulator>(config);
        ASSERT_TRUE(simulator->Start()) << simulator->Why();
    }

    const std::string sample = folder / "Sample.tessary";
    const uint32_t savedUserMode = GetApplicationState().GetUserMode();
};

TEST_F(MainWindowBusTest, ScriptsBrowseReadAndRecallThroughTheMainWindow)
{
    StartRouter();
    RunningProgram program;
    ASSERT_NO_FATAL_FAILURE(StartProgram(program));
    {
        CCmdHandler& frame = *program.frame;
        ASSERT_NE(CXNode::GetAppRoot(), nullptr);

        for (const auto& [busName, path, interfaceName] :
             {std::tuple{"com.brenik.Tessary", "/com/brenik/Tessary", "com.brenik.Tessary.IBrenik"},
              std::tuple{"com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA",
                         "com.brenik.OPC.Pantrel.DA.Server"}}) {
            const QString name = QString::fromLatin1(interfaceName);
            const GDBusOutcome introspected = RunGDBus(
                {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--xml"),
                 QStringLiteral("--dest"), QString::fromLatin1(busName), QStringLiteral("--object-path"),
                 QString::fromLatin1(path)});
            ASSERT_EQ(introspected.exitCode, 0) << introspected.err;
            const std::vector<std::string> expected =
                IntrospectionSummary(FileText(QStringLiteral(TESSARY_DBUS_XML_DIR "/") + name + ".xml"), name);
            ASSERT_FALSE(expected.empty()) << interfaceName;
            EXPECT_EQ(IntrospectionSummary(QByteArray::fromStdString(introspected.out), name), expected)
                << interfaceName;
        }

        // The root: the status items, then the two branches.
        std::string rootName;
        std::string luminaire;
        std::string typeName;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "MainWindowBusTest");
            rootName = CServer::GetItemName(*CXNode::GetAppRoot());
            const std::vector<CXNode*> devices = sampledesign::LineDevices(CXNode::GetAppRoot());
            ASSERT_FALSE(devices.empty());
            luminaire = ItemIdOf(devices.front());
            typeName = devices.front()->GetTypeName();
        }
        std::string names;
        std::string flags;
        for (const OpcStatusItemRow* row = kOpcStatusItemNames; row->code != 0; ++row)
            if (row->listed) {
                names += std::string(names.empty() ? "" : ", ") + "'" + row->name + "'";
                flags += std::string(flags.empty() ? "" : ", ") + "2";
            }
        const GDBusOutcome browsed = CallServer("BrowseChildren", {"''", "3", "''", "1000"});
        ASSERT_EQ(browsed.exitCode, 0) << browsed.err;
        EXPECT_EQ(browsed.out, "([" + names + ", 'Last Scene In Block', '" + rootName + "'], [" + names +
                                   ", 'Last Scene In Block', '" + rootName + "'], [uint32 " + flags +
                                   ", 1, 1], false)");

        const GDBusOutcome description =
            CallServer("Read", {Quoted(luminaire + "\\<default description>")});
        ASSERT_EQ(description.exitCode, 0) << description.err;
        EXPECT_EQ(description.out, "(<'" + typeName + "'>, byte 0xc0)");

        // Online with the router: the window connects to the system named.
        GetUserProfile().SetString("Connect To System", kWorkgroup);
        frame.ConnectToLastSystem();
        ASSERT_TRUE(frame.IsLocalNodeLive());
        ASSERT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s)) << "the root connects";
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                CCSLockGuard guard(&CXNode::GetGlobalLock(), "MainWindowBusTest");
                auto* live = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
                return live != nullptr && !live->GetRouters().empty();
            },
            30000))
            << "discovery lists the router";
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                CCSLockGuard guard(GetDisco().GetLock(), "MainWindowBusTest");
                return !GetDisco().GetClusterMasters().empty();
            },
            30000))
            << "discovery knows the router as its cluster's master";
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "MainWindowBusTest");
            auto* live = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
            ASSERT_NE(live, nullptr);
            ASSERT_TRUE(PlaceLiveGroup(*live, 4));
        }
        // Operating the live system blind, as a user whose mode is level 2
        // (an automation client's connection leaves the user mode alone).
        GetApplicationState().SetUserMode(kUserLevelLowest << 2);
        frame.UserModes().SetOperationFlag(0, true);
        ASSERT_EQ(GetApplicationState().GetOperationFlag(), 0);
        const size_t before = simulator->Datagrams().size();

        const GDBusOutcome called = CallBrenik("CallScene", {"5", "2", "3"});
        ASSERT_EQ(called.exitCode, 0) << called.err;
        // Group 4's action: the group as its address, the scene recall with
        // its fade of 100 and the word of block 2, scene 3.
        const uint32_t word = BigSceneType(4, 1, 2, BigSceneType::kSceneRecall).Word();
        std::vector<std::vector<uint32_t>> actions;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                actions.clear();
                const std::vector<routersim::ReceivedDatagram> all = simulator->Datagrams();
                for (size_t i = before; i < all.size(); ++i)
                    if (all[i].command == SysXAction)
                        actions.push_back(Words(all[i].message));
                return !actions.empty();
            },
            30000))
            << "the router received an action";
        const std::vector<uint32_t>& action = actions.front();
        ASSERT_GE(action.size(), 6u);
        EXPECT_EQ(action[1], 4u) << "group 4";
        EXPECT_EQ(action[2], SysXMakeOperation(SysXAction, BigSceneType::kSceneRecall));
        EXPECT_EQ(action[4], 100u) << "the fade";
        EXPECT_EQ(action[5], word) << std::hex << action[5];
    }
    program.Stop();
}

TEST_F(MainWindowBusTest, OnAnOfflineDesignScriptsRecallScenesAndSendDirectLevelsAsTheGoToWindowDoes)
{
    RunningProgram program;
    ASSERT_NO_FATAL_FAILURE(StartProgram(program));
    {
        CCmdHandler& frame = *program.frame;
        ASSERT_NE(CXNode::GetAppRoot(), nullptr);
        ASSERT_FALSE(frame.IsLocalNodeLive()) << "offline";

        // The first line's luminaires 1 to 3 are group 1's; each has a scene
        // 1.1 level of its own. Luminaire 7 is in no group.
        constexpr uint32_t kScene1 = 0x000100FF;
        const auto device = [](uint32_t number) {
            return dynamic_cast<CDevice*>(
                DlgGotoRules::FindChannel(CXNode::GetAppRoot(), {192, 0, 2, 10, 1, number}));
        };
        std::vector<CDevice*> members;
        std::vector<uint16_t> sceneLevels;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "MainWindowBusTest");
            for (uint32_t number = 1; number <= 3; ++number) {
                CDevice* member = device(number);
                ASSERT_NE(member, nullptr) << number;
                ASSERT_TRUE(member->IsAddressedByGroup(kScene1)) << number;
                ASSERT_TRUE(member->StoreSceneLevel(kScene1, static_cast<uint16_t>(10240 * number), nullptr, false));
                member->SetTargetLevel(0);
                ColourValue colour;
                sceneLevels.push_back(member->GetSceneLevelForMessage(kScene1, colour));
                members.push_back(member);
            }
        }
        CDevice* outsider = device(7);
        ASSERT_NE(outsider, nullptr);
        ASSERT_FALSE(outsider->IsAddressedByGroup(kScene1));
        outsider->SetTargetLevel(0);
        const auto levelsAre = [&](const std::vector<uint16_t>& levels) {
            return QTest::qWaitFor(
                [&] {
                    CCSLockGuard guard(&CXNode::GetGlobalLock(), "MainWindowBusTest");
                    for (size_t i = 0; i < members.size(); ++i)
                        if (members[i]->GetTargetLevel() != levels[i])
                            return false;
                    return true;
                },
                30000);
        };

        // Group 2 - 1 = 1, block 1, scene 1, as the Go To window's 1.1.1.
        GDBusOutcome called = CallBrenik("CallScene", {"2", "1", "1"});
        ASSERT_EQ(called.exitCode, 0) << called.err;
        EXPECT_TRUE(levelsAre(sceneLevels)) << "the scene reaches group 1's luminaires";
        const GDBusOutcome read = CallBrenik("GetOutputLevel", {"2", "10", "1", "3"});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const GDBusOutcome again = CallBrenik("GetOutputLevel", {"2", "10", "1", "3"});
                return again.out == "(" + std::to_string(sceneLevels[2] / 512) + ",)";
            },
            30000))
            << "a script reads the recalled level back";

        // Group 1, 30 per cent: 15360 for each.
        called = CallBrenik("DirectLevel", {"2", "30"});
        ASSERT_EQ(called.exitCode, 0) << called.err;
        EXPECT_TRUE(levelsAre({15360, 15360, 15360}));

        // Group 1 - 1 = 0 names no group: neither call sends anything, so the
        // luminaire in no group stays off. A later call to group 1 is the mark
        // that the two have been handled.
        for (const auto& [method, arguments] : {std::pair{"CallScene", QStringList{"1", "1", "1"}},
                                                std::pair{"DirectLevel", QStringList{"1", "80"}},
                                                std::pair{"DirectLevel", QStringList{"2", "40"}}}) {
            called = CallBrenik(method, arguments);
            ASSERT_EQ(called.exitCode, 0) << method << ": " << called.err;
        }
        EXPECT_TRUE(levelsAre({20480, 20480, 20480}));
        EXPECT_EQ(outsider->GetTargetLevel(), 0);
    }
    program.Stop();
}

// A password store that notes on which thread its level is set.
class ThreadNotingAccessCheck final : public FakeAccessLevelCheck {
public:
    void SetCurrentAccessLevel(int32_t level) override
    {
        FakeAccessLevelCheck::SetCurrentAccessLevel(level);
        setOnMainThread = setOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    bool setOnMainThread = true;
};

TEST_F(MainWindowBusTest, AClientWaitingForTheConnectionRaisesThePasswordStoresLevelOnTheMainThread)
{
    ThreadNotingAccessCheck access;
    const uint32_t savedPreferences = GetSystemOptions().GetPreferences();
    // The wait's pauses pass at once; the system counts as read in from the
    // second on, after the connection was asked for.
    std::atomic<int> pauses{0};
    GetOpcServerApp().SetSleepFunction([&pauses](std::chrono::milliseconds) {
        if (++pauses >= 2)
            GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, true);
    });
    RunningProgram program;
    ASSERT_NO_FATAL_FAILURE(StartProgram(program));
    {
        CCmdHandler& frame = *program.frame;
        ASSERT_FALSE(frame.IsLocalNodeLive()) << "offline";
        GetApplicationState().SetUserMode(kUserLevelLowest);
        GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
        GetSystemOptions().SetPreferences(SystemOptions::kDefaultPreferences | 1u);

        const GDBusOutcome read = CallServer("Read", {"'Software Version'"});
        ASSERT_TRUE(read.finished);
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, "(<uint32 5050702>, byte 0xc0)");
        EXPECT_EQ(access.current, 3);
        EXPECT_TRUE(access.setOnMainThread);
        EXPECT_EQ(GetApplicationState().GetUserMode(), kUserLevelLowest) << "the user mode is the user's";

        GetSystemOptions().SetPreferences(savedPreferences);
    }
    program.Stop();
    GetOpcServerApp().SetSleepFunction(nullptr);
    GetApplicationState().SetOptionBitsTo(kOptionCachingFinished, false);
}

} // namespace

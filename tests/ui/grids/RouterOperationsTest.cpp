// The routers view's commands without a network: the levels, prompts and
// answers in front of each operation, the firmware checks, the programming of
// routers from a design, the Python run and the local file operations. The
// discovery node here has no sockets, so each message it is asked to send
// fails and is logged: the log counts the messages attempted.
#include "ui/grids/RouterOperations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "model/records/ProductDataFolders.h"
#include "settings/MachineProfile.h"
#include "settings/UserProfile.h"
#include "tests/support/StandInNodes.h"
#include "tests/ui/grids/RouterOperationsBed.h"
#include "ui/grids/RouterScripts.h"

namespace {

using namespace routerops;
namespace fs = std::filesystem;

constexpr uint32_t kEraseMode = CRouterOperations::kEraseLevel;
constexpr uint32_t kBankMode = CRouterOperations::kBankSwitchLevel;

size_t FailedSends()
{
    return LinesContaining("Failed to send disco configuration message").size();
}

void Touch(const std::string& path, const std::string& text = "design")
{
    std::ofstream(path, std::ios::binary) << text;
}

class RouterOperationsTest : public RouterOperationsBed {
protected:
    void SetUp() override
    {
        RouterOperationsBed::SetUp();
        savedWarning = GetUserProfile().GetBool(CRouterOperations::kFirmwareWarningKey, true);
        savedRepository = GetUserProfile().GetString("Repository Path", "");
        GetUserProfile().SetUInt(CRouterOperations::kFirmwareWarningKey, 1, false);
        GetUserProfile().SetString("Repository Path", repository.path);
    }
    void TearDown() override
    {
        GetUserProfile().SetUInt(CRouterOperations::kFirmwareWarningKey, savedWarning ? 1 : 0, false);
        GetUserProfile().SetString("Repository Path", savedRepository);
        RouterOperationsBed::TearDown();
    }
    void Run(std::vector<CXNode*> selected, int32_t command) { operations.OnRoutersCommand(selected, command); }

    CDisco disco; // no sockets: every send fails
    CRouterOperations operations{host, disco};
    TempFolder repository{"tessary-routerops-repo"};
    bool savedWarning = true;
    std::string savedRepository;
};

TEST_F(RouterOperationsTest, EachCommandAsksItsLevelAndAnswerBeforeItsMessages)
{
    struct Case {
        const char* name;
        int32_t command;
        uint32_t userMode;
        bool grant;
        int32_t answer;
        bool asksAccess;
        std::vector<MessageCall> messages;
        size_t sends; // per router
    };
    const std::vector<Case> cases = {
        {"restart, Yes", 51862, kEraseMode, true, 6, true, {{T(1571), T(1572), "", 0x34}}, 1},
        {"restart below the level", 51862, kEraseMode - 1, true, 6, false, {}, 0},
        {"restart, access refused", 51862, kEraseMode, false, 6, true, {}, 0},
        {"restart, No", 51862, kEraseMode, true, 7, true, {{T(1571), T(1572), "", 0x34}}, 0},
        {"erase data flash, Yes", 51863, kEraseMode, true, 6, true, {{T(1568), T(1569), T(1570), 0x34}}, 1},
        {"erase data flash, No", 51863, kEraseMode, true, 7, true, {{T(1568), T(1569), T(1570), 0x34}}, 0},
        {"erase filing system, Yes", 51864, kEraseMode, true, 6, true, {{T(1595), T(1566), T(1567), 0x34}}, 1},
        {"erase filing system, refused", 51864, kEraseMode, false, 6, true, {}, 0},
        {"bank switch at its level", 51869, kBankMode, false, 6, false, {}, 1},
        {"bank switch below its level", 51869, kBankMode - 1, true, 6, false, {}, 0},
        {"stop identifying: no level", 51602, 0, false, 6, false, {}, 1},
        {"start profiling", 51925, 0, false, 6, false, {}, 1},
        {"stop profiling", 51926, 0, false, 6, false, {}, 1},
        {"no per-router action", 51865, 0, false, 6, false, {}, 0},
        {"a command of no operation", 51870, kBankMode, true, 6, false, {}, 0},
    };
    AddRouter({.serial = 1, .address = 0x0A010002});
    AddRouter({.serial = 2, .address = 0x0A010003});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = FakeRouterOperationsHost();
        host.grant = c.grant;
        host.answers = {c.answer};
        GetApplicationState().SetUserMode(c.userMode);
        const size_t before = FailedSends();
        Run(Nodes(), c.command);
        EXPECT_EQ(FailedSends() - before, 2 * c.sends);
        if (c.asksAccess)
            EXPECT_EQ(host.accessAsked, (std::vector<FakeRouterOperationsHost::Access>{{2, 1, 0}}));
        else
            EXPECT_TRUE(host.accessAsked.empty());
        ASSERT_EQ(host.messages.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(host.messages[i].title, c.messages[i].title);
            EXPECT_EQ(host.messages[i].instruction, c.messages[i].instruction);
            EXPECT_EQ(host.messages[i].content, c.messages[i].content);
            EXPECT_EQ(host.messages[i].style, c.messages[i].style);
        }
    }
}

TEST_F(RouterOperationsTest, AFailedSendIsLoggedWithTheProductAndMarksNoRouterOffline)
{
    GetApplicationState().SetUserMode(kEraseMode);
    CXDomain* first = AddRouter({.serial = 1, .address = 0x0A010002});
    CXDomain* second = AddRouter({.serial = 2, .address = 0x0A010003});
    const size_t before = FailedSends();
    Run(Nodes(), 51863);
    const std::vector<std::string> lines = LinesContaining("Failed to send disco configuration message: E=");
    ASSERT_EQ(FailedSends() - before, 2u) << "the second router is tried after the first failed";
    EXPECT_NE(lines.back().find("It is recommended to shutdown and restart " +
                                GetMachineProfile().GetProductName()),
              std::string::npos)
        << lines.back();
    EXPECT_EQ(first->GetIntegrity(), 4);
    EXPECT_EQ(second->GetIntegrity(), 4);
    EXPECT_EQ(Notified(25), 2) << "the erase is announced before its message";
}

TEST_F(RouterOperationsTest, IdentifyGoesToTheMainFrameAndWithoutOneToTheRouters)
{
    AddRouter({.serial = 1});
    AddRouter({.serial = 2, .address = 0x0A010003});
    for (const bool mainFrame : {true, false}) {
        SCOPED_TRACE(mainFrame ? "with a main frame" : "without one");
        host = FakeRouterOperationsHost();
        host.mainFrame = mainFrame;
        const size_t before = FailedSends();
        Run(Nodes(), 51605);
        EXPECT_EQ(host.identifies, 2);
        EXPECT_EQ(FailedSends() - before, mainFrame ? 0u : 2u);
        EXPECT_EQ(routers[0]->GetIntegrity(), 4);
    }
}

TEST_F(RouterOperationsTest, OnlyLiveRoutersOfTheRouterFamilyAreOperatedOn)
{
    AddRouter({.serial = 1});
    // A design's router (another family) among the selection.
    auto design = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 40, nullptr);
    std::vector<CXNode*> selected = Nodes();
    selected.insert(selected.begin(), design.get());
    const size_t before = FailedSends();
    operations.PerformRouterOperation(selected, 51602);
    EXPECT_EQ(FailedSends() - before, 1u);
}

TEST_F(RouterOperationsTest, ARouterWithBSPFlagsBit4IsFollowedByThePause)
{
    AddRouter({.serial = 1, .pauseBit = false});
    AddRouter({.serial = 2, .address = 0x0A010003, .pauseBit = true});
    AddRouter({.serial = 3, .address = 0x0A010004, .pauseBit = false});
    operations.PerformRouterOperation(Nodes(), 51602);
    EXPECT_EQ(host.waits, std::vector<uint32_t>{300});
    EXPECT_EQ(host.waitsUnderLock, std::vector<bool>{false}) << "the model threads run meanwhile";
}

// ---- Firmware ----------------------------------------------------------------------

TEST_F(RouterOperationsTest, AFirmwareUpgradeOfNoRouterIsRefusedWithItsMessage)
{
    Run({}, 51866);
    EXPECT_EQ(host.accessAsked, (std::vector<FakeRouterOperationsHost::Access>{{5, 1, 1}}));
    EXPECT_TRUE(host.dialogs.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, T(1893));
    EXPECT_EQ(host.messages[0].instruction, T(1856));
    EXPECT_EQ(host.messages[0].content, T(1857));
    EXPECT_EQ(host.messages[0].style, 0x30u);
    EXPECT_TRUE(host.transfer.upgrades.empty());
}

TEST_F(RouterOperationsTest, TheFirmwareWarningComesOnlyForARouterBelowFive)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> versions;
        bool warningOn;
        int32_t result;
        bool warned;
        bool upgraded;
    };
    const Case cases[] = {
        {"all at 5.0.0.0 or later", {0x05000000, 0x05010200}, true, 2, false, true},
        {"one below, continue", {0x05010000, 0x040F0909}, true, 11, true, true},
        {"one below, cancelled", {0x040F0909, 0x05010000}, true, 2, true, false},
        {"one below, warning turned off", {0x04000000}, false, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routers.clear();
        for (uint32_t version : c.versions)
            AddRouter({.serial = static_cast<uint32_t>(routers.size() + 1), .version = version});
        host = FakeRouterOperationsHost();
        host.dialogAnswer = {c.result, false};
        GetUserProfile().SetUInt(CRouterOperations::kFirmwareWarningKey, c.warningOn ? 1 : 0, false);
        Run(Nodes(), 51866);
        ASSERT_EQ(host.dialogs.size(), c.warned ? 1u : 0u);
        EXPECT_EQ(host.transfer.upgrades.size(), c.upgraded ? 1u : 0u);
        if (c.upgraded) {
            EXPECT_EQ(host.transfer.upgrades[0], Nodes());
        }
        if (!c.warned)
            continue;
        const GridTaskDialog& dialog = host.dialogs[0];
        EXPECT_EQ(dialog.title, T(1607));
        EXPECT_EQ(dialog.instruction, T(1583));
        EXPECT_EQ(dialog.content, T(1584) + "\n\n" + T(1585) + "\n\n" + T(1586) + "\n\n" + T(1587) + "\n\n" + T(1588));
        ASSERT_EQ(dialog.links.size(), 2u);
        EXPECT_EQ(dialog.links[0].id, 2);
        EXPECT_EQ(dialog.links[0].text, T(1590));
        EXPECT_EQ(dialog.links[1].id, 11);
        EXPECT_EQ(dialog.links[1].text, T(1591));
        EXPECT_EQ(dialog.defaultId, 2);
        EXPECT_EQ(dialog.verification, T(1589));
        EXPECT_TRUE(dialog.hyperlinks);
    }
}

TEST_F(RouterOperationsTest, TheTickedWarningBoxTurnsTheWarningOffForGood)
{
    AddRouter({.serial = 1, .version = 0x04020000});
    host.dialogAnswer = {2, true};
    Run(Nodes(), 51866);
    EXPECT_EQ(host.dialogs.size(), 1u);
    EXPECT_FALSE(GetUserProfile().GetBool(CRouterOperations::kFirmwareWarningKey, true));
    Run(Nodes(), 51866);
    EXPECT_EQ(host.dialogs.size(), 1u) << "not shown again";
    EXPECT_EQ(host.transfer.upgrades.size(), 1u) << "the second command goes straight on";
}

TEST_F(RouterOperationsTest, ARefusedFirmwareLevelEndsTheCommandSilently)
{
    AddRouter({.serial = 1, .version = 0x04020000});
    host.grant = false;
    Run(Nodes(), 51866);
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.transfer.upgrades.empty());
}

TEST_F(RouterOperationsTest, FirmwareAboveTheLimitAsksWithTheRoutersOwnVersion)
{
    struct Case {
        const char* name;
        uint32_t version;
        int32_t answer;
        bool asked;
        bool upgraded;
    };
    const Case cases[] = {
        {"at the limit", 0x05050002, 7, false, true},
        {"above it, No", 0x05050003, 7, true, false},
        {"above it, Yes", 0x05060100, 6, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routers.clear();
        AddRouter({.serial = 1, .version = c.version});
        host = FakeRouterOperationsHost();
        host.answers = {c.answer};
        operations.UpgradeFirmware(Nodes());
        ASSERT_EQ(host.messages.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(host.transfer.upgrades.size(), c.upgraded ? 1u : 0u);
        if (!c.asked)
            continue;
        EXPECT_EQ(host.messages[0].title, T(1893));
        EXPECT_EQ(host.messages[0].instruction, T(1858));
        EXPECT_EQ(host.messages[0].style, 0x134u);
        EXPECT_EQ(host.messages[0].content, GetMachineProfile().GetProductName() + ": " +
                                                AppVersion(0x05050000).ToString() + "\n" + T(1564) + ": " +
                                                AppVersion(c.version).ToString());
        EXPECT_NE(host.messages[0].content.find(c.version == 0x05050003 ? "5.5.0.3" : "5.6.1"), std::string::npos);
    }
}

TEST_F(RouterOperationsTest, AllRoutersAfterVersionNeedsEveryListedNodeToBeANewEnoughRouter)
{
    auto other = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 40, nullptr);
    struct Case {
        const char* name;
        std::vector<uint32_t> versions;
        bool withOther;
        bool expected;
    };
    const Case cases[] = {
        {"no node", {}, false, true},
        {"all at the version", {0x05000000, 0x05000000}, false, true},
        {"one just below", {0x05000000, 0x04FFFFFF}, false, false},
        {"a node of another family", {0x05010000}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routers.clear();
        for (uint32_t version : c.versions)
            AddRouter({.serial = static_cast<uint32_t>(routers.size() + 1), .version = version});
        std::vector<CXNode*> list = Nodes();
        if (c.withOther)
            list.push_back(other.get());
        EXPECT_EQ(operations.AllRoutersAfterVersion(list, 0x05000000), c.expected);
    }
}

// ---- Programming from a design --------------------------------------------------------

class ProgramRoutersTest : public RouterOperationsTest {
protected:
    static constexpr uint32_t kDesignAddresses[] = {0x0A140001, 0x0A140002, 0x0A140003};

    void SetUp() override
    {
        RouterOperationsTest::SetUp();
        for (uint32_t serial : {10u, 20u, 30u, 40u})
            AddRouter({.serial = serial, .address = 0x0A0A0000 + serial, .name = "net " + std::to_string(serial)});
        host.rows = Nodes(); // the view's rows, sorted by serial
        root = std::make_unique<standin::CapturingRoot>();
        for (uint32_t i = 0; i < 3; ++i) {
            auto* router = new CXDomain(CProductId(standin::kRouterKind), 100 + i, nullptr);
            router->ChangeDiscoMsg(
                [i](CDiscoMsg& record) {
                    record.SetSerialNumber(500 + i);
                    record.SetIPv4Address(IPv4(NetU32(kDesignAddresses[i])));
                    record.SetSubnetMask(IPv4(NetU32(0xFFFF0000)));
                    record.SetClusterMask(IPv4(NetU32(0xFFFFFF00)));
                    record.SetClusterUDPPort(60005);
                    record.SetWorkgroupName("design " + std::to_string(i + 1));
                    return true;
                },
                false);
            ASSERT_TRUE(root->AddSubNode(router));
            design.push_back(router);
        }
    }
    void TearDown() override
    {
        root.reset();
        RouterOperationsTest::TearDown();
    }
    // The address each network router has now, in row order.
    std::vector<uint32_t> NetworkAddresses() const
    {
        std::vector<uint32_t> addresses;
        for (const auto& router : routers)
            addresses.push_back(router->CopyDiscoMsg().GetIPv4Address().Get());
        return addresses;
    }

    std::unique_ptr<standin::CapturingRoot> root;
    std::vector<CXDomain*> design;
};

TEST_F(ProgramRoutersTest, TheDialogsSerialAndCountChooseTheRowsThatTakeTheDesignsSettings)
{
    const uint32_t a1 = kDesignAddresses[0], a2 = kDesignAddresses[1], a3 = kDesignAddresses[2];
    struct Case {
        const char* name;
        std::optional<IRouterOperationsHost::ProgramRoutersAnswer> answer;
        std::vector<uint32_t> addresses; // of serials 10, 20, 30, 40 afterwards
    };
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, {0x0A0A000A, 0x0A0A0014, 0x0A0A001E, 0x0A0A0028}},
        {"a serial that is not listed", IRouterOperationsHost::ProgramRoutersAnswer{25, 0},
         {0x0A0A000A, 0x0A0A0014, 0x0A0A001E, 0x0A0A0028}},
        {"two from serial 20", IRouterOperationsHost::ProgramRoutersAnswer{20, 2}, {0x0A0A000A, a1, a2, 0x0A0A0028}},
        {"all from serial 10: the design runs out", IRouterOperationsHost::ProgramRoutersAnswer{10, 0},
         {a1, a2, a3, 0x0A0A0028}},
        {"all from serial 30: the rows run out", IRouterOperationsHost::ProgramRoutersAnswer{30, 0},
         {0x0A0A000A, 0x0A0A0014, a1, a2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& router : routers) {
            const uint32_t serial = router->GetSerialNumber();
            router->ChangeDiscoMsg(
                [serial](CDiscoMsg& record) { return record.SetIPv4Address(IPv4(NetU32(0x0A0A0000 + serial))); },
                false);
        }
        host.programAnswer = c.answer;
        host.programDialogs = 0;
        operations.ProgramRouters(root.get());
        EXPECT_EQ(host.programDialogs, 1);
        EXPECT_EQ(NetworkAddresses(), c.addresses);
    }
    // The last case: the rows keep their serial numbers and take the design's names.
    EXPECT_EQ(routers[2]->CopyDiscoMsg().GetWorkgroupName(), "design 1");
    EXPECT_EQ(routers[2]->GetSerialNumber(), 30u);
    EXPECT_EQ(design[0]->CopyDiscoMsg().GetIPv4Address().Get(), a1) << "the design stays as it was";
}

TEST_F(ProgramRoutersTest, WithControlEachDesignRouterTakesItsOwnSettingsWithoutADialog)
{
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        host.control = true;
        host.shift = shift;
        host.programDialogs = 0;
        for (CXDomain* router : design)
            router->ChangeDiscoMsg([](CDiscoMsg& record) { return record.GetBSPFlags().SetBit4(false); }, false);
        operations.ProgramRouters(root.get());
        EXPECT_EQ(host.programDialogs, 0);
        EXPECT_EQ(NetworkAddresses(), (std::vector<uint32_t>{0x0A0A000A, 0x0A0A0014, 0x0A0A001E, 0x0A0A0028}));
        for (size_t i = 0; i < design.size(); ++i) {
            const CDiscoMsg record = design[i]->CopyDiscoMsg();
            EXPECT_EQ(record.GetIPv4Address().Get(), kDesignAddresses[i]);
            EXPECT_EQ(record.GetOlderSerialNumber(), 500 + i);
            EXPECT_EQ(record.GetBSPFlags().IsRouterDebuggingEnabled(), shift);
            EXPECT_NE(design[i]->GetRouterFlags() & 4u, 0u);
        }
    }
}

TEST_F(ProgramRoutersTest, ANullRootDoesNothing)
{
    host.programAnswer = IRouterOperationsHost::ProgramRoutersAnswer{10, 0};
    operations.ProgramRouters(nullptr);
    EXPECT_EQ(host.programDialogs, 0);
    EXPECT_EQ(host.sorts, 0);
}

// ---- Scripts and programs --------------------------------------------------------------

TEST_F(RouterOperationsTest, TheScriptDialogsAskForTheirKindOfFile)
{
    struct Case {
        int32_t command;
        std::string extension;
        std::string filter;
    };
    const Case cases[] = {
        {51948, "txt", "any txt file (*.txt)|*.txt|"},
        {51978, "py", "Python 3 script file (*.py)|*.py|"},
    };
    AddRouter({.serial = 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        host = FakeRouterOperationsHost(); // cancelled
        Run(Nodes(), c.command);
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0].mode, 1);
        EXPECT_EQ(host.fileDialogs[0].openTitle, "Browse for script to run ...");
        EXPECT_EQ(host.fileDialogs[0].initialFolder, "");
        EXPECT_EQ(host.fileDialogs[0].extensions, std::vector<std::string>{c.extension});
        EXPECT_EQ(host.fileDialogs[0].openFilter, c.filter);
        EXPECT_TRUE(host.programs.empty());
    }
}

TEST_F(RouterOperationsTest, PythonGetsTheScriptAndTheRoutersAddressesInRowOrderAsArguments)
{
    AddRouter({.serial = 1, .address = 0x0A010009});
    AddRouter({.serial = 2, .address = 0x0A010002});
    auto other = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 40, nullptr);
    AddRouter({.serial = 3, .address = 0x0A010005});
    std::vector<CXNode*> selected = Nodes();
    selected.insert(selected.begin() + 1, other.get());
    host.scriptFile = "/home/user/my scripts/run; rm -rf ~.py";
    operations.OnRoutersCommand(selected, 51978);
    ASSERT_EQ(host.programs.size(), 1u);
    EXPECT_EQ(host.programs[0], (std::vector<std::string>{"python3", "/home/user/my scripts/run; rm -rf ~.py",
                                                          "10.1.0.9", "10.1.0.2", "10.1.0.5"}));
    EXPECT_EQ(host.programTitles[0], "Run Python Script");
}

// ---- Local files -------------------------------------------------------------------------

TEST_F(RouterOperationsTest, RemovingTheCachedDesignBacksUpAndDeletesBothFiles)
{
    const fs::path folder = repository.Path() / "Plant room";
    fs::create_directories(folder);
    Touch(folder / "Plant room.tessary");
    Touch(folder / "Plant room.xml");
    Touch(folder / "Plant room.notes");
    AddRouter({.serial = 1, .name = "Plant room"});
    Run(Nodes(), 51910);
    EXPECT_FALSE(fs::exists(folder / "Plant room.tessary"));
    EXPECT_FALSE(fs::exists(folder / "Plant room.xml"));
    EXPECT_TRUE(fs::exists(folder / "Plant room.notes"));
    size_t backups = 0;
    for (const auto& entry : fs::directory_iterator(folder / "Backups"))
        backups += entry.path().filename().string().starts_with("Plant room ") ? 1 : 0;
    EXPECT_EQ(backups, 2u);
}

TEST_F(RouterOperationsTest, AHostileRouterNameNeverReachesOutsideTheRepository)
{
    // Files beside and above the repository that the names below would reach.
    const fs::path outside = repository.Path() / "outside";
    const fs::path inside = outside / "repo";
    fs::create_directories(inside / "x");
    fs::create_directories(outside / "victim");
    GetUserProfile().SetString("Repository Path", inside.string());
    const std::vector<std::string> victims = {
        (outside / "...tessary").string(), (outside / "victim.tessary").string(), (outside / "victim.xml").string(),
        (inside / "x.tessary").string(), (outside / "repo.tessary").string(),
    };
    for (const std::string& victim : victims)
        Touch(victim);
    struct Case {
        const char* name;
    };
    const Case names[] = {{".."}, {"../victim"}, {"x/../../victim"}, {""}, {"."}, {"/"}};
    for (const Case& c : names) {
        SCOPED_TRACE(std::string("name \"") + c.name + "\"");
        routers.clear();
        AddRouter({.serial = 1, .name = c.name});
        Run(Nodes(), 51910);
        for (const std::string& victim : victims)
            EXPECT_TRUE(fs::exists(victim)) << victim;
    }
}

TEST_F(RouterOperationsTest, ProfilingDataIsFetchedWithAnOwnerOnlyScriptThatIsRemovedAfterTheRun)
{
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "the transfer ran" : "no transfer");
        routers.clear();
        fs::create_directories(repository.Path() / "Plant room");
        AddRouter({.serial = 1, .address = 0x0A010002, .name = "Plant room"});
        host = FakeRouterOperationsHost();
        host.transfer.started = started;
        Run(Nodes(), 51927);
        ASSERT_EQ(host.transfer.runs.size(), 1u);
        const ScriptRun& run = host.transfer.runs[0];
        const std::string folder = repository / "Plant room/Profiling/";
        EXPECT_EQ(run.folder, folder);
        EXPECT_EQ(run.path, folder + "Profiling Data 10.1.0.2.txt");
        EXPECT_EQ(run.title, "Extract Profile Data");
        EXPECT_EQ(run.address, 0x0A010002u);
        EXPECT_EQ(run.script, RouterScripts::ProfilingExtraction("10.1.0.2", "Quorin849625"));
        EXPECT_EQ(run.mode, 0600u);
        EXPECT_EQ(host.waits, started ? std::vector<uint32_t>{10000} : std::vector<uint32_t>{});
        EXPECT_EQ(host.waitsUnderLock, started ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_FALSE(fs::exists(run.path)) << "the password does not stay on disk";
    }
    // Called on its own the operation finishes the run itself.
    host = FakeRouterOperationsHost();
    operations.DoRouterOperation(routers[0].get(), 51927);
    ASSERT_EQ(host.transfer.runs.size(), 1u);
    EXPECT_EQ(host.waits, std::vector<uint32_t>{10000});
    EXPECT_FALSE(fs::exists(host.transfer.runs[0].path));
}

class LanguageUpgradeTest : public RouterOperationsTest {
protected:
    void SetUp() override
    {
        RouterOperationsTest::SetUp();
        setenv(kCommonDataFolderVariable, common.path.c_str(), 1);
        savedPassword = GetUserProfile().GetString(RouterScripts::kLanguagePasswordKey, "");
    }
    void TearDown() override
    {
        unsetenv(kCommonDataFolderVariable);
        GetUserProfile().SetString(RouterScripts::kLanguagePasswordKey,
                                   savedPassword.empty() ? "Quorin627193" : savedPassword);
        RouterOperationsTest::TearDown();
    }
    TempFolder common{"tessary-routerops-common"};
    std::string savedPassword;
};

TEST_F(LanguageUpgradeTest, TheLanguageScriptIsWrittenOwnerOnlyWithTheSetPasswordAndHandedOn)
{
    if (geteuid() != 0) {
        AddRouter({.serial = 1});
        Run(Nodes(), 51924);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, T(599));
        EXPECT_EQ(host.messages[0].instruction, "");
        EXPECT_EQ(host.messages[0].content, T(1565));
        EXPECT_EQ(host.messages[0].style, 0x30u);
        EXPECT_TRUE(host.transfer.runs.empty());
        return;
    }
    struct Case {
        const char* password; // null: the default
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "Quorin627193"},
        {"n3w-secret", "n3w-secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.password != nullptr)
            GetUserProfile().SetString(RouterScripts::kLanguagePasswordKey, c.password);
        routers.clear();
        AddRouter({.serial = 1, .address = 0x0A010002});
        host = FakeRouterOperationsHost();
        Run(Nodes(), 51924);
        EXPECT_TRUE(host.messages.empty());
        ASSERT_EQ(host.transfer.runs.size(), 1u);
        const ScriptRun& run = host.transfer.runs[0];
        const std::string folder = common.path + "/" + GetMachineProfile().GetCompanyNameEx() + "/temp/";
        EXPECT_EQ(run.folder, folder);
        EXPECT_EQ(run.path, folder + "UpgradeLang.txt");
        EXPECT_EQ(run.title, "Upgrade Language File");
        EXPECT_EQ(run.script, "open 10.1.0.2\nBrenik\n" + c.expected + "\ncd LANG\nput En.lng\n");
        EXPECT_EQ(run.mode, 0600u);
        EXPECT_TRUE(fs::exists(folder + "UpgradeLang.sh"));
        EXPECT_FALSE(ReadWhole(folder + "En.lng").empty());
        EXPECT_EQ(ReadWhole(folder + "En.lng"), ReadWhole(CLang::GetLanguageFolder() + "/en.LNG"))
            << "the English file, under the name the script puts";
        EXPECT_TRUE(LinesContaining(c.expected).empty()) << "the password is never logged";
    }
}

} // namespace

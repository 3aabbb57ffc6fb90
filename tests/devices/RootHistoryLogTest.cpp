/*
 * Runs log messages through a root node with a local router and checks which of its three
 * histories, the workgroup's, the scene event log and the emergency log, gain entries and what
 * their cells show. The log maker is process-wide, so the fixture saves it, installs the tested
 * one before the root is made, and puts the old one back once the root is gone. Messages either go
 * in through the root, which spreads them over the logs, or are handed straight to one log. The
 * logs keep their entries within a test, so row numbers and counts depend on the order of the
 * messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/EmergencyLogDE.h"
#include "devices/HistoryRouterDE.h"
#include "devices/HistoryWorkgroupDE.h"
#include "devices/RootHistoryLog.h"
#include "devices/SceneEventLogDE.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsg.h"
#include "system/GroupNameOrNumber.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/HistoryMessages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kNet = 0xC0000200; // 192.0.2.0

class LogRoot : public CSysXRoot {
public:
    LogRoot() : CSysXRoot(CProductId(standin::kRootKind), 0, nullptr) {}
    // Stops the thread here, while the object is still whole; by the time the base destructor
    // runs, the derived part is gone.
    ~LogRoot() override { KillThreadAndEvents(); }
};

// The node id is only the masked part of the address, while the full address is kept as its IPv4.
// The router comes back as a bare pointer that the tests hand to the root and do not delete.
CXDomain* MakeRouter(uint32_t address)
{
    auto* router = new CXDomain(CProductId(standin::kRouterKind), address & CXDomain::kRouterIdMask, nullptr);
    router->SetIPv4(IPv4(address));
    return router;
}

class RootHistoryLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root attaches the writer's reader: the test reader, as in every test.
        AttachTestReader();
        standin::RegisterStandInProducts();
        // Both process-wide settings are read before Install, so that TearDown can restore what
        // was there before.
        oldMaker = GetRootLogMaker();
        oldServices = CXDomain::GetDesignServices();
        CRootHistoryLog::Install();
        root = std::make_unique<LogRoot>();
        root->SetLocalDomain(MakeRouter(kNet | 0x10), true);
        workgroup = dynamic_cast<CHistoryWorkgroupDE*>(root->FindHistoryLog());
        // The null checks let a missing log reach the ASSERT_NE lines below as a plain failure
        // instead of a crash.
        events = root->GetSceneEventLog() != nullptr
                     ? dynamic_cast<CSceneEventLogDE*>(root->GetSceneEventLog()->GetNode())
                     : nullptr;
        emergency = root->GetEmergencyLog() != nullptr
                        ? dynamic_cast<CEmergencyLogDE*>(root->GetEmergencyLog()->GetNode())
                        : nullptr;
        ASSERT_NE(workgroup, nullptr);
        ASSERT_NE(events, nullptr);
        ASSERT_NE(emergency, nullptr);
        // A folder of 1 switches the log on. With 0 the event log records nothing, as a later test
        // shows.
        events->SetLogFolder(1);
        emergency->SetLogFolder(1);
    }
    void TearDown() override
    {
        // The root goes first, while its own log maker is still in place. The three history
        // pointers are not owned by the fixture and must not be used after this.
        root.reset();
        SetRootLogMaker(oldMaker);
        CXDomain::SetDesignServices(oldServices);
    }

    // The default sender has no first octet: 0x000203 reads 0.2.3, and the root completes it with
    // the local network's 192 to 192.0.2.3.
    void Log(uint16_t command, uint32_t router = 0x000203)
    {
        HistoryMessage message(RouterAddress(router), command, 1);
        message.msg.SetSenderAddress(IPv4(router).Stored());
        root->LogToHistory(message.msg);
    }
    struct Counts {
        uint32_t workgroup, events, emergency;
        bool operator==(const Counts&) const = default;
    };
    Counts Now() const
    {
        return {workgroup->GetPausedEntryCount(), events->GetPausedEntryCount(), emergency->GetPausedEntryCount()};
    }
    // The cell call also fills in a colour, which these tests drop.
    static std::string Cell(const CHistoryBaseDE& history, int32_t column, int32_t row)
    {
        std::string out;
        uint32_t colour = 0;
        history.GetCellTextDEData(out, &colour, column, row);
        return out;
    }

    RootLogMaker oldMaker = nullptr;
    CXDomain::DesignServices oldServices;
    std::unique_ptr<LogRoot> root;
    CHistoryWorkgroupDE* workgroup = nullptr;
    CSceneEventLogDE* events = nullptr;
    CEmergencyLogDE* emergency = nullptr;
};

TEST_F(RootHistoryLogTest, RootKeepsItsThreeHistories)
{
    for (const CHistoryBaseDE* history : {static_cast<CHistoryBaseDE*>(workgroup),
                                          static_cast<CHistoryBaseDE*>(events),
                                          static_cast<CHistoryBaseDE*>(emergency)}) {
        EXPECT_EQ(history->GetSystemRootNode(), root.get());
        EXPECT_EQ(history->GetName(), GetLang().GetText(2005)) << "a workgroup without a name";
    }
}

TEST_F(RootHistoryLogTest, LogToHistoryReachesTheLogsOfEachCommand)
{
    struct Case {
        uint16_t command;
        Counts added;
    };
    const Case cases[] = {
        {SysXDirectLevelLastTP, {1, 1, 0}},
        {SysXCallSceneLastTP, {1, 1, 0}},
        {SysXEnable, {1, 0, 0}},
        {SysXEmergencyInhibit, {0, 1, 1}}, // the emergency log passes it to the event log
        {SysXEmergencyRest, {0, 1, 1}},
        {SysXEmergencyIdentify, {0, 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        // Entries pile up from case to case, so each case is judged by the difference and not by
        // the total.
        const Counts before = Now();
        Log(test.command);
        const Counts after = Now();
        EXPECT_EQ(after.workgroup - before.workgroup, test.added.workgroup);
        EXPECT_EQ(after.events - before.events, test.added.events);
        EXPECT_EQ(after.emergency - before.emergency, test.added.emergency);
    }
    // The source is the one the root completed with the local network's first octet.
    EXPECT_EQ(Cell(*workgroup, 1, 0), "192.0.2.3");
    // Row 0 is the inhibit, the first of the commands above that reaches the emergency log.
    EXPECT_EQ(Cell(*emergency, 4, 0), "Start Inhibit");

    events->SetLogFolder(0);
    const Counts before = Now();
    Log(SysXEmergencyRest, 0x000205); // another router's: no repeat of the last
    EXPECT_EQ(Now(), (Counts{before.workgroup, before.events, before.emergency + 1}))
        << "an event log that is off records no emergency event";
}

TEST_F(RootHistoryLogTest, OnlyTestOutcomesRaiseTheEmergencyLogsNewResults)
{
    IRootLog* log = root->GetEmergencyLog();
    ASSERT_NE(log, nullptr);
    const struct {
        uint16_t command;
        bool raises;
    } cases[] = {
        {SysXStartEmergencyFT, false}, {SysXStopEmergencyTest, false},     {SysXEmergencyInhibit, false},
        {SysXEmergencyIdentify, false}, {SysXFinishEmergencyFT, true},     {SysXFinishEmergencyDT, true},
        {SysXEmergencyNotTestedFT, true}, {SysXEmergencySubnetFault, true},
    };
    // Units, lines and the root's own check hand their outcomes to the log directly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared before each command, or an outcome that raised the flag would make the next case
        // look raised too.
        log->SetNewResults(false);
        HistoryMessage message(RouterAddress(0x000203), c.command, 1);
        log->LogMessage(message.msg, 0x000203, 0);
        EXPECT_EQ(log->HasNewResults(), c.raises);
    }
    // The event log carries no such flag.
    HistoryMessage finish(RouterAddress(0x000203), SysXFinishEmergencyFT, 1);
    // The same finish message raises the flag in the emergency log, so a false here is down to the
    // event log and not to the command.
    root->GetSceneEventLog()->LogMessage(finish.msg, 0x000203, 0);
    EXPECT_FALSE(root->GetSceneEventLog()->HasNewResults());
}

TEST_F(RootHistoryLogTest, EmergencyCellsNameTheNodesOfTheRoot)
{
    // This router has the address that the sender 0x000203 is completed to, which is how the first
    // entry gets its name. No router is added for 0x000204, so the second entry falls back to the
    // general device text.
    CXDomain* router = MakeRouter(kNet | 0x03);
    router->SetName("Stair Router", false);
    ASSERT_TRUE(root->AddRouter(router));
    Log(SysXEmergencyRest, 0x000203);
    {
        HistoryMessage device(DeviceAddress(0x000204, 1, 4), SysXEmergencyRest);
        emergency->MessageIn(device.msg, 0, 0);
    }
    ASSERT_EQ(emergency->GetPausedEntryCount(), 2u);
    EXPECT_EQ(Cell(*emergency, 2, 0), "Stair Router");
    EXPECT_EQ(Cell(*emergency, 3, 0), router->GetAddressPath());
    EXPECT_EQ(Cell(*emergency, 2, 1), "Emergency Lighting Device");
    // Subnet 1 and device 4 are shown counted from one, so they end the path as 2.5.
    EXPECT_EQ(Cell(*emergency, 3, 1), "192.0.2.4.2.5") << "completed with the local router's first octet";
}

// A group-addressed emergency event shows its group by number until the
// root's router holds routing entries; from then on as every group text of the
// program names it (the word and number of a group the program's own router
// node does not hold).
TEST_F(RootHistoryLogTest, EmergencyGroupsAreNamedOnceTheRootHoldsRoutingEntries)
{
    // Each event is another command, so that none repeats the last.
    const auto address = [&](uint16_t command, uint32_t group) {
        HistoryMessage message(GroupAddress(group), command);
        emergency->MessageIn(message.msg, 0, 0);
        // New entries go to the end, so the one just logged is in row count - 1.
        const int32_t row = static_cast<int32_t>(emergency->GetPausedEntryCount()) - 1;
        EXPECT_EQ(Cell(*emergency, 2, row), "Emergency Lighting Group");
        return Cell(*emergency, 3, row);
    };
    EXPECT_EQ(address(SysXEmergencyRest, 7), "7");
    // Only the presence of this container changes the group text: the same group 7 reads "7"
    // before it and as a named group after.
    ASSERT_TRUE(root->GetLocalDomain()->AddSubNode(new standin::StandInContainer(SysXPseudoSubnetRoutingEntries)));
    EXPECT_EQ(address(SysXEmergencyInhibit, 7), GetGroupNameOrNumber(7));
    EXPECT_EQ(address(SysXEmergencyRest, 9), GetLang().GetTextA(941) + " 9");
}

TEST_F(RootHistoryLogTest, RouterMakesItsHistoryOnFirstRequest)
{
    CXDomain* router = MakeRouter(kNet | 0x03);
    ASSERT_TRUE(root->AddRouter(router));
    auto* history = dynamic_cast<CHistoryRouterDE*>(router->FindHistoryLog());
    ASSERT_NE(history, nullptr);
    // The second request must return the history made by the first and not build another.
    EXPECT_EQ(router->FindHistoryLog(), history);
    EXPECT_EQ(history->GetName(), root->GetFullName().substr(0, CXNode::kMaxNameLength));
    EXPECT_FALSE(history->GetFileTemplate().GetBaseName().empty());
    // A slash in the base name would be taken as a folder separator in the file's path.
    EXPECT_EQ(history->GetFileTemplate().GetBaseName().find('/'), std::string::npos);
}

} // namespace

/*
 * Tests how a root schedules the check that follows an emergency test, and what that check writes
 * to the emergency log. The fixture builds a root with one router and three devices, and puts its
 * own log maker, report collector and hand-moved clock in place of the real ones. A start sets a
 * due time from the current tick; once the clock reaches it, the check asks Collect for the
 * devices' lines and logs one message per line to RecordingEmergencyLog. Tests read the result
 * from g_logged, which is shared with the root's thread and so guarded by a lock. Hooks must be
 * installed before the root is made.
 */
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SystemOptions.h"
#include "platform/Tick.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kShortTimings = 1u << 11; // "More Preferences" bit 11
// One full turn of the 32-bit tick. Times near a wrap are written as multiples of it, and the
// multiples rise from case to case because AdvanceTo refuses to go back.
constexpr uint64_t kTickSpan = uint64_t{1} << 32;
constexpr uint32_t kFT = SysXStartEmergencyFT;
constexpr uint32_t kDT = SysXStartEmergencyDT;
constexpr uint32_t kSeconds = 1000;

// The check's lines are detail lines of the general feature.
class DetailLines {
public:
    // Opens the feature for detail lines as long as the object lives. The old entry is copied
    // first and written back by the destructor, so a test that stops at a failed ASSERT still
    // leaves the diagnostics as they were.
    DetailLines() : m_Old(GetDiagnostics().GetFeatureEntry(DF_INFO))
    {
        DiagnosticsFeatureEntry entry = m_Old;
        entry.maxLevel = DL_DETAIL;
        entry.enabled = 1;
        GetDiagnostics().SetFeatureEntry(DF_INFO, entry);
    }
    ~DetailLines() { GetDiagnostics().SetFeatureEntry(DF_INFO, m_Old); }

private:
    DiagnosticsFeatureEntry m_Old;
};

// What reached the emergency log: the command, the sender and the node the address names.
struct Logged {
    uint16_t command;
    uint16_t parameter;
    uint32_t source;
    CXNode* addressed;
};

// Needed because in the last test the root's own thread writes the log while the test thread polls
// it.
std::mutex g_loggedLock;
std::vector<Logged> g_logged;

// Hands out a copy made under the lock, so callers can walk the lines while further ones are being
// added.
std::vector<Logged> LoggedLines()
{
    std::lock_guard<std::mutex> guard(g_loggedLock);
    return g_logged;
}

class RecordingEmergencyLog : public IRootLog {
public:
    explicit RecordingEmergencyLog(CSysXRoot* owner) : m_pOwner(owner) {}
    void LogMessage(const CXMsg& msg, uint32_t source, uint32_t /*arg*/) override
    {
        std::lock_guard<std::mutex> guard(g_loggedLock);
        // The address is resolved to a node at once, since the message is just lent for the call.
        // Tests compare the resulting pointer with their devices and do not look into the node.
        g_logged.push_back({msg.GetCommand(), msg.GetParameter(), source, msg.FindAddressedNode(m_pOwner)});
    }

private:
    CSysXRoot* m_pOwner;
};

// Other kinds of log get none, so the counts in these tests are made up of emergency lines alone.
std::unique_ptr<IRootLog> MakeLog(RootLogKind kind, const std::string& /*name*/, CSysXRoot* owner)
{
    if (kind != RootLogKind::Emergency)
        return nullptr;
    return std::make_unique<RecordingEmergencyLog>(owner);
}

// The devices' side of the report: the lines they give, the options they were
// asked with, and a device that goes while the report is on its way.
struct Devices {
    std::vector<CSysXRoot::EmergencyReportItem> lines;
    std::vector<uint32_t> asked;
    CXParent* parentOfDoomed = nullptr;
    uint32_t doomed = 0;
};
Devices g_devices;

// Stands in for the devices. It hands over the prepared lines first and deletes the doomed device
// afterwards, so the report still names a device that no longer exists when the root goes through
// it. The parent pointer is cleared so that a second call deletes nothing.
void Collect(CSysXRoot& /*root*/, uint32_t options, std::vector<CSysXRoot::EmergencyReportItem>& report)
{
    g_devices.asked.push_back(options);
    report.insert(report.end(), g_devices.lines.begin(), g_devices.lines.end());
    if (g_devices.parentOfDoomed != nullptr) {
        g_devices.parentOfDoomed->DeleteChildByID(g_devices.doomed, 0);
        g_devices.parentOfDoomed = nullptr;
    }
}

class EmergencyCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        {
            std::lock_guard<std::mutex> guard(g_loggedLock);
            g_logged.clear();
        }
        g_devices = Devices{};
        savedMorePreferences = GetSystemOptions().GetMorePreferences();
        // Bit 11 is cleared whatever the machine's options say, so a test gets the long delays
        // unless it asks for short ones.
        GetSystemOptions().SetMorePreferences(savedMorePreferences & ~kShortTimings);
        SetRootLogMaker(&MakeLog);
        CSysXRoot::SetEmergencyReportCollector(&Collect);
        // Comes last, after the log maker and the collector are installed and the recorded lines
        // are emptied, so the new root starts with all of them in place.
        MakeRoot();
    }
    void TearDown() override
    {
        // The root goes first, while the hooks and options it may still use are in force.
        DropRoot();
        SetRootLogMaker(nullptr);
        CSysXRoot::SetEmergencyReportCollector(nullptr);
        GetSystemOptions().SetMorePreferences(savedMorePreferences);
    }

    // root -> router 5 -> the devices 1, 2 and 3; device 1 reports one line.
    void MakeRoot()
    {
        DropRoot();
        root = std::make_unique<CSysXRoot>(CProductId(standin::kRootKind), 0, nullptr);
        auto* router = new standin::StandInRouter(5);
        // Set before the devices are added, as the router has to accept their kind.
        router->holdsAnyKind = true;
        ASSERT_TRUE(root->AddSubNode(router));
        this->router = router;
        for (uint32_t id = 1; id <= 3; ++id) {
            auto* device = new standin::StandInNode(standin::kDeviceKind, id);
            ASSERT_TRUE(router->AddSubNode(device));
            devices[id - 1] = device;
        }
        g_devices.lines = {{devices[0], 0}};
    }
    void DropRoot()
    {
        // Ends the root's thread before the object is destroyed, so that no check can run on a
        // root that is half gone.
        if (root)
            root->KillThreadAndEvents();
        root.reset();
    }

    // Moves the clock on to the tick (its 64-bit count; it never goes back).
    void AdvanceTo(uint64_t tick)
    {
        const uint64_t now = platform::TickCount64();
        ASSERT_GE(tick, now);
        clock.Advance(tick - now);
    }
    // Runs the check; the number of lines it wrote.
    size_t Check()
    {
        const size_t before = LoggedLines().size();
        root->DoEmergencyTestCheck();
        return LoggedLines().size() - before;
    }
    // The option is changed for the length of the call and put back before any check runs. The
    // delay must therefore be chosen at the start: 10 s with short timings, otherwise 180 s for a
    // function test and 51840 s for a duration test.
    void Start(uint32_t command, bool shortTimings = false)
    {
        const uint32_t more = GetSystemOptions().GetMorePreferences();
        GetSystemOptions().SetMorePreferences(shortTimings ? more | kShortTimings : more & ~kShortTimings);
        root->StartEmergencyCheckTimeout(command);
        GetSystemOptions().SetMorePreferences(more);
    }

    ManualClock clock;
    uint32_t savedMorePreferences = 0;
    std::unique_ptr<CSysXRoot> root;
    standin::StandInRouter* router = nullptr;
    CXNode* devices[3] = {};
};

// ---- Scheduling ----------------------------------------------------------------------------

// A timeline from T: starts of either test (with or without short timings) and
// checks, each check with the number of reports it must give.
TEST_F(EmergencyCheckTest, StartsScheduleTheFirstCheckAndOneLaterRecheckPerKind)
{
    enum Action { StartFT, StartDT, StartShortFT, CheckNow };
    struct Step {
        uint32_t at; // ms after T
        Action action;
        size_t reports;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the first row the starts at 0 and 60 s fall due at 180 and 240 s. In the second, the
    // short start at 100 s would be due at 110 s, before the pending check at 180 s, and is
    // dropped. In the fourth, the start at 60 s moves the re-check from 210 to 240 s. In the last,
    // 51660 + 180 gives the same 51840 s as the duration test, so one check serves both.
    const Case cases[] = {
        {"a later start sets the re-check, which follows the first check",
         {{0, StartFT, 0}, {60 * kSeconds, StartFT, 0}, {180 * kSeconds - 1, CheckNow, 0}, {180 * kSeconds, CheckNow, 1},
          {180 * kSeconds + 1, CheckNow, 0}, {240 * kSeconds - 1, CheckNow, 0}, {240 * kSeconds, CheckNow, 1},
          {500 * kSeconds, CheckNow, 0}}},
        {"a start checked before the first check changes nothing",
         {{0, StartFT, 0}, {100 * kSeconds, StartShortFT, 0}, {110 * kSeconds, CheckNow, 0}, {180 * kSeconds, CheckNow, 1},
          {400 * kSeconds, CheckNow, 0}}},
        {"a start checked before the re-check changes nothing",
         {{0, StartFT, 0}, {60 * kSeconds, StartFT, 0}, {200 * kSeconds, StartShortFT, 0},
          {200 * kSeconds, CheckNow, 1}, {210 * kSeconds, CheckNow, 0}, {240 * kSeconds, CheckNow, 1},
          {400 * kSeconds, CheckNow, 0}}},
        {"only the earliest and the latest start are kept",
         {{0, StartFT, 0}, {30 * kSeconds, StartFT, 0}, {60 * kSeconds, StartFT, 0}, {180 * kSeconds, CheckNow, 1},
          {210 * kSeconds, CheckNow, 0}, {240 * kSeconds, CheckNow, 1}}},
        {"two duration tests a minute apart give two reports, 14 h 24 min after each",
         {{0, StartDT, 0}, {60 * kSeconds, StartDT, 0}, {51840 * kSeconds - 1, CheckNow, 0},
          {51840 * kSeconds, CheckNow, 1}, {51900 * kSeconds - 1, CheckNow, 0}, {51900 * kSeconds, CheckNow, 1},
          {60000 * kSeconds, CheckNow, 0}}},
        {"both kinds due together make one report",
         {{0, StartDT, 0}, {51660 * kSeconds, StartFT, 0}, {51840 * kSeconds - 1, CheckNow, 0},
          {51840 * kSeconds, CheckNow, 1}, {60000 * kSeconds, CheckNow, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRoot();
        // Read after the root is made and used as the zero of the case's timeline. The steps of a
        // case must be in rising order of time, since the clock moves forward only.
        const uint64_t t = platform::TickCount64();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.at);
            AdvanceTo(t + step.at);
            switch (step.action) {
            case StartFT: Start(kFT); break;
            case StartDT: Start(kDT); break;
            case StartShortFT: Start(kFT, true); break;
            case CheckNow: EXPECT_EQ(Check(), step.reports); break;
            }
        }
    }
}

// The tick is 32 bits and wraps about every 49.7 days: a check due just past
// the wrap must not fire at once, and a check due at tick 0 is a check.
TEST_F(EmergencyCheckTest, DueTimesAcrossTheWrapAndAtTickZeroFireOnTime)
{
    struct Case {
        const char* what;
        uint64_t startTick;
        uint32_t command;
        uint32_t delay;
    };
    // The first row starts 60 s before a wrap and is due 120 s after it, at 32-bit tick 120000.
    // That number is far below the current tick, so a plain comparison would fire at once. The
    // rows due at tick 0 show that a due time of 0 cannot be taken to mean that nothing is
    // scheduled.
    const Case cases[] = {
        {"function test due just past the wrap", 5 * kTickSpan - 60 * kSeconds, kFT, 180 * kSeconds},
        {"function test due at tick 0", 6 * kTickSpan - 180 * kSeconds, kFT, 180 * kSeconds},
        {"duration test due just past the wrap", 7 * kTickSpan - 1, kDT, 51840 * kSeconds},
        {"duration test due at tick 0", 8 * kTickSpan - 51840 * kSeconds, kDT, 51840 * kSeconds},
        {"the start itself at tick 0", 9 * kTickSpan, kFT, 180 * kSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRoot();
        AdvanceTo(c.startTick);
        Start(c.command);
        EXPECT_EQ(Check(), 0u) << "not due yet";
        AdvanceTo(c.startTick + c.delay - 1);
        EXPECT_EQ(Check(), 0u) << "one ms early";
        AdvanceTo(c.startTick + c.delay);
        EXPECT_EQ(Check(), 1u) << "due";
        // Asked again at the very same tick: a check that has run must be used up and not merely
        // be past.
        EXPECT_EQ(Check(), 0u) << "done";
    }
}

// A re-check scheduled across the wrap is still later than a first check before it.
TEST_F(EmergencyCheckTest, RecheckAcrossTheWrapFollowsTheFirstCheck)
{
    // The first check falls due at 32-bit tick 4294947296 and the re-check at 40000. The re-check
    // has the smaller number but is the later one, so the two must be ordered by their distance
    // from the present.
    const uint64_t t = 10 * kTickSpan - 200 * kSeconds;
    AdvanceTo(t);
    Start(kFT); // due 20 s before the wrap
    AdvanceTo(t + 60 * kSeconds);
    Start(kFT); // due 40 s after it
    AdvanceTo(t + 180 * kSeconds);
    EXPECT_EQ(Check(), 1u);
    AdvanceTo(t + 240 * kSeconds - 1);
    EXPECT_EQ(Check(), 0u);
    AdvanceTo(t + 240 * kSeconds);
    EXPECT_EQ(Check(), 1u);
}

// History logging starts the time-out for the two test starts; short timings
// apply to a design that is not live.
TEST_F(EmergencyCheckTest, LoggedTestStartsScheduleByKindAndTimings)
{
    struct Case {
        const char* what;
        uint16_t command;
        bool shortTimings;
        bool live;
        uint32_t delay;
    };
    // The last row has short timings switched on, but the root is live, so the full 51840 s apply
    // and not 10 s.
    const Case cases[] = {
        {"function test", SysXStartEmergencyFT, false, false, 180 * kSeconds},
        {"duration test", SysXStartEmergencyDT, false, false, 51840 * kSeconds},
        {"function test, short timings", SysXStartEmergencyFT, true, false, 10 * kSeconds},
        {"duration test, short timings", SysXStartEmergencyDT, true, false, 10 * kSeconds},
        {"duration test, short timings on a live root", SysXStartEmergencyDT, true, true, 51840 * kSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRoot();
        root->SetFlag(CXNode::Live, c.live);
        const uint32_t more = GetSystemOptions().GetMorePreferences();
        GetSystemOptions().SetMorePreferences(c.shortTimings ? more | kShortTimings : more & ~kShortTimings);
        SysXMsgBuffer buffer = Buffer({Hdr(8, kOp), SysXMakeOperation(c.command, 0)});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        const size_t logged = LoggedLines().size();
        root->LogToHistory(msg);
        // Put back before the checks, as in Start, so the delay has to come from the moment of
        // logging.
        GetSystemOptions().SetMorePreferences(more);
        ASSERT_EQ(LoggedLines().size(), logged + 1) << "the start itself is logged";
        EXPECT_EQ(LoggedLines().back().command, c.command);

        // The clock stands still unless a test moves it, so this is still the tick at which the
        // start was logged.
        const uint64_t t = platform::TickCount64();
        AdvanceTo(t + c.delay - 1);
        EXPECT_EQ(Check(), 0u);
        AdvanceTo(t + c.delay);
        EXPECT_EQ(Check(), 1u);
        root->SetFlag(CXNode::Live, false);
    }
    // Other emergency commands are logged and schedule nothing.
    MakeRoot();
    SysXMsgBuffer buffer = Buffer({Hdr(8, kOp), SysXMakeOperation(SysXStartEmergencyOOBFT, 0)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    root->LogToHistory(msg);
    // 60000 s lies beyond the longest delay, 51840 s, so a check scheduled by mistake for either
    // kind would show up here.
    AdvanceTo(platform::TickCount64() + 60000 * kSeconds);
    EXPECT_EQ(Check(), 0u);
}

// ---- The report -------------------------------------------------------------------------------

TEST_F(EmergencyCheckTest, EveryReportLineIsLoggedToItsDeviceByItsResultBits)
{
    DetailLines detail;
    struct Line {
        uint32_t result;
        uint16_t command;
    };
    // Bit 4 (0x10) chooses duration over function test, and bit 2 (0x4) chooses still pending over
    // not tested. So 0x8 | 0x3 | 0x20 has neither and gives the function test as not tested, while
    // all bits except 0x10 leave bit 2 and give it as still pending.
    const Line lines[] = {
        {0x0, SysXEmergencyNotTestedFT},
        {0x10, SysXEmergencyNotTestedDT},
        {0x4, SysXEmergencyStillPendingFT},
        {0x14, SysXEmergencyStillPendingDT},
        // Only bits 2 and 4 count.
        {0x8 | 0x3 | 0x20, SysXEmergencyNotTestedFT},
        {0x10 | 0x8 | 0x1000, SysXEmergencyNotTestedDT},
        {0xFFFFFFFF, SysXEmergencyStillPendingDT},
        {0xFFFFFFFF & ~0x10u, SysXEmergencyStillPendingFT},
    };
    g_devices.lines.clear();
    for (size_t i = 0; i < std::size(lines); ++i)
        g_devices.lines.push_back({devices[i % 3], lines[i].result});
    Start(kFT);
    AdvanceTo(platform::TickCount64() + 180 * kSeconds);
    ASSERT_EQ(Check(), std::size(lines));

    const std::vector<Logged> logged = LoggedLines();
    ASSERT_EQ(logged.size(), std::size(lines));
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logged[i].command, lines[i].command);
        EXPECT_EQ(logged[i].parameter, 0u);
        EXPECT_EQ(logged[i].source, CXParent::kNoAddress);
        EXPECT_EQ(logged[i].addressed, devices[i % 3]) << "in list order, each to its device";
    }
    ASSERT_EQ(g_devices.asked.size(), 1u);
    EXPECT_EQ(g_devices.asked[0], 0x309Cu);
    EXPECT_EQ(LinesContaining("GetEmergencyData:m_vEmergencyNodes.size(): 8").size(), 1u);
}

TEST_F(EmergencyCheckTest, DeviceGoneSinceTheReportIsLeftOut)
{
    // Device 2 is deleted by Collect after its line was handed over, so three lines go in and two
    // come out. devices[1] points to a deleted node from then on and must not be used. The
    // commands follow the result bits and not the kind of start: a duration test was started, yet
    // the first line is logged for the function test.
    g_devices.lines = {{devices[0], 0x4}, {devices[1], 0x0}, {devices[2], 0x10}};
    g_devices.parentOfDoomed = router;
    g_devices.doomed = 2;
    Start(kDT, true);
    AdvanceTo(platform::TickCount64() + 10 * kSeconds);
    EXPECT_EQ(Check(), 2u);
    const std::vector<Logged> logged = LoggedLines();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].command, SysXEmergencyStillPendingFT);
    EXPECT_EQ(logged[0].addressed, devices[0]);
    EXPECT_EQ(logged[1].command, SysXEmergencyNotTestedDT);
    EXPECT_EQ(logged[1].addressed, devices[2]);
}

TEST_F(EmergencyCheckTest, DueCheckWithoutDevicesOrWithoutALogWritesNothingButMovesOn)
{
    DetailLines detail;
    struct Case {
        const char* what;
        bool withLog;
        bool withCollector;
        size_t asked;
    };
    // In the last row the collector is installed but not called: without a log there is nowhere to
    // write, and the devices are left alone.
    const Case cases[] = {
        {"no emergency device reports", true, true, 1},
        {"no devices' side installed", true, false, 0},
        {"no emergency log: the devices are not asked", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRootLogMaker(c.withLog ? &MakeLog : nullptr);
        CSysXRoot::SetEmergencyReportCollector(c.withCollector ? &Collect : nullptr);
        MakeRoot();
        // Must come after MakeRoot, which puts one line back into the report.
        g_devices.lines.clear();
        g_devices.asked.clear();
        // No log entry tells that the check ran, so its detail line is counted instead. Earlier
        // cases have left such lines too, hence the count from before.
        const size_t firstLines = LinesContaining("CSysXRoot::DoEmergencyTestCheck - bDoAReport").size();
        Start(kFT);
        AdvanceTo(platform::TickCount64() + 180 * kSeconds);
        EXPECT_EQ(Check(), 0u);
        EXPECT_EQ(g_devices.asked.size(), c.asked);
        EXPECT_EQ(LinesContaining("CSysXRoot::DoEmergencyTestCheck - bDoAReport").size(), firstLines + 1);
        // The check was taken: it does not come again.
        root->DoEmergencyTestCheck();
        EXPECT_EQ(LinesContaining("CSysXRoot::DoEmergencyTestCheck - bDoAReport").size(), firstLines + 1);
    }
    SetRootLogMaker(&MakeLog);
    CSysXRoot::SetEmergencyReportCollector(&Collect);
}

// The "Root" thread runs the check when its wait times out (every 5 s while idle).
TEST_F(EmergencyCheckTest, RootThreadRunsTheDueCheckAtItsWaitTimeOut)
{
    // The check is already due when the thread starts, so the thread's first time-out is enough to
    // run it.
    Start(kFT, true);
    AdvanceTo(platform::TickCount64() + 10 * kSeconds);
    root->StartThreads(0);
    ASSERT_TRUE(root->HasRootThread());
    // The limit is in real time, because the test's own clock does not move while the loop waits.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (LoggedLines().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    // The thread is stopped before the log is read, so the single line expected below cannot be
    // joined by a late one. DropRoot calls this again on the same root.
    root->KillThreadAndEvents();
    const std::vector<Logged> logged = LoggedLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].command, SysXEmergencyNotTestedFT);
    EXPECT_EQ(logged[0].addressed, devices[0]);
}

} // namespace

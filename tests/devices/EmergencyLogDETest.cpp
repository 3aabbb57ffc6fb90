/*
 * Feeds emergency lighting messages to a CEmergencyLogDE and checks what it recorded through its
 * entry count and cell texts. The fixture holds one log; Record wraps a command in a history
 * message for MessageIn, and Count and Cell read the outcome. The logging mode comes from the user
 * profile, which outlives a single log, so the profile key has to be set before a log is
 * constructed. Table-driven tests build a new log for each row, so that neither entries nor a seen
 * failure carry over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/EmergencyLogDE.h"
#include "foundation/Lang.h"
#include "foundation/TimeOfDayWord.h"
#include "model/SysXMessageNames.h"
#include "settings/UserProfile.h"
#include "tests/support/HistoryMessages.h"
#include "tests/support/LogCapture.h"

namespace {

// Column indexes count from zero: the log has five columns, so 4 is the last one and 5 is already
// outside.
constexpr int32_t kName = 2;
constexpr int32_t kAddress = 3;
constexpr int32_t kEvent = 4;

class EmergencyLogDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the construction below: the constructor takes its mode from this key,
        // and a value left in the profile would otherwise decide whether the tests record.
        GetUserProfile().SetString(CEmergencyLogDE::kEnablementKey, "1");
        log = std::make_unique<CEmergencyLogDE>("Workgroup");
    }
    void TearDown() override
    {
        log.reset();
        // Tests change this key, one of them leaving it at "0", so it goes back to "1" for
        // whatever uses the profile next.
        GetUserProfile().SetString(CEmergencyLogDE::kEnablementKey, "1");
    }
    // The sender is the same router address each time. Leaving out data passes nullopt, which is
    // not the same argument as an explicit 0.
    void Record(uint16_t command, uint16_t parameter = 0, std::optional<uint32_t> data = std::nullopt)
    {
        HistoryMessage message(RouterAddress(0x000203), command, parameter, data);
        log->MessageIn(message.msg, 0, 0);
    }
    std::string Cell(int32_t column, int32_t row) const
    {
        std::string out;
        uint32_t colour = 0;
        log->GetCellTextDEData(out, &colour, column, row);
        return out;
    }
    uint32_t Count() const { return log->GetPausedEntryCount(); }

    std::unique_ptr<CEmergencyLogDE> log;
};

TEST_F(EmergencyLogDETest, EachEventIsRecordedWhenItsOptionIsOn)
{
    struct Case {
        uint16_t command;
        uint32_t data;
        // A pointer to the setter lets each row name the option that governs its command.
        bool (CEmergencyLogDE::*option)(bool);
        bool failure;
    };
    // The data decides pass or fail for the finish commands. A function test passes with 0 and
    // fails with 1; a duration test fails by its top bit, so 0x7FFFFFFF still passes while
    // 0x80000005 fails.
    const Case cases[] = {
        {SysXStartEmergencyFT, 0, &CEmergencyLogDE::SetLogStarts, false},
        {SysXStartEmergencyDT, 0, &CEmergencyLogDE::SetLogStarts, false},
        {SysXStartEmergencyOOBFT, 0, &CEmergencyLogDE::SetLogStarts, false},
        {SysXStartEmergencyOOBDT, 0, &CEmergencyLogDE::SetLogStarts, false},
        {SysXStopEmergencyTest, 0, &CEmergencyLogDE::SetLogStops, false},
        {SysXEmergencyInhibit, 0, &CEmergencyLogDE::SetLogInhibits, false},
        {SysXEmergencyRest, 0, &CEmergencyLogDE::SetLogRests, false},
        {SysXFinishEmergencyFT, 0, &CEmergencyLogDE::SetLogPasses, false},
        {SysXFinishEmergencyFT, 1, &CEmergencyLogDE::SetLogFailures, true},
        {SysXFinishEmergencyDT, 0x7FFFFFFF, &CEmergencyLogDE::SetLogPasses, false},
        {SysXFinishEmergencyDT, 0x80000005, &CEmergencyLogDE::SetLogFailures, true},
        {SysXEmergencyRouterFault, 0, &CEmergencyLogDE::SetLogFailures, true},
        {SysXEmergencyStillPendingDT, 0, &CEmergencyLogDE::SetLogFailures, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.command << " " << test.data);
        // HasSeenFailure becomes true even for messages that are not logged, so reusing the log
        // would let one failure row spoil the next pass row.
        log = std::make_unique<CEmergencyLogDE>("Workgroup");
        (log.get()->*test.option)(false);
        Record(test.command, 0, test.data);
        EXPECT_EQ(Count(), 0u) << "its option is off";
        EXPECT_EQ(log->HasSeenFailure(), test.failure) << "a failure is seen even when not logged";
        (log.get()->*test.option)(true);
        // The count becomes 1, not 2: the message dropped while the option was off is not added
        // later.
        Record(test.command, 0, test.data);
        EXPECT_EQ(Count(), 1u);
    }
}

TEST_F(EmergencyLogDETest, IdentifyAndForeignCommandsAreNeverRecorded)
{
    CaptureLog();
    Record(SysXEmergencyIdentify);
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(LinesContaining("EmergencyLogDE").empty()) << "identify is no fault";
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (const uint16_t command : {uint16_t(SysXEnable), uint16_t(72), uint16_t(80), uint16_t(103)}) {
        Record(command);
        EXPECT_EQ(Count(), 0u) << command;
    }
    // One line for each of the four foreign commands; identify added none, as checked before the
    // loop.
    EXPECT_EQ(LinesContaining("EmergencyLogDE").size(), 4u);
}

TEST_F(EmergencyLogDETest, NothingIsRecordedWhenTheLogIsOff)
{
    log->SetLogFolder(0);
    Record(SysXStartEmergencyFT);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(EmergencyLogDETest, EventTexts)
{
    struct Case {
        uint16_t command;
        uint16_t parameter;
        uint32_t data;
        std::string text;
    };
    // The parameter matters for inhibit, where 1 starts and 0 stops. A passed duration test
    // appends its time only when the data is not zero: 0x1C20 is 7200, while 0 gives the bare
    // text.
    const Case cases[] = {
        {SysXStartEmergencyFT, 0, 0, "Start Emergency Function Test"},
        {SysXStartEmergencyOOBDT, 0, 0, "Start Emergency Duration Test"},
        {SysXStopEmergencyTest, 0, 0, "Stopped Test(s)"},
        {SysXEmergencyInhibit, 1, 0, "Start Inhibit"},
        {SysXEmergencyInhibit, 0, 0, "Stop Inhibit"},
        {SysXEmergencyRest, 0, 0, "Start Rest"},
        {SysXFinishEmergencyFT, 0, 3, "Failed Function Test"},
        {SysXFinishEmergencyFT, 0, 0, "Passed Function Test"},
        {SysXFinishEmergencyDT, 0, 0x80000005,
         "Failed Duration Test: " + FormatOffsetDuration(TimeOfDayWord(0x80000005))},
        {SysXFinishEmergencyDT, 0, 0x00001C20, "Passed Duration Test: " + FormatOffsetDuration(TimeOfDayWord(7200))},
        {SysXFinishEmergencyDT, 0, 0, "Passed Duration Test"},
        {SysXEmergencySubnetFault, 0, 0, "Subnet communications problem"},
        {SysXEmergencyNotTestedFT, 0, 0, "Device not function tested"},
        {SysXEmergencyStillPendingFT, 0, 0, "Function test still pending"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        log = std::make_unique<CEmergencyLogDE>("Workgroup");
        Record(test.command, test.parameter, test.data);
        // An assertion, since row 0 can only be read once the entry exists.
        ASSERT_EQ(Count(), 1u);
        EXPECT_EQ(Cell(kEvent, 0), test.text);
    }
    // The log of the last table row is still in place with its single entry, so row 0 exists and
    // row 1 does not.
    EXPECT_EQ(Cell(5, 0), "You Need To Decode This Column");
    EXPECT_EQ(Cell(kEvent, 1), "") << "a row beyond the view";
}

TEST_F(EmergencyLogDETest, NameAndAddressOfNodesTheLogCannotFind)
{
    {
        HistoryMessage group(GroupAddress(7), SysXStartEmergencyFT);
        log->MessageIn(group.msg, 0, 0);
    }
    {
        // The last two arguments, 1 and 4, show up as 2 and 5 in the address text, which counts
        // them from one.
        HistoryMessage device(DeviceAddress(0x000203, 1, 4), SysXStartEmergencyDT);
        log->MessageIn(device.msg, 0, 0);
    }
    {
        HistoryMessage matching(RouterAddress(0x000203), SysXStartEmergencyOOBFT);
        log->MessageIn(matching.msg, 0, 0);
    }
    // Rows follow arrival: group 0, device 1, router 2.
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Cell(kName, 0), "Emergency Lighting Group");
    EXPECT_EQ(Cell(kAddress, 0), "7");
    EXPECT_EQ(Cell(kName, 1), "Emergency Lighting Device");
    EXPECT_EQ(Cell(kAddress, 1), "0.0.2.3.2.5") << "no root: no local network to complete the address with";
    EXPECT_EQ(Cell(kAddress, 2), "Matching Autogrouped Devices");
}

TEST_F(EmergencyLogDETest, ModeComesFromAndGoesToTheProfile)
{
    CUserProfile& profile = GetUserProfile();
    EXPECT_EQ(log->GetLoggingMode(), 1u);
    log->SetLogFolder(3);
    EXPECT_EQ(profile.GetString(CEmergencyLogDE::kEnablementKey), "3");
    profile.SetString(CEmergencyLogDE::kEnablementKey, "0");
    // A second log is built because the changed key is read on construction.
    EXPECT_EQ(CEmergencyLogDE("Workgroup").GetLoggingMode(), 0u);
}

TEST_F(EmergencyLogDETest, ColumnsAndTitles)
{
    EXPECT_EQ(log->GetRecordText(), "Emergency Log");
    EXPECT_EQ(log->GetLogTitle(), "Emergency Log");
    EXPECT_EQ(log->GetMaxRecords(), 20u);
    ASSERT_EQ(log->GetColumnCount(), 5);
    // Text ids in column order. The expected headers are looked up from them, so the wording
    // itself is not fixed here.
    const uint32_t headers[] = {955, 958, 1891, 1245, 1012};
    for (int32_t column = 0; column < 5; ++column) {
        std::string header;
        std::string title;
        log->GetColumnHeader(header, column);
        EXPECT_EQ(header, GetLang().GetTextTitle(title, headers[column]));
    }
    EXPECT_EQ(log->GetColumnWidth(0), 75);
    EXPECT_EQ(log->GetColumnWidth(2), 145);
    EXPECT_EQ(log->GetColumnWidth(4), 100);
}

} // namespace

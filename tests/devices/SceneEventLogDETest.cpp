/*
 * Checks the scene event log: when it records, where its mode is kept, and how a recorded message
 * is turned into cell text. The log writes its mode into the process-wide options, so the fixture
 * saves the preferences before a test and puts them back after it. A test switches the log on with
 * SetLogFolder, feeds it a HistoryMessage and a stored source address through MessageIn, then
 * reads back the entry count or the cells.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "devices/SceneEventLogDE.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/SysXMessageNames.h"
#include "model/SystemOptions.h"
#include "platform/TimeZone.h"
#include "tests/support/HistoryMessages.h"
#include "tests/support/ManualClock.h"

namespace {

class SceneEventLogDETest : public ::testing::Test {
protected:
    void SetUp() override { preferences = GetSystemOptions().GetPreferences(); }
    void TearDown() override { GetSystemOptions().SetPreferences(preferences); }
    std::string Cell(const CSceneEventLogDE& log, int32_t column, int32_t row) const
    {
        std::string out;
        uint32_t colour = 0;
        log.GetCellTextDEData(out, &colour, column, row);
        return out;
    }

    uint32_t preferences = 0;
};

TEST_F(SceneEventLogDETest, OffByDefaultAndItsModeIsKeptInTheOptions)
{
    SystemOptions& options = GetSystemOptions();
    // Clears bits 7 and 8 before the log is built, because a log takes its mode from the options
    // at construction.
    options.SetPreferences(preferences & ~0x180u);
    CSceneEventLogDE log("Workgroup");
    EXPECT_EQ(log.GetLoggingMode(), 0u);
    HistoryMessage message(RouterAddress(0x000203), SysXCallSceneLastTP, 3);
    log.MessageIn(message.msg, 0, 0);
    EXPECT_EQ(log.GetPausedEntryCount(), 0u) << "the log is off";

    log.SetLogFolder(1);
    // Mode 1 is held as 0x80, which shifted down by 7 and masked gives 1 again.
    EXPECT_EQ((options.GetPreferences() >> 7) & 3, 1u);
    EXPECT_EQ(options.GetPreferences() & ~0x180u, preferences & ~0x180u) << "only bits 7-8 change";
    log.MessageIn(message.msg, 0, IPv4(0xC0000203).Stored());
    ASSERT_EQ(log.GetPausedEntryCount(), 1u);
    EXPECT_EQ(CSceneEventLogDE("Next").GetLoggingMode(), 1u) << "the next event log starts in the stored mode";
}

TEST_F(SceneEventLogDETest, CellsShowTimeMessageAndSource)
{
    // 14:03:27.456 on 12 December 2026, read in UTC.
    ManualClock clock{1'000'000, {1797084207, 456}};
    setenv("TZ", "UTC", 1);
    platform::RefreshZone();
    CSceneEventLogDE log("Workgroup");
    log.SetLogFolder(1);
    // A direct level of 50 % to device 5 of subnet 2 of router 192.0.2.3.
    HistoryMessage message(DeviceAddress(0x000203, 1, 4), SysXDirectLevelLastTP, 25600);
    // The address counts from zero: subnet 1 and device 4 are shown as Subnet 2, Device 5.
    log.MessageIn(message.msg, 0, IPv4(0xC0000203).Stored());
    ASSERT_EQ(log.GetPausedEntryCount(), 1u);
    EXPECT_EQ(Cell(log, 0, 0), "1");
    // Hundredths are cut, not rounded: 456 ms shows as .45.
    EXPECT_EQ(Cell(log, 1, 0), "14:03:27.45 12-Dec-2026");
    // Without a system root the router's first octet is not known.
    EXPECT_EQ(Cell(log, 2, 0),
              "Router 0.0.2.3, Subnet 2, Device 5, " + GetLang().GetTextA(1062) + " 50.0%");
    // This column comes from the address given to MessageIn: 0xC0 is 192, then 0, 2 and 3.
    EXPECT_EQ(Cell(log, 3, 0), "192.0.2.3");
    EXPECT_EQ(Cell(log, 4, 0), "You Need To Decode This Column");

    EXPECT_EQ(log.GetRecordText(), "Event Log");
    EXPECT_EQ(log.GetLogTitle(), "Event Log");
    EXPECT_EQ(log.GetMaxRecords(), 20u);
    ASSERT_EQ(log.GetColumnCount(), 4);
    const uint32_t headers[] = {955, 958, 746, 957};
    const int32_t widths[] = {75, 150, 460, 150};
    for (int32_t column = 0; column < 4; ++column) {
        std::string header;
        std::string title;
        log.GetColumnHeader(header, column);
        EXPECT_EQ(header, GetLang().GetTextTitle(title, headers[column]));
        EXPECT_EQ(log.GetColumnWidth(column), widths[column]);
    }
    // Starts non-empty to prove that a column past the last one, 3, clears the string instead of
    // leaving it as it was.
    std::string header = "x";
    log.GetColumnHeader(header, 4);
    EXPECT_EQ(header, "");
}

} // namespace

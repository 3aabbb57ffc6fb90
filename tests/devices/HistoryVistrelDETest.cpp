/*
 * Feeds raw byte records to a CHistoryVistrelDE and checks the cell texts, titles, headers and
 * widths it gives back. SetUp makes a new history for each test, AddEntry appends a row, and Cell
 * reads one back by column and row, both counted from 0. Row numbers in a test therefore follow
 * from how many records it has added so far.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "devices/HistoryVistrelDE.h"
#include "foundation/Lang.h"

namespace {

class HistoryVistrelDETest : public ::testing::Test {
protected:
    void SetUp() override { history = CHistoryVistrelDE::MakeForSubnet("Bus", "Router 1 RVox"); }
    std::string Cell(int32_t column, int32_t row) const
    {
        std::string out;
        // The colour has to be passed but is not checked.
        uint32_t colour = 0;
        history->GetCellTextDEData(out, &colour, column, row);
        return out;
    }

    std::unique_ptr<CHistoryVistrelDE> history;
};

TEST_F(HistoryVistrelDETest, RecordShowsUnitCommandAndBytes)
{
    // Byte 0 is the unit, 0x0C shown as 12; byte 1 is the command, 0x11 or 17, shown by name.
    const uint8_t record[7] = {0x0C, 0x11, 0x03, 0x04, 0x05, 0x06, 0x07};
    ASSERT_TRUE(history->AddEntry(record, sizeof record, 0, 0));
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(2, 0), "12");
    EXPECT_EQ(Cell(3, 0), "Set Relay Level");
    // The marker follows the fifth byte and counts the rest: 7 - 5 = 2.
    EXPECT_EQ(Cell(4, 0), "0C 11 03 04 05 > [2] 06 07 ");
    EXPECT_EQ(Cell(5, 0), "You Need To Decode This Column");

    const uint8_t five[5] = {0x01, 0x40, 0x00, 0x00, 0xFF};
    ASSERT_TRUE(history->AddEntry(five, sizeof five, 0, 0));
    EXPECT_EQ(Cell(4, 1), "01 40 00 00 FF ") << "no marker without bytes after the fifth";
}

TEST_F(HistoryVistrelDETest, ShortOrMissingRecordsShowQuestionMarks)
{
    // Four bytes are too few for the columns, yet AddEntry accepts the record and its row exists.
    const uint8_t record[4] = {0x01, 0x11, 0x00, 0x00};
    ASSERT_TRUE(history->AddEntry(record, sizeof record, 0, 0));
    for (int32_t column = 0; column < 5; ++column)
        EXPECT_EQ(Cell(column, 0), "???") << column;
    EXPECT_EQ(Cell(3, 1), "???") << "a row beyond the view";
    // A negative row gives an empty text, not question marks.
    EXPECT_EQ(Cell(3, -1), "");
}

TEST_F(HistoryVistrelDETest, CommandBytesByName)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {16, "Set Table & MFT"},   {20, "Set Sceneset Number"}, {32, "Fade Command"},
        {50, "Reset Burn Hours"},  {64, "Request Status"},      {80, "RVOXCMD_PRGTABLE"},
        {98, "RVOXCMD_PRGTABDIS"}, {116, "RVOXCMD_DISPSS"},     {0x21, "Command 33 ???"},
        {0, "Command 0 ???"},
    };
    for (const auto& [command, text] : cases)
        EXPECT_EQ(CHistoryVistrelDE::GetCommandText(command), text);
}

TEST_F(HistoryVistrelDETest, KeepsInMemoryUnderItsOwnTitles)
{
    EXPECT_EQ(history->GetLoggingMode(), 1u);
    EXPECT_EQ(history->GetRecordText(), "RVOX History");
    EXPECT_EQ(history->GetLogTitle(), "History Log");
    EXPECT_EQ(history->GetColumnCount(), 5);
    const uint32_t headers[] = {955, 958, 1245, 953, 731};
    const int32_t widths[] = {75, 145, 80, 200, 50};
    for (int32_t column = 0; column < 5; ++column) {
        std::string header;
        history->GetColumnHeader(header, column);
        EXPECT_EQ(header, GetLang().GetText(headers[column]));
        EXPECT_EQ(history->GetColumnWidth(column), widths[column]);
    }
    // Column 5 is past the last one and is given a width of 100.
    EXPECT_EQ(history->GetColumnWidth(5), 100);
}

} // namespace

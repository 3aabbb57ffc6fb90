// The in-place edits of the routing and scheduler views.
#include "ui/grids/RoutingEntryEdits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An edit needs live mode 0, a data cell, column 0 or 2, an existing entry and an address from 2
// up, all at once. Most refused rows break just one of these, so a dropped condition shows up.
// Mode -1 is refused too, which means the test is for zero and not for a positive mode.
TEST(RoutingEntryEditsTest, OnlyReferenceAndNameCellsOfUserEntriesAreEditableOutsideLiveModes)
{
    struct Case {
        int32_t liveMode;
        bool dataCell;
        int32_t column;
        bool exists;
        uint32_t address;
        bool expected;
    };
    const Case cases[] = {
        {0, true, 0, true, 2, true},   {0, true, 2, true, 2, true},   {0, true, 2, true, 900, true},
        {0, true, 1, true, 5, false},  {0, true, 3, true, 5, false},  {0, true, 7, true, 5, false},
        {0, true, 0, true, 1, false},  {0, true, 2, true, 0, false},  {1, true, 2, true, 5, false},
        {2, true, 0, true, 5, false},  {-1, true, 0, true, 5, false}, {0, false, 2, true, 5, false},
        {0, true, 2, false, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntryEdits::CanEditCell(c.liveMode, c.dataCell, c.column, c.exists, c.address), c.expected)
            << c.liveMode << " " << c.dataCell << " " << c.column << " " << c.exists << " " << c.address;
}

// The name ends at the first " @ " with both spaces, so "Hall @ 1 @ 2" gives "Hall" while "Hall@1"
// stays whole. The limit counts bytes, but a UTF-8 character is never split by it.
TEST(RoutingEntryEditsTest, AnEditedNameLosesItsAddressAndIsCutToSixtyThreeBytes)
{
    const std::string sixtyFive(65, 'a');
    // 31 two-byte characters and one more would straddle byte 63.
    std::string accented;
    for (int i = 0; i < 32; ++i)
        accented += "\xC3\xA9";
    struct Case {
        std::string text;
        std::string expected;
    };
    // In the last two rows the same two-byte characters meet the limit differently. 64 bytes of
    // them are cut to 62, because byte 63 is half a character. With a leading "a" the cut falls
    // between characters and the full 63 bytes remain.
    const Case cases[] = {
        {"Name @ 1.2", "Name"},
        {"Name", "Name"},
        {"Hall @ 1 @ 2", "Hall"},
        {"Hall@1", "Hall@1"},
        {" @ 3", ""},
        {"", ""},
        {sixtyFive, std::string(63, 'a')},
        {sixtyFive + " @ 1.2", std::string(63, 'a')},
        {accented, accented.substr(0, 62)},
        {"a" + accented, "a" + accented.substr(0, 62)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntryEdits::NameFromEditText(c.text), c.expected) << c.text;
}

// The grid shows references from 1 and stores them from 0, so "1" becomes 0. "0" is refused
// because taking one off would wrap to 4294967295. Spaces around the number are ignored, but a
// sign, a letter or a space inside it refuses the whole text.
TEST(RoutingEntryEditsTest, AReferenceEditStoresTheShownNumberLessOneAndRefusesWhatWouldWrap)
{
    struct Case {
        const char* text;
        // Empty means the edit is refused, which must stay distinct from a stored 0.
        std::optional<uint32_t> expected;
    };
    const Case cases[] = {
        {"1", 0u},
        {"12", 11u},
        {" 12 ", 11u},
        {"4294967295", 4294967294u},
        // Past 32 bits: refused, not wrapped onto a small number.
        {"4294967296", std::nullopt},
        {"4294967297", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntryEdits::ReferenceFromEditText(c.text), c.expected) << c.text;
}

} // namespace

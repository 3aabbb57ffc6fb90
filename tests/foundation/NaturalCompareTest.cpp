/*
 * Checks a comparison that orders digit runs by number and other characters one by one, giving -1,
 * 0 or 1. The case-sensitive form is run both ways round, so the sign must flip, and each pair is
 * compared again without regard to case. A sort and views that end early follow.
 */
#include "foundation/NaturalCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(NaturalCompare, PairsInBothDirections)
{
    struct Case {
        const char* a;
        const char* b;
        int sensitive;
        int insensitive;
    };
    const Case cases[] = {
        {"item2", "item10", -1, -1},
        {"x01", "x1", -1, -1},       // a leading zero compares from the left
        {"x1.5", "x1.25", -1, -1},   // "5" and "25" by value
        {"x1.05", "x1.5", -1, -1},   // "05" and "5" as fractions
        {"a10b2", "a10b10", -1, -1}, // equal runs go on
        {"abc", "abc", 0, 0},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"a", "", 1, 1},
        {"  a 1", "a1", 0, 0}, // white space is skipped
        {"Apple", "apple", -1, 0},
        {"b", "A", 1, 1},
        {"B", "a", -1, 1},
        {"010", "01", 1, 1},   // left-aligned: the longer run ends later
        {"1", "\xC3\xA9", 1, 1}, // bytes from 0x80 are negative characters
        {"a007", "a07", -1, -1},
        {"99", "100", -1, -1},
        {"0", "00", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NaturalCompare(c.a, c.b, false), c.sensitive) << c.a << " | " << c.b;
        EXPECT_EQ(NaturalCompare(c.b, c.a, false), -c.sensitive) << c.b << " | " << c.a;
        EXPECT_EQ(NaturalCompare(c.a, c.b, true), c.insensitive) << c.a << " | " << c.b;
        // This form takes no case argument and must agree with the case-sensitive result.
        EXPECT_EQ(NaturalCompareStrings(c.a, c.b), c.sensitive) << c.a << " | " << c.b;
    }
}

TEST(NaturalCompare, SortsAListAsAViewShowsIt)
{
    std::vector<std::string> names = {"Room 10", "Room 2", "Room 1", "Room 02", "Hall", "Room 1a"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalCompareStrings(a, b) < 0; });
    // "Room 02" comes before "Room 1" because a run with a leading zero is compared from the left,
    // where 0 is less than 1.
    EXPECT_EQ(names, (std::vector<std::string>{"Hall", "Room 02", "Room 1", "Room 1a", "Room 2", "Room 10"}));
}

TEST(NaturalCompare, TheEndOfAViewIsTheEndOfTheText)
{
    const std::string padded("item12", 6);
    // The view stops before the 2 of "item12", with no terminator there; reading on would compare
    // 12 with 1.
    EXPECT_EQ(NaturalCompare(std::string_view(padded).substr(0, 5), "item1", false), 0);
    // A zero byte inside the view also ends the text, so the c after it is not compared.
    EXPECT_EQ(NaturalCompare(std::string_view("ab\0c", 4), "ab", false), 0);
}

/*
 * Checks the table of input type names, the lookup by number and the step that takes the number
 * out of a key's mode word. The tests chain the two functions as a caller would: mode word to
 * input type, then input type to name.
 */
#include "model/InputTypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(InputTypeNames, SeventeenDistinctNames)
{
    ASSERT_EQ(std::size(kInputTypeNames), 17u);
    // A set drops duplicates, so 17 entries here prove that no name occurs twice.
    const std::set<std::string> names(std::begin(kInputTypeNames), std::end(kInputTypeNames));
    EXPECT_EQ(names.size(), 17u);
    EXPECT_EQ(names.count("Unknown"), 0u) << "an invalid mode must not look like a valid one";
}

TEST(InputTypeNames, NameByInputType)
{
    struct Case {
        uint16_t inputType;
        const char* name;
    };
    const Case cases[] = {
        {0, "Single Press"},  {3, "Toggle Solo"}, {9, "Analogue Input"},       {14, "Corvantis"},
        {16, "Temperature Set Point"}, {17, "Unknown"}, {0xFFFF, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LookupInputTypeName(c.inputType), c.name) << c.inputType;
}

TEST(InputTypeNames, OnlyTheLowHalfOfTheModeWordCounts)
{
    EXPECT_EQ(InputTypeOfKeyMode(0x00050003u), 3);
    EXPECT_STREQ(LookupInputTypeName(InputTypeOfKeyMode(0x00050003u)), "Toggle Solo");
    // The high half is 0x11, or 17, which would give "Unknown" if it counted; the low half 0 gives
    // the first name.
    EXPECT_STREQ(LookupInputTypeName(InputTypeOfKeyMode(0x00110000u)), "Single Press");
    // A key whose data is too short reads its mode word as all ones.
    EXPECT_EQ(InputTypeOfKeyMode(0xFFFFFFFFu), 0xFFFF);
    EXPECT_STREQ(LookupInputTypeName(InputTypeOfKeyMode(0xFFFFFFFFu)), "Unknown");
}

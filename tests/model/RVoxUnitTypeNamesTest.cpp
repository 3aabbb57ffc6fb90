/*
 * Checks the unit type names by position, because the unit type is the index into the array. Fixed
 * entries reveal a shifted row, and counting distinct names reveals an unplanned repeat.
 */
#include "model/RVoxUnitTypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/DaliDeviceTypeNames.h"

TEST(RVoxUnitTypeNames, FixedNamesKeepTheirUnitTypes)
{
    ASSERT_EQ(std::size(kRVoxUnitTypeNames), 30u);
    struct Case {
        size_t unitType;
        const char* name;
    };
    const Case cases[] = {
        {0, "No Device Present"}, {21, "Sine Wave Dimmer"}, {23, "SCR Dimmer"}, {24, "Output"},
        {25, "Transistor Dimmer"}, {26, "Feedback"},         {27, "Relay"},      {28, "Dimmer"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(kRVoxUnitTypeNames[c.unitType], c.name) << c.unitType;
    EXPECT_STREQ(kRVoxUnitTypeNames[27], kDaliDeviceTypeNames[7]) << "both tables say \"Relay\"";
}

// Two pairs of unit types share a name; both rows of each pair stay, so no later
// unit type shifts.
TEST(RVoxUnitTypeNames, SharedNamesKeepBothRows)
{
    EXPECT_STREQ(kRVoxUnitTypeNames[9], kRVoxUnitTypeNames[4]);
    EXPECT_STREQ(kRVoxUnitTypeNames[10], kRVoxUnitTypeNames[3]);
    EXPECT_STRNE(kRVoxUnitTypeNames[3], kRVoxUnitTypeNames[4]);

    std::set<std::string> names;
    for (const char* name : kRVoxUnitTypeNames) {
        // This has to stop the test, since building a std::string from null is undefined
        // behaviour.
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(std::string(name).empty());
        names.insert(name);
    }
    // Thirty rows less one repeat for each of the two pairs leave 28 names.
    EXPECT_EQ(names.size(), 28u) << "only the two pairs share a name";
}

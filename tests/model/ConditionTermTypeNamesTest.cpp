/*
 * Pins the table that maps a condition term's code, used as the row index, to a display name and a
 * node kind, by sampled rows and then by uniqueness over the whole table.
 */
#include "model/ConditionTermTypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/InputTypeNames.h"

TEST(ConditionTermTypeNames, CodesAndNodeKindsAreTwoNumberings)
{
    ASSERT_EQ(std::size(kConditionTermTypeNames), 10u);
    struct Case {
        size_t code;
        const char* name;
        int32_t kind;
    };
    // No fixed offset links the two: code 1 gives kind 21 and code 7 gives 27, but code 0 gives
    // 28.
    const Case cases[] = {
        {0, "Condition Reference", 28}, // Term_ConditionRef
        {1, "Time Range", 21},          // Term_TimeRange
        {3, "Day & Month", 23},
        {7, "Switch Input", 27},
        {8, "Last Scene in Block", 30}, // Term_LastScene
        {9, "Light Level in Group", 31}, // Term_LightLevel
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(kConditionTermTypeNames[c.code].name, c.name) << c.code;
        EXPECT_EQ(kConditionTermTypeNames[c.code].termKind, c.kind) << c.code;
    }
}

TEST(ConditionTermTypeNames, EachCodeIsItsOwnTermKind)
{
    std::set<std::string> names;
    std::set<int32_t> kinds;
    for (const ConditionTermTypeRow& row : kConditionTermTypeNames) {
        names.insert(row.name);
        kinds.insert(row.termKind);
        // Term kinds are 21 to 31; there is no kind 29.
        EXPECT_TRUE(row.termKind >= 21 && row.termKind <= 31 && row.termKind != 29) << row.name;
    }
    EXPECT_EQ(names.size(), 10u);
    // Ten distinct kinds among ten allowed values mean that each allowed kind occurs exactly once.
    EXPECT_EQ(kinds.size(), 10u);
}

TEST(ConditionTermTypeNames, SharesATextWithTheInputTypes)
{
    EXPECT_STREQ(kConditionTermTypeNames[6].name, "Analogue Input");
    // The same text sits at different indexes, so a code of one table must not index the other.
    EXPECT_STREQ(kConditionTermTypeNames[6].name, kInputTypeNames[9]);
}

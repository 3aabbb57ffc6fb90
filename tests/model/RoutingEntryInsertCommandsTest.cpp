/*
 * Checks the table that turns insert commands into routing-entry kinds, and the lookup over it.
 * Samples and misses come first; then the whole table is walked and its codes are compared with
 * those of the type-name table, so a new code in one table alone fails.
 */
#include "model/RoutingEntryInsertCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "foundation/tables/ActionNames.h"
#include "model/RoutingEntryTypeNames.h"

TEST(RoutingEntryInsertCommands, CommandsTurnBackIntoTheirKinds)
{
    struct Case {
        uint32_t command;
        int code;
    };
    const Case cases[] = {
        {51607, 14}, {51612, 9}, {51619, 0}, {51627, 4}, {51630, 5}, {51639, 81}, {51654, 105}, {51882, 71}, {51883, 72},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertCommandToNodeKind(c.command), c.code) << c.command;
}

TEST(RoutingEntryInsertCommands, UnknownCommandGivesNoAction)
{
    // 51606, 51655 and 51884 lie right beside known commands, and 51620 right after one.
    for (const uint32_t command : {51620u, 0u, 51606u, 51655u, 51884u, 0xFFFFFFFFu})
        EXPECT_EQ(InsertCommandToNodeKind(command), kNoAction) << command;
    EXPECT_STREQ(LookupRoutingEntryTypeName(kNoAction), "") << "the miss names no routing-entry kind";
}

TEST(RoutingEntryInsertCommands, EachPairIsOneRoutingEntryKind)
{
    ASSERT_EQ(std::size(kRoutingEntryInsertCommands), 25u);
    std::set<int> codes;
    std::set<uint32_t> commands;
    for (const InsertCommandRow& row : kRoutingEntryInsertCommands) {
        EXPECT_TRUE(codes.insert(row.actionCode).second) << row.actionCode;
        EXPECT_TRUE(commands.insert(row.command).second) << row.command;
        EXPECT_STRNE(LookupRoutingEntryTypeName(row.actionCode), "") << row.actionCode;
        EXPECT_EQ(InsertCommandToNodeKind(row.command), row.actionCode) << row.command;
    }

    // Every kind of the routing-entry types has an insert command, except the
    // scene-enable and scene-disable entries, which have none.
    std::set<int> typeCodes;
    for (const RoutingEntryTypeRow& row : kRoutingEntryTypeNames)
        typeCodes.insert(row.code);
    // The type table has 28 rows but 27 distinct codes, as code 4 has two rows; without these two
    // codes 25 are left, one per insert command.
    typeCodes.erase(10);
    typeCodes.erase(11);
    EXPECT_EQ(codes, typeCodes);
}

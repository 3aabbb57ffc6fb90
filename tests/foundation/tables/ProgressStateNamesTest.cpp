/*
 * Ties each listed state to its log text through the state's value as table index, so reordering
 * the enum or the table alone fails.
 */
#include "foundation/tables/ProgressStateNames.h"

#include <gtest/gtest.h>

TEST(ProgressStateNames, EachStateHasItsLogName)
{
    const struct {
        ProgressState state;
        const char* name;
    } cases[] = {
        {PS_Idle, "Idle"},           {PS_Start, "Start"},   {PS_LimitChanged, "Limit Changed"},
        {PS_Increment, "Increment"}, {PS_Finish, "Finish"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(kProgressStateNames[c.state], c.name) << static_cast<int>(c.state);
}

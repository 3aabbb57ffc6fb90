#include "foundation/SubnetNumber.h"

#include <gtest/gtest.h>

TEST(SubnetNumber, NamesTheLinesAndThePseudoSubnets)
{
    struct Case {
        uint32_t number;
        const char* name;
    };
    const Case cases[] = {
        {SN_Dali1, "DALI subnet 1"},
        {SN_Dali2, "DALI subnet 2"},
        {SN_RVox, "RVOX subnet"},
        {SN_Dmx, "DMX subnet"},
        {SN_EnergyMonitoring, "Energy monitoring"},
        {SN_Groups, "Groups"},
        {SN_Conditions, "Conditions"},
        {SN_RoutingEntries, "Routing Entries"},
        {SN_Scheduler, "Scheduler"},
        {0, "0"},
        {7, "7"},
        {0xFFFA, "65530"},
        {0x10001, "65537"},
        // "%ld" of a 32-bit long.
        {0x80000000u, "-2147483648"},
        {0xFFFFFFFFu, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubnetTypeName(c.number), c.name) << c.number;
}

// The power a DALI load draws at its current level: plain loads in proportion
// to the level, gear with losses of its own (sub-families 78, 81, 82) by the
// loss model, and the standby figure of a load that is off or has failed.
#include "devices/LoadIntDE.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "devices/DaliGenericDE.h"
#include "devices/TarqLoadDE.h"
#include "tests/support/LoadTestBed.h"

namespace {

using loadtest::LoadTestBed;

struct PowerCase {
    const char* what;
    uint32_t subFamily;
    uint32_t rating; // quarter watts
    uint16_t level;
    uint32_t quarterWatts;
    double watts;
};

TEST(LoadIntDEPower, ExampleLoadsDrawWhatTheModelGives)
{
    LoadTestBed bed;
    const PowerCase cases[] = {
        {"an LED driver at full", 89, 400, 51200, 400, 100.0},
        {"an LED driver at half", 89, 400, 25600, 200, 50.0},
        {"a 100 W ballast at full", 78, 400, 51200, 400, 100.0},
        // Above 60 W the gear loses most at half light: 15 percent of the rest.
        {"a 100 W ballast at half", 78, 400, 25600, 198, 49.5725},
        {"a 25 W ballast at full", 81, 100, 51200, 100, 25.0},
        {"a 25 W ballast at half", 81, 100, 25600, 61, 15.275},
        {"a 1 W ballast: its losses are more than its load", 82, 4, 51200, 27, 6.69},
        // The products of level and rating do not fit 32 bits.
        {"a 25 kW converter at full", 89, 100000, 51200, 100000, 25000.0},
        {"a 25 kW converter at half", 89, 100000, 25600, 50000, 12500.0},
        {"a 25 kW ballast at full", 82, 100000, 51200, 100000, 25000.0},
        {"a huge rating at full", 89, 0xF0000000u, 51200, 0xF0000000u, 0xF0000000u / 4.0},
    };
    uint32_t address = 0;
    for (const PowerCase& c : cases) {
        auto* load = c.subFamily == 81 || c.subFamily == 82 ? static_cast<CLoadIntDE*>(bed.Add<CTarqLoadDE>(c.subFamily, address++))
                                                            : bed.Add<CDaliGenericDE>(c.subFamily, address++);
        load->SetLoadRating(c.rating, false);
        load->SetCurrentLevel(c.level);
        EXPECT_EQ(load->GetLoadPowerQuarterWatts(), c.quarterWatts) << c.what;
        EXPECT_NEAR(load->GetLoadPower(), c.watts, 1e-6 * c.watts) << c.what;
    }
}

TEST(LoadIntDEPower, AnOffOrFailedLoadDrawsItsStandbyAndAMissingOneNothing)
{
    LoadTestBed bed;
    CDaliGenericDE* load = bed.Add<CDaliGenericDE>(89, 4);
    load->SetLoadRating(400, false);
    load->SetCurrentLevel(0);
    EXPECT_EQ(load->GetLoadPowerQuarterWatts(), 1u);
    EXPECT_DOUBLE_EQ(load->GetLoadPower(), 0.3);

    load->SetCurrentLevel(51200);
    load->Online(false);
    load->SetNodeStatus(0x2, 2); // lamp failure
    EXPECT_EQ(load->GetLoadPowerQuarterWatts(), 400u) << "a design node's status tells nothing of its lamp";
    load->Online(true);
    EXPECT_EQ(load->GetLoadPowerQuarterWatts(), 1u);
    EXPECT_DOUBLE_EQ(load->GetLoadPower(), 0.3);
    load->ClearNodeStatus(0x2, 2);
    load->SetNodeStatus(0x8, 2);
    EXPECT_EQ(load->GetLoadPowerQuarterWatts(), 1u);
    load->ClearNodeStatus(0x8, 2);
    load->SetNodeStatus(0x4, 2); // missing
    EXPECT_EQ(load->GetLoadPowerQuarterWatts(), 0u);
    EXPECT_DOUBLE_EQ(load->GetLoadPower(), 0.0);
}

} // namespace

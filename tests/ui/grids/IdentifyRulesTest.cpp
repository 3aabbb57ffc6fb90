// Which style buttons a subject gets: the kinds that identify by message or
// by a signal have no level styles, only a device and a load take a group and
// a name, only a DALI line is set as a whole, and start and stop take turns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/grids/IdentifyRules.h"

namespace {

using Rules = CIdentifyRules;

// The shown buttons of the kind, in the category's order, as their ids.
std::string Shown(uint32_t kind, bool toggling)
{
    std::string ids;
    for (const Rules::StyleButton& button : Rules::kStyleButtons) {
        if (Rules::IsButtonShown(button.id, kind, toggling))
            ids += (ids.empty() ? "" : " ") + std::to_string(button.id);
    }
    return ids;
}

TEST(IdentifyRulesTest, EachKindShowsItsOwnButtons)
{
    struct Case {
        uint32_t kind;
        bool toggling;
        const char* shown;
    };
    const Case cases[] = {
        {Rules::kNone, false, ""},
        {Rules::kNotIdentifiable, false, ""},
        {Rules::kNotIdentifiable, true, ""},
        {Rules::kRouter, false, "1"},
        {Rules::kRouter, true, "6"},
        {Rules::kMessageDevice, false, "1 12"},
        {Rules::kMessageDevice, true, "6 12"},
        {Rules::kLoad, false, "3 4 1 5 12"},
        {Rules::kLoad, true, "3 4 6 5 12"},
        {Rules::kLineFamily0, false, "3 4 1 5 7 8 9"},
        {Rules::kLineFamily1, true, "3 4 6 5"},
        {Rules::kEmergencyUnit, false, "1"},
        {9, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.kind, c.toggling), c.shown) << "kind " << c.kind << (c.toggling ? " toggling" : "");
}

TEST(IdentifyRulesTest, OnlyTogglingAndEmergencyUnitsKeepTheTimerRunning)
{
    EXPECT_EQ(Rules::TimerDelay(1, Rules::kLoad, 2000), 2000u);
    EXPECT_EQ(Rules::TimerDelay(2, Rules::kEmergencyUnit, 500), 500u) << "toggling goes at the rate";
    EXPECT_EQ(Rules::TimerDelay(0, Rules::kEmergencyUnit, 500), 2500u);
    EXPECT_EQ(Rules::TimerDelay(3, Rules::kEmergencyUnit, 500), 2500u);
    EXPECT_FALSE(Rules::TimerDelay(3, Rules::kLoad, 1000).has_value()) << "a steady style is sent once";
    EXPECT_FALSE(Rules::TimerDelay(0, Rules::kRouter, 1000).has_value());
}

} // namespace

// Wheel deltas become lines: a mouse's notches scroll a line each, a
// touchpad's small deltas add up to notches, and the rest of one direction
// is used up by a turn the other way.
#include "ui/grids/GridWheelSteps.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GridWheelStepsTest, DeltasSumToLines)
{
    struct Case {
        const char* name;
        std::vector<int32_t> deltas;
        std::vector<int32_t> lines;
    } const cases[] = {
        {"one notch away scrolls up", {120}, {-1}},
        {"one notch towards scrolls down", {-120}, {1}},
        {"three notches at once", {360}, {-3}},
        {"touchpad steps", {40, 40, 40, 40}, {0, 0, -1, 0}},
        {"a turn back uses up the rest", {100, -100, 120}, {0, 0, -1}},
        {"rest carried past a notch", {130, 110}, {-1, -1}},
    };
    for (const Case& c : cases) {
        GridWheelSteps steps;
        std::vector<int32_t> got;
        for (int32_t d : c.deltas)
            got.push_back(steps.Add(d));
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

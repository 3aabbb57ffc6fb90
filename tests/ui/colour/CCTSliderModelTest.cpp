/*
 * Covers the arithmetic behind the colour temperature slider: clamping to limits and allowed
 * ranges, the rows of the bound lines, the Planckian point and the gradient. Values are in mirek
 * and run from 20 at the top of the track, row 8, to 600 at its bottom, row 342. The tests build
 * their sliders through one helper, so a case differs only in its ranges, its constraint and the
 * value it sets.
 */
#include "ui/colour/CCTSliderModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/ColourMaths.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 350;

// The constraint is set after the ranges are in place, and no value is set here; a test that needs
// one calls SetValue on the result.
CCCTSliderModel Slider(const std::vector<std::pair<double, double>>& ranges, bool constrain)
{
    CCCTSliderModel slider(20, 600);
    slider.Resize(kWidth, kHeight);
    for (const auto& [low, high] : ranges)
        slider.AddRange(low, high);
    slider.SetConstrainToRanges(constrain);
    return slider;
}

// Between ranges the nearer bound wins: 260 is 60 from 200 but 40 from 300, so it becomes 300,
// while 250 is 50 from both and takes 200. The limits 20 to 600 hold even when the constraint is
// off or there is no range.
TEST(CCTSliderModelTest, ConstrainedValuesSnapToTheNearestAllowedBound)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> ranges;
        bool constrain;
        double value;
        double expected;
    };
    const std::vector<Case> cases = {
        {"below the device's range", {{153, 370}}, true, 100, 153},
        {"above it", {{153, 370}}, true, 450, 370},
        {"inside it", {{153, 370}}, true, 200, 200},
        {"on a bound", {{153, 370}}, true, 153, 153},
        {"beyond the slider's own limit", {{153, 370}}, true, 900, 370},
        {"free: below the range", {{153, 370}}, false, 100, 100},
        {"free: above the range", {{153, 370}}, false, 450, 450},
        {"free: still within the limits", {{153, 370}}, false, 900, 600},
        {"in the second range", {{153, 200}, {300, 370}}, true, 320, 320},
        {"between ranges, nearer the second", {{153, 200}, {300, 370}}, true, 260, 300},
        {"between ranges, a tie takes the first bound", {{153, 200}, {300, 370}}, true, 250, 200},
        {"constrained but no range", {}, true, 700, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CCCTSliderModel slider = Slider(c.ranges, c.constrain);
        EXPECT_DOUBLE_EQ(slider.ClampValue(c.value), c.expected);
    }
}

// Ranges come back as one flat list of low and high bounds. A NaN at either end drops the whole
// range, and with no range left the constraint changes nothing, so 100 and 450 pass through.
TEST(CCTSliderModelTest, RangesAreKeptWithinTheLimitsAndANaNLimitMakesNone)
{
    CCCTSliderModel slider = Slider({{10, 700}}, true);
    EXPECT_EQ(slider.Ranges(), (std::vector<double>{20, 600}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    CCCTSliderModel unknown = Slider({{nan, 370}, {153, nan}}, true);
    EXPECT_TRUE(unknown.Ranges().empty());
    EXPECT_EQ(unknown.ClampValue(100), 100);
    EXPECT_EQ(unknown.ClampValue(450), 450);
    EXPECT_TRUE(unknown.BoundRows().empty());

    // The flag is cleared first, so that it can only be ClearRanges that sets it again.
    slider.SetBackgroundDirty(false);
    slider.ClearRanges();
    EXPECT_TRUE(slider.Ranges().empty());
    EXPECT_TRUE(slider.IsBackgroundDirty());
}

// SetConstrainToRanges returns true when it moves the value, here from 450 to 370, and false when
// the value stays. The thumb is hidden beforehand to show that the switch brings it back.
TEST(CCTSliderModelTest, SwitchingTheConstraintOnMovesTheValueIntoTheRange)
{
    CCCTSliderModel slider = Slider({{153, 370}}, false);
    slider.SetValue(450);
    slider.ShowThumb(false);
    slider.SetBackgroundDirty(false);
    EXPECT_TRUE(slider.SetConstrainToRanges(true));
    EXPECT_EQ(slider.GetValue(), 370);
    EXPECT_TRUE(slider.ThumbShown());
    // The bound lines turn from dashed to solid.
    EXPECT_TRUE(slider.IsBackgroundDirty());
    // A value then set outside goes to the bound; switching off keeps it.
    slider.SetValue(90);
    EXPECT_EQ(slider.GetValue(), 153);
    EXPECT_FALSE(slider.SetConstrainToRanges(false));
    EXPECT_EQ(slider.GetValue(), 153);
    slider.SetValue(90);
    EXPECT_EQ(slider.GetValue(), 90);
}

// For 153 the formula gives 84.59 and so row 85; for 370 it gives 209.55 and so row 210.
// Truncating would put both lines one row too high.
TEST(CCTSliderModelTest, TheBoundLinesLieOnTheRowsOfTheirValues)
{
    const CCCTSliderModel slider = Slider({{153, 370}}, true);
    // 8 + 334 * (value - 20) / 580, rounded.
    EXPECT_EQ(slider.BoundRows(), (std::vector<int>{85, 210}));
}

// The slider has no ranges and the values include both limits, so SetValue keeps each one
// unchanged and the point can be compared with MirekToXY for the same number.
TEST(CCTSliderModelTest, ThePlanckianPointIsThatOfTheValue)
{
    for (double mirek : {20.0, 153.0, 370.0, 600.0}) {
        SCOPED_TRACE(mirek);
        CCCTSliderModel slider = Slider({}, false);
        slider.SetValue(mirek);
        double x = 0;
        double y = 0;
        ASSERT_TRUE(MirekToXY(mirek, x, y));
        EXPECT_NEAR(slider.GetPlanckianPoint().x, x, 1e-6);
        EXPECT_NEAR(slider.GetPlanckianPoint().y, y, 1e-6);
    }
}

TEST(CCTSliderModelTest, TheGradientShowsEachRowsColourTemperature)
{
    ASSERT_TRUE(LoadDiagramPicture());
    const CCieDiagram& diagram = GetCieDiagram();
    // Constrained, the gradient still shows the whole track: the lines mark what is allowed.
    const CCCTSliderModel slider = Slider({{153, 370}}, true);
    struct Case {
        int row;
        double mirek;
    };
    // A row maps back to mirek by 20 + (row - 8) * 580 / 334. Row 175 is 167 rows down, half the
    // track, which gives 310; row 341 is one step short of 600.
    const std::vector<Case> cases = {{8, 20}, {175, 310}, {45, 20 + 37 * 580.0 / 334}, {341, 600 - 580.0 / 334}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(slider.GradientColourAt(c.row), diagram.GetColourAtTemperature(c.mirek));
    }
    // The cold end is bluer than the warm end.
    const uint32_t cold = slider.GradientColourAt(8);
    const uint32_t warm = slider.GradientColourAt(341);
    // Blue is in the third byte and red in the lowest. Red is allowed to be equal, since both ends
    // may have it at full strength.
    EXPECT_GT((cold >> 16) & 0xFF, (warm >> 16) & 0xFF);
    EXPECT_LE(cold & 0xFF, warm & 0xFF);
}

} // namespace

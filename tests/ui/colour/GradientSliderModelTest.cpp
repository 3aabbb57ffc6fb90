/*
 * Checks the arithmetic of two vertical sliders, colour temperature and intensity, without a
 * window. A slider turns values into pixel rows and back, and changes its value through presses,
 * drags and steps, holding it within its limits. The temperature slider has its minimum at the top
 * and the intensity slider its maximum, so most tables run both through the common base class.
 * Return values matter as much as the value itself: a press tells whether the owner is to be
 * informed, while SetValue, ShowThumb and Step tell whether there is something to redraw.
 */
#include "ui/colour/GradientSliderModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/colour/CCTSliderModel.h"
#include "ui/colour/LuminositySliderModel.h"

namespace {

// The pickers' two sliders at the size the panes give them.
constexpr int kWidth = 24;
constexpr int kHeight = 350;

// SetValue also shows the thumb, so the slider comes back ready to be pressed and dragged.
CCCTSliderModel TemperatureSlider(double value)
{
    CCCTSliderModel slider(20, 600);
    slider.Resize(kWidth, kHeight);
    slider.SetValue(value);
    return slider;
}

CLuminositySliderModel IntensitySlider(double value)
{
    CLuminositySliderModel slider(0, 100, value);
    slider.Resize(kWidth, kHeight);
    // A value given to the constructor leaves the thumb hidden, so it has to be shown separately
    // here.
    slider.ShowThumb(true);
    return slider;
}

TEST(GradientSliderModelTest, ValuesMapToRowsEightPixelsInsideEitherEnd)
{
    const CCCTSliderModel temperature = TemperatureSlider(20);
    const CLuminositySliderModel intensity = IntensitySlider(50);
    struct Case {
        const CGradientSliderModel* slider;
        double value;
        double row;
    };
    // 310 lies halfway between 20 and 600, so its row is 8 + 290 / 580 * 334 = 175. Intensity
    // counts the other way: 100 is at row 8 and 0 at row 342.
    const std::vector<Case> cases = {
        {&temperature, 20, 8},   {&temperature, 600, 342}, {&temperature, 310, 175},
        {&intensity, 100, 8},    {&intensity, 0, 342},     {&intensity, 50, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(c.slider->RowOf(c.value), c.row, 1e-9);
        EXPECT_NEAR(c.slider->ValueAt(c.row), c.value, 1e-9);
    }
    // Beyond the track the value runs on past the limits: the inverse is not clamped.
    EXPECT_LT(temperature.ValueAt(0), 20);
    // Row 350 is 8 rows below the track, which gives about 600 + 8 * 1.74 = 614.
    EXPECT_GT(temperature.ValueAt(kHeight), 600);
    EXPECT_GT(intensity.ValueAt(0), 100);
    EXPECT_LT(intensity.ValueAt(kHeight), 0);
}

TEST(GradientSliderModelTest, ConstructionKeepsTheValueInItsLimitsAndTheKindsTheirSteps)
{
    const CGradientSliderModel above(0, 100, 150, 5, 1, true);
    // A starting value outside the limits is moved to the nearer one: 150 becomes 100, and -3
    // below becomes 0.
    EXPECT_EQ(above.GetValue(), 100);
    const CGradientSliderModel below(0, 100, -3, 5, 1, true);
    EXPECT_EQ(below.GetValue(), 0);
    EXPECT_FALSE(below.ThumbShown());

    const CCCTSliderModel temperature(20, 600);
    // No starting value is passed, and the slider begins at its minimum.
    EXPECT_EQ(temperature.GetValue(), 20);
    EXPECT_EQ(temperature.PageStep(), 10);
    EXPECT_EQ(temperature.LineStep(), 1);
    EXPECT_TRUE(temperature.MinimumAtTop());

    const CLuminositySliderModel intensity(0, 100, 50);
    EXPECT_EQ(intensity.GetValue(), 50);
    EXPECT_EQ(intensity.PageStep(), 5);
    EXPECT_EQ(intensity.LineStep(), 0.1);
    EXPECT_FALSE(intensity.MinimumAtTop());
}

TEST(GradientSliderModelTest, APressBesideTheThumbMakesOnePageStepTowardsIt)
{
    struct Case {
        const char* what;
        bool temperature;
        double value;
        double pressAt; // the value under the press
        double expected;
    };
    // A press moves the value by one page step, 10 mirek or 5 percent, after rounding it to that
    // grid: 303 becomes 300 and then 290. The step ends early at the pressed value, so 50 pressed
    // at 53 gives 53 and not 55.
    const std::vector<Case> cases = {
        {"above the thumb at 300, the press at 250", true, 300, 250, 290},
        {"below the thumb at 300", true, 300, 400, 310},
        {"from a value off the page grid, rounded first", true, 303, 100, 290},
        {"never past the value under the press", false, 50, 53, 53},
        {"near the top, held at the minimum", true, 25, 20, 20},
        {"at the minimum, nowhere further", true, 20, 15, 20},
        {"near the bottom, held at the maximum", true, 597, 610, 600},
        {"intensity, above the thumb: more light", false, 50, 90, 55},
        {"intensity, below the thumb: less light", false, 50, 10, 45},
        {"intensity, 98 % pressed at the top", false, 98, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCCTSliderModel temperature = TemperatureSlider(c.value);
        CLuminositySliderModel intensity = IntensitySlider(c.value);
        // The cast gives both branches the base type, so the reference binds to the chosen slider
        // itself and the checks afterwards see its changes.
        CGradientSliderModel& slider = c.temperature ? static_cast<CGradientSliderModel&>(temperature) : intensity;
        // Beside the thumb's column, so that only the row counts.
        const int row = static_cast<int>(std::lround(slider.RowOf(c.pressAt)));
        // True even when the value can't move, as at the minimum: the result says that the press
        // was not on the thumb, not that something changed.
        EXPECT_TRUE(slider.Press(0, row));
        // The value under a press is that of its whole row.
        EXPECT_NEAR(slider.GetValue(), c.expected, 0.2);
    }
}

TEST(GradientSliderModelTest, APressOnTheThumbOrLevelWithItLeavesTheValue)
{
    // On the thumb: it is taken for a drag, nobody is told.
    CCCTSliderModel onThumb = TemperatureSlider(300);
    // Eight pixels off both ways is the outermost corner that still hits the thumb.
    EXPECT_FALSE(onThumb.Press(onThumb.ThumbColumn() + 8, onThumb.ThumbRow() - 8));
    EXPECT_EQ(onThumb.GetValue(), 300);

    // Level with the thumb but to its side: no step, the owner still told.
    CCCTSliderModel level = TemperatureSlider(300);
    EXPECT_TRUE(level.Press(level.ThumbColumn() + 10, level.ThumbRow()));
    EXPECT_EQ(level.GetValue(), 300);

    // A hidden thumb is shown by the press, which then hits it.
    CLuminositySliderModel hidden(0, 100, 50);
    // The thumb's row depends on the height, so the size must be set before its position is asked
    // for.
    hidden.Resize(kWidth, kHeight);
    ASSERT_FALSE(hidden.ThumbShown());
    EXPECT_FALSE(hidden.Press(hidden.ThumbColumn(), hidden.ThumbRow()));
    EXPECT_TRUE(hidden.ThumbShown());
    EXPECT_EQ(hidden.GetValue(), 50);

    // A double click steps like a press, except on the thumb.
    CCCTSliderModel twice = TemperatureSlider(300);
    EXPECT_FALSE(twice.DoubleClick(twice.ThumbColumn(), twice.ThumbRow()));
    // Row 20 is far above the thumb, which stands near row 169, so this makes one page step from
    // 300 to 290.
    EXPECT_TRUE(twice.DoubleClick(twice.ThumbColumn(), 20));
    EXPECT_EQ(twice.GetValue(), 290);
}

TEST(GradientSliderModelTest, TheThumbIsHitWithinNinePixelsBothWays)
{
    const CCCTSliderModel slider = TemperatureSlider(300);
    const int cx = slider.ThumbColumn();
    const int cy = slider.ThumbRow();
    struct Case {
        int dx;
        int dy;
        bool hit;
    };
    // Both offsets may be up to 8 pixels. The corner (8, 8) hits, so the area is a square and not
    // a circle, and 9 in either direction misses.
    const std::vector<Case> cases = {
        {0, 0, true}, {8, 8, true}, {-8, -8, true}, {9, 0, false}, {0, 9, false}, {0, -9, false}, {-9, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(slider.HitsThumb(cx + c.dx, cy + c.dy), c.hit);
    }
    CCCTSliderModel hidden = TemperatureSlider(300);
    hidden.ShowThumb(false);
    // The position comes from the other slider, which has the same size and value, so only the
    // hidden thumb explains the miss.
    EXPECT_FALSE(hidden.HitsThumb(cx, cy));
}

TEST(GradientSliderModelTest, ADragFollowsTheRowInLineStepsAndStopsAtTheEnds)
{
    struct Case {
        const char* what;
        bool temperature;
        int row;
        double expected;
    };
    // A drag sets the value of its row, rounded to the line step. Row 100 is 92 rows into the
    // track: 20 + 92 * 580 / 334 = 179.76, which becomes 180 mirek. For intensity it is 242 rows
    // above the bottom, 72.46 percent, rounded to 72.5.
    const std::vector<Case> cases = {
        {"temperature, above the track", true, -40, 20},
        {"temperature, below the track", true, kHeight + 40, 600},
        {"temperature, the middle row, whole mirek", true, 175, 310},
        {"temperature, a row between whole mirek", true, 100, std::round(20 + 92 * 580.0 / 334)},
        {"intensity, above the track", false, -40, 100},
        {"intensity, below the track", false, kHeight + 40, 0},
        {"intensity, tenths of a percent", false, 100, std::round((kHeight - 100 - 8) * 1000.0 / 334) / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCCTSliderModel temperature = TemperatureSlider(300);
        CLuminositySliderModel intensity = IntensitySlider(50);
        CGradientSliderModel& slider = c.temperature ? static_cast<CGradientSliderModel&>(temperature) : intensity;
        // The second argument says whether the left button is down.
        EXPECT_TRUE(slider.Drag(c.row, true));
        EXPECT_NEAR(slider.GetValue(), c.expected, 1e-9);
    }

    // No drag without the left button or while the thumb is hidden.
    CCCTSliderModel slider = TemperatureSlider(300);
    EXPECT_FALSE(slider.Drag(20, false));
    slider.ShowThumb(false);
    EXPECT_FALSE(slider.Drag(20, true));
    EXPECT_EQ(slider.GetValue(), 300);
}

TEST(GradientSliderModelTest, AStepKeepsTheValueAMultipleOfTheStepWithinTheLimits)
{
    struct Case {
        const char* what;
        bool temperature;
        double value;
        double delta;
        double expected;
    };
    // The result is a multiple of the step's size and is then held to the limits. 307 - 10 = 297
    // goes to 300, and 303.4 + 1 = 304.4 to 304. 98 + 5 would round to 105 and stops at 100. A
    // positive step raises the value on both sliders, although the thumb moves down on one and up
    // on the other.
    const std::vector<Case> cases = {
        {"wheel towards the user", true, 300, 10, 310},
        {"wheel away", true, 300, -10, 290},
        {"off the grid, back onto the tens", true, 303, 10, 310},
        {"off the grid, away", true, 307, -10, 300},
        {"with Shift, whole mirek", true, 303.4, 1, 304},
        {"past the warm end", true, 597, 10, 600},
        {"past the cold end", true, 24, -10, 20},
        {"Page Up at 98 %", false, 98, 5, 100},
        {"Page Down at 3 %", false, 3, -5, 0},
        {"a tenth up", false, 50.04, 0.1, 50.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCCTSliderModel temperature = TemperatureSlider(c.value);
        CLuminositySliderModel intensity = IntensitySlider(c.value);
        CGradientSliderModel& slider = c.temperature ? static_cast<CGradientSliderModel&>(temperature) : intensity;
        EXPECT_TRUE(slider.Step(c.delta));
        EXPECT_NEAR(slider.GetValue(), c.expected, 1e-9);
    }
    // A step that the limits hold back changes nothing to redraw.
    CLuminositySliderModel full = IntensitySlider(100);
    EXPECT_FALSE(full.Step(5));
    EXPECT_EQ(full.GetValue(), 100);
}

TEST(GradientSliderModelTest, SetValueShowsTheThumbAndTellsWhetherToRedraw)
{
    CLuminositySliderModel slider(0, 100, 50);
    slider.Resize(kWidth, kHeight);
    // Same value, but the thumb appears.
    EXPECT_TRUE(slider.SetValue(50));
    EXPECT_TRUE(slider.ThumbShown());
    // The value and the thumb are both as before now, so there is nothing to redraw.
    EXPECT_FALSE(slider.SetValue(50));
    // 130 is held to 100, which still differs from 50 and so needs a redraw.
    EXPECT_TRUE(slider.SetValue(130));
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_FALSE(slider.ShowThumb(true));
    EXPECT_TRUE(slider.ShowThumb(false));
}

TEST(GradientSliderModelTest, TheThumbIsRestoredWhereItWasLastDrawn)
{
    CCCTSliderModel slider = TemperatureSlider(300);
    // Returns the current row and also remembers it as drawn. The order matters: it has to be
    // called before the value changes, or the old position is lost.
    const int drawn = slider.TakeThumbRowToDraw();
    EXPECT_EQ(drawn, slider.ThumbRow());
    slider.SetValue(500);
    // Setting a value moves the thumb but not the remembered row, so the owner can still restore
    // the background where the old thumb stands.
    EXPECT_EQ(slider.DrawnThumbRow(), drawn);
    // Makes sure that the thumb really moved, since otherwise the check above would prove nothing.
    EXPECT_NE(slider.ThumbRow(), drawn);
}

} // namespace

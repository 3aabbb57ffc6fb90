/*
 * Drives the square's model with plain pixel positions, without a widget. The same pixel is read
 * in two ways: a press takes it as a chromaticity, a drag as hue across and saturation down, and
 * both results are then pulled inside the gamut. A drag counts only after a press, so the tests
 * press first, except where the refusal is the point. The remaining tests cover the marker, which
 * has to follow both the colour and the size, and setting a colour by its temperature.
 */
#include "ui/colour/SquareLCHabColourCtrlModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/ColourMaths.h"
#include "ui/colour/Chromiticity.h"

namespace {

// The square spans x from -0.1 to 0.85 and y from -0.1 to 0.95. At this size one pixel is 0.95 /
// 380 = 1.05 / 420 = 0.0025 on both axes.
constexpr int kWidth = 380;
constexpr int kHeight = 420;

CSquareLCHabColourCtrlModel Square()
{
    CSquareLCHabColourCtrlModel square;
    square.Resize(kWidth, kHeight);
    return square;
}

// Where the spectral-locus boundary puts a requested point.
ChromaPoint Constrained(ChromaPoint point) { return CGamutBoundary(point).GetPoint(); }

TEST(SquareLCHabColourCtrlModelTest, APressPicksTheChromaticityUnderItThenKeepsItInTheGamut)
{
    const CSquareLCHabColourCtrlModel square = Square();
    struct Case {
        const char* what;
        int column;
        int row;
        ChromaPoint picked; // y, x
    };
    // Column kWidth and row kHeight lie one past the last pixel, which is where the far ends of
    // the ranges are met exactly. Rows count downwards while y grows upwards. In the middle x is
    // -0.1 + 190 * 0.0025 = 0.375 and y is -0.1 + 210 * 0.0025 = 0.425.
    const std::vector<Case> cases = {
        {"the bottom-left corner", 0, kHeight, {-0.1, -0.1}},
        {"the top-right corner", kWidth, 0, {0.95, 0.85}},
        {"the middle", kWidth / 2, kHeight / 2, {0.425, 0.375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChromaPoint at = square.ChromaticityAt(c.column, c.row);
        EXPECT_NEAR(at.x, c.picked.x, 1e-12);
        EXPECT_NEAR(at.y, c.picked.y, 1e-12);

        CSquareLCHabColourCtrlModel pressed = Square();
        pressed.Press(c.column, c.row);
        const ChromaPoint kept = pressed.GetColour();
        EXPECT_EQ(kept, Constrained(at));
        // A point pulled in from outside ends on the edge of the hull, where Contains need not
        // hold. It then has to be its own nearest point.
        EXPECT_TRUE(pressed.Boundary().Hull().Contains(kept) ||
                    pressed.Boundary().Hull().NearestPoint(kept) == kept);
    }
    // The corner lies outside every colour: the kept point is not the pick.
    CSquareLCHabColourCtrlModel corner = Square();
    corner.Press(0, kHeight);
    EXPECT_NE(corner.GetColour(), (ChromaPoint{-0.1, -0.1}));
}

TEST(SquareLCHabColourCtrlModelTest, ADragPicksHueAcrossAndSaturationDown)
{
    struct Case {
        const char* what;
        int column;
        int row;
        double hue;
        double saturation;
    };
    // Hue is column * 360 / 380, so column 95 gives 90. Saturation is 0 at the top and 100 at the
    // bottom. Positions outside are clamped to the edge, and the right edge stays at 360 instead
    // of wrapping to 0.
    const std::vector<Case> cases = {
        {"the right edge", kWidth, kHeight / 2, 360, 50},
        {"the left edge, at the top", 0, 0, 0, 0},
        {"beyond the top-left corner", -30, -5, 0, 0},
        {"a quarter across, at the bottom", kWidth / 4, kHeight, 90, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSquareLCHabColourCtrlModel square = Square();
        const auto at = square.HueSaturationAt(c.column, c.row);
        EXPECT_DOUBLE_EQ(at.hue, c.hue);
        EXPECT_DOUBLE_EQ(at.saturation, c.saturation);

        square.Press(kWidth / 2, kHeight / 2);
        EXPECT_TRUE(square.Drag(c.column, c.row, true));
        float x = 0;
        float y = 0;
        // The colours are compared exactly, so the expected one goes through the same float
        // conversion. ChromaPoint takes y before x.
        HueSaturationToXY(static_cast<float>(c.hue), static_cast<float>(c.saturation), x, y);
        EXPECT_EQ(square.GetColour(), Constrained(ChromaPoint{y, x}));
    }
}

TEST(SquareLCHabColourCtrlModelTest, ADragNeedsAPressAndTheLeftButtonAlone)
{
    CSquareLCHabColourCtrlModel square = Square();
    square.SetColour(kD65WhitePoint);
    // Setting a colour from code does not count as a press, so this drag is refused.
    EXPECT_FALSE(square.Drag(kWidth, 10, true));
    square.Press(kWidth / 2, kHeight / 2);
    const ChromaPoint pressed = square.GetColour();
    EXPECT_FALSE(square.Drag(kWidth, 10, false));
    EXPECT_EQ(square.GetColour(), pressed);
    // The press is remembered after the button is up: the next move with the
    // left button alone drags again.
    EXPECT_TRUE(square.Drag(kWidth, 10, true));
    EXPECT_NE(square.GetColour(), pressed);
}

TEST(SquareLCHabColourCtrlModelTest, TheMarkerFollowsThePointAndTheSize)
{
    CSquareLCHabColourCtrlModel square = Square();
    // Pixels and chromaticities map back and forth.
    for (const ClientPixel pixel : {ClientPixel{40, 400}, ClientPixel{190, 210}, ClientPixel{300, 100}}) {
        SCOPED_TRACE(testing::Message() << pixel.x << ", " << pixel.y);
        EXPECT_EQ(square.PixelOf(square.ChromaticityAt(pixel.x, pixel.y)), pixel);
    }
    EXPECT_TRUE(square.SetColour(kD65WhitePoint));
    EXPECT_EQ(square.Marker(), square.PixelOf(kD65WhitePoint));
    // SetColour returns whether the colour changed, so giving it the same point again answers
    // false.
    EXPECT_FALSE(square.SetColour(kD65WhitePoint));

    const ClientPixel before = square.Marker();
    // Cleared first, so that the dirty flag found below can only come from the resize.
    square.SetBackgroundDirty(false);
    square.Resize(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(square.IsBackgroundDirty());
    EXPECT_EQ(square.Marker(), square.PixelOf(kD65WhitePoint));
    EXPECT_NE(square.Marker(), before);

    // x and y each move it along one axis.
    EXPECT_TRUE(square.SetX(0.4));
    EXPECT_NEAR(square.GetColour().x, 0.4, 1e-12);
    EXPECT_TRUE(square.SetY(0.4));
    EXPECT_NEAR(square.GetColour().y, 0.4, 1e-12);
}

TEST(SquareLCHabColourCtrlModelTest, AColourTemperatureLandsOnThePlanckianLocus)
{
    CSquareLCHabColourCtrlModel square = Square();
    square.SetMirek(370);
    double x = 0;
    double y = 0;
    // 370 mirek is 1,000,000 / 370, about 2703 K. The conversion has to succeed, or x and y would
    // still be the zeros they start with.
    ASSERT_TRUE(MirekToXY(370, x, y));
    EXPECT_NEAR(square.GetColour().x, x, 1e-3);
    EXPECT_NEAR(square.GetColour().y, y, 1e-3);
}

} // namespace

/*
 * Checks a chart point's starting state, the conversion of kelvin to a limited mirek value, and
 * the display colour that SetColour derives from the colour diagram. The last part is skipped
 * without the program's resources or picture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/ColourValue.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/charts/ChartPoint.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

namespace {

uint16_t MirekOf(const ColourValue& value)
{
    // GetX gives a temperature as a fraction of 65536; rounding keeps a tiny floating-point error
    // from dropping the result by one.
    return static_cast<uint16_t>(std::lround(value.GetX() * 65536.0));
}

TEST(ChartPoint, ANewPointIsAnXYPointAtZeroWithoutADisplayColour)
{
    const ChartPoint point(3.5, 42);
    EXPECT_EQ(point.x, 3.5);
    EXPECT_EQ(point.y, 42);
    EXPECT_EQ(point.colour.GetKind(), kColourXY);
    EXPECT_EQ(point.colour.GetX(), 0);
    EXPECT_EQ(point.colour.GetY(), 0);
    EXPECT_EQ(point.displayColour, ChartPoint::kNoDisplayColour);
    EXPECT_FALSE(point.signFlag);
    EXPECT_EQ(point.pointType, 0);
}

TEST(ChartPoint, KelvinBecomesALimitedMirekValue)
{
    struct Case {
        double kelvin;
        uint16_t mirek;
    };
    // Mirek is 1000000 / kelvin, cut off to a whole number and held within 20..600: 1667 gives
    // 599.88 and so 599, and 100000 gives 10 and so 20. Zero, negative and NaN input ends at 600.
    const Case cases[] = {
        {2700, 370},   {2700.9, 370}, {100000, 20}, {1000, 600}, {0, 600},  {0.9, 600},
        {-2700, 600},  {NAN, 600},    {1e300, 20},  {1666, 600}, {1667, 599}, {50000, 20},
    };
    for (const Case& c : cases) {
        ColourValue value;
        // Starts as an xy colour, so the checks prove that the kind changes and the old y is
        // cleared.
        value.SetXY(0.3, 0.3);
        DoubleToNetU16(value, c.kelvin);
        EXPECT_EQ(value.GetKind(), kColourTemperature) << c.kelvin;
        EXPECT_EQ(MirekOf(value), c.mirek) << c.kelvin;
        EXPECT_EQ(value.GetY(), 0) << c.kelvin;
    }
}

TEST(ChartPoint, TheDisplayColourComesFromTheDiagramAsOpaqueArgb)
{
    if (ProgramPictureResources::ProgramFolder().empty())
        GTEST_SKIP() << "no program resources beside the tests";
    const CCieDiagram& diagram = ProgramCieDiagram();
    if (diagram.GetColourAtXY(0.72, 0.27) == CLR_INVALID)
        GTEST_SKIP() << "the diagram was made without its picture";

    ChartPoint point;
    ColourValue red;
    red.SetXY(0.72, 0.27);
    point.SetColour(red);
    EXPECT_EQ(point.colour.GetWord(), red.GetWord());
    EXPECT_EQ(point.displayColour >> 24, 0xFFu);
    EXPECT_GT(point.displayColour >> 16 & 0xFF, 200u) << std::hex << point.displayColour;
    EXPECT_LT(point.displayColour & 0xFF, 60u) << std::hex << point.displayColour;

    ColourValue warm;
    warm.SetMirek(550);
    point.SetColour(warm);
    EXPECT_EQ(point.displayColour >> 24, 0xFFu);
    EXPECT_GT(point.displayColour >> 16 & 0xFF, point.displayColour & 0xFF) << "a warm white is redder than blue";

    ColourValue ignore;
    ignore.SetWord(0xFF);
    point.SetColour(ignore);
    // A colour word of kind 0xFF gives opaque black, not kNoDisplayColour's role of a point never
    // coloured.
    EXPECT_EQ(point.displayColour, 0xFF000000u);
}

} // namespace

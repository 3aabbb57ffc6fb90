/*
 * Checks what the colour sample paints in its two halves and which presses ask for the first
 * colour back, on the model alone without a widget. Small helpers build a ColourValue of one sort,
 * the tests pass it to the before and after setters, and the paint of each half is read back.
 * Expected colours are looked up in the shared CIE diagram, so its picture has to be loaded before
 * the case table is built.
 */
#include "ui/colour/CCTSampleModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CieDiagram.h"

namespace {

using Fill = CCCTSampleModel::HalfPaint::Fill;

ColourValue OfKind(uint8_t kind)
{
    ColourValue colour;
    colour.SetWord(kind);
    return colour;
}

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

ColourValue XY(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

TEST(CCTSampleModelTest, EachHalfShowsItsColourOrMarksThatThereIsNone)
{
    ASSERT_TRUE(LoadDiagramPicture());
    const CCieDiagram& diagram = GetCieDiagram();
    const ColourValue red = XY(0.6, 0.33);
    struct Case {
        const char* what;
        ColourValue colour;
        Fill top;
        Fill bottom;
        uint32_t shown;
    };
    // The chromaticity row looks its colour up with the coordinates read back from red, not with
    // 0.6 and 0.33, because storing them may round them slightly.
    const std::vector<Case> cases = {
        {"a chromaticity", red, Fill::kColour, Fill::kColour, diagram.GetColourAtXY(red.GetX(), red.GetY())},
        {"a colour temperature", Mirek(370), Fill::kColour, Fill::kColour, diagram.GetColourAtTemperature(370)},
        {"ignore the colour", OfKind(kColourIgnore), Fill::kCrossed, Fill::kCrossed, 0},
        {"no colour: only the first colour is marked", OfKind(kColourNone), Fill::kCrossed, Fill::kNone, 0},
        {"a kind the sample cannot show", OfKind(kColourRGBWAF), Fill::kNone, Fill::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCCTSampleModel sample;
        sample.SetBeforeColour(c.colour);
        sample.SetAfterColour(c.colour);
        EXPECT_EQ(sample.TopHalf(), (CCCTSampleModel::HalfPaint{c.top, c.shown}));
        EXPECT_EQ(sample.BottomHalf(), (CCCTSampleModel::HalfPaint{c.bottom, c.shown}));
    }
    // The two colours of the temperature are not the same, so the table
    // reads the mirek and not some other word.
    EXPECT_NE(diagram.GetColourAtTemperature(370), diagram.GetColourAtTemperature(153));
}

// A fresh sample has its bottom half crossed, while an after colour set to kColourNone leaves that
// half unfilled, so the starting state must not be replaced by that kind.
TEST(CCTSampleModelTest, BothHalvesStartWithoutColourAndTheAfterPointIsAChromaticity)
{
    CCCTSampleModel sample;
    EXPECT_EQ(sample.TopHalf().fill, Fill::kCrossed);
    EXPECT_EQ(sample.BottomHalf().fill, Fill::kCrossed);

    sample.SetBeforeColour(Mirek(250));
    sample.SetAfterPoint(0.45, 0.41);
    EXPECT_EQ(sample.AfterColour().GetKind(), kColourXY);
    EXPECT_NEAR(sample.AfterColour().GetX(), 0.45, 1.0 / 65536);
    EXPECT_NEAR(sample.AfterColour().GetY(), 0.41, 1.0 / 65536);
    EXPECT_EQ(sample.BeforeColour().GetKind(), kColourTemperature);
}

// The split lies at height / 2 rounded down: with 41 rows it is 20, so row 19 restores and row 20
// does not. Row -1, above the sample, restores nothing.
TEST(CCTSampleModelTest, OnlyAPressOnTheTopHalfAsksForTheFirstColour)
{
    struct Case {
        int row;
        int height;
        bool restores;
    };
    const std::vector<Case> cases = {
        {0, 40, true}, {19, 40, true}, {20, 40, false}, {39, 40, false}, {20, 41, false}, {19, 41, true}, {-1, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " of " << c.height);
        EXPECT_EQ(CCCTSampleModel::PressRestoresBefore(c.row, c.height), c.restores);
    }
}

} // namespace

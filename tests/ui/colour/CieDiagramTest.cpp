// The CIE diagram's display colours: which pixel a chromaticity, a colour
// temperature or a colour value reads (over a picture whose pixels name their
// own column and row), what lies outside the picture, and the picture the
// build draws for the program.
#include "ui/colour/CieDiagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "foundation/ColourValue.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

namespace {

constexpr int kWidth = 838;
constexpr int kHeight = 934;

// A picture of the program's size whose every pixel holds its column in the
// upper twelve bits of its colour and its row in the lower twelve.
Picture PositionPicture()
{
    Picture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
            picture.pixels[static_cast<size_t>(row) * kWidth + column] =
                0xFF000000u | static_cast<uint32_t>(column) << 12 | static_cast<uint32_t>(row);
    return picture;
}

struct Position {
    int column;
    int row;
    bool operator==(const Position&) const = default;
};

// The pixel a colour word came from, read back from a PositionPicture colour.
Position PositionOf(uint32_t colour)
{
    const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    return {static_cast<int>(rgb >> 12), static_cast<int>(rgb & 0xFFF)};
}

std::ostream& operator<<(std::ostream& out, const Position& p)
{
    return out << "(" << p.column << ", " << p.row << ")";
}

ColourValue FromWord(uint64_t word)
{
    ColourValue colour;
    colour.SetWord(word);
    return colour;
}

// A colour value with bytes 2-3 and 4-5 given (network order), byte 0 the kind.
ColourValue Record(uint8_t kind, uint16_t first, uint16_t second)
{
    return FromWord(uint64_t{kind} | uint64_t{static_cast<uint8_t>(first >> 8)} << 16 |
                    uint64_t{static_cast<uint8_t>(first)} << 24 | uint64_t{static_cast<uint8_t>(second >> 8)} << 32 |
                    uint64_t{static_cast<uint8_t>(second)} << 40);
}

uint32_t Grey(uint32_t value) { return value | value << 8 | value << 16; }

class CieDiagramTest : public ::testing::Test {
protected:
    CCieDiagram diagram{PositionPicture()};
};

TEST_F(CieDiagramTest, AChromaticityReadsTheNearestPixelFromTheTopLeft)
{
    struct Case {
        double x;
        double y;
        Position pixel;
    } cases[] = {
        {0.0, 0.0, {0, 0}},                   // row 0 is y 0
        {0.3125, 0.328125, {327, 341}},       // 327.34 and 340.52 rounded
        {0.7995, 0.8995, {837, 933}},         // the last column and row
        {-0.0004, -0.0004, {0, 0}},           // within half a pixel of the edge
        {0.4, 0.9 * 100 / kHeight, {419, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionOf(diagram.GetColourAtXY(c.x, c.y)), c.pixel) << c.x << ", " << c.y;
}

TEST_F(CieDiagramTest, APointOffThePictureOrNoNumberHasNoColour)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        double x;
        double y;
    } cases[] = {
        {0.8, 0.9},   {0.7996, 0.3},  {0.3, 0.89952}, {-0.00048, 0.3}, {0.3, -0.00049}, {nan, 0.3},
        {0.3, nan},   {inf, 0.3},     {0.3, -inf},    {huge, 0.3},     {0.3, -huge},    {1e12, 1e12},
        {-3e9, 0.3},  {0.3, 5e9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diagram.GetColourAtXY(c.x, c.y), CLR_INVALID) << c.x << ", " << c.y;

    const CCieDiagram empty{Picture{}};
    EXPECT_EQ(empty.GetColourAtXY(0.3, 0.3), CLR_INVALID);
    EXPECT_EQ(empty.GetColourAtTemperature(150), CLR_INVALID);
}

TEST_F(CieDiagramTest, AColourTemperatureReadsItsPlanckianPointAndOutsideTheTableIsBlack)
{
    // 150 mirek lies at x 0.311005630, y 0.321163713.
    EXPECT_EQ(PositionOf(diagram.GetColourAtTemperature(150)), (Position{326, 333}));
    for (double mirek : {700.0, 600.2, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(diagram.GetColourAtTemperature(mirek), 0u) << mirek;
}

TEST_F(CieDiagramTest, AColourValueShowsItsPointItsTemperatureOrAGreyOfTheLevel)
{
    struct Case {
        const char* what;
        ColourValue colour;
        uint16_t level;
        std::optional<Position> pixel; // else the colour below
        uint32_t colourWord;
    } cases[] = {
        {"no colour, off", Record(kColourNone, 0, 0), 0, {}, Grey(100)},
        {"no colour, half", Record(kColourNone, 0, 0), 25600, {}, Grey(170)},
        {"no colour, full", Record(kColourNone, 0, 0), 51200, {}, Grey(240)},
        {"beyond full wraps", Record(kColourNone, 0, 0), 65535, {}, Grey(23)},
        {"ignore colour", Record(kColourIgnore, 0, 0), 51200, {}, Grey(240)},
        {"primary kind", Record(kColourPrimaryN, 0x5000, 0x5400), 0, {}, Grey(100)},
        {"xy", Record(kColourXY, 0x5000, 0x5400), 0, Position{327, 341}, 0},
        {"xy whatever the level", Record(kColourXY, 0x5000, 0x5400), 51200, Position{327, 341}, 0},
        {"temperature", Record(kColourTemperature, 150, 0), 0, Position{326, 333}, 0},
        {"temperature too warm", Record(kColourTemperature, 700, 0), 0, {}, 0},
    };
    for (const Case& c : cases) {
        const uint32_t colour = diagram.GetDisplayColour(c.colour, c.level);
        if (c.pixel)
            EXPECT_EQ(PositionOf(colour), *c.pixel) << c.what;
        else
            EXPECT_EQ(colour, c.colourWord) << c.what;
    }
}

// The colour word's red, green and blue.
struct Rgb {
    int red;
    int green;
    int blue;
};
Rgb RgbOf(uint32_t colour)
{
    return {static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour >> 16 & 0xFF)};
}

TEST(CieDiagram, TheProgramsPictureCoversThePlaneInItsColours)
{
    if (ProgramPictureResources::ProgramFolder().empty())
        GTEST_SKIP() << "no program resources beside the tests";
    const CCieDiagram& diagram = ProgramCieDiagram();

    ASSERT_EQ(diagram.Width(), kWidth);
    ASSERT_EQ(diagram.Height(), kHeight);
    EXPECT_EQ(&diagram, &GetCieDiagram());
    // Every pixel has a colour, outside the spectral locus too.
    for (uint32_t pixel : diagram.GetPicture().pixels)
        ASSERT_EQ(pixel >> 24, 0xFFu);

    const Rgb white = RgbOf(diagram.GetColourAtXY(0.31271, 0.32902));
    EXPECT_GT(white.red, 150);
    EXPECT_GT(white.green, 200);
    EXPECT_GT(white.blue, white.red) << "a bluish white at D65";

    struct Case {
        const char* what;
        double x;
        double y;
        bool (*holds)(const Rgb&);
    } cases[] = {
        {"red end", 0.72, 0.27, [](const Rgb& c) { return c.red > 200 && c.green < 60 && c.blue < 60; }},
        {"violet end", 0.17, 0.01, [](const Rgb& c) { return c.blue > 200 && c.green < 60 && c.red < c.blue; }},
        {"top", 0.1, 0.8, [](const Rgb& c) { return c.green > 200 && c.red < 60 && c.blue < 60; }},
        {"1667 K", 0.565080429, 0.402714477,
         [](const Rgb& c) { return c.red > 200 && c.green > 60 && c.green < c.red && c.blue < c.green; }},
    };
    for (const Case& c : cases) {
        const uint32_t colour = diagram.GetColourAtXY(c.x, c.y);
        ASSERT_NE(colour, CLR_INVALID) << c.what;
        const Rgb rgb = RgbOf(colour);
        EXPECT_TRUE(c.holds(rgb)) << c.what << ": " << rgb.red << ", " << rgb.green << ", " << rgb.blue;
    }
    EXPECT_EQ(diagram.GetColourAtTemperature(600), diagram.GetColourAtXY(0.565080429, 0.402714477));
}

} // namespace

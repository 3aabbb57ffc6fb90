// The scene table's cell texts: how levels and colours read, and what a
// typed or pasted text writes into a cell.
#include "ui/grids/SceneCellText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using T = SceneCellText;

ColourValue XY(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

TEST(SceneCellTextTest, LevelsReadAsPercentagesAndCodes)
{
    struct Case {
        uint16_t level;
        bool decimals;
        const char* text;
    } cases[] = {
        {51200, false, "100"}, {51200, true, "100.0"}, {19200, false, "37.5"}, {19200, true, "37.5"},
        {25600, false, " 50"}, {0, false, "  0"},      {51201, false, "L"},    {51202, false, "*"},
        {0xFFFF, false, "*"},  {0xFFFE, false, "N"},   {0xFFFD, false, "-"},   {60000, false, "?60000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::FormatLevel(c.level, c.decimals), c.text) << c.level << " decimals " << c.decimals;
}

TEST(SceneCellTextTest, ColoursReadByKind)
{
    ColourValue ignore;
    ignore.SetWord(0xFF);
    EXPECT_EQ(T::FormatColour(ColourValue()), "-,-,-");
    EXPECT_EQ(T::FormatColour(XY(0.31, 0.33)), "0.31,0.33,-");
    EXPECT_EQ(T::FormatColour(Mirek(400)), "-,-,2500");
    EXPECT_EQ(T::FormatColour(ignore), "*,*,-");
    ColourValue kelvin;
    kelvin.SetKelvin(2700);
    EXPECT_EQ(T::FormatColour(kelvin), "-,-,2700");
}

TEST(SceneCellTextTest, TypedAndPastedLevels)
{
    const ColourValue none;
    struct Case {
        const char* text;
        uint16_t current;
        bool pasted;
        int32_t parts;
        uint16_t level;
    } cases[] = {
        {"50", 0, false, 1, 25600},       // typed
        {"150", 0, true, 1, 51200},       // a pasted level is clamped
        {"-20", 9000, true, 1, 0},        // and so is one below 0
        {"", 9000, false, 1, 0},          // an empty text reads 0
        {"*", 9000, false, 1, 51202},     // deleting names no level, whatever the parts
        {"*", 9000, false, 0, 51202},
        {"L", 0, false, 1, 51201},        {"l", 0, true, 1, 51201},
        {"37.5", 0, false, 1, 19200},
        {"50", 0xFFFD, false, 1, 0xFFFD}, // a device without level data keeps it
        {"50", 7, true, 2, 7},            // a colour paste leaves a plain level alone
        {"50,60", 7, true, 3, 7},         // one comma names nothing
        {"50,1,2,3,4", 7, true, 3, 7},    // nor do four
        {"nan", 9000, false, 1, 9000},    // no finite number: the level stays
        {"inf", 9000, true, 1, 9000},
        {"1e999", 9000, true, 1, 9000},
        {"-1e999", 9000, true, 1, 9000},
    };
    for (const Case& c : cases) {
        const T::Write write = T::Apply(c.text, c.current, none, c.pasted, c.parts);
        EXPECT_EQ(write.level, c.level) << '"' << c.text << "\" parts " << c.parts;
        EXPECT_EQ(write.changed, c.level != c.current) << c.text;
    }
}

TEST(SceneCellTextTest, PastedLevelAndColourTogether)
{
    const ColourValue none;
    const T::Write both = T::Apply("40,0.31,0.33,-", 0, none, true, 3);
    EXPECT_EQ(both.level, 20480);
    EXPECT_EQ(both.colour.GetWord(), XY(0.31, 0.33).GetWord());

    const T::Write levelOnly = T::Apply("40,0.31,0.33,-", 0, none, true, 1);
    EXPECT_EQ(levelOnly.level, 20480);
    EXPECT_EQ(levelOnly.colour.GetKind(), kColourNone);

    // Typing never writes a colour.
    const T::Write typed = T::Apply("40,0.31,0.33,-", 0, none, false, 3);
    EXPECT_EQ(typed.colour.GetKind(), kColourNone);

    const T::Write colourOnly = T::Apply("40,-,-,2500", 5000, none, true, 2);
    EXPECT_EQ(colourOnly.level, 5000);
    EXPECT_EQ(colourOnly.colour.GetWord(), Mirek(400).GetWord());
}

TEST(SceneCellTextTest, PastedColourFields)
{
    const ColourValue warm = Mirek(300);
    struct Case {
        const char* text;
        uint64_t word;
    } cases[] = {
        {"-,-,2500", Mirek(400).GetWord()},
        {"0.31,0.33,-", XY(0.31, 0.33).GetWord()},
        {"0.31,0.33,2500", Mirek(400).GetWord()}, // a temperature wins over x and y
        {"-,-,-", warm.GetWord()},                // no colour named: it stays
        {"0.31,-,-", warm.GetWord()},
        // The ignore kind keeps the other bytes.
        {"*,*,-", (warm.GetWord() & ~uint64_t{0xFF}) | 0xFF},
        {"-,-,0", warm.GetWord()},   // 0 K names no temperature
        {"-,-,abc", warm.GetWord()}, // nor does a word
        {"-,-,100", Mirek(600).GetWord()},
        {"-,-,100000", Mirek(20).GetWord()},
    };
    for (const Case& c : cases) {
        const T::Write write = T::Apply(c.text, 9000, warm, true, 2);
        EXPECT_EQ(write.colour.GetWord(), c.word) << c.text;
        EXPECT_EQ(write.level, 9000) << c.text;
        EXPECT_EQ(write.changed, c.word != warm.GetWord()) << c.text;
    }
    // Without the colour part bit nothing of it is read.
    EXPECT_EQ(T::Apply("-,-,2500", 9000, warm, true, 1).colour.GetWord(), warm.GetWord());
}

TEST(SceneCellTextTest, TypedCharactersAndTexts)
{
    struct CharCase {
        char32_t in;
        bool valid;
        char32_t out;
    } chars[] = {
        {U'7', true, U'7'}, {U'.', true, U'.'},  {U'*', true, U'*'},  {U'L', true, U'L'},
        {U'd', true, U'*'}, {U'l', true, U'L'},  {U'x', false, U'x'}, {U',', false, U','},
        {U'-', false, U'-'}, {U' ', false, U' '}, {U'D', false, U'D'},
    };
    for (const CharCase& c : chars) {
        char32_t character = c.in;
        EXPECT_EQ(T::IsCellCharValid(&character), c.valid) << static_cast<uint32_t>(c.in);
        EXPECT_EQ(character, c.out);
    }

    struct TextCase {
        const char* text;
        bool valid;
    } texts[] = {
        {"*", true},   {"100", true},  {"150", false}, {"101", false}, {"", true},
        {"99.9", true}, {"100.5", true}, {"*5", false}, {"5*", false},  {"L", true},
        {"000000000000000000050", true}, {"99999999999999999999", false},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(T::IsCellTextValid(c.text), c.valid) << '"' << c.text << '"';
}

} // namespace

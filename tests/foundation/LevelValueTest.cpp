/*
 * Checks LevelValue's text, arc and byte forms against fixed numbers. The cases imply a scale on
 * which 51200 is full and 512 is one percent, with values above 51200 read as special values
 * instead of percentages. CaptureLog runs first where a test looks at asserts, because they are
 * read back from the captured lines.
 */
#include "foundation/LevelValue.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

TEST(LevelValue, ShowsPercentagesAndTheSpecialValues)
{
    CaptureLog();
    struct Case {
        uint16_t level;
        const char* text;
        const char* wholeText;
    };
    // wholeText pads whole percentages to three places: 2560 / 512 = 5 gives "  5". A level with a
    // remainder keeps one decimal, so 25601 gives "50.0" and not " 50".
    const Case cases[] = {
        {0, "0.0", "  0"},
        {1, "0.0", "0.0"},
        {256, "0.5", "0.5"},
        {2560, "5.0", "  5"},
        {25600, "50.0", " 50"},
        {25601, "50.0", "50.0"},
        {38400, "75.0", " 75"},
        {51199, "100.0", "100.0"},
        {51200, "100.0", "100"},
        {51201, "L", "L"},
        {51202, "*", "*"},
        {51840, "Off", "Off"},
        {51841, "Max", "Max"},
        {51842, "Min", "Min"},
        {51843, "Fail Level", "Fail Level"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelValue(c.level).ToText(false), c.text) << c.level;
        EXPECT_EQ(LevelValue(c.level).ToText(true), c.wholeText) << c.level;
    }
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(LevelValue, AnUnknownSpecialValueIsShownTwiceAndReported)
{
    CaptureLog();
    EXPECT_EQ(LevelValue(51203).ToText(false), "?? 51203 C803");
    EXPECT_EQ(LevelValue(65535).ToText(true), "?? 65535 FFFF");
    EXPECT_EQ(LevelValue(51839).ToText(true), "?? 51839 CA7F");
    EXPECT_EQ(LinesContaining("Assert in file LevelValue").size(), 3u);
}

TEST(LevelValue, ConvertsToTheArcLevel)
{
    EXPECT_EQ(LevelValue(25600).ToArc(false), 229);
    EXPECT_EQ(LevelValue(25600).ToArc(true), 127);
}

TEST(LevelValue, ScalesToAByte)
{
    struct Case {
        uint16_t level;
        unsigned byte;
    };
    // 200 * 255 / 51200 is just under 1 and 201 just over, so these rows fix rounding down.
    const Case cases[] = {
        {0, 0}, {200, 0}, {201, 1}, {25600, 127}, {51000, 254}, {51200, 255},
        // Special values lie above full scale: they must not wrap past 255.
        {kLevelMask, 255}, {kLevelMax, 255}, {kLevelFail, 255}, {0xFFFF, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelValue::ToByte(c.level), c.byte) << c.level;
}

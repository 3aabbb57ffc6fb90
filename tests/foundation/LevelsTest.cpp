/*
 * Checks LevelToArc and the table from BuildLevelToArcTable, which run the DALI dimming curve
 * backwards from light to arc level. Ordinary levels must pass without an assert, while the
 * special levels tested other than 51201 and 51202 log one and come back unchanged.
 */
#include "foundation/Levels.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

TEST(Levels, LevelToArcFollowsTheDaliCurveOrTheLine)
{
    CaptureLog();
    struct Case {
        uint16_t level;
        bool linear;
        uint16_t arc;
    };
    // The linear way is level * 254 / 51200 rounded down, so 51199 gives 253; on the curve the
    // lowest non-zero level already gives 1.
    const Case cases[] = {
        {0, false, 0},       {0, true, 0},        {1, false, 1},       {1, true, 0},
        {51, false, 1},      {52, false, 2},      {53, false, 2},      {54, false, 3},
        {12800, false, 203}, {12801, false, 204}, {25600, false, 229}, {38400, false, 243},
        {49821, false, 253}, {49822, false, 254}, {51200, false, 254}, {25600, true, 127},
        {51199, true, 253},  {51200, true, 254},  {51201, false, 255}, {51201, true, 255},
        {51202, false, 255}, {51202, true, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelToArc(c.level, c.linear), c.arc) << c.level << (c.linear ? " linear" : "");
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST(Levels, OtherSpecialLevelsAreReportedAndAnsweredUnchanged)
{
    CaptureLog();
    EXPECT_EQ(LevelToArc(51840, false), 51840);
    EXPECT_EQ(LevelToArc(51203, true), 51203);
    EXPECT_EQ(LevelToArc(65535, false), 65535);
    EXPECT_EQ(LinesContaining("Assert in file Levels line").size(), 3u);
}

TEST(Levels, TheTableGivesTheSmallestArcLevelWithEnoughLight)
{
    const auto& table = BuildLevelToArcTable();
    EXPECT_EQ(&table, &kDaliArcLevelFromLight);
    // Both ends of a step are checked: the curve's own value for arc, and the value one above that
    // of arc - 1, must both give arc.
    for (unsigned arc = 1; arc <= 254; ++arc) {
        EXPECT_EQ(table[kDaliLogCurve[arc]], arc);
        EXPECT_EQ(table[kDaliLogCurve[arc - 1] + 1u], arc);
    }
}

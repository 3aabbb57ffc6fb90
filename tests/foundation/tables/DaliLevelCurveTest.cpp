#include "foundation/tables/DaliLevelCurve.h"
#include "foundation/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/Concurrency.h"

namespace {

// IEC 62386-102, in light-level units, computed here with the library's pow.
long StandardCurve(int arc) { return std::lround(512.0 * std::pow(10.0, 3.0 * (arc - 1) / 253.0 - 1.0)); }

bool IsPinned(int arc) { return arc == 203 || arc == 229 || arc == 243; }

} // namespace

TEST(DaliLevelCurve, EveryUnpinnedEntryFollowsTheStandardCurve)
{
    for (int arc = 1; arc <= 254; ++arc) {
        if (!IsPinned(arc)) {
            EXPECT_EQ(kDaliLogCurve[arc], StandardCurve(arc)) << arc;
        }
    }
    EXPECT_EQ(kDaliLogCurve[0], 0);
}

TEST(DaliLevelCurve, PinnedEntriesHoldRoundPercentagesInsteadOfTheFormula)
{
    struct Case {
        int arc;
        uint16_t pinned;
        long formula;
    };
    const Case cases[] = {{203, 12800, 12721}, {229, 25600, 25872}, {243, 38400, 37917}};
    for (const Case& c : cases) {
        EXPECT_EQ(kDaliLogCurve[c.arc], c.pinned) << c.arc;
        EXPECT_EQ(StandardCurve(c.arc), c.formula) << c.arc;
    }
    // The mask arc level repeats full light.
    EXPECT_EQ(kDaliLogCurve[255], 51200);
}

TEST(DaliLevelCurve, TellingRows)
{
    const std::pair<int, uint16_t> rows[] = {
        {1, 51},      {2, 53},      {3, 54},      {4, 56},      {5, 57},      {10, 65},     {50, 195},
        {85, 507},    {86, 521},    {100, 764},   {127, 1597},  {128, 1641},  {150, 2993},  {169, 5028},
        {170, 5167},  {200, 11721}, {202, 12379}, {204, 13073}, {228, 25175}, {230, 26588}, {242, 36896},
        {244, 38967}, {250, 45903}, {251, 47173}, {252, 48479}, {253, 49821}, {254, 51200},
    };
    for (const auto& [arc, light] : rows)
        EXPECT_EQ(kDaliLogCurve[arc], light) << arc;
}

TEST(DaliLevelCurve, CurveRisesStrictlyWithStepsFromOneTo1504)
{
    int smallest = 1 << 30;
    int largest = 0;
    for (int arc = 1; arc <= 254; ++arc) {
        ASSERT_GT(kDaliLogCurve[arc], kDaliLogCurve[arc - 1]) << arc;
        if (arc >= 2) {
            const int step = kDaliLogCurve[arc] - kDaliLogCurve[arc - 1];
            smallest = std::min(smallest, step);
            largest = std::max(largest, step);
        }
    }
    EXPECT_EQ(smallest, 1);
    EXPECT_EQ(largest, 1504);
    EXPECT_EQ(kDaliLogCurve[243] - kDaliLogCurve[242], 1504); // the step up to the pinned 75 %
}

TEST(DaliLevelCurve, InverseGivesTheSmallestArcLevelWithAtLeastThatLight)
{
    ASSERT_EQ(kDaliArcLevelFromLight.size(), 51201u);
    int arc = 0;
    for (int light = 0; light <= 51200; ++light) {
        while (kDaliLogCurve[arc] < light)
            ++arc;
        ASSERT_EQ(kDaliArcLevelFromLight[light], arc) << light;
    }
}

TEST(DaliLevelCurve, LightLevelToArcLevel)
{
    const std::pair<uint16_t, uint8_t> cases[] = {
        {0, 0},       {1, 1},       {51, 1},      {52, 2},      {53, 2},      {54, 3},
        {55, 4},      {12799, 203}, {12800, 203}, {12801, 204}, {25600, 229}, {38400, 243},
        {49821, 253}, {49822, 254}, {51200, 254},
    };
    for (const auto& [light, arc] : cases) {
        EXPECT_EQ(kDaliArcLevelFromLight[light], arc) << light;
        EXPECT_EQ(ArcLevelFromLight(light), arc) << light;
    }
}

TEST(DaliLevelCurve, EveryArcLevelSurvivesTheRoundTrip)
{
    for (int arc = 0; arc <= 254; ++arc)
        EXPECT_EQ(kDaliArcLevelFromLight[kDaliLogCurve[arc]], arc) << arc;
    for (uint16_t light : {12800, 25600, 38400})
        EXPECT_EQ(kDaliLogCurve[kDaliArcLevelFromLight[light]], light);
}

TEST(DaliLevelCurve, SpecialLevelsHaveNoArcLevelOfTheCurve)
{
    CaptureLog();
    for (uint16_t special : {51201, 51202, 51840, 65535}) {
        EXPECT_EQ(ArcLevelFromLight(special), 255) << special;
    }
    EXPECT_EQ(LinesContaining("Assert in file DaliLevelCurve").size(), 4u);
}

TEST(DaliLevelCurve, ThreadsReadingAtOnceGetTheSameAnswers)
{
    auto answers = [] {
        std::vector<uint32_t> out;
        for (uint32_t light = 0; light <= 51200; light += 7) {
            const uint8_t arc = ArcLevelFromLight(static_cast<uint16_t>(light));
            out.push_back(arc << 16 | kDaliLogCurve[arc]);
        }
        return out;
    };
    const std::vector<uint32_t> expected = answers();
    for (const auto& result : RunOnThreadsTogether(8, answers))
        EXPECT_EQ(result, expected);
}

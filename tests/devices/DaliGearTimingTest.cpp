#include "devices/DaliGearTiming.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kOne = CHiResDALI::kOne;

TEST(DaliGearTimingTest, FadeTimesAreTheStandardsInMilliseconds)
{
    EXPECT_EQ(DaliFadeTimeMs(0), 0u);
    for (uint32_t n = 1; n <= 15; ++n) {
        const double expected = 500.0 * std::sqrt(std::pow(2.0, n));
        EXPECT_NEAR(DaliFadeTimeMs(n), expected, 0.5) << "fade time " << n;
    }
    EXPECT_EQ(DaliFadeTimeMs(16), DaliFadeTimeMs(15));
    EXPECT_EQ(DaliFadeTimeMs(255), 90510u) << "an unset fade time counts as the longest";
}

TEST(DaliGearTimingTest, UpDownStepsAreTwoHundredMillisecondsOfTheFadeRate)
{
    // Fade rate n: 506 / sqrt(2^n) steps a second, to two percent; rate 0
    // moves as rate 1.
    for (uint32_t n = 0; n <= 15; ++n) {
        const double steps = 0.2 * 506.0 / std::sqrt(std::pow(2.0, n == 0 ? 1 : n));
        const double table = DaliUpDownStep(n).GetRaw() / double(kOne);
        EXPECT_NEAR(table, steps, steps * 0.02) << "fade rate " << n;
    }
    EXPECT_EQ(DaliUpDownStep(16).GetRaw(), 0x8F0A3D7u);
    EXPECT_EQ(DaliUpDownStep(255).GetRaw(), 0x8F0A3D7u) << "an unset rate moves as rate 7";
}

} // namespace

#include "devices/HiResDALI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "devices/DaliFrame.h"
#include "devices/DaliGearTiming.h"

namespace {

constexpr uint32_t kOne = CHiResDALI::kOne;

CHiResDALI Raw(uint32_t raw)
{
    return CHiResDALI::FromRaw(raw);
}

TEST(HiResDALITest, LevelBytesAndRawValuesNeverPassTheTop)
{
    EXPECT_EQ(CHiResDALI().GetRaw(), 0xFE000000u) << "a gear starts at its top level";
    EXPECT_EQ(CHiResDALI(1).GetRaw(), kOne);
    EXPECT_EQ(CHiResDALI(254).GetRaw(), 0xFE000000u);
    EXPECT_EQ(CHiResDALI(255).GetRaw(), 0xFE000000u) << "the mask byte is the top level";
    EXPECT_EQ(CHiResDALI(0x1FF).GetRaw(), 0xFE000000u);
    EXPECT_EQ(Raw(0xFE000001).GetRaw(), 0xFE000000u);
    EXPECT_EQ(Raw(0xFFFFFFFF).GetRaw(), 0xFE000000u);
    CHiResDALI level(10);
    level.SetLevel(200);
    EXPECT_EQ(level.Round(), 200);
    CHiResDALI copy = level;
    EXPECT_EQ(copy, level);
}

TEST(HiResDALITest, AddSaturatesAndSubtractStopsAtZero)
{
    struct Case {
        uint32_t value;
        uint32_t operand;
        uint32_t sum;
        uint32_t difference;
    };
    const Case cases[] = {
        {100 * kOne, kOne / 2, 100 * kOne + kOne / 2, 99 * kOne + kOne / 2},
        {250 * kOne, 4 * kOne, 0xFE000000, 246 * kOne},           // exactly the room left
        {250 * kOne, 0xFFFFFFFF, 0xFE000000, 0},                  // a huge operand wraps nothing
        {0xFE000000, 1, 0xFE000000, 0xFDFFFFFF},
        {kOne, kOne, 2 * kOne, 0},                                // exactly the value
        {kOne / 4, kOne / 2, kOne / 4 + kOne / 2, 0},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CHiResDALI sum = Raw(c.value);
        sum.Add(Raw(c.operand));
        EXPECT_EQ(sum.GetRaw(), c.sum) << std::hex << c.value << " + " << c.operand;
        CHiResDALI difference = Raw(c.value);
        difference.Subtract(Raw(c.operand));
        EXPECT_EQ(difference.GetRaw(), c.difference) << std::hex << c.value << " - " << c.operand;
    }
}

TEST(HiResDALITest, StepsStayWithinOneAndTheTop)
{
    struct Case {
        uint32_t value;
        uint32_t up;
        uint32_t down;
    };
    const Case cases[] = {
        {200 * kOne, 201 * kOne, 199 * kOne},
        {253 * kOne, 0xFE000000, 252 * kOne},          // 253.0 steps up to the top
        {253 * kOne - 1, 254 * kOne - 1, 252 * kOne - 1},
        {0xFE000000, 0xFE000000, 253 * kOne},
        {kOne, 2 * kOne, kOne},                        // the lowest on level stays on
        {kOne + kOne / 2, 2 * kOne + kOne / 2, kOne / 2},
        {kOne / 2, kOne + kOne / 2, kOne},
        {0, kOne, kOne},
    };
    for (const Case& c : cases) {
        CHiResDALI up = Raw(c.value);
        EXPECT_EQ(up.StepUp().GetRaw(), c.up) << std::hex << c.value;
        CHiResDALI down = Raw(c.value);
        EXPECT_EQ(down.StepDown().GetRaw(), c.down) << std::hex << c.value;
    }
}

TEST(HiResDALITest, RoundingOnOffAndTop)
{
    struct Case {
        uint32_t value;
        uint8_t rounded;
        bool on;
        bool atTop;
    };
    const Case cases[] = {
        {0, 0, false, false},
        {kOne / 2 - 1, 0, false, false},
        {kOne / 2, 1, true, false},
        {200 * kOne + kOne / 2 - 1, 200, true, false},
        {200 * kOne + kOne / 2, 201, true, false},
        {0xFD7FFFFF, 253, true, false},
        {0xFD800000, 254, true, true}, // 253.5
        {0xFE000000, 254, true, true},
    };
    for (const Case& c : cases) {
        const CHiResDALI level = Raw(c.value);
        EXPECT_EQ(level.Round(), c.rounded) << std::hex << c.value;
        EXPECT_EQ(level.IsOn(), c.on) << std::hex << c.value;
        EXPECT_EQ(level.IsOff(), !c.on) << std::hex << c.value;
        EXPECT_EQ(level.IsAtTop(), c.atTop) << std::hex << c.value;
    }
}

TEST(HiResDALITest, ComparisonsFollowTheRawValue)
{
    const CHiResDALI low = Raw(100 * kOne), high = Raw(100 * kOne + 1);
    EXPECT_TRUE(low < high);
    EXPECT_TRUE(high > low);
    EXPECT_FALSE(low > high);
    EXPECT_TRUE(low != high);
    EXPECT_FALSE(low == high);
    EXPECT_TRUE(CHiResDALI(100) == low);
}

TEST(DaliForwardFrameTest, AddressBytesNameTheirTargets)
{
    using Target = DaliForwardFrame::Target;
    struct Case {
        uint8_t address;
        Target target;
    };
    const Case cases[] = {
        {0x00, Target::Short}, {0x7F, Target::Short},    {0x80, Target::Group},   {0x9F, Target::Group},
        {0xA0, Target::Other}, {0xA1, Target::Special},  {0xA3, Target::Special}, {0xBD, Target::Special},
        {0xBE, Target::Other}, {0xBF, Target::Other},    {0xC1, Target::Other},   {0xFC, Target::Other},
        {0xFD, Target::Other}, {0xFE, Target::Broadcast}, {0xFF, Target::Broadcast},
    };
    for (const Case& c : cases)
        EXPECT_EQ((DaliForwardFrame{c.address, 0}.GetTarget()), c.target) << std::hex << int(c.address);
}

TEST(DaliForwardFrameTest, SelectionByShortAddressGroupAndBroadcast)
{
    constexpr uint8_t kShort = 17;
    constexpr uint16_t kGroups = (1u << 3) | (1u << 15);
    struct Case {
        uint8_t address;
        bool selected;
    };
    const Case cases[] = {
        {kShort * 2, true},          {kShort * 2 + 1, true},     {(kShort + 1) * 2, false}, {0x80 + 3 * 2 + 1, true},
        {0x80 + 15 * 2, true},       {0x80 + 4 * 2 + 1, false},  {0xFE, true},              {0xFF, true},
        {DaliSpecial::kDataTransferRegister, false}, {0xC1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ((DaliForwardFrame{c.address, 0}.Selects(kShort, kGroups)), c.selected) << std::hex << int(c.address);
    EXPECT_FALSE((DaliForwardFrame{kShort * 2, 0}.Selects(255, kGroups))) << "a gear without address";
    EXPECT_TRUE((DaliForwardFrame{kShort * 2, 0}.IsDirectArcPower()));
    EXPECT_FALSE((DaliForwardFrame{kShort * 2 + 1, 0}.IsDirectArcPower()));
}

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

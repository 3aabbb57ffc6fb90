#include "devices/HiResDALI.h"

#include <gtest/gtest.h>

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

} // namespace

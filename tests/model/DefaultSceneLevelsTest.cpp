#include "model/DefaultSceneLevels.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DefaultSceneLevels, BlockIsTheMaskLevelInNetworkOrderForEverySceneCode)
{
    // What a device's node field 4 holds after its set-up copies the block.
    uint8_t field[272];
    ASSERT_EQ(sizeof kInitialSceneLevels, sizeof field);
    std::memcpy(field, kInitialSceneLevels.data(), sizeof field);
    EXPECT_EQ(field[0], 0xC8);
    EXPECT_EQ(field[1], 0x02);
    for (size_t code = 0; code < kInitialSceneLevelCount; ++code) {
        const unsigned level = field[2 * code] << 8 | field[2 * code + 1];
        EXPECT_EQ(level, 51202u) << code;
    }
}

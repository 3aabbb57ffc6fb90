#include "model/BigSceneType.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

TEST(BigSceneType, PartsOfTheWordAndTheActionCheck)
{
    CaptureLog();
    BigSceneType scene(0x1234, 2, 7, BigSceneType::kSceneRecall);
    EXPECT_EQ(scene.Word(), 0x12342700u | BigSceneType::kSceneRecall);
    EXPECT_EQ(scene.Group(), 0x1234);
    EXPECT_EQ(scene.SceneByte(), 0x27);
    EXPECT_TRUE(scene.IsOrdinaryScene());
    for (uint32_t special = 0x80; special <= 0x86; ++special)
        EXPECT_FALSE(BigSceneType(special << 8).IsOrdinaryScene()) << special;

    scene.SetAction(0x80);
    EXPECT_EQ(scene.Action(), BigSceneType::kSceneRecall) << "an invalid code leaves the word";
    EXPECT_EQ(LinesContaining("Assert in file BigSceneType line").size(), 1u);
    scene.SetAction(BigSceneType::kConstantLight);
    EXPECT_EQ(scene.Word(), 0x12342700u | BigSceneType::kConstantLight);
}

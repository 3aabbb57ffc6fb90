#include "settings/ColourPresets.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourPresets, GuidTextIsUpperCaseInBracesAndReadsEitherCase)
{
    const Guid guid{0x0012ABCD, 0x00EF, 0xA001, {0x00, 0x9F, 0x10, 0x2B, 0xC3, 0x04, 0x5D, 0xE6}};
    const std::string text = FormatGuidText(guid);
    EXPECT_EQ(text, "{0012ABCD-00EF-A001-009F-102BC3045DE6}");
    EXPECT_EQ(ParseGuidText(text), guid);
    EXPECT_EQ(ParseGuidText("{0012abcd-00ef-a001-009f-102bc3045de6}"), guid);
}

TEST(ColourPresets, AnotherFormParsesAsTheZeroGuid)
{
    for (const char* text : {"", "0012ABCD-00EF-A001-009F-102BC3045DE6", "{0012ABCD-00EF-A001-009F-102BC3045DE}",
                             "{0012ABCD-00EF-A001-009F-102BC3045DEG}", "{0012ABCD_00EF-A001-009F-102BC3045DE6}",
                             "{0012ABCD-00EF-A001-009F-102BC3045DE6}x"})
        EXPECT_EQ(ParseGuidText(text), Guid{}) << text;
}

TEST(ColourPresets, EachKindHasItsMember)
{
    EXPECT_STREQ(ColourPresetKindMember(kColourPresetXy), "colour_xy");
    EXPECT_STREQ(ColourPresetKindMember(kColourPresetTemperature), "colour_temperature");
    EXPECT_STREQ(ColourPresetKindMember(kColourPresetIntensity), "intensity");
    EXPECT_EQ(ColourPresetKindMember(0), nullptr);
    EXPECT_EQ(ColourPresetKindMember(16 + 256), nullptr);
}

} // namespace

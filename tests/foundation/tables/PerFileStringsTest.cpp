/*
 * Holds the file-name checks and the shared text constants to fixed values. The forbidden set is
 * pinned first and then walked itself, so a character added to it must also fail both checks.
 */
#include "foundation/tables/PerFileStrings.h"

#include <gtest/gtest.h>

#include <string>

TEST(PerFileStrings, EveryForbiddenCharacterFailsAFileName)
{
    ASSERT_EQ(kInvalidFileNameChars, ":/\\|\"?*<>");
    for (const char c : kInvalidFileNameChars) {
        EXPECT_TRUE(IsInvalidFileNameChar(c)) << c;
        EXPECT_FALSE(IsValidFileNameChar(c)) << c;
        EXPECT_FALSE(IsValidFileName(std::string("design") + c + "1")) << c;
    }
    for (const char c : std::string("aZ09 ._-'&()[]{}!#"))
        EXPECT_TRUE(IsValidFileNameChar(c)) << c;
    EXPECT_TRUE(IsValidFileName("Office 2nd floor (v1.2).tsy"));
    // An empty name passes because it holds no forbidden character, so a caller that needs a name
    // has to test for emptiness separately.
    EXPECT_TRUE(IsValidFileName(""));
}

TEST(PerFileStrings, CleaningReplacesOnlyForbiddenCharacters)
{
    // Holds each of the nine forbidden characters once; the spaces and the dot must survive.
    std::string name = "Plant: A?B*c|d<e>f\"g/h\\i.json";
    ReplaceInvalidFileNameChars(name.data(), name.data() + name.size(), '_');
    EXPECT_EQ(name, "Plant_ A_B_c_d_e_f_g_h_i.json");
    EXPECT_TRUE(IsValidFileName(name));
}

TEST(PerFileStrings, SharedTexts)
{
    EXPECT_TRUE(kEmptyString.empty());
    EXPECT_TRUE(kEmptyWString.empty());
    EXPECT_EQ(kLanguageFileExtension, ".LNG");
    EXPECT_EQ(kSpaceSeparator, " ");
    EXPECT_EQ(kUngroupedText, "Ungrouped");
    EXPECT_EQ(kZeroText, "0");
    EXPECT_EQ(kDegreeMark, "\u00B0");
    EXPECT_EQ(kMinuteMark, "'");
    EXPECT_EQ(kSecondMark, "\"");
    // Depth 0 is the bare newline, depth 2 is "\n\t\t".
    for (size_t depth = 0; depth < kXmlIndentCount; ++depth) {
        std::string expected = "\n";
        expected.append(depth, '\t');
        EXPECT_EQ(kXmlIndent[depth], expected) << depth;
    }
}

/*
 * Checks the conversion between Windows-1252 bytes and UTF-8: a round trip over the byte values,
 * chosen rows in one direction, and the replacement of what cannot be converted. The return value
 * and errno together tell a character without a byte from input that is not UTF-8.
 */
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/Windows1252.h"

TEST(AnsiCodePage, EveryByteGoesThereAndBack)
{
    for (int value = 1; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        std::string back;
        EXPECT_TRUE(platform::Utf8ToAnsi(platform::AnsiToUtf8(byte), back)) << value;
        EXPECT_EQ(back, byte) << value;
    }
}

TEST(AnsiCodePage, TheRowThatDiffersFromLatin1)
{
    struct Case {
        const char* ansi;
        const char* utf8;
    };
    const Case cases[] = {
        {"\x80", "\xE2\x82\xAC"}, // €
        {"\x81", "\xC2\x81"},     // undefined: the C1 control of the same number
        {"\x8A", "\xC5\xA0"},     // Š
        {"\x96", "\xE2\x80\x93"}, // en dash
        {"\x99", "\xE2\x84\xA2"}, // ™
        {"\x9F", "\xC5\xB8"},     // Ÿ
        {"\xA0", "\xC2\xA0"},     // from here Latin-1
        {"\xE9", "\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::AnsiToUtf8(c.ansi), c.utf8) << c.ansi;
    // The table itself, at both ends and at each undefined byte.
    EXPECT_EQ(platform::kWindows1252Specials[0], 0x20AC);
    // The table begins at byte 0x80, so index 31 is byte 0x9F.
    EXPECT_EQ(platform::kWindows1252Specials[31], 0x0178);
    for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(platform::kWindows1252Specials[undefined - 0x80], undefined);
}

TEST(AnsiCodePage, CharactersItLacksAndInvalidUtf8)
{
    std::string ansi;
    // Cleared first, so that the check below shows the conversion itself set no error.
    errno = 0;
    EXPECT_TRUE(platform::Utf8ToAnsi("\xE4\xB8\xAD \xC2\x80", ansi)); // 中 and U+0080 have no byte
    EXPECT_EQ(ansi, "? ?");
    EXPECT_EQ(errno, 0);

    // The literal is split because a hex escape would take the following b as another digit.
    // Neither 0xFF nor a lone 0xC3 is valid UTF-8; each becomes one question mark, and the output
    // is filled although the call fails.
    EXPECT_FALSE(platform::Utf8ToAnsi("a\xFF" "b\xC3", ansi));
    EXPECT_EQ(ansi, "a?b?");
    EXPECT_EQ(errno, EILSEQ);
}

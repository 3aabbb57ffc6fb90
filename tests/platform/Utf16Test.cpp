/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, and the repair of invalid
 * UTF-8 in place. Valid rows must survive the round trip, including a surrogate pair and an
 * embedded NUL.
 */
#include "platform/Utf16.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

TEST(Utf16, ConversionsBothWays)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"\xF0\x9F\x92\xA1", u"\U0001F4A1"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        std::u16string wide;
        std::string narrow;
        EXPECT_TRUE(platform::Utf8ToUtf16(c.utf8, wide));
        EXPECT_EQ(wide, c.utf16);
        EXPECT_TRUE(platform::Utf16ToUtf8(c.utf16, narrow));
        EXPECT_EQ(narrow, c.utf8);
    }
}

TEST(Utf16, InvalidInputKeepsThePartBeforeIt)
{
    std::u16string wide = u"stale";
    errno = 0;
    // The lead byte C3 wants a second byte that never comes; "ab" before it is kept and the stale
    // text is gone.
    EXPECT_FALSE(platform::Utf8ToUtf16("ab\xC3", wide));
    EXPECT_EQ(wide, u"ab");
    EXPECT_EQ(errno, EILSEQ);

    std::string narrow = "stale";
    // A trail surrogate without its lead. The array has no terminating NUL, so the view gets its
    // length explicitly.
    const char16_t loneTrail[] = {u'x', 0xDC00, u'y'};
    EXPECT_FALSE(platform::Utf16ToUtf8(std::u16string_view(loneTrail, 3), narrow));
    EXPECT_EQ(narrow, "x");
    const char16_t leadAtEnd[] = {u'x', 0xD83D};
    EXPECT_FALSE(platform::Utf16ToUtf8(std::u16string_view(leadAtEnd, 2), narrow));
    EXPECT_EQ(narrow, "x");
}

TEST(Utf16, ReplaceInvalidUtf8)
{
    struct Case {
        std::string text;
        std::string replaced;
    };
    // Each broken sequence here becomes one U+FFFD: the two bytes C0 AF give a single mark, and
    // the valid "/" after them stays.
    const Case cases[] = {
        {"valid \xE2\x82\xAC", "valid \xE2\x82\xAC"},
        {"\x80", "\xEF\xBF\xBD"},
        {"a\xC3", "a\xEF\xBF\xBD"},
        {"\xC0\xAF/", "\xEF\xBF\xBD/"}, // an overlong "/" is no "/"
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        platform::ReplaceInvalidUtf8(text);
        EXPECT_EQ(text, c.replaced);
    }
}

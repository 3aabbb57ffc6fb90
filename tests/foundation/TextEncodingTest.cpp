#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/Lang.h"
#include "tests/support/LogCapture.h"

namespace {

const char* kIncomplete = "text string will be incomplete!";

} // namespace

TEST(TextEncoding, Utf8ToWideReplacesInvalidSequencesFirst)
{
    CaptureLog();
    struct Case {
        const char* utf8;
        std::u16string wide;
    };
    const Case cases[] = {
        {"", u""},
        {"A\xC3\xA9\xE2\x82\xAC", u"A\u00E9\u20AC"},
        {"\xF0\x9F\x92\xA1", u"\U0001F4A1"}, // outside the basic plane: a surrogate pair
        {"a\xFF" "b", u"a\uFFFD" "b"},
        {"\xC3", u"\uFFFD"},                    // cut short at the end
        {"\xED\xA0\x80", u"\uFFFD"}, // an encoded surrogate is no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf8ToWide(nullptr), u"");
    EXPECT_TRUE(LinesContaining(kIncomplete).empty());
}

TEST(TextEncoding, WideToUtf8KeepsThePartBeforeAnUnpairedSurrogate)
{
    CaptureLog();
    EXPECT_EQ(WideToUtf8(u"A\u00E9\u20AC\U0001F4A1"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xA1");
    EXPECT_EQ(WideToUtf8(nullptr), "");
    EXPECT_TRUE(LinesContaining(kIncomplete).empty());

    const char16_t unpaired[] = {u'o', u'k', 0xD800, u'x', 0};
    EXPECT_EQ(WideToUtf8(unpaired), "ok");
    EXPECT_EQ(LinesContaining("Exception Thrown while converting ok\xEF\xBF\xBDx, text string will be incomplete!")
                  .size(),
              1u);
}

TEST(TextEncoding, ReplaceInvalidUtf8InPlace)
{
    std::string text = "ok\x80\xC3\xA9";
    ReplaceInvalidUtf8(text);
    EXPECT_EQ(text, "ok\xEF\xBF\xBD\xC3\xA9");
    text = "fine \xE2\x82\xAC";
    ReplaceInvalidUtf8(text);
    EXPECT_EQ(text, "fine \xE2\x82\xAC");
}

TEST(TextEncoding, AnsiIsWindows1252)
{
    CaptureLog();
    EXPECT_EQ(AnsiToWString("Caf\xE9 \x80 \x9F\x81"), u"Caf\u00E9 \u20AC \u0178\u0081");
    EXPECT_EQ(AnsiToWString(nullptr), u"");
    EXPECT_EQ(WStringToAnsi(u"Caf\u00E9 \u20AC \u0178"), "Caf\xE9 \x80 \x9F");
    EXPECT_EQ(WStringToAnsi(u"\u4E2D"), "?"); // a character the code page lacks
    EXPECT_EQ(WStringToAnsi(nullptr), "");
    EXPECT_TRUE(LinesContaining(GetLang().GetTextA(kConversionErrorTextId)).empty());
}

TEST(TextEncoding, AFailedConversionIsLoggedWithTheSystemsMessage)
{
    CaptureLog();
    const char16_t unpaired[] = {u'a', 0xDC00, u'b', 0};
    EXPECT_EQ(WStringToAnsi(unpaired), "a");
    const std::string caption = GetLang().GetTextA(kConversionErrorTextId);
    ASSERT_FALSE(caption.empty()) << "the English file gives the caption";
    EXPECT_EQ(LinesContaining(caption + " " + std::to_string(EILSEQ) + " " + std::strerror(EILSEQ)).size(), 1u);

    errno = 98765; // no message for it: reported, and the line still written
    LogConversionError();
    EXPECT_EQ(LinesContaining(caption + " 98765 ").size(), 1u);
    EXPECT_EQ(LinesContaining("Assert in file TextEncoding").size(), 1u);
}

TEST(TextEncoding, WideToNarrowCopyWritesOnlyWhatFits)
{
    struct Case {
        std::u16string text;
        size_t size;
        size_t answer;
        const char* copied;
    };
    const Case cases[] = {
        {u"abc", 4, 3, "abc"},
        {u"abc", 3, 0, nullptr}, // the terminator would not fit
        {u"", 8, 0, nullptr},
        {u"\u00E9\u20AC", 8, 2, "\xE9\xAC"}, // the low byte of each
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(WideToNarrowCopy(buffer, c.text.c_str(), c.size), c.answer);
        if (c.copied != nullptr) {
            EXPECT_STREQ(buffer, c.copied);
            EXPECT_EQ(buffer[c.answer + 1], '#');
        } else {
            EXPECT_EQ(buffer[0], '#');
        }
    }
    EXPECT_EQ(WideToNarrowCopy(nullptr, u"abc", 8), 0u);
}

/*
 * Runs the string helpers over tables of inputs and expected results: formatting, trimming,
 * replacing, splitting, number and hexadecimal conversion, address and time texts, and a console
 * loop. Many helpers fill a string or list passed by the caller, so tests often start from stale
 * content to show that it is replaced. Narrow and wide forms share tables of ASCII text, and UTF-8
 * cases show that the wide forms work on whole characters. Misuse is checked by counting assert
 * lines after CaptureLog. The zone tests change TZ for the whole process and run once per entry of
 * a zone list.
 */
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <set>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using Pieces = std::vector<std::string>;

// The stored (network-order) word of a.b.c.d, built without the code under test.
uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    // Copying the bytes in memory order puts a at the lowest address whatever the byte order of
    // the machine; building the word with shifts would not.
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The module name is matched as a prefix of what follows the fixed text, so the file extension can
// be left out.
size_t AssertsFrom(const char* module) { return LinesContaining(std::string("Assert in file ") + module).size(); }

} // namespace

TEST(StringUtilsFormat, GrowsPastTheStartBufferAndKeepsThirtyTwoBitMeaning)
{
    CaptureLog();
    std::string out = "old";
    const std::string longText(5000, 'q');
    EXPECT_EQ(FormatString(out, "<%s>", longText.c_str()), "<" + longText + ">");
    // The 4 extra characters are the bar and "end".
    EXPECT_EQ(FormatWString(out, "%s|%s", longText.c_str(), "end").size(), longText.size() + 4);

    // 32-bit values print as on Windows, whatever the width of long here.
    const uint32_t allOnes = 0xFFFFFFFFu;
    const int32_t minusOne = -1;
    EXPECT_EQ(FormatString(out, "%u %d %x %02X", allOnes, minusOne, allOnes, 0x0Au), "4294967295 -1 ffffffff 0A");

    // Short texts are formatted aside on the stack: every length around its
    // size comes out whole.
    for (const size_t length : {size_t{0}, size_t{510}, size_t{511}, size_t{512}, size_t{513}, size_t{2049}}) {
        const std::string text(length, 'w');
        EXPECT_EQ(FormatString(out, "%s", text.c_str()), text) << length;
    }

    // An argument that points into out itself, short and past the stack buffer.
    out = "abc";
    // The arguments point into the destination, so the new text has to be complete before out
    // changes.
    EXPECT_EQ(FormatString(out, "%s-%s", out.c_str(), out.c_str()), "abc-abc");
    out = std::string(600, 'z');
    // The result has 600 + 1 + 600 = 1201 characters, so this takes the longer path with the same
    // overlap.
    EXPECT_EQ(FormatString(out, "%s-%s", out.c_str(), out.c_str()), std::string(600, 'z') + "-" + std::string(600, 'z'));

    // A null format, as a caller with a missing text would pass it.
    const char* noFormat = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Refilled before each call, so an empty string cannot be left from the call before. The
    // warnings are off for these two calls because their format is no literal.
    out = "x";
    EXPECT_EQ(FormatString(out, noFormat), "");
    out = "x";
    EXPECT_EQ(FormatWString(out, noFormat), "");
#pragma GCC diagnostic pop
    EXPECT_EQ(AssertsFrom("StringUtils"), 0u);
}

TEST(StringUtilsFormat, FixedFormatCutsAtACharacterBoundary)
{
    std::string out;
    EXPECT_EQ(FormatWStringFixed(out, "%s", "short"), "short");

    std::string accents;
    for (int i = 0; i < 3000; ++i)
        accents += "\xC3\xA9"; // é, two bytes each
    // 3000 characters make 6000 bytes. The result is twice kFixedFormatCharacters bytes long, so
    // the limit counts characters, and no é is cut in half.
    FormatWStringFixed(out, "%s", accents.c_str());
    EXPECT_EQ(out.size(), 2 * kFixedFormatCharacters);
    EXPECT_EQ(out, accents.substr(0, 2 * kFixedFormatCharacters));

    // With one byte per character the same limit gives half as many bytes as above.
    const std::string ascii(kFixedFormatCharacters + 10, 'a');
    EXPECT_EQ(FormatWStringFixed(out, "%s", ascii.c_str()).size(), kFixedFormatCharacters);
}

TEST(StringUtilsFormat, SafeSprintfNeverWritesPastItsSize)
{
    struct Case {
        size_t size;
        const char* expected;
        int answer;
    };
    // The size includes the terminator: "abc" needs 4. Size 3 leaves "ab" and answers -1, and size
    // 1 leaves room for the terminator alone.
    const Case cases[] = {
        {1, "", -1}, {2, "a", -1}, {3, "ab", -1}, {4, "abc", 3}, {8, "abc", 3},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The filler makes any byte written at or beyond the given size visible to the loop below.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(SafeSprintf(buffer, c.size, "%s", "abc"), c.answer) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        for (size_t i = c.size; i < sizeof buffer; ++i)
            EXPECT_EQ(buffer[i], '#') << "byte " << i << " written with size " << c.size;
    }
    char untouched = '#';
    // With size 0 there is no room even for a terminator, so the single byte must survive.
    EXPECT_EQ(SafeSprintf(&untouched, 0, "%s", "abc"), -1);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(SafeSprintf(nullptr, 8, "%d", 1), -1);
}

TEST(StringUtilsText, Trimming)
{
    struct Case {
        const char* text;
        const char* set;
        const char* both;
        const char* right;
        const char* left;
    };
    // The second column is a set of characters, not a text to match: tab and dash both go from the
    // ends in any order, while the inner space stays. An empty set trims nothing.
    const Case cases[] = {
        {"  x ", " ", "x", "  x", "x "},
        {"   ", " ", "", "", ""},
        {"", " ", "", "", ""},
        {"\t-a b-\t", "\t-", "a b", "\t-a b", "a b-\t"},
        {"abc", "", "abc", "abc", "abc"},
    };
    for (const Case& c : cases) {
        // The helpers trim in place, so the text is restored before every call.
        std::string text = c.text;
        EXPECT_EQ(TrimString(text, c.set), c.both) << c.text;
        text = c.text;
        EXPECT_EQ(TrimStringRight(text, c.set), c.right) << c.text;
        text = c.text;
        EXPECT_EQ(TrimStringLeft(text, c.set), c.left) << c.text;
        text = c.text;
        EXPECT_EQ(TrimWString(text, c.set), c.both) << c.text;
        text = c.text;
        EXPECT_EQ(TrimWStringRight(text, c.set), c.right) << c.text;
        text = c.text;
        EXPECT_EQ(TrimWStringLeft(text, c.set), c.left) << c.text;
    }
}

TEST(StringUtilsText, WideTrimmingTakesWholeCharacters)
{
    // "é" (C3 A9) and "É" (C3 89) share their first byte: trimming bytes of
    // the set "é" would eat half of the "É".
    std::string text = "\xC3\xA9\xC3\x89x\xC3\xA9";
    // The leading and trailing é go. Trimming stops at É although its first byte also occurs in
    // the set.
    EXPECT_EQ(TrimWString(text, "\xC3\xA9"), "\xC3\x89x");
    text = "\xE2\x82\xAC\xE2\x82\xAC 5 \xE2\x82\xAC"; // €€ 5 €
    // The set mixes a three-byte and a one-byte character, and both are removed in turn from
    // either end.
    EXPECT_EQ(TrimWString(text, "\xE2\x82\xAC "), "5");
}

TEST(StringUtilsText, ReplacingCharactersAndTexts)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // An empty search text matches nothing and leaves the text as it was; an empty replacement
    // deletes, so "abcabc" without "bc" is "aa".
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, // the inserted text is not scanned again
        {"abcabc", "bc", "", "aa"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},
        {"xyz", "q", "r", "xyz"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.from;
        text = c.text;
        ReplaceAllW(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.from;
    }

    std::string text = "a/b\\c d";
    RemoveSpacesAndSlashes(text);
    EXPECT_EQ(text, "abcd");
    text = "a-b-c";
    ReplaceChar(text, '-', '+');
    EXPECT_EQ(text, "a+b+c");
    text = "caf\xC3\xA9 \xC3\xA9t\xC3\xA9";
    // Replaces two bytes by one, so the text shrinks at three places during the call.
    ReplaceWChar(text, U'\u00E9', U'e');
    EXPECT_EQ(text, "cafe ete");
    text = "a b";
    // The opposite direction: one byte becomes three.
    ReplaceWChar(text, U' ', U'\u20AC');
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows, and b is one.
    EXPECT_EQ(text, "a\xE2\x82\xAC" "b");
}

TEST(StringUtilsText, Splitting)
{
    struct Case {
        const char* text;
        const char* delimiters;
        Pieces dropped;
    };
    // Empty pieces are dropped here, so "a;;b;" gives two pieces and ";;" none. Without delimiters
    // the text comes back as one piece.
    const Case cases[] = {
        {"a;;b;", ";", {"a", "b"}},
        {";;", ";", {}},
        {"", ";", {}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        Pieces out;
        SplitString(c.text, c.delimiters, out);
        EXPECT_EQ(out, c.dropped) << c.text;
        // These two splitters expect an empty list and report a filled one, so the list is cleared
        // between them.
        out.clear();
        SplitWString(c.text, c.delimiters, out);
        EXPECT_EQ(out, c.dropped) << c.text;
    }

    struct AtCase {
        const char* text;
        Pieces kept;
    };
    // Splitting at one character keeps empty pieces, so n separators give n + 1 pieces: "a;;b;"
    // has three and gives four, and the empty text gives one empty piece.
    const AtCase atCases[] = {
        {"a;;b;", {"a", "", "b", ""}},
        {"a,,b", {"a,,b"}},
        {"", {""}},
        {";", {"", ""}},
    };
    for (const AtCase& c : atCases) {
        // Unlike the splitters above, these replace old content as part of their normal work,
        // which is why the second call can reuse the list.
        Pieces out = {"left over"};
        SplitAtChar(c.text, ';', out);
        EXPECT_EQ(out, c.kept) << c.text;
        SplitAtWChar(c.text, U';', out);
        EXPECT_EQ(out, c.kept) << c.text;
    }

    Pieces out;
    // The delimiter text is read as two characters of three and two bytes; read as single bytes it
    // would split inside them and leave empty matches between.
    SplitWString("1\xE2\x82\xAC" "2\xC2\xA3" "3", "\xE2\x82\xAC\xC2\xA3", out); // split at € and £
    EXPECT_EQ(out, (Pieces{"1", "2", "3"}));
    SplitAtWChar("x\xE2\x82\xAC\xE2\x82\xACy", U'\u20AC', out);
    EXPECT_EQ(out, (Pieces{"x", "", "y"}));
}

TEST(StringUtilsText, SplittingIntoAFilledListIsReportedAndStartsAfresh)
{
    CaptureLog();
    Pieces out = {"stale"};
    // The stale entry is discarded and the split still succeeds, so the assert is a report and not
    // a refusal.
    SplitString("a b", " ", out);
    EXPECT_EQ(out, (Pieces{"a", "b"}));
    EXPECT_EQ(AssertsFrom("StringUtils"), 1u);
}

TEST(StringUtilsText, LastPathComponent)
{
    struct Case {
        const char* path;
        bool found;
        const char* component;
    };
    // One trailing separator is ignored before the search. "plain/" then has no separator left and
    // is not found, while "a//" becomes "a/" and yields an empty component that counts as found.
    const Case cases[] = {
        {"C:\\Designs\\Hall", true, "Hall"}, {"/var/lib/tessary/", true, "tessary"},
        {"a/b\\c", true, "c"},               {"plain", false, "untouched"},
        {"plain/", false, "untouched"},      {"/", false, "untouched"},
        {"", false, "untouched"},            {"a//", true, ""},
    };
    for (const Case& c : cases) {
        // On a false answer the output must keep its old value, which this marker shows.
        std::string out = "untouched";
        EXPECT_EQ(GetLastPathComponent(c.path, out), c.found) << c.path;
        EXPECT_EQ(out, c.component) << c.path;
    }
}

TEST(StringUtilsText, Predicates)
{
    // An empty text passes, so a caller that needs a number has to check for emptiness itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    // The slash and the colon are the ASCII neighbours of 0 and 9, so they catch a range check
    // that is off by one.
    EXPECT_TRUE(IsNotDigit('/'));
    EXPECT_TRUE(IsNotDigit(':'));
    EXPECT_FALSE(IsNotDigit('0'));
    EXPECT_TRUE(HasNoListSeparator("a b"));
    EXPECT_FALSE(HasNoListSeparator("a,b"));
    EXPECT_FALSE(HasNoListSeparator("a;b"));
    const char text[] = "four";
    EXPECT_EQ(StringEnd(text), text + 4);
    EXPECT_EQ(WideStringEnd(text), text + 4);
}

TEST(StringUtilsNumbers, AsciiToIntReadsAsTheWindowsRunTime)
{
    struct Case {
        const char* text;
        int value;
        bool plain;
    };
    // plain is true for a non-empty text of digits alone; a space, a sign or a trailing letter
    // makes it false. Values out of range are clamped, and clamping does not change plain:
    // "99999999999" gives INT_MAX and true.
    const Case cases[] = {
        {"42", 42, true},        {"  42", 42, false},         {"-7", -7, false},
        {"+7", 7, false},        {"12ab", 12, false},          {"ab", 0, false},
        {"", 0, false},          {"99999999999", INT_MAX, true}, {"-99999999999", INT_MIN, false},
        {"2147483647", INT_MAX, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a flag that is not written fails the
        // test.
        bool plain = !c.plain;
        EXPECT_EQ(AsciiToInt(c.text, &plain), c.value) << c.text;
        EXPECT_EQ(plain, c.plain) << c.text;
    }
}

TEST(StringUtilsNumbers, PercentagesAndLevels)
{
    struct ByteCase {
        uint8_t byte;
        uint8_t percent;
    };
    // Rounded to the nearest percent: 2 of 255 is 0.78 and gives 1, while 1 of 255 is 0.39 and
    // gives 0.
    const ByteCase toPercent[] = {{0, 0}, {1, 0}, {2, 1}, {128, 50}, {254, 100}, {255, 100}};
    for (const ByteCase& c : toPercent)
        EXPECT_EQ(ByteToPercent(c.byte), c.percent) << int(c.byte);
    // The way back rounds too: 50 percent is 127.5 and gives 128, 1 percent is 2.55 and gives 3.
    // Above 100 the result stays 255, so it cannot wrap.
    const ByteCase toByte[] = {{0, 0}, {128, 50}, {255, 100}, {255, 101}, {255, 255}, {3, 1}};
    for (const ByteCase& c : toByte)
        EXPECT_EQ(PercentToByte(c.percent), c.byte) << int(c.percent);

    // One percent is 512 steps, so 0.001 percent is 0.512 of a step and falls to 0. Values too
    // large are clamped, and NaN gives 0.
    EXPECT_EQ(PercentToLevel(100.0), 51200);
    EXPECT_EQ(PercentToLevel(50.0), 25600);
    EXPECT_EQ(PercentToLevel(0.001), 0);
    EXPECT_EQ(PercentToLevel(-0.5), -256);
    EXPECT_EQ(PercentToLevel(0.0019531), 0); // 0.99999 of a step, truncated
    EXPECT_EQ(PercentToLevel(1e300), INT_MAX);
    EXPECT_EQ(PercentToLevel(std::nan("")), 0);
}

TEST(StringUtilsNumbers, Rounding)
{
    struct IntCase {
        double value;
        int rounded;
    };
    // Halves go away from zero, -2.5 to -3, and values outside int are clamped to its ends.
    const IntCase toInt[] = {{-2.5, -3}, {2.5, 3}, {2.4999, 2}, {-0.4, 0}, {1e20, INT_MAX}, {-1e20, INT_MIN}};
    for (const IntCase& c : toInt)
        EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;

    struct Case {
        double value;
        double by;
        double rounded;
    };
    // The quotient is rounded by the same rule: -7.5 / 5 is -1.5, which becomes -2 and gives -10.
    const Case multiples[] = {{7.0, 5.0, 5.0}, {-7.5, 5.0, -10.0}, {7.5, 5.0, 10.0}, {-7.0, 5.0, -5.0},
                              {0.26, 0.25, 0.25}, {0.0, 3.0, 0.0}};
    for (const Case& c : multiples)
        EXPECT_DOUBLE_EQ(RoundToMultiple(c.value, c.by), c.rounded) << c.value << " by " << c.by;
    // The second number is the count of decimals here. A negative count rounds left of the point,
    // so 1234.5 with -2 gives 1200. The comparison treats -0.0 and 0.0 as equal.
    const Case decimals[] = {{1.2345, 2, 1.23}, {1.235, 1, 1.2}, {-1.25, 1, -1.3}, {1234.5, -2, 1200.0},
                             {-0.0049, 2, -0.0}, {2.5, 0, 3.0}};
    for (const Case& c : decimals)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, static_cast<int>(c.by)), c.rounded) << c.value;

    CaptureLog();
    // A multiple of 0 cannot be divided by, so the value comes back unchanged with one report.
    EXPECT_DOUBLE_EQ(RoundToMultiple(7.0, 0.0), 7.0);
    EXPECT_EQ(AssertsFrom("StringUtils"), 1u);
}

TEST(StringUtilsNumbers, Powers)
{
    EXPECT_DOUBLE_EQ(PowInt(2.0, 10), 1024.0);
    EXPECT_DOUBLE_EQ(PowInt(10.0, -3), 0.001);
    EXPECT_DOUBLE_EQ(PowInt(7.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(PowInt(-3.0, 3), -27.0);
    // INT_MIN has no positive counterpart in int, so simply negating the exponent would overflow.
    EXPECT_DOUBLE_EQ(PowInt(1.0, INT_MIN), 1.0);
    EXPECT_FLOAT_EQ(PowFloat(2.0f, 0.5f), std::sqrt(2.0f));
}

TEST(StringUtilsNumbers, RandomStaysInItsRange)
{
    CaptureLog();
    // Every value of the range turns up in 200 draws (a miss has odds of about 1e-12).
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = RandomInRange(-3, 4);
        EXPECT_GE(value, -3);
        EXPECT_LT(value, 4);
        seen.insert(value);
    }
    // The range runs from -3 to 3, seven values, because the upper bound is excluded.
    EXPECT_EQ(seen.size(), 7u);
    // The width of this range is 4294967295, which does not fit in an int.
    const int wide = RandomInRange(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
    EXPECT_EQ(AssertsFrom("StringUtils"), 0u);
    // An empty or reversed range gives the lower bound and a report, hence two asserts after these
    // two calls.
    EXPECT_EQ(RandomInRange(5, 5), 5);
    EXPECT_EQ(RandomInRange(9, 2), 9);
    EXPECT_EQ(AssertsFrom("StringUtils"), 2u);
}

TEST(StringUtilsNumbers, BinaryTexts)
{
    EXPECT_STREQ(ByteToBinaryString(0xA5), "10100101");
    EXPECT_STREQ(WordToBinaryString(0x8001), "1000000000000001");
    // The width is fixed, so small values are padded: 5 is 101 behind 29 zeros.
    const std::string five = DWordToBinaryString(5);
    EXPECT_EQ(five.size(), 32u);
    EXPECT_EQ(five, std::string(29, '0') + "101");
    EXPECT_STREQ(DWordToBinaryString(0xFFFFFFFFu), std::string(32, '1').c_str());
}

TEST(StringUtilsNumbers, ListTexts)
{
    std::string out = "old";
    EXPECT_EQ(IntListToString({}, out), "");
    EXPECT_EQ(IntListToString({7}, out), "7");
    // The items are unsigned; read as signed, the last would print as -1.
    EXPECT_EQ(IntListToString({1, 0, 4294967295u}, out), "1,0,4294967295");
    EXPECT_EQ(IPv4ListToString({}, out), "");
    EXPECT_EQ(IPv4ListToString({Address(10, 0, 0, 1), Address(192, 168, 1, 20)}, out), "10.0.0.1,192.168.1.20");
}

TEST(StringUtilsHex, DigitsAndNumbers)
{
    struct Case {
        char c;
        uint16_t value;
    };
    // The characters g, slash and colon lie just outside the digit ranges. The byte C3 is negative
    // where char is signed and must not pass for a digit.
    const Case digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                           {'g', kNoHexDigit}, {'/', kNoHexDigit}, {':', kNoHexDigit}, {'\xC3', kNoHexDigit}};
    for (const Case& c : digits)
        EXPECT_EQ(HexDigitValue(c.c), c.value) << c.c;
    EXPECT_EQ(HexDigitCharLower(0), '0');
    EXPECT_EQ(HexDigitCharLower(11), 'b');
    // 16 is one past the last digit and gives '0' instead of reading beyond the digits.
    EXPECT_EQ(HexDigitCharLower(16), '0');

    CaptureLog();
    // Mixed case is accepted: 1 * 256 + 10 * 16 + 15 = 431.
    EXPECT_EQ(HexStringToInt("1aF"), 431);
    EXPECT_EQ(HexStringToInt("FFFFFFFF"), -1);
    EXPECT_EQ(HexStringToInt("123456789"), 0x23456789); // only the last eight digits count
    EXPECT_EQ(HexStringToInt(""), 0);
    EXPECT_EQ(AssertsFrom("StringUtils"), 0u);
    EXPECT_EQ(HexStringToInt("1g2"), 0x102); // the bad digit counts as 0
    EXPECT_EQ(HexDigitValueChecked('z'), 0);
    // One report comes from the g inside the text and one from the single z.
    EXPECT_EQ(AssertsFrom("StringUtils"), 2u);
}

TEST(StringUtilsHex, ByteTexts)
{
    const uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x5C};
    std::string out;
    // Two lower-case digits per byte behind one prefix; the last argument is the number of bytes.
    EXPECT_EQ(BytesToHexString(bytes, out, 4), "0x000aff5c");
    EXPECT_EQ(BytesToHexString(bytes, out, 0), "0x");
    CaptureLog();
    // A null pointer with a non-zero count gives the bare prefix and a report, not a read.
    EXPECT_EQ(BytesToHexString(nullptr, out, 3), "0x");
    EXPECT_EQ(AssertsFrom("StringUtils"), 1u);
}

TEST(StringUtilsHex, HexDumpLogsThirtyTwoBytesALineAtDetailLevel)
{
    CaptureLog();
    // The initializer names four bytes; the language sets the other 36 to zero.
    const uint8_t bytes[40] = {0x00, 0x01, 0xAB, 0xFF};
    LogHexDump("frame", DF_NODES, bytes, sizeof bytes);
    EXPECT_TRUE(LinesContaining("frame: ").empty()) << "detail lines pass only a detail filter";

    // The entry is read, changed and written back whole, so its other settings stay as they were.
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_NODES);
    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_NODES, entry);
    LogHexDump("frame", DF_NODES, bytes, sizeof bytes);
    const std::vector<std::string> lines = LinesContaining("frame: ");
    // 40 bytes fill one line of 32 and leave 8 for a second.
    ASSERT_EQ(lines.size(), 2u);
    std::string first = "frame: 00 01 AB FF ";
    for (int i = 4; i < 32; ++i)
        first += "00 ";
    EXPECT_EQ(lines[0], first + "\n");
    EXPECT_EQ(lines[1], "frame: 00 00 00 00 00 00 00 00 \n");

    // A null title and null data are each reported. With null data, no line with the title appears
    // either.
    LogHexDump(nullptr, DF_NODES, bytes, 4);
    LogHexDump("none", DF_NODES, nullptr, 4);
    EXPECT_EQ(AssertsFrom("StringUtils"), 2u);
    EXPECT_TRUE(LinesContaining("none").empty());
}

TEST(StringUtilsIPv4, DottedTexts)
{
    std::string out;
    EXPECT_EQ(IPv4ToString(Address(192, 168, 1, 20), out), "192.168.1.20");
    // With the last argument true, just the last two numbers are written.
    EXPECT_EQ(IPv4ToString(Address(192, 168, 1, 20), out, true), "1.20");
    EXPECT_EQ(IPv4ToString(Address(255, 255, 255, 255), out), "255.255.255.255");
    EXPECT_EQ(IPv4ToString(0, out), "0.0.0.0");
}

TEST(StringUtilsProcess, LastErrorIsLoggedWithItsMessage)
{
    CaptureLog();
    // errno is set by hand before each call, since other library calls may change it. With 0 there
    // is no error to log.
    errno = 0;
    LogLastError(DF_FILES);
    EXPECT_TRUE(LinesContaining("Error: ").empty());

    errno = ENOENT;
    LogLastError(DF_FILES);
    EXPECT_EQ(LinesContaining("Error: 2 - No such file or directory").size(), 1u);

    // An unknown number still gets its line, with nothing after the dash, and adds one report.
    errno = 98765; // no message for it
    LogLastError(DF_FILES);
    EXPECT_EQ(LinesContaining("Error: 98765 - ").size(), 1u);
    EXPECT_EQ(AssertsFrom("StringUtils"), 1u);
}

TEST(StringUtilsProcess, ConsoleLoopSendsLongLinesAndEndsAtXOrTheEnd)
{
    char input[] = "q\nhello\nx\nnever\n";
    // The memory stream lets the loop read prepared lines where it would otherwise wait at a
    // console.
    std::FILE* file = ::fmemopen(input, std::strlen(input), "r");
    ASSERT_NE(file, nullptr);
    testing::internal::CaptureStderr();
    ConsoleStdinLoop(file);
    // The one-letter line "q" is not echoed, the length leaves out the line break, and "never"
    // stays unread because the x before it ends the loop.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "stdin:hello, len:5\n");
    std::fclose(file);

    // Without an "x" the loop ends with its input rather than waiting for ever.
    char clear[] = "c";
    file = ::fmemopen(clear, std::strlen(clear), "r");
    ASSERT_NE(file, nullptr);
    testing::internal::CaptureStdout();
    ConsoleStdinLoop(file);
    // These are the ANSI sequences that erase the screen and move the cursor home. They go to
    // standard output, whereas the echo above goes to standard error.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\x1b[2J\x1b[H");
    std::fclose(file);
}

// The time texts under zones that differ in the ways that matter: none, west
// of UTC with daylight saving, and a half-hour offset east.
struct ZoneCase {
    // In a POSIX zone text the offset counts hours west of UTC, so EST5 is behind UTC and IST-5:30
    // ahead of it.
    const char* tz;
    const char* epoch;      // time value 0
    const char* summer;     // 2021-07-01 12:00:00 UTC
    const char* leapDay;    // 2024-02-29 00:00:00 UTC
    int32_t clock010203;    // "01:02:03" on the local day of time value 0
    int32_t clock200000;    // "20:00:00" on that day
    int32_t minutesWest;
    // 1 for a zone that has a daylight saving rule, whatever the season in which the test runs.
    int32_t daylight;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter in
// failure messages.
void PrintTo(const ZoneCase& zone, std::ostream* out) { *out << "TZ=" << zone.tz; }

class StringUtilsTimes : public testing::TestWithParam<ZoneCase> {
protected:
    void SetUp() override
    {
        // tzset has to follow, because localtime_r is not required to read TZ again. The zone
        // stays set after the test, so a later test that depends on one must choose its own.
        setenv("TZ", GetParam().tz, 1);
        ::tzset();
    }
};

TEST_P(StringUtilsTimes, TimeStamps)
{
    const ZoneCase& zone = GetParam();
    std::string out;
    EXPECT_EQ(FormatTimeStamp(out, 0), zone.epoch);
    EXPECT_EQ(FormatTimeStamp(out, 1625140800u), zone.summer);
    EXPECT_EQ(FormatTimeStamp(out, 1709164800u), zone.leapDay);
    // Unsigned 32 bits: past 2038 rather than before 1970.
    std::string expected;
    // One past the largest signed 32-bit value; read as signed it would land in 1901. The expected
    // text comes from the system's own conversion, which needs a time_t wider than 32 bits.
    const std::time_t wide = 2147483648;
    std::tm local{};
    ::localtime_r(&wide, &local);
    char text[64];
    std::strftime(text, sizeof text, "%H:%M:%S %d-%m-%Y", &local);
    EXPECT_EQ(FormatTimeStamp(out, 0x80000000u), text);
    // Guards the expectation itself: the moment is in January 2038 in each of the listed zones.
    EXPECT_NE(std::string(text).find("2038"), std::string::npos);
}

TEST_P(StringUtilsTimes, ClockTimesOnTheDayOfTimeZero)
{
    const ZoneCase& zone = GetParam();
    CaptureLog();
    // 01:02:03 is 3723 seconds into the local day. West of UTC that day began at 18000 - 86400 =
    // -68400, so the result is -64677, returned as its unsigned 32-bit pattern.
    EXPECT_EQ(ParseTimeOfDayText("01:02:03"), static_cast<uint32_t>(zone.clock010203));
    EXPECT_EQ(ParseTimeOfDayText("20:00:00"), static_cast<uint32_t>(zone.clock200000));
    // Seconds of the day given as a number must meet the same value as the clock text.
    EXPECT_EQ(TimeFromSecondsOfDay("3723"), static_cast<uint32_t>(zone.clock010203));
    EXPECT_EQ(TimeFromSecondsOfDay("72000"), static_cast<uint32_t>(zone.clock200000));
    EXPECT_EQ(LinesContaining("TimeFromSecondsOfDay").size(), 0u);
    EXPECT_EQ(AssertsFrom("StringUtils"), 0u);

    // What the text says, not the zone, decides the hundredths form.
    EXPECT_EQ(ParseTimeOfDayText("01:02:03.04"), 372304u);
    // A text with a point gives hundredths since midnight without a zone shift: 86399 * 100 + 99 =
    // 8639999.
    EXPECT_EQ(ParseTimeOfDayText("23:59:59.99"), 8639999u);
}

TEST_P(StringUtilsTimes, ZoneOfTheClock)
{
    const ZoneCase& zone = GetParam();
    // 1000000 is no valid microsecond count and 12345 no expected zone value, so the checks fail
    // if the call leaves them unwritten.
    uint32_t seconds[2] = {0, 1000000};
    int32_t zoneAndDst[2] = {12345, 12345};
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(GetTimeOfDay(seconds, zoneAndDst), 0);
    EXPECT_GE(seconds[0], static_cast<uint32_t>(before));
    // Two seconds are allowed for a slow run between the two clock readings.
    EXPECT_LE(seconds[0], static_cast<uint32_t>(before) + 2);
    EXPECT_LT(seconds[1], 1000000u);
    EXPECT_EQ(zoneAndDst[0], zone.minutesWest);
    EXPECT_EQ(zoneAndDst[1], zone.daylight);
    // Either result may be left out by passing null.
    EXPECT_EQ(GetTimeOfDay(nullptr, nullptr), 0);
}

TEST_P(StringUtilsTimes, ThirtyTwoBitRunTimeForms)
{
    const ZoneCase& zone = GetParam();
    std::tm local{};
    ASSERT_TRUE(LocalTime32(1709164800, local));
    // The fields are the zone's wall clock at that moment.
    char text[64];
    std::strftime(text, sizeof text, "%H:%M:%S %d-%m-%Y", &local);
    EXPECT_STREQ(text, zone.leapDay);
    EXPECT_EQ(MakeTime32(local), 1709164800);
    // In two of the zones this makes 30 February, which MakeTime32 must carry over to 1 March; in
    // the western zone it is simply 29 February.
    ++local.tm_mday;
    EXPECT_EQ(MakeTime32(local), 1709164800 + 86400) << "the next local day";
    // Times before 1970 are refused in this form, unlike the negative clock values above.
    EXPECT_FALSE(LocalTime32(-1, local));
    local = {};
    // tm_year counts from 1900. The year 2040 lies past the last signed 32-bit second, in January
    // 2038, so the answer is -1.
    local.tm_year = 2040 - 1900;
    local.tm_mday = 1;
    // A negative value leaves it to the zone rules whether daylight saving applies.
    local.tm_isdst = -1;
    EXPECT_EQ(MakeTime32(local), -1);
    local = {};
    local.tm_year = 1960 - 1900;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    EXPECT_EQ(MakeTime32(local), -1);
    const int32_t now = CurrentTime32();
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST_P(StringUtilsTimes, NowTexts)
{
    std::string out;
    FormatNowStamp(out, '.', '/');
    // The clock moves, so only the shape is checked: the first separator stands in the time, the
    // second in the date.
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\d\d\.\d\d\.\d\d \d\d/\d\d/\d{4})"))) << out;
    FormatDateTimeNow(out, 0);
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\d\d:\d\d:\d\d \d\d-\d\d-\d{4})"))) << out;
    FormatDateTimeNow(out, 1);
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\d\d-\d\d-\d{4})"))) << out;
    FormatDateTimeNow(out, 2);
    // out still held a date from the call before, so an unknown form empties it.
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Zones, StringUtilsTimes,
    testing::Values(ZoneCase{"UTC0", "00:00:00 01-01-1970", "12:00:00 01-07-2021", "00:00:00 29-02-2024", 3723,
                             72000, 0, 0},
                    // The local day of time value 0 is 31 December 1969 here: most of
                    // its clock times lie before 1970 and keep their negative value.
                    ZoneCase{"EST5EDT,M3.2.0,M11.1.0", "19:00:00 31-12-1969", "08:00:00 01-07-2021",
                             "19:00:00 28-02-2024", -64677, 3600, 300, 1},
                    ZoneCase{"IST-5:30", "05:30:00 01-01-1970", "17:30:00 01-07-2021", "05:30:00 29-02-2024",
                             -16077, 52200, -330, 0}),
    [](const testing::TestParamInfo<ZoneCase>& info) {
        // Test names may hold only letters and digits, so the zone text itself cannot serve. The
        // names go by position and must stay in step with the list above.
        return std::string(info.index == 0 ? "Utc" : info.index == 1 ? "WestWithDaylightSaving" : "HalfHourEast");
    });

TEST(StringUtilsTimeTexts, BadTimeTextsGiveZeroAndAReport)
{
    // Fixes the zone whatever test ran before; in UTC the expected values are plain seconds since
    // midnight.
    setenv("TZ", "UTC0", 1);
    ::tzset();
    CaptureLog();
    struct Case {
        const char* text;
        size_t asserts;
    };
    const Case cases[] = {
        {"1:2:3", 1},    {"01:02:0x", 0}, {"01-02-03", 1}, {"01:02::3", 1},
        {"", 1},         {"aa:bb:cc", 1}, {"01:02:03:04", 0},
    };
    for (const Case& c : cases) {
        // Lines add up across the cases, so the difference belongs to the current text alone.
        const size_t before = AssertsFrom("StringUtils");
        const uint32_t parsed = ParseTimeOfDayText(c.text);
        EXPECT_EQ(AssertsFrom("StringUtils") - before, c.asserts) << c.text;
        // The two texts that pass without a report give values other than 0, which are checked
        // after the loop.
        if (c.asserts != 0) {
            EXPECT_EQ(parsed, 0u) << c.text;
        }
    }
    // "01:02:0x" reads as 01:02:00; "01:02:03:04" has eleven characters and
    // reads three numbers, the fourth counting as 0.
    EXPECT_EQ(ParseTimeOfDayText("01:02:0x"), 3720u);
    // Eleven characters select the hundredths form: 3723 * 100 + 0 = 372300.
    EXPECT_EQ(ParseTimeOfDayText("01:02:03:04"), 372300u);
    EXPECT_FALSE(LinesContaining("ParseTimeOfDayText - unreadable numbers in '01:02:03:04'").empty());

    EXPECT_EQ(TimeFromSecondsOfDay("soon"), 0u);
    EXPECT_EQ(TimeFromSecondsOfDay("90x"), 90u);
    // Both texts are logged: "soon" has no number at all, and "90x" is used up to the letter.
    EXPECT_EQ(LinesContaining("TimeFromSecondsOfDay - '").size(), 2u);
}

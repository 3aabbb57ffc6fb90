#include "foundation/EscapedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

size_t Asserts() { return LinesContaining("Assert in file EscapedText").size(); }

} // namespace

TEST(EscapedText, TextToBytes)
{
    struct Case {
        const char* text;
        bool hex;
        bool read;
        Bytes bytes;
    };
    const Case cases[] = {
        {"A\\tB", false, true, {0x41, 0x09, 0x42}},
        {"\\x41\\x4", false, true, {0x41, 0x04}},
        {"\\q", false, true, {0x5C, 0x71}},
        {"On\\r\\n", false, true, {'O', 'n', 13, 10}},
        {"\\a\\b\\f\\v\\?\\'\\\"\\\\", false, true, {7, 8, 12, 11, '?', '\'', '"', '\\'}},
        {"\\X1b[0m", false, true, {0x1B, '[', '0', 'm'}},
        {"\\x123", false, true, {0x12, '3'}}, // two digits at most
        {"\\xZ", false, true, {'\\', 'x', 'Z'}}, // no digit: a backslash, then the rest on its own
        {"a\\", false, true, {'a', '\\'}},
        {"", false, true, {}},
        {"\\x0A1B", true, true, {0x0A, 0x1B}},
        {"ABC", true, true, {0x0A, 0xBC}},
        {"0a1b", true, true, {0x0A, 0x1B}},
        {"0G", true, false, {}},
        {"G", true, false, {}},
        {"0A0G", true, false, {0x0A}}, // what was read before the bad digit stays
    };
    for (const Case& c : cases) {
        uint8_t out[kMaxEscapedBytes];
        uint16_t count = 99;
        EXPECT_EQ(EscapedTextToBytes(out, c.text, c.hex, count), c.read) << c.text;
        EXPECT_EQ(Bytes(out, out + count), c.bytes) << c.text;
    }
}

TEST(EscapedText, TextToBytesStopsAtThirtySixBytes)
{
    const std::string plain(40, 'z');
    uint8_t out[kMaxEscapedBytes + 4];
    std::memset(out, 0xEE, sizeof out);
    uint16_t count = 0;
    EXPECT_TRUE(EscapedTextToBytes(out, plain.c_str(), false, count));
    EXPECT_EQ(count, kMaxEscapedBytes);
    EXPECT_EQ(out[kMaxEscapedBytes], 0xEE);

    const std::string hex = "\\x" + std::string(100, 'F');
    EXPECT_TRUE(EscapedTextToBytes(out, hex.c_str(), true, count));
    EXPECT_EQ(count, kMaxEscapedBytes);
    EXPECT_EQ(out[kMaxEscapedBytes], 0xEE);
}

TEST(EscapedText, NullArgumentsAreReported)
{
    CaptureLog();
    uint8_t out[kMaxEscapedBytes];
    uint16_t count = 5;
    EXPECT_TRUE(EscapedTextToBytes(out, nullptr, false, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(EscapedTextToBytes(nullptr, "abc", false, count));
    EXPECT_EQ(count, 0);

    const char* cursor = "abc";
    uint16_t remaining = 0;
    uint8_t byte = 0x77;
    EXPECT_TRUE(ParseEscapedChar(cursor, remaining, byte, false));
    EXPECT_EQ(byte, 0x77);
    EXPECT_EQ(ParseHexEscape(cursor, remaining = 3, byte), 0); // not on an "x"
    EXPECT_EQ(Asserts(), 4u);
}

TEST(EscapedText, ParsingStaysWithinTheRemainingCharacters)
{
    // The text goes on past what the caller says remains: none of it is read.
    const char text[] = "\\x41FF";
    const char* cursor = text;
    uint16_t remaining = 3; // "\x4"
    uint8_t byte = 0;
    EXPECT_TRUE(ParseEscapedChar(cursor, remaining, byte, false));
    EXPECT_EQ(byte, 0x04);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(cursor, text + 3);

    cursor = text + 1;
    remaining = 2; // "x4"
    EXPECT_EQ(ParseHexEscape(cursor, remaining, byte), 1);
    EXPECT_EQ(byte, 0x04);
    cursor = text + 1;
    remaining = 1; // "x" alone
    byte = 0x55;
    EXPECT_EQ(ParseHexEscape(cursor, remaining, byte), 0);
    EXPECT_EQ(byte, 0x55);
    EXPECT_EQ(cursor, text + 1);

    const char backslash[] = "\\n";
    cursor = backslash;
    remaining = 1; // the letter is beyond the end
    EXPECT_TRUE(ParseEscapedChar(cursor, remaining, byte, false));
    EXPECT_EQ(byte, '\\');
    EXPECT_EQ(remaining, 0);
}

TEST(EscapedText, BytesToText)
{
    struct Case {
        Bytes bytes;
        bool hex;
        const char* text;
    };
    const Case cases[] = {
        {{0x0D, 0x0A, 0x01, 0x41}, false, "\\r\\n\\x01A"},
        {{0x0D, 0x0A, 0x01, 0x41}, true, "\\x0D0A0141"},
        {{'?', '\'', '"', '\\', 7, 0x1F, 0x20, 0x7F, 0xFF}, false, "\\?\\'\\\"\\\\\\a\\x1F \x7F\xFF"},
        {{'A', 0x00, 'B'}, false, "A\\x00B"},
        {{0x00, 'A'}, false, ""}, // a first byte of 0 is no text
        {{}, false, ""},
        {{}, true, "\\x"},
        {{0xAB}, true, "\\xAB"},
    };
    for (const Case& c : cases) {
        char out[64];
        std::memset(out, '#', sizeof out);
        const uint16_t written =
            BytesToEscapedText(c.bytes.data(), static_cast<uint16_t>(c.bytes.size()), out, sizeof out, c.hex);
        EXPECT_EQ(std::string(out, written), c.text);
        EXPECT_EQ(out[written], '#') << "no terminator is written";
    }
}

TEST(EscapedText, BytesToTextNeverWritesPastOutSize)
{
    struct Case {
        Bytes bytes;
        bool hex;
        uint16_t outSize;
        const char* text;
    };
    const Case cases[] = {
        {{'a', 'b', 'c'}, false, 2, "ab"},
        {{'a', 0x0D}, false, 2, "a"},  // "\r" does not fit whole
        {{'a', 0x01}, false, 4, "a"},  // nor "\x01"
        {{'a', 0x01}, false, 5, "a\\x01"},
        {{0x01, 0x02}, true, 1, ""},
        {{0x01, 0x02}, true, 5, "\\x01"},
        {{0x01, 0x02}, true, 6, "\\x0102"},
        {{'a'}, false, 0, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof out);
        const uint16_t written = BytesToEscapedText(c.bytes.data(), static_cast<uint16_t>(c.bytes.size()), out,
                                                    c.outSize, c.hex);
        EXPECT_EQ(std::string(out, written), c.text) << c.outSize;
        for (size_t i = c.outSize; i < sizeof out; ++i)
            EXPECT_EQ(out[i], '#') << "byte " << i << " written with room for " << c.outSize;
    }
}

TEST(EscapedText, RoundTripOfEveryByte)
{
    for (int value = 1; value < 256; ++value) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), 'z'};
        char text[8] = {};
        BytesToEscapedText(bytes, 2, text, sizeof text - 1, false);
        uint8_t back[kMaxEscapedBytes];
        uint16_t count = 0;
        ASSERT_TRUE(EscapedTextToBytes(back, text, false, count)) << value;
        EXPECT_EQ(Bytes(back, back + count), Bytes(bytes, bytes + 2)) << value;
    }
}

TEST(EscapedText, HexDigitChar)
{
    CaptureLog();
    EXPECT_EQ(HexDigitChar(0), '0');
    EXPECT_EQ(HexDigitChar(9), '9');
    EXPECT_EQ(HexDigitChar(10), 'A');
    EXPECT_EQ(HexDigitChar(15), 'F');
    EXPECT_EQ(Asserts(), 0u);
    EXPECT_EQ(HexDigitChar(16), '0');
    EXPECT_EQ(Asserts(), 1u);
}

#include "foundation/tables/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Vector {
    const char* bytes;
    const char* encoded;
};
// RFC 4648, section 10.
constexpr Vector kRfcVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};
} // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    for (const Vector& v : kRfcVectors) {
        const std::string bytes = v.bytes;
        EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), v.encoded) << v.bytes;
        EXPECT_EQ(Base64Decode(v.encoded), bytes) << v.encoded;
    }
}

TEST(Base64, CompileTimeEncodingMatchesTheRuntimeOne)
{
    using namespace std::string_view_literals;
    constexpr std::string_view text = "any carnal pleas\r\n\xff\x00"sv; // ends in a two-byte group
    constexpr auto encoded = Base64EncodeFixed<Base64EncodedLength(text.size())>(text);
    EXPECT_EQ(std::string(encoded.data()), Base64Encode(text.data(), text.size()));
    EXPECT_EQ(Base64Decode(encoded.data()), std::string(text));
}

TEST(Base64, AllByteValuesSurviveARoundTrip)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    EXPECT_EQ(Base64Decode(Base64Encode(bytes.data(), bytes.size())), bytes);
}

TEST(Base64, DecodingStopsAtPaddingOrAForeignCharacterAndKeepsWholeBytes)
{
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"Zm9vYmFy", "foobar"},
        {"Zm9vYg", "foob"},        // last group of two characters: one byte
        {"Zm9vYmE", "fooba"},      // three characters: two bytes
        {"Zm9vY", "foo"},          // a single character carries no whole byte
        {"Zm9v=YmFy", "foo"},      // stops at the first "="
        {"Zm9v\r\nYmFy", "foo"},   // and at a line break
        {"Zm9v YmFy", "foo"},
        {"-Zm9v", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). The encoder
// also runs at compile time, so that built-in documents can be kept readable
// in the source and carried in their encoded form without typing it.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A character's position in the text is its 6-bit value.
inline constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Length of the encoding of a given number of bytes (whole groups of four).
constexpr size_t Base64EncodedLength(size_t byteCount) { return (byteCount + 2) / 3 * 4; }

// Writes the encoding of the bytes to out, which holds Base64EncodedLength(size) characters.
constexpr void Base64EncodeTo(std::string_view bytes, char* out)
{
    size_t pos = 0;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out[pos++] = kBase64Alphabet[group >> 18 & 0x3F];
        out[pos++] = kBase64Alphabet[group >> 12 & 0x3F];
        out[pos++] = kBase64Alphabet[group >> 6 & 0x3F];
        out[pos++] = kBase64Alphabet[group & 0x3F];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0)
        return;
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2)
        group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out[pos++] = kBase64Alphabet[group >> 18 & 0x3F];
    out[pos++] = kBase64Alphabet[group >> 12 & 0x3F];
    out[pos++] = rest == 2 ? kBase64Alphabet[group >> 6 & 0x3F] : '=';
    out[pos++] = '=';
}

// The encoding of a text known at compile time, NUL-terminated:
//     constexpr auto kEncoded = Base64EncodeFixed<Base64EncodedLength(kText.size())>(kText);
template <size_t N>
constexpr std::array<char, N + 1> Base64EncodeFixed(std::string_view bytes)
{
    std::array<char, N + 1> out{};
    Base64EncodeTo(bytes, out.data());
    return out;
}

// A letter, a digit, "+" or "/".
bool IsBase64Char(char c);

std::string Base64Encode(const void* bytes, size_t length);

// Takes characters up to the first "=" or the first one outside the alphabet;
// a last group of two or three characters gives its one or two whole bytes.
std::string Base64Decode(std::string_view text);

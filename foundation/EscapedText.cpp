#include "foundation/EscapedText.h"

#include <algorithm>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/ModuleContainers.h"

namespace {

constexpr const char* kModule = "EscapedText";

void Advance(const char*& cursor, uint16_t& remaining, uint16_t by)
{
    cursor += by;
    remaining = static_cast<uint16_t>(remaining - by);
}

bool IsHexDigit(char c) { return HexDigitValue(c) != kNoHexDigit; }

} // namespace

bool EscapedTextToBytes(uint8_t* out, const char* text, bool hex, uint16_t& count)
{
    count = 0;
    if (out == nullptr || text == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    // Past 65535 characters the count could not hold the rest; 36 bytes never need them.
    uint16_t remaining = static_cast<uint16_t>(std::min<size_t>(std::strlen(text), UINT16_MAX));
    const char* cursor = text;
    if (hex && remaining >= 2 && cursor[0] == '\\' && cursor[1] == 'x')
        Advance(cursor, remaining, 2);
    while (remaining > 0 && count < kMaxEscapedBytes) {
        uint8_t byte = 0;
        if (!ParseEscapedChar(cursor, remaining, byte, hex))
            return false;
        out[count++] = byte;
    }
    return true;
}

bool ParseEscapedChar(const char*& cursor, uint16_t& remaining, uint8_t& out, bool hex)
{
    if (cursor == nullptr || remaining == 0) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    if (*cursor == '\\') {
        Advance(cursor, remaining, 1);
        out = '\\';
        if (remaining == 0)
            return true;
        if (*cursor == 'x' || *cursor == 'X') {
            ParseHexEscape(cursor, remaining, out); // without digits out stays a backslash
            return true;
        }
        const auto letter = EscapeLetterToChar.find(*cursor);
        if (letter != EscapeLetterToChar.end()) {
            out = static_cast<uint8_t>(letter->second);
            Advance(cursor, remaining, 1);
        }
        return true;
    }
    if (!hex) {
        out = static_cast<uint8_t>(*cursor);
        Advance(cursor, remaining, 1);
        return true;
    }
    if (remaining % 2 == 0) {
        if (!IsHexDigit(cursor[0]) || !IsHexDigit(cursor[1]))
            return false;
        out = static_cast<uint8_t>((HexDigitValue(cursor[0]) << 4) | HexDigitValue(cursor[1]));
        Advance(cursor, remaining, 2);
        return true;
    }
    if (!IsHexDigit(cursor[0]))
        return false;
    out = static_cast<uint8_t>(HexDigitValue(cursor[0]));
    Advance(cursor, remaining, 1);
    return true;
}

uint16_t ParseHexEscape(const char*& cursor, uint16_t& remaining, uint8_t& out)
{
    if (cursor == nullptr || remaining == 0 || (*cursor != 'x' && *cursor != 'X')) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint16_t digits = 0;
    while (digits < 2 && digits + 1 < remaining && IsHexDigit(cursor[digits + 1]))
        ++digits;
    if (digits == 0)
        return 0;
    uint8_t value = 0;
    for (uint16_t i = 1; i <= digits; ++i)
        value = static_cast<uint8_t>((value << 4) | HexDigitValue(cursor[i]));
    out = value;
    Advance(cursor, remaining, static_cast<uint16_t>(digits + 1));
    return digits;
}

uint16_t BytesToEscapedText(const uint8_t* bytes, uint16_t count, char* out, uint16_t outSize, bool hex)
{
    if ((bytes == nullptr && count != 0) || out == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint16_t written = 0;
    const auto put = [&](const char* text, uint16_t length) {
        if (outSize - written < length)
            return false;
        std::memcpy(out + written, text, length);
        written = static_cast<uint16_t>(written + length);
        return true;
    };
    if (hex) {
        if (!put("\\x", 2))
            return 0;
        for (uint16_t i = 0; i < count; ++i) {
            const char digits[2] = {HexDigitChar(bytes[i] >> 4), HexDigitChar(bytes[i] & 0x0F)};
            if (!put(digits, 2))
                break;
        }
        return written;
    }
    if (count == 0 || bytes[0] == 0)
        return 0;
    for (uint16_t i = 0; i < count; ++i) {
        const char byte = static_cast<char>(bytes[i]);
        const auto letter = EscapeCharToLetter.find(byte);
        bool fits = true;
        if (letter != EscapeCharToLetter.end()) {
            const char escaped[2] = {'\\', letter->second};
            fits = put(escaped, 2);
        } else if (bytes[i] < 32) {
            const char escaped[4] = {'\\', 'x', HexDigitChar(bytes[i] >> 4), HexDigitChar(bytes[i] & 0x0F)};
            fits = put(escaped, 4);
        } else {
            fits = put(&byte, 1);
        }
        if (!fits)
            break;
    }
    return written;
}

char HexDigitChar(unsigned value)
{
    if (value > 15) {
        ReportAssert(kModule, __LINE__);
        return '0';
    }
    return "0123456789ABCDEF"[value];
}

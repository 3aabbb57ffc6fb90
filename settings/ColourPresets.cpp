/*
 * Names the members of the colour preset kinds and converts GUIDs to and from braced text of 38
 * characters. Writing and parsing use the same field order, so formatted text parses back to the
 * same GUID.
 */
#include "settings/ColourPresets.h"

#include <cstdio>

#include "foundation/StringUtils.h"

// Null for an unknown kind, so test the result before making a string of it.
const char* ColourPresetKindMember(uint32_t kind)
{
    switch (kind) {
    case kColourPresetXy:
        return "colour_xy";
    case kColourPresetTemperature:
        return "colour_temperature";
    case kColourPresetIntensity:
        return "intensity";
    default:
        return nullptr;
    }
}

std::string FormatGuidText(const Guid& guid)
{
    // Holds the 38 characters and the terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.data1), static_cast<unsigned>(guid.data2),
                  static_cast<unsigned>(guid.data3), guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                  guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return text;
}

namespace {

// Exactly count hexadecimal digits at text[at].
bool ReadHex(std::string_view text, size_t at, size_t count, uint32_t& value)
{
    value = 0;
    if (at + count > text.size())
        return false;
    for (size_t i = at; i < at + count; ++i) {
        const uint16_t digit = HexDigitValue(text[i]);
        if (digit == kNoHexDigit)
            return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 31. Eight digits
        // fill the 32 bits exactly.
        value = value << 4 | digit;
    }
    return true;
}

} // namespace

Guid ParseGuidText(std::string_view text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
        text[24] != '-' || text[37] != '}')
        return {};
    // Filled step by step; a bad digit returns a fresh Guid, never this partly filled one.
    Guid guid;
    uint32_t value = 0;
    if (!ReadHex(text, 1, 8, value))
        return {};
    guid.data1 = value;
    if (!ReadHex(text, 10, 4, value))
        return {};
    guid.data2 = static_cast<uint16_t>(value);
    if (!ReadHex(text, 15, 4, value))
        return {};
    guid.data3 = static_cast<uint16_t>(value);
    // The step from 22 to 25 skips the dash at 24.
    constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteAt[i], 2, value))
            return {};
        guid.data4[i] = static_cast<uint8_t>(value);
    }
    return guid;
}

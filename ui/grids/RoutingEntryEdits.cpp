/*
 * Decides which cells may be edited and turns the typed text into the value to store, working on
 * plain values only.
 */
#include "ui/grids/RoutingEntryEdits.h"

#include <cctype>

bool RoutingEntryEdits::CanEditCell(int32_t liveApplicationMode, bool dataCell, int32_t column, bool entryExists,
                                    uint32_t address)
{
    return liveApplicationMode == 0 && dataCell && (column == kReferenceColumn || column == kNameColumn) &&
           entryExists && address >= 2;
}

std::string RoutingEntryEdits::NameFromEditText(const std::string& text)
{
    std::string name = text.substr(0, text.find(" @"));
    if (name.size() > kMaxNameBytes) {
        // name[end] is the first byte cut off: with 62 ASCII letters and a two-byte character,
        // byte 63 is a continuation byte, so the name ends at 62.
        size_t end = kMaxNameBytes;
        // Back off over continuation bytes to the start of the cut character.
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            --end;
        name.resize(end);
    }
    return name;
}

std::optional<uint32_t> RoutingEntryEdits::ReferenceFromEditText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const size_t digitsStart = i;
    uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Checked at each digit, so a long run of digits can't overflow the 64-bit value.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i != text.size() || value == 0)
        return std::nullopt;
    // 0 was refused above, so this can't wrap; "7" stores 6.
    return static_cast<uint32_t>(value - 1);
}

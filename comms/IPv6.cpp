/*
 * Converts IPv6 addresses between text and sixteen bytes. Parse splits the text at "::" into a
 * head and a tail, lets ParseGroups and ParseGroup turn each side into 16-bit groups, and places
 * them at the two ends of a zeroed array. ToString goes the other way through GetGroup.
 */
#include "comms/IPv6.h"

#include <cstdio>
#include <vector>

namespace {

// One group's text: 1 to 4 hexadecimal digits.
bool ParseGroup(const std::string& text, uint16_t& group)
{
    // Four digits reach at most 0xFFFF, so the narrowing cast below loses nothing. Refusing an
    // empty text is what rejects stray single colons.
    if (text.empty() || text.size() > 4)
        return false;
    uint32_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    group = static_cast<uint16_t>(value);
    return true;
}

// The groups of a text without "::"; an empty text has none.
bool ParseGroups(const std::string& text, std::vector<uint16_t>& groups)
{
    if (text.empty())
        return true;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        uint16_t group = 0;
        // After an ending colon, as in "1:", start equals the text's size; substr then yields an
        // empty text and ParseGroup refuses it.
        if (!ParseGroup(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start), group))
            return false;
        groups.push_back(group);
        if (colon == std::string::npos)
            return true;
        start = colon + 1;
    }
}

} // namespace

uint16_t IPv6Address::GetGroup(int index) const
{
    if (index < 0 || index > 7)
        return 0;
    // The high byte comes first: bytes 0x20 and 0x01 give group 0x2001.
    return static_cast<uint16_t>((m_Bytes[static_cast<size_t>(index) * 2] << 8) |
                                 m_Bytes[static_cast<size_t>(index) * 2 + 1]);
}

std::string IPv6Address::ToString() const
{
    // Eight groups of four digits, seven colons and the terminating zero make exactly 40.
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", GetGroup(0), GetGroup(1), GetGroup(2),
                  GetGroup(3), GetGroup(4), GetGroup(5), GetGroup(6), GetGroup(7));
    return text;
}

bool IPv6Address::Parse(const std::string& text)
{
    std::vector<uint16_t> head;
    std::vector<uint16_t> tail;
    const size_t gap = text.find("::");
    if (gap == std::string::npos) {
        if (!ParseGroups(text, head) || head.size() != 8)
            return false;
    } else {
        // Searching from gap + 1 also catches overlapping colons, so ":::" is refused as well as
        // "1::2::3".
        if (text.find("::", gap + 1) != std::string::npos)
            return false;
        if (!ParseGroups(text.substr(0, gap), head) || !ParseGroups(text.substr(gap + 2), tail))
            return false;
        // The gap stands for at least one zero group.
        if (head.size() + tail.size() > 7)
            return false;
    }
    // The array starts zeroed, so the groups the gap stands for need no writing; m_Bytes is
    // replaced only once parsing has succeeded.
    std::array<uint8_t, 16> bytes{};
    auto put = [&](size_t index, uint16_t group) {
        bytes[index * 2] = static_cast<uint8_t>(group >> 8);
        bytes[index * 2 + 1] = static_cast<uint8_t>(group);
    };
    for (size_t i = 0; i < head.size(); ++i)
        put(i, head[i]);
    // The tail is aligned to the end: in "fe80::1:2" its two groups go to indexes 6 and 7, while
    // the head takes index 0.
    for (size_t i = 0; i < tail.size(); ++i)
        put(8 - tail.size() + i, tail[i]);
    m_Bytes = bytes;
    return true;
}

/*
 * Converts a group list to text and back, with 0 as the end mark in the array.
 */
#include "devices/GroupListValue.h"

#include <cstdio>

void FormatNumberList(const GroupListValue& value, std::string& text)
{
    for (const uint32_t number : value) {
        if (number == 0)
            break;
        if (!text.empty())
            text += ", ";
        // Room for the ten digits of the largest 32-bit number and the terminator.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%u", static_cast<unsigned>(number));
        text += digits;
    }
}

void ParseNumberList(GroupListValue& value, std::string_view text)
{
    value.fill(0);
    size_t count = 0;
    size_t at = 0;
    while (at < text.size() && count < value.size()) {
        if (text[at] < '0' || text[at] > '9') {
            ++at;
            continue;
        }
        // A run of digits, read as a number; one too long for 32 bits keeps
        // the largest value rather than wrapping.
        uint64_t number = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            // Growth stops past 32 bits, so the 64-bit number cannot wrap however long the run is.
            if (number <= 0xFFFFFFFFu)
                number = number * 10 + static_cast<uint64_t>(text[at] - '0');
        }
        // A typed 0 is stored too and ends the list for readers: "3, 0, 5" formats back as "3".
        value[count++] = number > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(number);
    }
}

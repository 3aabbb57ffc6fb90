#pragma once
// The stored column widths of the lists: exactly N decimal numbers joined by
// commas; anything else is refused and the widths stay as they are.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

template <size_t N>
bool ParseListColumnWidths(const std::string& text, std::array<uint32_t, N>& widths)
{
    std::array<uint32_t, N> read{};
    size_t count = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        if (count == N)
            return false;
        uint32_t value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at)
            return false;
        read[count++] = value;
        at = next;
        if (at == end)
            break;
        if (*at != ',')
            return false;
        ++at;
    }
    if (count != N)
        return false;
    widths = read;
    return true;
}

template <size_t N>
std::string FormatListColumnWidths(const std::array<uint32_t, N>& widths)
{
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        if (i != 0)
            text += ',';
        text += std::to_string(widths[i]);
    }
    return text;
}

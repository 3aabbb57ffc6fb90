/*
 * Writes each mark as '%' and two upper-case hex digits, and turns such text back, so that escaped
 * text can stand between marks without being split.
 */
#include "ui/shell/KeptText.h"

#include <charconv>
#include <cstring>

namespace {
constexpr char kEscape = '%';
constexpr const char* kMarks = ",;=:/|%";
} // namespace

namespace KeptText {
std::string Escaped(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // strchr also finds the terminating zero, so a zero character is excluded first.
        if (c != '\0' && std::strchr(kMarks, c) != nullptr) {
            const auto byte = static_cast<unsigned char>(c);
            out += kEscape;
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

bool Unescaped(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kEscape) {
            out += text[i];
            continue;
        }
        // Two characters must follow: "%2" has size 2 and fails, "%2C" passes.
        if (i + 2 >= text.size())
            return false;
        unsigned value = 0;
        const char* first = text.data() + i + 1;
        // from_chars stops early at "%2G", so the end it reached is checked too.
        const auto [used, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc{} || used != first + 2)
            return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}
} // namespace KeptText

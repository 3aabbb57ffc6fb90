#include "foundation/tables/Base64.h"

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string Base64Encode(const void* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};
    std::string out(Base64EncodedLength(length), '\0');
    Base64EncodeTo(std::string_view(static_cast<const char*>(bytes), length), out.data());
    return out;
}

std::string Base64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int filled = 0;
    for (const char c : text) {
        if (!IsBase64Char(c))
            break;
        group = group << 6 | static_cast<unsigned>(kBase64Alphabet.find(c));
        if (++filled == 4) {
            out.push_back(static_cast<char>(group >> 16 & 0xFF));
            out.push_back(static_cast<char>(group >> 8 & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            filled = 0;
        }
    }
    // Two characters carry one whole byte, three carry two; a single one carries none.
    if (filled == 2) {
        out.push_back(static_cast<char>(group >> 4 & 0xFF));
    } else if (filled == 3) {
        out.push_back(static_cast<char>(group >> 10 & 0xFF));
        out.push_back(static_cast<char>(group >> 2 & 0xFF));
    }
    return out;
}

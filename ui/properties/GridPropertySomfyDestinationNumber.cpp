#include "ui/properties/GridPropertySomfyDestinationNumber.h"

#include <cctype>
#include <cstdint>

CGridPropertySomfyDestinationNumber::CGridPropertySomfyDestinationNumber(const std::string& caption,
                                                                         const std::string& value)
    : CXTPPropertyGridItem(caption, value)
{
}

uint32_t CGridPropertySomfyDestinationNumber::ParseNumber() const
{
    const std::string& text = GetValue();
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2])))
        at += 2;
    uint64_t number = 0;
    bool any = false;
    for (; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); ++at) {
        const char digit = text[at];
        const uint32_t value = std::isdigit(static_cast<unsigned char>(digit))
                                   ? static_cast<uint32_t>(digit - '0')
                                   : static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(digit)) - 'A' + 10);
        number = number * 16 + value;
        // A number beyond 32 bits is no destination: it would wrap onto another.
        if (number > UINT32_MAX)
            return 0;
        any = true;
    }
    return any ? static_cast<uint32_t>(number) : 0;
}

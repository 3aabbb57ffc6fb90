/*
 * Converts between the texts of four address fields and an address held as one host-order number,
 * the first field in its highest byte.
 */
#include "ui/kit/IPv4EditFields.h"

std::optional<uint32_t> IPv4EditFields::FieldValue(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Cutting after each digit keeps the value from overflowing however long the text is:
        // "2560" goes 2, 25, 255 (cut from 256), then 255 again (cut from 2550).
        if (value > 255)
            value = 255;
    }
    return value;
}

IPv4 IPv4EditFields::AddressOf(const Texts& fields)
{
    uint32_t host = 0;
    // Text that is no number counts as 0 too: "10", "", "x", "1" make 0x0A000001.
    for (const std::string& field : fields)
        host = host << 8 | FieldValue(field).value_or(0);
    IPv4 address;
    address.Set(host);
    return address;
}

IPv4EditFields::Texts IPv4EditFields::TextsOf(const IPv4& address)
{
    const uint32_t host = address.Get();
    return {std::to_string(host >> 24), std::to_string(host >> 16 & 0xFF), std::to_string(host >> 8 & 0xFF),
            std::to_string(host & 0xFF)};
}

bool IPv4EditFields::IsBlank(const Texts& fields)
{
    for (const std::string& field : fields)
        if (!field.empty())
            return false;
    return true;
}

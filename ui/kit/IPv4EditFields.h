#pragma once
// The four fields of an IPv4 address edit apart from its window: what each
// field's text reads as and the address the four make.
#include <array>
#include <optional>
#include <string>

#include "foundation/IPv4.h"

class IPv4EditFields {
public:
    using Texts = std::array<std::string, 4>;

    // A field's number: digits only, a value above 255 kept at 255 (as the
    // field shows it once corrected); none for an empty field or other text.
    static std::optional<uint32_t> FieldValue(const std::string& text);
    // The address of the four fields, an empty field read as 0.
    static IPv4 AddressOf(const Texts& fields);
    // The fields' texts of an address.
    static Texts TextsOf(const IPv4& address);
    static bool IsBlank(const Texts& fields);
};

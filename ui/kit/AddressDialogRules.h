#pragma once
// The number boxes of the address, cluster and router-member dialogs apart
// from their windows: what a box's text reads as when OK is pressed.
#include <cstdint>
#include <optional>
#include <string>

class AddressDialogRules {
public:
    // A signed 32-bit number (blanks around it allowed); none for other text
    // or a number out of range.
    static std::optional<int32_t> Integer(const std::string& text);
    // An unsigned 32-bit number; none for other text, a sign or a number out of range.
    static std::optional<uint32_t> Unsigned(const std::string& text);
    // What the user is told when a box holds no such number.
    static const char* IntegerMessage() { return "Please enter an integer."; }
    static const char* UnsignedMessage() { return "Please enter a positive integer."; }
};

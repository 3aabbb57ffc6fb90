#include "ui/kit/AddressDialogRules.h"

#include <limits>

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Digits only, as a magnitude no larger than max.
std::optional<uint64_t> Magnitude(const std::string& digits, uint64_t max)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > max)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int32_t> AddressDialogRules::Integer(const std::string& text)
{
    std::string digits = Trimmed(text);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.erase(0, 1);
    const uint64_t max = negative ? uint64_t{1} << 31 : std::numeric_limits<int32_t>::max();
    const std::optional<uint64_t> value = Magnitude(digits, max);
    if (!value)
        return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(*value) : static_cast<int64_t>(*value));
}

std::optional<uint32_t> AddressDialogRules::Unsigned(const std::string& text)
{
    const std::optional<uint64_t> value = Magnitude(Trimmed(text), std::numeric_limits<uint32_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<uint32_t>(*value);
}

#pragma once
// An IPv6 address: sixteen bytes, eight 16-bit groups in network order.
#include <array>
#include <cstdint>
#include <string>

class IPv6Address {
public:
    IPv6Address() = default;
    explicit IPv6Address(const std::array<uint8_t, 16>& bytes) : m_Bytes(bytes) {}

    const std::array<uint8_t, 16>& Bytes() const { return m_Bytes; }
    uint16_t GetGroup(int index) const;

    // Always all eight groups as four lower-case digits, zero runs not shortened.
    std::string ToString() const;
    // Groups of one to four hexadecimal digits separated by ':', with at most one
    // "::" standing for a run of zero groups. False, with the address untouched,
    // for anything else (an embedded IPv4 part, a zone, too many groups).
    bool Parse(const std::string& text);

    bool operator==(const IPv6Address&) const = default;

private:
    std::array<uint8_t, 16> m_Bytes{};
};

#pragma once
#include <string>
// The IPv4 address word: the first octet is the first byte. 0.0.0.0 means "no
// address" in most records.
#include <cstdint>
#include <string_view>

#include "foundation/NetValues.h"

class IPv4 : public NetU32 {
public:
    using NetU32::NetU32;
    constexpr IPv4() = default;
    constexpr explicit IPv4(const NetU32& word) : NetU32(word) {}
    static constexpr IPv4 FromStored(uint32_t stored) { return IPv4(NetU32::FromStored(stored)); }

    // Splits at "." and reads four parts as atoi does, part k into octet k. A
    // part above 255 carries into the next octet (out of the last it is lost)
    // and a text of fewer parts repeats its last one: "10" is 10.10.10.10. A
    // part that is no number from 0 to 255, or a fifth part, is logged. An
    // empty text is an assertion report and gives 0.0.0.0.
    static IPv4 Parse(std::string_view text);
    // The wide form; texts are UTF-8 here too.
    static IPv4 ParseWide(std::string_view text) { return Parse(text); }

    // Class bits by the leading bits of an address.
    static constexpr uint32_t kClassA = 0x00000000u;
    static constexpr uint32_t kClassB = 0x80000000u;
    static constexpr uint32_t kClassC = 0xC0000000u;
    static constexpr uint32_t kClassD = 0xE0000000u;
    static constexpr uint32_t kClassE = 0xF0000000u;     // 240.0.0.0 to 247.255.255.255
    static constexpr uint32_t kClassBeyond = 0xF0000001u; // from 248.0.0.0
    // From 240.0.0.0 on, an assertion report.
    static uint32_t GetClassBits(const IPv4& address);
    // B 255.255.0.0, C 255.255.255.0, D and E 255.255.255.240, else 255.0.0.0.
    static IPv4 GetDefaultMaskForClass(uint32_t classBits);
    IPv4 GetDefaultSubnetMask() const { return GetDefaultMaskForClass(GetClass()); }
    uint32_t GetClass() const { return GetClassBits(*this); }

    // The mask is contiguous, the host part is neither all zeros nor all ones,
    // and the address lies in its class's host range. Class D is an assertion
    // report (224.0.1.1 to 239.255.255.255 pass), class E one that gives false.
    bool IsValidHostForMask(const IPv4& mask) const;
    // 239.0.0.0 to 239.255.255.255.
    constexpr bool IsAdminScopedMulticast() const { return (Get() >> 24) == 239; }

    // Router transport helpers: addresses are ordered and counted as host-order numbers.
    // A router's RouterId (its node id under the root): the low 24 bits of the host-order value.
    constexpr uint32_t GetRouterId() const { return Get() & 0x00FFFFFFu; }
    constexpr bool operator<(const IPv4& other) const { return Get() < other.Get(); }
    // The next address (255.255.255.255 wraps to 0.0.0.0).
    constexpr IPv4& operator++()
    {
        Set(Get() + 1);
        return *this;
    }
};

static_assert(sizeof(IPv4) == 4);

// "%u.%u.%u.%u", as the log lines print addresses.
std::string IPv4Text(const IPv4& address);

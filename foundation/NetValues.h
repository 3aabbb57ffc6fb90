#pragma once
// Values kept in network byte order (most significant byte first) inside
// records, set from and read as host-order numbers. They hold bytes, so they
// have no alignment of their own and may sit anywhere in a record. The stored
// form as a 32-bit word is the form of the address and version constants of
// foundation/tables/NetworkConstants.h and foundation/tables/VersionConstants.h; everything but the
// texts is constexpr, so such constants can be held in these types too.
#include <array>
#include <bit>
#include <cstdint>
#include <string>

class NetU16 {
public:
    constexpr NetU16() = default;
    constexpr explicit NetU16(uint16_t value) { Set(value); }

    constexpr uint16_t Get() const { return static_cast<uint16_t>((m_bytes[0] << 8) | m_bytes[1]); }
    // True when the stored bytes changed.
    constexpr bool Set(uint16_t value)
    {
        const uint8_t high = static_cast<uint8_t>(value >> 8);
        const uint8_t low = static_cast<uint8_t>(value);
        const bool changed = m_bytes[0] != high || m_bytes[1] != low;
        m_bytes[0] = high;
        m_bytes[1] = low;
        return changed;
    }

    constexpr bool operator==(const NetU16&) const = default;

private:
    std::array<uint8_t, 2> m_bytes{};
};

class NetU32 {
public:
    constexpr NetU32() = default;
    constexpr explicit NetU32(uint32_t value) { Set(value); }
    // From a word already in its stored form.
    static constexpr NetU32 FromStored(uint32_t stored)
    {
        NetU32 word;
        word.m_bytes = std::bit_cast<std::array<uint8_t, 4>>(stored);
        return word;
    }
    // The word a.b.c.d, a most significant.
    static constexpr NetU32 FromOctets(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        NetU32 word;
        word.m_bytes = {a, b, c, d};
        return word;
    }

    constexpr uint32_t Get() const
    {
        return (static_cast<uint32_t>(m_bytes[0]) << 24) | (static_cast<uint32_t>(m_bytes[1]) << 16) |
               (static_cast<uint32_t>(m_bytes[2]) << 8) | m_bytes[3];
    }
    // True when the stored bytes changed.
    constexpr bool Set(uint32_t value)
    {
        const std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        const bool changed = bytes != m_bytes;
        m_bytes = bytes;
        return changed;
    }
    constexpr uint32_t Stored() const { return std::bit_cast<uint32_t>(m_bytes); }

    // "%02x%02x%02x%02x" of the four bytes, most significant first.
    std::string ToHex() const;
    // Masked with 0xFFFF0000 (the major and minor parts of a version), host order.
    constexpr uint32_t GetMajorMinor() const { return Get() & kMajorMinorMask; }
    constexpr bool SameMajorMinor(const NetU32& other) const { return GetMajorMinor() == other.GetMajorMinor(); }
    // The stored value is at least the other one, both read as host-order numbers
    // (as the free IsNetOrderGreaterOrEqual compares two raw words).
    constexpr bool IsNetOrderGreaterOrEqual(const NetU32& other) const { return Get() >= other.Get(); }

    constexpr bool operator==(const NetU32&) const = default;

    static constexpr uint32_t kMajorMinorMask = 0xFFFF0000u;

private:
    std::array<uint8_t, 4> m_bytes{};
};

// A time stamp in seconds since 1970-01-01 UTC.
class NetTime : public NetU32 {
public:
    using NetU32::NetU32;
    constexpr NetTime() = default;
    constexpr explicit NetTime(const NetU32& word) : NetU32(word) {}

    // The day of the week in UTC: 1 for Sunday to 7 for Saturday.
    int GetDayOfWeek() const;
};

static_assert(sizeof(NetU16) == 2 && alignof(NetU16) == 1);
static_assert(sizeof(NetU32) == 4 && alignof(NetU32) == 1 && sizeof(NetTime) == 4);

#pragma once
// One CIE 1931 chromaticity coordinate as the routers keep it: 16 bits in
// network byte order, the coordinate times 65536.
#include <cstdint>

class ColourCoordinate {
public:
    static constexpr double kMax = 0.99997;

    // Stores int(v x 65536) when 0 <= v <= kMax; any other value (NaN too)
    // reports an assertion and keeps the old value.
    void Set(double v);
    double Get() const { return GetRaw() / 65536.0; }

    // The stored 16-bit value in host order.
    uint16_t GetRaw() const { return static_cast<uint16_t>(m_Bytes[0] << 8 | m_Bytes[1]); }

private:
    uint8_t m_Bytes[2] = {0, 0}; // most significant first
};

static_assert(sizeof(ColourCoordinate) == 2);

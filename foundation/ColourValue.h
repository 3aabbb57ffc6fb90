#pragma once
// A node's colour as the routers keep it: one 64-bit word, network byte order.
//   byte 0    the kind (the DALI colour-type values)
//   byte 1    0
//   bytes 2-3 x (chromaticity), or the colour temperature in mirek
//   bytes 4-5 y (chromaticity)
//   bytes 6-7 0
#include <cstdint>
#include <string>

#include "foundation/ColourCoordinate.h"

enum ColourKind : uint8_t {
    kColourNone = 0x00,
    kColourXY = 0x10,
    kColourTemperature = 0x20,
    kColourPrimaryN = 0x40,
    kColourRGBWAF = 0x80,
    kColourIgnore = 0xFF,
};

class ColourValue {
public:
    uint8_t GetKind() const { return m_Kind; }
    double GetX() const { return m_X.Get(); }
    double GetY() const { return m_Y.Get(); }
    // MirekToKelvin of bytes 2-3; 0 when they are 0.
    uint32_t GetKelvin() const;

    // The eight bytes as one 64-bit word, byte 0 the least significant: the
    // value the program has always printed and copied whole, whatever the host.
    uint64_t GetWord() const;
    void SetWord(uint64_t word);

    // The word cleared and set to the colour-temperature kind with the mirek
    // value in bytes 2-3.
    void SetMirek(uint16_t mirek);
    // The colour-temperature kind with mirek = 1000000 / kelvin + 0.5, limited
    // to 20..600. 0 K names no temperature: an assertion, the colour unchanged.
    void SetKelvin(uint32_t kelvin);
    // Each coordinate clamped to 0..0.99997, then the word cleared and set to
    // the chromaticity kind.
    void SetXY(double x, double y);
    // Hue and saturation in 0..1.
    void SetFromHueSaturation(float hue, float saturation);
    // Hue and saturation on the 0..51200 level scale.
    void SetFromHueSaturation51200(uint32_t hue, uint32_t saturation);

    // The colour as text, after ", " when withSeparator is set. The label
    // follows the chromaticity caption. A null out reports an assertion.
    void ToText(std::string* out, bool withSeparator, const char* label = nullptr) const;

private:
    uint8_t m_Kind = kColourNone;
    uint8_t m_Reserved = 0;
    ColourCoordinate m_X; // also the mirek value
    ColourCoordinate m_Y;
    uint8_t m_Reserved2[2] = {0, 0};
};

static_assert(sizeof(ColourValue) == 8, "the routers' 8-byte colour word");

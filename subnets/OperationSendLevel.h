#pragma once
// COperationSendLevel: one level, optionally with a colour, to a DALI address
// (a device, a group or broadcast), when the level must carry a colour or go
// out as an operation of its own.
#include <array>
#include <cstdint>

#include "devices/Operation.h"
#include "foundation/ColourMaths.h"

class COperationSendLevel : public COperation {
public:
    // The start states the creator chooses from, in the order they run.
    static constexpr uint32_t kStateColourXY = 1;
    static constexpr uint32_t kStateColourTemperature = 2;
    static constexpr uint32_t kStateRgb = 3;     // RGBWAF from the xy point: red, green, blue
    static constexpr uint32_t kStateWaf = 4;     // ... then white
    static constexpr uint32_t kStateLevel = 5;
    // A level of 255 keeps the level and applies the colour.
    static constexpr uint8_t kKeepLevel = 255;

    // Byte 0 the colour type, then 16-bit values in network byte order: the
    // first at bytes 2-3, the second at bytes 4-5.
    using ColourRecord = std::array<uint8_t, 8>;

    // The destination is in direct-arc-power form (2 x short address,
    // 0x80 + 2 x group, 0xFE broadcast).
    COperationSendLevel(IDaliSubnet* subnet, uint8_t destination, uint8_t level, const ColourRecord& colour,
                        uint32_t startState);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;

private:
    uint16_t FirstValue() const;
    uint16_t SecondValue() const;
    // The channel levels of the xy point.
    RgbwLevels Levels() const;

    uint8_t m_LevelDestination;
    uint8_t m_Level;
    ColourRecord m_Colour;
};

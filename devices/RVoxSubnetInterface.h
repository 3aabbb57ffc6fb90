#pragma once
// What an RVox channel asks of the bus it sits on: the bus keeps an output
// image, the last value and fade every channel was told, for display and
// simulation (the router drives the real bus).
#include <cstdint>

class IRVoxSubnet {
public:
    // One entry per channel of the largest bus.
    static constexpr uint32_t kImageChannels = 252;

    // Records what the channel was told: percent 0-100 and the fade in whole
    // seconds. False for a channel beyond the image.
    virtual bool WriteOutputImage(uint32_t channel, uint8_t percent, uint8_t fadeSeconds) = 0;

protected:
    ~IRVoxSubnet() = default;
};

#pragma once
// What a DMX channel device asks of the DMX line it lives on: the least
// interface of the DMX subnet that the device calls. The subnet class
// implements it (tests may give a stand-in), and a device whose
// parent does not implement it counts as on an output line of mode 1.
//
// The other direction is the device's: the subnet hands each input frame's
// channel value to CDMXDE::ReceiveInputValue and reads the value to send for
// a channel with CDMXDE::ReadOutputValue.
#include <cstdint>

class IDMXSubnet {
public:
    virtual ~IDMXSubnet() = default;

    // The line's mode, 0..5: modes 1 and 2 drive the channels, 0 (and any
    // value above 5) reads them.
    virtual uint32_t GetDMXMode() const = 0;
};

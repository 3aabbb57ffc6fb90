#pragma once
// A DALI line of loads as the line engine drives it when the application
// drives the line itself: the loads of the load test bed, and the frames of a
// script handed to every load of the line in turn through the device's frame
// entry, each with the repeat flag the engine gives it (set when the frame
// repeats the one before on the line).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "tests/support/LoadTestBed.h"

namespace dalilinetest {

struct Frame {
    uint8_t address;
    uint8_t data;
};

// A load of the line, with its gear image open to the test.
class LineLoad : public CDaliGenericDE {
public:
    using CDaliGenericDE::CDaliGenericDE;
    using CLoadIntDE::GetImageByte;
    using CLoadIntDE::SetImageByteValue;
};

class DaliLoadLine : public loadtest::LoadTestBed {
public:
    static constexpr uint32_t kSubFamily = 89; // an LED driver (device type 6)
    static constexpr uint8_t kPhysicalMinimum = 85;

    // A load with the image of a new gear (max 254, min the physical minimum,
    // no groups, no scenes), owned by the tree.
    LineLoad* AddLoad(uint8_t shortAddress);

    // One frame on the line, to every load.
    void Send(uint8_t address, uint8_t data);
    void Send(std::initializer_list<Frame> frames);
    // The same frame twice in a row, as configuration commands need.
    void SendTwice(uint8_t address, uint8_t data);
    // Loads the DTR (a special command every load takes).
    void LoadDtr(uint8_t value) { Send(0xA3, value); }
    // Time on the line between frames, so that the next frame is no repeat.
    void Break() { m_HaveLast = false; }

    std::vector<LineLoad*> loads;

private:
    Frame m_Last{0, 0};
    bool m_HaveLast = false;
};

// Address bytes.
constexpr uint8_t ShortArc(uint8_t shortAddress) { return static_cast<uint8_t>(shortAddress << 1); }
constexpr uint8_t ShortCommand(uint8_t shortAddress) { return static_cast<uint8_t>((shortAddress << 1) | 1); }
constexpr uint8_t GroupArc(uint8_t group) { return static_cast<uint8_t>(0x80 | (group << 1)); }
constexpr uint8_t GroupCommand(uint8_t group) { return static_cast<uint8_t>(0x81 | (group << 1)); }
constexpr uint8_t kBroadcastArc = 0xFE;
constexpr uint8_t kBroadcastCommand = 0xFF;

} // namespace dalilinetest

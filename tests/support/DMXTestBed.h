#pragma once
// The DMX device tests' tree: root -> router -> a DMX line whose mode the
// test sets -> DMX channels; beside it two subnets of the router, 0 and 2,
// each holding a recording device (what input frames drive), and the
// router's groups container with one named group. The tick clock stands still
// until the test moves it.
#include <cstdint>
#include <memory>

#include "devices/DMXDE.h"
#include "devices/DMXSubnetInterface.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace dmxtest {

// The DMX subnet as its channels see it: only its mode.
class StandInDMXLine : public standin::Branch, public IDMXSubnet {
public:
    explicit StandInDMXLine(uint32_t id) : Branch(id, standin::kDaliSubnetKind) {}
    uint32_t GetDMXMode() const override { return mode; }
    uint32_t mode = 1;
};

class DMXTestBed {
public:
    static constexpr uint32_t kLineId = 3;
    static constexpr uint32_t kChannelId = 4;
    static constexpr uint32_t kTargetId = 10;
    static constexpr uint32_t kGroup = 9;

    DMXTestBed();

    // A further channel on the line, with its defaults, owned by the tree.
    CDMXDE* AddChannel(uint32_t id);
    // Field 3 of a channel: input target, target device, group, group fade.
    static void SetInput(CDMXDE& channel, uint8_t target, uint8_t device, uint32_t group = 0, uint32_t fade = 0);
    std::vector<standin::CapturedMessage>& Sent() { return tree.Sent(); }

    ManualClock clock;
    standin::StandInTree tree;
    StandInDMXLine* line = nullptr;
    standin::Branch* subnet0 = nullptr;
    standin::Branch* subnet2 = nullptr;
    devicetest::RecordingDevice* target0 = nullptr; // subnet 0, device kTargetId
    devicetest::RecordingDevice* target2 = nullptr; // subnet 2, device kTargetId
    standin::Branch* groups = nullptr;
    standin::StandInNode* group = nullptr; // kGroup, named "Hall"
    CDMXDE* channel = nullptr;              // kChannelId
};

} // namespace dmxtest

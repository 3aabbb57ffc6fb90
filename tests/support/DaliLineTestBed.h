#pragma once
// A DALI line of loads as the line engine drives it when the application
// drives the line itself: the subnet node (which the loads reach as their
// IDaliSubnet, a recording stand-in) under a router of a small tree, loads of
// one catalogue product on it, and the frames of a script handed to every load
// of the line in turn, each with the repeat flag the engine gives it (set when
// the frame repeats the one before on the line). The tick clock stands still
// until the test moves it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace dalilinetest {

// The subnet node that the loads find as their parent.
class DaliSubnetNode : public standin::Branch, public devicetest::FakeDaliSubnet {
public:
    explicit DaliSubnetNode(uint32_t id) : standin::Branch(id, standin::kDaliSubnetKind) {}
};

struct Frame {
    uint8_t address;
    uint8_t data;
};

// A load of the line, with its gear image open to the test.
class LineLoad : public CDaliGenericDE {
public:
    LineLoad(uint32_t subFamily, uint32_t id, const CEntity* info) : CDaliGenericDE(subFamily, id, info) {}
    using CLoadIntDE::GetImageByte;
    using CLoadIntDE::SetImageByteValue;
    // A frame seen on the line, as the device's frame entry hands it to the model.
    uint32_t Take(const Frame& frame, bool repeat)
    {
        m_LastAddress = frame.address;
        m_LastData = frame.data;
        return DaliRx(repeat ? 1 : 0);
    }
};

class DaliLoadLine {
public:
    static constexpr uint32_t kSubFamily = 89; // an LED driver (device type 6)
    static constexpr uint8_t kPhysicalMinimum = 85;

    explicit DaliLoadLine(uint8_t physicalMinimum = kPhysicalMinimum);
    ~DaliLoadLine();

    // A load with its image defaults (max 254, min the physical minimum, no
    // groups, no scenes), owned by the tree.
    LineLoad* AddLoad(uint8_t shortAddress);

    // One frame on the line, to every load.
    void Send(uint8_t address, uint8_t data);
    void Send(std::initializer_list<Frame> frames);
    // The same frame twice in a row, as configuration commands need.
    void SendTwice(uint8_t address, uint8_t data);
    // Loads the DTR (a special command every load takes).
    void LoadDtr(uint8_t value) { Send(0xA3, value); }
    // A frame that repeats nothing, so that the next frame is no repeat.
    void Break() { m_HaveLast = false; }

    ManualClock clock;
    std::unique_ptr<CDaliDeviceProductInfo> product;
    standin::StandInTree tree;
    DaliSubnetNode* subnet = nullptr;
    std::vector<LineLoad*> loads;
    // What the models answered: a load never answers.
    uint32_t answers = 0;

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

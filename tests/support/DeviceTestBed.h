#pragma once
// The shared fixture of the device tests: a recording stand-in of the DALI
// subnet (what a device queues, the frames it sends, the modifiers it stores,
// the events it reports), a device that records every level it is told to
// drive (the direct-level sink), and a small tree whose root keeps every
// message its nodes send to the routers, with tick and wall clocks that stand
// still until the test moves them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/DaliSubnetInterface.h"
#include "devices/Device.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace devicetest {

class FakeDaliSubnet : public IDaliSubnet {
public:
    struct Queued {
        uint8_t shortAddress;
        uint32_t priority;
    };
    struct Frame {
        uint8_t flags;
        uint8_t address;
        uint16_t command;
    };
    struct Modifier {
        uint8_t shortAddress;
        DaliMessage message;
    };
    struct Event {
        uint32_t code;
        uint16_t parameter;
    };
    struct Refresh {
        uint32_t kind;
        uint8_t shortAddress;
    };

    void QueueDevice(uint8_t shortAddress, uint32_t priority) override { queued.push_back({shortAddress, priority}); }
    uint32_t SendDaliFrame(uint32_t flags, uint8_t address, uint32_t command) override;
    void DoRefresh(uint32_t kind, uint8_t shortAddress) override { refreshes.push_back({kind, shortAddress}); }
    bool IsDeviceInState(uint8_t shortAddress) override { return shortAddress != 255 && deviceInState; }
    void ReportEvent(uint32_t code, uint16_t parameter) override { events.push_back({code, parameter}); }
    void AddSerialNodeId(CXNode* device, uint32_t nodeId) override { serials.emplace_back(device, nodeId); }
    void StoreModifier(uint8_t shortAddress, const DaliMessage& message) override
    {
        modifiers.push_back({shortAddress, message});
    }
    bool CancelAcceleration(uint32_t group) override
    {
        cancelledGroups.push_back(group);
        return accelerationStored;
    }
    bool GetSettingsBit6() const override { return settingsBit6; }
    bool GetSettingsBit7() const override { return settingsBit7; }
    void LogDaliFrame(const uint8_t* record) override;
    void SetCorvantisColour(uint16_t x, uint16_t y, uint16_t mirek) override { colours.push_back({x, y, mirek}); }
    void RequestRescan() override { ++rescans; }
    // Records the request and answers with makeOperation (none when it is unset).
    COperation* CreateOperation(const OperationRequest& request, CBaseDaliDE& device) override;
    // The reply slots are the test's replies; 258 past the last.
    uint32_t GetReply(uint32_t index) const override { return index < replies.size() ? replies[index] : 258; }
    uint32_t FindFailedReply(uint32_t count) const override;
    void SetOperationProgress(uint32_t kind, uint8_t address) override { progress.push_back({kind, address}); }
    uint32_t GetLineSystemSize() const override { return systemSize; }
    // The child the test put at the address.
    CXNode* GetLineChild(uint8_t address) const override;
    uint32_t GetLineId() const override { return lineId; }
    // Records the address; the stand-in holds no node to hand over.
    CXNode* RemoveLineChild(uint8_t address) override
    {
        removedChildren.push_back(address);
        return nullptr;
    }
    void PhysicalSelectionFound(uint8_t address) override { selected.push_back(address); }
    struct Swap {
        uint32_t a, b, c;
    };
    void SwapLineChildIds(uint32_t a, uint32_t b, uint32_t c) override { swaps.push_back({a, b, c}); }

    std::vector<Queued> queued;
    std::vector<Frame> frames;
    std::vector<Refresh> refreshes;
    std::vector<Event> events;
    std::vector<std::pair<CXNode*, uint32_t>> serials;
    std::vector<Modifier> modifiers;
    std::vector<uint32_t> cancelledGroups;
    std::vector<std::vector<uint8_t>> loggedFrames;
    struct Colour {
        uint16_t x, y, mirek;
    };
    std::vector<Colour> colours;
    uint32_t rescans = 0;
    std::vector<OperationRequest> operationRequests;
    std::function<COperation*(const OperationRequest&, CBaseDaliDE&)> makeOperation;
    // What the stand-in answers.
    bool deviceInState = false;
    bool accelerationStored = false;
    bool settingsBit6 = false;
    bool settingsBit7 = false;
    std::vector<uint32_t> replies;
    struct Progress {
        uint32_t kind;
        uint8_t address;
    };
    std::vector<Progress> progress;
    std::map<uint8_t, CXNode*> children;
    std::vector<uint8_t> removedChildren;
    std::vector<uint8_t> selected;
    std::vector<Swap> swaps;
    uint32_t systemSize = 64;
    uint32_t lineId = 0;
};

// The recorded frames as "(flags,address,command)" one after the other, for
// a failure message that shows the whole transaction.
std::string Describe(const std::vector<FakeDaliSubnet::Frame>& frames);
// The recorded events as (code, parameter) pairs.
using EventList = std::vector<std::pair<uint32_t, uint16_t>>;
EventList Events(const FakeDaliSubnet& line);

// A device with the DALI load layout that records what it is told to drive.
class RecordingDevice : public CDevice {
public:
    struct DirectLevel {
        uint16_t level;
        uint64_t colour;
        uint32_t fade;
        uint32_t firstCommand;
        uint16_t scene;
    };

    explicit RecordingDevice(uint32_t id, bool load = true, uint32_t subFamily = standin::kDeviceKind);

    bool IsLoadDevice() const override { return load; }
    bool IsControlDevice() const override { return control; }
    bool HasLevelParameters() const override { return levelParameters; }
    uint16_t GetLevelLimit() const override { return levelLimit; }
    uint16_t GetProportion() const override { return proportion; }
    void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                           uint16_t scene) override;
    double GetLoadPower() const override { return loadPower; }

    // Writes a scene-table entry straight into field 4.
    void PutSceneEntry(unsigned index, uint16_t level);
    void SetCurrentLevelForTest(uint16_t level) { m_CurrentLevel = level; }

    std::vector<DirectLevel> driven;
    bool load;
    bool control = false;
    bool levelParameters = true;
    uint16_t levelLimit = kLevelFull;
    uint16_t proportion = kProportionNeutral;
    double loadPower = 0.0;
};

// root -> router -> subnet -> device (tree level 4, as on a real line); the
// root keeps what the nodes send.
class DeviceTestBed {
public:
    explicit DeviceTestBed(bool load = true);

    // A further device on the subnet, owned by the tree.
    RecordingDevice* AddDevice(uint32_t id, bool load = true);
    std::vector<standin::CapturedMessage>& Sent() { return tree.Sent(); }

    ManualClock clock;
    standin::StandInTree tree;
    standin::Branch* subnet = nullptr;
    RecordingDevice* device = nullptr;
    FakeDaliSubnet dali;
};

} // namespace devicetest

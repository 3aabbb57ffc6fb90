#pragma once
// The fixture of the DALI device tests: a subnet branch that is the recording
// DALI subnet stand-in (so a device below it finds its subnet through its
// parent), a control device of the DALI device base with the class hooks a
// test sets, a key node that records what its device asks of it, and an
// operation whose results the test scripts.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliKeyInterface.h"
#include "devices/Operation.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/StandInNodes.h"

namespace dalitest {

// Sub-families with a product record and a constructor after RegisterDaliProducts.
constexpr uint32_t kSensorKind = 131;   // a multisensor: 256-byte image
constexpr uint32_t kInputUnitKind = 137; // an input unit: 256-byte image
constexpr uint32_t kMiniInputKind = 139; // a mini input unit with LEDs: 128-byte image
constexpr uint32_t kGatewayKind = 154;   // an EnOcean gateway: 32-byte image
constexpr uint32_t kSwitchKind = 155;    // an EnOcean switch: 64-byte image
constexpr uint32_t kCorvantisKind = 123; // a scene panel: 256-byte image
constexpr uint32_t kKeyKind = 96;        // the key node
constexpr uint64_t kSensorGtin = 1234567890123ull;

// Stand-in products, then the DALI kinds above built as TestDaliDE and TestKey.
void RegisterDaliProducts();

// A DALI subnet in the tree: the recording stand-in is the node itself.
class DaliSubnetBranch : public standin::Branch, public devicetest::FakeDaliSubnet {
public:
    explicit DaliSubnetBranch(uint32_t id) : standin::Branch(id, standin::kDaliSubnetKind) {}

    // The operations see the branch's own children.
    CXNode* GetLineChild(uint8_t address) const override { return GetChildNode(address); }
    CXNode* RemoveLineChild(uint8_t address) override
    {
        removedChildren.push_back(address);
        return GetChildNode(address) != nullptr ? RemoveSubNodeUsingNodeID(address, true) : nullptr;
    }
};

// A control device of the base with the class hooks a test sets.
class TestDaliDE : public CBaseDaliDE {
public:
    TestDaliDE(uint32_t subFamily, uint32_t id, const CEntity* info = nullptr);

    uint32_t DaliRx(uint32_t argument) override
    {
        rxArguments.push_back(argument);
        return 0;
    }
    void SetE2Defaults() override { ++e2DefaultsRuns; }
    uint32_t GetInputType(uint32_t input) const override
    {
        return input < inputTypes.size() ? inputTypes[input] : 1;
    }
    bool SetInputType(uint32_t input, uint32_t type, bool /*send*/) override
    {
        setInputTypes.emplace_back(input, type);
        return true;
    }
    bool ExecuteKeyAction(uint32_t input) override
    {
        executed.push_back(input);
        return acceptKeys;
    }
    bool ServiceTimer() override
    {
        ++timerSteps;
        return timerSends;
    }
    bool IsPanelDevice() const override { return panel; }
    const uint16_t* GetE2DefaultsTable() const override { return defaultsTable; }
    void SetupKeys() override
    {
        for (uint32_t index = 0; index < setupKeyCount; ++index)
            CreateKey(index, 6, 1095, static_cast<int32_t>(index) + 1);
    }

    // Test access to the protected parts.
    using CBaseDaliDE::m_PendingInputEvent;
    using CBaseDaliDE::m_RequestByte;
    using CBaseDaliDE::m_RepeatMode;
    using CBaseDaliDE::m_PacingByte;
    using CBaseDaliDE::m_SendTag;
    using CBaseDaliDE::m_SendTwiceMask;
    using CBaseDaliDE::m_LastConfirmedTag;
    using CBaseDaliDE::m_ResendFlags;
    using CBaseDaliDE::m_IdentifyInProgress;
    using CBaseDaliDE::m_PollIndex;
    using CBaseDaliDE::SetIRKeyBase;
    using CBaseDaliDE::SetKeyRecords;
    // E2 byte n straight from field 3.
    uint8_t E2(uint32_t n) const { return GetDataByte(n); }
    // Field 9 byte n.
    uint8_t Live(uint32_t n) const;

    std::vector<uint32_t> rxArguments;
    std::vector<std::pair<uint32_t, uint32_t>> setInputTypes;
    std::vector<uint32_t> executed;
    std::vector<uint32_t> inputTypes;
    uint32_t e2DefaultsRuns = 0;
    uint32_t timerSteps = 0;
    // SetupKeys makes this many keys; a new object starts with newKeyCount.
    uint32_t setupKeyCount = newKeyCount;
    static inline uint32_t newKeyCount = 0;
    bool acceptKeys = true;
    bool timerSends = false;
    bool panel = false;
    const uint16_t* defaultsTable = kDefaults;
    static constexpr uint16_t kDefaults[] = {15, 0};
};

// A key node of the key layout that records what its device asks of it.
class TestKey : public CXNode, public IDaliKey {
public:
    explicit TestKey(uint32_t id, const CEntity* info = nullptr);

    uint8_t KeyUp(uint32_t event, uint32_t a, uint32_t b) override
    {
        keyUps.push_back({event, a, b});
        return 0;
    }
    uint8_t SendKeyHelper(uint32_t actionWord, uint32_t function, uint32_t value) override
    {
        keyActions.push_back({actionWord, function, value});
        return 0;
    }
    void SendSpecialValue(uint32_t expectedMode, uint32_t value) override { specials.emplace_back(expectedMode, value); }
    void AddInputGroups(std::vector<uint32_t>& list) const override
    {
        for (const uint32_t group : groups) {
            if (std::find(list.begin(), list.end(), group) == list.end())
                list.push_back(group);
        }
    }
    bool SetInputGroup(uint32_t group, uint32_t function, bool /*notify*/) override
    {
        inputGroups.emplace_back(function, group);
        groups = {group};
        return true;
    }
    void SendLevelToGroup(uint32_t /*function*/, uint32_t value) override { levels.push_back(static_cast<uint8_t>(value)); }
    uint32_t UpdateIndicator(bool& /*changed*/) override { return indicator; }
    bool HasGroupInput() const override { return groupInput; }
    void SetLabel(uint32_t functionCode, int32_t parameter) override
    {
        labelText = functionCode;
        labelNumber = parameter;
    }

    // Key data word n of field 3 in host order.
    uint32_t Word(unsigned n) const;
    void SetWord(unsigned n, uint32_t value);

    struct KeyUpCall {
        uint32_t event, a, b;
    };
    std::vector<KeyUpCall> keyUps;
    struct KeyAction {
        uint32_t actionWord, function, value;
    };
    std::vector<KeyAction> keyActions;
    std::vector<std::pair<uint32_t, uint32_t>> specials;
    std::vector<std::pair<uint32_t, uint32_t>> inputGroups;
    std::vector<uint8_t> levels;
    std::vector<uint32_t> groups;
    uint32_t indicator = 0;
    bool groupInput = false;
    uint32_t labelText = 0;
    int32_t labelNumber = -2;
};

// An operation whose CreateTransaction answers come from a script (1 when it runs out).
class ScriptedOperation : public COperation {
public:
    ScriptedOperation(CBaseDaliDE* device, IDaliSubnet* subnet, OperationRequest request)
        : COperation(device, subnet), request(request)
    {
    }
    ~ScriptedOperation() override { ++*deletions; }

    uint32_t CreateTransaction() override
    {
        ++transactions;
        if (results.empty())
            return kResultRunning;
        const uint32_t result = results.front();
        results.pop_front();
        return result;
    }
    void HandleTransaction(uint32_t reply) override { replies.push_back(reply); }
    // The device's view: the step it is at, and its result (1 while running);
    // any other result means it has finished.
    void Set(uint32_t phase, uint32_t state, bool interruptible)
    {
        m_State = state == kResultRunning ? phase : kStateFinished;
        m_Result = state;
        m_bInterruptible = interruptible;
    }

    OperationRequest request;
    std::deque<uint32_t> results;
    std::vector<uint32_t> replies;
    uint32_t transactions = 0;
    std::shared_ptr<uint32_t> deletions = std::make_shared<uint32_t>(0);
};

// root -> router -> DALI subnet branch -> control device (short address 5),
// live, with its defaults set. The subnet makes ScriptedOperations and keeps
// the last one it made.
class DaliDeviceTestBed {
public:
    static constexpr uint32_t kShortAddress = 5;

    explicit DaliDeviceTestBed(uint32_t subFamily = kSensorKind, bool live = true);

    // A further device of the sub-family on the subnet, with its defaults set.
    TestDaliDE* AddDevice(uint32_t subFamily, uint32_t id);
    // The key children of the device, as TestKeys (null for other children).
    TestKey* Key(uint32_t id) const;

    standin::StandInTree tree;
    DaliSubnetBranch* subnet = nullptr;
    TestDaliDE* device = nullptr;
    ScriptedOperation* lastOperation = nullptr;
    // What the operations made by the subnet start with.
    uint32_t operationPhase = COperation::kStateFirst;
    uint32_t operationState = COperation::kResultRunning;
    bool operationInterruptible = true;
    std::shared_ptr<uint32_t> deletions = std::make_shared<uint32_t>(0);
};

} // namespace dalitest

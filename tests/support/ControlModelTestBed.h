#pragma once
// A control device built on the receive model, for the model's tests and its
// benchmark: the class values come as traits (the multisensor, rotary and
// slider rows), and the class hooks record what the model asks of them. The
// input-event machine is the least one: a short press sends the input's own
// frame as frame A; a hold only starts the paced repeat of it.
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/ManualTimers.h"

namespace modeltest {

class ModelTestDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    // Input 0 targets device 10 (address byte 21); input i >= 1 targets group
    // i % 4, through its address byte and its group mask. Data byte 5 (RECALL MAX).
    static constexpr uint8_t kInput0Address = 21;
    static constexpr uint8_t kInputData = 5;
    static constexpr uint8_t kDefaultState = 0x03;

    ModelTestDE(const DaliControlModelTraits& traits, uint32_t subFamily, uint32_t id, const CEntity* info);

    uint32_t DaliRx(uint32_t /*argument*/) override { return model.DaliRx(); }
    bool ServiceTimer() override { return model.ServiceTimer(); }
    bool ExecuteKeyAction(uint32_t input) override { return model.AcceptsInput(input); }
    void SetE2Defaults() override;

    void OnInputFrame(CDaliControlModel& model, uint32_t input, bool ownFrame) override;
    void OnPresenceRetrigger(CDaliControlModel& /*model*/) override { ++retriggers; }
    void LearnGroup(CDaliControlModel& /*model*/, uint8_t group) override { learned.push_back(group); }
    void ResetToDefaults(CDaliControlModel& model) override
    {
        ++resets;
        IDaliControlHooks::ResetToDefaults(model);
    }
    void AbandonCommissioning(CDaliControlModel& model) override
    {
        ++abandoned;
        if (useModelMachines)
            IDaliControlHooks::AbandonCommissioning(model);
    }
    void RunInputEvent(CDaliControlModel& model, uint8_t event) override;
    void RunStateMachines(CDaliControlModel& model) override;
    void RunCommissioning(CDaliControlModel& model) override
    {
        ++commissioningRuns;
        if (useModelMachines)
            model.RunCommissioningStep();
    }

    // A frame from another sender (kind 0) or the echo of the device's own (kind 1).
    void Frame(uint8_t address, uint8_t data, bool frameFlag = false, uint32_t kind = 0);

    using CBaseDaliDE::m_LastConfirmedTag;
    using CBaseDaliDE::m_PacingByte;
    using CBaseDaliDE::m_PendingInputEvent;
    using CBaseDaliDE::m_RepeatMode;
    using CBaseDaliDE::m_RequestByte;
    using CBaseDaliDE::m_ResendFlags;
    using CBaseDaliDE::m_SendTag;
    using CBaseDaliDE::m_SendTwiceMask;
    uint8_t E2(uint32_t n) const { return GetDataByte(n); }

    CDaliControlModel model;
    struct Seen {
        uint32_t input;
        bool own;
    };
    std::vector<Seen> seen;
    std::vector<uint8_t> learned;
    std::vector<uint8_t> events;
    uint32_t retriggers = 0;
    uint32_t resets = 0;
    uint32_t abandoned = 0;
    uint32_t machineRuns = 0;
    uint32_t commissioningRuns = 0;
    // RunStateMachines puts this request (frame C to the target) when set.
    uint8_t machineRequest = 0;
    // Opt-in: the input events and the commissioning step run the model's own
    // machines instead of the least ones above.
    bool useModelMachines = false;
};

// A control-device class under test on the recording DALI subnet, with
// manual timers: a product record for the class's sub-family (the tree's own
// test device stands at short address 5), the key class registered so that
// the device's keys are the real ones, the device's defaults set and its
// children made, the frames of the set-up cleared.
class PanelBed {
public:
    PanelBed();

    // Adds a product record of the sub-family (a plain DALI control) when the
    // factory has none yet, and gives it.
    static const CEntity* ProductFor(uint32_t subFamily);

    template <class Device>
    Device* Add(std::unique_ptr<Device> device, bool createChildren = true)
    {
        Device* added = bed->tree.Add(bed->subnet, std::move(device));
        added->SetDefaults(0);
        if (createChildren)
            added->CreateChildren();
        Subnet().frames.clear();
        Subnet().queued.clear();
        return added;
    }
    dalitest::DaliSubnetBranch& Subnet() { return *bed->subnet; }

    // A frame from another sender (kind 0) or the echo of the device's own (kind 1).
    static void Frame(CBaseDaliDE& device, uint8_t address, uint8_t data, bool frameFlag = false, uint32_t kind = 0);
    // The frames the device sent since the last call, as (address, data) with
    // the twice and extension marks; the subnet's record is cleared.
    struct Sent {
        uint8_t address;
        uint8_t data;
        bool twice;
        bool extension;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> TakeSent();
    // Runs the device's transmit step until it sends nothing more (at most
    // limit steps), echoing every frame back as the line would.
    std::vector<Sent> Transmit(CBaseDaliDE& device, uint32_t limit = 8);

    ManualTimers timers; // before the tree: the tree's end cancels into it
    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
};

} // namespace modeltest

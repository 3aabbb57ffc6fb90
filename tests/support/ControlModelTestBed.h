#pragma once
// A control device built on the receive model, for the model's tests and its
// benchmark: the class values come as traits (the multisensor, rotary and
// slider rows), and the class hooks record what the model asks of them. The
// input-event machine is the least one: a short press sends the input's own
// frame as frame A; a hold only starts the paced repeat of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "model/NodeData.h"
#include "products/NodeFactory.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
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

// Whether the frames sent are the expected ones (flags, address, data), listing them when not.
inline ::testing::AssertionResult Same(const std::vector<devicetest::FakeDaliSubnet::Frame>& sent,
                                const std::vector<devicetest::FakeDaliSubnet::Frame>& expected)
{
    bool same = sent.size() == expected.size();
    for (size_t i = 0; same && i < sent.size(); ++i)
        same = sent[i].flags == expected[i].flags && sent[i].address == expected[i].address &&
               sent[i].command == expected[i].command;
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "sent:";
    for (const auto& f : sent)
        failure << " (" << std::hex << unsigned{f.flags} << ", " << unsigned{f.address} << ", " << f.command << ")";
    return failure;
}

// A product record (family DALI control) for each sub-family, after the
// records of dalitest::RegisterDaliProducts.
void RegisterControlProducts(std::initializer_list<uint32_t> subFamilies);

// A control-device class of its own (built as Device(subFamily, id, info)) on
// the recording DALI subnet of the device tests, with its defaults set and its
// keys created (the keys are dalitest::TestKey unless the test registered
// another key class first). The frames it sent are read from Sent(); Echo
// plays them back as the line does, so that the device sees its own frames.
template <class Device>
class ControlDeviceBed {
public:
    static constexpr uint32_t kId = 6;
    static constexpr uint8_t kOwnCommand = 2 * kId + 1;
    static constexpr uint8_t kOwnLevel = 2 * kId;

    // prepare runs after the products are registered, before the device is built.
    template <class Prepare>
    ControlDeviceBed(uint32_t subFamily, Prepare prepare)
    {
        dalitest::RegisterDaliProducts();
        RegisterControlProducts({subFamily});
        prepare();
        bed = std::make_unique<dalitest::DaliDeviceTestBed>();
        const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(subFamily);
        device = bed->tree.Add(bed->subnet, std::make_unique<Device>(subFamily, kId, info));
        device->SetDefaults(0);
        device->CreateChildren();
        Subnet().frames.clear();
        Subnet().queued.clear();
    }
    explicit ControlDeviceBed(uint32_t subFamily) : ControlDeviceBed(subFamily, [] {}) {}

    dalitest::DaliSubnetBranch& Subnet() { return *bed->subnet; }
    std::vector<devicetest::FakeDaliSubnet::Frame>& Sent() { return Subnet().frames; }

    // A frame from another sender.
    void Frame(uint8_t address, uint8_t data, bool frameFlag = false)
    {
        const uint8_t bytes[3] = {static_cast<uint8_t>(frameFlag ? 0x58 : 0x50), address, data};
        device->OnDaliFrame(bytes, 0, 0);
    }
    // The frames sent since the last echo come back from the line, a frame
    // sent twice twice; then the record is cleared.
    void Echo()
    {
        for (const auto& frame : Sent()) {
            const uint8_t bytes[3] = {static_cast<uint8_t>(frame.flags & 0x7F), frame.address,
                                      static_cast<uint8_t>(frame.command)};
            for (int n = (frame.flags & 0x80) ? 2 : 1; n > 0; --n)
                device->OnDaliFrame(bytes, 1, 0);
        }
        Sent().clear();
    }
    // Transmit steps until the device has nothing more to send now; how many sent.
    int Service()
    {
        int steps = 0;
        while (steps < 16 && device->ServiceTimer())
            ++steps;
        return steps;
    }
    // Transmit steps, each followed by the echo of what it sent, as the line
    // runs them; all that was sent.
    std::vector<devicetest::FakeDaliSubnet::Frame> Run()
    {
        std::vector<devicetest::FakeDaliSubnet::Frame> all;
        for (int steps = 0; steps < 16 && device->ServiceTimer(); ++steps) {
            all.insert(all.end(), Sent().begin(), Sent().end());
            Echo();
        }
        return all;
    }
    // The line engine's turns until the device has no work left for now.
    void Drain()
    {
        for (int steps = 0; steps < 16 && device->CreateNextTransaction(); ++steps)
            Echo();
    }
    // Key child id, when it is a dalitest::TestKey.
    dalitest::TestKey* Key(uint32_t id) const { return dynamic_cast<dalitest::TestKey*>(device->GetChildNode(id)); }
    uint8_t E2(uint32_t n) const { return device->GetDataByte(n); }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    // The six bytes of input record i.
    // Memory bytes first .. first + count - 1.
    std::vector<uint8_t> Range(uint32_t first, uint32_t count) const
    {
        std::vector<uint8_t> bytes;
        for (uint32_t n = first; n < first + count; ++n)
            bytes.push_back(E2(n));
        return bytes;
    }
    std::vector<uint8_t> Record(uint32_t input) const
    {
        std::vector<uint8_t> bytes;
        const uint32_t base = device->model.Traits().recordBase + 6 * input;
        for (uint32_t n = 0; n < 6; ++n)
            bytes.push_back(E2(base + n));
        return bytes;
    }
    void SetRecord(uint32_t input, std::initializer_list<uint8_t> bytes)
    {
        uint32_t n = device->model.Traits().recordBase + 6 * input;
        for (const uint8_t b : bytes)
            SetE2(n++, b);
    }

    ManualTimers timers; // before the tree: the tree's end cancels into it
    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
    Device* device = nullptr;
};

// A control-device class under test on the recording DALI subnet, with
// manual timers: a product record for the class's sub-family (the tree's own
// test device stands at short address 5), the key class registered so that
// the device's keys are the real ones, the device's defaults set and its
// children made, the frames of the set-up cleared.
// A panel key as the tests compare it: its node id, function code and parameter.
struct KeyRow {
    uint32_t id;
    uint32_t code;
    int32_t parameter;
    bool operator==(const KeyRow&) const = default;
};
std::ostream& operator<<(std::ostream& os, const KeyRow& k);
// The panel keys among the device's children with ids below the limit.
std::vector<KeyRow> PanelKeyRows(const CBaseDaliDE& device, uint32_t idLimit);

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

// An input record's six bytes as the panel tests compare them.
struct Rec {
    uint8_t kind, value, address, data, groupsHigh, groupsLow;
    bool operator==(const Rec&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rec& r);

// The fixture of a panel class's tests: panels on the bed at their own
// addresses from kId, their records and memory, frames from the line, which
// records accept their codes, and fade programming.
template <class Device>
class PanelTest : public ::testing::Test {
public:
    static constexpr uint32_t kId = 6;

protected:

    Device* Make(uint32_t subFamily, bool createChildren = true)
    {
        device = bed.Add(std::make_unique<Device>(CProductId(subFamily, 0), nextId++, PanelBed::ProductFor(subFamily)),
                         createChildren);
        return device;
    }
    Rec Record(uint32_t i) const
    {
        const uint32_t b = Device::kRecordBase + 6 * i;
        return {E2(b), E2(b + 1), E2(b + 2), E2(b + 3), E2(b + 4), E2(b + 5)};
    }
    uint8_t E2(uint32_t n) const { return device->GetDataByte(n); }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    void Frame(uint8_t address, uint8_t data, bool flag = false) { PanelBed::Frame(*device, address, data, flag); }
    // The records whose codes the panel accepts, as a bit mask.
    uint32_t Accepted() const
    {
        uint32_t mask = 0;
        for (uint32_t i = 0; i < Device::kRecordCount; ++i)
            mask |= device->ExecuteKeyAction(i) ? 1u << i : 0;
        return mask;
    }
    void EnterFadeProgramming()
    {
        device->ProcessInputEvent(0xC0 - Device::kEventCodeOffset);
        EXPECT_TRUE(bed.Transmit(*device).empty());
        ASSERT_TRUE(device->model.IsFadeProgramming());
    }

    // First, so that the test reader sees what the bed logs: a test that
    // counts assertion reports counts them from the start.
    CaptureLogFirst capture;
    PanelBed bed;
    Device* device = nullptr;
    uint32_t nextId = kId;
};

} // namespace modeltest

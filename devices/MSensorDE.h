#pragma once
// CMSensorDE: the node of a multisensor, a DALI control device that combines
// presence detection, light-level measurement and a few inputs, and that acts
// as a small DALI master on its line (it programs default scenes into the
// lamps it controls and starts simple commissioning steps itself). One class
// serves the node kinds 131 (multisensor), 132 (presence sensor), 133
// (occupancy sensor), 134 (external light sensor) and 135 (sensor interface).
//
// It carries the control-device model with the multisensor's row, and adds
// its keys (panel, presence and light), its memory defaults, its presence
// machine (followed on the frames of the line, timed by the line's presence
// tick, announced by the transmit step) and its node-level behaviour: light
// level and presence values for panels and simulation, and copying
// configuration between product variants.
//
// The class's definitions span MSensorDE.cpp (the device and its model hooks)
// and MSensorDE_w.cpp (what the device panel asks of it).
#include <cstddef>
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CMSensorDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    // The presence machine's states.
    enum PresenceState : uint8_t {
        kPresenceOff = 0,          // disabled or not started
        kUnoccupied = 1,
        kSwitchedOffByOthers = 2,  // hold time running
        kRetriggerOff = 3,         // retrigger to send, then back to 2
        kOccupiedToAnnounce = 4,
        kOccupied = 5,             // hold time running
        kRetriggerOccupied = 6,    // retrigger to send, then back to 5
        kHoldTimeOver = 7,
        kWaitingForInput2 = 8,
        kExitDelay = 9,
        kUnoccupiedToAnnounce = 10,
    };
    // Ticks to a unit of the memory's time bytes.
    static constexpr uint16_t kTicksPerUnit = 20;

    // The product variants, by GTIN.
    struct Variant {
        bool firstGeneration = false;      // keys from 0, input records from memory index 54
        bool firstGenerationMulti = false; // one of the two first multisensors (no panel key)
        bool successor = false;            // the later multisensor that replaces them
        bool noIRKeys = false;
    };
    static Variant GetVariant(uint64_t gtin);
    // Which functions the product offers.
    struct Features {
        bool light = false;
        bool panelKey = false;
        bool presence = false;
    };
    static Features GetSensorFeatures(uint32_t nodeKind, uint64_t gtin);

    CMSensorDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    // ---- The receive model ---------------------------------------------------------
    uint32_t DaliRx(uint32_t /*argument*/) override { return model.DaliRx(); }
    bool ServiceTimer() override { return model.ServiceTimer(); }
    bool ExecuteKeyAction(uint32_t input) override { return model.AcceptsInput(input); }
    bool QueuePoll(bool force) override;

    // ---- The device base -------------------------------------------------------------
    void SetE2Defaults() override;
    const uint16_t* GetE2DefaultsTable() const override;
    void SetupKeys() override;
    CXNode* GetKeyNode(uint32_t index) const override;
    void StorePollReply(uint32_t query, uint32_t answer) override;
    void CountSensorTicks() override;
    void SendSensorValue() override;
    void SetDeviceMode(uint8_t mode, bool send) override;

    // ---- The node ----------------------------------------------------------------------
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    // Kind 1 is the simulated occupant: the sensor also detects presence.
    void Simulate(uint32_t kind, uint32_t value) override;
    uint32_t GetFailureStatus() const override;
    uint32_t GetCurrentConsumption() const override;
    bool HasDefaultConfiguration() const override;
    void CopyConfigurationFrom(const CXNode* other) override;
    size_t GetMemorySize() const override;
    bool IsMultiSensor() const override { return true; }

    // ---- The device panel (MSensorDE_w.cpp) ----------------------------------------------
    // A light value from the panel: sent through the light key in router mode.
    void SimulateSensorValue(uint32_t value);
    // The presence state the panel shows (start-up mode 0 only).
    uint32_t GetPresenceStateForPanel() const;

    // ---- Model hooks -----------------------------------------------------------------------
    void RunInputStep(CDaliControlModel& model) override;
    void OnInputFrame(CDaliControlModel& model, uint32_t input, bool ownFrame) override;
    void OnPresenceRetrigger(CDaliControlModel& model) override;
    void ResetToDefaults(CDaliControlModel& model) override;
    void RunStateMachines(CDaliControlModel& model) override;

    // ---- Presence transitions from outside the frames of the line ---------------------------
    // An occupancy detection (the simulation's, Simulate kind 1).
    void DetectPresence();
    // One tick of the presence times (20 to a unit of the memory's time bytes),
    // given by the device's line every 50 ms.
    void CountPresenceTick();
    // Whether a presence time runs, or starts at the next tick: the line then
    // counts ticks for the device.
    bool IsPresenceTimeRunning() const;

    // ---- Registers ------------------------------------------------------------------------
    uint8_t GetPresenceState() const { return m_PresenceState; }
    uint16_t GetHoldTime() const { return m_HoldTime; }
    uint16_t GetTimeOut() const { return m_TimeOut; }
    uint16_t GetCount() const { return m_Count; }
    uint8_t GetLightValue() const { return m_LightValue; }
    const Variant& GetProductVariant() const { return m_Variant; }
    uint32_t GetPresenceKeyIndex() const { return m_PresenceKey; }
    uint32_t GetLightKeyIndex() const { return m_LightKey; }

    CDaliControlModel model;

private:
    static DaliControlModelTraits TraitsFor(const Variant& variant);
    void ResetPresence();
    void RunPresenceMachine(uint8_t events);
    // A hold time h(v): v × 20 when memory byte 38 bit 5 is set, else 20.
    uint16_t HoldTicks(uint8_t units) const;
    void SetHoldTime(uint16_t ticks);
    // The hold time of a target that goes on: byte 33, or 3 with an own-address occupied input.
    uint16_t OnHoldTicks() const;
    void EnterExitDelay();
    // The pending input event of the presence indication.
    void AnnounceInput(uint8_t input);
    // The key of the function, when the device has it.
    CXNode* PresenceKey() const;
    CXNode* LightKey() const;
    static uint8_t FirstActionCode(const CXNode* key);
    uint8_t RecordByteAt(uint32_t input, unsigned n) const;

    Variant m_Variant;
    uint32_t m_PresenceKey = 1;
    uint32_t m_LightKey = 4;
    uint32_t m_PresenceKeyLast = 3;
    uint8_t m_PresenceState = kPresenceOff;
    uint16_t m_HoldTime = 0;
    uint16_t m_TimeOut = 0;
    uint16_t m_Count = 0;
    uint8_t m_PresenceEvents = 0;
    uint8_t m_LightValue = 0;
};

// Registers CMSensorDE for the sub-families whose node class it is.
void RegisterMSensorNodeClass(CNodeFactory& factory);

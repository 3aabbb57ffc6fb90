#pragma once
// CRotaryDE: the maker's rotary wall control (node kind 97) and its infra-red
// receiver product (node kind 128). The knob dims one target by steps or sets
// it to an absolute level; a push function is input 0. The device follows its
// line and sends its frames through the control-device model; the knob's
// steps come from the device panel through ReportControlInput.
#include <cstddef>
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CRotaryDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamilyRotary = 97;
    static constexpr uint32_t kSubFamilyIRReceiver = 128;

    // Memory bytes of the rotary.
    static constexpr uint32_t kE2ModelNumber = 16;
    static constexpr uint32_t kE2Control = 24;      // bit 0 absolute mode, bit 1 repeat the last level
    static constexpr uint32_t kE2LevelAddress = 25; // the address asked for the level in absolute mode; 0xFF none
    static constexpr uint32_t kE2LowestLevel = 26;  // the least level sent in absolute mode

    // The turn bits; clockwise is the direction reported as 1.
    static constexpr uint8_t kTurnFastClockwise = 0x1;
    static constexpr uint8_t kTurnFastAnticlockwise = 0x2;
    static constexpr uint8_t kTurnSlowClockwise = 0x4;
    static constexpr uint8_t kTurnSlowAnticlockwise = 0x8;
    static constexpr uint8_t kTurnSlow = kTurnSlowClockwise | kTurnSlowAnticlockwise;

    // Tags of the rotary's frames.
    static constexpr uint8_t kTagStep = 70;
    static constexpr uint8_t kTagLevelQuery = 71;

    CRotaryDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    // ==== The operation the rotary introduces after CBaseDaliDE's ==========
    // The knob from the device panel: steps (0 = the knob stopped) and the
    // turning direction (1 clockwise).
    virtual void ReportControlInput(uint32_t value, uint32_t argument);

    // -- CBaseDaliDE
    uint32_t DaliRx(uint32_t /*argument*/) override { return model.DaliRx(); }
    bool ServiceTimer() override { return model.ServiceTimer(); }
    bool ExecuteKeyAction(uint32_t input) override { return model.AcceptsInput(input); }
    void SetE2Defaults() override;
    void SetupKeys() override;
    void SACommand(uint8_t command, uint8_t frameFlag) override;

    // -- CXNode
    size_t GetMemorySize() const override;

    // -- The model's hooks
    void OnInputFrame(CDaliControlModel& model, uint32_t input, bool ownFrame) override;
    void ResetToDefaults(CDaliControlModel& model) override;
    void RunStateMachines(CDaliControlModel& model) override;

    // The rotary's registers, for the panel and the tests.
    uint8_t GetTurnBits() const { return m_TurnBits; }
    uint32_t GetLastStepCount() const { return m_LastSteps; }
    uint8_t GetLevelRegister() const { return m_LevelRegister; }
    uint8_t GetAbsoluteLevel() const { return m_AbsoluteLevel; }

    CDaliControlModel model;

private:
    void RunRotarySteps();

    uint8_t m_TurnBits = 0;
    uint32_t m_LastSteps = 0;
    // Absolute mode: whether the target's level is known; relative mode: the last fade rate sent.
    uint8_t m_LevelRegister = 0;
    uint8_t m_AbsoluteLevel = 0;
    uint8_t m_ServedTurnBits = 0;
};

// Registers CRotaryDE for the sub-families whose node class it is.
void RegisterRotaryDENodeClass(CNodeFactory& factory);

#pragma once
// CSliderDE: the maker's slider wall control with one slider (node kind 98)
// or two (node kind 99). Each slider sends the level of its position to its
// target. The device follows its line and sends its frames through the
// control-device model; the positions come from the device panel through
// ReportControlInput.
#include <cstddef>
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CSliderDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamilySingle = 98;
    static constexpr uint32_t kSubFamilyDual = 99;
    static constexpr uint32_t kSliderCount = 2;

    // Memory bytes of the slider.
    static constexpr uint32_t kE2ModelNumber = 16;
    static constexpr uint32_t kE2Control = 24;

    // The tag of slider s's level frames is kTagLevel + s.
    static constexpr uint8_t kTagLevel = 72;

    CSliderDE(uint32_t subFamily, uint32_t id, const CEntity* info);

    // ==== The operation the slider introduces after CBaseDaliDE's ==========
    // A slider from the device panel: the slider number (0 or 1) and its position (0-255).
    virtual void ReportControlInput(uint32_t value, uint32_t argument);

    // The level of a position for a record's kind byte; raw: the positions go out unconverted.
    static uint8_t LevelForPosition(uint8_t position, uint8_t kind, bool raw);

    // -- CBaseDaliDE
    uint32_t DaliRx(uint32_t /*argument*/) override { return model.DaliRx(); }
    bool ServiceTimer() override { return model.ServiceTimer(); }
    bool ExecuteKeyAction(uint32_t input) override { return model.AcceptsInput(input); }
    void SetE2Defaults() override;
    void SetupKeys() override;
    uint32_t GetInputType(uint32_t input) const override;

    // -- CXNode and CDevice
    uint32_t GetKeyCount() const override;
    uint32_t GetDeviceTypeText() override;
    void Simulate(uint32_t /*kind*/, uint32_t /*value*/) override {}
    size_t GetMemorySize() const override;

    // -- The model's hooks
    void OnInputFrame(CDaliControlModel& model, uint32_t input, bool ownFrame) override;
    void LearnGroup(CDaliControlModel& model, uint8_t group) override;
    void ResetToDefaults(CDaliControlModel& model) override;
    void RunStateMachines(CDaliControlModel& model) override;

    // The slider's registers, for the panel and the tests.
    uint8_t GetPosition(uint32_t slider) const { return slider < kSliderCount ? m_Position[slider] : 0; }
    uint8_t GetLevel(uint32_t slider) const { return slider < kSliderCount ? m_Level[slider] : 0; }
    uint8_t GetPendingBits() const { return m_PendingBits; }
    uint8_t GetBlockedBits() const { return m_BlockedBits; }
    uint8_t GetFirstMoveBits() const { return m_FirstMoveBits; }
    uint8_t GetLitBits() const { return m_LitBits; }
    uint8_t GetLastServed() const { return m_LastServed; }

    CDaliControlModel model;

private:
    void SendLevel(uint32_t slider);

    uint8_t m_Position[kSliderCount] = {};
    uint8_t m_Level[kSliderCount] = {};
    uint8_t m_PendingBits = 0;
    uint8_t m_BlockedBits = 0;
    uint8_t m_FirstMoveBits = 0;
    uint8_t m_LitBits = 0;
    uint8_t m_LastServed = 0xFF;
    // Bit 0 commissioning, bit 1 special function, bit 2 store: the
    // firmware's own display of steps that the model does not take.
    uint8_t m_IndicatorFlags = 0;
};

// Registers CSliderDE for the sub-families whose node class it is.
void RegisterSliderDENodeClass(CNodeFactory& factory);

#pragma once
// CInputUnit358DE: the input unit of sub-family 137, a DALI control device
// with eight inputs, each a contact, an unused input, a threshold input (an
// analog value switches it with hysteresis) or an analog level input (its
// value goes out as an arc level). Each edge of an input sends the frames of
// its input record: record n when input n closes, record n + 8 when it opens.
//
// It carries the control-device model with the input units' class values
// and these points of its own: four type masks (bytes 20-23), the threshold
// pairs of inputs 0-3 (bytes 24-31), the arc levels of the analog inputs 0-3
// with the fade time sent before the first level after another sender, and
// group learning by moving analog input 0 during physical selection.
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "devices/InputEdgeScan.h"

class CNodeFactory;

// The input unit's class values.
inline constexpr DaliControlModelTraits kInputUnit358ModelTraits{.imageLength = 256,
                                                                 .recordCount = 16,
                                                                 .recordBase = 32,
                                                                 .stateOffset = 0,
                                                                 .stateStride = 16,
                                                                 .disableIRSelectionBits = 0,
                                                                 .disableSplit = 255,
                                                                 .kind4DirectLevel = false,
                                                                 .ownEventsAbove71Shift = true};

class CInputUnit358DE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamily = 137;
    static constexpr uint32_t kImageLength = 256;
    static constexpr uint8_t kRecordCount = 16;
    static constexpr uint8_t kRecordBase = 32;
    static constexpr uint32_t kInputCount = CInputEdgeScan::kInputCount;
    // The analog inputs with an arc level and a threshold pair.
    static constexpr uint32_t kAnalogInputs = 4;
    // Memory bytes of the class.
    static constexpr uint32_t kE2TypeMasks = 20;    // 20 + t: bit n = input n is of type t
    static constexpr uint32_t kE2LowThreshold = 24; // 24 + n
    static constexpr uint32_t kE2HighThreshold = 28; // 28 + n
    // Node field 9 byte 11 + n: the raw value of input n.
    static constexpr uint32_t kLiveRawValue = 11;
    // The tag of the level of analog input n is this + n.
    static constexpr uint8_t kTagAnalog = 72;
    static constexpr uint8_t kNoInput = 255;

    CInputUnit358DE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CInputUnit358DE() override;

    // Record i's defaults for the target address byte t.
    static CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target);

    // ---- CDevice -------------------------------------------------------------------------
    void SetInputValue(uint32_t input, uint32_t value) override;
    uint32_t GetFailureStatus() const override { return 0; }

    // ---- CBaseDaliDE ---------------------------------------------------------------------
    void SetupKeys() override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    uint32_t GetInputType(uint32_t input) const override;
    uint32_t GetStatusByte() const override { return 0; }
    bool SetInputType(uint32_t input, uint32_t type, bool send) override;
    bool IsValidInputType(uint32_t type) const override { return type <= 3; }
    uint32_t GetInputMode(uint32_t input) const override;
    bool ExecuteKeyAction(uint32_t code) override;
    void SetInputState(uint32_t input, uint32_t inactive) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------
    void OnInputFrame(CDaliControlModel& model, uint32_t input, bool ownFrame) override;
    void LearnGroup(CDaliControlModel& model, uint8_t group) override;
    void ResetToDefaults(CDaliControlModel& model) override;
    void RunStateMachines(CDaliControlModel& model) override;

    // ---- The analog inputs ---------------------------------------------------------------
    // The arc level of the current input from its raw value and its record.
    void UpdateAnalogLevel();
    // Sends the level of the next analog input whose level changed.
    void ServiceAnalogInputs();
    uint8_t GetRawValue(uint32_t input) const { return input < kInputCount ? m_RawValue[input] : 0; }
    uint8_t GetAnalogLevel(uint32_t input) const { return input < kAnalogInputs ? m_Level[input] : 0; }
    uint8_t GetAnalogChangedMask() const { return m_AnalogChanged; }
    uint8_t GetFadePreambleMask() const { return m_FadePreamble; }

    const CInputEdgeScan& Edges() const { return m_Edges; }

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, every record with its defaults to target 255, then bytes 20-31.
    void ResetRecordsToDefaults();

    CInputEdgeScan m_Edges;
    uint8_t m_RawValue[kInputCount] = {};
    uint8_t m_Level[kAnalogInputs] = {};
    uint8_t m_AnalogChanged = 0;
    uint8_t m_FadePreamble = 0;
    uint8_t m_LastAnalogServed = kNoInput;
    uint8_t m_CurrentInput = 0;
    uint8_t m_CurrentValue = 0;
};

// Registers CInputUnit358DE for the sub-family whose node class it is.
void RegisterInputUnit358DENodeClass(CNodeFactory& factory);

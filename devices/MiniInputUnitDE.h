#pragma once
// CMiniInputUnitDE: the mini input unit (sub-families 138 and 139), a DALI
// control device with up to eight contact inputs, of which four are present
// by default. Each edge of an input sends the frames of its input record:
// record n when input n closes, record n + 8 when it opens.
//
// It carries the control-device model with the input units' class values
// and these points of its own: two type masks (bytes 20 and 21) that tell
// which inputs are present and which are contacts, the address link (bytes
// 18 and 19) that repeats a frame for one address to the other, and the
// panels' per-input step with disable commands that reach every record.
// The EnOcean classes build on this row and on the address link.
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "devices/InputEdgeScan.h"

class CNodeFactory;

// The mini input unit's class values.
inline constexpr DaliControlModelTraits kMiniInputUnitModelTraits{.imageLength = 128,
                                                                  .recordCount = 16,
                                                                  .recordBase = 32,
                                                                  .stateOffset = 0,
                                                                  .stateStride = 16,
                                                                  .disableIRSelectionBits = 0,
                                                                  .panelInputStep = true,
                                                                  .disableSplit = 255,
                                                                  .disableClearsOwnBit = false,
                                                                  .kind4DirectLevel = false,
                                                                  .ownEventsAbove71Shift = true};

class CMiniInputUnitDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamily = 138;
    static constexpr uint32_t kSubFamilyLed = 139;
    static constexpr uint32_t kImageLength = 128;
    static constexpr uint8_t kRecordCount = 16;
    static constexpr uint8_t kRecordBase = 32;
    // Memory bytes of the class.
    static constexpr uint32_t kE2LinkFirst = 18;  // the address link's two address bytes
    static constexpr uint32_t kE2LinkSecond = 19;
    static constexpr uint32_t kE2TypeMaskA = 20;  // bit n: input n is not present unless in mask B
    static constexpr uint32_t kE2TypeMaskB = 21;  // bit n: input n is a contact
    static constexpr uint8_t kTypeMaskADefault = 0xF0;
    static constexpr uint8_t kNoLink = 255;

    CMiniInputUnitDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CMiniInputUnitDE() override;

    // Record i's defaults for the target address byte t.
    static CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target);
    // The address link, before a frame reaches the records: a plain frame (or
    // "PIR Retrigger" with the frame flag) for one of the link's addresses is
    // repeated to the other while record 0's target is on.
    static void RunAddressLink(CDaliControlModel& model);

    // ---- CBaseDaliDE ---------------------------------------------------------------------
    void SetupKeys() override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    uint32_t GetInputType(uint32_t input) const override;
    uint32_t GetStatusByte() const override { return 0; }
    bool SetInputType(uint32_t input, uint32_t type, bool send) override;
    uint32_t GetInputMode(uint32_t input) const override;
    bool ExecuteKeyAction(uint32_t code) override;
    void SetInputState(uint32_t input, uint32_t inactive) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------
    void RunInputStep(CDaliControlModel& model) override;
    void LearnGroup(CDaliControlModel& model, uint8_t group) override;
    void ResetToDefaults(CDaliControlModel& model) override;
    void RunStateMachines(CDaliControlModel& model) override;

    const CInputEdgeScan& Edges() const { return m_Edges; }

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, every record with its defaults to target 255, then bytes 16-21.
    void ResetRecordsToDefaults();

    CInputEdgeScan m_Edges;
};

// Registers CMiniInputUnitDE for the sub-families whose node class it is.
void RegisterMiniInputUnitDENodeClass(CNodeFactory& factory);

#pragma once
// CTravlDE: the maker's Travol keypads (sub-families 140-147), DALI control
// devices with four (140, 141) or eight keys, two dimming keys more on the
// odd sub-families, and a seven-key remote control. Its memory holds
// nineteen input records from byte 32: records 0-11 for the keypad's keys
// and events, 12-18 for the remote's keys, which are children from id 12 on.
//
// The keypad carries the control-device model with the panels' class values
// and these points of its own: the panels' per-input step split at record 12
// after the address link of memory bytes 18 and 19, a record 3 that is OFF
// on the sub-families whose memory byte 16 is 1, input 10 that can be made a
// switch input (memory byte 20 bit 0), and fade programming that also
// programs the remote's record twelve further on.
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CTravlDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kFirstSubFamily = 140;
    static constexpr uint32_t kLastSubFamily = 147;
    static constexpr uint8_t kRecordCount = 19;
    static constexpr uint8_t kRecordBase = 32;
    static constexpr uint16_t kIRKeyBase = 12;
    static constexpr uint32_t kImageLength = 256;
    // The input events come in as event + this.
    static constexpr uint8_t kEventCodeOffset = 12;
    // 1: record 3 defaults to OFF (sub-families 140-143).
    static constexpr uint32_t kE2RecordThreeOff = 16;
    // The address link's two address bytes.
    static constexpr uint32_t kE2LinkFirst = 18;
    static constexpr uint32_t kE2LinkSecond = 19;
    // Bit 0 makes input 10 a switch input (input type 0).
    static constexpr uint32_t kE2InputOptions = 20;
    // The scene programming's target address byte (after special code 132: byte 34).
    static constexpr uint32_t kE2SceneTarget = 106;
    // The input whose type memory byte 20 chooses.
    static constexpr uint32_t kSwitchInput = 10;

    // Function codes of the keys' labels and defaults.
    static constexpr uint32_t kSceneKey = 298;
    static constexpr uint32_t kDownKey = 299;
    static constexpr uint32_t kUpKey = 300;

    CTravlDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CTravlDE() override;

    // The keypad's key count by sub-family (0, with an assertion, for others):
    // one past its highest key, so on 141 it counts keys 4-7 that it does not have.
    static uint16_t GetPanelKeyCount(uint32_t subFamily);
    // Whether the sub-family's keypad has the key with this index.
    static bool HasPanelKey(uint32_t subFamily, uint32_t index);
    // Record i's defaults for the target address byte t.
    CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target) const;

    // ---- CBaseDaliDE ---------------------------------------------------------------------
    void SetupKeys() override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    void ProcessInputEvent(uint32_t event) override;
    bool ExecuteKeyAction(uint32_t code) override;
    bool ServiceTimer() override;
    uint32_t GetInputType(uint32_t input) const override;
    bool IsPanelDevice() const override { return true; }

    // ---- The model's class hooks ---------------------------------------------------------
    void RunInputStep(CDaliControlModel& model) override;
    void LearnGroup(CDaliControlModel& model, uint8_t group) override;
    void ResetToDefaults(CDaliControlModel& model) override;

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, every record with its defaults to target 255, bytes 17-20.
    void ResetRecordsToDefaults();
};

// Registers CTravlDE for the sub-families whose node class it is.
void RegisterTravlDENodeClass(CNodeFactory& factory);

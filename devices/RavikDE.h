#pragma once
// CRavikDE: the maker's Ravik panel (sub-family 129), a DALI control device
// with eleven keys and a seven-key remote control. Its memory holds eighteen
// input records from byte 32: records 0-10 for the panel's keys and events,
// 11-17 for the remote's keys, which follow the panel's keys as children.
//
// The panel carries the control-device model with the panels' class values
// and these points of its own: the common per-input step with the maker's
// disable commands split at record 11, records 4-7 toggling groups 0-3 by
// default, fade programming that leaves the indicator word alone and uses
// its own fade table, and the five-step scene programming.
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CRavikDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint8_t kRecordCount = 18;
    static constexpr uint8_t kRecordBase = 32;
    static constexpr uint16_t kIRKeyBase = 11;
    static constexpr uint16_t kKeyCount = 11;
    static constexpr uint32_t kImageLength = 256;
    // The input events come in as event + this.
    static constexpr uint8_t kEventCodeOffset = 11;
    // Set again by every reset to defaults.
    static constexpr uint32_t kE2ResetByte = 16;
    // The scene programming's target address byte (after special code 132: byte 34).
    static constexpr uint32_t kE2SceneTarget = 100;

    // Function codes of the keys' labels and defaults.
    static constexpr uint32_t kSceneKey = 298;
    static constexpr uint32_t kDownKey = 299;
    static constexpr uint32_t kUpKey = 300;

    CRavikDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CRavikDE() override;

    // Record i's defaults for the target address byte t.
    static CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target);

    // ---- CBaseDaliDE ---------------------------------------------------------------------
    void SetupKeys() override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    void ProcessInputEvent(uint32_t event) override;
    bool ExecuteKeyAction(uint32_t code) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------
    void LearnGroup(CDaliControlModel& model, uint8_t group) override;
    void ResetToDefaults(CDaliControlModel& model) override;

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, every record with its defaults to target 255, byte 16.
    void ResetRecordsToDefaults();
};

// Registers CRavikDE for the sub-family whose node class it is.
void RegisterRavikDENodeClass(CNodeFactory& factory);

#pragma once
// CButtonDE: the maker's push-button panels, DALI control devices with up to
// eight keys whose layout is built into the program per sub-family (100-113;
// 102 and 108 are not built). Sub-families 100-105 and 106-111 are two series
// of the same six layouts, each pair sharing a model number (memory byte 16);
// 112 and 113 are two further panels.
//
// The panel carries the control-device model with the panels' class values
// and these points of its own: a 128-byte image with 15 input records from
// byte 32, records 0-7 reached by data bit 1 of the maker's disable commands,
// memory bytes 16 and 17 kept from protected writes, fade programming that
// shows only keys 0-7 and also programs the scene record eight further on,
// and the slider's five-step scene programming.
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CButtonDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint8_t kRecordCount = 15;
    static constexpr uint8_t kRecordBase = 32;
    static constexpr uint16_t kIRKeyBase = 8;
    static constexpr uint16_t kKeyCount = 8;
    static constexpr uint32_t kImageLength = 128;
    // The model number of the panel (its layout) and its option bits.
    static constexpr uint32_t kE2ModelNumber = 16;
    // The document keeps the panel's keys under "Keys".
    static constexpr uint32_t kKeysJsonKey = 295;
    // The input events come in as event + this.
    static constexpr uint8_t kEventCodeOffset = 8;

    // Function codes of the keys' labels and defaults.
    static constexpr uint32_t kSceneKey = 298;
    static constexpr uint32_t kDownKey = 299;
    static constexpr uint32_t kUpKey = 300;

    CButtonDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CButtonDE() override;

    // The layout row of the model number in memory byte 16 (0-5), or -1 for a
    // panel without one.
    int GetLayoutRow() const;
    // Record i's defaults for the target address byte t.
    CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target) const;

    // ---- CXNode -----------------------------------------------------------------------
    uint32_t GetChildrenKey() const override { return kKeysJsonKey; }

    // ---- CBaseDaliDE ---------------------------------------------------------------------
    void SetupKeys() override;
    const uint16_t* GetE2DefaultsTable() const override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    void ProcessInputEvent(uint32_t event) override;
    bool ExecuteKeyAction(uint32_t code) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------
    void ResetToDefaults(CDaliControlModel& model) override;

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, then every record with its defaults to target 255.
    void ResetRecordsToDefaults();
};

// Registers CButtonDE for the sub-families whose node class it is.
void RegisterButtonDENodeClass(CNodeFactory& factory);

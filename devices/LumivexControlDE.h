#pragma once
// CLumivexControlDE: the maker's DALI control panels of the older built-in
// range (sub-families 114-121), with two to ten keys. Its memory holds one
// input record per key followed by thirteen further records (scenes 0-7,
// off, scene 0 plainly, a toggle to scene 15, dim up and down) that the
// panel's events and the group-dimming codes use. The panel carries the
// control-device model with the panels' class values and these counts.
#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class CNodeFactory;

class CLumivexControlDE : public CBaseDaliDE, public IDaliControlHooks {
public:
    static constexpr uint8_t kRecordBase = 32;
    // The records past the keys' own.
    static constexpr uint8_t kFurtherRecords = 13;
    // The key-record count the device base keeps, whatever the key count.
    static constexpr uint8_t kKeyRecordCount = 23;
    static constexpr uint32_t kImageLength = 256;
    // The input events come in as event + this.
    static constexpr uint8_t kEventCodeOffset = 10;

    // Function codes of the keys' labels and defaults.
    static constexpr uint32_t kSceneKey = 298;
    static constexpr uint32_t kDownKey = 299;
    static constexpr uint32_t kUpKey = 300;

    CLumivexControlDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CLumivexControlDE() override;

    // The panel's keys K by sub-family (0, with an assertion, for others).
    uint32_t GetPanelKeyCount() const;
    static uint32_t GetPanelKeyCount(uint32_t subFamily);
    // N = K + 13.
    uint32_t GetRecordCount() const { return model.Traits().recordCount; }
    // Record i's defaults for the target address byte t.
    CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target) const;

    // ---- CBaseDaliDE ---------------------------------------------------------------------
    void SetupKeys() override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    void ProcessInputEvent(uint32_t event) override;
    bool IsPanelDevice() const override { return true; }
    bool ExecuteKeyAction(uint32_t code) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ---------------------------------------------------------
    void ResetToDefaults(CDaliControlModel& model) override;

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, the records up to the first empty default, byte 17.
    void ResetRecordsToDefaults();
};

// Registers CLumivexControlDE for the sub-families whose node class it is.
void RegisterLumivexControlDENodeClass(CNodeFactory& factory);

#pragma once
// CLumivexControlDE_DDP: the maker's DALI control device whose keys and inputs
// come from the DDP record of its product (sub-family 122). It carries the
// panels' firmware model: N input records from memory byte 32 whose defaults
// come from the record's lighting defaults, the input-event machine, the
// panels' per-input step, fade programming and the scene programming.
#include <cstdint>

#include "devices/DaliControlModel.h"
#include "devices/DdpDaliDE.h"

class CNodeFactory;

class CLumivexControlDE_DDP : public CDdpDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamily = 122;
    static constexpr uint32_t kImageLength = 256;
    // Input events reach the records from this code on.
    static constexpr uint8_t kInputEventOffset = 10;

    // Memory defaults.
    static constexpr uint8_t kStateDefault = 10;
    static constexpr uint8_t kIRFilterDefault = 255;
    static constexpr uint8_t kEnableDefault = 255;
    static constexpr uint8_t kRecordsReset = 1; // byte 17 after the records were reset

    CLumivexControlDE_DDP(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CLumivexControlDE_DDP() override;

    uint32_t DaliRx(uint32_t argument) override;
    bool ServiceTimer() override;
    void SetE2Defaults() override;
    void ProcessInputEvent(uint32_t event) override;
    bool IsPanelDevice() const override { return true; }
    bool ExecuteKeyAction(uint32_t code) override;

    // The reset-to-defaults step of a RESET sent twice.
    void ResetToDefaults(CDaliControlModel& model) override;

    // Record i's defaults for the target address byte t, loaded into the
    // model's record registers (also what it returns).
    CDaliControlModel::InputRecord LoadRecordDefaults(uint32_t input, uint8_t target);

    CDaliControlModel& Model() { return m_Model; }
    const CDaliControlModel& Model() const { return m_Model; }

private:
    // Bytes 12, 14 and 13, the records up to the first empty default, byte 17.
    void ResetRecords();

    CDaliControlModel m_Model;
};

// Registers the class for sub-family 122; it is built only for a DDP product information.
void RegisterLumivexControlDDPNodeClass(CNodeFactory& factory);

#pragma once
// CorvantisDE: the maker's scene panel, a DDP-described control device. The
// base unit without a fascia has its own sub-family (123); a panel known only
// by its description is built as the generic DDP control (160). Besides what
// CDdpDaliDE gives (keys, records, image length and checksum from the DDP
// record) the panel has the "No Fascia" status, a colour-temperature range
// record ("Mirek") checked against a fixed value whenever its memory is
// compared, the merging of a replaced panel's configuration, its bus current,
// and the control-device model reduced to what the panel uses: its records'
// input events, without group dimming, special functions, fade programming,
// commissioning or scene programming.
#include <cstdint>

#include "devices/DaliControlModel.h"
#include "devices/DdpDaliDE.h"

class CNodeFactory;

class CorvantisDE : public CDdpDaliDE, public IDaliControlHooks {
public:
    static constexpr uint32_t kSubFamilyNoFascia = 123;
    static constexpr uint32_t kSubFamilyDdp = 160;
    static constexpr uint32_t kStatusNoFascia = 0x8000000;
    // The range record the panel must hold: the bytes 0x02, 0x58, 0x00, 0x14
    // in the order read, the first in the lowest byte.
    static constexpr uint32_t kExpectedMirek = 0x14005802;
    // The panel's bus current, in the units of GetCurrentConsumption.
    static constexpr uint32_t kBusCurrent = 2200;
    // The one kind of panel input: a key event of input 5.
    static constexpr uint32_t kPanelInputKey = 5;

    CorvantisDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CorvantisDE() override;

    // ---- The operation CorvantisDE adds -----------------------------------------------
    // A panel input of the kind; the value is not used.
    virtual void PanelInput(uint32_t value, uint32_t kind);

    // The range record: false when it is the expected one; otherwise logs the
    // difference with the incoming value, gives the expected value in value
    // and answers true.
    bool GetMirek(uint32_t& value) const;
    void SetMirek(uint32_t value);
    uint32_t GetMirekRecord() const { return m_Mirek; }

    // The derived status with the "No Fascia" bit by the sub-family; with
    // propagate the parent gets or loses the bit too.
    void UpdateDerivedStatus(CXNode* node, bool propagate);

    // ---- CXNode ---------------------------------------------------------------------------
    bool IsCorvantisDevice() const override { return true; }
    bool IsCorvantisWithFascia() const override;
    void UpdateDerivedStatus(CXNode* node) override;
    void CopyConfigurationFrom(const CXNode* other) override;

    // ---- CDevice --------------------------------------------------------------------------
    uint32_t GetCurrentConsumption() const override;

    // ---- CBaseDaliDE ----------------------------------------------------------------------
    bool CompareMaps() override;
    uint32_t DaliRx(uint32_t argument) override;
    void SetE2Defaults() override;
    bool IsPanelDevice() const override { return true; }
    bool ExecuteKeyAction(uint32_t code) override;
    bool ServiceTimer() override;

    // ---- The model's class hooks ----------------------------------------------------------
    void ResetToDefaults(CDaliControlModel& model) override;
    // The records' input events only: a code at or past the record count does nothing.
    void RunInputEvent(CDaliControlModel& model, uint8_t event) override;
    // The panel has no commissioning step and no scene programming.
    void RunCommissioning(CDaliControlModel& /*model*/) override {}

    CDaliControlModel model;

private:
    // Bytes 12, 14 and 13, then the records up to and with the first empty one.
    void ResetRecordsToDefaults();

    uint32_t m_Mirek = 0;
};

// Registers CorvantisDE for the sub-families whose node class it is.
void RegisterCorvantisDENodeClass(CNodeFactory& factory);

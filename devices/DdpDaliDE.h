#pragma once
// CDdpDaliDE: a DALI control device without a built-in layout. Its keys and
// input records come from the device-description (DDP) record of its product:
// the record gives the key children, the number of input records, the length
// and checksum of the memory image and the device type for the text protocol.
// The record belongs to the product information and outlives the device.
//
// A record whose fields do not fit the device (more instances than the
// record has room for, input records past the memory image, an image longer
// than the image field) is refused with a log line: the device then stands in
// its generic form, without keys and input records, and nothing it was given
// is lost.
#include <cstdint>
#include <string>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

class DdpProduct;

class CDdpDaliDE : public CBaseDaliDE {
public:
    static constexpr uint32_t kImageFieldSize = 256;
    static constexpr uint32_t kRecordBase = 32;
    static constexpr uint8_t kSpecialKeyType = 14;

    // The product information should be a DDP product information; anything
    // else gives the generic form.
    CDdpDaliDE(const CProductId& productId, uint32_t id, const CEntity* productInfo);

    // The record the device uses; null in the generic form.
    const DdpProduct* GetDdpRecord() const { return m_pDdp; }
    // Whether the record's fields fit a device; why gets the reason.
    static bool CheckDdpRecord(const DdpProduct& ddp, std::string& why);
    // The counts V and S of a record.
    static void CountKeys(const DdpProduct& ddp, uint32_t& visible, uint32_t& special);

    // Instances that are not hidden, without (visible) and with (special) key type 14.
    uint32_t GetVisibleKeyCount() const;
    uint32_t GetSpecialKeyCount() const;
    // N = V + S.
    uint32_t GetRecordCount() const { return GetVisibleKeyCount() + GetSpecialKeyCount(); }
    // The device's special-input index: the instance that carries a level (255 none).
    uint8_t GetSpecialInputIndex() const { return m_SpecialInputIndex; }

    // Record i's defaults for the target address byte t: the kind and data
    // bytes are the instance's own lighting-default bytes (the refined value
    // names the key's form, not a DALI command), then the common tail.
    CDaliControlModel::InputRecord MakeRecordDefaults(uint32_t input, uint8_t target) const;

    // The panel row of the receive model with the counts of this record: N
    // records, region k of record i at bit S + k × V + i.
    DaliControlModelTraits MakePanelTraits(const DaliControlModelTraits& row) const;

    void CreateChildren() override;
    void addLumivexKey(const DdpProduct& ddp, uint32_t instance);
    // The key of a shown instance gets the label and DDP values addLumivexKey gives it.
    void LabelKey(CXNode* key) override;
    uint8_t GetFieldChecksum(unsigned n) const override;
    uint32_t GetBrenikNetDeviceType() const override;
    uint32_t GetE2Size() const override;

protected:
    // The item reference of the GTIN: digits 8-12 of the GTIN-13 as a number.
    uint32_t GetItemReference() const;

    const DdpProduct* m_pDdp = nullptr;
    uint8_t m_SpecialInputIndex = 255;
};

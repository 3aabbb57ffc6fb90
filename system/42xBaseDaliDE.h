#pragma once
// C42xBaseDaliDE: the base of the legacy DALI devices (control devices and
// loads). Field 2 is the device's memory image: the product GTIN in bytes 0-6,
// the serial bytes in 7-9 and the short address in byte 15, which writes of
// fields 0 and 1 and the id keep up to date.
#include "system/42xSysXParent.h"

class C42xBaseDaliDE : public C42xSysXParent {
public:
    explicit C42xBaseDaliDE(const C42xClassInfo& info);

    // Ids of 64 and above are no DALI short address and are refused.
    bool SetId(uint32_t id) override;
    uint16_t WriteField(bool& changed, unsigned n, const uint8_t* source, uint16_t first, uint16_t last) override;
    // The field-1 word; the EnOcean gateway and the PT2xx devices keep a
    // 24-bit id in field 2 bytes 17-19 instead.
    uint32_t GetUniqueId() const;
    // A PT2xx device whose field 2 byte 24 is 2 shows no keys 0 and 1.
    C42xSysXNode* FindChild(uint32_t id) const override;
};

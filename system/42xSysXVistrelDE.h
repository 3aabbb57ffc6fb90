#pragma once
// C42xSysXVistrelDE: a legacy unit of the serial dimming bus. Its device code
// (field 10 byte 12, copied in field 2 byte 8) tells what unit it is; a
// record that writes field 10 turns the node into the product type of its
// code.
#include "system/42xSysXParent.h"

class C42xSysXVistrelDE : public C42xSysXParent {
public:
    explicit C42xSysXVistrelDE(const C42xClassInfo& info) : C42xSysXParent(info) {}

    // The code of a product type (or the byte given, for types without one),
    // written into field 10 byte 12 and field 2 byte 8.
    void SetKind(uint8_t productTypeOrCode);
    uint8_t GetDeviceCode() const;
    // A unit whose code is 0 is not known.
    bool IsKnown() const { return GetDeviceCode() != 0; }

    uint16_t WriteField(bool& changed, unsigned n, const uint8_t* source, uint16_t first, uint16_t last) override;
    void ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags) override;

    static uint8_t DeviceCodeOfType(uint16_t type, uint8_t fallback);
    static uint16_t TypeOfDeviceCode(uint8_t code);

private:
    void TakeTypeFromCode();
};

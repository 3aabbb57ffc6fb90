#include "system/42xSysXVistrelDE.h"

#include "system/42xSysXMessageWrapper.h"

namespace {

constexpr unsigned kDataField = 2;
constexpr unsigned kStatusField = 10;
constexpr uint16_t kCodeInStatus = 12;
constexpr uint16_t kCodeInData = 8;
constexpr uint16_t kUnknownUnitType = 230;
constexpr uint32_t kKindFlags = (1u << 3) | (1u << 6);

struct TypeCode {
    uint16_t type;
    uint8_t code;
};

// Product type to device code.
constexpr TypeCode kCodeOfType[] = {
    {172, 248}, {173, 250}, {174, 252}, {175, 249}, {176, 249}, {177, 251}, {178, 254}, {179, 253},
    {180, 239}, {181, 247}, {182, 240}, {183, 246}, {185, 245}, {186, 244}, {187, 243}, {188, 242},
    {189, 241}, {190, 236}, {191, 234}, {192, 235}, {193, 233}, {230, 255},
};

// Device code to product type; any other code is 173.
constexpr TypeCode kTypeOfCode[] = {
    {230, 0},   {176, 12},  {184, 228}, {270, 229}, {196, 230}, {194, 232}, {193, 233}, {191, 234},
    {192, 235}, {190, 236}, {180, 239}, {182, 240}, {189, 241}, {188, 242}, {187, 243}, {186, 244},
    {185, 245}, {183, 246}, {181, 247}, {172, 248}, {175, 249}, {177, 251}, {174, 252}, {179, 253},
    {178, 254},
};

} // namespace

uint8_t C42xSysXVistrelDE::DeviceCodeOfType(uint16_t type, uint8_t fallback)
{
    for (const TypeCode& entry : kCodeOfType)
        if (entry.type == type)
            return entry.code;
    return fallback == 12 ? 249 : fallback;
}

uint16_t C42xSysXVistrelDE::TypeOfDeviceCode(uint8_t code)
{
    for (const TypeCode& entry : kTypeOfCode)
        if (entry.code == code)
            return entry.type;
    return 173;
}

uint8_t C42xSysXVistrelDE::GetDeviceCode() const
{
    const uint8_t* code = GetFieldPtr(kStatusField, kCodeInStatus);
    return code ? *code : 0;
}

void C42xSysXVistrelDE::SetKind(uint8_t productTypeOrCode)
{
    const uint8_t code = DeviceCodeOfType(productTypeOrCode, productTypeOrCode);
    SetFieldByte(kStatusField, kCodeInStatus, code);
    SetFieldByte(kDataField, kCodeInData, code);
    if (code == 0)
        m_Flags &= ~kKindFlags;
}

void C42xSysXVistrelDE::TakeTypeFromCode()
{
    const uint16_t type = TypeOfDeviceCode(GetDeviceCode());
    if (type != GetProductType() && type != kUnknownUnitType)
        SetProductType(type);
}

uint16_t C42xSysXVistrelDE::WriteField(bool& changed, unsigned n, const uint8_t* source, uint16_t first, uint16_t last)
{
    const uint16_t written = C42xSysXParent::WriteField(changed, n, source, first, last);
    if (written != 0 && n == kStatusField)
        TakeTypeFromCode();
    return written;
}

void C42xSysXVistrelDE::ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags)
{
    ApplyParentRecord(record, flags);
    if (record.IsCommand(k42xBrowseFile) && (record.GetParameter() & (1u << kDataField)) != 0) {
        const uint8_t* code = GetFieldPtr(kDataField, kCodeInData);
        if (code != nullptr) {
            SetFieldByte(kStatusField, kCodeInStatus, *code);
            TakeTypeFromCode();
        }
    }
}

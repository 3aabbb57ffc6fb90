#include "system/42xBaseDaliDE.h"

namespace {

constexpr uint8_t kShortAddressByte = 15;
constexpr uint32_t kShortAddressCount = 64;

constexpr uint8_t kPT2xxModeByte = 24;
constexpr uint8_t kPT2xxHidesFirstKeys = 2;

bool IsPT2xx(uint16_t type)
{
    return type == 263 || type == 264;
}

bool HasUniqueId24(uint16_t type)
{
    return (type >= 44 && type <= 46) || IsPT2xx(type);
}

} // namespace

C42xBaseDaliDE::C42xBaseDaliDE(const C42xClassInfo& info) : C42xSysXParent(info)
{
    FillField(2, 0xFF);
}

bool C42xBaseDaliDE::SetId(uint32_t id)
{
    if (id >= kShortAddressCount)
        return false;
    C42xSysXNode::SetId(id);
    SetFieldByte(2, kShortAddressByte, static_cast<uint8_t>(id));
    return true;
}

uint16_t C42xBaseDaliDE::WriteField(bool& changed, unsigned n, const uint8_t* source, uint16_t first, uint16_t last)
{
    const uint16_t written = C42xSysXParent::WriteField(changed, n, source, first, last);
    if (written == 0)
        return written;
    if (n == 0 && GetFieldLength(0) >= 8) {
        // The 16 digits are 0, the GTIN-13 and two more: shifted left by one
        // digit, the GTIN and a 0 digit fill bytes 0-6.
        const uint8_t* id = GetFieldPtr(0);
        for (uint16_t i = 0; i < 7; ++i)
            SetFieldByte(2, i, static_cast<uint8_t>(((id[i] & 0x0F) << 4) | (id[i + 1] >> 4)));
    } else if (n == 1 && GetFieldLength(1) >= 4) {
        const uint8_t* serial = GetFieldPtr(1);
        for (uint16_t i = 0; i < 3; ++i)
            SetFieldByte(2, static_cast<uint16_t>(7 + i), serial[i + 1]);
    }
    return written;
}

uint32_t C42xBaseDaliDE::GetUniqueId() const
{
    if (HasUniqueId24(GetProductType())) {
        const uint8_t* at = GetFieldPtr(2, 17);
        return at && GetFieldLength(2) >= 20 ? (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | at[2] : 0;
    }
    return GetFieldWord(1, 0);
}

C42xSysXNode* C42xBaseDaliDE::FindChild(uint32_t id) const
{
    if (id < 2 && IsPT2xx(GetProductType())) {
        const uint8_t* mode = GetFieldPtr(2, kPT2xxModeByte);
        if (mode != nullptr && GetFieldLength(2) > kPT2xxModeByte && *mode == kPT2xxHidesFirstKeys)
            return nullptr;
    }
    return C42xSysXParent::FindChild(id);
}

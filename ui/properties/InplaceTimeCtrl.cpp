/*
 * Adds a stored value and a typed-or-not answer to the time fields.
 */
#include "ui/properties/InplaceTimeCtrl.h"

CInplaceTimeCtrl::CInplaceTimeCtrl(uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges)
    : CTimeCtrl(fieldMask, ranges)
{
}

void CInplaceTimeCtrl::ShowValue(uint32_t value)
{
    m_value = value;
    m_bModified = false;
    SetTime();
}

std::optional<uint32_t> CInplaceTimeCtrl::TypedValue() const
{
    if (!m_bModified)
        return std::nullopt;
    uint32_t value = 0;
    GetTime(value);
    return value;
}

uint32_t CInplaceTimeCtrl::ReadFields()
{
    // Overwrites the stored value, so a later Restore returns to this reading.
    GetTime(m_value);
    return m_value;
}

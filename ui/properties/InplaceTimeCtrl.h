#pragma once
// The time fields a time item is edited in while it is current. It is shown
// the item's value; Escape shows that value again and forgets what was typed.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/properties/TimeCtrl.h"

class CInplaceTimeCtrl : public CTimeCtrl {
public:
    CInplaceTimeCtrl(uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges);

    // The stored value in the fields, nothing typed yet.
    void ShowValue(uint32_t value);
    // Escape: the fields show the stored value again.
    void Restore() { ShowValue(m_value); }
    // What the fields hold when the user typed into them.
    std::optional<uint32_t> TypedValue() const;
    // The fields' value, which also becomes the control's stored value.
    uint32_t ReadFields();
};

#pragma once
// A duration or a time of day edited field by field: seconds, or hundredths
// of a second when the hundredths are among the fields. While the item is
// current its fields are open in place of the value text; what was typed
// becomes the value when the item is left.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/properties/InplaceTimeCtrl.h"
#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyTime : public CXTPPropertyGridItem {
public:
    CGridPropertyTime(const std::string& caption, const std::string& text, uint32_t value, uint8_t fieldMask,
                      const std::vector<TimeFieldRange>& ranges, uint32_t textStyle);

    // Its own flag or its parent's.
    bool GetReadOnly() const override;
    // A text sets the value to its leading number x 100 (0 without one).
    void SetValue(const std::string& value) override;
    bool IsValueChanged() const override;
    // Opens the fields on the value, unless the item is read-only.
    void OnSelect() override;
    // Takes what was typed (typed: the value the window read, null: read
    // from the open fields) and closes the fields.
    void OnDeselect(const uint32_t* typed);
    void OnDeselect() override { OnDeselect(nullptr); }

    // The value and its text.
    void SetTimeValue(uint32_t value);
    // While the fields are open, what they hold; otherwise the value.
    uint32_t GetTimeValue() const;
    uint32_t GetStoredValue() const { return m_Value; }

    bool IsInplaceOpen() const { return m_bInplaceOpen; }
    CInplaceTimeCtrl& GetInplaceControl() { return m_Control; }
    uint8_t GetFieldMask() const { return m_FieldMask; }
    const std::vector<TimeFieldRange>& GetFieldRanges() const { return m_Ranges; }

    // The text of a value in the item's fields and style.
    std::string TimeText(uint32_t value) const;

private:
    uint32_t m_Value;
    uint8_t m_FieldMask;
    std::vector<TimeFieldRange> m_Ranges;
    uint32_t m_TextStyle;
    CInplaceTimeCtrl m_Control;
    bool m_bInplaceOpen = false;
};

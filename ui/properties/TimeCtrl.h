#pragma once
// A duration or time of day edited as hours, minutes, seconds and hundredths,
// any contiguous selection of them (01:30, 00:20:34.56). The owner writes the
// stored value and shows it with SetTime; the user's changes raise the
// modified flag, which only the owner clears.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/properties/GCMultiFieldEdit.h"

class CGCIntegerField;

// The range of one selected field, hours first.
struct TimeFieldRange {
    int32_t min;
    int32_t max;
    int32_t step;
};

class CTimeCtrl : public CGCMultiFieldEdit {
public:
    // The field mask: 1 hours, 2 minutes, 4 seconds, 8 hundredths; one range
    // per selected field. Every field shows its maximum until SetTime.
    CTimeCtrl(uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges);
    ~CTimeCtrl() override;

    // Shows m_value (a part outside its field's range leaves the field as it was).
    void SetTime();
    void GetTime(uint32_t& value) const;
    bool IsChanged() const;
    void RefreshFields();
    std::vector<std::string> BuildFieldTexts() const;
    uint8_t GetFieldMask() const { return m_FieldMask; }

    void OnKeyDown(uint32_t key) override;
    void OnChar(char ch) override;

    // Seconds, or hundredths of a second when the hundredths are selected.
    uint32_t m_value = 0;
    bool m_bModified = false;

private:
    // The field of the p-th selected slot; null (with a report) when none.
    CGCIntegerField* FieldAt(int position) const;

    static constexpr int kSlots = 4;
    std::vector<std::unique_ptr<CGCIntegerField>> m_Fields;
    uint8_t m_FieldMask;
};

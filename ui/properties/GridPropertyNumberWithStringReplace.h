#pragma once
// A number that shows a replacement word instead of one special value.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyNumberWithStringReplace : public CXTPPropertyGridItem {
public:
    CGridPropertyNumberWithStringReplace(const std::string& caption, uint32_t value, const std::string& replacement,
                                         uint32_t specialValue, bool emptyMeansReplacement);

    // The replacement word is cleared before the edit opens.
    bool OnRequestEdit() override;
    // With the switch on, an empty text becomes the replacement word.
    bool OnAfterEdit(std::string& text) override;
    bool IsValueChanged() const override;

    // A non-zero number gives that number (less the offset); anything else,
    // the replacement word too, gives the special value.
    uint32_t ParseValue(uint32_t offset) const;

    const std::string& GetReplacement() const { return m_Replacement; }
    uint32_t GetSpecialValue() const { return m_SpecialValue; }

private:
    std::string m_Replacement;
    uint32_t m_SpecialValue = 0;
    bool m_bEmptyMeansReplacement = false;
};

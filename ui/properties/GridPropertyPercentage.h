#pragma once
// A percentage: the value text is the number followed by "%", or a special
// text for values outside the range when one is given. The "%" is taken off
// while the text is edited and put back after.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyPercentage : public CXTPPropertyGridItem {
public:
    CGridPropertyPercentage(const std::string& caption, int32_t value, int32_t minimum, int32_t maximum,
                            const std::string& specialText = std::string());

    static constexpr uint32_t kOutOfRangeTextId = 3305;

    bool OnRequestEdit() override;
    // A typed text that is no number of the range is refused, and the user
    // is told which numbers are taken; a text left as it was is no entry.
    bool OnAfterEdit(std::string& text) override;
    // The percentages a user may type.
    virtual void GetTypedRange(int32_t& minimum, int32_t& maximum) const;
    // "75" is no change against "75%".
    bool IsValueChanged() const override;

    int32_t GetMinimum() const { return m_Minimum; }
    int32_t GetMaximum() const { return m_Maximum; }
    const std::string& GetSpecialText() const { return m_SpecialText; }

    // The text as a percentage held to the range; the special text gives the maximum.
    int32_t ParsePercentage() const;
    // The text as a level of 512 a percent, 0..51200; the special text gives
    // 51200. With atLeastOne a level below 1 becomes 1.
    uint32_t ParseLevel(bool atLeastOne) const;

    // The percentage family's test: unchanged when the value is the default,
    // with or without its "%".
    static bool PercentChanged(const std::string& value, const std::string& defaultValue);

protected:
    // For the subclasses, which make their own text.
    CGridPropertyPercentage(const std::string& caption, const std::string& text, int32_t minimum, int32_t maximum);

private:
    bool IsSpecial(const std::string& text) const { return !m_SpecialText.empty() && text == m_SpecialText; }

    int32_t m_Minimum = 0;
    int32_t m_Maximum = 100;
    std::string m_SpecialText;
};

#include "ui/properties/GridPropertyPercentage.h"

#include <algorithm>
#include <cmath>

#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t kFullLevel = 51200;
constexpr double kLevelsPerPercent = 512.0;

std::string PercentText(int32_t value)
{
    return GridItemText::Signed(value) + "%";
}
} // namespace

CGridPropertyPercentage::CGridPropertyPercentage(const std::string& caption, int32_t value, int32_t minimum,
                                                 int32_t maximum, const std::string& specialText)
    : CXTPPropertyGridItem(caption, (!specialText.empty() && (value < minimum || value > maximum))
                                        ? specialText
                                        : PercentText(value)),
      m_Minimum(minimum), m_Maximum(maximum), m_SpecialText(specialText)
{
}

CGridPropertyPercentage::CGridPropertyPercentage(const std::string& caption, const std::string& text,
                                                 int32_t minimum, int32_t maximum)
    : CXTPPropertyGridItem(caption, text), m_Minimum(minimum), m_Maximum(maximum)
{
}

bool CGridPropertyPercentage::OnRequestEdit()
{
    if (!GetReadOnly() && !IsSpecial(GetValue()))
        SetValue(GridItemText::StripLess(GridItemText::StripPercent(GetValue())));
    return CXTPPropertyGridItem::OnRequestEdit();
}

bool CGridPropertyPercentage::OnAfterEdit(std::string& text)
{
    const auto withPercent = [this](std::string& shown) {
        if (!GridItemText::IsMultipleValues(shown) && !IsSpecial(shown) && !GridItemText::EndsWith(shown, "%"))
            shown += "%";
    };
    if (text != GetValue() && !GridItemText::IsMultipleValues(text) && !IsSpecial(text)) {
        int32_t minimum = 0;
        int32_t maximum = 0;
        GetTypedRange(minimum, maximum);
        double number = 0.0;
        if (!GridItemText::ReadWholeDecimal(GridItemText::StripLess(GridItemText::StripPercent(text)), number) ||
            number < minimum || number > maximum) {
            SetEntryNotice(GridItemText::FillIn(GridItemText::Lang(kOutOfRangeTextId),
                                                {text, PercentText(minimum), PercentText(maximum)}));
            // The value stays as it was before the edit.
            std::string kept = GetValue();
            withPercent(kept);
            SetValue(kept);
            return false;
        }
    }
    withPercent(text);
    return true;
}

void CGridPropertyPercentage::GetTypedRange(int32_t& minimum, int32_t& maximum) const
{
    minimum = m_Minimum;
    maximum = std::max(m_Minimum, m_Maximum);
}

bool CGridPropertyPercentage::PercentChanged(const std::string& value, const std::string& defaultValue)
{
    return value != defaultValue && defaultValue != value + "%";
}

bool CGridPropertyPercentage::IsValueChanged() const
{
    return PercentChanged(GetValue(), GetDefaultValue());
}

int32_t CGridPropertyPercentage::ParsePercentage() const
{
    if (IsSpecial(GetValue()))
        return m_Maximum;
    const int32_t number = GridItemText::ReadNumber(GridItemText::StripLess(GridItemText::StripPercent(GetValue())));
    return std::clamp(number, m_Minimum, std::max(m_Minimum, m_Maximum));
}

uint32_t CGridPropertyPercentage::ParseLevel(bool atLeastOne) const
{
    if (IsSpecial(GetValue()))
        return kFullLevel;
    const double percent = GridItemText::ReadDecimal(GridItemText::StripLess(GridItemText::StripPercent(GetValue())));
    // Held to the level range before it becomes an integer, so that no
    // typed number overflows the conversion.
    const double level = std::trunc(std::clamp(percent * kLevelsPerPercent, -1.0, kFullLevel + 1.0));
    if (atLeastOne && level < 1.0)
        return 1;
    if (level < 0.0)
        return 0;
    return std::min(static_cast<uint32_t>(level), kFullLevel);
}

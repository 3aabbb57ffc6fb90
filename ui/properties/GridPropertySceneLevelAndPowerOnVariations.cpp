#include "ui/properties/GridPropertySceneLevelAndPowerOnVariations.h"

#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyPercentage.h"

namespace {
constexpr int32_t kFullLevel = 51200;
}

CGridPropertySceneLevelAndPowerOnVariations::CGridPropertySceneLevelAndPowerOnVariations(const std::string& caption,
                                                                                         int32_t value)
    : CXTPPropertyGridItemEnum(caption, value)
{
    // Larger values take the caption of their choice once the choices are added.
    if (value >= 0 && value <= kFullLevel) {
        SetValueText(GridItemText::Signed(value / 512) + "%");
        SetDefaultValue(GetValue());
    }
}

bool CGridPropertySceneLevelAndPowerOnVariations::OnRequestEdit()
{
    if (!GetReadOnly())
        SetValue(GridItemText::StripPercent(GetValue()));
    return CXTPPropertyGridItemEnum::OnRequestEdit();
}

bool CGridPropertySceneLevelAndPowerOnVariations::OnAfterEdit(std::string& text)
{
    if (!GridItemText::IsMultipleValues(text) && FindChoice(text, true) == nullptr &&
        !GridItemText::EndsWith(text, "%"))
        text += "%";
    return true;
}

bool CGridPropertySceneLevelAndPowerOnVariations::IsValueChanged() const
{
    return CGridPropertyPercentage::PercentChanged(GetValue(), GetDefaultValue());
}

uint16_t CGridPropertySceneLevelAndPowerOnVariations::ParseLevel() const
{
    if (const PropertyGridChoice* choice = FindChoice(GetValue(), true))
        return static_cast<uint16_t>(choice->data);
    uint32_t number = static_cast<uint32_t>(GridItemText::ReadNumber(GridItemText::StripPercent(GetValue())));
    if (number > 100)
        number = 100;
    return static_cast<uint16_t>(number * 512);
}

/*
 * Converts between an angle and its shown text, trying the list's choices before the number form
 * in both directions. OnAfterEdit completes a typed number with the degree sign, which ParseAngle
 * strips again.
 */
#include "ui/properties/GridPropertyAngle.h"

#include <algorithm>

#include "ui/properties/GridItemText.h"

namespace {
constexpr const char* kDegrees = "\xC2\xB0";
}

CGridPropertyAngle::CGridPropertyAngle(const std::string& caption)
    : CXTPPropertyGridItemEnum(caption, 0)
{
}

void CGridPropertyAngle::SetAngle(int32_t value)
{
    // 400 becomes 359 and, without a choice for it, shows as "359°".
    value = std::clamp(value, kMinimum, kMaximum);
    SetEnum(value);
    const PropertyGridChoice* choice = FindChoiceByData(value);
    SetValueText(choice != nullptr ? choice->caption : GridItemText::Signed(value) + kDegrees);
    // Taken from the text just set, so the item starts unchanged.
    SetDefaultValue(GetValue());
}

bool CGridPropertyAngle::OnAfterEdit(std::string& text)
{
    if (!GridItemText::IsMultipleValues(text) && FindChoice(text, true) == nullptr &&
        !GridItemText::EndsWith(text, kDegrees))
        text += kDegrees;
    return true;
}

int32_t CGridPropertyAngle::ParseAngle() const
{
    if (const PropertyGridChoice* choice = FindChoice(GetValue(), true))
        return choice->data;
    return std::clamp(GridItemText::ReadNumber(GridItemText::StripDegrees(GetValue())), kMinimum, kMaximum);
}

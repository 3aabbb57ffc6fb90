/*
 * Translates between a stored number and the text shown, where 0 is represented by a word.
 */
#include "ui/properties/GridValueOrAutomatic.h"

#include <algorithm>

#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t kAutomaticTextId = 2156;
}

CGridValueOrAutomatic::CGridValueOrAutomatic(const std::string& caption)
    : CXTPPropertyGridItemEnum(caption, 0)
{
}

void CGridValueOrAutomatic::SetAutomaticValue(int32_t value)
{
    // -1 and 0 show the word, 600 shows 512.
    SetValueText(value <= 0 ? GridItemText::Lang(kAutomaticTextId)
                            : GridItemText::Signed(std::min(value, kMaximum)));
    SetDefaultValue(GetValue());
}

int32_t CGridValueOrAutomatic::ParseValue() const
{
    // The word is tested before any number is read; a typed negative number also ends as 0,
    // meaning automatic.
    if (GridItemText::IsLangText(GetValue(), kAutomaticTextId))
        return 0;
    return std::clamp(GridItemText::ReadNumber(GetValue()), 0, kMaximum);
}

/*
 * Builds the item by giving the raw value to the base first, then adding the choices in the order
 * listed, captioned by their language texts.
 */
#include "ui/properties/GridPropertyChildEnum.h"

#include "ui/properties/GridItemText.h"

CGridPropertyChildEnum::CGridPropertyChildEnum(const std::string& caption, int32_t value,
                                               std::initializer_list<Label> choices)
    : CXTPPropertyGridItemEnum(caption, value)
{
    // Only its choices can be picked.
    SetFlags(kFlagHasComboButton);
    for (const Label& choice : choices)
        AddChoice(GridItemText::Lang(choice.textId), choice.data);
}

#include "ui/properties/XTPPropertyGridItemBool.h"

CXTPPropertyGridItemBool::CXTPPropertyGridItemBool(const std::string& caption, bool value)
    : CXTPPropertyGridItem(caption, value ? kTrueText : kFalseText)
{
    SetFlags(kFlagHasComboButton);
}

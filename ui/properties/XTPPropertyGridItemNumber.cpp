/*
 * Keeps no number of its own: the value text is the only store, written as signed decimal and
 * parsed again on each read.
 */
#include "ui/properties/XTPPropertyGridItemNumber.h"

#include "ui/properties/GridItemText.h"

CXTPPropertyGridItemNumber::CXTPPropertyGridItemNumber(const std::string& caption, int32_t number)
    : CXTPPropertyGridItem(caption, GridItemText::Signed(number))
{
}

int32_t CXTPPropertyGridItemNumber::GetNumber() const
{
    return GridItemText::ReadNumber(GetValue());
}

void CXTPPropertyGridItemNumber::SetNumber(int32_t number)
{
    SetValue(GridItemText::Signed(number));
}

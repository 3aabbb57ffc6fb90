#include "ui/properties/XTPPropertyGridItemCategory.h"

CXTPPropertyGridItemCategory::CXTPPropertyGridItemCategory(const std::string& caption)
    : CXTPPropertyGridItem(caption)
{
    SetFlags(0);
}

#pragma once
// A category row of the grid: a caption over the items under it, no value.
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CXTPPropertyGridItemCategory : public CXTPPropertyGridItem {
public:
    explicit CXTPPropertyGridItemCategory(const std::string& caption);
};

#pragma once
// A true/false item whose change shows or hides other properties.
#include <string>

#include "ui/properties/XTPPropertyGridItemBool.h"

class CGridPropertyAutoHideBool : public CXTPPropertyGridItemBool {
public:
    CGridPropertyAutoHideBool(const std::string& caption, bool value);
};

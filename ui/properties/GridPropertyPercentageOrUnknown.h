#pragma once
// A percentage whose negative values mean "not known" (language text 1267).
#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyPercentage.h"

class CGridPropertyPercentageOrUnknown : public CGridPropertyPercentage {
public:
    CGridPropertyPercentageOrUnknown(const std::string& caption, int32_t value, int32_t minimum, int32_t maximum);
};

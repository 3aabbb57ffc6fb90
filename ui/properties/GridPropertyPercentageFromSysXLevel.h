#pragma once
// A level of 0..51200 (512 a percent) shown as a percentage with one
// decimal; levels above 51200 show language text 1101.
#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyPercentage.h"

class CGridPropertyPercentageFromSysXLevel : public CGridPropertyPercentage {
public:
    CGridPropertyPercentageFromSysXLevel(const std::string& caption, uint32_t level, int32_t minimum,
                                         int32_t maximum);

    // Levels are typed as percentages of full, 0 to 100.
    void GetTypedRange(int32_t& minimum, int32_t& maximum) const override;

    static std::string LevelText(uint32_t level);
};

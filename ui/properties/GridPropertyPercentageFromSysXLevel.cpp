#include "ui/properties/GridPropertyPercentageFromSysXLevel.h"

#include <cstdio>

#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t kFullLevel = 51200;
constexpr uint32_t kNoActionTextId = 1101;
} // namespace

CGridPropertyPercentageFromSysXLevel::CGridPropertyPercentageFromSysXLevel(const std::string& caption,
                                                                           uint32_t level, int32_t minimum,
                                                                           int32_t maximum)
    : CGridPropertyPercentage(caption, LevelText(level), minimum, maximum)
{
}

void CGridPropertyPercentageFromSysXLevel::GetTypedRange(int32_t& minimum, int32_t& maximum) const
{
    minimum = 0;
    maximum = 100;
}

std::string CGridPropertyPercentageFromSysXLevel::LevelText(uint32_t level)
{
    if (level > kFullLevel)
        return GridItemText::Lang(kNoActionTextId);
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f%%", static_cast<double>(level) / 512.0);
    return text;
}

#include "ui/properties/GridPropertyPercentageOrUnknown.h"

#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t kUnknownTextId = 1267;
}

CGridPropertyPercentageOrUnknown::CGridPropertyPercentageOrUnknown(const std::string& caption, int32_t value,
                                                                   int32_t minimum, int32_t maximum)
    : CGridPropertyPercentage(caption,
                              value < 0 ? GridItemText::Lang(kUnknownTextId) : GridItemText::Signed(value) + "%",
                              minimum, maximum)
{
}

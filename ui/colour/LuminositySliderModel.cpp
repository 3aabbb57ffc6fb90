#include "ui/colour/LuminositySliderModel.h"

#include <algorithm>

#include "foundation/StringUtils.h"

CLuminositySliderModel::CLuminositySliderModel(double minimum, double maximum, double initial)
    : CGradientSliderModel(minimum, maximum, initial, 5.0, 0.1, false)
{
}

uint8_t CLuminositySliderModel::GreyAt(int row) const
{
    const int grey = RoundToInt(ClampValue(ValueAt(row)) * 2.55);
    return static_cast<uint8_t>(std::clamp(grey, 0, 255));
}

#pragma once
// The intensity slider's decisions: a percentage over a grey ramp, black at
// the minimum and white at 100 %.
#include <cstdint>

#include "ui/colour/GradientSliderModel.h"

class CLuminositySliderModel : public CGradientSliderModel {
public:
    // Page step 5, line step 0.1, minimum at the bottom.
    CLuminositySliderModel(double minimum, double maximum, double initial);

    // The grey of a track row: its value in percent scaled to a byte.
    uint8_t GreyAt(int row) const;
};

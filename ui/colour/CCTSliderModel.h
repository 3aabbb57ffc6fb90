#pragma once
// The colour-temperature slider's decisions: values in mirek over a gradient
// of the Planckian colours, with the device's colour-temperature limits as
// allowed ranges that can hold the value inside them.
#include <cstdint>
#include <vector>

#include "ui/colour/GeoLine.h"
#include "ui/colour/GradientSliderModel.h"

class CCCTSliderModel : public CGradientSliderModel {
public:
    // Initial value the minimum, page step 10, line step 1, minimum at the top.
    CCCTSliderModel(double minimum, double maximum);

    // With the constrain flag and at least one full (low, high) pair: a value
    // inside some pair stays, any other goes to the nearest stored bound (the
    // first on a tie). Always within the limits first.
    double ClampValue(double value) const override;

    // Both ends clamped into the limits, appended; the background is dirty.
    void AddRange(double low, double high);
    void ClearRanges();
    // Re-clamps the value and shows the thumb; the background is dirty. True
    // when the value changed.
    bool SetConstrainToRanges(bool constrain);
    bool ConstrainToRanges() const { return m_constrain; }
    // The stored bounds, consecutive (low, high) pairs.
    const std::vector<double>& Ranges() const { return m_ranges; }

    // The chromaticity of the value on the Planckian locus.
    ChromaPoint GetPlanckianPoint() const;

    // The gradient: the colour word (0x00BBGGRR) of a track row, the colour
    // temperature of the row's value kept within the limits.
    uint32_t GradientColourAt(int row) const;
    // The rows of the bound lines, in stored order; solid when constrained,
    // dashed when not.
    std::vector<int> BoundRows() const;

private:
    bool m_constrain = false;
    std::vector<double> m_ranges;
};

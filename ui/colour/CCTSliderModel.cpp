#include "ui/colour/CCTSliderModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringUtils.h"
#include "ui/colour/CieDiagram.h"
#include "ui/colour/GamutBoundary.h"

CCCTSliderModel::CCCTSliderModel(double minimum, double maximum)
    : CGradientSliderModel(minimum, maximum, 0.0, 10.0, 1.0, true)
{
}

double CCCTSliderModel::ClampValue(double value) const
{
    const double clamped = CGradientSliderModel::ClampValue(value);
    const size_t pairs = m_ranges.size() / 2;
    if (!m_constrain || pairs == 0)
        return clamped;
    for (size_t i = 0; i < pairs; ++i) {
        if (m_ranges[2 * i] <= clamped && clamped <= m_ranges[2 * i + 1])
            return clamped;
    }
    double nearest = m_ranges[0];
    for (size_t i = 1; i < 2 * pairs; ++i) {
        if (std::fabs(m_ranges[i] - clamped) < std::fabs(nearest - clamped))
            nearest = m_ranges[i];
    }
    return nearest;
}

void CCCTSliderModel::AddRange(double low, double high)
{
    // A limit the device does not report (NaN) bounds nothing; stored, it
    // would be the nearest bound of no value and the line of no row.
    if (std::isnan(low) || std::isnan(high))
        return;
    m_ranges.push_back(CGradientSliderModel::ClampValue(low));
    m_ranges.push_back(CGradientSliderModel::ClampValue(high));
    SetBackgroundDirty(true);
}

void CCCTSliderModel::ClearRanges()
{
    m_ranges.clear();
    SetBackgroundDirty(true);
}

bool CCCTSliderModel::SetConstrainToRanges(bool constrain)
{
    m_constrain = constrain;
    const bool changed = SetValue(GetValue());
    SetBackgroundDirty(true);
    return changed;
}

ChromaPoint CCCTSliderModel::GetPlanckianPoint() const
{
    CGamutBoundary boundary;
    boundary.SetMirek(GetValue(), false);
    return boundary.GetPoint();
}

uint32_t CCCTSliderModel::GradientColourAt(int row) const
{
    // Within the limits only: the gradient shows every value of the track,
    // allowed or not; the bound lines mark what is allowed.
    return GetCieDiagram().GetColourAtTemperature(CGradientSliderModel::ClampValue(ValueAt(row)));
}

std::vector<int> CCCTSliderModel::BoundRows() const
{
    std::vector<int> rows;
    rows.reserve(m_ranges.size());
    for (double bound : m_ranges)
        rows.push_back(RoundToInt(RowOf(bound)));
    return rows;
}

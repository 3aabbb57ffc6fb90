/*
 * Keeps a slider's value and maps it linearly to pixel rows and back. RowOf places the thumb; its
 * inverse ValueAt turns a mouse row into a value for Drag and PageStepTowards, which clamp because
 * that value can lie outside the limits. Both mappings depend on the height last given to Resize.
 * The boolean results tell the window whether to redraw or to notify its owner.
 */
#include "ui/colour/GradientSliderModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/StringUtils.h"

CGradientSliderModel::CGradientSliderModel(double minimum, double maximum, double initial, double pageStep,
                                           double lineStep, bool minimumAtTop)
    : m_minimum(minimum),
      m_maximum(maximum),
      m_value(initial),
      m_pageStep(pageStep),
      m_lineStep(lineStep),
      m_minimumAtTop(minimumAtTop)
{
    // Not through the virtual clamp: a derived slider is not built yet, and
    // its allowed ranges start empty anyway.
    m_value = CGradientSliderModel::ClampValue(initial);
}

double CGradientSliderModel::ClampValue(double value) const
{
    // std::clamp requires minimum <= maximum; equal limits pin the value.
    return std::clamp(value, m_minimum, m_maximum);
}

bool CGradientSliderModel::SetValue(double value)
{
    const double clamped = ClampValue(value);
    // A hidden thumb counts as a change even at the same value, because it becomes visible here
    // and has to be drawn.
    const bool changed = clamped != m_value || !m_thumbShown;
    m_value = clamped;
    m_thumbShown = true;
    return changed;
}

bool CGradientSliderModel::ShowThumb(bool show)
{
    if (m_thumbShown == show)
        return false;
    m_thumbShown = show;
    return true;
}

bool CGradientSliderModel::Step(double delta)
{
    // The step's size has no sign, so both directions round with the same multiple; a zero delta
    // leaves before it can become a multiple of zero.
    const double step = std::fabs(delta);
    if (step == 0.0)
        return false;
    return SetValue(RoundToMultiple(m_value + delta, step));
}

void CGradientSliderModel::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_backgroundDirty = true;
}

double CGradientSliderModel::RowOf(double value) const
{
    const double span = m_maximum - m_minimum;
    double row = static_cast<double>(kTrackMargin);
    if (span > 0.0) {
        const double h = m_height;
        // Limits 0 to 100 and height 216 give 2 rows per unit: value 25 lies at row 8 + 2 * 25 =
        // 58, or at 216 - 58 = 158 with the minimum at the bottom.
        row = (m_maximum * kTrackMargin - m_minimum * (h - kTrackMargin)) / span +
              (h - 2 * kTrackMargin) / span * value;
    }
    return m_minimumAtTop ? row : m_height - row;
}

double CGradientSliderModel::ValueAt(double row) const
{
    if (!m_minimumAtTop)
        row = m_height - row;
    const double span = m_maximum - m_minimum;
    const double h = m_height;
    // With a zero span this is infinite or not a number; the check below returns before it is
    // used.
    const double slope = (h - 2 * kTrackMargin) / span;
    // A track without length (or limits without span) has only the minimum.
    if (!(span > 0.0) || !(slope != 0.0))
        return m_minimum;
    const double offset = (m_maximum * kTrackMargin - m_minimum * (h - kTrackMargin)) / span;
    return (row - offset) / slope;
}

int CGradientSliderModel::ThumbRow() const { return RoundToInt(RowOf(m_value)); }

bool CGradientSliderModel::HitsThumb(int column, int row) const
{
    return m_thumbShown && std::abs(column - ThumbColumn()) < kHitDistance && std::abs(row - ThumbRow()) < kHitDistance;
}

bool CGradientSliderModel::Press(int column, int row)
{
    // Must precede the hit test, which fails for a hidden thumb: a press on its place then only
    // reveals it, with no page step.
    m_thumbShown = true;
    if (HitsThumb(column, row))
        return false;
    return PageStepTowards(row);
}

bool CGradientSliderModel::DoubleClick(int column, int row)
{
    if (HitsThumb(column, row))
        return false;
    return PageStepTowards(row);
}

bool CGradientSliderModel::Drag(int row, bool leftButtonDown)
{
    if (!leftButtonDown || !m_thumbShown)
        return false;
    m_value = RoundToMultiple(ClampValue(ValueAt(row)), m_lineStep);
    return true;
}

bool CGradientSliderModel::PageStepTowards(int row)
{
    const double target = ValueAt(row);
    const int thumb = ThumbRow();
    const bool towardsMinimum = m_minimumAtTop ? row < thumb : row > thumb;
    const bool towardsMaximum = m_minimumAtTop ? row > thumb : row < thumb;
    if (towardsMinimum) {
        double value = RoundToMultiple(m_value, m_pageStep);
        value = ClampValue(value - m_pageStep);
        m_value = ClampValue(std::max(value, target));
    } else if (towardsMaximum) {
        double value = RoundToMultiple(m_value, m_pageStep);
        value = ClampValue(value + m_pageStep);
        // From 50 with page step 10, a press at the row of 57 stops at 57, one at the row of 86 at
        // 60.
        m_value = ClampValue(std::min(value, target));
    }
    return true;
}

int CGradientSliderModel::TakeThumbRowToDraw()
{
    m_drawnThumbRow = ThumbRow();
    return m_drawnThumbRow;
}

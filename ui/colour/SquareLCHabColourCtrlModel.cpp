/*
 * Keeps the chosen point in the gamut boundary and, derived from it, the pixel where the marker
 * belongs. The setters, Press and Drag all end in StoreMarker, so the marker follows the point;
 * Resize calls it too, since the same point then falls on another pixel.
 */
#include "ui/colour/SquareLCHabColourCtrlModel.h"

#include <algorithm>

#include "foundation/ColourMaths.h"
#include "foundation/StringUtils.h"

CSquareLCHabColourCtrlModel::CSquareLCHabColourCtrlModel() = default;

void CSquareLCHabColourCtrlModel::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    // The answer is not needed here, as the dirty flag has the whole background redrawn.
    StoreMarker();
    m_backgroundDirty = true;
}

bool CSquareLCHabColourCtrlModel::SetColour(ChromaPoint point)
{
    m_boundary.SetPoint(point, m_constrain);
    return StoreMarker();
}

bool CSquareLCHabColourCtrlModel::SetX(double x)
{
    m_boundary.SetX(x, m_constrain);
    return StoreMarker();
}

bool CSquareLCHabColourCtrlModel::SetY(double y)
{
    m_boundary.SetY(y, m_constrain);
    return StoreMarker();
}

bool CSquareLCHabColourCtrlModel::SetMirek(double mirek)
{
    m_boundary.SetMirek(mirek, m_constrain);
    return StoreMarker();
}

ClientPixel CSquareLCHabColourCtrlModel::PixelOf(ChromaPoint point) const
{
    if (m_width <= 0 || m_height <= 0)
        return {};
    // With a size of 950 by 1050 a pixel spans 0.001 both ways: x = 0.3, y = 0.35 gives column 400
    // and row 600.
    const double column = (point.x - kXMin) / ((kXMax - kXMin) / m_width);
    const double row = m_height - (point.y - kYMin) / ((kYMax - kYMin) / m_height);
    return {RoundToInt(column), RoundToInt(row)};
}

ChromaPoint CSquareLCHabColourCtrlModel::ChromaticityAt(int column, int row) const
{
    if (m_width <= 0 || m_height <= 0)
        return {kYMin, kXMin};
    ChromaPoint point;
    point.x = (kXMax - kXMin) / m_width * column + kXMin;
    point.y = (kYMax - kYMin) / m_height * (m_height - row) + kYMin;
    return point;
}

CSquareLCHabColourCtrlModel::HueSaturation CSquareLCHabColourCtrlModel::HueSaturationAt(int column, int row) const
{
    HueSaturation at;
    if (m_width > 0)
        at.hue = std::max(column, 0) * 360.0 / m_width;
    if (m_height > 0)
        at.saturation = std::max(row, 0) * 100.0 / m_height;
    return at;
}

void CSquareLCHabColourCtrlModel::Press(int column, int row)
{
    SetColour(ChromaticityAt(column, row));
    m_pressed = true;
}

bool CSquareLCHabColourCtrlModel::Drag(int column, int row, bool onlyLeftButton)
{
    if (!m_pressed || !onlyLeftButton)
        return false;
    const HueSaturation at = HueSaturationAt(column, row);
    float x = 0.0f;
    float y = 0.0f;
    HueSaturationToXY(static_cast<float>(at.hue), static_cast<float>(at.saturation), x, y);
    SetColour(ChromaPoint{y, x});
    // True means that a colour was picked, even if the marker stayed on its pixel.
    return true;
}

ClientPixel CSquareLCHabColourCtrlModel::TakeMarkerToDraw()
{
    // Call this just when painting: DrawnMarker tells the window which pixels to restore, and a
    // marker noted but not painted would leave the old one on screen.
    m_drawnMarker = m_marker;
    return m_drawnMarker;
}

bool CSquareLCHabColourCtrlModel::StoreMarker()
{
    const ClientPixel marker = PixelOf(m_boundary.GetPoint());
    // Compared in whole pixels, so false does not mean an unchanged colour: at width 950, going
    // from x = 0.3 to 0.3002 stays on column 400.
    const bool moved = !(marker == m_marker);
    m_marker = marker;
    return moved;
}

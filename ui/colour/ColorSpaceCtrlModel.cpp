/*
 * Keeps the points of a chromaticity diagram in two parallel lists: gamut boundaries, which hold
 * the chromaticities, and marker pixels, derived from them for the current client size. A setter
 * or a mouse pick changes the boundary first, reads its point back, since the gamut may have moved
 * it, and stores the rounded pixel under the same index. HasValidSelection guards the writes at
 * m_selected, because SetColours accepts an index that fits no point. Resize has to supply the
 * client size before pixels mean anything. The static line walks and the gradient use none of this
 * state.
 */
#include "ui/colour/ColorSpaceCtrlModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"

namespace {
constexpr const char* kModule = "ColorSpaceCtrl";
// GetSelectedPoint reports this fixed number where the other assertions pass __LINE__, so its
// report stays the same when code above it moves.
constexpr int kSelectedPointLine = 55;

// The mirek of a colour-temperature value: bytes 2 and 3, big-endian.
uint16_t MirekOf(const ColourValue& colour)
{
    const uint64_t word = colour.GetWord();
    // Byte 2 is the high half and byte 3 the low half: 0x01 and 0x2C give 0x012C, which is 300
    // mirek.
    return static_cast<uint16_t>(((word >> 16) & 0xFF) << 8 | ((word >> 24) & 0xFF));
}

// The chromaticity a gradient starts or ends at.
ChromaPoint GradientEnd(const ColourValue& colour)
{
    if (colour.GetKind() != kColourTemperature)
        return ChromaPoint{colour.GetY(), colour.GetX()};
    // The Planckian table ends at 600 mirek; a warmer value is taken there
    // rather than given no point at all.
    const double mirek = std::min<double>(MirekOf(colour), kMaxMirek);
    double x = 0.0;
    double y = 0.0;
    if (!MirekToXY(mirek, x, y))
        ReportAssert(kModule, __LINE__);
    return ChromaPoint{y, x};
}

// The Bresenham walk shared by the line operations: step() moves one pixel
// and returns false once the end is reached.
class LineWalk {
public:
    // The sign and size of the starting error make the longer axis advance on each step. From
    // (0,0) to (4,2) the error starts at 2 and the walk visits (1,0), (2,1), (3,1) and (4,2).
    LineWalk(ClientPixel from, ClientPixel to)
        : m_at(from), m_to(to), m_dx(std::abs(to.x - from.x)), m_dy(std::abs(to.y - from.y)),
          m_sx(from.x < to.x ? 1 : -1), m_sy(from.y < to.y ? 1 : -1), m_err((m_dx > m_dy ? m_dx : -m_dy) / 2)
    {
    }
    bool AtEnd() const { return m_at == m_to; }
    void Step()
    {
        // Both tests must use the error from before this step. The first branch already changes
        // m_err, and testing the new value would move y at the wrong pixels.
        const int err = m_err;
        if (err > -m_dx) {
            m_err -= m_dy;
            m_at.x += m_sx;
        }
        if (err < m_dy) {
            m_err += m_dx;
            m_at.y += m_sy;
        }
    }
    ClientPixel At() const { return m_at; }

private:
    ClientPixel m_at;
    ClientPixel m_to;
    int m_dx;
    int m_dy;
    int m_sx;
    int m_sy;
    int m_err;
};

double Distance(ClientPixel a, ClientPixel b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }
} // namespace

int CColorSpaceCtrlModel::DefaultMarkerRadius()
{
    return GetApplicationState().IsTouch() ? kTouchMarkerRadius : kMarkerRadius;
}

CColorSpaceCtrlModel::CColorSpaceCtrlModel(int markerRadius) : m_markerRadius(markerRadius) {}

void CColorSpaceCtrlModel::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    // The boundaries keep the exact chromaticities, so markers are recomputed from them and
    // rounding does not build up over repeated resizes.
    for (size_t i = 0; i < m_boundaries.size() && i < m_markers.size(); ++i)
        StoreMarker(i);
    m_dirty = 1;
}

// At a width of 380 one pixel covers 0.95 / 380 = 0.0025, so x = 0.4 lies at 0.5 / 0.0025 = column
// 200. While the width is still 0 the divisor is infinite and a finite x gives column 0.
double CColorSpaceCtrlModel::ColumnOf(double x) const { return (x - kXMin) / ((kXMax - kXMin) / m_width); }

// Rows count downwards while y grows upwards, hence the subtraction from the height. At a height
// of 420, y = 0.4 is 200 pixels above the bottom edge, which is row 220.
double CColorSpaceCtrlModel::RowOf(double y) const { return m_height - (y - kYMin) / ((kYMax - kYMin) / m_height); }

ChromaPoint CColorSpaceCtrlModel::ToChromaticity(int column, int row) const
{
    const double x = (kXMax - kXMin) / m_width * column + kXMin;
    const double y = (kYMax - kYMin) / m_height * (m_height - row) + kYMin;
    return ChromaPoint{y, x};
}

ClientPixel CColorSpaceCtrlModel::PixelOf(ChromaPoint point) const
{
    return ClientPixel{RoundToInt(ColumnOf(point.x)), RoundToInt(RowOf(point.y))};
}

void CColorSpaceCtrlModel::StoreMarker(size_t index) { m_markers[index] = PixelOf(m_boundaries[index].GetPoint()); }

bool CColorSpaceCtrlModel::HasValidSelection() const
{
    // Both lists are checked because callers index both with m_selected. The sign test comes
    // first, since -1 cast to size_t would become a huge index.
    return m_selected >= 0 && static_cast<size_t>(m_selected) < m_boundaries.size() &&
           static_cast<size_t>(m_selected) < m_markers.size();
}

bool CColorSpaceCtrlModel::SetColour(ChromaPoint point)
{
    // An empty model gets one boundary and one marker, selected, so the first colour needs no
    // preparation. Leftover markers are dropped too, as ResetGamuts clears the boundaries alone.
    if (m_boundaries.empty()) {
        m_markers.clear();
        m_selected = 0;
        m_boundaries.emplace_back();
        m_markers.push_back(ClientPixel{});
    }
    if (!HasValidSelection()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_boundaries[m_selected].SetPoint(point, m_constrainToGamut != 0);
    StoreMarker(static_cast<size_t>(m_selected));
    return true;
}

bool CColorSpaceCtrlModel::SetX(double x)
{
    if (!HasValidSelection()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The new x stays in the boundary even when the result is false. At 0.0025 per pixel, going
    // from 0.4000 to 0.4005 moves column 200 to 200.2, which rounds to the same pixel and needs no
    // redraw.
    m_boundaries[m_selected].SetX(x, m_constrainToGamut != 0);
    // The whole pixel: keeping the boundary inside its gamut may move y too.
    const ClientPixel moved = PixelOf(m_boundaries[m_selected].GetPoint());
    if (moved == m_markers[m_selected])
        return false;
    m_markers[m_selected] = moved;
    return true;
}

bool CColorSpaceCtrlModel::SetY(double y)
{
    if (!HasValidSelection()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_boundaries[m_selected].SetY(y, m_constrainToGamut != 0);
    const ClientPixel moved = PixelOf(m_boundaries[m_selected].GetPoint());
    if (moved == m_markers[m_selected])
        return false;
    m_markers[m_selected] = moved;
    return true;
}

void CColorSpaceCtrlModel::SetMirek(double mirek)
{
    // Replaces all points by a single one and selects it, so unlike SetX and SetY this also works
    // from an invalid selection.
    m_boundaries.clear();
    m_markers.clear();
    m_selected = 0;
    CGamutBoundary boundary;
    boundary.SetMirek(mirek, m_constrainToGamut != 0);
    m_boundaries.push_back(boundary);
    m_markers.push_back(PixelOf(boundary.GetPoint()));
}

void CColorSpaceCtrlModel::SetColours(const std::vector<ChromaPoint>& points, int selected)
{
    // Stored unchecked, so -1 or an index past the end is kept; the methods that use the selection
    // test it themselves.
    m_selected = selected;
    m_boundaries.clear();
    m_markers.clear();
    for (const ChromaPoint& point : points) {
        CGamutBoundary boundary;
        boundary.SetPoint(point, m_constrainToGamut != 0);
        m_boundaries.push_back(boundary);
        m_markers.push_back(PixelOf(boundary.GetPoint()));
    }
}

bool CColorSpaceCtrlModel::SetDeviceGamut(const DevicePrimaries& primaries)
{
    if (m_boundaries.empty() || m_selected == -1)
        return false;
    bool changed = false;
    for (CGamutBoundary& boundary : m_boundaries)
        changed = boundary.SetDeviceGamut(primaries) || changed;
    if (changed)
        m_dirty = 1;
    return true;
}

void CColorSpaceCtrlModel::SetConstrainToGamut(bool constrain)
{
    m_constrainToGamut = constrain ? 1 : 0;
    m_dirty = 1;
    // Sends the selected point through SetColour again so that the new flag takes effect on it at
    // once; other boundaries keep their points. With no boundaries at all, SetColour creates one
    // from the default point.
    SetColour(HasValidSelection() ? m_boundaries[m_selected].GetPoint() : ChromaPoint{});
}

void CColorSpaceCtrlModel::ResetGamuts()
{
    // With the boundaries gone, the call below ends in the empty case of SetColour. What remains
    // is one new boundary and marker, selected, whatever was there before.
    m_boundaries.clear();
    SetConstrainToGamut(m_constrainToGamut != 0);
}

void CColorSpaceCtrlModel::SetShowGrid(bool show)
{
    m_gridFlag = show ? 1 : 0;
    m_dirty = 1;
}

void CColorSpaceCtrlModel::SetMode(int mode)
{
    m_mode = mode;
    m_dirty = 1;
}

ChromaPoint CColorSpaceCtrlModel::GetSelectedPoint() const
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_boundaries.size()) {
        ReportAssert(kModule, kSelectedPointLine);
        return ChromaPoint{};
    }
    return m_boundaries[m_selected].GetPoint();
}

int CColorSpaceCtrlModel::GetSelectedIndex() const { return m_boundaries.size() > 1 ? m_selected : -1; }

int CColorSpaceCtrlModel::HitTest(int column, int row) const
{
    if (m_boundaries.size() == 1)
        return 0;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        // The hit area is a square: with radius 5, a marker at column 100 is hit from column 95 to
        // 105. Where markers overlap, the lowest index wins.
        if (std::abs(m_markers[i].x - column) <= m_markerRadius && std::abs(m_markers[i].y - row) <= m_markerRadius)
            return static_cast<int>(i);
    }
    return -1;
}

bool CColorSpaceCtrlModel::Press(int column, int row)
{
    if (m_mode == 2)
        return false;
    // A press that hits no marker keeps the selection, so the marker already selected jumps to the
    // pressed pixel.
    if (const int hit = HitTest(column, row); hit >= 0)
        m_selected = hit;
    m_dragging = 1;
    return SetColour(ToChromaticity(column, row));
}

bool CColorSpaceCtrlModel::Drag(int column, int row, bool onlyLeftButton)
{
    // Needs an earlier Press as well as the left button alone still held, so a move after the
    // release changes nothing.
    if (m_mode == 2 || !onlyLeftButton || m_dragging == 0)
        return false;
    return SetColour(ToChromaticity(column, row));
}

const std::vector<ClientPixel>& CColorSpaceCtrlModel::TakeMarkersToDraw()
{
    // The result is a reference, so the empty list must outlive the call. Outside mode 0 the
    // record of drawn markers stays as it was.
    static const std::vector<ClientPixel> none;
    if (m_mode != 0)
        return none;
    m_drawnMarkers = m_markers;
    return m_markers;
}

bool CColorSpaceCtrlModel::DrawsGamut() const
{
    return m_mode == 0 && m_selected >= 0 && static_cast<size_t>(m_selected) < m_boundaries.size();
}

ClientPixel CColorSpaceCtrlModel::StepAlongLine(ClientPixel from, ClientPixel to, double distance)
{
    LineWalk walk(from, to);
    while (!walk.AtEnd()) {
        walk.Step();
        // Measured straight from the start, not counted in steps. From (0,0) to (4,2) with
        // distance 2, pixel (1,0) is too near and (2,1), at about 2.24, is returned.
        if (Distance(walk.At(), from) > distance)
            return walk.At();
    }
    return to;
}

void CColorSpaceCtrlModel::SampleLinePixels(ClientPixel start, ClientPixel end, double spacing,
                                            std::vector<ClientPixel>& out)
{
    out.clear();
    out.push_back(start);
    if (start == end) {
        out.push_back(end);
        return;
    }
    LineWalk walk(start, end);
    while (true) {
        walk.Step();
        if (walk.AtEnd()) {
            out.push_back(end);
            return;
        }
        // Compared with the last pixel kept, not with the start. From (0,0) to (4,2) with spacing
        // 2 this keeps (2,1), giving three pixels with the two ends. The final gap may be shorter
        // than the spacing.
        if (Distance(walk.At(), out.back()) > spacing)
            out.push_back(walk.At());
    }
}

void CColorSpaceCtrlModel::BuildColourGradient(const ColourValue& a, const ColourValue& b, float spacing,
                                               std::vector<ColourValue>& out)
{
    out.clear();
    const CGamutBoundary first(GradientEnd(a));
    const CGamutBoundary last(GradientEnd(b));
    const double sx = (kXMax - kXMin) / kGradientCanvasWidth;
    const double sy = (kYMax - kYMin) / kGradientCanvasHeight;
    // The same mapping as PixelOf, but on the fixed canvas, so a gradient does not depend on the
    // size of a control.
    const auto canvasPixel = [sx, sy](ChromaPoint point) {
        return ClientPixel{RoundToInt((point.x - kXMin) / sx), RoundToInt(kGradientCanvasHeight - (point.y - kYMin) / sy)};
    };
    const ClientPixel start = canvasPixel(first.GetPoint());
    const ClientPixel end = canvasPixel(last.GetPoint());
    std::vector<ClientPixel> pixels;
    // The kind of the first colour decides both the sampling and the kind of the results; the
    // second colour contributes its end point alone.
    if (a.GetKind() == kColourXY)
        SampleLinePixels(start, end, spacing, pixels);
    else
        pixels = {start, end};

    for (const ClientPixel& pixel : pixels) {
        // Ends are converted back from whole pixels as well, so they may differ slightly from the
        // input: x = 0.3 falls on column 179 and returns as about 0.2992.
        const CGamutBoundary boundary(
            ChromaPoint{(kGradientCanvasHeight - pixel.y) * sy + kYMin, pixel.x * sx + kXMin});
        const ChromaPoint point = boundary.GetPoint();
        ColourValue colour;
        if (a.GetKind() == kColourXY) {
            colour.SetXY(point.x, point.y);
        } else if (a.GetKind() == kColourTemperature) {
            double mirek = 0.0;
            XYToMirek(point.x, point.y, mirek);
            // Quantised to the Kelvin steps the temperatures are shown in.
            const uint32_t kelvin = MirekToKelvin(static_cast<uint16_t>(static_cast<uint32_t>(mirek + 0.5)));
            // The added 0.5 turns the later truncating cast into rounding: 4000 K gives 250.5 and
            // then 250 mirek. Zero kelvin cannot be divided by and is taken as the warmest value.
            double quantised = kelvin != 0 ? 1000000.0 / kelvin + 0.5 : kMaxMirek;
            quantised = std::clamp<double>(quantised, kMinMirek, kMaxMirek);
            colour.SetMirek(static_cast<uint16_t>(quantised));
        }
        out.push_back(colour);
    }
}

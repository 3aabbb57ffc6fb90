#pragma once
// What the square hue-saturation control decides, free of any window: the
// chosen colour as the current point of a gamut boundary, the mapping between
// chromaticities and client pixels, and the pick of a press or a drag.
#include "ui/colour/ColorSpaceCtrlModel.h"
#include "ui/colour/GamutBoundary.h"

class CSquareLCHabColourCtrlModel {
public:
    static constexpr int kMarkerRadius = 5;
    // The chromaticity range of the overlay across and up the client area.
    static constexpr double kXMin = -0.1;
    static constexpr double kXMax = 0.85;
    static constexpr double kYMin = -0.1;
    static constexpr double kYMax = 0.95;

    CSquareLCHabColourCtrlModel();

    // The marker is recomputed for the new size; the background is dirty.
    void Resize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Each sets the boundary's point (kept inside its own hull while the
    // constrain flag is set; SetMirek snaps onto its segments then) and
    // answers true when the marker moved.
    bool SetColour(ChromaPoint point);
    bool SetX(double x);
    bool SetY(double y);
    bool SetMirek(double mirek);
    ChromaPoint GetColour() const { return m_boundary.GetPoint(); }
    const CGamutBoundary& Boundary() const { return m_boundary; }

    // The client pixel of a chromaticity (rounded) and the chromaticity of
    // a client pixel, by the overlay's range.
    ClientPixel PixelOf(ChromaPoint point) const;
    ChromaPoint ChromaticityAt(int column, int row) const;
    // Hue (degrees) and saturation (percent) of a client pixel on the square:
    // hue grows to the right, saturation downwards; negative pixels count as 0.
    struct HueSaturation {
        double hue = 0.0;
        double saturation = 0.0;
    };
    HueSaturation HueSaturationAt(int column, int row) const;

    // ---- The mouse --------------------------------------------------------------
    // A left press picks the chromaticity under it; the owner is always told.
    void Press(int column, int row);
    // A move after a press with only the left button held picks the hue and
    // saturation under it; true when it picked (and the owner is to be told).
    bool Drag(int column, int row, bool onlyLeftButton);

    // ---- Drawing state ----------------------------------------------------------
    bool ShowsMarker() const { return m_markerShown; }
    bool ConstrainToGamut() const { return m_constrain; }
    bool IsBackgroundDirty() const { return m_backgroundDirty; }
    void SetBackgroundDirty(bool dirty) { m_backgroundDirty = dirty; }
    ClientPixel Marker() const { return m_marker; }
    ClientPixel DrawnMarker() const { return m_drawnMarker; }
    // The marker to draw now, remembered as drawn.
    ClientPixel TakeMarkerToDraw();

private:
    // True when the marker pixel changed.
    bool StoreMarker();

    CGamutBoundary m_boundary;
    bool m_markerShown = true;
    bool m_constrain = true;
    bool m_pressed = false;
    bool m_backgroundDirty = true;
    ClientPixel m_marker;
    ClientPixel m_drawnMarker;
    int m_width = 0;
    int m_height = 0;
};

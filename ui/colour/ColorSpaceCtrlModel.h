#pragma once
// What the chromaticity-diagram control decides, free of any window: the
// markers and their gamut boundaries, the mapping between chromaticities and
// client pixels, the pick of a press or a drag, and the pixel walks along a
// diagram line. The window draws and forwards its events; it owns no state of
// its own beyond the pictures and the children.
#include <vector>

#include "foundation/ColourValue.h"
#include "ui/colour/GamutBoundary.h"
#include "ui/colour/GeoLine.h"

// One client pixel of the control.
struct ClientPixel {
    int x = 0;
    int y = 0;

    friend bool operator==(const ClientPixel& a, const ClientPixel& b) { return a.x == b.x && a.y == b.y; }
};

class CColorSpaceCtrlModel {
public:
    // The marker radius (and hit distance) in pixels, 8 in touch mode.
    static constexpr int kMarkerRadius = 5;
    static constexpr int kTouchMarkerRadius = 8;
    // The canvas the colour gradients are sampled on, whatever the control's size.
    static constexpr int kGradientCanvasWidth = 426;
    static constexpr int kGradientCanvasHeight = 436;

    // The radius as the application's touch option gives it.
    static int DefaultMarkerRadius();

    explicit CColorSpaceCtrlModel(int markerRadius = DefaultMarkerRadius());

    // ---- The client area -----------------------------------------------------
    // Every marker is recomputed from its boundary for the new size.
    void Resize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Chromaticity to client (unrounded) and back.
    double ColumnOf(double x) const;
    double RowOf(double y) const;
    ChromaPoint ToChromaticity(int column, int row) const;
    // The marker pixel of a chromaticity: the mapping, rounded.
    ClientPixel PixelOf(ChromaPoint point) const;

    // The chromaticity range shown across the client area.
    static constexpr double kXMin = -0.1;
    static constexpr double kYMin = -0.1;
    static constexpr double kXMax = 0.85;
    static constexpr double kYMax = 0.95;

    // ---- The owner's operations -------------------------------------------------
    // False, with an assertion and nothing moved, when the selected index names
    // no marker (a chart may store -1 for several points).
    bool SetColour(ChromaPoint point);
    // True when the marker's column (row) changed and it must be redrawn; false
    // too, reported, for a selection that names no marker.
    bool SetX(double x);
    bool SetY(double y);
    void SetMirek(double mirek);
    // The selected index as given, which may name no point.
    void SetColours(const std::vector<ChromaPoint>& points, int selected);
    // False when nothing was done (no boundaries, or no selection).
    bool SetDeviceGamut(const DevicePrimaries& primaries);
    void SetConstrainToGamut(bool constrain);
    void ResetGamuts();
    void SetShowGrid(bool show);
    void SetMode(int mode);

    // The selected boundary's point; (0, 0), reported, without a valid selection.
    ChromaPoint GetSelectedPoint() const;
    // The selection when there is more than one marker, else -1.
    int GetSelectedIndex() const;
    bool HasValidSelection() const;

    // ---- The mouse ----------------------------------------------------------------
    // A left-button press at a client pixel: outside mode 2 the marker hit (the
    // only one, or the first within the radius) becomes selected and is moved
    // there; true when it was picked (and the owner is to be told).
    bool Press(int column, int row);
    // A move with only the left button held, after a press: moves the
    // selected marker; true when it was picked.
    bool Drag(int column, int row, bool onlyLeftButton);
    // The first marker within the radius of the pixel, -1 for none; the only
    // marker whatever the pixel.
    int HitTest(int column, int row) const;

    // ---- Drawing state ------------------------------------------------------------
    int Mode() const { return m_mode; }
    bool ShowGrid() const { return m_gridFlag != 0; }
    bool ConstrainToGamut() const { return m_constrainToGamut != 0; }
    bool IsDirty() const { return m_dirty != 0; }
    void SetDirty(bool dirty) { m_dirty = dirty ? 1 : 0; }
    bool IsDragging() const { return m_dragging != 0; }
    int MarkerRadius() const { return m_markerRadius; }
    int Selected() const { return m_selected; }
    const std::vector<CGamutBoundary>& Boundaries() const { return m_boundaries; }
    const std::vector<ClientPixel>& Markers() const { return m_markers; }
    // The markers as last drawn: the squares the next refresh restores.
    const std::vector<ClientPixel>& DrawnMarkers() const { return m_drawnMarkers; }
    // The markers the window draws now (none outside mode 0), recorded as drawn.
    const std::vector<ClientPixel>& TakeMarkersToDraw();
    // Whether the selected boundary's outline is drawn.
    bool DrawsGamut() const;

    // ---- Walks along a diagram line -----------------------------------------------
    // The first pixel of the Bresenham line from from towards to farther than
    // distance from from; to when it is reached first.
    static ClientPixel StepAlongLine(ClientPixel from, ClientPixel to, double distance);
    // The start, every pixel of the line farther than spacing from the last one
    // kept, and the end.
    static void SampleLinePixels(ClientPixel start, ClientPixel end, double spacing, std::vector<ClientPixel>& out);
    // The colours along the diagram line between two colour values, sampled on
    // the 426 x 436 canvas: xy values every spacing pixels, colour
    // temperatures only at the two ends. A colour temperature beyond the
    // Planckian table is taken at its nearest end (20..600 mirek).
    static void BuildColourGradient(const ColourValue& a, const ColourValue& b, float spacing,
                                    std::vector<ColourValue>& out);

private:
    void StoreMarker(size_t index);

    int m_mode = 0;
    uint8_t m_gridFlag = 1;
    uint8_t m_constrainToGamut = 1;
    std::vector<CGamutBoundary> m_boundaries;
    std::vector<ClientPixel> m_markers;
    std::vector<ClientPixel> m_drawnMarkers;
    int m_selected = -1;
    uint8_t m_dragging = 0;
    uint8_t m_dirty = 1;
    int m_markerRadius;
    int m_width = 0;
    int m_height = 0;
};

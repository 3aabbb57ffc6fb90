#pragma once
// The two-part colour swatch's decisions: the top half shows the colour the
// selection had when it was selected ("before"), the bottom half the colour
// being set ("after"); a press on the top half asks for "before" back.
#include <cstdint>

#include "foundation/ColourValue.h"

class CCCTSampleModel {
public:
    // How one half is painted.
    struct HalfPaint {
        enum class Fill : uint8_t {
            kColour,  // filled with colour (0x00BBGGRR)
            kCrossed, // the window colour crossed corner to corner in red: no colour
            kNone,    // left as it is
        };
        Fill fill = Fill::kNone;
        uint32_t colour = 0;

        friend bool operator==(const HalfPaint& a, const HalfPaint& b)
        {
            return a.fill == b.fill && (a.fill != Fill::kColour || a.colour == b.colour);
        }
    };

    // Both colours of the ignore kind (no colour).
    CCCTSampleModel();

    void SetBeforeColour(const ColourValue& colour) { m_before = colour; }
    void SetAfterColour(const ColourValue& colour) { m_after = colour; }
    // The after colour as the chromaticity kind.
    void SetAfterPoint(double x, double y);
    const ColourValue& BeforeColour() const { return m_before; }
    const ColourValue& AfterColour() const { return m_after; }

    // The top half also shows a colour of kind 0 as no colour.
    HalfPaint TopHalf() const { return PaintOf(m_before, true); }
    HalfPaint BottomHalf() const { return PaintOf(m_after, false); }
    static HalfPaint PaintOf(const ColourValue& colour, bool topHalf);

    // Whether a press at the row of a control that high asks for the before
    // colour: it lies in the top half.
    static bool PressRestoresBefore(int row, int height);

private:
    ColourValue m_before;
    ColourValue m_after;
};

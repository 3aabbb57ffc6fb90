#pragma once
// The display colour of a chromaticity, a colour temperature or a colour
// value, read from one picture of the CIE 1931 xy plane (picture 5062): x 0 to
// 0.8 across, y 0 to 0.9 down from row 0. Every view that shows a colour value
// as a colour looks it up here; the colour-space control draws the picture.
#include <cstdint>

#include "ui/colour/GeoLine.h"
#include "ui/kit/PictureList.h"

class ColourValue;

// No colour: a position outside the picture, or no picture.
inline constexpr uint32_t CLR_INVALID = 0xFFFFFFFF;

class CCieDiagram {
public:
    static constexpr uint32_t kPictureResource = 5062;

    // The picture as given (an invalid picture: every lookup CLR_INVALID).
    explicit CCieDiagram(Picture picture);

    // 0x00BBGGRR colour words.
    uint32_t GetColourAtXY(double x, double y) const;
    // 0 (black) when the mirek has no Planckian point (below 0, above 600.1).
    uint32_t GetColourAtTemperature(double mirek) const;
    // Kind 0x10 by its xy, kind 0x20 by its mirek; any other a grey by the
    // level (100 at 0, 240 at 51200).
    uint32_t GetDisplayColour(const ColourValue& colour, uint16_t level) const;

    const Picture& GetPicture() const { return m_picture; }
    int Width() const { return m_picture.width; }
    int Height() const { return m_picture.height; }
    const ChromaPoint& RangeMin() const { return m_rangeMin; }
    const ChromaPoint& RangeMax() const { return m_rangeMax; }

private:
    ChromaPoint m_rangeMin{0.0, 0.0};
    ChromaPoint m_rangeMax{0.9, 0.8};
    Picture m_picture;
};

// The process-wide diagram, its picture loaded from the program's picture
// resources on the first call. User-interface thread.
const CCieDiagram& GetCieDiagram();

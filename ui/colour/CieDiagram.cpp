#include "ui/colour/CieDiagram.h"

#include <QImage>

#include <cmath>
#include <utility>

#include "foundation/ColourMaths.h"
#include "foundation/ColourValue.h"
#include "foundation/StringUtils.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/QtPictureSource.h"

namespace {

// The pixel index of a coordinate along an axis of that many pixels spanning
// 0..range, or -1 outside it. The product is checked before rounding, so a
// NaN, an infinity or a huge coordinate never reaches the integer conversion.
int PixelIndex(double coordinate, double range, int pixels)
{
    const double scaled = pixels * coordinate / range;
    if (!(scaled > -1.0 && scaled < static_cast<double>(pixels)))
        return -1;
    const int index = RoundToInt(scaled);
    return index >= 0 && index < pixels ? index : -1;
}

// An ARGB pixel as a colour word, red in the low byte.
uint32_t ColourWordOf(uint32_t argb)
{
    const uint32_t red = (argb >> 16) & 0xFF;
    const uint32_t green = (argb >> 8) & 0xFF;
    const uint32_t blue = argb & 0xFF;
    return red | green << 8 | blue << 16;
}

} // namespace

CCieDiagram::CCieDiagram(Picture picture) : m_picture(std::move(picture)) {}

uint32_t CCieDiagram::GetColourAtXY(double x, double y) const
{
    if (!m_picture.IsValid())
        return CLR_INVALID;
    const int column = PixelIndex(x, m_rangeMax.x, m_picture.width);
    const int row = PixelIndex(y, m_rangeMax.y, m_picture.height);
    if (column < 0 || row < 0)
        return CLR_INVALID;
    return ColourWordOf(
        m_picture.pixels[static_cast<size_t>(row) * static_cast<size_t>(m_picture.width) + static_cast<size_t>(column)]);
}

uint32_t CCieDiagram::GetColourAtTemperature(double mirek) const
{
    double x = 0.0;
    double y = 0.0;
    if (!MirekToXY(mirek, x, y))
        return 0;
    return GetColourAtXY(x, y);
}

uint32_t CCieDiagram::GetDisplayColour(const ColourValue& colour, uint16_t level) const
{
    switch (colour.GetKind()) {
    case kColourXY:
        return GetColourAtXY(colour.GetX(), colour.GetY());
    case kColourTemperature:
        // Bytes 2-3 hold the mirek where a chromaticity keeps its x.
        return GetColourAtTemperature(colour.GetX() * 65536.0);
    default: {
        const uint32_t grey = (100 + static_cast<uint32_t>(level) * 140 / 51200) % 256;
        return grey | grey << 8 | grey << 16;
    }
    }
}

const CCieDiagram& GetCieDiagram()
{
    static const CCieDiagram diagram(QtPictureSource::FromImage(LoadPngOrBitmap(CCieDiagram::kPictureResource)));
    return diagram;
}

/*
 * Maps a stored colour's kind to a way of painting its half, and tests whether a press falls in
 * the top one.
 */
#include "ui/colour/CCTSampleModel.h"

#include "ui/colour/CieDiagram.h"

CCCTSampleModel::CCCTSampleModel()
{
    m_before.SetWord(kColourIgnore);
    m_after.SetWord(kColourIgnore);
}

void CCCTSampleModel::SetAfterPoint(double x, double y) { m_after.SetXY(x, y); }

CCCTSampleModel::HalfPaint CCCTSampleModel::PaintOf(const ColourValue& colour, bool topHalf)
{
    HalfPaint paint;
    switch (colour.GetKind()) {
    case kColourXY:
        paint.fill = HalfPaint::Fill::kColour;
        paint.colour = GetCieDiagram().GetColourAtXY(colour.GetX(), colour.GetY());
        break;
    case kColourTemperature:
        // GetX is scaled back up by 65536: 0.00390625 gives 256 mirek.
        paint.fill = HalfPaint::Fill::kColour;
        // Bytes 2-3 hold the mirek value itself.
        paint.colour = GetCieDiagram().GetColourAtTemperature(colour.GetX() * 65536.0);
        break;
    case kColourIgnore:
        paint.fill = HalfPaint::Fill::kCrossed;
        break;
    case kColourNone:
        paint.fill = topHalf ? HalfPaint::Fill::kCrossed : HalfPaint::Fill::kNone;
        break;
    // Other kinds keep the default paint, which draws nothing.
    default:
        break;
    }
    return paint;
}

// The same integer halving as the drawing: at height 25 rows 0 to 11 count, at height 1 none.
bool CCCTSampleModel::PressRestoresBefore(int row, int height) { return row >= 0 && row < height / 2; }

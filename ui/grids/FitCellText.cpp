/*
 * Works out where a cell's text or picture sits and shortens text too wide for its cell, without
 * drawing or keeping state. FitCellText takes sizes from the measurer, sets the offsets, then
 * drops whole characters until text and dots fit. The other two functions answer from their
 * arguments alone.
 */
#include "ui/grids/FitCellText.h"

#include "foundation/Diagnostics.h"

namespace {

constexpr int32_t kHorizontalOffset = 4;
constexpr int32_t kVerticalMargin = 4;
constexpr int32_t kTurnedAngle = 666;
constexpr int32_t kMinTurnedHeight = 30;

// Drops the last UTF-8 character, with its continuation bytes.
void DropLastCharacter(std::string& text)
{
    // Bytes of the form 10xxxxxx continue a character, so the walk goes back past them to the lead
    // byte: C3 A9 goes as a pair.
    size_t end = text.size();
    while (end > 0) {
        --end;
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80)
            break;
    }
    text.resize(end);
}

} // namespace

FittedCellText FitCellText(const GridTextMeasurer& measurer, const std::string& text, int32_t cellWidth,
                           int32_t cellHeight, int32_t verticalAlignment, int32_t ellipsisWidth)
{
    FittedCellText fitted;
    fitted.text = text;
    const int32_t w = measurer.TextWidth(text);
    const int32_t h = measurer.TextHeight(text);
    switch (verticalAlignment) {
    // For a cell 20 high and text 18 high the margin does not fit, so dy is 2; taller text gives a
    // negative dy.
    case 0: fitted.dy = cellHeight > h + kVerticalMargin ? kVerticalMargin : cellHeight - h; break;
    case 1: fitted.dy = (cellHeight - h) / 2; break;
    case 2: fitted.dy = cellHeight > h + kVerticalMargin ? cellHeight - h - kVerticalMargin : 0; break;
    default: ReportAssert("GridViewBase", __LINE__); break;
    }
    fitted.dx = kHorizontalOffset;
    const int32_t room = cellWidth - kHorizontalOffset;
    if (room < w && kHorizontalOffset < cellWidth) {
        int32_t width = w;
        // With room 40 and dots 9 wide, characters go until the text measures at most 31; if none
        // fits, the dots stand alone.
        while (!fitted.text.empty() && room < ellipsisWidth + width) {
            DropLastCharacter(fitted.text);
            width = measurer.TextWidth(fitted.text);
        }
        fitted.text += "...";
        fitted.truncated = true;
    }
    return fitted;
}

int32_t HeaderTextAngle(int32_t storedAngle, int32_t cellWidth, int32_t cellHeight)
{
    if (storedAngle == kTurnedAngle)
        return cellHeight > cellWidth && cellHeight > kMinTurnedHeight ? 270 : 0;
    return storedAngle;
}

int32_t CellBitmapTop(int32_t verticalAlignment, int32_t cellTop, int32_t cellBottom, int32_t drawnHeight)
{
    switch (verticalAlignment) {
    case 1: return cellTop + (cellBottom - cellTop - drawnHeight) / 2;
    case 2: return cellBottom - drawnHeight;
    default: return cellTop;
    }
}

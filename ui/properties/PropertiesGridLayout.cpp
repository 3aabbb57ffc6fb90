/*
 * Works out the divider's position in plain pixel arithmetic: fitted and dragged widths alike pass
 * through HoldWidth, and a negative user width means that the captions still decide.
 */
#include "ui/properties/PropertiesGridLayout.h"

#include <algorithm>
#include <cstdlib>

int CPropertiesGridLayout::HoldWidth(int width, int gridWidth)
{
    const int most = gridWidth - kMinColumnWidth;
    // A grid of 40 leaves 16, less than the minimum of 24; std::clamp is undefined with crossed
    // bounds, so the name column gets 20 instead.
    if (most < kMinColumnWidth)
        return std::max(0, gridWidth / 2);
    return std::clamp(width, kMinColumnWidth, most);
}

int CPropertiesGridLayout::FittedWidth(int widestName, int gridWidth)
{
    return HoldWidth(std::min(widestName, gridWidth / 2), gridWidth);
}

int CPropertiesGridLayout::NameColumnWidth(int widestName, int gridWidth) const
{
    if (IsUserPlaced())
        return HoldWidth(m_UserWidth, gridWidth);
    return FittedWidth(widestName, gridWidth);
}

bool CPropertiesGridLayout::IsOnDivider(int x, int dividerX) { return std::abs(x - dividerX) <= kGripHalfWidth; }

bool CPropertiesGridLayout::BeginDrag(int x, int dividerX)
{
    if (!IsOnDivider(x, dividerX))
        return false;
    m_bDragging = true;
    // Keeps the divider from jumping to the pointer: caught at 102 with the divider at 100, a drag
    // to 150 gives 148.
    m_GrabOffset = x - dividerX;
    return true;
}

int CPropertiesGridLayout::DragTo(int x, int gridWidth)
{
    m_UserWidth = HoldWidth(x - m_GrabOffset, gridWidth);
    return m_UserWidth;
}

std::string CPropertiesGridLayout::NameTooltip(const std::string& caption, const std::string& description, bool cut)
{
    if (!cut)
        return description;
    if (description.empty())
        return caption;
    return caption + "\n" + description;
}

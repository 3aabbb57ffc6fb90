#pragma once
// Where the properties grid puts the divider between its name and value
// columns, without a window. Until the user moves it, the name column fits
// the widest caption it shows, but never takes more than half the grid, so
// the values stay readable at a narrow pane; once the user has dragged the
// divider their width is kept (across rebuilds and resizes) as far as both
// columns keep their least width. A name cut by its column shows its whole
// text as a tooltip.
#include <string>

class CPropertiesGridLayout {
public:
    // Neither column becomes narrower than this (pixels).
    static constexpr int kMinColumnWidth = 24;
    // The divider is caught this many pixels either side of it.
    static constexpr int kGripHalfWidth = 3;

    // The name column's width for a grid of the width whose widest name cell
    // (indentation, text and margins) needs widestName.
    int NameColumnWidth(int widestName, int gridWidth) const;
    // The width fitted to the captions: the widest, at most half the grid.
    static int FittedWidth(int widestName, int gridWidth);
    // The width held so that both columns keep their least width (on a grid
    // too narrow for both, the name column gets half).
    static int HoldWidth(int width, int gridWidth);

    // Whether a point at x (grid coordinates) lies on the divider at dividerX.
    static bool IsOnDivider(int x, int dividerX);
    // A press at x on the divider at dividerX starts a drag; elsewhere nothing.
    bool BeginDrag(int x, int dividerX);
    // The name column's width while dragging to x; from now on the user's.
    int DragTo(int x, int gridWidth);
    void EndDrag() { m_bDragging = false; }
    bool IsDragging() const { return m_bDragging; }
    // The user has placed the divider.
    bool IsUserPlaced() const { return m_UserWidth >= 0; }

    // The tooltip of a name: its whole caption when the column cuts it
    // (followed by its description, when it has one), else the description
    // alone.
    static std::string NameTooltip(const std::string& caption, const std::string& description, bool cut);
    // A text of textWidth pixels is cut in a cell text area of availableWidth.
    static bool IsCut(int textWidth, int availableWidth) { return textWidth > availableWidth; }

private:
    bool m_bDragging = false;
    // The offset of the press from the divider, kept while dragging.
    int m_GrabOffset = 0;
    int m_UserWidth = -1;
};

#pragma once
// Where the favourites block of a picker pane goes inside the column the pane
// gives it: the row of four 16-pixel buttons at the top, the list below, and
// the group box around both. Plain pixel rectangles, right and bottom exclusive.
#include <array>
#include <cstddef>

struct PickerRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const PickerRect&, const PickerRect&) = default;
};

class CPickerFavouritesLayout {
public:
    static constexpr int kButtonRowWidth = 92;
    static constexpr int kButtonHeight = 16;
    static constexpr int kListBlockHeight = 336;
    static constexpr int kListMargin = 8;
    static constexpr int kSwatchColumnWidth = 24;

    // add, delete, up, down
    std::array<PickerRect, 4> buttons{};
    PickerRect list;
    PickerRect groupBox;
    PickerRect groupInner; // the list in the group box's coordinates
    int nameColumnWidth = 0;
    int swatchColumnWidth = kSwatchColumnWidth;

    // Lays the block out at the top of column and moves column's top below it.
    static CPickerFavouritesLayout LayoutFavourites(PickerRect& column, int scrollBarWidth);
};

/*
 * Cuts the top of a pane's column into buttons, list and frame with integer arithmetic alone,
 * touching no widgets.
 */
#include "ui/colour/PickerFavouritesLayout.h"

CPickerFavouritesLayout CPickerFavouritesLayout::LayoutFavourites(PickerRect& column, int scrollBarWidth)
{
    CPickerFavouritesLayout layout;
    // The button row is as wide as the list's name column, centred.
    const int rowWidth = kButtonRowWidth - scrollBarWidth;
    const int rowLeft = column.left + (column.Width() - rowWidth) / 2;
    const int top = column.top;
    for (int i = 0; i < 4; ++i) {
        PickerRect& cell = layout.buttons[static_cast<size_t>(i)];
        // Both edges multiply before dividing, so neighbouring cells share an edge and no pixel is
        // lost: a 75 pixel row has its edges at 0, 18, 37, 56 and 75.
        cell.left = rowLeft + rowWidth * i / 4;
        cell.right = rowLeft + rowWidth * (i + 1) / 4;
        cell.top = top;
        cell.bottom = top + kButtonHeight;
    }
    PickerRect block{column.left, top + kButtonHeight, column.right, top + kButtonHeight + kListBlockHeight};
    layout.list = {block.left + kListMargin, block.top + kListMargin, block.right - kListMargin,
                   block.bottom - kListMargin};
    // With a 100 pixel column and a 17 pixel scroll bar the list is 84 wide, which leaves 84 - 17
    // - 24 = 43 for the names.
    layout.nameColumnWidth = layout.list.Width() - scrollBarWidth - kSwatchColumnWidth;
    layout.groupBox = {block.left, top, block.right, block.bottom};
    layout.groupInner = {layout.list.left - layout.groupBox.left, layout.list.top - layout.groupBox.top,
                         layout.list.right - layout.groupBox.left, layout.list.bottom - layout.groupBox.top};
    column.top += kButtonHeight + kListBlockHeight;
    return layout;
}

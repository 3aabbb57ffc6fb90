// Where the favourites block of a picker pane goes in the column the pane gives it.
#include "ui/colour/PickerFavouritesLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(PickerFavouritesLayout, TheButtonsSitCentredOverTheListAndTheBlockTakesItsHeightOffTheColumn)
{
    // The temperature pane's column with a 17-pixel scroll bar.
    PickerRect column{150, 366, 275, 900};
    const CPickerFavouritesLayout layout = CPickerFavouritesLayout::LayoutFavourites(column, 17);

    // 75 pixels of buttons centred in 125: four cells without gaps.
    EXPECT_EQ(layout.buttons[0], (PickerRect{175, 366, 193, 382}));
    EXPECT_EQ(layout.buttons[1], (PickerRect{193, 366, 212, 382}));
    EXPECT_EQ(layout.buttons[2], (PickerRect{212, 366, 231, 382}));
    EXPECT_EQ(layout.buttons[3], (PickerRect{231, 366, 250, 382}));
    EXPECT_EQ(layout.list, (PickerRect{158, 390, 267, 710}));
    EXPECT_EQ(layout.nameColumnWidth, 109 - 17 - 24);
    EXPECT_EQ(layout.swatchColumnWidth, 24);
    // The box reaches up to the buttons; its inner rectangle is the list in its own coordinates.
    EXPECT_EQ(layout.groupBox, (PickerRect{150, 366, 275, 718}));
    EXPECT_EQ(layout.groupInner, (PickerRect{8, 24, 117, 344}));
    EXPECT_EQ(column, (PickerRect{150, 718, 275, 900}));
}

} // namespace

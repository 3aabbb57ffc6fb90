// The kit's colour table follows the palette it is read from.
#include "ui/kit/KitColours.h"

#include <gtest/gtest.h>

namespace {

TEST(KitColoursTest, ReadsThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::HighlightedText, QColor(4, 5, 6));
    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    palette.setColor(QPalette::Base, QColor(0, 0, 200));
    EXPECT_EQ(CKitColours::Get(KitColour::WindowText, palette), QColor(1, 2, 3));
    EXPECT_EQ(CKitColours::Get(KitColour::HighlightText, palette), QColor(4, 5, 6));
    EXPECT_EQ(CKitColours::Get(KitColour::C50, palette), QColor(200, 0, 0));
    // The unfocused selection colours lie between the highlight and the base.
    for (const KitColour pale : {KitColour::C31, KitColour::C33}) {
        const QColor c = CKitColours::Get(pale, palette);
        EXPECT_GT(c.red(), 0);
        EXPECT_LT(c.red(), 200);
        EXPECT_GT(c.blue(), 0);
    }
}

} // namespace

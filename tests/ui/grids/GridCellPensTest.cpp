// Which pens and brushes frame and fill a cell in each state, which kit colour
// each object takes, and the text colour of a cell.
#include "ui/grids/GridCellPens.h"

#include <gtest/gtest.h>

namespace {

using G = GridGdi;

// Selection takes precedence over highlighting, for headers and data alike. Focus matters to a
// selected cell, where it switches the fill, but the plain header expects the same pens with and
// without it.
TEST(GridCellPensTest, StateTable)
{
    const struct {
        const char* what;
        bool header, highlighted, selected, focused;
        // Written as fill, border, left/top, right/bottom. A plain data cell has only the last
        // one, P5; the other three are None.
        GridCellPens pens;
    } cases[] = {
        {"header selected focused", true, false, true, true, {G::B4, G::P6, G::P10, G::P12}},
        {"header selected unfocused", true, false, true, false, {G::B5, G::P6, G::P11, G::P12}},
        {"header selected wins over highlighted", true, true, true, true, {G::B4, G::P6, G::P10, G::P12}},
        {"header highlighted", true, true, false, true, {G::B6, G::P7, G::P9, G::P12}},
        {"header", true, false, false, true, {G::B7, G::P8, G::P9, G::P12}},
        {"header unfocused", true, false, false, false, {G::B7, G::P8, G::P9, G::P12}},
        {"data selected focused", false, false, true, true, {G::B0, G::P0, G::None, G::P3}},
        {"data selected unfocused", false, false, true, false, {G::B1, G::P1, G::None, G::P3}},
        {"data selected wins over highlighted", false, true, true, false, {G::B1, G::P1, G::None, G::P3}},
        {"data highlighted", false, true, false, false, {G::B2, G::P2, G::None, G::P5}},
        {"data", false, false, false, true, {G::None, G::None, G::None, G::P5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GridCellPens pens = GridCellPens::Choose(c.header, c.highlighted, c.selected, c.focused);
        EXPECT_EQ(pens.fill, c.pens.fill);
        EXPECT_EQ(pens.border, c.pens.border);
        EXPECT_EQ(pens.leftTop, c.pens.leftTop);
        EXPECT_EQ(pens.rightBottom, c.pens.rightBottom);
    }
}

TEST(GridCellPensTest, ColourOfEveryObject)
{
    using K = KitColour;
    // Indexed by the enumerator's value, so the rows must keep the order of GridGdi: P0-P5, B0-B3,
    // P6-P12, B4-B7, 21 objects in all.
    const K expected[] = {
        K::C50, K::A, K::A, K::A, K::A, K::A,             // P0-P5
        K::C50, K::A, K::A, K::C31,                       // B0-B3
        K::C50, K::A, K::A, K::A, K::C50, K::C33, K::B,   // P6-P12
        K::C50, K::C33, K::A, K::A,                       // B4-B7
    };
    // A new object without an expected colour stops the build here, and the loop below cannot run
    // past the array. Swapped entries keep the size and are caught only by the comparisons.
    static_assert(std::size(expected) == static_cast<size_t>(G::Count));
    for (int i = 0; i < static_cast<int>(G::Count); ++i)
        EXPECT_EQ(GridCellPens::ColourOf(static_cast<G>(i)), expected[i]) << "object " << i;
}

TEST(GridCellPensTest, TextColourByState)
{
    // The highlight text colour needs both flags: a selected cell without focus keeps the window
    // text colour.
    EXPECT_EQ(GridCellPens::TextColour(false, true), KitColour::WindowText);
    EXPECT_EQ(GridCellPens::TextColour(true, true), KitColour::HighlightText);
    EXPECT_EQ(GridCellPens::TextColour(true, false), KitColour::WindowText);
}

} // namespace

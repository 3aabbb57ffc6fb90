#include <gtest/gtest.h>

#include <string>

#include "ui/properties/PropertiesGridLayout.h"

namespace {

constexpr int kMin = CPropertiesGridLayout::kMinColumnWidth;

TEST(PropertiesGridLayout, TheNameColumnFitsTheWidestNameUpToHalfTheGrid)
{
    struct Case {
        int widest;
        int grid;
        int width;
    } cases[] = {
        {120, 400, 120},       // fits: as wide as the widest name
        {200, 400, 200},       // exactly half
        {260, 400, 200},       // wider than half: half
        {120, 201, 100},       // an odd width rounds down
        {5, 400, kMin},        // a short name still leaves a column to catch
        {0, 400, kMin},        // no rows yet
        {300, 2 * kMin, kMin}, // just room for both columns
        {300, 30, 15},         // too narrow for both: the name half
        {300, 0, 0},           // not laid out yet
    };
    CPropertiesGridLayout layout;
    for (const Case& c : cases) {
        EXPECT_EQ(CPropertiesGridLayout::FittedWidth(c.widest, c.grid), c.width) << c.widest << " in " << c.grid;
        EXPECT_EQ(layout.NameColumnWidth(c.widest, c.grid), c.width) << c.widest << " in " << c.grid;
    }
}

TEST(PropertiesGridLayout, TheDividerIsCaughtNearItAndDraggedWhereThePressWent)
{
    CPropertiesGridLayout layout;
    const int divider = 100;
    const int grip = CPropertiesGridLayout::kGripHalfWidth;
    for (int x : {divider - grip - 1, divider + grip + 1, 0})
        EXPECT_FALSE(layout.BeginDrag(x, divider)) << x;
    EXPECT_FALSE(layout.IsDragging());
    EXPECT_FALSE(layout.IsUserPlaced());

    // Caught two pixels right of it: the divider keeps that offset to the mouse.
    ASSERT_TRUE(layout.BeginDrag(divider + 2, divider));
    EXPECT_TRUE(layout.IsDragging());
    EXPECT_EQ(layout.DragTo(252, 400), 250) << "past half: the user may";
    EXPECT_EQ(layout.DragTo(399, 400), 400 - kMin) << "the values keep their least width";
    EXPECT_EQ(layout.DragTo(-50, 400), kMin) << "the names keep theirs";
    EXPECT_EQ(layout.DragTo(72, 400), 70);
    layout.EndDrag();
    EXPECT_FALSE(layout.IsDragging());
    EXPECT_TRUE(layout.IsUserPlaced());

    // The user's place stays, whatever the names; a narrower grid holds it.
    EXPECT_EQ(layout.NameColumnWidth(300, 400), 70);
    EXPECT_EQ(layout.NameColumnWidth(10, 600), 70);
    EXPECT_EQ(layout.NameColumnWidth(10, 80), 80 - kMin);
    EXPECT_EQ(layout.NameColumnWidth(10, 400), 70) << "and comes back when the grid widens again";
}

TEST(PropertiesGridLayout, ACutNameShowsItsWholeTextAndAWholeOneOnlyItsDescription)
{
    struct Case {
        const char* caption;
        const char* description;
        bool cut;
        const char* tip;
    } cases[] = {
        {"Reference number", "", true, "Reference number"},
        {"Reference number", "The number the router gave", true, "Reference number\nThe number the router gave"},
        {"Reference number", "The number the router gave", false, "The number the router gave"},
        {"Name", "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPropertiesGridLayout::NameTooltip(c.caption, c.description, c.cut), c.tip) << c.caption << c.cut;

    EXPECT_TRUE(CPropertiesGridLayout::IsCut(81, 80));
    EXPECT_FALSE(CPropertiesGridLayout::IsCut(80, 80));
}

} // namespace

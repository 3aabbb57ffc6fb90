// The context menu of the routing and scheduler views.
#include "ui/grids/RoutingEntryMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Items puts one item of its own in front and copies the base's items behind it in their order,
// leaving out command 51633 with text 590.
TEST(RoutingEntryMenuTest, TheFirstItemInsertsOrStopsTheBusyOperationAndTheBasesItemsFollowWithoutOne)
{
    // The pair to leave out appears first, in the middle with other settings, and last. That
    // catches a version that removes only the first match or that compares more than command and
    // text.
    const std::vector<MenuItem> base = {
        MenuItem(51633, 590),
        MenuItem(57634, 100),
        MenuItem::Separator(),
        MenuItem(51633, 590, MenuItem::kButton, true, false),
        // The same command under another text is kept.
        MenuItem(51633, 591),
        MenuItem(51800, 590),
        MenuItem(51633, 590),
    };
    const std::vector<MenuItem> kept = {
        MenuItem(57634, 100),
        MenuItem::Separator(),
        MenuItem(51633, 591),
        MenuItem(51800, 590),
    };
    struct Case {
        bool busy;
        bool live;
        MenuItem first;
    };
    // The live flag counts only while an operation is busy, where it picks 51554 over 51555. When
    // idle, both rows expect the same popup.
    const Case cases[] = {
        {false, false, MenuItem(51517, 1257, MenuItem::kPopup)},
        {false, true, MenuItem(51517, 1257, MenuItem::kPopup)},
        {true, true, MenuItem(51554, 1006)},
        {true, false, MenuItem(51555, 998)},
    };
    for (const Case& c : cases) {
        std::vector<MenuItem> expected = {c.first};
        expected.insert(expected.end(), kept.begin(), kept.end());
        EXPECT_EQ(RoutingEntryMenu::Items(c.busy, c.live, base), expected) << c.busy << c.live;
        // With no base items the menu is the first item alone.
        EXPECT_EQ(RoutingEntryMenu::Items(c.busy, c.live, {}), std::vector<MenuItem>{c.first}) << c.busy << c.live;
    }
}

} // namespace

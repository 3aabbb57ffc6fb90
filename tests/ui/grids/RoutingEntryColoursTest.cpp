// The colours and the reference cell's tooltip of the routing and scheduler views.
#include "ui/grids/RoutingEntryColours.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Lang.h"

namespace {

// Feeds hand-built entry records to the colour, mark and tooltip functions and compares the
// results with tables of expected values. An empty optional means that no colour is set. The
// tooltip test builds on the marks test: the texts it expects are those of the mark ids, in the
// same order. Every test makes its own records, so the tests can run in any order.
constexpr RoutingEntryViewKind kRouting = RoutingEntryViewKind::Routing;
constexpr RoutingEntryViewKind kScheduler = RoutingEntryViewKind::Scheduler;
constexpr std::optional<uint32_t> kNone = std::nullopt;
constexpr uint32_t kYellow = 0xFFFF85;
constexpr uint32_t kRed = 0xFF3838;

// Packs each group into the upper 16 bits: Entry(5, 3, 4, 6) gives trigger 0x00030100 and action
// 0x00040006. The low half of the trigger is never zero, so a rule that tested the whole word
// instead of the group would miss trigger group 0. The cast comes before the shift because a
// uint16_t promotes to int, where a large group would shift into the sign bit.
RoutingEntryRecord Entry(uint32_t address, uint16_t triggerGroup, uint16_t actionGroup, uint8_t action,
                         bool warning = false)
{
    RoutingEntryRecord entry;
    entry.address = address;
    entry.trigger = static_cast<uint32_t>(triggerGroup) << 16 | 0x0100;
    entry.action = static_cast<uint32_t>(actionGroup) << 16 | action;
    entry.warning = warning;
    return entry;
}

TEST(RoutingEntryColoursTest, EachViewColoursItsRowsByItsOwnRule)
{
    struct Case {
        RoutingEntryViewKind view;
        RoutingEntryRecord entry;
        std::optional<uint32_t> expected;
    };
    // The two views keep different lists of actions that need no action group. With that group 0,
    // action 4 is uncoloured for routing but yellow for the scheduler, action 12 is the other way
    // round, and 81 is uncoloured in both. Addresses 1 and 2 mark the edge of the built-in range.
    const Case cases[] = {
        // Routing entries: both groups set, no colour; either group 0, yellow.
        {kRouting, Entry(5, 3, 4, 6), kNone},
        {kRouting, Entry(5, 0, 4, 6), kYellow},
        {kRouting, Entry(5, 3, 0, 6), kYellow},
        // Sun tracking needs no trigger group, but an action group.
        {kRouting, Entry(5, 0, 4, 82), kNone},
        {kRouting, Entry(5, 0, 0, 82), kYellow},
        // These actions need no action group.
        {kRouting, Entry(5, 3, 0, 4), kNone},
        {kRouting, Entry(5, 3, 0, 14), kNone},
        {kRouting, Entry(5, 3, 0, 78), kNone},
        {kRouting, Entry(5, 3, 0, 79), kNone},
        {kRouting, Entry(5, 3, 0, 80), kNone},
        {kRouting, Entry(5, 3, 0, 81), kNone},
        {kRouting, Entry(5, 3, 0, 97), kNone},
        {kRouting, Entry(5, 3, 0, 12), kYellow},
        // A warning is red, over the group rule.
        {kRouting, Entry(5, 3, 4, 6, true), kRed},
        {kRouting, Entry(5, 0, 0, 6, true), kRed},
        // The built-in entries are never coloured.
        {kRouting, Entry(0, 0, 0, 6, true), kNone},
        {kRouting, Entry(1, 0, 0, 6), kNone},
        {kRouting, Entry(2, 0, 0, 6), kYellow},
        // Schedules: only the action group counts, and a warning does not.
        {kScheduler, Entry(5, 0, 4, 9), kNone},
        {kScheduler, Entry(5, 3, 0, 9), kYellow},
        {kScheduler, Entry(5, 3, 0, 9, true), kYellow},
        {kScheduler, Entry(5, 3, 4, 9, true), kNone},
        {kScheduler, Entry(5, 0, 0, 12), kNone},
        {kScheduler, Entry(5, 0, 0, 13), kNone},
        {kScheduler, Entry(5, 0, 0, 81), kNone},
        {kScheduler, Entry(5, 0, 0, 4), kYellow},
        {kScheduler, Entry(5, 0, 0, 82), kYellow},
        {kScheduler, Entry(0, 0, 0, 9), kNone},
        {kScheduler, Entry(1, 0, 0, 9), kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutingEntryColours::RowColour(c.view, c.entry), c.expected)
            << static_cast<int>(c.view) << " address " << c.entry.address << " trigger group "
            << c.entry.TriggerGroup() << " action group " << c.entry.ActionGroup() << " action "
            << int(c.entry.ActionCode()) << " warning " << c.entry.warning;
}

TEST(RoutingEntryColoursTest, OptionsBitTwentyGreysTheText)
{
    struct Case {
        uint32_t options;
        std::optional<uint32_t> expected;
    };
    // The last two rows differ in bit 20 alone: 0xFFFFFFFF is grey and 0xFFEFFFFF is not, so no
    // other bit has a say.
    const Case cases[] = {
        {0, kNone}, {1u << 20, 0xC0C0C0u}, {0xFFFFFFFF, 0xC0C0C0u}, {~(1u << 20), kNone},
    };
    for (const Case& c : cases) {
        RoutingEntryRecord entry;
        entry.options = c.options;
        EXPECT_EQ(RoutingEntryColours::TextColour(entry), c.expected) << std::hex << c.options;
    }
}

TEST(RoutingEntryColoursTest, TheMarksAreDisabledNotEnabledAndPowerUpInThatOrder)
{
    constexpr uint32_t kEnabled = 1u << 8;
    constexpr uint32_t kPowerUp = 1u << 12;
    struct Case {
        uint32_t status;
        uint32_t options;
        uint32_t family;
        std::vector<uint32_t> expected;
    };
    // Status bit 0 gives 742, a clear options bit 8 gives 741, and options bit 12 gives 743.
    // Status 0xFFFFFFFE has every bit but the lowest and yields no mark. The vectors compare in
    // order, so the row with all three marks also fixes their sequence.
    const Case cases[] = {
        {0, kEnabled, 5, {}},
        {1, kEnabled, 5, {742}},
        {0, 0, 5, {741}},
        {0, kEnabled | kPowerUp, 5, {743}},
        // Only family 5 shows the power-up mark.
        {0, kEnabled | kPowerUp, 6, {}},
        {1, kPowerUp, 5, {742, 741, 743}},
        {0xFFFFFFFE, kEnabled, 5, {}},
    };
    for (const Case& c : cases) {
        RoutingEntryRecord entry;
        entry.nodeStatus = c.status;
        entry.options = c.options;
        entry.family = c.family;
        EXPECT_EQ(RoutingEntryColours::MarkTextIds(entry), c.expected)
            << std::hex << c.status << " " << c.options << " " << c.family;
    }
}

TEST(RoutingEntryColoursTest, OnlyTheReferenceCellOfAnEntryHasATooltip)
{
    // Options has bit 12 set and bit 8 clear, so this one entry earns all three marks.
    RoutingEntryRecord entry;
    entry.family = 5;
    entry.nodeStatus = 1;
    entry.options = 1u << 12;
    const std::string expected =
        "Start " + GetLang().GetText(742) + " " + GetLang().GetText(741) + " " + GetLang().GetText(743);

    // The text is passed in and extended: what it already holds stays in front, and each mark
    // follows after a space.
    std::string text = "Start";
    EXPECT_TRUE(RoutingEntryColours::CellToolTip(0, &entry, text));
    EXPECT_EQ(text, expected);

    // With no marks left the call still returns true, so the result tells that the cell has a
    // tooltip, not that text was added.
    entry.nodeStatus = 0;
    entry.options = 1u << 8;
    text = "Start";
    EXPECT_TRUE(RoutingEntryColours::CellToolTip(0, &entry, text));
    EXPECT_EQ(text, "Start");

    for (int32_t column : {1, 2, 7, -1}) {
        text = "Start";
        EXPECT_FALSE(RoutingEntryColours::CellToolTip(column, &entry, text)) << column;
        EXPECT_EQ(text, "Start");
    }
    // Column 0 would otherwise qualify, so the null entry alone makes this false.
    EXPECT_FALSE(RoutingEntryColours::CellToolTip(0, nullptr, text));
    EXPECT_EQ(text, "Start");
}

} // namespace

// The node-bound grid's decisions without a window: the lookup of the
// selected node, the help kind word, the context menu's fixed items, the
// command tables and the drag-over effect.
#include "ui/grids/WorkshopGridRules.h"

#include <gtest/gtest.h>

#include <vector>

using Lookup = WorkshopGridRules::Lookup;
using Action = WorkshopGridRules::Action;
using Effect = WorkshopGridRules::Effect;

TEST(WorkshopGridRulesTest, OnlyASingleCellOrAWholeRowSelectionHasANodeLookup)
{
    struct Case {
        bool multiCell;
        GridCellKind kind;
        bool wholeColumns;
        Lookup expected;
    };
    const Case cases[] = {
        {false, GCK_Data, false, Lookup::Row},
        {false, GCK_ColumnHeader, false, Lookup::ColumnHeader},
        {false, GCK_RowHeader, false, Lookup::RowHeader},
        {false, GCK_Corner, false, Lookup::Corner},
        {false, GCK_None, false, Lookup::None},
        // Two or more cells, or whole columns, whatever the anchor's kind.
        {true, GCK_Data, false, Lookup::None},
        {true, GCK_RowHeader, false, Lookup::None},
        {false, GCK_Data, true, Lookup::None},
        {false, GCK_ColumnHeader, true, Lookup::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkshopGridRules::SelectedNodeLookup(c.multiCell, c.kind, c.wholeColumns), c.expected)
            << c.multiCell << " " << c.kind << " " << c.wholeColumns;
}

TEST(WorkshopGridRulesTest, TheHelpKindWordIsOneForANodeExceptInTheRoutersView)
{
    struct Case {
        bool node;
        uint16_t viewKind;
        uint16_t expected;
    };
    const Case cases[] = {
        {true, 0, 1}, {false, 0, 0}, {true, 5, 1}, {false, 5, 5}, {true, 6, 1}, {true, 30, 30}, {false, 30, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkshopGridRules::HelpKindWord(c.node, c.viewKind), c.expected) << c.node << " " << c.viewKind;
}

TEST(WorkshopGridRulesTest, TheMenuTailOffersDeleteForARowNodeAndTheAccessItemsAtTheTwoTopLevels)
{
    const std::vector<MenuItem> access = {MenuItem::Separator(), MenuItem(51675, 3069), MenuItem(51676, 3070)};
    const MenuItem remove(51815, 1248);
    struct Case {
        bool nodeSelected;
        bool rowNode;
        uint32_t userMode;
        std::vector<MenuItem> expected;
    };
    std::vector<MenuItem> deleteThenAccess = {remove};
    deleteThenAccess.insert(deleteThenAccess.end(), access.begin(), access.end());
    const Case cases[] = {
        {false, false, 0x1000000, {}},
        {false, false, 0x2000000, {}},
        {false, false, 0x4000000, {}},
        {false, false, 0x8000000, access},
        {false, false, 0x10000000, access},
        {false, true, 0x1000000, {remove}},
        {false, true, 0x8000000, deleteThenAccess},
        // The selected node's own items stand in for Delete.
        {true, true, 0x1000000, {}},
        {true, true, 0x10000000, access},
    };
    for (const Case& c : cases) {
        std::vector<MenuItem> items = {MenuItem(1, 2)};
        WorkshopGridRules::AppendContextMenuTail(c.nodeSelected, c.rowNode, c.userMode, items);
        std::vector<MenuItem> expected = {MenuItem(1, 2)};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(items, expected) << c.nodeSelected << " " << c.rowNode << " " << std::hex << c.userMode;
    }
    // Every item is a plain enabled button with the language text as caption.
    std::vector<MenuItem> items;
    WorkshopGridRules::AppendContextMenuTail(false, true, 0x10000000, items);
    for (const MenuItem& item : items) {
        EXPECT_EQ(item.controlType, MenuItem::kButton);
        EXPECT_FALSE(item.checked);
        EXPECT_TRUE(item.enabled);
        EXPECT_TRUE(item.text.empty());
    }
}

TEST(WorkshopGridRulesTest, TheCommandTablesNameEachCommandsAction)
{
    struct Case {
        int32_t command;
        Action grid;
        Action pane;
    };
    const Case cases[] = {
        {34383, Action::ToggleTranspose, Action::None},
        {34384, Action::ExportGrid, Action::None},
        {35000, Action::DisplayMode0, Action::None},
        {35001, Action::DisplayMode1, Action::None},
        {51516, Action::ShowLoTView, Action::None},
        {52957, Action::ShowLoTView, Action::ShowLoTView},
        {51815, Action::Delete, Action::Delete},
        {51817, Action::EditCurrentCell, Action::EditCurrentCell},
        {51836, Action::Cut, Action::Cut},
        {57635, Action::Cut, Action::None},
        {51837, Action::Copy, Action::Copy},
        {57634, Action::Copy, Action::None},
        {51839, Action::PasteObjectRefs, Action::PasteObjectRefs},
        {57637, Action::PasteObjectRefs, Action::None},
        {52885, Action::ContextMenuAtCurrentCell, Action::None},
        {52011, Action::None, Action::ExportGrid},
        {51838, Action::None, Action::None},
        {0, Action::None, Action::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkshopGridRules::GridCommandAction(c.command), c.grid) << c.command;
        EXPECT_EQ(WorkshopGridRules::PaneCommandAction(c.command), c.pane) << c.command;
    }
}

TEST(WorkshopGridRulesTest, OnlyTheDisplayModeCommandsShowChecked)
{
    struct Case {
        int32_t command;
        int32_t mode;
        bool checked;
    };
    const Case cases[] = {
        {35000, 0, true}, {35000, 1, false}, {35001, 0, false}, {35001, 1, true}, {34383, 0, false},
        {34383, 1, false}, {51837, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkshopGridRules::IsCommandChecked(c.command, c.mode), c.checked) << c.command << " " << c.mode;
}

TEST(WorkshopGridRulesTest, TheDragEffectFollowsTheLastAcceptedReferenceOverACell)
{
    struct Step {
        bool accepted;
        bool overCell;
        bool shift;
    };
    struct Case {
        std::vector<Step> steps;
        Effect expected;
    };
    const Case cases[] = {
        {{}, Effect::None},
        {{{true, true, false}}, Effect::Move},
        {{{true, true, true}}, Effect::Copy},
        {{{false, true, false}}, Effect::None},
        {{{true, false, false}}, Effect::None},
        // A refusal after an acceptance keeps the accepted effect.
        {{{true, true, false}, {false, true, false}}, Effect::Move},
        {{{true, true, true}, {false, true, true}, {true, false, true}}, Effect::Copy},
        {{{false, true, false}, {true, true, false}}, Effect::Move},
    };
    for (const Case& c : cases) {
        Effect effect = Effect::None;
        for (const Step& s : c.steps)
            effect = WorkshopGridRules::NextDragEffect(effect, s.accepted, s.overCell, s.shift);
        EXPECT_EQ(effect, c.expected) << c.steps.size();
    }
}

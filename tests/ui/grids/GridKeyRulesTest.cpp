// The grid's keys over its selection and scroll bars: arrows with Shift and
// Ctrl, Home and End while scrolled, the steps onto the headers, Tab wrapping,
// the keys that go to the bars, Esc, select-all, the clipboard keys and their
// Insert and Delete forms; and what a typed character does.
#include "ui/grids/GridKeyRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/grids/FakeGridSelectionHost.h"

namespace {

using Cell = GridSelectionRange::Cell;
using K = GridKeyRules;

struct Click {
    int x, y;
    bool extend = false;
};

struct KeyCase {
    const char* what;
    int h, v;
    std::vector<Click> clicks; // at the scroll given
    int key;
    bool shift, ctrl;
    Cell anchor, movingEnd;
    bool wholeRows, wholeColumns;
    std::vector<std::string> bars;
};

// One header column and row, 10 data columns and 20 data rows: the last
// display column is 10 and the last display row 20 when not scrolled.
const KeyCase kKeyCases[] = {
    {"Left steps", 0, 0, {{3, 4}}, K::kKeyLeft, false, false, {2, 4}, {2, 4}, false, false, {}},
    {"Shift+Left extends", 0, 0, {{3, 4}}, K::kKeyLeft, true, false, {3, 4}, {2, 4}, false, false, {}},
    {"Left onto the row header", 0, 0, {{1, 4}}, K::kKeyLeft, false, false, {0, 4}, {0, 4}, true, false, {}},
    {"Left stops at the row header", 0, 0, {{0, 4}}, K::kKeyLeft, false, false, {0, 4}, {0, 4}, true, false, {}},
    {"Right steps", 0, 0, {{3, 4}}, K::kKeyRight, false, false, {4, 4}, {4, 4}, false, false, {}},
    {"Right stops at the last column", 0, 0, {{10, 4}}, K::kKeyRight, false, false, {10, 4}, {10, 4}, false, false,
     {}},
    {"Right stops at the last column, scrolled", 3, 0, {{7, 4}}, K::kKeyRight, false, false, {10, 4}, {10, 4}, false,
     false, {}},
    {"Up steps", 0, 0, {{3, 4}}, K::kKeyUp, false, false, {3, 3}, {3, 3}, false, false, {}},
    {"Shift+Up extends", 0, 0, {{3, 4}}, K::kKeyUp, true, false, {3, 4}, {3, 3}, false, false, {}},
    {"Down steps", 0, 0, {{3, 4}}, K::kKeyDown, false, false, {3, 5}, {3, 5}, false, false, {}},
    {"Down stops at the last row", 0, 0, {{3, 20}}, K::kKeyDown, false, false, {3, 20}, {3, 20}, false, false, {}},
    {"Down stops at the last row, scrolled", 0, 3, {{3, 17}}, K::kKeyDown, false, false, {3, 20}, {3, 20}, false,
     false, {}},
    // Home lands on absolute column 1 however far the grid is scrolled.
    {"Home while scrolled right", 5, 0, {{3, 4}}, K::kKeyHome, false, false, {1, 4}, {1, 4}, false, false, {"h=0"}},
    {"Shift+Home extends", 5, 0, {{3, 4}}, K::kKeyHome, true, false, {8, 4}, {1, 4}, false, false, {"h=0"}},
    {"Ctrl+Home while scrolled down", 0, 4, {{3, 4}}, K::kKeyHome, false, true, {3, 1}, {3, 1}, false, false,
     {"v=0"}},
    {"End", 0, 0, {{3, 4}}, K::kKeyEnd, false, false, {10, 4}, {10, 4}, false, false, {"h=max"}},
    {"End while scrolled", 3, 0, {{2, 4}}, K::kKeyEnd, false, false, {10, 4}, {10, 4}, false, false, {"h=max"}},
    {"Shift+End extends", 0, 0, {{3, 4}}, K::kKeyEnd, true, false, {3, 4}, {10, 4}, false, false, {"h=max"}},
    {"Ctrl+End while scrolled", 0, 2, {{3, 4}}, K::kKeyEnd, false, true, {3, 20}, {3, 20}, false, false, {"v=max"}},
    // Ctrl on a single cell at the edge of the data steps onto its header.
    {"Ctrl+Left on the first data column", 0, 0, {{1, 4}}, K::kKeyLeft, false, true, {0, 4}, {0, 4}, true, false, {}},
    {"Ctrl+Left elsewhere is Home", 0, 0, {{4, 4}}, K::kKeyLeft, false, true, {1, 4}, {1, 4}, false, false, {"h=0"}},
    {"Ctrl+Shift+Left is Shift+Home", 0, 0, {{4, 4}}, K::kKeyLeft, true, true, {4, 4}, {1, 4}, false, false,
     {"h=0"}},
    // Not a single cell: Home, which lands on the moving end itself and so
    // leaves the range as it is rather than selecting the header.
    {"Ctrl+Left on a range is Home", 0, 0, {{3, 4}, {1, 6, true}}, K::kKeyLeft, false, true, {3, 4}, {1, 6}, false,
     false, {"h=0"}},
    {"Ctrl+Up on the first data row", 0, 0, {{3, 1}}, K::kKeyUp, false, true, {3, 0}, {3, 0}, false, true, {}},
    {"Ctrl+Up elsewhere is Ctrl+Home", 0, 0, {{3, 5}}, K::kKeyUp, false, true, {3, 1}, {3, 1}, false, false, {"v=0"}},
    {"Ctrl+Right from the row header", 0, 0, {{0, 4}}, K::kKeyRight, false, true, {1, 4}, {1, 4}, false, false, {}},
    {"Ctrl+Right elsewhere is End", 0, 0, {{3, 4}}, K::kKeyRight, false, true, {10, 4}, {10, 4}, false, false,
     {"h=max"}},
    {"Ctrl+Down from the column header", 0, 0, {{3, 0}}, K::kKeyDown, false, true, {3, 1}, {3, 1}, false, false, {}},
    {"Ctrl+Down elsewhere is Ctrl+End", 0, 0, {{3, 4}}, K::kKeyDown, false, true, {3, 20}, {3, 20}, false, false,
     {"v=max"}},
    // Tab never extends and wraps at the ends of a row.
    {"Tab steps", 0, 0, {{3, 4}}, K::kKeyTab, false, false, {4, 4}, {4, 4}, false, false, {}},
    {"Ctrl+Tab is Tab", 0, 0, {{3, 4}}, K::kKeyTab, false, true, {4, 4}, {4, 4}, false, false, {}},
    {"Tab wraps to the next row", 0, 0, {{10, 4}}, K::kKeyTab, false, false, {1, 5}, {1, 5}, false, false, {"h=0"}},
    {"Tab wraps to column 1 while scrolled", 3, 0, {{7, 4}}, K::kKeyTab, false, false, {1, 5}, {1, 5}, false, false,
     {"h=0"}},
    {"Tab stops at the last cell", 0, 0, {{10, 20}}, K::kKeyTab, false, false, {10, 20}, {10, 20}, false, false, {}},
    {"Tab stops at the last cell, scrolled", 0, 3, {{10, 17}}, K::kKeyTab, false, false, {10, 20}, {10, 20}, false,
     false, {}},
    {"Shift+Tab steps back", 0, 0, {{4, 4}}, K::kKeyTab, true, false, {3, 4}, {3, 4}, false, false, {}},
    {"Shift+Tab steps back while scrolled", 3, 0, {{1, 4}}, K::kKeyTab, true, false, {3, 4}, {3, 4}, false, false,
     {}},
    {"Shift+Tab wraps to the row before", 0, 0, {{1, 4}}, K::kKeyTab, true, false, {10, 3}, {10, 3}, false, false,
     {}},
    {"Shift+Tab stops at the first cell", 0, 0, {{1, 1}}, K::kKeyTab, true, false, {1, 1}, {1, 1}, false, false, {}},
    // Select-all is the corner.
    {"Ctrl+A selects the whole grid", 2, 3, {{3, 4}}, K::kKeyA, false, true, {0, 0}, {0, 0}, true, true, {}},
    {"A alone does nothing", 0, 0, {{3, 4}}, K::kKeyA, false, false, {3, 4}, {3, 4}, false, false, {}},
    // Paging is the vertical bar's, with a selection or not.
    {"Page Down", 0, 0, {{3, 4}}, K::kKeyPageDown, false, false, {3, 4}, {3, 4}, false, false, {"v key 34"}},
    {"Ctrl+Page Up", 0, 0, {{3, 4}}, K::kKeyPageUp, false, true, {3, 4}, {3, 4}, false, false, {"v key 33"}},
};

TEST(GridKeyRulesTest, KeysMoveTheSelectionAndTheBars)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        FakeGridSelectionHost host;
        host.h = c.h;
        host.v = c.v;
        GridSelection s(host);
        for (const Click& click : c.clicks) {
            ASSERT_TRUE(s.SelectCellAt(click.x, click.y, click.extend, false, false, 0, true));
        }
        host.ForgetCalls();
        EXPECT_EQ(K::KeyDown(s, host, c.key, c.shift, c.ctrl), K::KeyAction::None);
        ASSERT_TRUE(s.HasSelection());
        const GridSelectionRange& r = *s.ActiveRange();
        EXPECT_EQ(r.anchor, c.anchor);
        EXPECT_EQ(r.movingEnd, c.movingEnd);
        EXPECT_EQ(r.wholeRows, c.wholeRows);
        EXPECT_EQ(r.wholeColumns, c.wholeColumns);
        EXPECT_FALSE(r.next) << "keys never add a range";
        EXPECT_EQ(host.barRequests, c.bars);
    }
}

TEST(GridKeyRulesTest, WithoutASelectionArrowsAndPagesGoToTheBarsAndNothingIsSelected)
{
    const struct {
        int key;
        bool shift, ctrl;
        std::vector<std::string> bars;
    } cases[] = {
        {K::kKeyLeft, false, false, {"h key 37"}},  {K::kKeyRight, true, false, {"h key 39"}},
        {K::kKeyUp, false, false, {"v key 38"}},    {K::kKeyDown, false, false, {"v key 40"}},
        {K::kKeyPageUp, false, false, {"v key 33"}}, {K::kKeyPageDown, false, true, {"v key 34"}},
        {K::kKeyTab, false, false, {}},             {K::kKeyTab, true, false, {}},
        {K::kKeyC, false, true, {}},                {K::kKeyV, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        FakeGridSelectionHost host;
        host.h = 2;
        GridSelection s(host);
        EXPECT_EQ(K::KeyDown(s, host, c.key, c.shift, c.ctrl), K::KeyAction::None);
        EXPECT_FALSE(s.HasSelection());
        EXPECT_EQ(host.barRequests, c.bars);
    }
}

TEST(GridKeyRulesTest, HomeAndSelectAllSelectWithoutASelectionToo)
{
    FakeGridSelectionHost host;
    host.h = 4;
    GridSelection s(host);
    K::KeyDown(s, host, K::kKeyA, false, true);
    ASSERT_TRUE(s.HasSelection());
    EXPECT_TRUE(s.ActiveRange()->wholeRows && s.ActiveRange()->wholeColumns);
    EXPECT_TRUE(s.IsSelected(10, 20));
}

TEST(GridKeyRulesTest, EscClearsAndLeavesTheNoticeToTheWindow)
{
    for (const bool ctrl : {false, true}) {
        FakeGridSelectionHost host;
        GridSelection s(host);
        s.SelectCellAt(3, 4, false, false, false, 0, true);
        host.ForgetCalls();
        EXPECT_EQ(K::KeyDown(s, host, K::kKeyEscape, false, ctrl), K::KeyAction::Escape);
        EXPECT_FALSE(s.HasSelection());
        ASSERT_EQ(host.selectCells.size(), 1u);
        EXPECT_FALSE(host.selectCells[0].hasSelection);
    }
}

TEST(GridKeyRulesTest, ClipboardKeysAndTheirInsertAndDeleteForms)
{
    const struct {
        const char* what;
        int key;
        bool shift, ctrl, selected;
        K::KeyAction action;
    } cases[] = {
        {"Ctrl+C", K::kKeyC, false, true, true, K::KeyAction::Copy},
        {"Ctrl+X copies", K::kKeyX, false, true, true, K::KeyAction::Copy},
        {"Ctrl+V", K::kKeyV, false, true, true, K::KeyAction::PasteObjectRefs},
        {"Ctrl+C without a selection", K::kKeyC, false, true, false, K::KeyAction::None},
        {"Ctrl+V without a selection", K::kKeyV, false, true, false, K::KeyAction::None},
        {"C alone", K::kKeyC, false, false, true, K::KeyAction::None},
        {"V alone", K::kKeyV, false, false, true, K::KeyAction::None},
        {"Ctrl+Insert copies", K::kKeyInsert, false, true, true, K::KeyAction::Copy},
        {"Ctrl+Shift+Insert copies", K::kKeyInsert, true, true, true, K::KeyAction::Copy},
        {"Shift+Insert pastes", K::kKeyInsert, true, false, true, K::KeyAction::PasteObjectRefs},
        {"Shift+Delete is Ctrl+X", K::kKeyDelete, true, false, true, K::KeyAction::Copy},
        {"Insert alone", K::kKeyInsert, false, false, true, K::KeyAction::None},
        {"Delete alone", K::kKeyDelete, false, false, true, K::KeyAction::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGridSelectionHost host;
        GridSelection s(host);
        if (c.selected) {
            s.SelectCellAt(3, 4, false, false, false, 0, true);
        }
        host.ForgetCalls();
        EXPECT_EQ(K::KeyDown(s, host, c.key, c.shift, c.ctrl), c.action);
        EXPECT_TRUE(host.selectCells.empty()) << "the selection stays as it was";
        EXPECT_TRUE(host.barRequests.empty());
    }
}

TEST(GridKeyRulesTest, InATransposedGridKeysWorkOnTheDisplayAndTheViewHearsModelTerms)
{
    FakeGridSelectionHost host;
    host.transposed = true;
    GridSelection s(host);
    ASSERT_TRUE(s.SelectCellAt(1, 4, false, false, false, 0, true));
    host.ForgetCalls();
    // Ctrl+Left onto the header at the left: in model terms a column header
    // (of model column 3), whole display row.
    K::KeyDown(s, host, K::kKeyLeft, false, true);
    ASSERT_TRUE(s.HasSelection());
    EXPECT_EQ(s.ActiveRange()->anchor, (Cell{0, 4}));
    ASSERT_FALSE(host.selectCells.empty());
    EXPECT_EQ(host.selectCells.back(), (SelectCellCall{true, false, 3, 0, GCK_ColumnHeader, true, false, 0}));

    K::KeyDown(s, host, K::kKeyRight, false, true);
    K::KeyDown(s, host, K::kKeyDown, true, false);
    EXPECT_EQ(host.selectCells.back(), (SelectCellCall{true, true, 3, 0, GCK_Data, false, false, 0}));
}

TEST(GridKeyRulesTest, TypedCharacters)
{
    const struct {
        uint32_t character;
        bool ctrl, editorVisible;
        K::CharAction action;
    } cases[] = {
        {'\t', false, false, K::CharAction::Ignore},    {'\t', true, true, K::CharAction::Ignore},
        {'\r', false, false, K::CharAction::AsDownKey}, {'\r', true, true, K::CharAction::AsDownKey},
        {'a', true, false, K::CharAction::Nothing},     {'a', false, true, K::CharAction::Nothing},
        {'a', false, false, K::CharAction::BeginEdit},  {0x00E9, false, false, K::CharAction::BeginEdit},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(K::Character(c.character, c.ctrl, c.editorVisible), c.action) << c.character;
    }
}

} // namespace

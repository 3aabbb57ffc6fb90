/*
 * Checks the tree's decisions on renaming, selection and command enabling by calling static
 * functions with plain values, so no widget, design or fixture is built. The larger rule sets are
 * tables of inputs with the expected answer, walked in one loop. The selection filter is the
 * exception to independent rows, because it keeps state between calls and its expectations depend
 * on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/XNode.h"
#include "ui/trees/XTreeCommands.h"
#include "ui/trees/XTreeRename.h"
#include "ui/trees/XTreeSelection.h"

namespace {

std::string Repeat(const std::string& part, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(XTreeRulesTest, TypedNameIsTakenWhenChangedAndWithinTheNameField)
{
    // The two rows at the limit and one past it pin the boundary as inclusive. The last row passes
    // the length 6 explicitly, since a string built from the plain literal would stop at the
    // embedded null and hold only "Lob".
    const size_t limit = CXNode::kMaxNameLength;
    struct Case {
        std::string typed;
        std::string original;
        bool taken;
    } cases[] = {
        {"Lobby", "Lobby", false},
        {"Lobby 2", "Lobby", true},
        {"", "Lobby", true},
        {Repeat("a", limit), "Lobby", true},
        {Repeat("a", limit + 1), "Lobby", false},
        // The field counts bytes: two-byte characters fit half as many.
        {Repeat("\xC3\xA9", limit / 2), "Lobby", true},
        {Repeat("\xC3\xA9", limit / 2 + 1), "Lobby", false},
        {std::string("Lob\0by", 6), "Lobby", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXTreeRename::ShouldApply(c.typed, c.original), c.taken) << c.typed.size() << " bytes";
}

TEST(XTreeRulesTest, RenameStartsOnlyOutsideLiveModeOneWithASingleSelection)
{
    // Mode 5 still allows a rename, so the rule tests for the value 1 and not for any nonzero
    // mode.
    struct Case {
        int32_t liveMode;
        size_t selected;
        bool starts;
    } cases[] = {{0, 1, true}, {5, 1, true}, {1, 1, false}, {0, 0, false}, {0, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CXTreeRename::CanStartRename(c.liveMode, c.selected), c.starts) << c.liveMode << " " << c.selected;
}

TEST(XTreeRulesTest, SameItemAndCountIsPassedOnOnce)
{
    EXPECT_TRUE(CXTreeSelection::PassOn(1001, 1));
    EXPECT_FALSE(CXTreeSelection::PassOn(1001, 1));
    EXPECT_TRUE(CXTreeSelection::PassOn(1001, 2));
    // Only the latest pair is compared, not a history: after (1002, 2) the pair (1001, 2) passes
    // again although it was passed on before.
    EXPECT_TRUE(CXTreeSelection::PassOn(1002, 2));
    EXPECT_TRUE(CXTreeSelection::PassOn(1001, 2));
}

TEST(XTreeRulesTest, NothingSelectedFallsBackToTheRememberedNode)
{
    using V = std::vector<uint32_t>;
    EXPECT_EQ(CXTreeSelection::SelectedOrRemembered(V{4, 2}, 9), (V{4, 2}));
    EXPECT_EQ(CXTreeSelection::SelectedOrRemembered(V{}, 9), (V{9}));
    // A remembered reference of 0 means none, so the result stays empty instead of holding a 0.
    EXPECT_EQ(CXTreeSelection::SelectedOrRemembered(V{}, 0), (V{}));
    EXPECT_EQ(CXTreeSelection::SingleRef(V{7}), 7u);
    EXPECT_EQ(CXTreeSelection::SingleRef(V{7, 8}), 0u);
    EXPECT_EQ(CXTreeSelection::SingleRef(V{}), 0u);
}

TEST(XTreeRulesTest, CommandEnabling)
{
    using C = CXTreeCommands;
    const C::State nothing{};
    const C::State oneRenamable{0, 1, true, true};
    const C::State oneFixed{0, 1, false, false};
    const C::State liveModeOne{1, 1, true, true};
    // With two items selected, delete stays available while rename does not.
    const C::State two{0, 2, true, false};
    struct Case {
        uint32_t command;
        C::State state;
        bool enabled;
    } cases[] = {
        {C::kEditCopy, nothing, true},          {C::kEditPaste, nothing, true},
        {C::kEditDelete, nothing, false},       {C::kEditDelete, oneRenamable, true},
        {C::kEditDelete, oneFixed, false},      {C::kEditDelete, two, true},
        {C::kEditRename, oneRenamable, true},   {C::kEditRename, oneFixed, false},
        {C::kEditRename, liveModeOne, false},   {C::kEditRename, two, false},
        {C::kKeyboardContextMenu, two, false},  {12345, oneRenamable, false},
    };
    // The last table row holds a command number the tree does not know, which must come out
    // disabled even with a renamable node selected.
    for (const Case& c : cases)
        EXPECT_EQ(C::IsEnabled(c.command, c.state), c.enabled) << c.command << " with " << c.state.selectedCount;
}

} // namespace

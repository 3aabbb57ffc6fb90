/*
 * Checks the pure decision functions of CXListRules with plain numbers, so no window, node or
 * design is needed. The edit rule and the toolbar states are driven by tables whose rows name
 * themselves on failure. The other tests call one rule directly, with values on both sides of the
 * point where its answer changes.
 */
#include "ui/trees/XListRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/XNode.h"

namespace {

struct EditCase {
    const char* what;
    uint32_t family;
    uint32_t subFamily;
    uint32_t flags;
    bool editable;
};

} // namespace

TEST(XListRulesTest, OnlyNodesThatAreNoRootOrContainerAndDesignGroupsAreEdited)
{
    // Neither flag settles the answer alone: the pair 12/12 can be edited with Design but not with
    // Live, while 21/89 can be edited although it is Live.
    const EditCase cases[] = {
        {"system root", 3, 1, CXNode::Design, false},
        {"router root", 4, 2, CXNode::Design, false},
        {"conditions container", 8, 15, CXNode::Design, false},
        {"groups container", 11, 11, CXNode::Design, false},
        {"scheduler container", 13, 32, CXNode::Design, false},
        {"group of a design", 12, 12, CXNode::Design, true},
        {"group not of a design", 12, 12, CXNode::Live, false},
        {"the ungrouped group", 12, 13, CXNode::Design, false},
        {"the broadcast group", 12, 14, CXNode::Design, false},
        {"a device, live", 21, 89, CXNode::Live, true},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(CXListRules::MayEditNode(c.family, c.subFamily, c.flags), c.editable) << c.what;
}

TEST(XListRulesTest, ARenameStartsWithOneSelectedItemOutsideApplicationModeOne)
{
    EXPECT_TRUE(CXListRules::CanStartRename(0, 1));
    EXPECT_TRUE(CXListRules::CanStartRename(2, 1));
    EXPECT_FALSE(CXListRules::CanStartRename(1, 1));
    EXPECT_FALSE(CXListRules::CanStartRename(0, 2));
    EXPECT_FALSE(CXListRules::CanStartRename(0, 0));
}

TEST(XListRulesTest, TheSameTextOrOneOfSixtyFourCharactersIsNotTaken)
{
    EXPECT_FALSE(CXListRules::ShouldApply("Offices", "Offices"));
    // The limit lies between 63 and 64 characters, in step with the maximum length of 63 that
    // XListTest.cpp expects of the edit box.
    EXPECT_FALSE(CXListRules::ShouldApply(std::string(64, 'a'), "Offices"));
    EXPECT_TRUE(CXListRules::ShouldApply(std::string(63, 'a'), "Offices"));
    // The comparison is case-sensitive, so a change of capitals alone is still applied.
    EXPECT_TRUE(CXListRules::ShouldApply("offices", "Offices"));
}

TEST(XListRulesTest, TheToolbarStatesFollowThePathTheShownNodeAndTheView)
{
    using State = CXListRules::CommandState;
    CXListRules::CommandFacts root;
    root.shownAlive = true;
    root.shownLevel = 3;
    root.pathEmpty = false;
    root.viewMode = CXListRules::kReportView;
    // Copies of root are taken only after its fields are set; a fact added to root further down
    // would not reach drilled or modeOne.
    CXListRules::CommandFacts drilled = root;
    drilled.pathHasDistinctEnds = true;
    drilled.shownLevel = 4;
    drilled.viewMode = 52916;
    CXListRules::CommandFacts modeOne = root;
    modeOne.liveApplicationMode = 1;
    CXListRules::CommandFacts empty;
    empty.viewMode = CXListRules::kReportView;

    struct Case {
        uint32_t command;
        // A reference, so the fact sets have to outlive the table.
        const CXListRules::CommandFacts& facts;
        State state;
    };
    // The states read {enabled, checked}. The view that is shown is checked and cannot be chosen
    // again: drilled has view mode 52916, so command 52916 gives {false, true} while 52913 gives
    // {true, false}.
    const Case cases[] = {
        {52911, root, {true, false}},
        {52911, drilled, {false, false}}, // below address level 3
        {52911, modeOne, {false, false}},
        {52911, empty, {false, false}},
        {52912, root, {false, false}},
        {52912, drilled, {true, false}},
        {52912, empty, {false, false}},
        {52913, root, {false, true}},
        {52913, drilled, {true, false}},
        {52914, root, {true, false}},
        {52916, drilled, {false, true}},
        {52918, root, {true, false}},
        {52919, root, {false, false}},
        {52929, drilled, {false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXListRules::StateOf(c.command, c.facts), c.state) << c.command;
}

TEST(XListRulesTest, EachViewModeTakesItsPictureSize)
{
    EXPECT_EQ(CXListRules::IconSizeOf(52913), 16);
    EXPECT_EQ(CXListRules::IconSizeOf(52914), 16);
    EXPECT_EQ(CXListRules::IconSizeOf(52915), 16);
    EXPECT_EQ(CXListRules::IconSizeOf(52916), 32);
    EXPECT_EQ(CXListRules::IconSizeOf(52917), 64);
    EXPECT_EQ(CXListRules::IconSizeOf(52918), 128);
    // The number after the last view mode gets 0, not a default size.
    EXPECT_EQ(CXListRules::IconSizeOf(52919), 0);
}

TEST(XListRulesTest, DragsAndPastesAimAtARowOrTheShownNode)
{
    EXPECT_TRUE(CXListRules::AcceptsDrag(0, true));
    EXPECT_FALSE(CXListRules::AcceptsDrag(0, false)) << "no object references";
    EXPECT_FALSE(CXListRules::AcceptsDrag(2, true)) << "any live application mode refuses";

    EXPECT_EQ(CXListRules::DragTarget(7, 3), 7u);
    EXPECT_EQ(CXListRules::DragTarget(0, 3), 3u) << "empty space: the shown node";

    // One selected reference wins over the shown node 3. Two leave no single target, and the
    // answer is 0.
    EXPECT_EQ(CXListRules::PasteTarget({}, 3), 3u);
    EXPECT_EQ(CXListRules::PasteTarget({7}, 3), 7u);
    EXPECT_EQ(CXListRules::PasteTarget({7, 8}, 3), 0u);
}

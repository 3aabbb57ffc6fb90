#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/kit/MenuItem.h"
#include "ui/trees/XTreeCommands.h"
#include "ui/trees/XTreeContextMenu.h"
#include "ui/trees/XTreeSceneViews.h"
#include "ui/trees/XTreeSelection.h"

namespace {

constexpr uint32_t kLowest = 0x1000000;
constexpr uint32_t kLevel2 = 0x4000000;
constexpr uint32_t kLevel3 = 0x8000000;
constexpr uint32_t kHighest = 0x10000000;
// The stand-in for the node's own items.
constexpr int32_t kNodeItem = 99999;

std::vector<int32_t> Commands(const std::vector<MenuItem>& items)
{
    std::vector<int32_t> ids;
    for (const MenuItem& item : items)
        ids.push_back(item.commandId);
    return ids;
}

TEST(XTreeInteractionRulesTest, ContextMenuByUserModeNodeAndSelection)
{
    using Facts = CXTreeContextMenu::Facts;
    const auto node = [](uint32_t mode, bool single) {
        Facts facts;
        facts.userMode = mode;
        facts.hasNode = true;
        facts.single = single;
        return facts;
    };
    Facts liveRouter = node(kLevel3, true);
    liveRouter.liveRouterOrRoot = true;
    Facts historyInsertSingle = node(kLowest, true);
    historyInsertSingle.supportsHistory = true;
    historyInsertSingle.insertable = true;
    Facts historyInsertSeveral = historyInsertSingle;
    historyInsertSeveral.single = false;
    Facts liveRouterLow = node(kLevel2, true);
    liveRouterLow.liveRouterOrRoot = true;
    Facts noNodeLow;
    noNodeLow.userMode = kLowest;
    Facts noNodeLevel3;
    noNodeLevel3.userMode = kLevel3;
    Facts fileTree = node(kHighest, true);
    fileTree.fileTree = true;

    struct Case {
        const char* name;
        Facts facts;
        std::vector<int32_t> commands;
    } cases[] = {
        {"plain node, lowest mode", node(kLowest, true), {52038, 0, kNodeItem}},
        {"history and insert, single", historyInsertSingle, {52038, 51460, 51517, 0, kNodeItem}},
        {"history and insert, several", historyInsertSeveral, {52038, 0, kNodeItem}},
        {"live router below the third level", liveRouterLow, {52038, 0, kNodeItem}},
        {"live router, third level", liveRouter, {51560, 52038, 0, kNodeItem, 0, 51675, 51676}},
        {"highest mode", node(kHighest, false), {51529, 51866, 0, 52038, 0, kNodeItem, 0, 51675, 51676}},
        {"no node", noNodeLow, {51517}},
        {"no node, third level", noNodeLevel3, {51517, 0, 51675, 51676}},
        {"router-file tree", fileTree, {}},
    };
    for (const Case& c : cases) {
        std::vector<MenuItem> items;
        bool asked = false;
        CXTreeContextMenu::BuildContextMenuItems(c.facts, items, [&](std::vector<MenuItem>& list) {
            asked = true;
            list.emplace_back(kNodeItem, 1);
        });
        EXPECT_EQ(Commands(items), c.commands) << c.name;
        EXPECT_EQ(asked, c.facts.hasNode && !c.facts.fileTree) << c.name;
        for (const MenuItem& item : items) {
            if (item.commandId == kNodeItem)
                continue;
            // Own items: a text id, no literal text, a plain enabled button.
            EXPECT_TRUE(item.text.empty()) << c.name;
            EXPECT_EQ(item.controlType, MenuItem::kButton) << c.name;
            EXPECT_FALSE(item.checked) << c.name;
            EXPECT_TRUE(item.enabled) << c.name;
            EXPECT_EQ(item.textId == MenuItem::kLiteralText, item.IsSeparator()) << c.name;
        }
    }
    // The captions of the tree's own entries.
    std::vector<MenuItem> items;
    CXTreeContextMenu::BuildContextMenuItems(liveRouter, items, nullptr);
    EXPECT_EQ(items.front(), MenuItem(51560, 343));
    EXPECT_EQ(items.back(), MenuItem(51676, 3070));
}

TEST(XTreeInteractionRulesTest, SceneViewsTakeTheirKindsOnly)
{
    using Subject = CXTreeSceneViews::Subject;
    struct Case {
        uint32_t subFamily;
        uint32_t dmxMode;
        bool load;
        bool levels;
        Subject subject;
    } cases[] = {
        {1, 0, false, false, Subject::TheNode},       // system root
        {3, 0, false, false, Subject::TheNode},       // router
        {5, 0, false, false, Subject::TheNode},       // RVox subnet
        {7, 0, false, false, Subject::TheNode},       // DALI subnet
        {64, 0, false, false, Subject::TheNode},      // RVox units, first
        {76, 0, false, false, Subject::TheNode},      // and last
        {77, 0, false, false, Subject::Refused},      // past the RVox units
        {63, 0, false, false, Subject::Refused},
        {6, 0, false, false, Subject::Refused},       // DMX receiving
        {6, 1, false, false, Subject::TheNode},       // DMX sending
        {6, 2, false, false, Subject::TheNode},       // DMX with RDM
        {6, 3, false, false, Subject::Refused},       // blinds
        {6, 5, false, false, Subject::Refused},
        {9, 0, false, false, Subject::TheLocalNode},  // the local router kind
        {8, 0, true, true, Subject::Refused},         // the design router kind
        {0, 0, false, false, Subject::Refused},       // workgroup
        {89, 0, true, true, Subject::TheNode},        // a load with level parameters
        {89, 0, true, false, Subject::Refused},
        {89, 0, false, true, Subject::Refused},
    };
    for (const Case& c : cases) {
        CXTreeSceneViews::Facts facts;
        facts.subFamily = c.subFamily;
        facts.dmxMode = c.dmxMode;
        facts.loadDevice = c.load;
        facts.levelParameters = c.levels;
        EXPECT_EQ(CXTreeSceneViews::SubjectFor(facts), c.subject)
            << "sub-family " << c.subFamily << " mode " << c.dmxMode;
    }
}

TEST(XTreeInteractionRulesTest, FileShortcutCharacters)
{
    struct Case {
        char32_t character;
        uint32_t operation;
    } cases[] = {
        {0x01, 51711}, {U'#', 51711}, {0x02, 51710}, {U'-', 51710}, {0x03, 51705}, {U'=', 51705},
        {0x0D, 51709}, {U'+', 51709}, {0x12, 51719}, {U'/', 51719},
        // Neighbours and look-alikes are not shortcuts.
        {0, 0}, {U'a', 0}, {U'A', 0}, {0x04, 0}, {0x06, 0}, {0x0A, 0}, {U'*', 0}, {U'\\', 0}, {U'_', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXTreeCommands::FileOperationFor(c.character), c.operation) << static_cast<uint32_t>(c.character);
}

TEST(XTreeInteractionRulesTest, DoubleClickOpensKeysLoadsAtTheHighestModeAndControls)
{
    using Action = CXTreeCommands::PanelAction;
    struct Case {
        uint32_t subFamily;
        bool load;
        bool control;
        uint32_t userMode;
        Action action;
    } cases[] = {
        {96, false, false, kLowest, Action::ReleaseKey},
        {89, true, false, kLevel3, Action::None},
        {89, true, false, kHighest, Action::OpenPanel},
        {130, false, true, kLowest, Action::OpenPanel},
        {7, false, false, kHighest, Action::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXTreeCommands::DevicePanelFor(c.subFamily, c.load, c.control, c.userMode), c.action)
            << c.subFamily << " " << c.userMode;
}

TEST(XTreeInteractionRulesTest, RightButtonSelectsAnUnselectedItemOnlyOnItsLabel)
{
    using Hit = CXTreeSelection::Hit;
    using Click = CXTreeSelection::RightClick;
    struct Case {
        Hit hit;
        bool selected;
        Click click;
    } cases[] = {
        {Hit::Nowhere, false, Click::Clear},
        {Hit::Label, false, Click::SelectAlone},
        {Hit::Row, false, Click::Clear},
        {Hit::Label, true, Click::Keep},
        {Hit::Row, true, Click::Keep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXTreeSelection::RightButtonDown(c.hit, c.selected), c.click)
            << static_cast<int>(c.hit) << " " << c.selected;
}

} // namespace

#include "ui/shell/MenuHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/records/ProductInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/GridViewState.h"
#include "ui/kit/ObjectRefs.h"

using namespace standin;

namespace {

// User modes passed to Mode. Each is a single bit, from bit 24 for L0 to bit 28 for L4, and the
// table shows entries that depend on them: 51933 appears for the colour node at L4 but not at L3.
constexpr uint32_t L0 = 0x1000000, L2 = 0x4000000, L3 = 0x8000000, L4 = 0x10000000;
// Bits of optionWord1. The two cases "group elsewhere" and "group without the group tools" differ
// only in kBit19, and only the first gets 51519.
constexpr uint32_t kBit16 = 1u << 16, kBit19 = 1u << 19;
// Node status bits. The table sets them on live nodes to show how the menu changes once a node or
// its device is marked missing.
constexpr uint32_t kMissing = 0x4, kDeviceMissing = 0x40000000;

// What a node answers to the menu's questions.
struct Facts {
    // The defaults describe an offline node that can be edited and deleted. Test cases copy them
    // and change a few fields, so changing a default here shifts the expected entries of many
    // rows.
    uint32_t subFamily = 89;
    int32_t family = 21; // a DALI device
    bool live = false;
    uint32_t status = 0;
    bool deletable = true;
    bool editable = true;
    bool busy = false;
    bool scannable = false;
    bool onlineHardware = false;
    // Together with emergencyTests this picks the emergency entries. State 2 brings 51876 to 51881
    // and the tests flag brings 51875, each without the other. With the device marked missing,
    // state 2 no longer brings its group and 51875 alone remains.
    uint32_t emergencyState = 0;
    bool emergencyTests = false;
    // A nonzero kind takes the 51635 entry out of the menu.
    uint32_t logicKind = 0;
    bool uploadable = false;
    bool needsCreate = false;
    bool expert = false;
    // Matching: whether the node's parent has a partner, and whether the node has one.
    bool parentMatched = false;
    // Counts only together with parentMatched: with this flag alone the menu holds just 51446, as
    // the "node matched, parent not" row shows.
    bool nodeMatched = false;
};

// A node whose answers come straight from its Facts. It holds its own copy, so a test can reuse or
// change the record afterwards without affecting the node.
class MenuNode : public StandInNode {
public:
    MenuNode(const Facts& facts, const CEntity* info) : StandInNode(facts.subFamily, 3, info), m_Facts(facts) {}

    bool IsLive() const override { return m_Facts.live; }
    uint32_t GetNodeStatus() const override { return m_Facts.status; }
    bool IsDeletable() const override { return m_Facts.deletable; }
    bool IsEditable() const override { return m_Facts.editable; }
    bool IsBusy() const override { return m_Facts.busy; }
    bool CanBeScanned() const override { return m_Facts.scannable; }
    bool IsOnlineHardware() const override { return m_Facts.onlineHardware; }
    uint32_t GetEmergencyState() const override { return m_Facts.emergencyState; }
    bool SupportsEmergencyTests() const override { return m_Facts.emergencyTests; }
    uint32_t GetLogicKind() const override { return m_Facts.logicKind; }
    bool IsUploadable() const override { return m_Facts.uploadable; }
    bool NeedsCreate() const override { return m_Facts.needsCreate; }
    bool AllowsExpertCommands() const override { return m_Facts.expert; }

private:
    Facts m_Facts;
};

// The text id each node entry carries.
const std::map<int32_t, int32_t> kTextOf = {
    {51516, 2536}, {57634, 1642}, {57637, 1644}, {51815, 593},  {51817, 595},  {51603, 65},   {51933, 591},
    {51604, 594},  {51602, 592},  {51605, 1986}, {51875, 657},  {51876, 658},  {51877, 659},  {51878, 1059},
    {51879, 1057}, {51880, 1056}, {51881, 1061}, {51635, 590},  {51705, 1948}, {51709, 1949}, {51710, 1958},
    {51711, 1960}, {51522, 288},  {52041, 2936}, {51446, 1988}, {51519, 942},  {51545, 2933},
};

// Command ids in order, 0 for a separator.
std::vector<int32_t> Ids(const std::vector<MenuItem>& items)
{
    std::vector<int32_t> ids;
    for (const MenuItem& item : items)
        ids.push_back(item.commandId);
    return ids;
}

class MenuHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        // The process's own context is read by some tests: editing, offline.
        savedApplicationMode = GetApplicationState().GetApplicationMode();
        GetApplicationState().SetApplicationMode(0);
    }
    void TearDown() override
    {
        GetApplicationState().SetApplicationMode(savedApplicationMode);
        // An empty query means there is no clipboard to ask. It also drops a lambda that refers to
        // a local variable of a finished test body.
        CMenuHelper::SetClipboardQuery({});
        GetGridViewState() = GridViewState{};
        GetGridViewState().identifyState = 0;
        // The options return to their initial constant, whereas the application mode above returns
        // to the value saved in SetUp.
        GetSystemOptions().SetMorePreferences(SystemOptions::kInitialMorePreferences);
    }
    int32_t savedApplicationMode = 0;

    // The node's entries, with its parent and the partners it needs while they are made.
    std::vector<MenuItem> ItemsOf(const Facts& facts, bool single, uint32_t callerFlag,
                                  const CMenuHelper::Context& context, std::vector<MenuItem> items = {})
    {
        // The product record and both partners are declared before the parent, so they are
        // destroyed after it and outlast the branch that refers to them.
        CProductInfo info(CProductId(facts.subFamily), 161, facts.family, "Menu node", 0.0, 1, 0, 9);
        StandInNode parentPartner(kContainerKind, 1);
        StandInNode nodePartner(facts.subFamily, 3);
        Branch parent(1);
        MenuNode* node = Place<MenuNode>(&parent, facts, &info);
        // An empty result makes the calling check fail, because the tables and comparisons that
        // use this helper expect at least one entry.
        if (node == nullptr)
            return {};
        if (facts.parentMatched)
            parent.SetMatchedNode(&parentPartner);
        if (facts.nodeMatched)
            node->SetMatchedNode(&nodePartner);
        // The list came in by value, so the entries are added to a private copy and the caller's
        // vector stays as it was.
        CMenuHelper::GetNodeMenuItems(node, single, items, callerFlag, context);
        // The matches are undone before the partners go out of scope, so neither the node nor its
        // parent is left matched to a destroyed object.
        node->SetMatchedNode(nullptr);
        parent.SetMatchedNode(nullptr);
        return items;
    }
};

// Builds a context from the two modes and leaves the other fields at their defaults. Application
// mode 0 allows editing. Mode 1 removes 57634, 51815 and 51817 from the design device's menu.
CMenuHelper::Context Mode(uint32_t userMode, int32_t applicationMode = 0)
{
    CMenuHelper::Context context;
    context.userMode = userMode;
    context.applicationMode = applicationMode;
    return context;
}

// Each row of the table is one combination of node, selection, caller flag and context. Most rows
// change one thing against a neighbour, so a failing row points at the rule that changed.
TEST_F(MenuHelperTest, NodeEntriesByKindStateAndMode)
{
    Facts design;
    Facts group = design;
    group.subFamily = 12;
    group.family = 12;
    Facts sequencer = design;
    sequencer.subFamily = 56;
    Facts colour = design;
    colour.subFamily = 91;
    Facts busyNode = design;
    busyNode.busy = true;
    Facts fixed = design;
    fixed.deletable = false;
    fixed.editable = false;
    // The online node is the base for the missing, line and emergency nodes below, so a change to
    // it carries over to all of them.
    Facts online = design;
    online.live = true;
    online.deletable = false;
    online.onlineHardware = true;
    Facts missing = online;
    missing.status = kMissing;
    missing.onlineHardware = false;
    missing.deletable = true;
    Facts line = online; // a DALI line: scanned, emergency tests, expert commands
    line.family = 0;
    line.subFamily = 7;
    line.scannable = true;
    line.emergencyTests = true;
    line.expert = true;
    Facts emergency = online;
    emergency.emergencyState = 2;
    emergency.emergencyTests = true;
    Facts emergencyGone = emergency;
    emergencyGone.status = kDeviceMissing;
    emergencyGone.onlineHardware = false;
    Facts emergencyNoTests = emergency;
    emergencyNoTests.emergencyTests = false;
    Facts root = design;
    root.subFamily = 1;
    root.family = 3;
    root.deletable = false;
    Facts router = root;
    router.subFamily = 3;
    router.family = 17;
    Facts container = design;
    container.subFamily = 11;
    container.family = 11;
    Facts logic = design; // a logic entry: no scene-view entry
    logic.logicKind = 1;
    Facts uploadPair = logic;
    uploadPair.parentMatched = true;
    uploadPair.nodeMatched = true;
    uploadPair.uploadable = true;
    uploadPair.needsCreate = true;
    Facts uploadUnmatched = logic;
    uploadUnmatched.parentMatched = true;
    Facts partnerOnly = logic; // its own partner, but the parent is not matched
    partnerOnly.nodeMatched = true;
    Facts severalMatched = design;
    severalMatched.parentMatched = true;

    CMenuHelper::Context clipboard = Mode(L0);
    clipboard.clipboardHasData = true;
    CMenuHelper::Context scene = Mode(L0);
    scene.sceneContext = true;
    // Uses application mode 1, so the edit entries are gone as well. With identifyState 2 the
    // online node offers 51602 in place of 51605.
    CMenuHelper::Context identifying = Mode(L0, 1);
    identifying.identifyState = 2;
    CMenuHelper::Context groupTools = Mode(L2);
    groupTools.optionWord1 = kBit19;
    CMenuHelper::Context rootLogic = Mode(L2, 1);
    rootLogic.optionWord1 = kBit16;

    struct Case {
        const char* what;
        Facts facts;
        // False stands for a selection of several nodes. 51817, 51635 and 51446 then disappear,
        // since they are offered for one node alone.
        bool single;
        // 1 when the menu comes from a tree. The group then loses 51817, while the design device
        // keeps it with the same flag.
        uint32_t callerFlag;
        CMenuHelper::Context context;
        // The whole sequence is compared, separators included. Two zeros side by side are two
        // separators in a row and are expected as such.
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"design device", design, true, 1, Mode(L0), {57634, 51815, 0, 51817, 0, 51635, 0, 0, 51446}},
        {"something was copied", design, true, 1, clipboard, {57634, 57637, 51815, 0, 51817, 0, 51635, 0, 0, 51446}},
        {"application mode 1: no editing", design, true, 1, Mode(L0, 1), {0, 51635, 0, 0, 51446}},
        {"several selected", design, false, 1, Mode(L2), {57634, 51815, 0, 0, 0}},
        {"several selected, matched", severalMatched, false, 1, Mode(L0), {57634, 51815, 0, 0, 51709, 0}},
        {"neither deletable nor editable", fixed, true, 1, Mode(L0), {57634, 0, 0, 51635, 0, 0, 51446}},
        {"group in a tree", group, true, 1, groupTools, {57634, 51815, 0, 0, 51635, 0, 0, 51446, 0, 51519, 0}},
        {"group elsewhere", group, true, 0, groupTools,
         {57634, 51815, 0, 51817, 0, 51635, 0, 0, 51446, 0, 51519, 0}},
        {"group without the group tools", group, true, 0, Mode(L2),
         {57634, 51815, 0, 51817, 0, 51635, 0, 0, 51446, 0, 0}},
        {"groups container", container, true, 0, groupTools,
         {57634, 51815, 0, 51817, 0, 51635, 0, 0, 51446, 0, 51519, 0}},
        {"colour-temperature sequencer", sequencer, true, 1, Mode(L0),
         {51516, 57634, 51815, 0, 51817, 0, 51635, 0, 0, 51446}},
        {"sequencer, several selected", sequencer, false, 1, Mode(L0), {57634, 51815, 0, 0}},
        {"colour at the top user mode", colour, true, 1, Mode(L4),
         {57634, 51815, 0, 51817, 51933, 0, 51635, 0, 52041, 0, 51446, 0}},
        {"colour below the top user mode", colour, true, 1, Mode(L3),
         {57634, 51815, 0, 51817, 0, 51635, 0, 52041, 0, 51446, 0}},
        {"busy node", busyNode, true, 1, Mode(L0), {57634, 51815, 0, 51817, 51603, 0, 51635, 0, 0, 51446}},
        {"busy node, pickers hold the scene", busyNode, true, 1, scene, {57634, 51815, 0, 51817, 0, 0, 51446}},
        {"online hardware", online, true, 1, Mode(L0), {57634, 0, 51817, 0, 51605, 0, 51635, 0, 0, 51446}},
        {"online hardware being identified", online, true, 1, identifying, {0, 51602, 0, 51635, 0, 0, 51446}},
        {"live node marked missing", missing, true, 1, Mode(L0), {57634, 51815, 0, 51817, 0, 51635, 0, 0, 51446}},
        {"live DALI line at the top user mode", line, true, 1, Mode(L4, 1),
         {51604, 0, 51605, 0, 51875, 0, 51635, 0, 51522, 52041, 0, 51446, 0}},
        {"live DALI line, several selected", line, false, 1, Mode(L4, 1), {0}},
        {"emergency device present", emergency, true, 1, Mode(L0, 1),
         {0, 51605, 0, 51875, 51876, 51877, 51878, 51879, 51880, 51881, 0, 51635, 0, 0, 51446}},
        {"emergency device marked missing", emergencyGone, true, 1, Mode(L0, 1), {0, 51875, 0, 51635, 0, 0, 51446}},
        {"emergency device without tests", emergencyNoTests, true, 1, Mode(L0, 1),
         {0, 51605, 0, 51876, 51877, 51878, 51879, 51880, 51881, 0, 51635, 0, 0, 51446}},
        {"system root with root logic", root, true, 1, rootLogic, {0, 51635, 0, 0, 51446, 0, 51519, 51545, 0}},
        {"router without root logic", router, true, 1, Mode(L2, 1), {0, 51635, 0, 0, 51446, 0, 51519, 0}},
        {"matched pair", uploadPair, true, 1, Mode(L0, 1), {51705, 51710, 51711, 0, 0, 51446}},
        {"parent matched, node not", uploadUnmatched, true, 1, Mode(L0, 1), {51709, 0, 0, 51446}},
        {"node matched, parent not", partnerOnly, true, 1, Mode(L0, 1), {51446}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MenuItem> items = ItemsOf(c.facts, c.single, c.callerFlag, c.context);
        EXPECT_EQ(Ids(items), c.expected);
        for (const MenuItem& item : items) {
            // Separators are checked apart because their command id 0 has no entry in kTextOf.
            if (item.IsSeparator()) {
                EXPECT_EQ(item.textId, MenuItem::kLiteralText);
                continue;
            }
            // The lookup throws for a command that is not in kTextOf, so a new menu entry must be
            // added to that map as well as to the expected rows.
            EXPECT_EQ(item.textId, kTextOf.at(item.commandId)) << item.commandId;
            EXPECT_TRUE(item.enabled);
            EXPECT_FALSE(item.checked);
            EXPECT_EQ(item.controlType, MenuItem::kButton);
        }
    }
}

// The separators that depend on the list count what the caller put in before.
TEST_F(MenuHelperTest, SeparatorsCountTheCallersEntries)
{
    Facts logic;
    logic.logicKind = 1;
    // One entry from the caller is enough to change the result. For this logic node the menu adds
    // 51446 alone to an empty list, but two separators and 51446 to a list that already has an
    // entry.
    const std::vector<MenuItem> before = {MenuItem(51460, 965)};
    EXPECT_EQ(Ids(ItemsOf(logic, true, 0, Mode(L0, 1), before)), (std::vector<int32_t>{51460, 0, 0, 51446}));
    EXPECT_EQ(Ids(ItemsOf(logic, true, 0, Mode(L0, 1))), (std::vector<int32_t>{51446}));
    // With several nodes selected 51446 is gone too, and one separator after the caller's entry is
    // all that is added.
    EXPECT_EQ(Ids(ItemsOf(logic, false, 0, Mode(L0, 1), before)), (std::vector<int32_t>{51460, 0}));
}

TEST_F(MenuHelperTest, NullNodeIsReportedAndAddsNothing)
{
    std::vector<MenuItem> items = {MenuItem(51460, 965)};
    // The assert count is compared with its value before the call, so asserts counted earlier do
    // not matter.
    const size_t before = AllAsserts();
    CMenuHelper::GetNodeMenuItems(nullptr, true, items, 0, Mode(L4));
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_EQ(LinesContaining("MenuHelper").size(), 1u);
    // The caller's own entry must survive the refused call.
    EXPECT_EQ(Ids(items), (std::vector<int32_t>{51460}));
}

TEST_F(MenuHelperTest, ProcessContextReadsOptionsViewsAndClipboard)
{
    EXPECT_FALSE(CMenuHelper::Context::FromProcess().clipboardHasData);
    bool copied = false;
    // The lambda reads the local variable by reference. Flipping it between two FromProcess calls
    // shows that the query is asked again for each context.
    CMenuHelper::SetClipboardQuery([&copied] { return copied; });
    EXPECT_FALSE(CMenuHelper::Context::FromProcess().clipboardHasData);
    copied = true;
    EXPECT_TRUE(CMenuHelper::Context::FromProcess().clipboardHasData);

    GetGridViewState().sceneContextFlag = true;
    GetGridViewState().identifyState = 1;
    GetSystemOptions().SetMorePreferences(kBit16 | kBit19);
    const CMenuHelper::Context context = CMenuHelper::Context::FromProcess();
    EXPECT_TRUE(context.sceneContext);
    EXPECT_EQ(context.identifyState, 1u);
    // Equality, not a bit test: the option word must arrive whole, with no bit added or lost.
    EXPECT_EQ(context.optionWord1, kBit16 | kBit19);
}

// References resolve under the global system lock; each node that is still
// alive adds its entries to the shared list as a single selection, not from a
// tree; one that has gone is reported and adds nothing.
TEST_F(MenuHelperTest, ReferencesGiveTheEntriesOfTheNodesStillAlive)
{
    CMenuHelper::SetClipboardQuery([] { return true; });
    Branch parent(1);
    StandInNode* group = Place<StandInNode>(&parent, kGroupKind, 2);
    ASSERT_NE(group, nullptr);
    uint32_t live = 0;
    uint32_t gone = 0;
    {
        // Declared before the guard, so at the end of the block the lock is released first and the
        // node is destroyed after it. From then on its reference points to nothing.
        auto lost = std::make_unique<StandInNode>(kGroupKind, 4);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        live = ObjectRefs::RefFor(group);
        gone = ObjectRefs::RefFor(lost.get());
    }
    // The expected list is built by the direct call with the same starting entry and the same
    // process context, so the two lists can be compared whole.
    std::vector<MenuItem> expected = {MenuItem(51460, 965)};
    CMenuHelper::GetNodeMenuItems(group, true, expected, 0, CMenuHelper::Context::FromProcess());
    // The group is renamed: the references are not from a tree.
    ASSERT_NE(std::find(expected.begin(), expected.end(), MenuItem(51817, 595)), expected.end());

    ContextMenuItems() = {MenuItem(51460, 965)};
    const size_t before = AllAsserts();
    // The dead reference comes first, which shows that it does not stop the live one after it from
    // being handled.
    CMenuHelper::GetMenuItems({gone, live});
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_EQ(ContextMenuItems(), expected);
    // The lock is free again.
    EXPECT_FALSE(CXNode::GetGlobalLock().IsHeldByCurrentThread());
    // The shared list is not part of what TearDown resets, so the test empties it itself.
    ContextMenuItems().clear();
}

} // namespace

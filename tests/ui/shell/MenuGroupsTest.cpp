/*
 * Checks which items a menu's placeholder id expands to for a given program state. A test fills a
 * MenuGroupState by hand, passes it with the id to CMenuGroups::Items and compares the command
 * ids, in which 0 stands for a separator. Where grouping matters, the list also goes through
 * CMenuBuilder, since that is where separators turn into group starts. No value from Items differs
 * from an empty list: the first means that no list was built, the second that the group has
 * nothing to show. Tests that expect a logged assertion start the log capture before they ask for
 * the items.
 */
#include "ui/shell/MenuGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "ui/shell/ControlView.h"
#include "ui/shell/MenuBuilder.h"

namespace {

// User levels are single bits in rising order, so a higher level is also the larger number. The
// expectations below treat a level as a threshold: what appears at L1 is still there at L4.
constexpr uint32_t L0 = 0x1000000, L1 = 0x2000000, L2 = 0x4000000, L3 = 0x8000000, L4 = 0x10000000;
// Bits of optionWord1. In the tables below bit 18 opens further logic entries on a root, and bit
// 19 opens the group entries.
constexpr uint32_t kBit18 = 1u << 18, kBit19 = 1u << 19;
// These are flags of the selected node and go into selectedFlags, not into optionWord1.
constexpr uint32_t kDesign = 1u << 2, kDesignOnly = 1u << 23;

std::string Title(int32_t id) { return "T" + std::to_string(id); }

// A missing list is recorded as a failure and replaced by an empty one, so the caller can go on
// without reading an empty optional. Tests that expect no value have to call CMenuGroups::Items
// themselves.
std::vector<MenuItem> ItemsOf(int32_t id, const MenuGroupState& state)
{
    std::optional<std::vector<MenuItem>> items = CMenuGroups::Items(id, state);
    EXPECT_TRUE(items.has_value()) << id;
    return items.value_or(std::vector<MenuItem>{});
}

// Command ids in order, 0 for a separator.
std::vector<int32_t> Ids(const std::vector<MenuItem>& items)
{
    std::vector<int32_t> ids;
    for (const MenuItem& item : items)
        ids.push_back(item.commandId);
    return ids;
}

// Command ids in order, without the separators.
std::vector<int32_t> CommandIds(const std::vector<MenuItem>& items)
{
    std::vector<int32_t> ids;
    for (const MenuItem& item : items)
        if (!item.IsSeparator())
            ids.push_back(item.commandId);
    return ids;
}

bool Contains(const std::vector<MenuItem>& items, int32_t id)
{
    return std::any_of(items.begin(), items.end(), [id](const MenuItem& item) { return item.commandId == id; });
}

// The result points into the caller's vector. Keep the list in a variable while the pointer is in
// use; a temporary list would leave it dangling.
const MenuItem* Find(const std::vector<MenuItem>& items, int32_t id)
{
    for (const MenuItem& item : items)
        if (item.commandId == id)
            return &item;
    return nullptr;
}

// The command ids that start a group once the list is shown.
std::vector<int32_t> GroupStarts(const std::vector<MenuItem>& items)
{
    std::vector<int32_t> starts;
    // Going through the builder checks what the user sees and not the raw separators. A list such
    // as 51506, 0, 0, 57665 has two separators in a row but gives a single start, at 57665.
    for (const MenuEntry& entry : CMenuBuilder::Build(items, Title))
        if (entry.beginGroup)
            starts.push_back(entry.commandId);
    return starts;
}

size_t AssertsFrom(const std::string& module)
{
    // The module's name is part of the searched text, so assertions logged by other modules do not
    // count.
    return LinesContaining("Assert in file " + module + " line").size();
}

// --- dispatch ---------------------------------------------------------------

TEST(MenuGroups, EachPlaceholderGivesItsGroup)
{
    struct Case {
        int32_t placeholder;
        int32_t firstCommand; // the first entry that is not a separator
    };
    // The state is filled so that each group below has at least one command. The language and
    // history lists need an element, the simulate group needs a live node of family 3, and the
    // logic group takes its router entries from sub family 3. The edit group gets no pane items
    // and so answers with its disabled entry 51804.
    MenuGroupState state;
    state.hasSelectedNode = true;
    state.selectedFamily = 3;
    state.selectedSubFamily = 3;
    state.selectedLive = true;
    state.languages = {{51404, "English"}};
    state.historyPaneItems = {MenuItem(55003, std::string("History 1"))};
    const Case cases[] = {
        {52007, 51501}, {51516, 51804}, {51886, 51452}, {51503, 51700}, {52008, 51889}, {52015, 51916},
        {52009, 51861}, {51920, 51540}, {51533, 51533}, {51559, 51404}, {51518, 55003}, {51556, 51928},
        {51461, 51631}, {51529, 51913}, {51519, 51934}, {51545, 51961}, {51560, 52043},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CMenuGroups::IsPlaceholder(c.placeholder)) << c.placeholder;
        const std::vector<MenuItem> items = ItemsOf(c.placeholder, state);
        // Some groups open with a separator, the language and simulate ones among them, so the
        // first element of the list is not necessarily a command.
        const auto first =
            std::find_if(items.begin(), items.end(), [](const MenuItem& item) { return !item.IsSeparator(); });
        // Has to be fatal, because the next line dereferences the iterator.
        ASSERT_NE(first, items.end()) << c.placeholder;
        EXPECT_EQ(first->commandId, c.firstCommand) << c.placeholder;
    }
}

TEST(MenuGroups, InsertContextAndUnknownIdsAreNotBuiltHere)
{
    // 51517 is a nested group to the menu builder but has no list here. 51804 is the command of
    // the disabled edit entry, which shows that a command inside a group is not itself a
    // placeholder.
    for (const int32_t id : {51517, 51521, 0, -1, 51500, 51804}) {
        EXPECT_FALSE(CMenuGroups::IsPlaceholder(id)) << id;
        EXPECT_FALSE(CMenuGroups::Items(id, MenuGroupState{}).has_value()) << id;
    }
}

// --- File -------------------------------------------------------------------

struct FileCase {
    // When live is false, the mode and the flag have no effect: the list holds 51506 in place of
    // the live entries, even with both set to 1.
    const char* name;
    bool live;
    int32_t applicationMode;
    int32_t operationFlag;
    std::vector<int32_t> ids;
};

class MenuGroupsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(MenuGroupsFile, LiveSwitchesFollowTheLocalNodeAndModes)
{
    // The mode and the flag are read independently. Mode 1 gives 51507 and the other modes tested
    // give 51508; flag 1 gives 51509 and flag 0 gives 51510.
    const FileCase& c = GetParam();
    MenuGroupState state;
    state.localNodeLive = c.live;
    state.liveApplicationMode = c.applicationMode;
    state.liveOperationFlag = c.operationFlag;
    EXPECT_EQ(Ids(ItemsOf(52007, state)), c.ids);
}

// The two zeros before 57665 enclose the place of the recent files. No names are set here, so the
// separators meet. LiveMode2Flag1 shows that mode 2 is handled like mode 0, not like mode 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, MenuGroupsFile,
    ::testing::Values(
        FileCase{"Offline", false, 1, 1, {51501, 51502, 51504, 51505, 51558, 0, 51506, 0, 0, 57665}},
        FileCase{"LiveMode1Flag1", true, 1, 1,
                 {51501, 51502, 51504, 51505, 51558, 0, 51513, 0, 51507, 51509, 0, 0, 57665}},
        FileCase{"LiveMode0Flag0", true, 0, 0,
                 {51501, 51502, 51504, 51505, 51558, 0, 51513, 0, 51508, 51510, 0, 0, 57665}},
        FileCase{"LiveMode2Flag1", true, 2, 1,
                 {51501, 51502, 51504, 51505, 51558, 0, 51513, 0, 51508, 51509, 0, 0, 57665}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(MenuGroupsFile, RecentFilesAreNumberedByTheirPlaceAndEmptyNamesSkipped)
{
    MenuGroupState state;
    // The empty name in the middle keeps its place in the count: the third name gets id 57616 + 2
    // = 57618 and the number 3, and 57617 stays unused. The percent sign checks that a file name
    // is not treated as a format string.
    state.recentFileDisplayNames = {"Hall.tessary", "", "designs/100% Stage.tessary"};
    const std::vector<MenuItem> items = ItemsOf(52007, state);
    const MenuItem* first = Find(items, 57616);
    const MenuItem* third = Find(items, 57618);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(Contains(items, 57617));
    EXPECT_EQ(first->textId, MenuItem::kLiteralText);
    EXPECT_EQ(first->text, "1 Hall.tessary");
    EXPECT_EQ(third->text, "3 designs/100% Stage.tessary");
    // With names present, the separators around them give two starts: one at the first file and
    // one at the exit entry.
    EXPECT_EQ(GroupStarts(items), (std::vector<int32_t>{51506, 57616, 57665}));
}

TEST(MenuGroupsFile, AnEmptyRecentListGivesOneGroupStartBeforeExit)
{
    const std::vector<MenuEntry> entries = CMenuBuilder::Build(ItemsOf(52007, MenuGroupState{}), Title);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().commandId, 57665);
    EXPECT_TRUE(entries.back().beginGroup);
    // The two starts are 51506 and 57665. The doubled separator left by the empty recent list must
    // not add a third.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const MenuEntry& e) { return e.beginGroup; }), 2);
}

TEST(MenuGroupsFile, NoRecentListIsReportedAndTheRestShown)
{
    CaptureLog();
    MenuGroupState state;
    // A name is supplied on purpose: once the list is flagged as missing, the name must not show.
    // The failure is logged once and costs just the recent files, so the exit entry is still
    // there.
    state.hasRecentFileList = false;
    state.recentFileDisplayNames = {"Hall.tessary"};
    const std::vector<MenuItem> items = ItemsOf(52007, state);
    EXPECT_FALSE(Contains(items, 57616));
    EXPECT_TRUE(Contains(items, 57665));
    EXPECT_EQ(AssertsFrom("ControlFile"), 1u);
}

// --- Edit and History ---------------------------------------------------------

TEST(MenuGroupsEdit, TheActivePaneSuppliesTheItemsElseOneDisabledEntry)
{
    // The list holds a separator and a checked but disabled item, so comparing it with the result
    // shows that the pane's items come through in order and with their states.
    const std::vector<MenuItem> paneItems = {MenuItem(57632, 100), MenuItem::Separator(),
                                             MenuItem(57634, 101, MenuItem::kButton, true, false)};
    const std::vector<MenuItem> none = {MenuItem::Disabled(51804, 596)};
    struct Case {
        const char* name;
        bool busy;
        bool hasPane;
        std::vector<MenuItem> paneItems;
        std::optional<std::vector<MenuItem>> expected;
    };
    // A pane without items and no pane at all end in the same disabled entry; the row without a
    // pane has items set to show that they are ignored. While busy there is no list at all,
    // whatever the pane offers.
    const Case cases[] = {
        {"pane with items", false, true, paneItems, paneItems},
        {"pane appends nothing", false, true, {}, none},
        {"no pane", false, false, paneItems, none},
        {"busy with pane", true, true, paneItems, std::nullopt},
        {"busy without pane", true, false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        MenuGroupState state;
        state.busy = c.busy;
        state.hasActivePane = c.hasPane;
        state.activePaneEditItems = c.paneItems;
        // Asks Items directly, because ItemsOf would report the missing list of the busy rows as a
        // failure.
        EXPECT_EQ(CMenuGroups::Items(51516, state), c.expected) << c.name;
    }
    EXPECT_FALSE(none[0].enabled);
}

TEST(MenuGroupsHistory, OpenHistoryPanesElseOneDisabledEntry)
{
    const std::vector<MenuItem> panes = {MenuItem(55003, std::string("Hall history")),
                                         MenuItem(55004, std::string("Stage history"))};
    const std::vector<MenuItem> none = {MenuItem::Disabled(51805, 960)};
    struct Case {
        const char* name;
        bool hasFrame;
        std::vector<MenuItem> panes;
        std::vector<MenuItem> expected;
        size_t asserts;
    };
    // Without a frame the supplied panes are ignored and an assertion is logged, yet the disabled
    // entry still appears. Having no open pane is an ordinary case and logs nothing.
    const Case cases[] = {
        {"panes open", true, panes, panes, 0},
        {"none open", true, {}, none, 0},
        {"no frame", false, panes, none, 1},
    };
    for (const Case& c : cases) {
        CaptureLog();
        MenuGroupState state;
        state.hasFrame = c.hasFrame;
        state.historyPaneItems = c.panes;
        EXPECT_EQ(ItemsOf(51518, state), c.expected) << c.name;
        EXPECT_EQ(AssertsFrom("ControlHistory"), c.asserts) << c.name;
    }
}

// --- View, Tools, Window, User Mode, Language ---------------------------------

TEST(MenuGroupsView, ConsoleFollowsTheCurrentLevelRouterFilesTheLevelAtMenuBuild)
{
    struct Case {
        uint32_t userMode;
        uint32_t atMenuBuild;
        bool console;
        bool routerFiles;
    };
    // The console needs a current level of at least L2. The router files need at least L3 at the
    // time the menu was built, whatever the level is now: {L4, L2} shows just the console, {L0,
    // L4} just the router files.
    const Case cases[] = {
        {L0, L0, false, false}, {L1, L0, false, false}, {L2, L0, true, false},
        // Raised after the main menu was built: the console shows at once, the router files do not.
        {L3, L0, true, false},  {L4, L2, true, false},  {L3, L3, true, true},
        // Lowered after the build: the router files stay, the console goes.
        {L0, L4, false, true},
    };
    for (const Case& c : cases) {
        MenuGroupState state;
        state.userMode = c.userMode;
        state.userModeAtMenuBuild = c.atMenuBuild;
        const std::vector<MenuItem> items = ItemsOf(51886, state);
        EXPECT_EQ(Contains(items, 51471), c.console) << std::hex << c.userMode << " " << c.atMenuBuild;
        EXPECT_EQ(Contains(items, 51476), c.routerFiles) << std::hex << c.userMode << " " << c.atMenuBuild;
        if (c.routerFiles) {
            // When present, the router files come last, with their own separator directly before
            // them.
            EXPECT_EQ(items.back().commandId, 51476);
            EXPECT_TRUE(items[items.size() - 2].IsSeparator());
        }
    }
}

TEST(MenuGroupsView, TheFilterEntryIsAPopupFilledByTheFilterGroup)
{
    const std::vector<MenuItem> items = ItemsOf(51886, MenuGroupState{});
    const MenuItem* filter = Find(items, CControlView::kFilterPopup);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->controlType, MenuItem::kPopup);
    EXPECT_EQ(filter->textId, 1983);
    const std::vector<MenuEntry> entries = CMenuBuilder::Build(items, Title);
    // The popup type has to survive the builder too, since the shown menu is made from the entries
    // and not from the items.
    const auto shown = std::find_if(entries.begin(), entries.end(),
                                    [](const MenuEntry& e) { return e.commandId == CControlView::kFilterPopup; });
    ASSERT_NE(shown, entries.end());
    EXPECT_EQ(shown->controlType, MenuItem::kPopup);
    // The popup's command id is also a placeholder: asking for its items gives the content of the
    // submenu.
    EXPECT_EQ(Ids(ItemsOf(CControlView::kFilterPopup, MenuGroupState{})),
              (std::vector<int32_t>{51631, 51632, 51633, 51634}));
    // Separators are part of this loop as well, so they too have to carry the button type.
    for (const MenuItem& item : items) {
        if (item.commandId != CControlView::kFilterPopup) {
            EXPECT_EQ(item.controlType, MenuItem::kButton) << item.commandId;
        }
    }
}

TEST(MenuGroupsTools, NetworkInterfacesFromTheSecondLevel)
{
    // From L1 on, 51941 is added together with a separator of its own, which keeps 51530 in a
    // group apart. L4 stands for the levels above and gives the same list as L1.
    const std::vector<int32_t> base = {51889, 51888, 51890, 51893, 0, 51530};
    const std::vector<int32_t> raised = {51889, 51888, 51890, 51893, 0, 51941, 0, 51530};
    for (const auto& [mode, ids] : {std::pair{L0, base}, std::pair{L1, raised}, std::pair{L4, raised}}) {
        MenuGroupState state;
        state.userMode = mode;
        EXPECT_EQ(Ids(ItemsOf(52008, state)), ids) << std::hex << mode;
    }
}

TEST(MenuGroupsWindow, SwitchesShowWhatIsVisibleWhenTheToolbarExists)
{
    struct Case {
        bool hasFrame;
        bool hasToolbar;
        bool toolbarVisible;
        bool statusBarVisible;
        bool toolbarChecked;
        bool statusBarChecked;
    };
    // Both check marks need a frame and a toolbar. The row with a frame but no toolbar leaves even
    // the visible status bar unchecked, so that mark does not depend on the status bar alone.
    const Case cases[] = {
        {true, true, true, true, true, true},    {true, true, false, true, false, true},
        {true, true, true, false, true, false},  {true, true, false, false, false, false},
        {true, false, true, true, false, false}, {false, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        MenuGroupState state;
        state.hasFrame = c.hasFrame;
        state.hasToolbar = c.hasToolbar;
        state.toolbarVisible = c.toolbarVisible;
        state.statusBarVisible = c.statusBarVisible;
        const std::vector<MenuItem> items = ItemsOf(52009, state);
        // The ids are the same in each row: the state changes the check marks and does not remove
        // entries.
        EXPECT_EQ(Ids(items), (std::vector<int32_t>{51861, 0, 51854, 59392, 59393}));
        ASSERT_NE(Find(items, 59392), nullptr);
        EXPECT_EQ(Find(items, 59392)->checked, c.toolbarChecked);
        EXPECT_EQ(Find(items, 59393)->checked, c.statusBarChecked);
        EXPECT_FALSE(Find(items, 51861)->checked);
    }
}

TEST(MenuGroupsUserMode, UpperLevelsOnlyOnNamedMachines)
{
    struct Case {
        bool development;
        bool brenik;
        std::vector<int32_t> ids;
    };
    // The second flag adds 51931, and the first adds 51931 and 51932. With both set the result is
    // that of the first, without a doubled 51931.
    const Case cases[] = {
        {false, false, {51928, 51929, 51930}},
        {false, true, {51928, 51929, 51930, 51931}},
        {true, false, {51928, 51929, 51930, 51931, 51932}},
        {true, true, {51928, 51929, 51930, 51931, 51932}},
    };
    for (const Case& c : cases) {
        MenuGroupState state;
        state.developmentMachine = c.development;
        state.brenikMachine = c.brenik;
        EXPECT_EQ(Ids(ItemsOf(51556, state)), c.ids) << c.development << c.brenik;
    }
}

TEST(MenuGroupsLanguage, OneLiteralEntryPerLanguageInIdOrder)
{
    MenuGroupState state;
    // Given out of order, so that the ascending ids in the result show that the group orders them.
    state.languages = {{51405, "Deutsch"}, {51404, "English"}, {51406, "Français"}};
    const std::vector<MenuItem> items = ItemsOf(51559, state);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].IsSeparator());
    EXPECT_EQ(Ids(items), (std::vector<int32_t>{0, 51404, 51405, 51406}));
    EXPECT_EQ(items[1].text, "English");
    EXPECT_EQ(items[3].text, "Français");
    EXPECT_EQ(items[3].textId, MenuItem::kLiteralText);
    // The leading separator of the list turns into the group start on the first language, 51404.
    EXPECT_EQ(GroupStarts(items), std::vector<int32_t>{51404});
}

TEST(MenuGroupsDev, CaptionsAreLiteralExceptTheEmergencySchedules)
{
    const std::vector<MenuItem> items = ItemsOf(51920, MenuGroupState{});
    ASSERT_EQ(items.size(), 8u);
    for (const MenuItem& item : items) {
        // 51914 is the one entry captioned through a text id; the others have to bring their own
        // text, so an empty one would show as a blank line in the menu.
        if (item.commandId == 51914) {
            EXPECT_EQ(item.textId, 421);
        } else {
            EXPECT_FALSE(item.text.empty()) << item.commandId;
        }
    }
    EXPECT_EQ(Find(items, 51832)->text, "Ethernet Test...");
}

// --- nested groups ------------------------------------------------------------

MenuGroupState SelectedNode(int32_t family, int32_t subFamily = 0, bool live = false, uint32_t flags = 0)
{
    // The remaining fields keep their defaults, among them a present frame and a state that is
    // neither busy nor in live mode 1. A test of those conditions sets them afterwards.
    MenuGroupState state;
    state.hasSelectedNode = true;
    state.selectedFamily = family;
    state.selectedSubFamily = subFamily;
    state.selectedLive = live;
    state.selectedFlags = flags;
    return state;
}

TEST(MenuGroupsNested, GuardShowsOneDisabledEntryWhileBusyOrLive)
{
    struct Case {
        bool busy;
        int32_t liveMode;
        MenuItem expected;
    };
    const Case cases[] = {
        {true, 1, MenuItem::Disabled(51873, 1003)},
        {true, 0, MenuItem::Disabled(51874, 1004)},
        {false, 1, MenuItem::Disabled(51860, 597)},
    };
    for (const int32_t group : {51529, 51519, 51545, 51560}) {
        for (const Case& c : cases) {
            // A live node of family 3 with both option bits gives each of the four groups entries
            // to show. The guard has to win over them, so the result must be exactly its one
            // disabled item.
            MenuGroupState state = SelectedNode(3, 1, true);
            state.optionWord1 = kBit18 | kBit19;
            state.busy = c.busy;
            state.liveApplicationMode = c.liveMode;
            EXPECT_EQ(ItemsOf(group, state), std::vector<MenuItem>{c.expected}) << group;
        }
    }
}

TEST(MenuGroupsNested, MissingFrameIsReportedAndGivesNothing)
{
    const struct {
        int32_t group;
        const char* module;
    } cases[] = {{51529, "ControlDevelopment"}, {51519, "ControlGroups"}, {51545, "ControlLogic"},
                 {51560, "ControlSimulate"}};
    for (const auto& c : cases) {
        CaptureLog();
        // The node would give entries in these groups, so an empty result comes from the missing
        // frame alone. ItemsOf also checks that the answer is an empty list and not a missing one,
        // as it would be for an unknown id.
        MenuGroupState state = SelectedNode(3, 1, true);
        state.hasFrame = false;
        EXPECT_TRUE(ItemsOf(c.group, state).empty()) << c.group;
        EXPECT_EQ(AssertsFrom(c.module), 1u) << c.group;
    }
}

TEST(MenuGroupsNested, CaptionsAreTheLanguageCaptionPartWithoutHoverText)
{
    MenuGroupState state = SelectedNode(3, 3, true);
    // The separators in these lists pass through the same checks, so they too have to count as
    // literal, enabled and unchecked.
    for (const int32_t group : {51529, 51545, 51560}) {
        for (const MenuItem& item : ItemsOf(group, state)) {
            EXPECT_EQ(item.textId, MenuItem::kLiteralText) << item.commandId;
            EXPECT_TRUE(item.enabled);
            EXPECT_FALSE(item.checked);
        }
    }
    const std::vector<MenuItem> simulate = ItemsOf(51560, state);
    // Index 0 is the separator in front of the two commands, so the captions are read from 1 and
    // 2. The size check has to be fatal to keep those reads in range.
    ASSERT_EQ(simulate.size(), 3u);
    EXPECT_EQ(simulate[1].text, CMenuBuilder::LanguageTitle(2616));
    EXPECT_EQ(simulate[2].text, CMenuBuilder::LanguageTitle(2617));
}

// The ids leave out separators; groupStarts then tells which of the ids have one in front of them,
// as seen after the builder.
struct NestedCase {
    const char* name;
    MenuGroupState state;
    std::vector<int32_t> ids;
    std::vector<int32_t> groupStarts;
};

// Works on its own copy of the state and sets the user level each time. Without a third argument
// the level becomes L0, even if the state passed in had another.
MenuGroupState With(MenuGroupState state, uint32_t options, uint32_t userMode = L0)
{
    state.optionWord1 = options;
    state.userMode = userMode;
    return state;
}

class MenuGroupsDevelopment : public ::testing::TestWithParam<NestedCase> {};

TEST_P(MenuGroupsDevelopment, ItemsFollowTheSelectedNode)
{
    const NestedCase& c = GetParam();
    const std::vector<MenuItem> items = ItemsOf(51529, c.state);
    EXPECT_EQ(CommandIds(items), c.ids);
    EXPECT_EQ(GroupStarts(items), c.groupStarts);
}

// A selected node adds 52037 and 51801, and family 3 also adds 51958. The live root and the live
// router add 52043 and 52044, the live root 52040 as well, while the live node of family 12 adds
// none of these. 51871 is not among the starts because it shares the group of the entry before it.
INSTANTIATE_TEST_SUITE_P(
    Nodes, MenuGroupsDevelopment,
    ::testing::Values(
        NestedCase{"NoNode", MenuGroupState{}, {51913, 51959, 51871, 52013, 52039}, {51913, 51959, 52013, 52039}},
        NestedCase{"OfflineRoot",
                   SelectedNode(3),
                   {51913, 51959, 52037, 51801, 51871, 52013, 51958, 52039},
                   {51913, 51959, 52037, 51801, 52013, 51958, 52039}},
        NestedCase{"LiveRoot",
                   SelectedNode(3, 1, true),
                   {51913, 51959, 52037, 52043, 52044, 52040, 51801, 51871, 52013, 51958, 52039},
                   {51913, 51959, 52037, 52043, 52040, 51801, 52013, 51958, 52039}},
        NestedCase{"LiveRouter",
                   SelectedNode(17, 3, true),
                   {51913, 51959, 52037, 52043, 52044, 51801, 51871, 52013, 52039},
                   {51913, 51959, 52037, 52043, 51801, 52013, 52039}},
        NestedCase{"LiveGroup",
                   SelectedNode(12, 0, true),
                   {51913, 51959, 52037, 51801, 51871, 52013, 52039},
                   {51913, 51959, 52037, 51801, 52013, 52039}}),
    [](const ::testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

class MenuGroupsGroups : public ::testing::TestWithParam<NestedCase> {};

TEST_P(MenuGroupsGroups, ItemsFollowFamilyOptionFlagsAndLevel)
{
    const NestedCase& c = GetParam();
    const std::vector<MenuItem> items = ItemsOf(51519, c.state);
    EXPECT_EQ(CommandIds(items), c.ids);
    // A list can hold entries and still have no group start: the rows for families 11 and 12
    // expect an empty groupStarts.
    if (!items.empty()) {
        EXPECT_EQ(GroupStarts(items), c.groupStarts);
    }
}

// Families 3 and 17 show 51934 even with the option clear; the rest needs bit 19. The design flag
// removes 52033 and adds 52012 for families 11 and 3, but not for 12, and kDesignOnly takes 52012
// away again. L4 adds 52016 and 52010, and for family 3 also 52014; DesignRoot at L3 shows that
// the level below is not enough. ContainerOptionClear sets bit 18 to prove that the other option
// bit does not open the list.
INSTANTIATE_TEST_SUITE_P(
    Nodes, MenuGroupsGroups,
    ::testing::Values(
        NestedCase{"NoNode", With(MenuGroupState{}, kBit19, L4), {}, {}},
        NestedCase{"GroupOptionClear", With(SelectedNode(12), 0, L4), {}, {}},
        NestedCase{"ContainerOptionClear", With(SelectedNode(11, 0, false, kDesign), kBit18, L4), {}, {}},
        NestedCase{"OtherFamily", With(SelectedNode(5), kBit19, L4), {}, {}},
        NestedCase{"Group", With(SelectedNode(12), kBit19), {52033, 52035, 52034, 52036}, {}},
        NestedCase{"DesignGroup", With(SelectedNode(12, 0, false, kDesign), kBit19), {52035, 52034, 52036}, {}},
        NestedCase{"DesignContainer", With(SelectedNode(11, 0, false, kDesign), kBit19),
                   {52035, 52034, 52036, 52012}, {}},
        NestedCase{"Container", With(SelectedNode(11), kBit19), {52033, 52035, 52034, 52036}, {}},
        NestedCase{"RootOptionClear", With(SelectedNode(3), 0, L4), {51934}, {51934}},
        NestedCase{"Router", With(SelectedNode(17), kBit19), {51934, 52033, 52035, 52034, 52036}, {51934}},
        NestedCase{"DesignRoot", With(SelectedNode(3, 1, false, kDesign), kBit19, L3),
                   {51934, 52035, 52034, 52036, 52012}, {51934}},
        NestedCase{"DesignOnlyRoot", With(SelectedNode(3, 1, false, kDesign | kDesignOnly), kBit19),
                   {51934, 52035, 52034, 52036}, {51934}},
        NestedCase{"RootTopLevel", With(SelectedNode(3), kBit19, L4),
                   {51934, 52033, 52035, 52034, 52036, 52016, 52010, 52014}, {51934, 52016, 52014}},
        NestedCase{"RouterTopLevel", With(SelectedNode(17), kBit19, L4),
                   {51934, 52033, 52035, 52034, 52036, 52016, 52010}, {51934, 52016}}),
    [](const ::testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

TEST(MenuGroupsGroups, ClusterCheckCaptionFollowsTheRootsCheckData)
{
    for (const bool hasData : {false, true}) {
        // 52014 appears just for family 3 with bit 19 at L4, so the state has to meet all three
        // before its caption can be compared.
        MenuGroupState state = With(SelectedNode(3), kBit19, L4);
        state.rootHasGroupClusterCheckData = hasData;
        const std::vector<MenuItem> items = ItemsOf(51519, state);
        const MenuItem* check = Find(items, 52014);
        // Fatal, because the caption is read through this pointer.
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text,
                  hasData ? "Clear Groups Cluster Memeberships data" : "Check Groups Cluster Memeberships");
    }
}

class MenuGroupsLogic : public ::testing::TestWithParam<NestedCase> {};

TEST_P(MenuGroupsLogic, ItemsFollowSubFamilyOptionAndLevel)
{
    const NestedCase& c = GetParam();
    const std::vector<MenuItem> items = ItemsOf(51545, c.state);
    EXPECT_EQ(CommandIds(items), c.ids);
    if (!items.empty()) {
        EXPECT_EQ(GroupStarts(items), c.groupStarts);
    }
}

// The entries a node of sub family 3 gets, in menu order. The second group starts at 51971. A root
// with the option set shows the same entries ahead of its own.
const std::vector<int32_t> kRouterLogic = {51961, 51972, 51973, 51960, 51971, 51968, 51969, 51970};

// Takes the first list by value and appends to that copy, so the shared kRouterLogic stays
// unchanged.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sub family 3 gives the router entries whatever the option and level. Sub family 1 gives 51966
// alone until bit 18 is set, even at L4. With the bit, the router entries come first, 51963 to
// 51965 follow 51966, and from L3 the four entries starting at 51977 are added. Sub family 5 gives
// nothing, even with the bit at L4.
INSTANTIATE_TEST_SUITE_P(
    Nodes, MenuGroupsLogic,
    ::testing::Values(
        NestedCase{"NoNode", With(MenuGroupState{}, kBit18, L4), {}, {}},
        NestedCase{"Router", With(SelectedNode(17, 3), 0), kRouterLogic, {51971}},
        NestedCase{"RouterTopLevel", With(SelectedNode(17, 3), kBit18, L4), kRouterLogic, {51971}},
        NestedCase{"RootOptionClear", With(SelectedNode(3, 1), 0, L4), {51966}, {51966}},
        NestedCase{"RootOption", With(SelectedNode(3, 1), kBit18, L2),
                   Join(kRouterLogic, {51966, 51963, 51964, 51965}), {51971, 51966}},
        NestedCase{"RootOptionL3", With(SelectedNode(3, 1), kBit18, L3),
                   Join(kRouterLogic, {51966, 51963, 51964, 51965, 51977, 51974, 51975, 51976}),
                   {51971, 51966, 51977}},
        NestedCase{"OtherSubFamily", With(SelectedNode(12, 5), kBit18, L4), {}, {}}),
    [](const ::testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

TEST(MenuGroupsSimulate, OnlyForALiveSystemRoot)
{
    struct Case {
        const char* name;
        MenuGroupState state;
        std::vector<int32_t> ids;
    };
    // The live router gets nothing here, although the development group offers it the same two
    // commands, 52043 and 52044. A node that does not qualify gives an empty list without the
    // leading separator.
    const Case cases[] = {
        {"live root", SelectedNode(3, 1, true), {0, 52043, 52044}},
        {"offline root", SelectedNode(3, 1, false), {}},
        {"live router", SelectedNode(17, 3, true), {}},
        {"no node", MenuGroupState{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(ItemsOf(51560, c.state)), c.ids) << c.name;
}

} // namespace

/*
 * These tests drive the room partition wizard through its page states alone, with no page window.
 * Each one picks a layout, fills the rooms, conditions or areas of the page that follows, calls
 * OnWizardNext and then checks the button word, the order of the pages and the area model.
 * ChooseLayout has to run before a later page is looked up, because Next on the layout page
 * decides which pages the wizard holds. The wizard and its area model are the shared state, and
 * several tests build a new wizard for each case to start clean.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "tests/ui/wizards/WizardPagesTest.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/wizards/WizardAreaLinkState.h"
#include "ui/wizards/WizardRoomPartition2RoomState.h"
#include "ui/wizards/WizardRoomPartition3RoomState.h"
#include "ui/wizards/WizardRoomPartitionGroupSelectState.h"
#include "ui/wizards/WizardRoomPartitionSelectionState.h"

namespace {

using K = WizardPageKind;
using P = CWizardPageState;
using Rooms = CWizardRoomPartitionRoomsState;
using Select = CWizardRoomPartitionSelectionState;
using Custom = CWizardRoomPartitionGroupSelectState;
using Kinds = std::vector<K>;

// Adds named rooms, two conditions and a ready wizard to the sample design. A page reference taken
// from the wizard lasts only until the wizard is replaced or another layout is chosen, since both
// can destroy the page.
class WizardRoomPartitionPagesTest : public WizardPagesTest {
protected:
    // The base SetUp comes first, because the helpers below write into the design it prepares.
    void SetUp() override
    {
        WizardPagesTest::SetUp();
        // Seven rooms with the common start "Room 1"; the filter tests count on exactly these. In
        // the pick lists the label carries the number as well, as in "Room 12 (12)".
        for (uint32_t room = 11; room <= 17; ++room)
            NamedGroup(room, "Room " + std::to_string(room));
        // Condition returns the list value, not the reference number: 7 gives 8 here and 8 gives 9
        // below.
        first = Condition(40, "Partition A", 7);
        second = Condition(41, "Partition B", 8);
        wizard = Wizard(RoomPartition);
    }

    // Looked up at each call, so it follows the wizard when a test replaces it.
    Select& Layout() { return *Page<Select>(*wizard, K::RoomPartitionSelection); }

    // The layout button pressed, and Next with it.
    void ChooseLayout(int32_t layout)
    {
        Select& page = Layout();
        page.OnSetActive();
        // Holds on a return visit too: activating the page starts again from Back alone, and Next
        // needs a new press of a layout button.
        EXPECT_EQ(page.GetButtons(), P::kBack);
        page.ChooseLayout(layout);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(page.OnWizardNext(), P::kGoOn);
    }

    // Returns the two-room or the three-room page through their common base and activates it,
    // which fills its lists. The kind must belong to the layout chosen before.
    Rooms& RoomsPage(K kind)
    {
        Rooms* page = Page<Rooms>(*wizard, kind);
        // EXPECT, because ASSERT returns without a value and would not compile in a function that
        // returns a reference.
        EXPECT_NE(page, nullptr);
        page->OnSetActive();
        return *page;
    }

    // Turns a group number into its position in the list, which is what SelectRoom takes. A group
    // that is not listed gives -1, and the page gets that as no choice.
    static int EntryOf(const Rooms::RoomList& list, uint32_t group)
    {
        for (size_t i = 0; i < list.entries.size(); ++i)
            if (list.entries[i].value == static_cast<int32_t>(group))
                return static_cast<int>(i);
        return -1;
    }
    // The same for a condition's list value. One list of choices serves both partitions, so no
    // partition index is needed.
    static int ConditionEntry(const Rooms& page, int32_t value)
    {
        const auto& choices = page.GetConditionChoices();
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].value == value)
                return static_cast<int>(i);
        return -1;
    }
    // Puts groups[0] in the first room's list, groups[1] in the second and so on. The position is
    // searched in each room's own list, as the order of entries depends on the layout.
    static void Choose(Rooms& page, const std::vector<uint32_t>& groups)
    {
        for (size_t room = 0; room < groups.size(); ++room)
            page.SelectRoom(room, EntryOf(page.GetRooms()[room], groups[room]));
    }

    // The kinds in page order with repeats kept, so one comparison checks the whole course of the
    // wizard.
    Kinds KindsOf() const
    {
        Kinds kinds;
        for (const CWizardPageState* page : wizard->GetPages())
            kinds.push_back(page->GetKind());
        return kinds;
    }
    // The model's areas in the order they were added: adding 13 and then 11 and 15 gives {13, 11,
    // 15}.
    std::vector<uint32_t> AreaGroups() const
    {
        std::vector<uint32_t> groups;
        for (const AreaGraph::Area& area : wizard->m_AreaModel.GetAreas())
            groups.push_back(area.group);
        return groups;
    }

    // List values (reference number + 1) of the two conditions; -1 if a condition could not be
    // placed.
    int32_t first = -1;
    int32_t second = -1;
    std::unique_ptr<CWizard> wizard;
};

// The page is ready when each room has a group, no group repeats and the two partitions do not
// share a condition. Until then its word holds kDisabledFinish in place of kNext.
TEST_F(WizardRoomPartitionPagesTest, NextWaitsForDifferentRoomsAndDifferentPartitionConditions)
{
    struct Case {
        const char* name;
        int32_t layout;
        // Group numbers in room order; 0 leaves that room without a choice.
        std::vector<uint32_t> rooms;
        // The conditions of the partitions (three rooms), as values; -1 none.
        int32_t firstCondition;
        int32_t secondCondition;
        bool valid;
    };
    // Having no condition never counts as a repeat: 8 and 8 is refused, while 8 with none and none
    // with none both pass.
    const Case cases[] = {
        {"two different rooms", Select::kTwoRooms, {11, 12}, -1, -1, true},
        {"one group twice", Select::kTwoRooms, {11, 11}, -1, -1, false},
        {"room 2 missing", Select::kTwoRooms, {11, 0}, -1, -1, false},
        {"three different rooms", Select::kThreeRooms, {11, 12, 13}, -1, -1, true},
        {"room 3 repeats room 1", Select::kThreeRooms, {11, 12, 11}, -1, -1, false},
        {"two conditions", Select::kThreeRooms, {11, 12, 13}, 7 + 1, 8 + 1, true},
        {"one condition on both partitions", Select::kThreeRooms, {11, 12, 13}, 7 + 1, 7 + 1, false},
        {"one condition and none", Select::kThreeRooms, {11, 12, 13}, 7 + 1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new wizard for each row, so no room or condition carries over from the row before.
        wizard = Wizard(RoomPartition);
        ChooseLayout(c.layout);
        Rooms& page = RoomsPage(c.layout == Select::kTwoRooms ? K::RoomPartition2Room : K::RoomPartition3Room);
        EXPECT_EQ(page.GetButtons(), P::kBack | P::kDisabledFinish) << "nothing chosen yet";
        // Entry 0 is the "no condition" choice, selected from the start.
        EXPECT_EQ(page.GetConditionSelection(0), 0);
        Choose(page, c.rooms);
        // Two rooms have a single partition, so there is no second condition to clash with it.
        if (c.layout == Select::kThreeRooms) {
            page.SelectCondition(0, ConditionEntry(page, c.firstCondition));
            page.SelectCondition(1, ConditionEntry(page, c.secondCondition));
        }
        EXPECT_EQ(page.GetButtons(), P::kBack | (c.valid ? P::kNext : P::kDisabledFinish));
        // The page itself refuses, not just its button: OnWizardNext called directly answers kStay
        // while the choice is not valid.
        EXPECT_EQ(page.OnWizardNext(), c.valid ? P::kGoOn : P::kStay);
    }
}

// The page has to remember the chosen group apart from the list selection, because the selection
// is lost while the filter hides that group.
TEST_F(WizardRoomPartitionPagesTest, AFilterHidingTheChosenRoomReselectsItWhenCleared)
{
    for (int32_t layout : {Select::kTwoRooms, Select::kThreeRooms}) {
        SCOPED_TRACE(layout);
        wizard = Wizard(RoomPartition);
        ChooseLayout(layout);
        Rooms& page = RoomsPage(layout == Select::kTwoRooms ? K::RoomPartition2Room : K::RoomPartition3Room);
        // The first room gets 13, which the filter "(12)" will hide.
        Choose(page, layout == Select::kTwoRooms ? std::vector<uint32_t>{13, 12} : std::vector<uint32_t>{13, 12, 11});
        ASSERT_EQ(page.GetButtons(), P::kBack | P::kNext);

        // Matches the number part of "Room 12 (12)" only, so one entry stays and the chosen 13 is
        // not among them.
        page.SetFilter(0, "(12)");
        // Kept as a reference on purpose: the checks after the filter is cleared read the same
        // list again.
        const Rooms::RoomList& list = page.GetRooms()[0];
        ASSERT_EQ(list.entries.size(), 1u);
        EXPECT_EQ(list.entries[0].value, 12);
        EXPECT_EQ(list.selected, -1);
        // A hidden choice counts as missing, though the other rooms are still chosen.
        EXPECT_EQ(page.GetButtons(), P::kBack | P::kDisabledFinish);

        page.SetFilter(0, "");
        // ASSERT, since a selection of -1 cast to size_t would index far outside the entries.
        ASSERT_GE(list.selected, 0);
        EXPECT_EQ(list.entries[static_cast<size_t>(list.selected)].value, 13);
        EXPECT_EQ(page.GetButtons(), P::kBack | P::kNext);
    }
}

TEST_F(WizardRoomPartitionPagesTest, OnlyTheThreeRoomListsSortByLabel)
{
    // Group 18 comes first by label but last by number, so the two orders differ at both ends of
    // the list.
    NamedGroup(18, "A hall");
    for (int32_t layout : {Select::kTwoRooms, Select::kThreeRooms}) {
        wizard = Wizard(RoomPartition);
        ChooseLayout(layout);
        const bool three = layout == Select::kThreeRooms;
        Rooms& page = RoomsPage(three ? K::RoomPartition3Room : K::RoomPartition2Room);
        const auto& entries = page.GetRooms()[1].entries;
        ASSERT_FALSE(entries.empty());
        // By number the list runs from 1 to 18. By label it runs from "A hall" to "Sample
        // offices", which also follows "Sample corridor".
        EXPECT_EQ(entries.front().text, three ? "A hall (18)" : "Sample offices (1)");
        EXPECT_EQ(entries.back().text, three ? "Sample offices (1)" : "A hall (18)");
    }
}

// Walks one wizard through all three layouts without making a new one, to show that pages, areas
// and links of an earlier layout do not survive the next choice.
TEST_F(WizardRoomPartitionPagesTest, ChoosingAgainLeavesOnlyTheNewLayoutsPagesAndRooms)
{
    ChooseLayout(Select::kTwoRooms);
    EXPECT_EQ(KindsOf(), (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection, K::RoomPartition2Room,
                                K::RoomPartitionAuxConfig, K::RoomPartitionSummary}));
    Rooms& two = RoomsPage(K::RoomPartition2Room);
    Choose(two, {11, 12});
    two.SelectCondition(0, ConditionEntry(two, first));
    ASSERT_EQ(two.OnWizardNext(), P::kGoOn);
    // Next on the rooms page is what has put the rooms and their link into the area model.
    EXPECT_EQ(AreaGroups(), (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(wizard->m_AreaModel.GetLinkValue(11, 12), first);

    // Back to the layout choice, three rooms this time.
    ChooseLayout(Select::kThreeRooms);
    EXPECT_EQ(KindsOf(), (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection, K::RoomPartition3Room,
                                K::RoomPartitionAuxConfig, K::RoomPartitionSummary}));
    // The slot of the dropped page is empty as well, so the reference named two must not be used
    // from here on.
    EXPECT_EQ(wizard->m_RoomPartition2Room, nullptr);
    Rooms& three = RoomsPage(K::RoomPartition3Room);
    Choose(three, {13, 14, 15});
    three.SelectCondition(0, ConditionEntry(three, first));
    three.SelectCondition(1, ConditionEntry(three, second));
    ASSERT_EQ(three.OnWizardNext(), P::kGoOn);

    const AreaGraph& model = wizard->m_AreaModel;
    EXPECT_EQ(AreaGroups(), (std::vector<uint32_t>{13, 14, 15}));
    // The rooms form a chain, 13 - 14 - 15. The first partition links rooms 1 and 2, the second
    // links rooms 2 and 3, and the outer rooms are not neighbours.
    EXPECT_EQ(*model.GetNeighbours(13), (std::vector<uint32_t>{14}));
    EXPECT_EQ(*model.GetNeighbours(14), (std::vector<uint32_t>{13, 15}));
    EXPECT_EQ(*model.GetNeighbours(15), (std::vector<uint32_t>{14}));
    EXPECT_EQ(model.GetLinkValue(13, 14), first);
    // Asked from the outer room towards the middle one, unlike the link above.
    EXPECT_EQ(model.GetLinkValue(15, 14), second);
    EXPECT_TRUE(model.IsNotArea(11));
    EXPECT_TRUE(model.IsNotArea(12));

    // The custom layout adds its choice page only.
    ChooseLayout(Select::kCustom);
    // The link pages and the two closing pages come only when Next on this page goes on, as the
    // next test shows.
    EXPECT_EQ(KindsOf(), (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection, K::RoomPartitionGroupSelect}));
}

TEST_F(WizardRoomPartitionPagesTest, CustomRoomsNeedTwoAreasAndGetOneLinkPageEachInAreaOrder)
{
    ChooseLayout(Select::kCustom);
    Custom& page = *Page<Custom>(*wizard, K::RoomPartitionGroupSelect);
    page.OnSetActive();
    EXPECT_EQ(page.GetTitleTextId(), 0) << "the title stays as the layout choice set it";
    EXPECT_EQ(page.GetButtons(), P::kBack | P::kDisabledFinish);

    // Position of a group in the available list, or -1. It reads the list at each call, because
    // Add and Remove work with positions and not with group numbers.
    auto available = [&](uint32_t group) {
        const auto& entries = page.GetAvailable();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].value == static_cast<int32_t>(group))
                return static_cast<int>(i);
        return -1;
    };
    page.Add({available(13)});
    EXPECT_EQ(page.GetButtons(), P::kBack | P::kDisabledFinish) << "one area";
    EXPECT_EQ(page.OnWizardNext(), P::kStay);
    page.Add({available(11), available(15)});
    EXPECT_EQ(page.GetButtons(), P::kBack | P::kNext);
    ASSERT_EQ(page.GetAreas().size(), 3u);
    // Area entries show the bare name, without the number that the pick lists of the rooms pages
    // add.
    EXPECT_EQ(page.GetAreas()[0], (WizardListEntry{"Room 13", 13}));
    // Areas stay in the available list; adding one again changes nothing.
    page.Add({available(13)});
    // The model already has the areas before Next is pressed, in the order of adding and not of
    // number.
    EXPECT_EQ(AreaGroups(), (std::vector<uint32_t>{13, 11, 15}));

    ASSERT_EQ(page.OnWizardNext(), P::kGoOn);
    EXPECT_EQ(KindsOf(),
              (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection, K::RoomPartitionGroupSelect,
                     K::RoomPartitionConfig, K::RoomPartitionConfig, K::RoomPartitionConfig,
                     K::RoomPartitionAuxConfig, K::RoomPartitionSummary}));
    // Each link page is about one area, its subject; together they must repeat the area order.
    std::vector<uint32_t> subjects;
    for (const CWizardPageState* link : wizard->GetPages())
        if (link->GetKind() == K::RoomPartitionConfig)
            subjects.push_back(dynamic_cast<const CWizardAreaLinkState&>(*link).GetSubject());
    EXPECT_EQ(subjects, (std::vector<uint32_t>{13, 11, 15}));

    // Back, one room out, Next again: the link pages follow the areas.
    page.SetCaret(1);
    // Takes out 11, the middle one of 13, 11, 15. Position 1 then belongs to 15, which becomes the
    // selected area.
    page.Remove({1});
    EXPECT_EQ(page.GetAreaSelection(), 1) << "the caret's item stays selected";
    ASSERT_EQ(page.OnWizardNext(), P::kGoOn);
    EXPECT_EQ(wizard->m_RoomPartitionConfigs.size(), 2u);
    // Three pages up to the group choice, two link pages and two closing pages; before the removal
    // there were eight.
    EXPECT_EQ(KindsOf().size(), 7u);
}

TEST_F(WizardRoomPartitionPagesTest, TheNoteShowsPastFiveAreas)
{
    ChooseLayout(Select::kCustom);
    Custom& page = *Page<Custom>(*wizard, K::RoomPartitionGroupSelect);
    page.OnSetActive();
    // The filter ignores case. It matches "Room 11" to "Room 17" but not "Sample offices (1)".
    page.SetFilter("room 1");
    ASSERT_EQ(page.GetAvailable().size(), 7u);
    page.Add({0, 1, 2, 3, 4});
    EXPECT_FALSE(page.IsNoteShown()) << "five areas";
    // Added areas stay in the available list, so position 5 is still the sixth room.
    page.Add({5});
    EXPECT_TRUE(page.IsNoteShown()) << "six areas";
    page.SetCaret(5);
    page.Remove({5});
    EXPECT_FALSE(page.IsNoteShown());
    // Position 5 no longer exists with five areas left, so the selection moves back to 4.
    EXPECT_EQ(page.GetAreaSelection(), 4) << "past the end the last area is selected";
}

// Finishing with new conditions asks one question that lists their names; finishing without any
// asks nothing.
TEST_F(WizardRoomPartitionPagesTest, FinishNamesEveryPartitionConditionTheWizardMade)
{
    RecordingDialogs dialogs;
    FakeMainWindow window;
    SetUserDialogs(&dialogs);
    SetAppMainWindow(&window);
    struct Case {
        int32_t layout;
        std::vector<uint32_t> rooms;
        size_t conditions;
    };
    // Three rooms have two partitions with no condition chosen, and the wizard makes one for each.
    // The custom rooms get none.
    const Case cases[] = {{Select::kThreeRooms, {11, 12, 13}, 2}, {Select::kCustom, {11, 12}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The recorder outlives the loop, so the questions of the previous case are dropped first.
        dialogs.buttonQuestions.clear();
        wizard = Wizard(RoomPartition);
        ChooseLayout(c.layout);
        if (c.layout == Select::kCustom) {
            // Two rooms that do not adjoin: no partition, no condition.
            Custom& page = *Page<Custom>(*wizard, K::RoomPartitionGroupSelect);
            page.OnSetActive();
            page.SetFilter("(1");
            // The filter "(1" keeps the labels whose number starts with 1. Position 0 is "Sample
            // offices (1)", so 1 and 2 are rooms 11 and 12; the check below confirms it.
            page.Add({1, 2});
            ASSERT_EQ(AreaGroups(), c.rooms);
            ASSERT_EQ(page.OnWizardNext(), P::kGoOn);
        } else {
            Rooms& page = RoomsPage(K::RoomPartition3Room);
            Choose(page, c.rooms);
            ASSERT_EQ(page.OnWizardNext(), P::kGoOn);
        }
        wizard->m_AreaModel.m_StartingGroup = 10000;
        CWizardPageState& summary = *wizard->m_RoomPartitionSummary;
        summary.OnSetActive();
        EXPECT_TRUE(summary.OnWizardFinish());
        const auto& names = wizard->m_AreaModel.m_PartitionConditionNames;
        ASSERT_EQ(names.size(), c.conditions);
        if (c.conditions == 0) {
            EXPECT_TRUE(dialogs.buttonQuestions.empty());
            continue;
        }
        std::string expected;
        // The opening text comes from the language table. Each name then adds a line, so names A
        // and B end the text with "\n*   A\n*   B".
        GetLang().GetTextMultiline(expected, 3270);
        for (const std::string& name : names)
            expected += "\n*   " + name;
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].text, expected);
    }
    // Both objects are locals of this test, so the global pointers are cleared before they go.
    SetAppMainWindow(nullptr);
    SetUserDialogs(nullptr);
}

// Takes the containers away one after the other and counts the asserts logged under each page's
// own module name. A page must go on with empty lists when its source is gone.
TEST_F(WizardRoomPartitionPagesTest, WithoutContainersThePagesReportTheirSourceAndListNothing)
{
    ChooseLayout(Select::kThreeRooms);
    RemoveContainer(CXDomain::kConditionsId);
    // Called again before each later step, so that every count covers one step alone.
    CaptureLog();
    Rooms& page = RoomsPage(K::RoomPartition3Room);
    EXPECT_EQ(AssertsOf("WizardRoomPartition3Room"), 1u);
    // The "no condition" entry does not come from the container and stays.
    ASSERT_EQ(page.GetConditionChoices().size(), 1u) << "no condition, only";
    EXPECT_FALSE(page.GetRooms()[0].entries.empty());

    RemoveContainer(CXDomain::kGroupsId);
    CaptureLog();
    // Setting a filter, even an empty one, reads the groups again, and that meets the missing
    // container.
    page.SetFilter(0, "");
    EXPECT_EQ(AssertsOf("WizardRoomPartition3Room"), 1u);
    EXPECT_TRUE(page.GetRooms()[0].entries.empty());
    EXPECT_EQ(page.GetButtons(), P::kBack | P::kDisabledFinish);

    ChooseLayout(Select::kCustom);
    // After ChooseLayout, so that only the activation of the custom page is counted.
    CaptureLog();
    Custom& custom = *Page<Custom>(*wizard, K::RoomPartitionGroupSelect);
    custom.OnSetActive();
    EXPECT_EQ(AssertsOf("WizardRoomPartitionGroupSelect"), 1u);
    EXPECT_TRUE(custom.GetAvailable().empty());
}

} // namespace

/*
 * Drives the stairwell group selection page state directly, without a window, to pin down how the
 * upper end, the lower end and the floors between them become a linked chain in the wizard's area
 * model. The fixture names five groups, makes a stairwell wizard and activates its selection page;
 * the helpers then translate group numbers into the list positions that the page's methods take.
 * Choosing both ends comes first, since the floor lists and the Next button depend on it. Adding,
 * moving and filtering floors follow, and Next writes the whole chain. The last test replaces the
 * fixture's wizard with one made while the groups container is missing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/wizards/WizardPagesTest.h"
#include "ui/wizards/WizardStairwellGroupSelectState.h"

namespace {

using K = WizardPageKind;
using P = CWizardPageState;
using S = CWizardStairwellGroupSelectState;
using Groups = std::vector<uint32_t>;

// The page pointer refers to a state of the wizard held beside it, so whoever replaces the wizard
// must fetch the page again before using it, as the last test does.
class WizardStairwellGroupSelectTest : public WizardPagesTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, and the groups are named before the wizard exists, so
        // that the page finds them when it is activated. A failed assertion here makes GoogleTest
        // skip the test body, so the tests need not check the page again.
        WizardPagesTest::SetUp();
        NamedGroup(20, "Top landing");
        NamedGroup(21, "Floor A");
        NamedGroup(22, "Floor B");
        NamedGroup(23, "Floor C");
        NamedGroup(24, "Lobby");
        wizard = Wizard(Stairwell);
        page = Page<S>(*wizard, K::StairwellGroupSelect);
        ASSERT_NE(page, nullptr);
        page->OnSetActive();
    }

    // Returns the position of the group in the list, or -1 when it is absent; several tests use
    // that -1 as the proof that a group is not offered.
    static int EntryOf(const std::vector<WizardListEntry>& entries, uint32_t group)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].value == static_cast<int32_t>(group))
                return static_cast<int>(i);
        return -1;
    }
    // Keeps the order of the entries, so comparing the result checks the sorting as well as the
    // content.
    static Groups GroupsOf(const std::vector<WizardListEntry>& entries)
    {
        Groups groups;
        for (const WizardListEntry& entry : entries)
            groups.push_back(static_cast<uint32_t>(entry.value));
        return groups;
    }
    void ChooseEnd(S::End end, uint32_t group)
    {
        // The box is opened before the position is looked up, because its entries depend on what
        // has been chosen elsewhere: with 20 as the upper end, the lower box no longer holds 20
        // and later positions shift.
        page->OpenEndBox(end);
        page->SelectEnd(end, EntryOf(page->GetEndBox(end).entries, group));
    }
    void AddFloors(const Groups& floors)
    {
        // The position is looked up anew for each floor, because an added floor leaves the
        // available list and moves the others. Positions worked out beforehand for 21, 22 and 23
        // would pick wrong entries after the first call.
        for (uint32_t floor : floors)
            page->Add({EntryOf(page->GetAvailable(), floor)});
    }
    Groups Areas() const
    {
        Groups groups;
        // Reads the model rather than the page's lists, so a test can tell whether an action on
        // the page reached the wizard's data, and in which order.
        for (const AreaGraph::Area& area : wizard->m_AreaModel.GetAreas())
            groups.push_back(area.group);
        return groups;
    }

    std::unique_ptr<CWizard> wizard;
    S* page = nullptr;
};

TEST_F(WizardStairwellGroupSelectTest, TheFloorControlsWaitForBothEnds)
{
    EXPECT_FALSE(page->AreFloorControlsShown());
    EXPECT_EQ(page->GetButtons(), P::kBack);
    EXPECT_EQ(page->GetPictureId(), S::kUnchosenPicture);
    // With no end chosen, Next is refused by the page itself and not merely by the missing button.
    EXPECT_EQ(page->OnWizardNext(), P::kStay);

    ChooseEnd(S::Upper, 20);
    EXPECT_FALSE(page->AreFloorControlsShown()) << "the upper end alone";
    EXPECT_EQ(page->GetButtons(), P::kBack);
    // One end is not enough to fill the available list; it stays empty until the second end is
    // known.
    EXPECT_TRUE(page->GetAvailable().empty());

    ChooseEnd(S::Lower, 24);
    EXPECT_TRUE(page->AreFloorControlsShown());
    EXPECT_EQ(page->GetButtons(), P::kBack | P::kNext);
    EXPECT_EQ(page->GetPictureId(), S::kChosenPicture);
    EXPECT_FALSE(page->GetAvailable().empty());
}

TEST_F(WizardStairwellGroupSelectTest, AnEndGroupIsNeitherAvailableNorInTheOtherDropDown)
{
    ChooseEnd(S::Upper, 20);
    page->OpenEndBox(S::Lower);
    EXPECT_EQ(EntryOf(page->GetEndBox(S::Lower).entries, 20), -1);
    ChooseEnd(S::Lower, 24);
    // The upper box is opened again after the lower end was chosen, so the exclusion is checked in
    // both directions, whichever end was picked first.
    page->OpenEndBox(S::Upper);
    EXPECT_EQ(EntryOf(page->GetEndBox(S::Upper).entries, 24), -1);
    EXPECT_EQ(page->GetEndGroup(S::Upper), 20u) << "opening the drop-down keeps the choice";
    EXPECT_EQ(EntryOf(page->GetAvailable(), 20), -1);
    EXPECT_EQ(EntryOf(page->GetAvailable(), 24), -1);

    // Floors leave the available list and the drop-downs.
    AddFloors({21});
    EXPECT_EQ(EntryOf(page->GetAvailable(), 21), -1);
    page->OpenEndBox(S::Lower);
    EXPECT_EQ(EntryOf(page->GetEndBox(S::Lower).entries, 21), -1);
    // Adding floor 21 rebuilds what the lower box offers, yet the end already chosen there must
    // survive the reopening.
    EXPECT_EQ(page->GetEndGroup(S::Lower), 24u);
}

TEST_F(WizardStairwellGroupSelectTest, NextChainsTheEndsAndFloorsBothWaysInOrder)
{
    ChooseEnd(S::Upper, 20);
    ChooseEnd(S::Lower, 24);
    AddFloors({21, 22, 23});
    EXPECT_EQ(GroupsOf(page->GetFloors()), (Groups{21, 22, 23}));
    ASSERT_EQ(page->OnWizardNext(), P::kGoOn);
    EXPECT_NE(wizard->m_StairwellAuxConfig, nullptr);
    EXPECT_NE(wizard->m_StairwellSummary, nullptr);

    const AreaGraph& model = wizard->m_AreaModel;
    EXPECT_EQ(Areas(), (Groups{20, 21, 22, 23, 24}));
    // Five areas in a row give four links, each between neighbours only. Each is checked from both
    // sides, with -1 as its link value.
    const std::pair<uint32_t, uint32_t> links[] = {{20, 21}, {21, 22}, {22, 23}, {23, 24}};
    for (const auto& [a, b] : links) {
        SCOPED_TRACE(std::to_string(a) + "-" + std::to_string(b));
        EXPECT_FALSE(model.IsNotLinked(a, b));
        EXPECT_FALSE(model.IsNotLinked(b, a));
        EXPECT_EQ(model.GetLinkValue(a, b), -1);
    }
    // An end has one neighbour and a floor in the middle has two: 20 knows only 21, while 22 knows
    // 21 and 23. The ends 20 and 24 must not be linked directly when floors lie between them.
    EXPECT_EQ(*model.GetNeighbours(20), (Groups{21}));
    EXPECT_EQ(*model.GetNeighbours(22), (Groups{21, 23}));
    EXPECT_TRUE(model.IsNotLinked(20, 24));

    // Back and Next again: one naming page and one summary, the same chain.
    ASSERT_EQ(page->OnWizardNext(), P::kGoOn);
    // The second Next must leave the same five areas, neither repeated nor reordered.
    EXPECT_EQ(Areas(), (Groups{20, 21, 22, 23, 24}));
    size_t summaries = 0;
    for (const CWizardPageState* shown : wizard->GetPages())
        summaries += shown->GetKind() == K::StairwellSummary ? 1 : 0;
    EXPECT_EQ(summaries, 1u);
}

TEST_F(WizardStairwellGroupSelectTest, MovingFloorsKeepsThemSelected)
{
    ChooseEnd(S::Upper, 20);
    ChooseEnd(S::Lower, 24);
    AddFloors({21, 22, 23});
    struct Case {
        const char* name;
        bool up;
        std::vector<int> selected;
        int caret;
        Groups order;
        std::vector<int> selectedAfter;
        int caretAfter;
    };
    // The cases build on each other, each starting from the order the one before it left. From 21,
    // 22, 23 the first lifts 22 and 23 above 21, giving 22, 23, 21. Moving the last floor down
    // leaves the order and the caret alone but clears the selection, unlike moving up from the
    // first floor, which keeps it.
    const Case cases[] = {
        {"B and C up, caret on C", true, {1, 2}, 2, {22, 23, 21}, {0, 1}, 1},
        {"caret on the first floor", true, {0}, 0, {22, 23, 21}, {0}, 0},
        {"the first floor down", false, {0}, 0, {23, 22, 21}, {1}, 1},
        {"the last floor down", false, {2}, 2, {23, 22, 21}, {}, 2},
        {"two floors down", false, {0, 1}, 1, {21, 23, 22}, {1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->SetFloorSelection(c.selected, c.caret);
        if (c.up)
            page->MoveUp();
        else
            page->MoveDown();
        EXPECT_EQ(GroupsOf(page->GetFloors()), c.order);
        // The model follows each move at once and holds just the floors here; the two ends join it
        // on Next.
        EXPECT_EQ(Areas(), c.order);
        if (c.name == std::string("caret on the first floor"))
            EXPECT_EQ(page->GetFloorSelection(), c.selected) << "nothing happens";
        else
            EXPECT_EQ(page->GetFloorSelection(), c.selectedAfter);
        EXPECT_EQ(page->GetFloorCaret(), c.caretAfter);
    }
}

TEST_F(WizardStairwellGroupSelectTest, TheAvailableListFollowsTheOrderBoxAndTheFilterInAnyCase)
{
    // Groups 1 and 2 serve as the ends so that all five named groups stay available for sorting
    // and filtering.
    ChooseEnd(S::Upper, 1);
    ChooseEnd(S::Lower, 2);
    EXPECT_TRUE(page->IsReversed()) << "checked at start";
    EXPECT_EQ(GroupsOf(page->GetAvailable()), (Groups{24, 23, 22, 21, 20}));
    page->SetReversed(false);
    EXPECT_EQ(GroupsOf(page->GetAvailable()), (Groups{20, 21, 22, 23, 24}));

    // The filter finds its text anywhere in the name, so "lOb" finds Lobby. "(21)" finds nothing,
    // and the empty filter, placed last, brings all five back for the steps below.
    const std::pair<const char*, Groups> filters[] = {
        {"FLOOR", {21, 22, 23}}, {"floor b", {22}}, {"lOb", {24}}, {"(21)", {}}, {"", {20, 21, 22, 23, 24}}};
    for (const auto& [filter, groups] : filters) {
        SCOPED_TRACE(filter);
        page->SetFilter(filter);
        EXPECT_EQ(GroupsOf(page->GetAvailable()), groups);
    }
    // Removing with an empty selection must be harmless even while there are no floors.
    page->Remove({});
    AddFloors({22});
    page->SetFloorSelection({0}, 0);
    page->Remove({0});
    EXPECT_TRUE(page->GetFloors().empty());
    EXPECT_EQ(GroupsOf(page->GetAvailable()), (Groups{20, 21, 22, 23, 24})) << "a removed floor is available again";
}

TEST_F(WizardStairwellGroupSelectTest, WithoutGroupsTheListsAreEmptyAfterTheAssertion)
{
    // The container goes before the new wizard is made and the log is captured before the page is
    // activated, so the assertion raised on the way is counted.
    RemoveContainer(CXDomain::kGroupsId);
    CaptureLog();
    wizard = Wizard(Stairwell);
    page = Page<S>(*wizard, K::StairwellGroupSelect);
    page->OnSetActive();
    EXPECT_GE(AssertsOf("WizardStairwellGroupSelect"), 1u);
    EXPECT_TRUE(page->GetEndBox(S::Upper).entries.empty());
    EXPECT_TRUE(page->GetEndBox(S::Lower).entries.empty());
    // Position 0 does not exist in an empty box, so the choice must be ignored and Next stays
    // unavailable.
    page->SelectEnd(S::Upper, 0);
    EXPECT_FALSE(page->GetEndBox(S::Upper).chosen);
    EXPECT_EQ(page->GetButtons(), P::kBack);
}

} // namespace

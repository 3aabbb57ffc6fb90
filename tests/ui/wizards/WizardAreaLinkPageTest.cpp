/*
 * Drives the area link state behind both the corridor page and the room partition pages, with no
 * window involved. A page has a subject group; checking a candidate adds a row, each row picks a
 * condition, and OnWizardNext writes the rows into the wizard's AreaGraph, where the tests read
 * them back. The graph belongs to the wizard and is shared by its pages, so one page sees what
 * another wrote once OnSetActive reloads it. Groups 1 and 2 come from the sample design, rooms 11
 * to 13 and one condition from the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/wizards/WizardPagesTest.h"
#include "ui/wizards/WizardAuxConfigState.h"
#include "ui/wizards/WizardCorridorConfigState.h"
#include "ui/wizards/WizardRoomPartitionConfigState.h"

namespace {

using K = WizardPageKind;
using L = CWizardAreaLinkState;

class WizardAreaLinkPageTest : public WizardPagesTest {
protected:
    void SetUp() override
    {
        // The base goes first because the groups and the condition below are added to the design
        // it prepares.
        WizardPagesTest::SetUp();
        NamedGroup(11, "Room 11");
        NamedGroup(12, "Room 12");
        NamedGroup(13, "Room 13");
        // The returned value serves twice: to find the condition's entry in a row, and as the link
        // value expected in the graph.
        partition = Condition(40, "Partition open", 7);
    }

    // Needs a wizard made as Corridor, since the result of the lookup is dereferenced directly.
    // The reference is into the wizard, which must outlive it.
    L& LinkPage(CWizard& wizard) { return *Page<L>(wizard, K::CorridorConfig); }

    // A room page of a custom room partition over the rooms.
    L& RoomPage(CWizard& wizard, uint32_t room)
    {
        // The wizard takes the new page over through the unique_ptr, so the returned reference
        // lives as long as the wizard does. The cast is unchecked, and holds because the page made
        // here is a link state.
        return static_cast<L&>(wizard.AppendPage(wizard.m_RoomPartitionConfigs,
                                                 std::make_unique<CWizardRoomPartitionConfigState>(wizard, room)));
    }

    // SetCheck takes a position in the candidate list, not a group number, so tests translate
    // through this. A group that is not offered gives the list's size, which the tests also use to
    // prove absence.
    static size_t IndexOf(const L& page, uint32_t group)
    {
        const auto& candidates = page.GetCandidates();
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i].group == group)
                return i;
        return candidates.size();
    }
    // Keeps the rows' order, so a comparison checks which groups have rows and how they are
    // sorted.
    static std::vector<uint32_t> RowGroups(const L& page)
    {
        std::vector<uint32_t> groups;
        for (const L::Row& row : page.GetRows())
            groups.push_back(row.group);
        return groups;
    }
    // Translates a condition value into its position in the row's drop-down, which is what
    // SelectCondition expects. A value that is not offered gives -1.
    static int EntryOf(const L::Row& row, int32_t value)
    {
        for (size_t i = 0; i < row.choices.size(); ++i)
            if (row.choices[i].value == value)
                return static_cast<int>(i);
        return -1;
    }

    // Until SetUp fills it, this equals the value of a link without a condition.
    int32_t partition = -1;
};

// Rows 11 and 12 are both checked, but just the first gets a condition, so the graph must end with
// the condition's value for 2-11 and -1 for 2-12.
TEST_F(WizardAreaLinkPageTest, CheckedNeighboursBecomeOneWayLinksUnderTheirRowsConditions)
{
    auto wizard = Wizard(Corridor);
    L& page = LinkPage(*wizard);
    page.OnSetActive();
    EXPECT_FALSE(page.AreLinkControlsShown());
    EXPECT_EQ(page.GetHeadingTextId(), L::kCorridorUnchosenText);
    EXPECT_TRUE(page.GetCandidates().empty());

    // Group 0 chooses nothing.
    page.ChooseCorridor(0);
    EXPECT_FALSE(page.IsCorridorChosen());
    page.ChooseCorridor(2);
    EXPECT_TRUE(page.AreLinkControlsShown());
    EXPECT_EQ(page.GetHeadingTextId(), L::kCorridorChosenText);
    EXPECT_EQ(page.GetSubjectName(), "Sample corridor");
    // Every other group is a candidate, none checked.
    EXPECT_EQ(IndexOf(page, 2), page.GetCandidates().size());
    // The corridor itself is missing from its candidates, while group 1 is offered.
    EXPECT_NE(IndexOf(page, 1), page.GetCandidates().size());
    for (const L::Candidate& candidate : page.GetCandidates())
        EXPECT_FALSE(candidate.checked);

    // A check adds its row at once; Next is not needed for that.
    page.SetCheck(IndexOf(page, 11), true);
    page.SetCheck(IndexOf(page, 12), true);
    ASSERT_EQ(RowGroups(page), (std::vector<uint32_t>{11, 12}));
    const L::Row& first = page.GetRows()[0];
    EXPECT_EQ(first.pairText, "Room 11 <-> Sample corridor");
    // Entry 0 means no condition. The entry carries the value 0, yet a row left on it is written
    // to the graph as -1.
    EXPECT_EQ(first.choices[0], (WizardListEntry{GetLang().GetText(175) + " " + GetLang().GetText(737), 0}));
    EXPECT_EQ(first.selected, 0);
    page.SelectCondition(0, EntryOf(first, partition));
    EXPECT_EQ(page.OnWizardNext(), CWizardPageState::kGoOn);

    const AreaGraph& model = wizard->m_AreaModel;
    ASSERT_NE(model.GetNeighbours(2), nullptr);
    // The list of neighbours starts with the area itself, so two links give three numbers.
    EXPECT_EQ(*model.GetNeighbours(2), (std::vector<uint32_t>{2, 11, 12}));
    // One way: the neighbours are no areas of their own.
    EXPECT_TRUE(model.IsNotArea(11));
    EXPECT_TRUE(model.IsNotArea(12));
    EXPECT_EQ(model.GetLinkValue(2, 11), partition);
    EXPECT_EQ(model.GetLinkValue(2, 12), -1);
}

// With no condition in the design, a row has nothing to offer but entry 0, and that reads as -1.
TEST_F(WizardAreaLinkPageTest, WithoutConditionsEveryRowOffersItsFirstEntryAndWritesNone)
{
    RemoveAllConditions();
    auto wizard = Wizard(Corridor);
    L& page = LinkPage(*wizard);
    page.ChooseCorridor(2);
    page.SetCheck(IndexOf(page, 11), true);
    page.SetCheck(IndexOf(page, 13), true);
    ASSERT_EQ(page.GetRows().size(), 2u);
    for (const L::Row& row : page.GetRows()) {
        EXPECT_EQ(row.choices.size(), 1u);
        EXPECT_EQ(L::RowValue(row), -1);
    }
    // A value stored before stays no longer than the next write.
    wizard->m_AreaModel.AddLink(2, 11, 5, true);
    // The page is not activated after the 5 was stored, so its row for 11 still says no condition
    // and Next replaces the 5 with -1.
    page.OnWizardNext();
    EXPECT_EQ(wizard->m_AreaModel.GetLinkValue(2, 11), -1);
    EXPECT_EQ(wizard->m_AreaModel.GetLinkValue(2, 13), -1);
}

// Follows one link through store, reload, uncheck and recheck, to show that a dropped row leaves
// no trace of its condition.
TEST_F(WizardAreaLinkPageTest, UncheckingDropsTheRowAndRecheckingStartsWithoutCondition)
{
    auto wizard = Wizard(Corridor);
    L& page = LinkPage(*wizard);
    page.ChooseCorridor(2);
    page.SetCheck(IndexOf(page, 11), true);
    page.SelectCondition(0, EntryOf(page.GetRows()[0], partition));
    page.OnWizardNext();
    ASSERT_EQ(wizard->m_AreaModel.GetLinkValue(2, 11), partition);
    // Activation rebuilds the rows from the graph, so the selection seen next comes from the
    // stored link and not from the earlier click.
    page.OnSetActive();
    ASSERT_EQ(page.GetRows().size(), 1u);
    EXPECT_EQ(L::RowValue(page.GetRows()[0]), partition) << "the row shows the stored condition";

    // Unchecking takes the link out of the graph immediately, before any Next.
    page.SetCheck(IndexOf(page, 11), false);
    EXPECT_TRUE(page.GetRows().empty());
    EXPECT_TRUE(wizard->m_AreaModel.IsNotLinked(2, 11));
    page.SetCheck(IndexOf(page, 11), true);
    ASSERT_EQ(page.GetRows().size(), 1u);
    // Had the old condition been remembered, the selection would be its entry and not 0.
    EXPECT_EQ(page.GetRows()[0].selected, 0);
    EXPECT_EQ(L::RowValue(page.GetRows()[0]), -1);
}

// The limit is tested from both sides: ten rows hide the note, the eleventh shows it, and going
// back to ten hides it again.
TEST_F(WizardAreaLinkPageTest, MoreThanTenCorridorRowsShowTheNote)
{
    // Makes eleven groups, 100 to 110. The loop further down checks 100 to 109, which leaves 110
    // to cross the limit.
    for (uint32_t group = 100; group < 111; ++group)
        NamedGroup(group, "Office " + std::to_string(group));
    auto wizard = Wizard(Corridor);
    L& page = LinkPage(*wizard);
    page.ChooseCorridor(2);
    for (uint32_t group = 100; group < 110; ++group)
        page.SetCheck(IndexOf(page, group), true);
    EXPECT_EQ(page.GetRows().size(), 10u);
    EXPECT_FALSE(page.IsTooManyRowsNoteShown());
    page.SetCheck(IndexOf(page, 110), true);
    EXPECT_EQ(page.GetRows().size(), 11u);
    EXPECT_TRUE(page.IsTooManyRowsNoteShown());
    page.SetCheck(IndexOf(page, 104), false);
    EXPECT_FALSE(page.IsTooManyRowsNoteShown());
}

// Rows and check marks belong to the current subject, while the graph keeps the links of the
// corridors chosen before.
TEST_F(WizardAreaLinkPageTest, ASecondCorridorKeepsTheFirstAndShowsOnlyItsOwnLinks)
{
    auto wizard = Wizard(Corridor);
    L& page = LinkPage(*wizard);
    page.ChooseCorridor(2);
    page.SetCheck(IndexOf(page, 11), true);
    page.OnWizardNext();
    page.ChooseCorridor(1);
    EXPECT_EQ(page.GetSubject(), 1u);
    EXPECT_TRUE(page.GetRows().empty());
    // Room 11 is linked to corridor 2, but that must not show as a check for corridor 1.
    EXPECT_FALSE(page.GetCandidates()[IndexOf(page, 11)].checked);
    const AreaGraph& model = wizard->m_AreaModel;
    ASSERT_NE(model.GetNeighbours(2), nullptr);
    EXPECT_EQ(*model.GetNeighbours(2), (std::vector<uint32_t>{2, 11}));
    ASSERT_NE(model.GetNeighbours(1), nullptr);
    // Choosing a corridor makes it an area at once, with itself as its sole neighbour, although
    // Next was not pressed for it.
    EXPECT_EQ(*model.GetNeighbours(1), (std::vector<uint32_t>{1}));
}

TEST_F(WizardAreaLinkPageTest, ACorridorGroupTooHighForTheStartNumberIsRefusedByTheNamingPage)
{
    NamedGroup(55535, "Far corridor");
    auto wizard = Wizard(Corridor);
    // The link page takes the group without complaint; the refusal comes from the naming page's
    // Next, which stays and sets the error text.
    LinkPage(*wizard).ChooseCorridor(55535);
    auto* naming = Page<CWizardAuxConfigState>(*wizard, K::CorridorAuxConfig);
    ASSERT_NE(naming, nullptr);
    naming->OnSetActive();
    EXPECT_EQ(naming->OnWizardNext(), CWizardPageState::kStay);
    EXPECT_EQ(naming->GetErrorTextId(), CWizardAuxConfigState::kOutOfRangeText);
}

// A link between two rooms has one value, whichever of the two pages wrote it or reads it.
TEST_F(WizardAreaLinkPageTest, TwoRoomPagesShareTheValueOfTheirPair)
{
    auto wizard = Wizard(RoomPartition);
    // Puts the three rooms into the graph as areas, as room pages take their candidates from
    // there. Group 0 does not show up among the candidates.
    for (uint32_t room : {11u, 12u, 13u})
        wizard->m_AreaModel.AddLink(room, 0, -1, false);
    L& page11 = RoomPage(*wizard, 11);
    L& page12 = RoomPage(*wizard, 12);
    page11.OnSetActive();
    // Next is offered from the start, because a room page gets its subject when it is made and
    // needs no choice first.
    EXPECT_EQ(page11.GetButtons(), CWizardPageState::kBack | CWizardPageState::kNext);
    EXPECT_EQ(page11.GetSubjectName(), "Room 11");
    // Only the other areas are candidates.
    std::vector<uint32_t> candidates;
    for (const L::Candidate& candidate : page11.GetCandidates())
        candidates.push_back(candidate.group);
    EXPECT_EQ(candidates, (std::vector<uint32_t>{12, 13}));

    page11.SetCheck(IndexOf(page11, 12), true);
    ASSERT_EQ(page11.GetRows().size(), 1u);
    // Room pages word entry 0 differently from the corridor page, with the same value 0.
    EXPECT_EQ(page11.GetRows()[0].choices[0], (WizardListEntry{GetLang().GetText(3273), 0}));
    page11.SelectCondition(0, EntryOf(page11.GetRows()[0], partition));
    page11.OnWizardNext();

    // Page 12 existed before the link did, so it has to be activated to pick up what page 11
    // wrote.
    page12.OnSetActive();
    EXPECT_TRUE(page12.GetCandidates()[IndexOf(page12, 11)].checked);
    ASSERT_EQ(RowGroups(page12), (std::vector<uint32_t>{11}));
    // The neighbour is named first and the page's own room second.
    EXPECT_EQ(page12.GetRows()[0].pairText, "Room 11 <-> Room 12");
    EXPECT_EQ(L::RowValue(page12.GetRows()[0]), partition);
    // Page 11 wrote the pair as 11 and 12; asking in the opposite order gives the same value.
    EXPECT_EQ(wizard->m_AreaModel.GetLinkValue(12, 11), partition);
    // A change on the second page is what the first reads.
    page12.SelectCondition(0, 0);
    page12.OnWizardNext();
    page11.OnSetActive();
    EXPECT_EQ(L::RowValue(page11.GetRows()[0]), -1);
}

// A missing container must be logged under the page's own source name and must not disturb what
// the page already holds.
TEST_F(WizardAreaLinkPageTest, WithoutContainersThePageReportsItsSourceAndKeepsItsRows)
{
    auto wizard = Wizard(Corridor);
    L& page = LinkPage(*wizard);
    page.ChooseCorridor(2);
    page.SetCheck(IndexOf(page, 11), true);
    ASSERT_EQ(page.GetRows().size(), 1u);

    RemoveContainer(CXDomain::kConditionsId);
    // Capturing begins before the activation whose asserts are counted below.
    CaptureLog();
    page.OnSetActive();
    EXPECT_GE(AssertsOf("WizardCorridorConfig"), 1u);
    EXPECT_EQ(page.GetRows().size(), 1u) << "the rows stay as they were";

    auto roomWizard = Wizard(RoomPartition);
    // Gives the room a link in the graph, so the empty lists below come from the missing groups
    // and not from an empty graph.
    roomWizard->m_AreaModel.AddLink(11, 12, -1, false);
    RemoveContainer(CXDomain::kGroupsId);
    CaptureLog();
    L& room = RoomPage(*roomWizard, 11);
    room.OnSetActive();
    EXPECT_GE(AssertsOf("WizardRoomPartitionConfig"), 1u);
    // This page was never filled before the container went, so keeping its state means staying
    // empty, where the corridor page above keeps its row.
    EXPECT_TRUE(room.GetCandidates().empty());
    EXPECT_TRUE(room.GetRows().empty());
}

} // namespace

/*
 * Checks the wizard's closing pages, which generate items from the area model, show them as
 * coloured lines and write them into the program's model. Each test builds a wizard with a
 * prepared area model and a summary page in its slot, activates the page to generate, and then
 * uses Next or Finish to apply. What already exists in the model decides the colours, marks and
 * legend, so some tests run a first generation to the end before looking at a second one. The room
 * partition tests also replace the program's dialogs and main window with recording ones, to see
 * what Finish asks and which pane it opens.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/UserDialogs.h"
#include "settings/MachineProfile.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "tests/ui/wizards/WizardPagesTest.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/wizards/WizardRoomPartitionSummaryState.h"
#include "ui/wizards/WizardSummaryState.h"

namespace {

using K = WizardPageKind;
using S = CWizardSummaryState;

// Expected texts come from the same language object as the page's, so the tests compare which text
// is used and do not depend on its wording.
std::string Multiline(uint32_t id)
{
    std::string text;
    GetLang().GetTextMultiline(text, id);
    return text;
}

// Builds the wizard by hand instead of walking through its earlier pages, so the area model holds
// just what a test puts there.
class WizardSummaryTest : public WizardPagesTest {
protected:
    // A stairwell wizard over the floors (linked in a row), from the start
    // number, with its summary page made.
    std::unique_ptr<CWizard> StairwellOver(const std::vector<uint32_t>& floors, int32_t start = 10000)
    {
        auto wizard = Wizard(Stairwell);
        // The bound is written as i + 1 < size because size() - 1 would wrap round for an empty
        // list. Floors 1, 2, 3 give the links 1-2 and 2-3; a single floor gives none.
        for (size_t i = 0; i + 1 < floors.size(); ++i)
            wizard->m_AreaModel.AddLink(floors[i], floors[i + 1], -1, false);
        wizard->m_AreaModel.m_Prefix = "S ";
        // Target groups are numbered upwards from this start: with 10000, two floors get the
        // target groups 10001 and 10002.
        wizard->m_AreaModel.m_StartingGroup = start;
        wizard->FillSlot(wizard->m_StairwellSummary, MakeWizardPageState(K::StairwellSummary, *wizard));
        return wizard;
    }
    // Needs the slot to be filled with a state of this class, as StairwellOver leaves it. The
    // reference is valid only while the wizard keeps that page.
    static S& Summary(CWizard& wizard) { return *dynamic_cast<S*>(wizard.m_StairwellSummary.get()); }
    // Joins the contents of the three containers into one string, so that a change in any of them
    // shows as a difference between two calls.
    std::string Model() { return Contents(routings) + Contents(conditions) + Contents(groups); }
};

TEST_F(WizardSummaryTest, WithNothingExistingEveryLineIsBlackWithoutMarksOrLegend)
{
    // Added in descending order: the groups list ascends all the same.
    auto wizard = StairwellOver({2, 1});
    S& summary = Summary(*wizard);
    summary.OnSetActive();
    EXPECT_EQ(summary.GetButtons(), S::kBack | S::kNext | S::kFinish);

    ASSERT_FALSE(summary.GetEntryLines().empty());
    // There is one line for each generated item, in the same order, which lets the loop compare
    // them by index. The check for emptiness above keeps the loop from passing without having
    // compared anything.
    ASSERT_EQ(summary.GetEntryLines().size(), wizard->m_GeneratedItems.size());
    for (size_t i = 0; i < summary.GetEntryLines().size(); ++i) {
        EXPECT_EQ(summary.GetEntryLines()[i].text, wizard->m_GeneratedItems[i].name);
        EXPECT_EQ(summary.GetEntryLines()[i].textColour, S::kBlack);
        EXPECT_EQ(summary.GetEntryLines()[i].backColour, S::kWhite);
    }
    // The names are listed by ascending target group although the floors were linked as 2, 1, so
    // the lines cannot simply follow the order of the links.
    const std::vector<std::string> groupNames = {wizard->m_TargetGroups.at(10001).name,
                                                 wizard->m_TargetGroups.at(10002).name};
    ASSERT_EQ(summary.GetGroupLines().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(summary.GetGroupLines()[i].text, groupNames[i]);
        EXPECT_EQ(summary.GetGroupLines()[i].textColour, S::kBlack);
        EXPECT_EQ(summary.GetGroupLines()[i].backColour, S::kWhite);
    }
    EXPECT_FALSE(summary.IsGroupsMarkShown());
    EXPECT_FALSE(summary.IsEntriesMarkShown());
    EXPECT_FALSE(summary.IsLegendShown());
}

TEST_F(WizardSummaryTest, OneExistingItemColoursEveryLineAndShowsTheLegend)
{
    {
        // The first wizard generates, writes its items and is destroyed at the end of this block,
        // so the second one can learn of them only through the model.
        auto first = StairwellOver({1, 2});
        Summary(*first).OnSetActive();
        Summary(*first).OnWizardFinish();
    }
    NamedGroup(3, "Top floor");
    // Floors 1 and 2 repeat the first run while floor 3 is new, so this generation mixes existing
    // and new items.
    auto wizard = StairwellOver({1, 2, 3});
    S& summary = Summary(*wizard);
    summary.OnSetActive();

    // Collects the colours seen, because the comparison in the loop would also hold if all items
    // were existing or all were new; both red and green have to occur.
    std::set<uint32_t> colours;
    ASSERT_EQ(summary.GetEntryLines().size(), wizard->m_GeneratedItems.size());
    for (size_t i = 0; i < summary.GetEntryLines().size(); ++i) {
        SCOPED_TRACE(wizard->m_GeneratedItems[i].name);
        EXPECT_EQ(summary.GetEntryLines()[i].textColour, wizard->m_GeneratedItems[i].exists ? S::kRed : S::kGreen);
        EXPECT_EQ(summary.GetEntryLines()[i].backColour, S::kWhite);
        colours.insert(summary.GetEntryLines()[i].textColour);
    }
    EXPECT_EQ(colours, (std::set<uint32_t>{S::kRed, S::kGreen}));
    // The first run's target groups are in the model now, the new floor's is not.
    ASSERT_EQ(summary.GetGroupLines().size(), 3u);
    // The target groups 10001 and 10002 exist from the first run and are red; 10003 belongs to the
    // new floor and is green. Black is used only when nothing exists at all.
    EXPECT_EQ(summary.GetGroupLines()[0].textColour, S::kRed);
    EXPECT_EQ(summary.GetGroupLines()[1].textColour, S::kRed);
    EXPECT_EQ(summary.GetGroupLines()[2].textColour, S::kGreen);
    EXPECT_EQ(summary.GetGroupLines()[2].text, wizard->m_TargetGroups.at(10003).name);
    EXPECT_TRUE(summary.IsGroupsMarkShown());
    EXPECT_EQ(summary.GetGroupsMarkTooltip(), Multiline(S::kGroupsMarkText));
    EXPECT_TRUE(summary.IsEntriesMarkShown());
    EXPECT_EQ(summary.GetEntriesMarkTooltip(), Multiline(S::kEntriesMarkText));
    EXPECT_TRUE(summary.IsLegendShown());
}

TEST_F(WizardSummaryTest, TheEntriesMarkWarnsOfEachLimitPassed)
{
    struct Case {
        uint32_t maxEvents;
        uint32_t maxConditions;
        std::string tooltip;
    };
    // Each warning starts with a line break and follows the general mark text, events before
    // conditions, so a tooltip with both limits passed is the three texts in that order.
    const std::string mark = Multiline(S::kEntriesMarkText);
    const std::string events = "\n" + Multiline(S::kTooManyEventsText);
    const std::string conditionsText = "\n" + Multiline(S::kTooManyConditionsText);
    // Two floors generate more than one event and at least one condition, so limits of 1 and 0 are
    // passed, while 4000 and 100 are not reached.
    const Case cases[] = {{4000, 100, mark},
                          {1, 100, mark + events},
                          {4000, 0, mark + conditionsText},
                          {1, 0, mark + events + conditionsText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        // The limits are set before the page is activated and stay in scope until the tooltip has
        // been compared.
        const ProfileValue eventLimit("Max events", c.maxEvents, 4000);
        const ProfileValue conditionLimit("Max conditions", c.maxConditions, 100);
        auto wizard = StairwellOver({1, 2});
        Summary(*wizard).OnSetActive();
        EXPECT_EQ(Summary(*wizard).GetEntriesMarkTooltip(), c.tooltip);
    }
}

TEST_F(WizardSummaryTest, NextAndFinishApplyOneGenerationOnce)
{
    auto wizard = StairwellOver({1, 2});
    S& summary = Summary(*wizard);
    // Taken before the page is activated, so the difference after Next covers whatever generating
    // and applying change together.
    const std::string before = Model();
    summary.OnSetActive();
    // Next already applies the generation. Finish must then succeed without applying it a second
    // time, which the unchanged model contents show.
    EXPECT_EQ(summary.OnWizardNext(), CWizardPageState::kGoOn);
    const std::string applied = Model();
    EXPECT_NE(applied, before);
    EXPECT_TRUE(summary.OnWizardFinish());
    EXPECT_EQ(Model(), applied) << "Finish after Next wrote the generation again";

    // Shown again, the page generates anew: everything is there now.
    summary.OnSetActive();
    ASSERT_FALSE(summary.GetEntryLines().empty());
    for (const ColourLine& line : summary.GetEntryLines())
        EXPECT_EQ(line.textColour, S::kRed) << line.text;
    // A fresh activation allows applying again, but the same input must reproduce the same
    // contents instead of adding a second set.
    EXPECT_TRUE(summary.OnWizardFinish());
    EXPECT_EQ(Model(), applied);
}

// Installs its own dialogs and main window for the whole program, so no real dialog can block a
// test and each question and shown pane can be read back afterwards.
class RoomSummaryTest : public WizardSummaryTest {
protected:
    void SetUp() override
    {
        WizardSummaryTest::SetUp();
        SetUserDialogs(&dialogs);
        SetAppMainWindow(&window);
    }
    void TearDown() override
    {
        // The global pointers are cleared before the members they point to are destroyed;
        // otherwise later code would reach dead objects.
        SetAppMainWindow(nullptr);
        SetUserDialogs(nullptr);
        WizardSummaryTest::TearDown();
    }
    std::unique_ptr<CWizard> Rooms(bool linked)
    {
        auto wizard = Wizard(RoomPartition);
        // Two linked rooms, 1 and 2, lead to partition conditions. With 0 as the second group
        // there are none, which is the case where Finish has nothing to report.
        wizard->m_AreaModel.AddLink(1, linked ? 2 : 0, -1, false);
        wizard->m_AreaModel.m_StartingGroup = 10000;
        wizard->FillSlot(wizard->m_RoomPartitionSummary, MakeWizardPageState(K::RoomPartitionSummary, *wizard));
        return wizard;
    }
    RecordingDialogs dialogs;
    FakeMainWindow window;
};

TEST_F(RoomSummaryTest, FinishNamesThePartitionConditionsAndMayShowTheirPane)
{
    struct Case {
        std::vector<int32_t> answers; // none: closed without a button
        std::vector<int32_t> panes;
    };
    // Answer 1 is the value of the only button and opens pane 51445. An empty list of answers
    // stands for closing the dialog, after which no pane may be shown.
    const Case cases[] = {{{1}, {51445}}, {{}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panes.size());
        // The recorders belong to the fixture and outlive a pass, so they are emptied for each
        // case; otherwise the second would count the first one's question.
        dialogs.buttonQuestions.clear();
        dialogs.buttonAnswers = c.answers;
        window.shownPanes.clear();
        auto wizard = Rooms(true);
        auto& summary = *wizard->m_RoomPartitionSummary;
        summary.OnSetActive();
        EXPECT_TRUE(summary.OnWizardFinish());
        const auto& names = wizard->m_AreaModel.m_PartitionConditionNames;
        ASSERT_FALSE(names.empty());
        // The question is a heading followed by one starred line per condition name, in the order
        // of the model's list.
        std::string expected = Multiline(3270);
        for (const std::string& name : names)
            expected += "\n*   " + name;
        ASSERT_EQ(dialogs.buttonQuestions.size(), 1u);
        EXPECT_EQ(dialogs.buttonQuestions[0].text, expected);
        EXPECT_EQ(dialogs.buttonQuestions[0].buttons, (std::vector<DialogButton>{{GetLang().GetText(3086), 1}}));
        EXPECT_EQ(window.shownPanes, c.panes);
    }
}

TEST_F(RoomSummaryTest, WithoutPartitionConditionsFinishAsksNothing)
{
    auto wizard = Rooms(false);
    auto& summary = *wizard->m_RoomPartitionSummary;
    summary.OnSetActive();
    EXPECT_TRUE(wizard->m_AreaModel.m_PartitionConditionNames.empty());
    EXPECT_TRUE(summary.OnWizardFinish());
    EXPECT_TRUE(dialogs.buttonQuestions.empty());
    EXPECT_TRUE(window.shownPanes.empty());
    // The report text for no names is empty rather than a bare heading, matching the missing
    // question above.
    EXPECT_EQ(CWizardRoomPartitionSummaryState::ReportText({}), "");
}

} // namespace

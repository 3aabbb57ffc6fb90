/*
 * Follows corridor links from the link page to the names of the items generated from them. The
 * link page fills the wizard's AreaGraph, the naming page then sets the starting number, and
 * activating the summary produces the generated items. That order is needed, so the Summary helper
 * runs the last two steps together. The wizard and its link page are fixture members, shared by
 * each test and its helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/wizards/WizardPagesTest.h"
#include "ui/wizards/WizardAreaLinkState.h"
#include "ui/wizards/WizardAuxConfigState.h"
#include "ui/wizards/WizardSummaryState.h"

namespace {

using K = WizardPageKind;
using P = CWizardPageState;
using L = CWizardAreaLinkState;

// The corridor wizard walked page by page, as its sheet would.
class WizardCorridorPagesTest : public WizardPagesTest {
protected:
    void SetUp() override
    {
        WizardPagesTest::SetUp();
        NamedGroup(11, "Office 11");
        NamedGroup(12, "Office 12");
        NamedGroup(13, "Office 13");
        partition = Condition(40, "Door open", 7);
        // Made after the groups and the condition, so the design is complete when the pages first
        // read it.
        wizard = Wizard(Corridor);
        link = Page<L>(*wizard, K::CorridorConfig);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without asking again.
        ASSERT_NE(link, nullptr);
    }

    // Checks a candidate by group number. A group that is not offered is passed over silently,
    // which then shows up as a missing row.
    void Check(uint32_t group)
    {
        const auto& candidates = link->GetCandidates();
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i].group == group)
                link->SetCheck(i, true);
    }
    // The rows' pairs and the values Next writes.
    std::vector<std::pair<std::string, int32_t>> Rows() const
    {
        // RowValue turns the selected entry into what the graph will store, so a row left on entry
        // 0 appears as -1.
        std::vector<std::pair<std::string, int32_t>> rows;
        for (const L::Row& row : link->GetRows())
            rows.emplace_back(row.pairText, L::RowValue(row));
        return rows;
    }
    // The generated item names, after the naming page and the summary are shown.
    std::vector<std::string> Summary()
    {
        auto* naming = Page<CWizardAuxConfigState>(*wizard, K::CorridorAuxConfig);
        naming->OnSetActive();
        // Next on the naming page stores the starting number, so it has to succeed before the
        // summary is activated.
        EXPECT_EQ(naming->OnWizardNext(), P::kGoOn);
        auto* summary = Page<CWizardSummaryState>(*wizard, K::CorridorSummary);
        summary->OnSetActive();
        std::vector<std::string> names;
        // The items are read from the wizard after the summary's activation, and not from the
        // summary page itself.
        for (const CWizard::GeneratedItem& item : wizard->m_GeneratedItems)
            names.push_back(item.name);
        return names;
    }
    // Looks for the part anywhere in a name. Being a substring search, "2-11" would also be found
    // in "2-110", so the groups used here are kept distinct.
    static bool Holds(const std::vector<std::string>& names, const std::string& part)
    {
        for (const std::string& name : names)
            if (name.find(part) != std::string::npos)
                return true;
        return false;
    }

    int32_t partition = -1;
    std::unique_ptr<CWizard> wizard;
    // Points to a page of the wizard above and is valid as long as that wizard is.
    L* link = nullptr;
};

// Pins the order of the four pages, then the buttons and heading before and after a corridor is
// chosen.
TEST_F(WizardCorridorPagesTest, TheLinkPageOffersOnlyBackUntilACorridorIsChosen)
{
    std::vector<K> kinds;
    for (const CWizardPageState* page : wizard->GetPages())
        kinds.push_back(page->GetKind());
    EXPECT_EQ(kinds, (std::vector<K>{K::CorridorIntro, K::CorridorConfig, K::CorridorAuxConfig, K::CorridorSummary}));

    link->OnSetActive();
    EXPECT_EQ(link->GetButtons(), P::kBack);
    EXPECT_EQ(link->GetHeadingTextId(), 3233u);
    EXPECT_FALSE(link->AreLinkControlsShown());
    link->ChooseCorridor(2);
    EXPECT_EQ(link->GetButtons(), P::kBack | P::kNext);
    EXPECT_EQ(link->GetHeadingTextId(), 3237u);
    // Shown again (after Back), the choice stands.
    link->OnSetActive();
    EXPECT_EQ(link->GetButtons(), P::kBack | P::kNext);
}

// Traces two links from checks to generated names: corridor 2 becomes the one area, with 11 under
// the condition and 12 under none.
TEST_F(WizardCorridorPagesTest, TwoCheckedNeighboursGiveTheCorridorTwoOneWayLinksUnderTheirConditions)
{
    link->OnSetActive();
    link->ChooseCorridor(2);
    Check(11);
    Check(12);
    link->SelectCondition(0, 2); // "Door open", after entry 0 and the sample's condition
    ASSERT_EQ(Rows(), (std::vector<std::pair<std::string, int32_t>>{{"Office 11 <-> Sample corridor", partition},
                                                                    {"Office 12 <-> Sample corridor", -1}}));
    ASSERT_EQ(link->OnWizardNext(), P::kGoOn);

    const AreaGraph& model = wizard->m_AreaModel;
    ASSERT_EQ(model.GetAreas().size(), 1u) << "the neighbours are no areas";
    EXPECT_EQ(model.GetAreas()[0].group, 2u);
    EXPECT_EQ(*model.GetNeighbours(2), (std::vector<uint32_t>{2, 11, 12}));
    EXPECT_EQ(model.GetLinkValue(2, 11), partition);
    EXPECT_EQ(model.GetLinkValue(2, 12), -1);
    EXPECT_EQ(model.m_StartingGroup, 0) << "set by the naming page";

    const std::vector<std::string> names = Summary();
    // The model is a reference to the wizard's own graph, so it shows the number that the naming
    // page has just written; before that it was 0.
    EXPECT_EQ(model.m_StartingGroup, 10000);
    EXPECT_TRUE(Holds(names, "Hold Redirect 2-11")) << names.size();
    EXPECT_TRUE(Holds(names, "Hold Redirect 2-12"));
    // A link back would need room 11 to be an area, and the graph holds corridor 2 alone.
    EXPECT_FALSE(Holds(names, "Hold Redirect 11-2")) << "one way only";
}

// Builds up two corridors in a single visit to the link page and expects the generated items to
// cover both.
TEST_F(WizardCorridorPagesTest, ASecondCorridorKeepsTheFirstsLinks)
{
    link->OnSetActive();
    link->ChooseCorridor(2);
    Check(11);
    Check(12);
    // Next has not been pressed for corridor 2, yet its links to 11 and 12 must survive the
    // switch.
    link->ChooseCorridor(1);
    EXPECT_TRUE(Rows().empty()) << "the second corridor's rows only";
    Check(13);
    ASSERT_EQ(Rows().size(), 1u);
    // This one Next, pressed with corridor 1 showing, is followed by links for both corridors in
    // the graph.
    ASSERT_EQ(link->OnWizardNext(), P::kGoOn);

    const AreaGraph& model = wizard->m_AreaModel;
    EXPECT_EQ(*model.GetNeighbours(2), (std::vector<uint32_t>{2, 11, 12}));
    EXPECT_EQ(*model.GetNeighbours(1), (std::vector<uint32_t>{1, 13}));
    const std::vector<std::string> names = Summary();
    // Two names for the first corridor and one for the second show that generation goes through
    // all areas, not just the one last chosen.
    for (const char* pair : {"Hold Redirect 2-11", "Hold Redirect 2-12", "Hold Redirect 1-13"})
        EXPECT_TRUE(Holds(names, pair)) << pair;
}

} // namespace

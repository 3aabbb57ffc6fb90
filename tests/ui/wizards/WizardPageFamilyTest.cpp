/*
 * Drives the wizard's page states directly, by activating a page, setting its fields and pressing
 * Next, and then reads back its answer, error text, buttons and drawing state. The naming pages
 * hand what was typed to the area model that the wizard shares with its pages, so several tests
 * look at both. The later tests cover the lists the pages offer: group labels with their filter,
 * condition choices, and what remains of them when a container is gone. Texts, pictures and errors
 * are compared by id, and an error id of 0 means there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/wizards/WizardPagesTest.h"
#include "ui/wizards/WizardAreaLinkState.h"
#include "ui/wizards/WizardAuxConfigState.h"
#include "ui/wizards/WizardIntroState.h"
#include "ui/wizards/WizardLists.h"
#include "ui/wizards/WizardSummaryState.h"

namespace {

using K = WizardPageKind;
// The buttons are bits, so a page's set is written with | and compared as one number.
constexpr int kBack = CWizardPageState::kBack;
constexpr int kNext = CWizardPageState::kNext;
constexpr int kFinish = CWizardPageState::kFinish;

// Adds nothing to its base; it only gives these tests a suite name of their own.
class WizardPageFamilyTest : public WizardPagesTest {};

TEST_F(WizardPageFamilyTest, StartNumbersOutsideOneTo65534AreRefusedAndTheEntriesKept)
{
    struct Case {
        const char* text;
        uint32_t error; // 0: Next goes on
    };
    // Only digits are taken: a sign, a blank, a letter or an empty entry is refused. 4294967296
    // does not fit 32 bits, and the twenty nines do not fit 64. Leading zeros do no harm, even
    // where they make the text longer than five characters.
    const Case cases[] = {
        {"0", 3258},     {"65535", 3258}, {"-1", 3258},      {"12a", 3258}, {"abc", 3258},
        {"", 3258},      {"+5", 3258},    {" 5", 3258},      {"4294967296", 3258},
        {"99999999999999999999", 3258},   {"1", 0},          {"65534", 0},  {"00010000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto wizard = Wizard(Stairwell);
        // The cast relies on the page kind giving this class; the test of the starting values
        // below checks that with a dynamic_cast.
        CWizardAuxConfigState& naming = *static_cast<CWizardAuxConfigState*>(
            &wizard->FillSlot(wizard->m_StairwellAuxConfig, MakeWizardPageState(K::StairwellAuxConfig, *wizard)));
        naming.OnSetActive();
        naming.m_Prefix = "North ";
        naming.m_StartNumber = c.text;
        const int answer = naming.OnWizardNext();
        EXPECT_EQ(answer, c.error == 0 ? CWizardPageState::kGoOn : CWizardPageState::kStay);
        EXPECT_EQ(naming.GetErrorTextId(), c.error);
        // What the user typed stays to be mended.
        EXPECT_EQ(naming.m_StartNumber, c.text);
        EXPECT_EQ(naming.m_Prefix, "North ");
        // The prefix reaches the area model even when the number beside it is refused.
        EXPECT_EQ(wizard->m_AreaModel.m_Prefix, "North ");
        if (c.error == 0) {
            const std::string digits(c.text);
            // Leading zeros are cut before comparing: "00010000" becomes "10000". An accepted text
            // has a digit other than 0, so the search finds one.
            EXPECT_EQ(std::to_string(wizard->m_AreaModel.m_StartingGroup),
                      digits.substr(digits.find_first_not_of('0')));
        }
        // Focusing the start number hides the error.
        naming.OnStartNumberFocus();
        EXPECT_EQ(naming.GetErrorTextId(), 0u);
    }
}

// Here the start itself is in range and its sum with the highest area is not, which has an error
// of its own, 3259 instead of 3258.
TEST_F(WizardPageFamilyTest, AStartThatPushesATargetGroupPast65534IsRefused)
{
    struct Case {
        uint32_t highestArea;
        const char* start;
        uint32_t error;
    };
    // The limit lies between 5534 + 60000 = 65534, accepted, and 5535 + 60000 = 65535, refused. 1
    // + 65533 just fits as well.
    const Case cases[] = {{6000, "60000", 3259}, {5534, "60000", 0}, {5535, "60000", 3259}, {1, "65533", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highestArea);
        auto wizard = Wizard(RoomPartition);
        // The other end is area 0, so the first number is the highest area and decides the
        // outcome.
        wizard->m_AreaModel.AddLink(c.highestArea, 0, -1, false);
        CWizardAuxConfigState& naming = *static_cast<CWizardAuxConfigState*>(&wizard->FillSlot(
            wizard->m_RoomPartitionAuxConfig, MakeWizardPageState(K::RoomPartitionAuxConfig, *wizard)));
        naming.OnSetActive();
        naming.m_StartNumber = c.start;
        EXPECT_EQ(naming.OnWizardNext(), c.error == 0 ? CWizardPageState::kGoOn : CWizardPageState::kStay);
        EXPECT_EQ(naming.GetErrorTextId(), c.error);
        // A refused start stays in the field as typed.
        EXPECT_EQ(naming.m_StartNumber, c.start);
        // Mended, the page goes on and the error is gone.
        naming.m_StartNumber = "1";
        // Even area 6000 fits with start 1, so the same page must now go on without being built
        // again.
        EXPECT_EQ(naming.OnWizardNext(), CWizardPageState::kGoOn);
        EXPECT_EQ(naming.GetErrorTextId(), 0u);
    }
}

TEST_F(WizardPageFamilyTest, TheNamingPagesStartWithTheirOwnPrefixAndStartNumber)
{
    struct Case {
        WizardType type;
        K kind;
        uint32_t prefixText;
        bool startShown;
        uint32_t picture;
    };
    // Picture 0 means the page draws none. Only the stairwell's naming page has one.
    const Case cases[] = {{RoomPartition, K::RoomPartitionAuxConfig, 3256, true, 0},
                          {Stairwell, K::StairwellAuxConfig, 3257, true, 1383},
                          {Corridor, K::CorridorAuxConfig, 3255, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto wizard = Wizard(c.type);
        auto page = MakeWizardPageState(c.kind, *wizard);
        auto* naming = dynamic_cast<CWizardAuxConfigState*>(page.get());
        ASSERT_NE(naming, nullptr);
        EXPECT_EQ(naming->m_Prefix, GetLang().GetText(c.prefixText));
        // Without this check a missing text would pass, as both sides of the comparison above
        // would be empty.
        EXPECT_FALSE(naming->m_Prefix.empty());
        // The corridor page has the same default although it does not show the field, and Next
        // goes on with it.
        EXPECT_EQ(naming->m_StartNumber, "10000");
        EXPECT_EQ(naming->GetLook().startNumberShown, c.startShown);
        naming->OnSetActive();
        EXPECT_EQ(naming->IsDrawing(), c.picture != 0);
        EXPECT_EQ(naming->OnWizardNext(), CWizardPageState::kGoOn);
        // Leaving the page stops the drawing that activating it began.
        EXPECT_FALSE(naming->IsDrawing());
    }
}

TEST_F(WizardPageFamilyTest, EveryPagePostsItsButtonsAndTitlesTheSheet)
{
    struct Case {
        WizardType type;
        K kind;
        int buttons;
        int title;
    };
    const Case cases[] = {
        {RoomPartition, K::RoomPartitionIntro, kNext, 3213},
        {Stairwell, K::StairwellIntro, kNext, 3223},
        {Corridor, K::CorridorIntro, kNext, 3231},
        {RoomPartition, K::RoomPartitionAuxConfig, kBack | kNext, 3213},
        {Stairwell, K::StairwellAuxConfig, kBack | kNext, 3223},
        {Corridor, K::CorridorAuxConfig, kBack | kNext, 3231},
        {RoomPartition, K::RoomPartitionSummary, kBack | kNext | kFinish, 3213},
        {Stairwell, K::StairwellSummary, kBack | kNext | kFinish, 3223},
        {Corridor, K::CorridorSummary, kBack | kNext | kFinish, 3231},
        {RoomPartition, K::RoomPartitionConfig, kBack | kNext, 3213},
        // Back alone until a corridor group is chosen.
        {Corridor, K::CorridorConfig, kBack, 3231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto wizard = Wizard(c.type);
        auto page = MakeWizardPageState(c.kind, *wizard);
        ASSERT_EQ(page->GetKind(), c.kind);
        // Cleared first, so the buttons read below can only come from activating the page.
        page->SetButtons(0);
        page->OnSetActive();
        EXPECT_EQ(page->GetButtons(), c.buttons);
        EXPECT_EQ(page->GetTitleTextId(), c.title);
    }
    auto wizard = Wizard(Corridor);
    auto* link = Page<CWizardAreaLinkState>(*wizard, K::CorridorConfig);
    ASSERT_NE(link, nullptr);
    link->OnSetActive();
    // Choosing a corridor group is what adds Next to Back.
    link->ChooseCorridor(2);
    EXPECT_EQ(link->GetButtons(), kBack | kNext);
    // The choice outlasts a second activation, as when the user comes back to the page, so Next
    // stays.
    link->OnSetActive();
    EXPECT_EQ(link->GetButtons(), kBack | kNext);
}

TEST_F(WizardPageFamilyTest, TheIntroDrawsItsPictureAndNextStopsItWhereTheWizardSays)
{
    struct Case {
        WizardType type;
        K kind;
        uint32_t text;
        uint32_t picture;
        bool drawingAfterNext;
    };
    // The corridor intro alone goes on drawing after Next.
    const Case cases[] = {{RoomPartition, K::RoomPartitionIntro, 3214, 1379, false},
                          {Stairwell, K::StairwellIntro, 3224, 1383, false},
                          {Corridor, K::CorridorIntro, 3232, 1389, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto wizard = Wizard(c.type);
        auto* intro = Page<CWizardIntroState>(*wizard, c.kind);
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->GetLook().textId, c.text);
        EXPECT_EQ(intro->GetLook().pictureId, c.picture);
        // Building the page draws nothing yet; activation starts it.
        EXPECT_FALSE(intro->IsDrawing());
        intro->OnSetActive();
        EXPECT_TRUE(intro->IsDrawing());
        EXPECT_EQ(intro->OnWizardNext(), CWizardPageState::kGoOn);
        EXPECT_EQ(intro->IsDrawing(), c.drawingAfterNext);
    }
}

TEST_F(WizardPageFamilyTest, TheFilterMatchesTheLabelWithoutRegardToCase)
{
    struct Case {
        const char* label;
        const char* filter;
        bool matches;
    };
    // The filter looks for its text anywhere in the label, number included. The closing bracket
    // keeps "(17)" from matching group 171, and the opening one keeps "(12)" from matching a room
    // merely named 12.
    const Case cases[] = {
        {"Room 12 (12)", "ROOM", true}, {"Hall (17)", "(17)", true},   {"Hall (171)", "(17)", false},
        {"Hall (17)", "", true},        {"Hall (17)", "hall (1", true}, {"Hall (17)", "Halls", false},
        {"Room 12 (4)", "12 (4", true}, {"Room 12 (4)", "(12)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " / " + c.filter);
        EXPECT_EQ(wizardlists::FilterGroupLabel(c.label, c.filter), c.matches);
    }
    EXPECT_EQ(wizardlists::GroupLabel("Hall", 17), "Hall (17)");

    // These two join the sample groups of the fixture, which the "sample" filter below finds.
    NamedGroup(17, "Hall");
    NamedGroup(12, "Room 12");
    using Entries = std::vector<WizardListEntry>;
    EXPECT_EQ(wizardlists::FilteredGroups("test", "(17)"), (Entries{{"Hall (17)", 17}}));
    EXPECT_EQ(wizardlists::FilteredGroups("test", "ROOM"), (Entries{{"Room 12 (12)", 12}}));
    // Container order, group 0 never.
    EXPECT_EQ(wizardlists::FilteredGroups("test", "sample"),
              (Entries{{"Sample offices (1)", 1}, {"Sample corridor (2)", 2}}));
    for (const WizardListEntry& entry : wizardlists::FilteredGroups("test", ""))
        EXPECT_NE(entry.value, 0);
}

TEST_F(WizardPageFamilyTest, TheConditionChoicesStartWithNoCondition)
{
    // The number returned is 8 and not the 40 passed in, and it is the one the choice must carry.
    const int32_t partition = Condition(40, "Partition open", 7);
    const auto choices = wizardlists::ConditionChoices("test");
    ASSERT_EQ(choices.size(), 3u);
    // The first choice has the value -1, the same that a link without a condition holds.
    EXPECT_EQ(choices[0], (WizardListEntry{GetLang().GetText(3273), -1}));
    EXPECT_EQ(choices[1].text, "Sample after hours");
    EXPECT_EQ(choices[2], (WizardListEntry{"Partition open", partition}));
    EXPECT_EQ(partition, 8);
}

TEST_F(WizardPageFamilyTest, WithoutContainersThePagesReportTheirSourceAndListNothing)
{
    RemoveContainer(CXDomain::kConditionsId);
    // The capture begins after the container is removed, so the count is for the list call that
    // follows.
    CaptureLog();
    const auto choices = wizardlists::ConditionChoices("WizardRoomPartition2Room");
    // The choice of no condition does not depend on the container and is still offered.
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].value, -1);
    EXPECT_EQ(AssertsOf("WizardRoomPartition2Room"), 1u);

    RemoveContainer(CXDomain::kGroupsId);
    // Captured anew, so the second count does not include the first report.
    CaptureLog();
    EXPECT_TRUE(wizardlists::FilteredGroups("WizardRoomPartitionGroupSelect", "").empty());
    EXPECT_EQ(AssertsOf("WizardRoomPartitionGroupSelect"), 1u);
}

} // namespace

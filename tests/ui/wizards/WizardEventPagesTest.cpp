// The event wizard's pages without windows, on the sample design's local
// node: the links the strategy page builds, the kind the kind page gives
// them, what a link page lists, selects, disables, carries and saves, and
// the permanent choices the two choice pages write to the user profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/records/ProductId.h"
#include "model/XParent.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardEntryState.h"
#include "ui/wizards/WizardEventConfigState.h"
#include "ui/wizards/WizardEventTypeSelectionState.h"
#include "ui/wizards/WizardLink.h"

namespace {

using Config = CWizardEventConfigState;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

// Calls the event wizard's page states directly, in the order a sheet would: activate or show a
// page, change it, then leave it by Next or Finish. The wizard holds the sheet's kind and the
// carried condition, and the pages work on the test's list of links, so what one page saves the
// next one shows. The strategy page builds that list and the kind page sets the kind in its links,
// so they must be left before the link pages behind them are used. Options and profile belong to
// the fixture and last through all cases of a test.
constexpr uint32_t kGroupKind = 12;
constexpr uint8_t kGroupRedirect = 2;
constexpr uint8_t kBlockLink = 7;
constexpr int32_t kSampleCondition = 1;
constexpr int kBack = CWizardPageState::kBack;
constexpr int kNext = CWizardPageState::kNext;
constexpr int kFinish = CWizardPageState::kFinish;

// Reduces the links to pairs of trigger and action group, in their order, so that a whole list can
// be compared at once.
Pairs GroupsOf(const std::vector<WizardLink>& links)
{
    Pairs pairs;
    for (const WizardLink& link : links)
        pairs.emplace_back(link.trigger.Group(), link.action.Group());
    return pairs;
}

class WizardEventPagesTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        ASSERT_NE(local->GetGroupsContainer(), nullptr);
        // The sample brings groups 1 and 2; these three close the row up to 5. The group lists
        // then have no gap, and the line of a group equals its number.
        for (uint32_t group : {3u, 4u, 5u})
            ASSERT_NE(local->GetGroupsContainer()->InsertNodeAtAddress(group, CProductId(kGroupKind), "Room " +
                                                                                   std::to_string(group)),
                      nullptr);
        ASSERT_EQ(profile.Start(), 0);
    }

    // The wizard configured, its pages made over the test's options,
    // profile and local node (null: a node without containers).
    void Configure(CWizard& wizard, WizardType type, int32_t kind, const std::vector<uint32_t>& groups,
                   std::vector<WizardLink>& links, bool withNode = true)
    {
        const CXDomain* node = withNode ? local : nullptr;
        // The node is captured by value because it is a local variable here, and the wizard keeps
        // the maker after this method returns.
        wizard.SetPageStateMaker([this, node](WizardPageKind page,
                                              CWizard& owner) -> std::unique_ptr<CWizardPageState> {
            switch (page) {
            case WizardPageKind::Entry:
                return std::make_unique<CWizardEntryState>(owner, options, profile);
            case WizardPageKind::EventTypeSelection:
                return std::make_unique<CWizardEventTypeSelectionState>(owner, options, profile);
            case WizardPageKind::EventConfig:
                return std::make_unique<Config>(owner, node);
            default:
                return nullptr;
            }
        });
        // Comes after the maker is set, since the pages are made from it. The wizard goes on using
        // the pointer to the links, so a test declares its list before its wizard.
        wizard.Configure(type, kind, groups, &links);
    }
    // The sheet's page at the place, as the state class it should be.
    template <typename State>
    static State& PageAt(CWizard& wizard, size_t place)
    {
        EXPECT_LT(place, wizard.GetPages().size());
        // Places count from 0. The expectation above does not stop the test, but at() throws for a
        // place that does not exist. The cast gives null when another kind of page stands there.
        auto* page = dynamic_cast<State*>(wizard.GetPages().at(place));
        EXPECT_NE(page, nullptr) << place;
        return *page;
    }
    // The link page at the place, activated.
    static Config& Shown(CWizard& wizard, size_t place)
    {
        Config& page = PageAt<Config>(wizard, place);
        // Activating the page fills its lists and selects the link's values, so it must come
        // before the lists are read or changed.
        page.OnSetActive();
        return page;
    }

    CXDomain* local = nullptr;
    SystemOptions options;
    CUserProfile profile;
};

TEST_F(WizardEventPagesTest, TheStrategyLinksTheFirstGroupToEveryOtherOrEachToTheNext)
{
    // The star gives one link fewer than there are groups, as does the chain from two groups on.
    // The groups are taken in the order given, not sorted: 4, 2, 5 is chained as 4 to 2 and 2 to
    // 5. A single group is linked to group 0, and no group gives no link.
    const struct {
        std::vector<uint32_t> groups;
        int32_t strategy;
        Pairs links;
    } cases[] = {
        {{1, 2, 3, 4, 5}, CWizardEntryState::kStar, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}},
        {{1, 2, 3, 4, 5}, CWizardEntryState::kChain, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {{4, 2, 5}, CWizardEntryState::kChain, {{4, 2}, {2, 5}}},
        {{3}, CWizardEntryState::kChain, {{3, 0}}},
        {{}, CWizardEntryState::kStar, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups.size() << " groups, strategy " << c.strategy);
        EXPECT_EQ(CWizardEntryState::Pairs(c.groups, c.strategy), c.links);
    }

    // Leaving the page builds the links anew, with the sheet's kind, block
    // and scene 1, no condition and no name, dropping what was there.
    std::vector<WizardLink> links;
    CWizard wizard("Event wizard");
    Configure(wizard, EventGroups, kGroupRedirect, {1, 2, 3, 4, 5}, links);
    CWizardEntryState& strategy = PageAt<CWizardEntryState>(wizard, 0);
    strategy.OnSetActive();
    // The first page of the sheet has nothing to go back to.
    EXPECT_EQ(strategy.GetButtons(), kNext);
    strategy.Choose(CWizardEntryState::kChain);
    EXPECT_EQ(strategy.GetDescriptionTextId(), CWizardEntryState::kChainText);
    strategy.OnWizardNext();
    ASSERT_EQ(GroupsOf(links), (Pairs{{1, 2}, {2, 3}, {3, 4}, {4, 5}}));
    // A name put into the first link shows whether the second pass builds new links or changes the
    // old ones; the loop below expects it gone.
    links[0].name = "Saved by a link page";
    strategy.Choose(CWizardEntryState::kStar);
    EXPECT_EQ(strategy.GetDescriptionTextId(), CWizardEntryState::kStarText);
    strategy.OnWizardNext();
    ASSERT_EQ(GroupsOf(links), (Pairs{{1, 2}, {1, 3}, {1, 4}, {1, 5}}));
    for (const WizardLink& link : links) {
        for (const BigSceneType& word : {link.trigger, link.action}) {
            EXPECT_EQ(word.Action(), kGroupRedirect);
            // Block and scene are stored from 0, so a scene byte of 0 is block 1 and scene 1.
            EXPECT_EQ(word.SceneByte(), 0);
        }
        // -1 is the value for no condition.
        EXPECT_EQ(link.condition, -1);
        EXPECT_EQ(link.name, "");
    }
}

TEST_F(WizardEventPagesTest, ABlockLinkChosenOnTheKindPageGoesIntoBothWordsAndDisablesNothing)
{
    std::vector<WizardLink> links;
    CWizard wizard("Event wizard");
    // This wizard type starts with the kind page in place of a strategy page, and the link page
    // follows at place 1.
    Configure(wizard, EventGroupOnGroup, kGroupRedirect, {1, 2}, links);
    auto& kinds = PageAt<CWizardEventTypeSelectionState>(wizard, 0);
    const auto& lines = CWizardEventTypeSelectionState::Kinds();
    // The page opens on the line of the kind the wizard was configured with.
    ASSERT_EQ(lines[static_cast<size_t>(kinds.GetSelection())].kind, kGroupRedirect);
    int blockLink = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == kBlockLink)
            blockLink = static_cast<int>(i);
    ASSERT_EQ(blockLink, 5);
    kinds.Select(blockLink);
    kinds.OnWizardNext();

    EXPECT_EQ(wizard.m_Kind, kBlockLink);
    ASSERT_EQ(links.size(), 1u);
    // The kind goes into both words: a link whose trigger and action named different kinds would
    // not describe one entry.
    EXPECT_EQ(links[0].trigger.Action(), kBlockLink);
    EXPECT_EQ(links[0].action.Action(), kBlockLink);
    EXPECT_EQ(GroupsOf(links), (Pairs{{1, 2}}));

    Config& page = Shown(wizard, 1);
    for (int list = 0; list < Config::ListCount; ++list)
        EXPECT_TRUE(page.IsEnabled(static_cast<Config::List>(list))) << list;
    // 0 means that the page shows no instruction.
    EXPECT_EQ(page.GetInstructionTextId(), 0u);
}

TEST_F(WizardEventPagesTest, TheWizardTypeAndKindDisableTheListsTheEntryDoesNotUseAndPickTheInstruction)
{
    using L = Config::List;
    // For the groups type the kind decides: 2 and 8 turn off blocks and scenes, 1 and 7 the scenes
    // alone, 0 and 14 nothing. For the sensor type the whole action side is off with either kind
    // tried, and the group-on-group type leaves every list on.
    const struct {
        WizardType type;
        uint8_t kind;
        std::vector<L> disabled;
        uint32_t instruction = Config::kGroupsInstructionText;
    } cases[] = {
        {EventGroups, 2, {Config::TriggerBlock, Config::ActionBlock, Config::TriggerScene, Config::ActionScene}},
        {EventGroups, 8, {Config::TriggerBlock, Config::ActionBlock, Config::TriggerScene, Config::ActionScene}},
        {EventGroups, 1, {Config::TriggerScene, Config::ActionScene}},
        {EventGroups, 7, {Config::TriggerScene, Config::ActionScene}},
        {EventGroups, 0, {}},
        {EventGroups, 14, {}},
        {EventSensor, 4, {Config::ActionGroup, Config::ActionBlock, Config::ActionScene},
         Config::kSensorInstructionText},
        {EventSensor, 2, {Config::ActionGroup, Config::ActionBlock, Config::ActionScene},
         Config::kSensorInstructionText},
        {EventGroupOnGroup, 2, {}, 0},
    };
    for (const auto& c : cases) {
        // The kind is a byte, which a stream would print as a character; the conversion to int
        // prints the number.
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", kind " << int{c.kind});
        std::vector<WizardLink> links;
        CWizard wizard("Event wizard");
        Configure(wizard, c.type, c.kind, {1, 2}, links);
        // Two groups make a single link page. It stands at place 0, or at 1 behind the kind page.
        Config& page = Shown(wizard, c.type == EventGroupOnGroup ? 1 : 0);
        for (int list = 0; list < Config::ListCount; ++list) {
            // Each list is checked both ways, so a list turned off without being named in the case
            // fails too.
            const bool off = std::find(c.disabled.begin(), c.disabled.end(), static_cast<L>(list)) != c.disabled.end();
            EXPECT_EQ(page.IsEnabled(static_cast<L>(list)), !off) << list;
        }
        EXPECT_EQ(page.GetInstructionTextId(), c.instruction);
    }
}

TEST_F(WizardEventPagesTest, ALinkPageListsTheLocalGroupsBlocksScenesAndConditionsAndSelectsItsLink)
{
    std::vector<WizardLink> links;
    CWizard wizard("Event wizard");
    // Given in reverse order, so that the selections below come from the link and not from the
    // order of the list.
    Configure(wizard, EventGroups, kGroupRedirect, {2, 1}, links);
    Config& page = Shown(wizard, 0);

    EXPECT_EQ(page.GetInstructionTextId(), Config::kGroupsInstructionText);
    std::vector<std::string> groups;
    for (const Config::Line& line : page.Lines(Config::TriggerGroup))
        groups.push_back(line.text);
    EXPECT_EQ(groups, (std::vector<std::string>{"Ungrouped", "Sample offices", "Sample corridor", "Room 3", "Room 4",
                                                "Room 5"}));
    EXPECT_EQ(page.Lines(Config::ActionGroup).size(), groups.size());
    ASSERT_EQ(page.Lines(Config::TriggerBlock).size(), 8u);
    EXPECT_EQ(page.Lines(Config::TriggerBlock).front().text, "1");
    EXPECT_EQ(page.Lines(Config::ActionBlock).back().text, "8");
    ASSERT_EQ(page.Lines(Config::ActionScene).size(), 16u);
    EXPECT_EQ(page.Lines(Config::TriggerScene).back().text, "16");
    const auto& conditions = page.Lines(Config::Condition);
    ASSERT_EQ(conditions.size(), 3u);
    // The two fixed lines, first and last, are known by their text ids; the local conditions stand
    // between them under their own names.
    EXPECT_EQ(conditions[0].textId, Config::kNoConditionText);
    EXPECT_EQ(conditions[1].text, "Sample after hours");
    EXPECT_EQ(conditions[2].textId, Config::kLastConditionText);

    // The link the sheet made: groups 2 to 1, block 1 and scene 1 on both sides, no condition.
    EXPECT_EQ(page.GetSelection(Config::TriggerGroup), 2);
    EXPECT_EQ(page.GetSelection(Config::ActionGroup), 1);
    for (Config::List list : {Config::TriggerBlock, Config::ActionBlock, Config::TriggerScene, Config::ActionScene})
        EXPECT_EQ(page.Lines(list)[static_cast<size_t>(page.GetSelection(list))].text, "1") << list;
    EXPECT_EQ(page.GetSelection(Config::Condition), 0);
    // Two groups need no strategy page, so this link page is the first and the last at once.
    EXPECT_EQ(page.GetButtons(), kFinish);

    // Saved: the groups by number, block and scene by place, the condition by id.
    page.Select(Config::TriggerGroup, 5);
    page.Select(Config::ActionGroup, 3);
    page.Select(Config::TriggerBlock, 7);
    page.Select(Config::ActionScene, 15);
    page.Select(Config::Condition, 1);
    page.SetName("Offices to room 3");
    page.OnWizardFinish();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].trigger.Word(), BigSceneType(5, 7, 0, kGroupRedirect).Word());
    EXPECT_EQ(links[0].action.Word(), BigSceneType(3, 0, 15, kGroupRedirect).Word());
    EXPECT_EQ(links[0].condition, kSampleCondition);
    EXPECT_EQ(links[0].name, "Offices to room 3");
    page.Select(Config::Condition, 2);
    page.OnWizardFinish();
    // The last line is saved as a fixed value, not as a condition's id. Finishing a second time
    // writes over the same link.
    EXPECT_EQ(links[0].condition, Config::kLastCondition);
}

TEST_F(WizardEventPagesTest, ATickedConditionIsPreselectedOnTheLaterPagesAndGoingBackShowsWhatWasSaved)
{
    std::vector<WizardLink> links;
    CWizard wizard("Event wizard");
    // Kind 0 disables no list, so block and scene can be chosen as a user could.
    Configure(wizard, EventGroups, 0, {1, 2, 3}, links);
    // Leaving the strategy page builds the links 1 to 2 and 1 to 3; the link pages have nothing to
    // show before that.
    PageAt<CWizardEntryState>(wizard, 0).OnWizardNext();
    ASSERT_EQ(links.size(), 2u);

    // Sheet: the strategy page, then the two link pages.
    Config& first = Shown(wizard, 1);
    EXPECT_EQ(first.GetButtons(), kBack | kNext);
    EXPECT_FALSE(first.IsCarryingCondition());
    first.Select(Config::Condition, 1);
    // Ticked after the condition is chosen, so that it is this condition that is carried.
    first.SetCarryCondition(true);
    first.Select(Config::ActionGroup, 4);
    first.Select(Config::TriggerBlock, 3);
    first.Select(Config::TriggerScene, 9);
    first.OnWizardNext();

    Config& second = Shown(wizard, 2);
    EXPECT_EQ(second.GetButtons(), kBack | kFinish);
    EXPECT_TRUE(second.IsCarryingCondition());
    EXPECT_EQ(second.GetSelection(Config::Condition), 1);
    EXPECT_EQ(links[1].condition, -1); // carried, not saved until the page is left
    // Finishing without touching the list saves the carried condition in this link.
    second.OnWizardFinish();
    EXPECT_EQ(links[1].condition, kSampleCondition);

    // Back on the first page: what it saved, the condition still carried.
    first.OnSetActive();
    EXPECT_EQ(first.GetSelection(Config::ActionGroup), 4);
    EXPECT_EQ(first.GetSelection(Config::TriggerBlock), 3);
    EXPECT_EQ(first.GetSelection(Config::TriggerScene), 9);
    EXPECT_TRUE(first.IsCarryingCondition());
    first.SetCarryCondition(false);
    // The carried condition lives in the wizard and not in a page, so clearing it on the first
    // page clears the box on the second one too.
    EXPECT_EQ(wizard.m_CurrentCondition, -1);
    second.OnSetActive();
    EXPECT_FALSE(second.IsCarryingCondition());
    EXPECT_EQ(second.GetSelection(Config::Condition), 1); // its own saved condition

    // A carried condition the list does not hold selects no condition.
    wizard.m_CurrentCondition = 77;
    second.OnSetActive();
    EXPECT_EQ(second.GetSelection(Config::Condition), 0);
}

TEST_F(WizardEventPagesTest, ALinkPageOffersFinishOnTheLastPageOrWhenConfiguredAutomatically)
{
    // Five groups make a strategy page at place 0 and four link pages at 1 to 4. Place 1 has pages
    // after it and offers Next, which automatic configuration turns into Finish; place 4 is the
    // last and offers Finish either way. With two groups there is no strategy page, so the page at
    // place 0 has no Back.
    const struct {
        WizardType type;
        std::vector<uint32_t> groups;
        size_t place;
        int normal;
        int automatic;
    } cases[] = {
        {EventGroups, {1, 2, 3, 4, 5}, 1, kBack | kNext, kBack | kFinish},
        {EventGroups, {1, 2, 3, 4, 5}, 4, kBack | kFinish, kBack | kFinish},
        {EventGroups, {1, 2}, 0, kFinish, kFinish},
        {EventGroupOnGroup, {1, 2}, 1, kBack | kFinish, kBack | kFinish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.groups.size() << " groups, page "
                                        << c.place);
        std::vector<WizardLink> links;
        CWizard wizard("Event wizard");
        Configure(wizard, c.type, kGroupRedirect, c.groups, links);
        // More than two groups bring a strategy page, and the links must be built before a link
        // page is shown. With two groups place 0 holds no such page.
        if (c.groups.size() > 2)
            PageAt<CWizardEntryState>(wizard, 0).OnWizardNext();
        Config& page = Shown(wizard, c.place);
        EXPECT_EQ(page.GetButtons(), c.normal);
        page.SetAutomatic(true);
        EXPECT_EQ(page.GetButtons(), c.automatic);
        // Clearing the box must bring the former buttons back, not leave Finish in place.
        page.SetAutomatic(false);
        EXPECT_EQ(page.GetButtons(), c.normal);
    }
}

TEST_F(WizardEventPagesTest, ThePermanentChoiceBoxesWriteTheDialogPreferencesAsDecimalText)
{
    const struct {
        const char* what;
        bool kindPage;
        int32_t choice; // strategy, or line of the kind list
        bool ticked;
        // The strategy's box sets bit 1 and the kind's box bit 2, and each keeps the other: 2
        // becomes 3 for a strategy, 1 becomes 3 for a kind. An unticked box leaves the value as it
        // was.
        uint32_t preferencesBefore;
        uint32_t preferencesAfter;
        // The profile key the choice is written to; null means that nothing may be written.
        const char* key;
        const char* value;
    } cases[] = {
        {"strategy star", false, CWizardEntryState::kStar, true, 0, 1, "DefaultEventStrategy", "1"},
        {"strategy chain", false, CWizardEntryState::kChain, true, 2, 3, "DefaultEventStrategy", "2"},
        {"strategy unticked", false, CWizardEntryState::kChain, false, 2, 2, nullptr, nullptr},
        {"kind Block Link", true, 5, true, 1, 3, "DefaultEventForEventChoice", "7"},
        {"kind Light Over Time", true, 8, true, 0, 2, "DefaultEventForEventChoice", "98"},
        {"kind unticked", true, 5, false, 1, 1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Profile and options are shared by the cases. A marker in each key shows later whether
        // the page wrote to it, whatever the case before left there.
        for (const char* key : {"Dialog Preferences", "DefaultEventStrategy", "DefaultEventForEventChoice"})
            profile.SetString(key, "untouched");
        options.SetDialogPreferences(c.preferencesBefore);
        std::vector<WizardLink> links;
        CWizard wizard("Event wizard");
        if (c.kindPage) {
            Configure(wizard, EventGroupOnGroup, kGroupRedirect, {1, 2}, links);
            auto& page = PageAt<CWizardEventTypeSelectionState>(wizard, 0);
            // The kind page takes the first state of its box from the options when it is shown, so
            // the preferences must be set before this.
            page.OnShow();
            EXPECT_EQ(page.IsPermanent(), (c.preferencesBefore & 2) != 0);
            page.Select(c.choice);
            page.SetPermanent(c.ticked);
            page.OnWizardNext();
        } else {
            Configure(wizard, EventGroups, kGroupRedirect, {1, 2, 3}, links);
            auto& page = PageAt<CWizardEntryState>(wizard, 0);
            page.Choose(c.choice);
            page.SetPermanent(c.ticked);
            page.OnWizardNext();
        }
        EXPECT_EQ(options.GetDialogPreferences(), c.preferencesAfter);
        if (c.key == nullptr) {
            for (const char* key : {"Dialog Preferences", "DefaultEventStrategy", "DefaultEventForEventChoice"})
                EXPECT_EQ(profile.GetString(key), "untouched") << key;
            continue;
        }
        EXPECT_EQ(profile.GetString("Dialog Preferences"), std::to_string(c.preferencesAfter));
        EXPECT_EQ(profile.GetString(c.key), c.value);
        // One operand is made a std::string so that the texts are compared and not the addresses.
        const char* other = std::string(c.key) == "DefaultEventStrategy" ? "DefaultEventForEventChoice"
                                                                           : "DefaultEventStrategy";
        EXPECT_EQ(profile.GetString(other), "untouched");
    }
}

TEST_F(WizardEventPagesTest, WithoutAGroupsContainerTheListsStayEmptyAndGroupZeroIsSaved)
{
    // Capturing must begin before the page is activated, as that is when the missing node is
    // reported.
    CaptureLog();
    std::vector<WizardLink> links;
    CWizard wizard("Event wizard");
    Configure(wizard, EventGroups, kGroupRedirect, {1, 2}, links, false);
    Config& page = Shown(wizard, 0);
    EXPECT_FALSE(LinesContaining("Assert in file WizardEventConfig line").empty());
    EXPECT_TRUE(page.Lines(Config::TriggerGroup).empty());
    EXPECT_TRUE(page.Lines(Config::ActionGroup).empty());
    EXPECT_TRUE(page.Lines(Config::Condition).empty());
    // An empty list has no line to select, which is -1.
    EXPECT_EQ(page.GetSelection(Config::TriggerGroup), -1);
    page.Select(Config::TriggerBlock, 2);
    page.OnWizardFinish();
    ASSERT_EQ(links.size(), 1u);
    // The link was made from groups 1 and 2, but saving a page without a selected group writes 0
    // over them.
    EXPECT_EQ(links[0].trigger.Group(), 0);
    EXPECT_EQ(links[0].action.Group(), 0);
    EXPECT_EQ(links[0].trigger.GetBlock(), 2);
    // With no condition line selected, the link gets the value for no condition.
    EXPECT_EQ(links[0].condition, -1);
}

} // namespace

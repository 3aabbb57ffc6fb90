/*
 * Tests the wizard object itself, without windows: which pages and links it makes for each type of
 * start, and how its page list follows the slots that own the page states. Configure takes the
 * type, a kind, the selected groups and the caller's list of links, then adds the first pages.
 * Later pages are put into slots or appended to page vectors, and GetPages shows them all in one
 * ordered list. Most expectations are therefore written as a sequence of page kinds.
 */
#include "ui/wizards/Wizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kinds = std::vector<WizardPageKind>;

// Reduces a link to its two groups, so that whole lists of links can be compared in one check; the
// defaulted operator compares both members.
struct LinkGroups {
    uint32_t trigger;
    uint32_t action;
    bool operator==(const LinkGroups&) const = default;
};

// Reads the kinds in the order of the wizard's page list, so a comparison also catches a page at
// the wrong place.
Kinds KindsOf(const CWizard& wizard)
{
    Kinds kinds;
    for (const CWizardPageState* page : wizard.GetPages())
        kinds.push_back(page->GetKind());
    return kinds;
}

TEST(WizardTest, EachTypeAddsItsFirstPagesAndLinks)
{
    using K = WizardPageKind;
    struct Case {
        const char* what;
        // A plain number rather than the enumeration, so that the table can also hold the values 6
        // and -1, for which no pages or links are made.
        int32_t type;
        std::vector<uint32_t> groups;
        Kinds pages;
        std::vector<LinkGroups> links;
        size_t linkPages;
        int32_t choice;
        int32_t areaKind;
        int title;
    };
    // For a list of groups the number decides: one group is linked to itself, two are linked at
    // once with one page, and from three on the strategy page comes first, with one link page
    // fewer than there are groups. Five groups thus give four link pages and no links yet. The
    // sensor's link has group 0 on its action side.
    const std::vector<Case> cases = {
        {"groups: none", EventGroups, {}, {}, {}, 0, 1, 0, 2952},
        {"groups: one links the group to itself, no page", EventGroups, {7}, {}, {{7, 7}}, 0, 1, 0, 2952},
        {"groups: two, one link page", EventGroups, {3, 4}, {K::EventConfig}, {{3, 4}}, 1, 1, 0, 2952},
        // The strategy page makes the links when it is left.
        {"groups: five, the strategy page and four link pages",
         EventGroups,
         {1, 2, 3, 4, 5},
         {K::Entry, K::EventConfig, K::EventConfig, K::EventConfig, K::EventConfig},
         {},
         4,
         1,
         0,
         2952},
        {"groups: three start with the strategy page",
         EventGroups,
         {1, 2, 3},
         {K::Entry, K::EventConfig, K::EventConfig},
         {},
         2,
         1,
         0,
         2952},
        {"sensor dropped on group 7", EventSensor, {7}, {K::EventConfig}, {{7, 0}}, 1, 0, 0, 2953},
        {"group dropped on a group",
         EventGroupOnGroup,
         {3, 4},
         {K::EventTypeSelection, K::EventConfig},
         {{3, 4}},
         1,
         0,
         0,
         2952},
        {"room partition",
         RoomPartition,
         {11, 12},
         {K::RoomPartitionIntro, K::RoomPartitionSelection},
         {},
         0,
         0,
         AreaRoomPartition,
         3213},
        {"stairwell", Stairwell, {}, {K::StairwellIntro, K::StairwellGroupSelect}, {}, 0, 0, AreaStairwell, 3223},
        {"corridor",
         Corridor,
         {5},
         {K::CorridorIntro, K::CorridorConfig, K::CorridorAuxConfig, K::CorridorSummary},
         {},
         0,
         0,
         AreaCorridor,
         3231},
        {"a type above 5", 6, {1, 2}, {}, {}, 0, 0, 0, 0},
        {"a negative type", -1, {1, 2}, {}, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starter's list keeps what it held; the wizard only appends.
        std::vector<WizardLink> links(1, WizardLink::Make(90, 91, 5));
        CWizard wizard("caption");
        // A value that no case expects, so the later check proves that Configure sets the choice
        // itself, even for a type it does not know.
        wizard.m_Choice = 9;
        wizard.Configure(static_cast<WizardType>(c.type), 2, c.groups, &links);
        EXPECT_EQ(KindsOf(wizard), c.pages);
        // One more than expected, for the entry that was in the list beforehand. It must still
        // come first with its group 90, and the loop below skips it.
        ASSERT_EQ(links.size(), c.links.size() + 1);
        EXPECT_EQ(links[0].trigger.Group(), 90);
        std::vector<LinkGroups> made;
        for (size_t i = 1; i < links.size(); ++i)
            made.push_back({links[i].trigger.Group(), links[i].action.Group()});
        EXPECT_EQ(made, c.links);
        EXPECT_EQ(wizard.m_LinkPages.size(), c.linkPages);
        EXPECT_EQ(wizard.m_Choice, c.choice);
        EXPECT_EQ(wizard.m_AreaModel.m_Kind, c.areaKind);
        EXPECT_EQ(wizard.GetTitleTextId(), c.title);
        EXPECT_EQ(wizard.m_SelectedGroups, c.groups);
        // The wizard keeps the address of the caller's list and not a copy, so the list must stay
        // alive for as long as the wizard uses it.
        EXPECT_EQ(wizard.m_Links, &links);
    }
}

TEST(WizardTest, ALinkHoldsBlockAndSceneOneAsZeroAndTheKindInBothWords)
{
    for (int32_t kind : {2, 4, 123}) {
        SCOPED_TRACE(kind);
        std::vector<WizardLink> links;
        CWizard wizard("caption");
        wizard.Configure(EventSensor, kind, {7}, &links);
        ASSERT_EQ(links.size(), 1u);
        const uint32_t action = static_cast<uint32_t>(kind);
        // The group sits above the low 16 bits and the kind in the lowest ones: group 7 with kind
        // 2 gives 0x00070002. The action side has group 0, so its whole word equals the kind.
        EXPECT_EQ(links[0].trigger.Word(), (7u << 16) | action);
        EXPECT_EQ(links[0].action.Word(), action);
        // Zero is the stored form of block and scene one. Setting either bit field to one here
        // would change the words compared above.
        EXPECT_EQ(links[0].trigger.GetBlock(), 0);
        EXPECT_EQ(links[0].trigger.GetScene(), 0);
        // A new link has no condition yet, which -1 marks, and no name.
        EXPECT_EQ(links[0].condition, -1);
        EXPECT_EQ(links[0].name, "");
    }
}

TEST(WizardTest, StartsEmptyWithTheConditionCounterAtOne)
{
    CWizard wizard("Wizard caption", 3);
    EXPECT_EQ(wizard.GetCaption(), "Wizard caption");
    // The first page number is only stored; it is returned as given although the wizard has no
    // pages yet.
    EXPECT_EQ(wizard.GetFirstPage(), 3);
    // The counter starts at 1 while the current condition is -1, so no condition counts as current
    // before one is made.
    EXPECT_EQ(wizard.m_ConditionCounter, 1);
    EXPECT_EQ(wizard.m_CurrentCondition, -1);
    EXPECT_EQ(wizard.m_Choice, 0);
    // The list of links is unknown until Configure is called, so the pointer is null on a new
    // wizard.
    EXPECT_EQ(wizard.m_Links, nullptr);
    // Both documents start as empty objects and not as null values, so members can be added to
    // them straight away.
    EXPECT_TRUE(wizard.m_EventsDocument.IsObject());
    EXPECT_TRUE(wizard.m_EventsDocument.ObjectEmpty());
    EXPECT_TRUE(wizard.m_ConditionsDocument.IsObject());
    EXPECT_TRUE(wizard.m_ConditionsDocument.ObjectEmpty());
    EXPECT_TRUE(wizard.GetPages().empty());
    EXPECT_TRUE(wizard.m_AreaModel.GetAreas().empty());
    EXPECT_TRUE(wizard.m_AreaModel.m_Prefix.empty());
    EXPECT_EQ(wizard.m_AreaModel.m_StartingGroup, 0);
}

// A page state of its own, to tell the installed maker's pages apart.
class MadeState : public CWizardPageState {
public:
    using CWizardPageState::CWizardPageState;
};

TEST(WizardTest, TheInstalledMakerMakesThePageStates)
{
    std::vector<WizardPageKind> asked;
    CWizard wizard("caption");
    // The maker is installed before Configure, because Configure already makes the first pages;
    // set afterwards, it would miss them.
    wizard.SetPageStateMaker([&asked](WizardPageKind kind, CWizard& owner) -> std::unique_ptr<CWizardPageState> {
        // Recorded before the decision below, so the list also shows the kind for which the maker
        // returns nothing.
        asked.push_back(kind);
        if (kind == WizardPageKind::EventTypeSelection)
            return nullptr; // no class of its own: a plain state
        return std::make_unique<MadeState>(kind, owner);
    });
    std::vector<WizardLink> links;
    wizard.Configure(EventGroupOnGroup, 2, {3, 4}, &links);
    EXPECT_EQ(asked, (Kinds{WizardPageKind::EventTypeSelection, WizardPageKind::EventConfig}));
    ASSERT_EQ(wizard.GetPages().size(), 2u);
    // A null result from the maker does not drop the page: the wizard puts a plain state of the
    // same kind in its place. The second page is of the maker's class and was given this wizard as
    // its owner.
    EXPECT_EQ(dynamic_cast<MadeState*>(wizard.GetPages()[0]), nullptr);
    EXPECT_EQ(wizard.GetPages()[0]->GetKind(), WizardPageKind::EventTypeSelection);
    EXPECT_NE(dynamic_cast<MadeState*>(wizard.GetPages()[1]), nullptr);
    EXPECT_EQ(&wizard.GetPages()[1]->GetWizard(), &wizard);
}

TEST(WizardTest, SlotsFillAndEmptyThePageListInTheOrderPagesCame)
{
    using K = WizardPageKind;
    CWizard wizard("caption");
    std::vector<WizardLink> links;
    wizard.Configure(RoomPartition, 123, {}, &links);
    wizard.FillSlot(wizard.m_RoomPartition2Room, wizard.MakePageState(K::RoomPartition2Room));
    wizard.AppendPage(wizard.m_RoomPartitionConfigs, wizard.MakePageState(K::RoomPartitionConfig));
    // The same vector takes several pages, each added at the end of the page list, so the summary
    // filled afterwards comes sixth.
    wizard.AppendPage(wizard.m_RoomPartitionConfigs, wizard.MakePageState(K::RoomPartitionConfig));
    wizard.FillSlot(wizard.m_RoomPartitionSummary, wizard.MakePageState(K::RoomPartitionSummary));
    EXPECT_EQ(KindsOf(wizard), (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection, K::RoomPartition2Room,
                                      K::RoomPartitionConfig, K::RoomPartitionConfig, K::RoomPartitionSummary}));

    // A layout chosen anew: the earlier pages go, the new ones come at the end.
    wizard.EmptySlot(wizard.m_RoomPartition2Room);
    // Empties the whole vector and takes both of its pages out of the page list. With the two-room
    // page gone too, three remain: intro, selection and the old summary.
    wizard.EmptySlots(wizard.m_RoomPartitionConfigs);
    wizard.FillSlot(wizard.m_RoomPartition3Room, wizard.MakePageState(K::RoomPartition3Room));
    // Filling a filled slot puts the new page at the end in the old one's stead.
    const CWizardPageState* oldSummary = wizard.m_RoomPartitionSummary.get();
    // At this point the list is intro, selection, old summary, three-room page. Refilling the slot
    // removes the old summary from third place and puts the new one last; keeping its place would
    // show the summary before the layout page.
    wizard.FillSlot(wizard.m_RoomPartitionSummary, wizard.MakePageState(K::RoomPartitionSummary));
    // The new state was made while the old one still sat in the slot, so the two addresses must
    // differ. The old pointer is only compared and may not be read any more.
    EXPECT_NE(wizard.m_RoomPartitionSummary.get(), oldSummary);
    EXPECT_EQ(wizard.m_RoomPartition2Room, nullptr);
    EXPECT_TRUE(wizard.m_RoomPartitionConfigs.empty());
    EXPECT_EQ(KindsOf(wizard), (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection, K::RoomPartition3Room,
                                      K::RoomPartitionSummary}));
    // The page list refers to the very object the slot owns, so a slot has to be changed through
    // the wizard's methods for the two to stay in step.
    EXPECT_EQ(wizard.GetPages().back(), wizard.m_RoomPartitionSummary.get());

    // Emptying an empty slot changes nothing.
    wizard.EmptySlot(wizard.m_RoomPartition2Room);
    EXPECT_EQ(wizard.GetPages().size(), 4u);
}

TEST(WizardTest, ConfiguringARoomPartitionAgainEmptiesItsLaterPages)
{
    using K = WizardPageKind;
    CWizard wizard("caption");
    std::vector<WizardLink> links;
    wizard.Configure(RoomPartition, 123, {}, &links);
    wizard.FillSlot(wizard.m_RoomPartitionAuxConfig, wizard.MakePageState(K::RoomPartitionAuxConfig));
    wizard.AppendPage(wizard.m_RoomPartitionConfigs, wizard.MakePageState(K::RoomPartitionConfig));
    // Calls the step that adds the first pages once more on a wizard that has gone further. The
    // later pages must go, and the intro and selection pages must appear once each, not twice.
    wizard.AddPages();
    EXPECT_EQ(wizard.m_RoomPartitionAuxConfig, nullptr);
    EXPECT_TRUE(wizard.m_RoomPartitionConfigs.empty());
    EXPECT_EQ(KindsOf(wizard), (Kinds{K::RoomPartitionIntro, K::RoomPartitionSelection}));
}

} // namespace

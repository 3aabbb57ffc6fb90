/*
 * Checks how a routing entry behaves from construction to destruction: the words it starts with,
 * the groups it joins and leaves, what it sends, and how it is filed and saved. Most tests place
 * an entry in the bed that the fixture builds, change its trigger or action word, then read back
 * the words, the groups' associations, the sent messages and the captured log. Start-up mode, the
 * push setting, pending changes and the changed-group list live outside the bed, so the fixture
 * resets or restores them around each test. Reports and notifications are judged by comparing
 * counts taken before and after a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/ReplyBuffer.h"
#include "logic/ColourAndIntensityPointsField.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using routingtest::RoutingBed;

// The first table below shows the packing: group 1 is 0x00010000, block 1 is 0x00001000, scene 1
// is 0x00000100, and the code fills the low byte. Word(3, 1, 2, 2) is therefore 0x00031202.
uint32_t Word(uint16_t group, uint8_t block, uint8_t scene, uint8_t code)
{
    return BigSceneType(group, block, scene, code).Word();
}

uint16_t GroupOf(uint32_t word)
{
    return BigSceneType(word).Group();
}

// Counts captured log lines. The word "line" right after the module name keeps the match exact: a
// search for XEvent does not also count reports from XEvent_w.
size_t AssertsNaming(const std::string& module)
{
    return LinesContaining("Assert in file " + module + " line").size();
}

// The fixture does not empty the notification list, so callers take this count before a step and
// compare it afterwards.
size_t NotificationsOfType(int32_t type)
{
    size_t n = 0;
    // The comparison yields 0 or 1, so adding it counts the matching records.
    for (const UserNotification& record : GetUserNotifications().GetNotifications())
        n += record.Type == type;
    return n;
}

// A routing bed whose design root also holds a groups container with a few
// groups, so that the entries' group associations can be seen. Design changes
// are pushed, so that every update an entry sends reaches the root.
class EntryTest : public ::testing::Test {
protected:
    // Groups missing here matter as much as those present. Group 9, for example, has no node,
    // which lets a test see whether an entry causes it to be created.
    static constexpr uint32_t kGroups[] = {0, 1, 3, 5, 7};

    void SetUp() override { Build(true); }
    void TearDown() override
    {
        // The bed goes first, so its nodes are destroyed while the test's settings still hold, and
        // whatever their destruction marks is cleared by the lines below.
        bed.reset();
        GetApplicationState().SetPushDesignChanges(savedPush);
        GetApplicationState().SetStartUpMode(savedMode);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    }

    // May be called again inside a test to switch the design flag. The old bed is destroyed first,
    // so entry pointers taken from it are no longer valid afterwards.
    void Build(bool designFlag)
    {
        bed.reset();
        CaptureLog();
        GetApplicationState().SetStartUpMode(5);
        GetApplicationState().SetPushDesignChanges(true);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
        bed = std::make_unique<RoutingBed>(designFlag);
        // The tree takes ownership of the node; the pointer kept here only observes it and must be
        // set again for each new bed.
        groups = bed->tree.Add(bed->design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        for (uint32_t number : kGroups)
            bed->tree.Add(groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, number));
        // Drops whatever was sent while the tree was being put together, so a test counts only its
        // own messages.
        bed->ClearSent();
    }

    // Asks the group node, not the entry, whether the two are associated. A group that has no node
    // counts as not joined instead of failing.
    bool In(uint32_t group, CXNode* node) const
    {
        CXNode* groupNode = groups->GetChild(group);
        return groupNode != nullptr && groupNode->Associated(node);
    }
    bool InAnyGroup(CXNode* node) const
    {
        return std::any_of(std::begin(kGroups), std::end(kGroups), [&](uint32_t g) { return In(g, node); });
    }

    // An entry of the kind built by the node factory, not placed anywhere.
    static std::unique_ptr<CXEvent> NewEntry(uint32_t kind, uint32_t id = 9)
    {
        // The factory's node is owned from the start, so if it turns out not to be a CXEvent the
        // early return destroys it and the caller gets null.
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
        auto* entry = dynamic_cast<CXEvent*>(node.get());
        if (entry == nullptr)
            return nullptr;
        // Ownership has to leave the first pointer before the second takes it, otherwise both
        // would delete the same entry.
        node.release();
        return std::unique_ptr<CXEvent>(entry);
    }

    // Counts the messages since the last ClearSent, so tests clear just before the step they want
    // to measure.
    size_t Sent() const { return bed->tree.Sent().size(); }

    // These two initialisers run when the fixture object is constructed, before SetUp calls Build
    // and overwrites both settings. TearDown can therefore put the earlier values back.
    int32_t savedMode = GetApplicationState().GetStartUpMode();
    bool savedPush = GetApplicationState().GetPushDesignChanges();
    std::unique_ptr<RoutingBed> bed;
    standin::Branch* groups = nullptr;
};

// ---- Construction -----------------------------------------------------------------------------------

TEST_F(EntryTest, ANewEntryStartsWithTheWordsOfItsKind)
{
    struct Case {
        uint32_t kind;
        uint32_t trigger;
        uint32_t action;
    };
    // In most rows trigger and action start out equal, holding just the code. Four redirect rows
    // differ, with one address part of the action set to 1: for RE_BlindsControl571 the code is
    // 0x69 (105) on both sides, and scene 1 turns the action into 0x169.
    const Case cases[] = {
        {RE_FixedLight, Word(0, 0, 0, 14), Word(0, 0, 0, 14)},
        {RE_ConstantLight, Word(0, 0, 0, 5), Word(0, 0, 0, 5)},
        {RE_SceneLink, Word(0, 0, 0, 6), Word(0, 0, 0, 6)},
        {RE_GroupLink, Word(0, 0, 0, 8), Word(0, 0, 0, 8)},
        {RE_BlockLink, Word(0, 0, 0, 7), Word(0, 0, 0, 7)},
        {RE_SceneRedirect, 0x00000000, 0x00000100}, // action scene 1
        {RE_GroupRedirect, 0x00000002, 0x00010002}, // action group 1
        {RE_BlockRedirect, 0x00000001, 0x00001001}, // action block 1
        {RE_HoldRedirect, Word(0, 0, 0, 3), Word(0, 0, 0, 3)},
        {RE_PresenceRedirect, Word(0, 0, 0, 4), Word(0, 0, 0, 4)},
        {RE_SceneEIO, Word(0, 0, 0, 80), Word(0, 0, 0, 80)},
        {RE_SceneEnable, Word(0, 0, 0, 10), Word(0, 0, 0, 10)},
        {RE_SceneDisable, Word(0, 0, 0, 11), Word(0, 0, 0, 11)},
        {RE_ColourTempSequencer, Word(0, 0, 0, 98), Word(0, 0, 0, 98)},
        {RE_BlindsControlSomfy, Word(0, 0, 0, 85), Word(0, 0, 0, 85)},
        {RE_BlindsControlQMotion, Word(0, 0, 0, 96), Word(0, 0, 0, 96)},
        {RE_BlindsControlRS485, Word(0, 0, 0, 97), Word(0, 0, 0, 97)},
        {RE_BlindsControl571, 0x00000069, 0x00000169}, // action scene 1
        {RE_OLoopConstantLight, Word(0, 0, 0, 84), Word(0, 0, 0, 84)},
        {RE_LoopSceneRecall, Word(0, 0, 0, 86), Word(0, 0, 0, 86)},
        {RE_SunTracking, Word(0, 0, 0, 82), Word(0, 0, 0, 82)},
    };
    // Taken before the loop, so the check after it proves that no listed kind was reported as
    // unknown.
    const size_t asserts = AssertsNaming("XEvent");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<CXEvent> entry = NewEntry(c.kind);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetTrigger(), c.trigger);
        EXPECT_EQ(entry->GetAction(), c.action);
        EXPECT_TRUE(entry->IsRoutingEntry());
        EXPECT_EQ(entry->GetLogicKind(), 1u);
    }
    EXPECT_EQ(AssertsNaming("XEvent"), asserts);
}

// One past kLastKind is the nearest value outside the range. The constructor must report it
// exactly once and still leave a usable object, with both words at 0.
TEST_F(EntryTest, AnUnknownKindIsReportedAndKeepsTheRecordWords)
{
    const size_t asserts = AssertsNaming("XEvent");
    CXEvent entry(CProductId(CXEvent::kLastKind + 1), 3, nullptr);
    EXPECT_EQ(AssertsNaming("XEvent"), asserts + 1);
    EXPECT_EQ(entry.GetTrigger(), 0u);
    EXPECT_EQ(entry.GetAction(), 0u);
}

TEST_F(EntryTest, KindGroups)
{
    struct Case {
        uint32_t kind;
        const char* groups; // r redirect, l link, p presence, f fixed, c constant, o open loop, b blinds, s sun, e ethernet
    };
    // Kinds are given as plain numbers, which pins the predicates to the numeric values. A kind
    // may carry several letters, such as 60, which is both redirect and blinds, or none, such as
    // 54 to 56.
    const Case cases[] = {
        {43, "f"}, {44, "c"}, {45, "l"}, {46, "l"}, {47, "l"}, {48, "r"}, {49, "r"},
        {50, "r"}, {51, "r"}, {52, "p"}, {53, "e"}, {54, ""}, {55, ""}, {56, ""},
        {57, "b"}, {58, "b"}, {59, "b"}, {60, "rb"}, {61, "co"}, {62, "co"}, {63, "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string g = c.groups;
        // Each predicate is compared with the presence of its letter, so a wrong true fails just
        // like a wrong false.
        auto has = [&](char letter) { return g.find(letter) != std::string::npos; };
        EXPECT_EQ(CXEvent::IsRedirectKind(c.kind), has('r'));
        EXPECT_EQ(CXEvent::IsLinkKind(c.kind), has('l'));
        EXPECT_EQ(CXEvent::IsPresenceKind(c.kind), has('p'));
        EXPECT_EQ(CXEvent::IsFixedLightKind(c.kind), has('f'));
        EXPECT_EQ(CXEvent::IsConstantLightKind(c.kind), has('c'));
        EXPECT_EQ(CXEvent::IsOpenLoopKind(c.kind), has('o'));
        EXPECT_EQ(CXEvent::IsBlindsKind(c.kind), has('b'));
        EXPECT_EQ(CXEvent::IsSunTrackingKind(c.kind), has('s'));
        EXPECT_EQ(CXEvent::IsEthernetOutputKind(c.kind), has('e'));
        // This one has no letter: fixed light (43), presence (52) and ethernet output (53) are the
        // exceptions, and each other kind in the table joins the group of its action.
        EXPECT_EQ(CXEvent::JoinsActionGroup(c.kind), c.kind != 43 && c.kind != 52 && c.kind != 53);
    }
}

// ---- Groups -------------------------------------------------------------------------------------------

TEST_F(EntryTest, TheSearchFlagKeepsAnEntryOutOfItsGroupsExceptAtAddressesZeroAndOne)
{
    struct Case {
        uint32_t address;
        bool searchFlag;
        bool joins;
    };
    // Address 5 appears with and without the flag, which shows that the flag alone keeps the entry
    // out. Addresses 0 and 1 join although the flag is set.
    const Case cases[] = {{5, true, false}, {0, true, true}, {1, true, true}, {5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SCOPED_TRACE(c.searchFlag);
        const uint32_t options = 0x500 | (c.searchFlag ? uint32_t{CXEventBase::kOptSearchFlag} : 0u);
        CXEvent* entry = bed->AddEntry(RE_GroupRedirect, c.address, Word(3, 0, 0, 2), Word(5, 0, 0, 2), options);
        ASSERT_NE(entry, nullptr);
        entry->BuildGroupAssociations();
        EXPECT_EQ(In(3, entry), c.joins);
        EXPECT_EQ(In(5, entry), c.joins);
        // The entry leaves the container's maps before it is detached and destroyed, so no map
        // keeps a pointer to it. Removing it also frees its address, since 5 is used by two cases.
        bed->events->RemoveEntryFromMaps(entry);
        std::unique_ptr<CXNode> gone(bed->events->RemoveSubNodeUsingNodeID(c.address, false));
    }
}

TEST_F(EntryTest, FixedLightPresenceAndEthernetEntriesStayOutOfTheirActionGroup)
{
    struct Case {
        uint32_t kind;
        bool actionGroup;
    };
    const Case cases[] = {{RE_FixedLight, false}, {RE_PresenceRedirect, false}, {RE_SceneEIO, false},
                          {RE_GroupRedirect, true}, {RE_SceneLink, true}};
    // Entries stay in the bed for the whole test, so each needs an address of its own.
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CXEvent* entry = bed->AddEntry(c.kind, id++, Word(3, 0, 0, 2), Word(5, 0, 0, 2));
        ASSERT_NE(entry, nullptr);
        std::vector<uint32_t> list;
        // The list holds the trigger's group first, then the action's group if the kind joins it:
        // {3, 5} for RE_GroupRedirect but only {3} for RE_FixedLight.
        entry->GetGroups(list);
        const std::vector<uint32_t> expected = c.actionGroup ? std::vector<uint32_t>{3, 5} : std::vector<uint32_t>{3};
        EXPECT_EQ(list, expected);
        entry->RefreshGroupAssociation(true);
        EXPECT_TRUE(In(3, entry));
        EXPECT_EQ(In(5, entry), c.actionGroup);
    }
}

TEST_F(EntryTest, AMissingGroupIsCreatedUnlessTheEntryAsksNotTo)
{
    std::vector<uint32_t> created;
    // The creator lambda captures nothing, and a static can be named without a capture. This
    // pointer is how the lambda reaches the local vector.
    static std::vector<uint32_t>* s_created = nullptr;
    s_created = &created;
    SetGroupCreator([](CXNode* container, uint32_t group, bool /*markChanged*/) -> CXNode* {
        s_created->push_back(group);
        auto* node = new standin::StandInNode(standin::kGroupKind, group);
        // The container owns the node only if it accepts it. On refusal the node is deleted here,
        // and null tells the caller that there is no group.
        if (!static_cast<CXParent*>(container)->AddSubNode(node)) {
            delete node;
            return nullptr;
        }
        return node;
    });
    CXEvent* entry = bed->AddEntry(RE_GroupLink, 20, Word(3, 0, 0, 8), Word(9, 0, 0, 8));
    ASSERT_NE(entry, nullptr);
    // With true, the missing group 9 is left alone and the creator is not called. The later call
    // with false creates 9 but not 3, because 3 already has a node.
    entry->RefreshGroupAssociation(true);
    EXPECT_TRUE(created.empty());
    entry->RefreshGroupAssociation(false);
    EXPECT_EQ(created, std::vector<uint32_t>{9});
    EXPECT_TRUE(In(9, entry));
    // The vector behind the static pointer ends with this test, so the creator must not stay
    // installed for later ones.
    SetGroupCreator(nullptr);
}

TEST_F(EntryTest, RemovingAGroupUsedByTriggerAndActionClearsBothWithOneUpdate)
{
    CXEvent* entry = bed->AddEntry(RE_GroupRedirect, 21, Word(7, 0, 0, 2), Word(7, 0, 0, 2));
    ASSERT_NE(entry, nullptr);
    entry->BuildGroupAssociations();
    ASSERT_TRUE(In(7, entry));
    entry->ClearModified();
    bed->ClearSent();

    // Both words go from 0x00070002 to 0x00000002: only the group part is cleared and the code 2
    // survives. Although two words change, a single message goes out, and the entry moves from
    // group 7 to group 0.
    EXPECT_TRUE(entry->RemoveGroup(7));
    EXPECT_EQ(GroupOf(entry->GetTrigger()), 0u);
    EXPECT_EQ(GroupOf(entry->GetAction()), 0u);
    EXPECT_EQ(entry->GetTrigger(), Word(0, 0, 0, 2));
    EXPECT_EQ(entry->GetAction(), Word(0, 0, 0, 2));
    EXPECT_EQ(Sent(), 1u);
    EXPECT_FALSE(In(7, entry));
    EXPECT_TRUE(In(0, entry));

    // A group the entry does not use changes and sends nothing.
    bed->ClearSent();
    // The result is true even though nothing changed, so it must not be read as a sign that the
    // entry used the group.
    EXPECT_TRUE(entry->RemoveGroup(5, true));
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(EntryTest, RemovingAGroupWithoutUpdateSendsNothing)
{
    CXEvent* entry = bed->AddEntry(RE_GroupRedirect, 22, Word(3, 0, 0, 2), Word(5, 0, 0, 2));
    ASSERT_NE(entry, nullptr);
    entry->BuildGroupAssociations();
    bed->ClearSent();
    // Only the action names group 5, so only the action falls back to group 0 while the trigger
    // stays in 3. The false suppresses the message even though design changes are being pushed.
    EXPECT_TRUE(entry->RemoveGroup(5, false));
    EXPECT_EQ(GroupOf(entry->GetTrigger()), 3u);
    EXPECT_EQ(GroupOf(entry->GetAction()), 0u);
    EXPECT_FALSE(In(5, entry));
    EXPECT_TRUE(In(3, entry));
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(EntryTest, LeavingAllGroupsPutsAnEntryOfThisProgramsRouterIntoGroupZero)
{
    CXEvent* entry = bed->AddEntry(RE_GroupRedirect, 23, Word(3, 1, 2, 2), Word(5, 0, 0, 2));
    ASSERT_NE(entry, nullptr);
    entry->BuildGroupAssociations();
    entry->ClearModified();
    bed->ClearSent();
    // Only the group parts are cleared: the trigger goes from 0x00031202 to 0x00001202, keeping
    // block 1, scene 2 and code 2. Both words change, yet one message covers them.
    EXPECT_TRUE(entry->LeaveAllGroups(true));
    EXPECT_EQ(entry->GetTrigger(), Word(0, 1, 2, 2));
    EXPECT_EQ(entry->GetAction(), Word(0, 0, 0, 2));
    EXPECT_FALSE(In(3, entry));
    EXPECT_FALSE(In(5, entry));
    EXPECT_TRUE(In(0, entry));
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(EntryTest, DestroyingAnEntryLeavesNoGroupPointingAtIt)
{
    for (bool designFlag : {true, false}) {
        SCOPED_TRACE(designFlag);
        Build(designFlag);
        CXEvent* entry = bed->AddEntry(RE_GroupRedirect, 24, Word(3, 0, 0, 2), Word(5, 0, 0, 2));
        ASSERT_NE(entry, nullptr);
        // Confirms that the bed's flag reached the entry; otherwise the two rounds would test the
        // same case twice.
        EXPECT_EQ(entry->HasFlag(CXNode::Design), designFlag);
        entry->BuildGroupAssociations();
        ASSERT_TRUE(In(3, entry));
        entry->ClearModified();
        bed->ClearSent();
        const size_t asserts = AllAsserts();

        // The maps are cleared while the entry is still alive, and the detached node is then owned
        // here, which lets the test choose the moment of destruction.
        bed->events->RemoveEntryFromMaps(entry);
        std::unique_ptr<CXNode> gone(bed->events->RemoveSubNodeUsingNodeID(24, false));
        ASSERT_EQ(gone.get(), entry);
        // Kept only for comparing. After the reset the node no longer exists, so the association
        // lists are searched by pointer value and the pointer is never followed.
        const CXNode* address = gone.get();
        gone.reset();
        for (uint32_t g : kGroups) {
            const std::vector<CXNode*>& members = groups->GetChild(g)->GetAssociatedNodes();
            EXPECT_EQ(std::count(members.begin(), members.end(), address), 0) << "group " << g;
        }
        // Nothing is sent for either: a mirrored router's entry keeps its words,
        // this program's router's entry leaves its groups silently.
        EXPECT_EQ(Sent(), 0u);
        EXPECT_EQ(AllAsserts(), asserts);
    }
}

// ---- Circular-redirect protection ---------------------------------------------------------------------

TEST_F(EntryTest, AnEditThatClosesNoCircleIsSentAndClearsTheTemporaryDisable)
{
    CXEvent* entry = bed->AddEntry(RE_SceneRedirect, 30, Word(3, 0, 1, 0), Word(4, 0, 2, 0));
    ASSERT_NE(entry, nullptr);
    const size_t notifications = NotificationsOfType(9);

    // Routing changed: the check runs, finds no circle and lifts the disable.
    bed->events->SetRoutingChanged(true);
    // Set by hand as a probe: if the flag is gone after UpdateHardware, the check has run. The
    // action leads to group 4, and no entry added here is triggered by group 4, so there is no
    // circle to find.
    entry->SetTemporarilyDisabled(true);
    entry->SetRecordWord(CXEventBase::kWordAction, Word(4, 0, 3, 0), true);
    // Cleared after the word is written, so the count below covers UpdateHardware alone.
    bed->ClearSent();
    entry->UpdateHardware(true, true);
    EXPECT_FALSE(entry->IsTemporarilyDisabled());
    EXPECT_EQ(Sent(), 1u);
    EXPECT_TRUE(LinesContaining("Circular Redirect detected").empty());
    EXPECT_EQ(NotificationsOfType(9), notifications);

    // Routing unchanged: the check is skipped and the flag keeps its value.
    bed->events->SetRoutingChanged(false);
    entry->SetTemporarilyDisabled(true);
    entry->SetRecordWord(CXEventBase::kWordAction, Word(4, 0, 4, 0), true);
    bed->ClearSent();
    entry->UpdateHardware(true, true);
    EXPECT_TRUE(entry->IsTemporarilyDisabled());
    // The edit is still sent although the entry remains temporarily disabled; skipping the check
    // does not hold back the update.
    EXPECT_EQ(Sent(), 1u);

    // A trigger that redirects nothing is never checked.
    CXEvent* link = bed->AddEntry(RE_SceneLink, 31, Word(3, 0, 1, 6), Word(4, 0, 2, 6));
    ASSERT_NE(link, nullptr);
    bed->events->SetRoutingChanged(true);
    link->SetTemporarilyDisabled(true);
    link->SetRecordWord(CXEventBase::kWordAction, Word(4, 0, 3, 6), true);
    link->UpdateHardware(true, true);
    EXPECT_TRUE(link->IsTemporarilyDisabled());
}

// ---- Saving -------------------------------------------------------------------------------------------

TEST_F(EntryTest, SavingAChangedRecordRefilesTheEntry)
{
    CXEvent* entry = bed->AddEntry(RE_SceneRedirect, 32, Word(3, 0, 1, 0), Word(4, 0, 2, 0));
    ASSERT_NE(entry, nullptr);
    // The key is computed from the entry's current words, so it must be taken before the trigger
    // changes. Afterwards the old key could no longer be obtained from the entry.
    const uint32_t before = CXEvents::TriggerKeyOf(*entry);
    ASSERT_EQ(bed->events->GetTriggerEntries(before), std::vector<CXEventBase*>{entry});
    entry->ClearModified();

    entry->SetRecordWord(CXEventBase::kWordTrigger, Word(6, 0, 1, 0), true);
    // Saving moves the entry from the old trigger key to the new one. Its filing under the action
    // word stays as it was, since only the trigger was edited.
    EXPECT_TRUE(entry->SaveToFlash());
    const uint32_t after = CXEvents::TriggerKeyOf(*entry);
    EXPECT_TRUE(bed->events->GetTriggerEntries(before).empty());
    EXPECT_EQ(bed->events->GetTriggerEntries(after), std::vector<CXEventBase*>{entry});
    EXPECT_EQ(bed->events->GetActionEntries(Word(4, 0, 2, 0)), std::vector<CXEventBase*>{entry});
}

TEST_F(EntryTest, SavingAnEntryWithoutContainerIsReported)
{
    std::unique_ptr<CXEvent> entry = NewEntry(RE_SceneRedirect);
    ASSERT_NE(entry, nullptr);
    entry->SetRecordWord(CXEventBase::kWordTrigger, Word(6, 0, 1, 0), true);
    const size_t asserts = AssertsNaming("XEvent");
    // The missing container costs one report, but the result is still true, so callers cannot
    // detect this case from the return value.
    EXPECT_TRUE(entry->SaveToFlash());
    EXPECT_EQ(AssertsNaming("XEvent"), asserts + 1);
}

// ---- Ethernet-output scene names ----------------------------------------------------------------------

TEST_F(EntryTest, SceneNamesOfFixedLightEntriesMakeOneCommaSeparatedReply)
{
    CXEvent* hall = bed->AddEntry(RE_FixedLight, 40, Word(3, 1, 3, 14), Word(0, 0, 0, 14));
    CXEvent* door = bed->AddEntry(RE_FixedLight, 41, Word(0, 0, 0, 14), Word(0, 0, 0, 14));
    CXEvent* redirect = bed->AddEntry(RE_SceneRedirect, 42, Word(2, 0, 0, 0), Word(2, 0, 1, 0));
    ASSERT_TRUE(hall && door && redirect);
    hall->SetName("Hall", false);
    door->SetName("Door", false);
    redirect->SetName("Redirect", false);

    // The finished text is 23 bytes long, far more than the 4 given here, and it must still arrive
    // whole.
    ReplyBuffer reply(4);
    // The redirect stands between the two fixed lights to show that a skipped entry adds neither
    // its name nor a second comma.
    for (CXEvent* entry : {hall, redirect, door})
        entry->GetEIOSceneName(reply);
    const std::string text(reinterpret_cast<const char*>(reply.GetData()), reply.GetUsed());
    // The group is printed as stored, while block and scene are printed one higher: group 3, block
    // 1, scene 3 gives 3.2.4, and all zeros give 0.1.1.
    EXPECT_EQ(text, "@3.2.4:Hall,@0.1.1:Door");
    EXPECT_TRUE(LinesContaining("GetEIOSceneName - pstrReply").empty());
}

TEST_F(EntryTest, ASpecialSceneCodeNamesTheFirstBlock)
{
    CXEvent* entry = bed->AddEntry(RE_FixedLight, 43, 0, Word(0, 0, 0, 14));
    ASSERT_NE(entry, nullptr);
    BigSceneType trigger(5, 0, 0, 14);
    // Writes the whole scene byte at once. Its low half, 2, is printed as scene 3, while the high
    // half, 9, is not taken as a block number: the reply shows block 1.
    trigger.SetSceneByte(0x92);
    entry->SetRecordWord(CXEventBase::kWordTrigger, trigger.Word(), false);
    entry->SetName("Stairs", false);
    ReplyBuffer reply;
    entry->GetEIOSceneName(reply);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.GetData()), reply.GetUsed()), "@5.1.3:Stairs");
}

// ---- Summary text ---------------------------------------------------------------------------------------

TEST_F(EntryTest, TheSummaryDescribesTheTriggerByItsActionCode)
{
    // One value for each way the text after the heading is formed. Refused stands for codes that
    // add no text and cause a report.
    enum What { Scene, Block, Group, GroupLight, Sun, Refused };
    struct Case {
        uint8_t code;
        What what;
    };
    const Case cases[] = {
        {0, Scene},  {6, Scene},  {80, Scene}, {81, Scene}, {97, Scene}, {9, Scene}, {10, Scene},
        {11, Scene}, {14, Scene}, {71, Scene}, {72, Scene}, {1, Block},  {3, Block}, {4, Block},
        {7, Block},  {85, Block}, {96, Block}, {105, Block}, {2, Group}, {8, Group}, {98, Group},
        {5, GroupLight}, {84, GroupLight}, {86, GroupLight}, {82, Sun}, {12, Refused}, {13, Refused},
        {15, Refused}, {50, Refused},
    };
    CXEvent* entry = bed->AddEntry(RE_SceneRedirect, 50, 0, Word(4, 0, 2, 0));
    ASSERT_NE(entry, nullptr);
    const std::string head = GetLang().GetTextA(736) + " ";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Group, block and scene have different non-zero values, so a description that uses the
        // wrong part produces a different text.
        const BigSceneType trigger(5, 2, 3, c.code);
        entry->SetRecordWord(CXEventBase::kWordTrigger, trigger.Word(), false);
        std::string tail;
        switch (c.what) {
        case Scene: tail = trigger.GetDescription(entry); break;
        case Block: tail = trigger.GetGroupBlockDescription(entry); break;
        case Group: tail = trigger.GetGroupDescription(entry); break;
        case GroupLight: tail = trigger.GetGroupDescription(entry) + " " + GetLang().GetTextA(735); break;
        case Sun: tail = GetLang().GetTextA(2070); break;
        // The tail stays empty, so the expected summary is the heading with its trailing space,
        // together with exactly one report.
        case Refused: break;
        }
        const size_t asserts = AssertsNaming("XEvent");
        EXPECT_EQ(entry->GetSummaryText(), head + tail);
        EXPECT_EQ(AssertsNaming("XEvent"), asserts + (c.what == Refused ? 1 : 0));
    }
    // The descriptions differ, so the table tells the kinds apart.
    const BigSceneType sample(5, 2, 3, 1);
    EXPECT_NE(sample.GetDescription(entry), sample.GetGroupBlockDescription(entry));
    EXPECT_NE(sample.GetGroupBlockDescription(entry), sample.GetGroupDescription(entry));
}

// ---- Consistency ----------------------------------------------------------------------------------------

TEST_F(EntryTest, ALightOverTimeCurveInAbsoluteModeMustLastWholeDays)
{
    struct Case {
        const char* what;
        bool relative;
        int16_t lastMinute;
        bool consistent;
    };
    // A day has 1440 minutes. In absolute mode 1440 and 2880 are whole multiples and pass, while
    // 1000 is not and fails. The same 1000 minutes pass in relative mode.
    const Case cases[] = {
        {"absolute, 1000 minutes", false, 1000, false},
        {"absolute, one day", false, 1440, true},
        {"absolute, two days", false, 2880, true},
        {"relative, 1000 minutes", true, 1000, true},
    };
    CXEvent* entry = bed->AddEntry(RE_ColourTempSequencer, 60, Word(3, 0, 0, 98), Word(3, 0, 0, 98));
    ASSERT_NE(entry, nullptr);
    entry->SetName("Morning", false);
    CColourAndIntensityPointsField* points = entry->GetLoTPoints();
    ASSERT_NE(points, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry->SetLoTOption(1, c.relative ? 1 : 0, false);
        LoTPoint first;
        LoTPoint last;
        last.minutes = c.lastMinute;
        ASSERT_TRUE(points->SetPoints({first, last}));
        const size_t before = NotificationsOfType(39);
        EXPECT_EQ(entry->IsConsistent(), c.consistent);
        EXPECT_EQ(NotificationsOfType(39), before + (c.consistent ? 0 : 1));
        if (!c.consistent) {
            // The newest notification must contain the entry's name, so that the user can tell
            // which curve is meant.
            const std::vector<UserNotification> all = GetUserNotifications().GetNotifications();
            ASSERT_FALSE(all.empty());
            EXPECT_NE(all.back().Message.find("Morning"), std::string::npos) << all.back().Message;
        }
    }
    // Other kinds have no curve to check.
    CXEvent* redirect = bed->AddEntry(RE_SceneRedirect, 61, 0, Word(0, 0, 1, 0));
    ASSERT_NE(redirect, nullptr);
    EXPECT_TRUE(redirect->IsConsistent());
}

// ---- Change markers ---------------------------------------------------------------------------------------

TEST_F(EntryTest, MarkingRoutingChangedMarksTheLocalContainerAndTheActionGroup)
{
    CXEvent* entry = bed->AddEntry(RE_GroupRedirect, 70, Word(3, 0, 0, 2), Word(5, 0, 0, 2));
    ASSERT_NE(entry, nullptr);
    struct Case {
        bool bit31;
        uint32_t dirty;
    };
    // The flag selects the marker value: 1 when it is set, 2 when it is clear. The sequence state
    // and the group-links word receive the same value.
    for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.bit31);
        entry->SetFlag(CXNode::NeverSet, c.bit31);
        bed->events->SetRoutingChanged(false);
        bed->events->SetSequenceState(0);
        bed->events->SetGroupLinksDirtyWord(0);
        SetChangesPending(false);
        entry->MarkRoutingChanged();
        // The second call checks that repeating is harmless: the markers keep their value and
        // group 5 is listed only once.
        entry->MarkRoutingChanged();
        EXPECT_TRUE(bed->events->IsRoutingChanged());
        EXPECT_EQ(bed->events->GetSequenceState(), c.dirty);
        EXPECT_EQ(bed->events->GetGroupLinksDirty(), c.dirty);
        EXPECT_TRUE(IsChangesPending());
        EXPECT_EQ(GetChangedGroupNumbers(), std::vector<uint32_t>{5});
    }

    // An action on group 0 adds no group.
    GetChangedGroupNumbers().clear();
    entry->SetRecordWord(CXEventBase::kWordAction, Word(0, 0, 0, 2), false);
    entry->MarkRoutingChanged();
    EXPECT_TRUE(GetChangedGroupNumbers().empty());
}

TEST_F(EntryTest, WithoutALocalContainerTheMarkersAreReported)
{
    std::unique_ptr<CXEvent> entry = NewEntry(RE_GroupRedirect);
    ASSERT_NE(entry, nullptr);
    const size_t asserts = AssertsNaming("XEvent_w");
    entry->MarkRoutingChanged();
    // Each of the two calls adds one report and then leaves both the pending flag and the
    // changed-group list untouched.
    entry->ChangeGroupAndMarkSequences(4, false);
    EXPECT_EQ(AssertsNaming("XEvent_w"), asserts + 2);
    EXPECT_FALSE(IsChangesPending());
    EXPECT_TRUE(GetChangedGroupNumbers().empty());
}

TEST_F(EntryTest, AGroupChangeMarksTheSequences)
{
    CXEvent* entry = bed->AddEntry(RE_GroupRedirect, 71, Word(3, 0, 0, 2), Word(5, 0, 0, 2));
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint32_t group;
        bool force;
        uint32_t sequences;
        uint32_t links;
        std::vector<uint32_t> changed;
    };
    // An unforced change to a real group sets the sequence state to 1 and lists the group. Forcing
    // it, or moving to group 0, sets both words to 2 and lists nothing. In each case the entry
    // ends up in the requested group.
    const Case cases[] = {
        {7, false, 1, 0, {7}},
        {7, true, 2, 2, {}},
        {0, false, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        SCOPED_TRACE(c.force);
        bed->events->SetSequenceState(0);
        bed->events->SetGroupLinksDirtyWord(0);
        GetChangedGroupNumbers().clear();
        entry->ChangeGroupAndMarkSequences(c.group, c.force);
        EXPECT_EQ(bed->events->GetSequenceState(), c.sequences);
        EXPECT_EQ(bed->events->GetGroupLinksDirty(), c.links);
        EXPECT_EQ(GetChangedGroupNumbers(), c.changed);
        EXPECT_TRUE(In(c.group, entry));
    }
}

// ---- Small setters ------------------------------------------------------------------------------------------

TEST_F(EntryTest, PercentageWordAndInputSourceAreSentOnlyWhenChanged)
{
    CXEvent* entry = bed->AddEntry(RE_OLoopConstantLight, 80, Word(3, 0, 0, 84), Word(3, 0, 0, 84));
    ASSERT_NE(entry, nullptr);
    entry->ClearModified();
    EXPECT_TRUE(entry->SetPercentageWord(0x12345678));
    EXPECT_EQ(entry->GetRecordWord(CXEventBase::kWord16), 0x12345678u);
    // The record's bit in the changed mask shows that the new word is waiting to be sent. Writing
    // the same value again returns false.
    EXPECT_NE(entry->GetNodeData()->GetChangedMask() & (1u << CXEventBase::kRecordField), 0);
    EXPECT_FALSE(entry->SetPercentageWord(0x12345678));

    // Removes the mark left by the percentage word, so the mask checks below see only what
    // SetInputSource does.
    entry->ClearModified();
    EXPECT_TRUE(entry->SetInputSource(0x00070000, false));
    EXPECT_EQ(entry->GetInputSource(), 0x00070000u);
    EXPECT_EQ(entry->GetNodeData()->GetChangedMask(), 0);
    // Needs a value other than the stored 0x00070000, since an equal one would be refused as no
    // change. With true the record is marked; with false above, the value was stored without a
    // mark.
    EXPECT_TRUE(entry->SetInputSource(0x00080000, true));
    EXPECT_NE(entry->GetNodeData()->GetChangedMask() & (1u << CXEventBase::kRecordField), 0);
    EXPECT_FALSE(entry->SetInputSource(0x00080000, true));
}

TEST_F(EntryTest, AMessageWithoutOperationIsReported)
{
    CXEvent* entry = bed->AddEntry(RE_SceneRedirect, 81, 0, Word(0, 0, 1, 0));
    ASSERT_NE(entry, nullptr);
    // The buffer starts zeroed and only an address is written into it, so the message reaches the
    // entry without any operation.
    SysXMsgBuffer buffer{};
    entry->BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    // The message itself has to be accepted, otherwise the report counted below would not come
    // from the absent operation.
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    const size_t asserts = AssertsNaming("SysXMessageWrapper");
    entry->MessageIn(msg, nullptr);
    // At least one report is required; the exact number is left open.
    EXPECT_GE(AssertsNaming("SysXMessageWrapper"), asserts + 1);
}

} // namespace

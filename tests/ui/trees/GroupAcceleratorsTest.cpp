// The groups list's wizards and group accelerators on the sample design: what
// the wizards are started with, and the routing entries made between the
// selected groups in the local node's routing-entry container.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/DiscoRouterHost.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/UserDialogs.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "settings/UserProfile.h"
#include "system/DiscoRouterHost.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/kit/GroupWizards.h"
#include "ui/trees/GroupAccelerators.h"

namespace {

// Passed to Create as the command. The tests expect Create to turn it into kGroupRedirect, which
// is both the start value given to the wizard and the kind packed into the two words of an
// automatic entry.
constexpr int32_t kGroupRedirectCommand = 51617;
constexpr uint8_t kGroupRedirect = 2;           // its action code
constexpr uint32_t kGroupRedirectSubFamily = 49; // the entry it makes
constexpr uint32_t kGroupKind = 12;
constexpr int32_t kNoKindCommand = 52911; // New group: no routing-entry kind
// Tested in the application state's option bits after Create returns. It has to be clear on the
// early ways out as well: a cancelled wizard and a node without a routing-entry container.
constexpr uint32_t kBulkBit = 0x100000;
constexpr uint32_t kDeleteReason = 6;

// The wizards as the test answers them, keeping every start.
class FakeWizards : public IGroupWizards {
public:
    // One call of RunWizard. The groups and the title are copies, because the arguments are
    // references that need not outlive the call.
    struct Run {
        int type;
        int startValue;
        std::vector<uint32_t> groups;
        std::string title;
    };
    // The run is recorded before finish is looked at, so a cancelled wizard still counts in runs.
    // The answer is appended to results, and whatever the caller already had there stays.
    bool RunWizard(int type, int startValue, const std::vector<uint32_t>& groups, std::vector<WizardResult>& results,
                   const std::string& title) override
    {
        runs.push_back({type, startValue, groups, title});
        if (!finish)
            return false;
        results.insert(results.end(), answer.begin(), answer.end());
        return true;
    }
    // Neither drop call leaves a trace in runs or presets; the tests in this file only look at the
    // two calls that do.
    void ConfigureDropWizard(int, int, const std::vector<uint32_t>&, std::vector<WizardResult>&) override {}
    bool RunDropWizard(int, const std::string&, std::vector<WizardResult>&) override { return false; }
    int SelectWizard(int preset) override
    {
        presets.push_back(preset);
        return choice;
    }

    bool finish = true;
    std::vector<WizardResult> answer;
    int choice = -1;
    std::vector<Run> runs;
    std::vector<int> presets;
};

// Packs a group and an action code into the form that GetTrigger and GetAction return, so entries
// can be compared word for word. Word(7, kGroupRedirect) reads back as group 7 through
// BigSceneType::Group(). Group 0 stands for no group, and the number must fit in 16 bits.
uint32_t Word(uint32_t group, uint8_t kind)
{
    // Block 1 and scene 1, which the scene word holds as 0.
    return BigSceneType(static_cast<uint16_t>(group), 0, 0, kind).Word();
}

class GroupAcceleratorsTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        SetGroupWizards(&wizards);
        SetUserDialogs(&dialogs);
        // Both settings are read ahead of the first ASSERT here: GoogleTest runs TearDown even
        // after a fatal failure in SetUp, and TearDown writes these values back.
        savedPreferences = GetSystemOptions().GetDialogPreferences();
        savedStrategy = GetUserProfile().GetUInt("DefaultEventStrategy", 1);
        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        events = dynamic_cast<CXEvents*>(local->GetRoutingsContainer());
        ASSERT_NE(events, nullptr);
        auto* groups = local->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        for (uint32_t group : {5u, 7u, 9u})
            ASSERT_NE(groups->InsertNodeAtAddress(group, CProductId(kGroupKind), std::string()), nullptr) << group;
        // The sample design may bring routing entries of its own. Their ids are noted under the
        // lock, so that NewEntries and Reset can tell them from entries made by a test.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupAcceleratorsTest");
        for (CXNode* entry : Children())
            before.insert(entry->GetID());
        // Zeroed so that the 2 expected in both after Create can only have been set by it.
        events->SetSequenceState(0);
        events->SetGroupLinksDirtyWord(0);
    }
    void TearDown() override
    {
        GetSystemOptions().SetDialogPreferences(savedPreferences);
        GetUserProfile().SetUInt("DefaultEventStrategy", savedStrategy, false);
        // The fakes are members of the fixture, so the global pointers to them are dropped before
        // the fixture is destroyed.
        SetUserDialogs(nullptr);
        SetGroupWizards(nullptr);
        SampleDesignTest::TearDown();
    }

    // Takes no lock itself; SetUp, NewEntries and Reset hold the global lock around the call.
    std::vector<CXNode*> Children() const
    {
        std::vector<CXNode*> children;
        events->GetChildren(children);
        return children;
    }
    // The entries made since the set-up, in address order.
    std::vector<CXEvent*> NewEntries() const
    {
        // The lock is released on return, so tests take it again before reading the entries. The
        // pointers are good until Reset deletes the entries. A child that is not a CXEvent is kept
        // as null, so it still counts in the size and fails the null check instead of vanishing.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupAcceleratorsTest");
        std::vector<CXEvent*> made;
        for (CXNode* child : Children())
            if (before.count(child->GetID()) == 0)
                made.push_back(dynamic_cast<CXEvent*>(child));
        return made;
    }
    // Back to the state after the set-up, for the next case of a table.
    void Reset()
    {
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupAcceleratorsTest");
            // Children returns a vector of its own, so deleting from the container does not
            // disturb the loop.
            for (CXNode* child : Children())
                if (before.count(child->GetID()) == 0)
                    events->DeleteChildNode(child, kDeleteReason);
            events->SetSequenceState(0);
            events->SetGroupLinksDirtyWord(0);
        }
        // Only the recorded runs and questions are cleared. The wizard's answer, finish, choice
        // and presets stay as they are, as do the dialog preferences, so each test sets those it
        // needs.
        wizards.runs.clear();
        dialogs.asked.clear();
    }
    CXNode* Group(uint32_t number) const { return local->GetGroupsContainer()->GetChildNode(number); }
    // With both permanent bits set and Shift up, Create links the groups without a wizard. The
    // strategy then picks the pattern: 2 is a chain, other values give a star around the first
    // group.
    void UseAutomaticEntries(uint32_t strategy)
    {
        GetSystemOptions().SetDialogPreferences(CGroupAccelerators::kPermanentStrategyBit |
                                                CGroupAccelerators::kPermanentKindBit);
        ASSERT_TRUE(GetUserProfile().SetUInt("DefaultEventStrategy", strategy, false));
    }

    FakeWizards wizards;
    RecordingDialogs dialogs;
    uint32_t savedPreferences = 0;
    uint32_t savedStrategy = 1;
    CXDomain* local = nullptr;
    CXEvents* events = nullptr;
    std::set<uint32_t> before;
};

// An expected entry as group numbers, trigger first. A to of 0 means the action names no group.
struct Link {
    uint32_t from;
    uint32_t to;
};

TEST_F(GroupAcceleratorsTest, WithoutTheWizardTheStrategyLinksTheGroupsWithEntriesInBothGroups)
{
    // Three groups give two links: the star joins 5 to 7 and 5 to 9, the chain 5 to 7 and 7 to 9.
    // A single group still gets one entry, with group 0 in its action, while an empty list gets
    // none.
    const struct {
        std::vector<uint32_t> groups;
        uint32_t strategy;
        std::vector<Link> links;
    } cases[] = {
        {{5, 7, 9}, 1, {{5, 7}, {5, 9}}},
        {{5, 7, 9}, 2, {{5, 7}, {7, 9}}},
        {{5, 7, 9}, 3, {{5, 7}, {5, 9}}}, // anything but a chain is a star
        {{5}, 1, {{5, 0}}},
        {{}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups.size() << " groups, strategy " << c.strategy);
        Reset();
        UseAutomaticEntries(c.strategy);
        CGroupAccelerators::Create(local, kGroupRedirectCommand, c.groups, false);
        EXPECT_TRUE(wizards.runs.empty()) << "the wizard is not shown";
        // The model gives routing entries addresses of their own: the links are
        // compared whatever the order of the addresses.
        const std::vector<CXEvent*> made = NewEntries();
        ASSERT_EQ(made.size(), c.links.size());
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupAcceleratorsTest");
        std::multiset<std::pair<uint32_t, uint32_t>> expected;
        for (const Link& link : c.links)
            expected.insert({Word(link.from, kGroupRedirect), Word(link.to, kGroupRedirect)});
        std::multiset<std::pair<uint32_t, uint32_t>> words;
        for (CXEvent* entry : made) {
            ASSERT_NE(entry, nullptr) << "a routing entry";
            EXPECT_EQ(entry->GetSubFamily(), kGroupRedirectSubFamily);
            words.insert({entry->GetTrigger(), entry->GetAction()});
            const uint32_t trigger = BigSceneType(entry->GetTrigger()).Group();
            // An entry from 5 to 7 must be associated with group 5 and with group 7. For the
            // single-group case the action's group is 0, which is no node to look up, so it is
            // skipped. The cast gives both list elements one type, which the braced list needs.
            for (uint32_t group : {trigger, static_cast<uint32_t>(BigSceneType(entry->GetAction()).Group())}) {
                if (group != 0) {
                    EXPECT_TRUE(Group(group)->Associated(entry)) << "in group " << group;
                }
            }
        }
        EXPECT_EQ(words, expected);
        // Also checked for the empty group list, so both values must reach 2 even when no entry is
        // made.
        EXPECT_EQ(events->GetSequenceState(), 2u);
        EXPECT_EQ(events->GetGroupLinksDirty(), 2u);
        EXPECT_EQ(GetApplicationState().GetOptionBits() & kBulkBit, 0u) << "the bulk bit is cleared afterwards";
    }
}

TEST_F(GroupAcceleratorsTest, APermanentKindSkipsTheWizardUnlessShiftIsDown)
{
    // Runs from 9 to 5, a link that neither strategy makes out of 5, 7 and 9, so an entry with
    // these words must come from the wizard's answer.
    const WizardResult fromWizard{Word(9, kGroupRedirect), Word(5, kGroupRedirect), -1, "From the wizard"};
    // Bit 1 of the preferences makes the strategy permanent and bit 2 the kind. The kind bit alone
    // decides whether the wizard is skipped, and Shift overrides it; making entries at once takes
    // both bits. The count of 2 holds for star and chain alike, so the strategy need not be set
    // here.
    const struct {
        uint32_t preferences;
        bool shift;
        bool wizardShown;
        size_t entries;
        const char* what;
    } cases[] = {
        {0, false, true, 1, "no preference: the wizard"},
        {1, false, true, 1, "only the strategy permanent: the wizard"},
        {2, false, false, 0, "only the kind permanent, Shift up: no wizard and nothing made"},
        {3, false, false, 2, "strategy and kind permanent, Shift up: made at once"},
        {1, true, true, 1, "the strategy permanent with Shift: the wizard"},
        {2, true, true, 1, "the kind permanent with Shift: the wizard"},
        {3, true, true, 1, "strategy and kind permanent with Shift: the wizard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        GetSystemOptions().SetDialogPreferences(c.preferences);
        wizards.answer = {fromWizard};
        CGroupAccelerators::Create(local, kGroupRedirectCommand, {5, 7, 9}, c.shift);
        // Fatal, because runs[0] is read next.
        ASSERT_EQ(wizards.runs.size(), c.wizardShown ? 1u : 0u);
        if (c.wizardShown) {
            EXPECT_EQ(wizards.runs[0].type, 0) << "the event wizard";
            EXPECT_EQ(wizards.runs[0].startValue, kGroupRedirect);
            EXPECT_EQ(wizards.runs[0].groups, (std::vector<uint32_t>{5, 7, 9}));
            EXPECT_EQ(wizards.runs[0].title, "Group accelerators");
        }
        const std::vector<CXEvent*> made = NewEntries();
        ASSERT_EQ(made.size(), c.entries);
        if (c.wizardShown) {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "GroupAcceleratorsTest");
            EXPECT_EQ(made[0]->GetName(0), "From the wizard");
            EXPECT_EQ(made[0]->GetTrigger(), fromWizard.trigger);
            EXPECT_EQ(made[0]->GetAction(), fromWizard.action);
            EXPECT_TRUE(Group(9)->Associated(made[0]));
            EXPECT_TRUE(Group(5)->Associated(made[0]));
        }
    }
}

TEST_F(GroupAcceleratorsTest, ACancelledWizardMakesNothingAndACommandWithoutKindStartsItWith123)
{
    // No preference is set in this test: it relies on the kind bit being clear at the start, or
    // the wizard would not be run at all.
    wizards.finish = false;
    wizards.answer = {{Word(5, kGroupRedirect), Word(7, kGroupRedirect), -1, std::string()}};
    CGroupAccelerators::Create(local, kGroupRedirectCommand, {5, 7}, false);
    ASSERT_EQ(wizards.runs.size(), 1u);
    EXPECT_TRUE(NewEntries().empty()) << "cancelled";

    // There is no Reset in between, so this run is the second one recorded and is read at index 1.
    CGroupAccelerators::Create(local, kNoKindCommand, {5, 7}, false);
    ASSERT_EQ(wizards.runs.size(), 2u);
    EXPECT_EQ(wizards.runs[1].startValue, 123);
    EXPECT_EQ(GetApplicationState().GetOptionBits() & kBulkBit, 0u);
}

TEST_F(GroupAcceleratorsTest, WithoutARoutingEntryContainerNothingIsMadeAndTheBulkBitIsClear)
{
    UseAutomaticEntries(1);
    // Group 5's node is passed where the other tests pass the local domain. Both permanent bits
    // are set, so no wizard result is involved.
    CGroupAccelerators::Create(Group(5), kGroupRedirectCommand, {5, 7}, false);
    EXPECT_TRUE(NewEntries().empty());
    EXPECT_EQ(GetApplicationState().GetOptionBits() & kBulkBit, 0u);
}

// A router of the workgroup that discovery knows with a cluster comm-port
// conflict, while the local node is live.
class CommPortConflict {
public:
    // The router is built under a root of its own and then detached, so it can be added to
    // discovery instead. If AddRouter fails, the constructor stops before the router host is
    // changed, and Ready reports it.
    CommPortConflict()
    {
        spare = sampledesign::NewDesignRoot();
        router = sampledesign::AddRouter(*spare, 5);
        if (router == nullptr)
            return;
        spare->RemoveSubNode(router->GetID(), false);
        router->ChangeDiscoMsg([](CDiscoMsg& record) { return record.GetWarnings().SetConflict(1); }, false);
        previousHost = GetDiscoRouterHost();
        // Switched before the router is added and switched back after it is removed, so both calls
        // run under the same host.
        SetDiscoRouterHost(&GetSystemDiscoRouterHost());
        added = GetDisco().AddSubNode(router);
        SetLocalNodeLiveQuery([] { return true; });
    }
    ~CommPortConflict()
    {
        SetLocalNodeLiveQuery(nullptr);
        // Without a router, the constructor changed neither host nor discovery, so there is
        // nothing more to undo.
        if (router == nullptr)
            return;
        if (added)
            GetDisco().RemoveSubNode(router->GetID(), false);
        SetDiscoRouterHost(previousHost);
        // The router goes back to the root it was built under before that root is destroyed, which
        // happens after this body, along with the members.
        spare->AddSubNode(router);
    }
    // A constructor cannot return a failure, so the test asserts this first; otherwise a missing
    // warning could come from a conflict that was never set up.
    bool Ready() const { return router != nullptr && added && GetDisco().AnyClusterCommPortProblems(); }

private:
    std::unique_ptr<CSysXRoot> spare;
    CXDomain* router = nullptr;
    IDiscoRouterHost* previousHost = nullptr;
    bool added = false;
};

TEST_F(GroupAcceleratorsTest, TheCommPortWarningDoesNotStopTheAccelerators)
{
    // A local of the test body, so the router has left discovery before TearDown runs.
    CommPortConflict conflict;
    ASSERT_TRUE(conflict.Ready());
    // One case for each way through Create: 3 makes the two star or chain links, 0 takes the
    // wizard's single answer, and 2 makes nothing. The warning is expected once in all three.
    const struct {
        uint32_t preferences;
        size_t entries;
    } cases[] = {{3, 2}, {0, 1}, {2, 0}};
    wizards.answer = {{Word(5, kGroupRedirect), Word(7, kGroupRedirect), -1, std::string()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preferences " << c.preferences);
        Reset();
        GetSystemOptions().SetDialogPreferences(c.preferences);
        CGroupAccelerators::Create(local, kGroupRedirectCommand, {5, 7, 9}, false);
        ASSERT_EQ(dialogs.asked.size(), 1u) << "warned once";
        const RecordingDialogs::Question& box = dialogs.asked[0];
        EXPECT_EQ(box.icon, DialogIcon::Warning);
        EXPECT_EQ(box.buttons, DB_OK);
        EXPECT_FALSE(box.caption.empty());
        // Searched for rather than compared, so the box may hold more text around the message.
        EXPECT_NE(box.text.find(GetLang().GetText(2889)), std::string::npos) << box.text;
        EXPECT_EQ(NewEntries().size(), c.entries) << "made all the same";
    }
}

TEST_F(GroupAcceleratorsTest, WithoutAConflictOrOfflineNoWarningIsShown)
{
    // No CommPortConflict exists here, so neither its router nor its live query is in force. Two
    // groups make a single link.
    UseAutomaticEntries(1);
    CGroupAccelerators::Create(local, kGroupRedirectCommand, {5, 7}, false);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(NewEntries().size(), 1u);
}

TEST_F(GroupAcceleratorsTest, TheWizardsCommandRunsTheChosenAreaWizardOverTheGroups)
{
    // Choices 0 to 2 run wizard types 3 to 5, each with its own title text. A type of -1 marks a
    // choice that runs no wizard, among them 4, the one the dialog starts at.
    const struct {
        int choice;
        int type;
        uint32_t title;
    } cases[] = {{0, 3, 3213}, {1, 4, 3223}, {2, 5, 3231}, {4, -1, 0}, {-1, -1, 0}, {3, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "choice " << c.choice);
        // Cleared by hand because Reset leaves presets alone, and each case expects exactly one
        // preset.
        wizards.runs.clear();
        wizards.presets.clear();
        wizards.choice = c.choice;
        CGroupAccelerators::RunWizardCommand({5, 7});
        EXPECT_EQ(wizards.presets, std::vector<int>{4}) << "the dialog starts at choice 4";
        if (c.type < 0) {
            EXPECT_TRUE(wizards.runs.empty());
            continue;
        }
        ASSERT_EQ(wizards.runs.size(), 1u);
        EXPECT_EQ(wizards.runs[0].type, c.type);
        EXPECT_EQ(wizards.runs[0].startValue, 123);
        EXPECT_EQ(wizards.runs[0].groups, (std::vector<uint32_t>{5, 7}));
        std::string title;
        GetLang().GetTextTitle(title, c.title);
        // Keeps the comparison below from passing on two empty titles.
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(wizards.runs[0].title, WithoutMnemonic(title));
    }
    // The fake finishes with an empty answer, so running the area wizards must leave the container
    // as it was over all the choices.
    EXPECT_TRUE(NewEntries().empty());
}

} // namespace

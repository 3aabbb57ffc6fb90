/*
 * Exercises the static filter and scene-edit logic of CViewManager together with the column access
 * of a view. Filter, lock, scene context and edit flag are process-wide in SceneViewFilter, so the
 * fixture resets them before a test and the table-driven filter tests do so again for each row. A
 * test changes that state through CViewManager, then checks the fields themselves and the event
 * codes that observers on the groups container and on the tree root received. Edit tests first
 * obtain a view with a running edit from EditingView, then end the edit and compare stored levels,
 * prompts and in-place editor calls.
 */
#include "ui/kit/ViewManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "model/ApplicationState.h"
#include "model/NodeVector.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/StandInNodes.h"
#include "ui/kit/SceneViewFilter.h"

using devicetest::DeviceTestBed;
using devicetest::RecordingDevice;

namespace {

// High half of the scene word. With group 5 and scene 3 in byte 1, kScene3 comes to 0x00050300.
// Byte 0 is the action byte and is 0 here, which lets the tests add action bits and check that
// they are dropped.
constexpr uint16_t kGroup = 5;
constexpr uint32_t kScene3 = (uint32_t{kGroup} << 16) | (0x03u << 8); // block 0, scene 3
constexpr uint16_t byGroup = SceneViewFilter::FilterByGroup;
constexpr uint16_t byNode = SceneViewFilter::FilterByNode;

// The filter as the program starts with it.
void ResetFilter()
{
    // Writes the fields directly instead of going through the CViewManager setters, because those
    // send events and several of them obey the lock. Note that the lock starts closed: a test that
    // wants an unforced change to take effect must open it first.
    SceneViewFilter::filterFlags = 0;
    SceneViewFilter::filterNodeKind = SceneViewFilter::kNoFamily;
    SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
    SceneViewFilter::groupOnly = 0;
    SceneViewFilter::SetEditing(false);
    SceneViewFilter::filterNode = nullptr;
    SceneViewFilter::filterLocked = 1;
    SceneViewFilter::tableDirty = 0;
    SceneViewFilter::graphDirty = 0;
}

// Reduces recorded events to their codes in order of arrival, so one vector comparison checks
// which events came, how many and in what sequence.
std::vector<uint32_t> Codes(const standin::NodeEventRecorder& recorder)
{
    std::vector<uint32_t> codes;
    for (const auto& event : recorder.events)
        codes.push_back(event.low);
    return codes;
}

// A scene view's column holder: it records what the end of an edit asks of
// its in-place editor.
class TestView : public CViewManager {
public:
    void ClearVector() override { m_ColumnObjects.clear(); }
    void DisplayScene(uint32_t /*sceneWord*/, bool /*force*/) override {}
    void FinishEdit(bool apply, bool endEditorFirst) override
    {
        // The two digits are the arguments in order: "FinishEdit(01)" means apply false and
        // endEditorFirst true. The edit tests compare these strings, so changing the format means
        // changing their expectations.
        calls.push_back(std::string("FinishEdit(") + (apply ? "1" : "0") + (endEditorFirst ? "1" : "0") + ")");
    }
    void FinishInPlaceEdit(bool apply, bool endEditorFirst) override
    {
        calls.push_back(std::string("FinishInPlaceEdit(") + (apply ? "1" : "0") + (endEditorFirst ? "1" : "0") +
                        ")");
    }
    bool IsDuringEdit() override { return duringEdit; }
    bool IsEditContentChanged() override { return contentChanged; }
    void CancelInPlaceEdit() override { calls.push_back("CancelInPlaceEdit"); }

    std::vector<std::string> calls;
    // What the view reports about its in-place editor. Both start false, so a test sees an idle,
    // unchanged editor unless it sets them.
    bool duringEdit = false;
    bool contentChanged = false;
};

// Stands in for the dialog that asks the user. It returns a preset answer and notes whether
// cancelling was offered, so an empty list proves that no question was asked.
class RecordingPrompter : public CViewManager::IEditPrompter {
public:
    int32_t AskStoreSceneEdits(bool allowCancel) override
    {
        asked.push_back(allowCancel);
        return answer;
    }
    void WarnSceneStoreFailed() override { ++warned; }

    int32_t answer = CViewManager::kAnswerStore;
    std::vector<bool> asked;
    int warned = 0;
};

// A device tree (the application root) with three loads in group 5 and the
// local node's groups container, whose observers hear the filter's news.
class ViewManagerTest : public ::testing::Test {
protected:
    // Order matters: the products are registered before the device tree is built, and the
    // observers are attached last, so events from building the tree are not recorded.
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        ResetFilter();
        // The options are process-wide and some tests overwrite them, so the old value is kept for
        // TearDown to put back.
        savedOptions = GetSystemOptions().GetPreferences();
        bed = std::make_unique<DeviceTestBed>();
        first = bed->device;
        second = bed->AddDevice(11);
        third = bed->AddDevice(12);
        for (RecordingDevice* device : {first, second, third}) {
            device->SetGroupMemberEx(kGroup, true);
            // Every load starts with level 1000 in scene 3. The tests read 1000 as "nothing was
            // stored", so a level they write must differ from it.
            device->PutSceneEntry(3, 1000);
        }
        // The local node is built once per process, with no product of the
        // stand-in catalogue: its groups container goes straight into its list.
        if (GetLocalNode().GetChildList() == nullptr)
            GetLocalNode().SetChildList(std::make_unique<CNodeVector>());
        // The fixture owns the container while the local node's child list holds only a raw
        // pointer to it. TearDown must therefore take it out of the list before releasing it.
        ownedGroups = std::make_unique<standin::StandInContainer>(CXDomain::kGroupsId);
        groups = ownedGroups.get();
        ASSERT_TRUE(GetLocalNode().GetChildList()->Add(groups));
        ASSERT_EQ(GetLocalNode().GetGroupsContainer(), groups);
        // A subject without a lock tells nobody (a router's container borrows the router's).
        groups->GetSubject()->CreateLock("ViewManagerTest groups");
        groups->AttachObserver(&broadcasts);
        bed->tree.root->AttachObserver(&rootEvents);
        CViewManager::SetEditPrompter(&prompter);
    }

    // Undoes SetUp while everything is still alive: the prompter and the recorders are members of
    // the fixture, so nothing global may point at them afterwards, and the observers have to leave
    // the root before the bed is destroyed.
    void TearDown() override
    {
        CViewManager::SetEditPrompter(nullptr);
        groups->DetachObserver(&broadcasts);
        bed->tree.root->DetachObserver(&rootEvents);
        GetLocalNode().GetChildList()->Remove(CXDomain::kGroupsId);
        ownedGroups.reset();
        GetSystemOptions().SetPreferences(savedOptions);
        // Some tests finish in live operation. Mode and Live flag belong to process-wide objects
        // and would otherwise stop the next test from starting an edit.
        GetApplicationState().SetApplicationMode(0);
        GetLocalNode().SetFlag(CXNode::Live, false);
        bed.reset();
    }

    // A view showing the three loads of the group, the scene edit running
    // on scene 3 of the group with the given pending levels (0xFFFF: none).
    std::unique_ptr<TestView> EditingView(uint16_t a, uint16_t b, uint16_t c)
    {
        auto view = std::make_unique<TestView>();
        // Filter and scene context are set before the columns are built, since the copy passed to
        // BuildColumns is what selects the three members of group 5.
        SceneViewFilter::filterFlags = byGroup;
        SceneViewFilter::SetSceneContext(kScene3);
        view->BuildColumns(bed->tree.root, SceneViewFilter::Copy(), false);
        EXPECT_EQ(view->GetColumnCount(), 3);
        CViewManager::BeginEditState(kScene3 | 0x07); // the action byte is dropped
        const uint16_t levels[] = {a, b, c};
        // EXPECT is used rather than ASSERT because this helper returns a value, and ASSERT only
        // works in functions returning void. The null check keeps a failed lookup from crashing
        // the test.
        for (uint32_t i = 0; i < 3; ++i) {
            auto* device = dynamic_cast<CDevice*>(view->GetColumnObject(i));
            EXPECT_NE(device, nullptr);
            if (device != nullptr && levels[i] != CDevice::kNoPendingScene)
                device->SetPendingScene(levels[i], ColourValue());
        }
        // Creating the view already announces a filter change. Clearing both recorders here means
        // a test sees only the events of its own actions.
        broadcasts.events.clear();
        rootEvents.events.clear();
        return view;
    }

    // Reads the level saved in the device for scene 3, not the pending one: with 25600 pending
    // over a saved 1000 this still gives 1000. The colour is a required output that the tests
    // ignore.
    static uint16_t Stored(const CDevice& device)
    {
        ColourValue colour;
        return device.ProcessSceneMessage(kScene3, colour);
    }

    std::unique_ptr<DeviceTestBed> bed;
    RecordingDevice* first = nullptr;
    RecordingDevice* second = nullptr;
    RecordingDevice* third = nullptr;
    std::unique_ptr<CXParent> ownedGroups;
    CXParent* groups = nullptr;
    standin::NodeEventRecorder broadcasts;
    standin::NodeEventRecorder rootEvents;
    RecordingPrompter prompter;
    uint32_t savedOptions = 0;
};

// ---- The filter ---------------------------------------------------------------------------

TEST_F(ViewManagerTest, FlagSettersObeyTheLockUnlessForced)
{
    enum Op { Set, Clear, Toggle };
    struct Case {
        const char* what;
        Op op;
        uint16_t bits;
        bool locked;
        bool force;
        uint16_t flagsAfter; // from FilterByNode
        bool takes;
    };
    // Each row starts with byNode alone set. Toggling both bits flips each of them, so byNode goes
    // off and byGroup comes on. Rows with takes false expect flags, dirty bytes and observers all
    // untouched.
    const Case cases[] = {
        {"set, locked", Set, byGroup, true, false, byNode, false},
        {"set, locked, forced", Set, byGroup, true, true, byNode | byGroup, true},
        {"set, unlocked", Set, byGroup, false, false, byNode | byGroup, true},
        {"clear, locked", Clear, byNode, true, false, byNode, false},
        {"clear, locked, forced", Clear, byNode, true, true, 0, true},
        {"toggle, locked", Toggle, byGroup | byNode, true, false, byNode, false},
        {"toggle, locked, forced", Toggle, byGroup | byNode, true, true, byGroup, true},
        {"toggle, unlocked", Toggle, byNode, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFilter();
        SceneViewFilter::filterFlags = byNode;
        SceneViewFilter::filterLocked = c.locked ? 1 : 0;
        broadcasts.events.clear();
        switch (c.op) {
        case Set: CViewManager::SetFilterFlags(c.bits, c.force); break;
        case Clear: CViewManager::ClearFilterFlags(c.bits, c.force); break;
        case Toggle: CViewManager::ToggleFilterFlags(c.bits, c.force); break;
        }
        EXPECT_EQ(CViewManager::GetFilterFlags(), c.flagsAfter);
        EXPECT_EQ(SceneViewFilter::tableDirty, c.takes ? 1 : 0) << "a refused change leaves the dirty bytes";
        EXPECT_EQ(SceneViewFilter::graphDirty, c.takes ? 1 : 0);
        EXPECT_EQ(Codes(broadcasts), c.takes ? std::vector<uint32_t>{CViewManager::kFilterChanged}
                                             : std::vector<uint32_t>{});
        EXPECT_EQ(CViewManager::IsFilterLocked(), c.locked) << "no setter touches the lock";
    }
    // The last row of the table left the lock open, so the first toggle closes it and the second
    // opens it again.
    CViewManager::ToggleFilterLock();
    EXPECT_TRUE(CViewManager::IsFilterLocked());
    CViewManager::ToggleFilterLock();
    EXPECT_FALSE(CViewManager::IsFilterLocked());
}

TEST_F(ViewManagerTest, TheSceneFollowsOnlyWhenUnlockedOrForcedButTheViewsAlwaysRebuild)
{
    struct Case {
        bool locked;
        bool force;
        bool takes;
    };
    // Three of the four combinations are enough: refused by the lock, forced through the lock, and
    // unlocked without force.
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " force " << c.force);
        ResetFilter();
        SceneViewFilter::filterLocked = c.locked ? 1 : 0;
        // Preset to 1 so that an accepted scene change can be seen clearing it, while a refused
        // one leaves it alone.
        SceneViewFilter::groupOnly = 1;
        broadcasts.events.clear();
        // The word passed in is 0x0005032A, and the context must come out as 0x00050300.
        CViewManager::SetCurrentScene(kScene3 | 0x2A, c.force);
        EXPECT_EQ(SceneViewFilter::GetSceneContext(), c.takes ? kScene3 : SceneViewFilter::kNoScene)
            << "the action byte is kept at 0";
        EXPECT_EQ(GetCurrentViewScene(), SceneViewFilter::GetSceneContext()) << "the devices read the same word";
        EXPECT_EQ(SceneViewFilter::groupOnly, c.takes ? 0 : 1);
        // Unlike the flag setters, a scene change refused by the lock still marks both views for
        // rebuilding, although no event is sent.
        EXPECT_EQ(SceneViewFilter::tableDirty, 1);
        EXPECT_EQ(SceneViewFilter::graphDirty, 1);
        EXPECT_EQ(Codes(broadcasts),
                  c.takes ? std::vector<uint32_t>{CViewManager::kSceneChanged} : std::vector<uint32_t>{});
    }
}

TEST_F(ViewManagerTest, AGroupChoiceFiltersByTheGroupAndClearsTheScene)
{
    struct Case {
        const char* what;
        uint16_t group;
        bool locked;
        bool force;
        bool takes;
    };
    // 0xFFFF means no group and is turned down even when forced and unlocked. Group 0 is an
    // ordinary group, so a test for zero must not be used to detect a missing one.
    const Case cases[] = {
        {"no group, forced", 0xFFFF, false, true, false},
        {"locked", 12, true, false, false},
        {"locked, forced", 12, true, true, true},
        {"unlocked", 12, false, false, true},
        {"group 0", 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFilter();
        SceneViewFilter::filterLocked = c.locked ? 1 : 0;
        SceneViewFilter::filterFlags = byNode;
        // Starts from a real scene, so the refused rows prove that it survives and the accepted
        // rows that it is replaced.
        SceneViewFilter::SetSceneContext(kScene3);
        broadcasts.events.clear();
        CViewManager::SetGroupToFilterBy(c.group, c.force);
        if (!c.takes) {
            EXPECT_EQ(CViewManager::GetFilterFlags(), byNode);
            EXPECT_EQ(SceneViewFilter::GetSceneContext(), kScene3);
            EXPECT_EQ(SceneViewFilter::tableDirty, 0);
            EXPECT_TRUE(broadcasts.events.empty());
            continue;
        }
        EXPECT_EQ(CViewManager::GetFilterFlags(), byNode | byGroup);
        // For group 12 the word becomes 0x000CFF00, and for group 0 it becomes 0x0000FF00.
        EXPECT_EQ(SceneViewFilter::GetSceneContext(), (uint32_t{c.group} << 16) | 0xFF00u)
            << "the group with byte 1 0xFF: no scene";
        EXPECT_EQ(SceneViewFilter::groupOnly, 1);
        EXPECT_EQ(SceneViewFilter::tableDirty, 1);
        EXPECT_EQ(SceneViewFilter::graphDirty, 1);
        EXPECT_EQ(Codes(broadcasts), (std::vector<uint32_t>{CViewManager::kFilterChanged, CViewManager::kSceneChanged}))
            << "the filter first, then the scene";
    }
}

TEST_F(ViewManagerTest, OnlyRootsRoutersSubnetsThePantrelComputerAndLoadsBecomeTheFilterNode)
{
    auto* keypad = bed->AddDevice(30, false);
    auto* pantrel = bed->tree.Add(bed->subnet, std::make_unique<standin::StandInNode>(9, 31));
    auto* tessary = bed->tree.Add(bed->subnet, std::make_unique<standin::StandInNode>(8, 32));
    auto* group = bed->tree.Add(bed->subnet, std::make_unique<standin::StandInNode>(standin::kGroupKind, 33));
    struct Case {
        const char* what;
        CXNode* node;
        bool takes;
    };
    const Case cases[] = {
        {"system root", bed->tree.root, true},
        {"DALI subnet", bed->subnet, true},
        {"load", first, true},
        {"the Pantrel edition's computer", pantrel, true},
        {"keypad: no load, no subnet", keypad, false},
        {"the Tessary edition's computer", tessary, false},
        {"group", group, false},
        {"none", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFilter();
        SceneViewFilter::filterFlags = byGroup;
        broadcasts.events.clear();
        // ResetFilter closed the lock and this call has no force argument, so the accepted rows
        // also show that choosing a node does not consult the lock.
        CViewManager::SetFilterNode(c.node);
        EXPECT_EQ(SceneViewFilter::filterNode, c.takes ? c.node : nullptr);
        EXPECT_EQ(CViewManager::GetFilterFlags(), c.takes ? byGroup | byNode : byGroup);
        // The family of the node is recorded next to the pointer and has to change together with
        // it.
        EXPECT_EQ(SceneViewFilter::filterNodeKind, c.takes ? c.node->GetFamily() : SceneViewFilter::kNoFamily);
        EXPECT_EQ(Codes(broadcasts), c.takes ? std::vector<uint32_t>{CViewManager::kFilterChanged}
                                             : std::vector<uint32_t>{});
        EXPECT_EQ(SceneViewFilter::tableDirty, 1) << "set in every case";
        EXPECT_EQ(SceneViewFilter::graphDirty, 1);
        if (!c.takes)
            continue;
        // The same node again: rebuild, but no news. The lock plays no part.
        SceneViewFilter::tableDirty = SceneViewFilter::graphDirty = 0;
        broadcasts.events.clear();
        CViewManager::SetFilterNode(c.node);
        EXPECT_TRUE(broadcasts.events.empty());
        EXPECT_EQ(SceneViewFilter::tableDirty, 1);
        EXPECT_EQ(SceneViewFilter::graphDirty, 1);
    }
}

TEST_F(ViewManagerTest, TheFilterNodeIsValidOnlyAsARegisteredDevice)
{
    // IsValid and GetNodeOrRoot answer different questions: a subnet is returned as the node to
    // start from, yet does not count as valid because it is no device.
    EXPECT_FALSE(SceneViewFilter::IsValid()) << "no node";
    EXPECT_EQ(SceneViewFilter::GetNodeOrRoot(), bed->tree.root);
    CViewManager::SetFilterNode(bed->subnet);
    EXPECT_FALSE(SceneViewFilter::IsValid()) << "a subnet is no device";
    EXPECT_EQ(SceneViewFilter::GetNodeOrRoot(), bed->subnet);
    CViewManager::SetFilterNode(second);
    EXPECT_TRUE(SceneViewFilter::IsValid());
    // Forced because the lock is closed after SetUp. Only the flag is cleared, and that alone is
    // enough to make GetNodeOrRoot fall back to the root.
    CViewManager::ClearFilterFlags(byNode, true);
    EXPECT_EQ(SceneViewFilter::GetNodeOrRoot(), bed->tree.root) << "without FilterByNode, the root";
    ASSERT_TRUE(bed->subnet->DeleteChildByID(second->GetID(), 0));
    // The device has been deleted from its subnet, so the fixture's pointer is dropped to keep
    // later code from using it.
    second = nullptr;
    EXPECT_FALSE(SceneViewFilter::IsValid()) << "a device that is gone";
}

TEST_F(ViewManagerTest, AViewAnnouncesItselfAndLeavesTheFilterInTheProfile)
{
    SceneViewFilter::SetSceneContext(0x00AB0300);
    {
        // The inner scope matters: the profile is read only after the view has been destroyed, and
        // the filter is changed while it still exists.
        TestView view;
        EXPECT_EQ(SceneViewFilter::tableDirty, 1);
        EXPECT_EQ(SceneViewFilter::graphDirty, 1);
        EXPECT_EQ(Codes(broadcasts), std::vector<uint32_t>{CViewManager::kFilterChanged});
        CViewManager::SetFilterFlags(byGroup | byNode, true);
        CViewManager::ToggleFilterLock();
    }
    CUserProfile& profile = GetUserProfile();
    // Both filter bits together give 3. The lock reads 0 because the toggle opened the lock that
    // ResetFilter had closed.
    EXPECT_EQ(profile.GetString("FilterBy"), "3");
    EXPECT_EQ(profile.GetString("FilterLock"), "0");
    EXPECT_EQ(profile.GetString("FilterErrors"), "0");
    // The group is the high half of the context: 0x00AB0300 gives 0xAB. The text is hexadecimal,
    // so it must be read back through a function that understands that form, as GetUInt does here.
    EXPECT_EQ(profile.GetUInt("Group To Filter By", 0), 0xABu);
    EXPECT_NE(profile.GetString("Group To Filter By").find("ab"), std::string::npos) << "written in hexadecimal";
    EXPECT_EQ(SceneViewFilter::filterFlags, byGroup | byNode) << "the filter outlives its views";
}

// ---- The scene edit -----------------------------------------------------------------------

TEST_F(ViewManagerTest, AnEditStartsOnlyOutsideLiveOperationAndOnlyOnce)
{
    GetLocalNode().SetFlag(CXNode::Live, true);
    GetApplicationState().SetApplicationMode(1);
    CViewManager::BeginEditState(kScene3);
    EXPECT_EQ(SceneViewFilter::editing, 0) << "live operation";
    // Only the application mode is put back; the Live flag stays set. The edit starts all the
    // same, so the flag alone does not block it.
    GetApplicationState().SetApplicationMode(0);
    CViewManager::BeginEditState(kScene3 | 0x11);
    EXPECT_EQ(SceneViewFilter::editing, 1);
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), kScene3);
    // Adding 0x100 raises byte 1 by one and so names scene 4 of the same group. The running edit
    // keeps scene 3, and none of these calls sends an event to the groups observers.
    CViewManager::BeginEditState(kScene3 + 0x100);
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), kScene3) << "an edit already runs";
    EXPECT_TRUE(broadcasts.events.empty());
}

TEST_F(ViewManagerTest, LevelsGoPendingDuringTheEditOfTheirSceneAndAreStoredOtherwise)
{
    auto view = EditingView(CDevice::kNoPendingScene, CDevice::kNoPendingScene, CDevice::kNoPendingScene);
    const uint32_t scene4 = kScene3 + 0x100;
    view->SetColumnSceneLevel(0, kScene3, 25600, ColourValue(), false);
    EXPECT_EQ(first->GetPendingSceneLevel(), 25600);
    EXPECT_EQ(Stored(*first), 1000) << "pending only";
    uint32_t status = 0;
    ColourValue colour;
    // The last argument selects the source: false prefers the pending level, 25600, and true reads
    // the stored one, 1000.
    EXPECT_EQ(view->GetColumnSceneLevel(0, kScene3, colour, status, false), 25600);
    EXPECT_EQ(view->GetColumnSceneLevel(0, kScene3, colour, status, true), 1000);

    // Force bypasses the pending state even though this is the scene being edited, so the level
    // goes straight into the device.
    view->SetColumnSceneLevel(1, kScene3, 20000, ColourValue(), true);
    EXPECT_FALSE(second->HasPendingScene()) << "forced: stored";
    EXPECT_EQ(Stored(*second), 20000);
    view->SetColumnSceneLevel(2, scene4, 30000, ColourValue(), false);
    ColourValue c4;
    EXPECT_EQ(third->ProcessSceneMessage(scene4, c4), 30000) << "another scene is stored";

    // The edit is still running but the program is now live. Level 100 for scene 4 would have been
    // stored a moment ago; now it is dropped and 30000 remains.
    GetLocalNode().SetFlag(CXNode::Live, true);
    GetApplicationState().SetApplicationMode(1);
    view->SetColumnSceneLevel(2, scene4, 100, ColourValue(), false);
    EXPECT_EQ(third->ProcessSceneMessage(scene4, c4), 30000) << "never stored in live operation";
    EXPECT_EQ(view->GetColumnSceneLevel(7, kScene3, colour, status, false), 0xFFFF) << "no column";
}

TEST_F(ViewManagerTest, EndingAnUnchangedEditAsksNothingAndRebuilds)
{
    // Bit 0x10 asks the user before an edit ends. It is set here to show that the question depends
    // on there being a change, not on the option alone.
    GetSystemOptions().SetPreferences(0x10);
    auto view = EditingView(CDevice::kNoPendingScene, CDevice::kNoPendingScene, CDevice::kNoPendingScene);
    EXPECT_TRUE(view->TriggerEndEditState(nullptr, false, true, false, CViewManager::kAnswerStore));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(SceneViewFilter::editing, 0);
    // The scene is left but the group stays selected: 0x0005FF00, the same word that choosing
    // group 5 as a filter produces.
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), (uint32_t{kGroup} << 16) | 0xFF00u);
    EXPECT_EQ(SceneViewFilter::groupOnly, 1);
    EXPECT_EQ(Codes(rootEvents), std::vector<uint32_t>{ONT_Rebuild});
    EXPECT_EQ(view->calls, std::vector<std::string>{"FinishEdit(01)"}) << "the unchanged in-place edit is dropped";
    EXPECT_EQ(Stored(*first), 1000);

    // Without an edit only the in-place editor is finished.
    view->calls.clear();
    rootEvents.events.clear();
    // Editing is already off, so this second call leaves the scene state alone, sends no rebuild
    // and still reports success.
    EXPECT_TRUE(view->TriggerEndEditState(nullptr, false, true, false, CViewManager::kAnswerStore));
    EXPECT_EQ(view->calls, std::vector<std::string>{"FinishInPlaceEdit(10)"});
    EXPECT_TRUE(rootEvents.events.empty());
}

TEST_F(ViewManagerTest, MovingWithinTheEditedSceneKeepsTheEdit)
{
    auto view = EditingView(2000, CDevice::kNoPendingScene, CDevice::kNoPendingScene);
    const uint32_t word = kScene3;
    // The target equals the edited scene, so nothing is ended: the in-place editor's value is
    // applied, level 2000 stays pending and the call returns true.
    EXPECT_TRUE(view->TriggerEndEditState(&word, true, true, false, CViewManager::kAnswerStore));
    EXPECT_EQ(SceneViewFilter::editing, 1);
    EXPECT_EQ(first->GetPendingSceneLevel(), 2000);
    EXPECT_EQ(view->calls, std::vector<std::string>{"FinishEdit(10)"});
}

// Store keeps pending levels up to 51202 and never one above; discard drops
// them all; cancel keeps the edit and every pending level.
TEST_F(ViewManagerTest, EndingAChangedEditStoresDiscardsOrCancels)
{
    struct Case {
        const char* what;
        bool prompt;     // the option bit that asks the user
        int32_t given;   // the caller's default answer
        int32_t pressed; // what the user presses when asked
        bool ended;
        uint16_t stored[3];
    };
    const uint16_t kept = 1000;
    // In the asked rows that end the edit, the caller's default is the opposite of the button
    // pressed, so the result proves that the user's answer wins. In the unasked rows the pressed
    // value is never consulted.
    const Case cases[] = {
        {"store, unasked", false, CViewManager::kAnswerStore, 0, true, {25600, 51202, kept}},
        {"discard, unasked", false, CViewManager::kAnswerDiscard, 0, true, {kept, kept, kept}},
        {"store, asked", true, CViewManager::kAnswerDiscard, CViewManager::kAnswerStore, true, {25600, 51202, kept}},
        {"discard, asked", true, CViewManager::kAnswerStore, CViewManager::kAnswerDiscard, true, {kept, kept, kept}},
        {"cancel", true, CViewManager::kAnswerStore, CViewManager::kAnswerCancel, false, {kept, kept, kept}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that stores overwrites scene 3 in the devices, so the starting level is written
        // back for each row. The edit flag is cleared as well, because BeginEditState does nothing
        // while an edit is running.
        for (RecordingDevice* device : {first, second, third})
            device->PutSceneEntry(3, kept);
        SceneViewFilter::SetEditing(false);
        GetSystemOptions().SetPreferences(c.prompt ? 0x10 : 0);
        prompter.asked.clear();
        prompter.answer = c.pressed;
        // 0xFFFE is pending as far as the device tells, but it is no level.
        auto view = EditingView(25600, CDevice::kLevelIgnore, 0xFFFE);
        // 0xFFFE counts as a pending edit and yet is not stored: 65534 is above the limit of
        // 51202, so the third load keeps 1000. The second load's kLevelIgnore is exactly 51202 and
        // is still stored.
        ASSERT_TRUE(view->HasPendingSceneEdits());
        EXPECT_EQ(view->TriggerEndEditState(nullptr, false, true, false, c.given), c.ended);
        EXPECT_EQ(prompter.asked, c.prompt ? std::vector<bool>{true} : std::vector<bool>{});
        const RecordingDevice* devices[] = {first, second, third};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Stored(*devices[i]), c.stored[i]) << "device " << i;
        // Cancel makes the call return false and leaves edit flag, scene and pending levels as
        // they were. Only the in-place editor is closed, and the root observers hear nothing.
        if (!c.ended) {
            EXPECT_EQ(SceneViewFilter::editing, 1);
            EXPECT_EQ(SceneViewFilter::GetSceneContext(), kScene3);
            EXPECT_EQ(first->GetPendingSceneLevel(), 25600);
            EXPECT_EQ(second->GetPendingSceneLevel(), CDevice::kLevelIgnore);
            EXPECT_EQ(third->GetPendingSceneLevel(), 0xFFFE);
            EXPECT_EQ(view->calls, (std::vector<std::string>{"FinishEdit(01)", "CancelInPlaceEdit"}));
            EXPECT_TRUE(rootEvents.events.empty());
            continue;
        }
        EXPECT_FALSE(view->HasPendingSceneEdits());
        EXPECT_EQ(SceneViewFilter::editing, 0);
        EXPECT_EQ(SceneViewFilter::GetSceneContext(), (uint32_t{kGroup} << 16) | 0xFF00u);
        EXPECT_EQ(SceneViewFilter::groupOnly, 1);
        EXPECT_EQ(rootEvents.Count(0x10000), 1u);
        // Derived from the expected result: 25600 differs from 1000 in the store rows, while the
        // discard rows expect 1000. The choice shows only in the middle call, which applies the
        // editor's value when storing and drops it when discarding.
        const bool store = c.stored[0] != kept;
        const std::vector<std::string> calls{"FinishEdit(01)", store ? "FinishEdit(11)" : "FinishEdit(01)",
                                             "FinishEdit(10)"};
        EXPECT_EQ(view->calls, calls);
    }
    EXPECT_EQ(prompter.warned, 0);
}

TEST_F(ViewManagerTest, AnInPlaceEditThatChangedSomethingIsAskedAboutEvenWithoutPendingLevels)
{
    GetSystemOptions().SetPreferences(0x10);
    prompter.answer = CViewManager::kAnswerDiscard;
    auto view = EditingView(CDevice::kNoPendingScene, CDevice::kNoPendingScene, CDevice::kNoPendingScene);
    // An open in-place editor with changed content counts as a change by itself, so the user is
    // asked although no device has a pending level.
    view->duringEdit = true;
    view->contentChanged = true;
    EXPECT_TRUE(view->TriggerEndEditState(nullptr, false, false, false, CViewManager::kAnswerStore));
    EXPECT_EQ(prompter.asked, std::vector<bool>{false}) << "no cancel offered";
    // One call fewer than when pending levels are discarded: the middle FinishEdit belongs to
    // handling those levels, and there are none here.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"FinishEdit(01)", "FinishEdit(10)"}));
    EXPECT_EQ(rootEvents.Count(0x10000), 1u);
}

TEST_F(ViewManagerTest, DiscardingSceneEditsClearsEveryPendingLevel)
{
    auto view = EditingView(25600, 100, CDevice::kNoPendingScene);
    view->DiscardSceneEdits();
    EXPECT_FALSE(view->HasPendingSceneEdits());
    EXPECT_EQ(Stored(*first), 1000);
    EXPECT_EQ(Codes(rootEvents), std::vector<uint32_t>{4});
    // Called directly, the discard finishes the in-place editor with apply true, whereas the
    // discard answer in TriggerEndEditState passes false at that step.
    EXPECT_EQ(view->calls, std::vector<std::string>{"FinishEdit(11)"});
}

// ---- Columns ------------------------------------------------------------------------------

TEST_F(ViewManagerTest, ColumnsAreCheckedAgainstTheRegistryOnEveryAccess)
{
    TestView view;
    SceneViewFilter::filterFlags = byGroup;
    SceneViewFilter::SetSceneContext(kScene3);
    view.BuildColumns(bed->tree.root, SceneViewFilter::Copy(), false);
    ASSERT_EQ(view.GetColumnCount(), 3);
    first->SetName("Luminaire", false);
    std::string text;
    view.GetColumnName(0, text);
    EXPECT_EQ(text, "Luminaire");
    view.GetColumnIdText(0, text);
    // The displayed number is the ID plus one, for the device and its parent alike. Code that
    // reads it back has to subtract one.
    EXPECT_EQ(text, std::to_string(first->GetID() + 1));
    view.GetColumnParentIdText(0, text);
    EXPECT_EQ(text, std::to_string(bed->subnet->GetID() + 1));
    EXPECT_EQ(view.GetColumnRouterAddress(0), bed->tree.router->GetAddress());

    ASSERT_TRUE(bed->subnet->DeleteChildByID(first->GetID(), 0));
    first = nullptr;
    // The removed device's column keeps its place: index 0 now yields null while index 1 still
    // finds its device. Callers must check each lookup, because the accessors below answer with a
    // replacement text, 0 or 0xFFFF instead of failing.
    EXPECT_EQ(view.GetColumnObject(0), nullptr) << "a removed device is forgotten";
    EXPECT_EQ(view.GetColumnObject(3), nullptr) << "past the columns";
    view.GetColumnName(0, text);
    EXPECT_EQ(text, GetLang().GetText(1262));
    EXPECT_EQ(view.GetColumnStatusFlags(0), 0u);
    uint32_t status = 0;
    ColourValue colour;
    EXPECT_EQ(view.GetColumnOutputLevel(0, colour, status), 0xFFFF);
    EXPECT_NE(view.GetColumnObject(1), nullptr);

    // Only scene 3's levels: a device without a level there is left out.
    third->PutSceneEntry(3, 51202);
    // With the last argument true, only devices that have a level in the scene become columns. The
    // first load is gone and 51202 marks the third as having none, which leaves the second with
    // its 1000.
    view.BuildColumns(bed->tree.root, SceneViewFilter::Copy(), true);
    EXPECT_EQ(view.GetColumnCount(), 1);
}

} // namespace

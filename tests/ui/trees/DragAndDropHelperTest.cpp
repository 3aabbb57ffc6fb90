// The drop rules on the sample design: memberships that nodes and groups
// change by their drops, the questions asked once per drop, the group drop
// wizards, the upload request between design and live nodes, palette
// products inserted from the first free address, and the refusals.
#include "ui/trees/DragAndDropHelper.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/ClipboardFormats.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "model/records/ProductInfo.h"
#include "platform/Thread.h"
#include "products/NodeFactory.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/kit/GroupWizards.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/NodeCopier.h"
#include "ui/trees/UploadDropHook.h"

namespace {

constexpr uint32_t kUngroupedNumber = 0;
constexpr uint32_t kBroadcastNumber = 0xFFFF;
// SetUp inserts this group without members, so a membership found in it later was made by the
// test's own drop.
constexpr uint32_t kFreshGroup = 5;
constexpr uint32_t kUngroupedLoad = 6; // the sample's seventh load is in no group
constexpr uint32_t kFirstControl = 40; // the multisensor
// The user mode and the option below are switched on together by SwitchGroupDropWizardOn; TearDown
// puts the saved values back.
constexpr uint32_t kGroupDropUserMode = 0x4000000;
constexpr uint32_t kGroupDropOption = 0x1;
constexpr uint32_t kDefaultEventOption = 0x2;

// The wizards as the test answers them, keeping every drop wizard start.
class DropWizards : public IGroupWizards {
public:
    struct Configured {
        int type;
        int page;
        std::vector<uint32_t> objects;
    };
    bool RunWizard(int, int, const std::vector<uint32_t>&, std::vector<WizardResult>&, const std::string&) override
    {
        return false;
    }
    // Appends one entry whose trigger is built from the first object and whose second word is
    // built from the last. For a group on a group these are source and target; for a sensor the
    // list holds one group, which then fills both places. The list must not be empty, because
    // front and back are read unchecked.
    void ConfigureDropWizard(int type, int startPage, const std::vector<uint32_t>& objects,
                             std::vector<WizardResult>& entries) override
    {
        configured.push_back({type, startPage, objects});
        entries.push_back({BigSceneType(static_cast<uint16_t>(objects.front()), 1, 1, 0).Word(),
                           BigSceneType(static_cast<uint16_t>(objects.back()), 1, 1, 0).Word(), -1, std::string()});
    }
    // The title and type are recorded before the answer is given, so a cancelled wizard counts as
    // shown too, for example as "DnD Group On Group 2". A cancel returns with the entries as they
    // were configured.
    bool RunDropWizard(int type, const std::string& title, std::vector<WizardResult>& entries) override
    {
        shown.push_back(title + " " + std::to_string(type));
        if (!finish)
            return false;
        // The user picks the event whose code runAction names.
        BigSceneType trigger(entries.front().trigger);
        // Only the action part of the trigger is replaced; the group number that
        // ConfigureDropWizard packed into it has to survive. This reads the first entry, so the
        // configuring call must have come before.
        trigger.SetAction(runAction);
        entries.front().trigger = trigger.Word();
        return true;
    }
    int SelectWizard(int) override { return -1; }

    bool finish = false;
    uint8_t runAction = 0;
    std::vector<Configured> configured;
    std::vector<std::string> shown;
};

// The upload requests the frame would have been given.
struct PostedUpload {
    uint32_t message;
    uint32_t liveRef;
    uint32_t designRef;
};

// How often the application root was told that changes have been applied.
int g_appliedNotices = 0;
// Stands in for the takeWarningsRefresh service while a test runs. SetUp zeroes the counter, and
// tests compare it to tell whether a drop applied its changes, and how often.
bool CountAppliedNotice(CXNode*)
{
    ++g_appliedNotices;
    return false;
}

// A global, because the shift reader is handed over as a plain function, which can't carry a
// fixture pointer. SetUp resets it so that one test's key state does not reach the next.
bool g_shiftHeld = false;
bool ShiftHeld()
{
    return g_shiftHeld;
}

std::vector<uint32_t> GroupsOf(const CXNode* node)
{
    std::vector<uint32_t> groups;
    node->GetGroups(groups);
    // Zero entries are dropped, so a node in no group gives an empty list. Sorting afterwards
    // makes the result independent of the order in which the node stores its groups.
    groups.erase(std::remove(groups.begin(), groups.end(), 0u), groups.end());
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::set<uint32_t> ChildIds(const CXNode* parent)
{
    std::vector<CXNode*> children;
    // A node that is not a CXParent, and a null pointer as well, fails the cast and yields an
    // empty set. Tests take this set before and after a drop and compare the two to see what was
    // added.
    if (const auto* container = dynamic_cast<const CXParent*>(parent))
        container->GetChildren(children);
    std::set<uint32_t> ids;
    for (const CXNode* child : children)
        ids.insert(child->GetID());
    return ids;
}

// Walks down the whole subtree and marks the node itself before its children. Nodes added
// afterwards are not covered and have to be flagged by their own test.
void MarkDesignOnly(CXNode* node)
{
    node->SetFlag(CXNode::DesignOnly, true);
    std::vector<CXNode*> children;
    if (auto* parent = dynamic_cast<CXParent*>(node))
        parent->GetChildren(children);
    for (CXNode* child : children)
        MarkDesignOnly(child);
}

// A palette record as the palette drags it, or one of another size.
std::unique_ptr<QMimeData> ProductData(const CProductId& id, uint32_t elementSize = 44, uint32_t count = 1)
{
    // The buffer is never smaller than 44 bytes, so the three words written below, the last ending
    // at byte 40, fit whatever size the caller announces. The announced size goes separately to
    // AttachArray, which is how a record of 40 or 48 bytes is made. One element is built here, so
    // count has to be 0 or 1.
    std::vector<uint8_t> element(std::max<uint32_t>(elementSize, 44), 0);
    // Writes the word lowest byte first, whatever the alignment of the offset: 0x12345678 becomes
    // 78 56 34 12.
    const auto put = [&element](size_t at, uint32_t word) {
        for (int i = 0; i < 4; ++i)
            element[at + i] = static_cast<uint8_t>(word >> (8 * i));
    };
    put(28, id.GetSubFamily());
    put(32, id.GetGtinLow());
    put(36, id.GetGtinHigh());
    if (count == 0) {
        // A header that names no element.
        auto data = std::make_unique<QMimeData>();
        // The header is written by hand: no elements, the element size, and then directly the two
        // trailing words 8 and 0 that the normal path passes as its trailer.
        const uint32_t words[4] = {0, elementSize, 8, 0};
        data->setData(ProductIdFormat, QByteArray(reinterpret_cast<const char*>(words), sizeof words));
        return data;
    }
    const uint32_t trailer[2] = {8, 0};
    return CClipboardDataWrapper::Get().AttachArray(ProductIdFormat, element.data(), count, elementSize, trailer);
}

// The program's own start-up mode while it stands, in which a luminaire keeps
// its groups in its membership field.
struct ProgramStartUpMode {
    // The old mode is read in the initialiser, before the body overwrites it, and the destructor
    // puts it back. As a fixture member it is set before SetUp runs and lasts until after
    // TearDown.
    ProgramStartUpMode() : saved(GetApplicationState().GetStartUpMode()) { GetApplicationState().SetStartUpMode(5); }
    ~ProgramStartUpMode() { GetApplicationState().SetStartUpMode(saved); }
    int32_t saved;
};

class DragAndDropHelperTest : public SampleDesignTest {
protected:
    // Before the design is built.
    ProgramStartUpMode startUpMode;

    void SetUp() override
    {
        SampleDesignTest::SetUp();
        TestQtApp();
        SetMainThreadID(platform::CurrentThreadId());
        SetUserDialogs(&dialogs);
        SetGroupWizards(&wizards);
        CDragAndDropHelper::SetShiftReader(&ShiftHeld);
        g_shiftHeld = false;
        savedAppRoot = CXNode::GetAppRoot();
        CXNode::SetAppRoot(design.get());
        savedServices = CSysXRoot::GetDesignServices();
        // The services are copied and one callback is exchanged, so the design keeps its other
        // services. The untouched set stays in savedServices for TearDown.
        CSysXRoot::DesignServices counting = savedServices;
        counting.takeWarningsRefresh = &CountAppliedNotice;
        CSysXRoot::SetDesignServices(counting);
        g_appliedNotices = 0;
        // The poster is registered under the fixture's address and captures it, so it has to be
        // cleared under the same key before the fixture goes away. TearDown does that, and one
        // test does it early to see a drop without a frame.
        SetUploadDropPoster(this, [this](uint32_t message, uint32_t live, uint32_t designed) {
            uploads.push_back({message, live, designed});
        });

        local = design->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        groups = local->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        // Both special groups are created only where the sample design lacks them, so the tests
        // can count on them without a second node at the same number.
        if (groups->GetChildNode(kUngroupedNumber) == nullptr) {
            ASSERT_NE(groups->InsertNodeAtAddress(kUngroupedNumber, CProductId(SF_Ungrouped), ""), nullptr);
        }
        if (groups->GetChildNode(kBroadcastNumber) == nullptr) {
            // Broadcast stands above the numbers a new group may take.
            CXNode* broadcast = GetNodeFactory().CreateNode(CProductId(SF_Broadcast), kBroadcastNumber, false);
            ASSERT_NE(broadcast, nullptr);
            ASSERT_TRUE(groups->AddSubNode(broadcast));
        }
        ASSERT_NE(groups->InsertNodeAtAddress(kFreshGroup, CProductId(SF_Group), ""), nullptr);
        // The tests work on the first line of the first router: loads stand at addresses 0 to 6
        // and control devices from 40 on.
        line = dynamic_cast<CXParent*>(Router(0)->GetChildNode(0));
        ASSERT_NE(line, nullptr);
        // The last copy error outlives a single test, so it is cleared for the tests that compare
        // it with 0.
        NodeCopier::SetLastCopyError(0);
    }
    // Hooks that point into the fixture are taken out first, then the saved settings return. The
    // application root is restored before the base class takes the design down, so it does not go
    // on pointing at this design. The global node lock is a member and is still held during all of
    // this.
    void TearDown() override
    {
        ClearUploadDropPoster(this);
        CSysXRoot::SetDesignServices(savedServices);
        CXNode::SetAppRoot(savedAppRoot);
        CDragAndDropHelper::SetShiftReader(nullptr);
        SetGroupWizards(nullptr);
        SetUserDialogs(nullptr);
        GetApplicationState().SetUserMode(savedUserMode);
        GetSystemOptions().SetExperimentalOptions(savedExperimental);
        GetSystemOptions().SetDialogPreferences(savedDialogPreferences);
        GetUserProfile().SetUInt("DefaultEventForEventChoice", savedDefaultEvent, false);
        otherDesign.reset();
        SampleDesignTest::TearDown();
    }

    CXNode* Group(uint32_t number) const { return groups->GetChildNode(number); }
    CXNode* Device(uint32_t address) const { return line->GetChildNode(address); }
    static uint32_t Ref(const CXNode* node) { return ObjectRefs::RefFor(node); }
    // The references keep the order of the given nodes, and that order matters: one test depends
    // on a failing node standing between two others. The nodes must belong to a living design.
    static std::unique_ptr<QMimeData> Data(const std::vector<const CXNode*>& nodes)
    {
        std::vector<uint32_t> refs;
        for (const CXNode* node : nodes)
            refs.push_back(Ref(node));
        return CClipboardDataWrapper::Get().AttachObjectRefList(refs, 0);
    }
    // Asks the quick test for one pair and changes nothing. The copy modifier stands for a held
    // Shift key.
    bool CanDrop(const CXNode* source, const CXNode* target, bool copyModifier = false) const
    {
        return CDragAndDropHelper::CanDropObjectRefOntoObjectRef(Ref(source), Ref(target), copyModifier, 0);
    }
    void SwitchGroupDropWizardOn()
    {
        GetApplicationState().SetUserMode(kGroupDropUserMode);
        GetSystemOptions().SetExperimentalOptions(kGroupDropOption);
    }
    // A second sample design whose every node is design-only, as the upload
    // root's tree is.
    CSysXRoot& OtherDesign()
    {
        // Built on the first call and then kept, so nodes fetched through several calls belong to
        // one tree. It has the same shape as the fixture's design, so a node at one address has
        // its counterpart at the same address in the other.
        if (!otherDesign) {
            otherDesign = sampledesign::NewDesignRoot();
            EXPECT_TRUE(sampledesign::BuildDesign(*otherDesign, sampledesign::kSampleShape));
            MarkDesignOnly(otherDesign.get());
        }
        return *otherDesign;
    }
    CXParent* OtherLine()
    {
        // A missing router, or a child that is no CXParent, gives null instead of a crash; the
        // tests assert on the result before they use it.
        CXNode* router = OtherDesign().GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
        return router != nullptr ? dynamic_cast<CXParent*>(router->GetChildNode(0)) : nullptr;
    }
    std::vector<CXNode*> NewEntries(const std::set<uint32_t>& before) const
    {
        std::vector<CXNode*> entries;
        std::vector<CXNode*> children;
        local->GetRoutingsContainer()->GetChildren(children);
        // Compares by id with the set taken before the drop. A test that makes several entries in
        // turn has to add each one to that set, or it would be counted again.
        for (CXNode* child : children)
            if (before.count(child->GetID()) == 0)
                entries.push_back(child);
        return entries;
    }
    // Counts the captured log lines that report an assert of the drop helper under the given
    // number. The number is compared as text with what the log says, so these tests must follow
    // when the reported numbers change. CaptureLog has to be called before the step whose assert
    // is expected.
    size_t AssertsAt(int line) const
    {
        size_t count = 0;
        for (const std::string& text : LinesContaining("Assert in file DragAndDropHelper"))
            count += text.find("line " + std::to_string(line)) != std::string::npos ? 1 : 0;
        return count;
    }

    // Takes the global node lock when the fixture is constructed and holds it through SetUp, the
    // test body and TearDown. It is declared before the second design, so that design is destroyed
    // while the lock is still held.
    CCSLockGuard guard{&CXNode::GetGlobalLock(), "DragAndDropHelperTest"};
    RecordingDialogs dialogs;
    DropWizards wizards;
    std::vector<PostedUpload> uploads;
    CXNode* savedAppRoot = nullptr;
    CSysXRoot::DesignServices savedServices;
    // These initialisers run at construction, before SetUp or a test can change the settings, so
    // they hold the values that TearDown has to restore.
    uint32_t savedUserMode = GetApplicationState().GetUserMode();
    uint32_t savedExperimental = GetSystemOptions().GetExperimentalOptions();
    uint32_t savedDialogPreferences = GetSystemOptions().GetDialogPreferences();
    uint32_t savedDefaultEvent = GetUserProfile().GetUInt("DefaultEventForEventChoice", 2);
    std::unique_ptr<CSysXRoot> otherDesign;
    CXDomain* local = nullptr;
    CXParent* groups = nullptr;
    CXParent* line = nullptr;
};

TEST_F(DragAndDropHelperTest, TheQuickTestOffersOnlyMembershipsThatWouldChange)
{
    // A second line whose two loads are both in the first sample group.
    auto* router = dynamic_cast<CXParent*>(Router(0));
    ASSERT_NE(router, nullptr);
    // The new line takes the product of the first one and stands at address 8 of the same router.
    // Its two loads join the first sample group only, so the line as a whole has nothing to gain
    // from that group but does from the second.
    auto* full = dynamic_cast<CXParent*>(sampledesign::Place(*router, line->GetProductId(), 8, "Full line"));
    ASSERT_NE(full, nullptr);
    for (uint32_t address : {0u, 1u}) {
        CXNode* load = sampledesign::Place(*full, Device(0)->GetProductId(), address, "Load");
        ASSERT_NE(load, nullptr);
        load->AddToGroup(sampledesign::kSampleGroups[0], 0);
    }
    CXNode* grouped = Device(0);
    CXNode* ungrouped = Device(kUngroupedLoad);
    CXNode* control = Device(kFirstControl);
    // The table depends on these starting states. If the sample design changed, the test would
    // stop here instead of failing in rows that look unrelated.
    ASSERT_FALSE(grouped->IsUngrouped());
    ASSERT_TRUE(ungrouped->IsUngrouped());
    ASSERT_EQ(static_cast<int32_t>(control->GetFamily()), NF_DaliControl);
    CXNode* first = Group(sampledesign::kSampleGroups[0]);
    CXNode* second = Group(sampledesign::kSampleGroups[1]);

    // Most pairs appear in both directions, since a drop of a node on a group and of the group on
    // the node stand for the same membership. A row is true where the drop would change something:
    // the load at address 0 is already in the first group, so that row is false, while the load at
    // address 6 is in none and may join.
    struct Case {
        const char* name;
        const CXNode* source;
        const CXNode* target;
        bool can;
    } cases[] = {
        {"a grouped load on Ungrouped", grouped, Group(kUngroupedNumber), true},
        {"a load in no group on Ungrouped", ungrouped, Group(kUngroupedNumber), false},
        {"Ungrouped on a grouped load", Group(kUngroupedNumber), grouped, true},
        {"Ungrouped on a load in no group", Group(kUngroupedNumber), ungrouped, false},
        {"a load on Broadcast", grouped, Group(kBroadcastNumber), false},
        {"a control device on Broadcast", control, Group(kBroadcastNumber), true},
        {"Broadcast on a control device", Group(kBroadcastNumber), control, true},
        {"a load on a group it is in", grouped, first, false},
        {"a load on a group it is not in", ungrouped, first, true},
        {"a group on a load it holds", first, grouped, false},
        {"a group on a load it does not hold", first, ungrouped, true},
        {"a line whose loads are all in the group", full, first, false},
        {"a line with loads outside the group", full, second, true},
        {"a line with loads outside the group, as the group's drop", second, full, true},
        {"a router on a group", Router(0), first, false},
        {"a group on a group, the wizard switch off", second, first, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDrop(c.source, c.target), c.can) << c.name;

    // Comes after the loop because the last row expects the refusal that holds while the switch is
    // off. The same pair is then asked again and accepted.
    SwitchGroupDropWizardOn();
    EXPECT_TRUE(CanDrop(second, first)) << "a group on a group, the wizard switch on";
}

TEST_F(DragAndDropHelperTest, ABlockedSourceIsRefusedEverywhere)
{
    CXNode* control = Device(kFirstControl);
    // The same drop is allowed before the version is set, which shows that the refusals below come
    // from the block and not from the target.
    ASSERT_TRUE(CanDrop(control, Group(kBroadcastNumber)));
    // A control device too old for the system is blocked.
    control->SetSoftwareVersion(0x3000000);
    ASSERT_NE(control->GetStatusBits() & 0x8000, 0u);
    // The cast gives all entries of the braced list one type; without it the loop could not deduce
    // the list, because the line is held as a CXParent pointer.
    for (CXNode* target : {Group(kBroadcastNumber), Group(kFreshGroup), Device(kFirstControl + 1), Device(0),
                           static_cast<CXNode*>(line), Router(0)}) {
        EXPECT_FALSE(CanDrop(control, target)) << target->GetName();
        EXPECT_FALSE(CanDrop(control, target, true)) << target->GetName() << " with Shift";
    }
    std::unique_ptr<QMimeData> data = Data({control});
    // A real drop has to refuse the source as well, and the membership is read back so that a
    // change made in spite of the result 0 would be noticed.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(kBroadcastNumber)), true, false), 0u);
    EXPECT_FALSE(control->IsInGroup(kBroadcastNumber, 0));
}

TEST_F(DragAndDropHelperTest, UngroupedAsksOnceAndYesTakesEveryDroppedLoadOutOfAllItsGroups)
{
    CXNode* twice = Device(0);
    // The load starts in one group and joins a second, so the test can tell leaving all groups
    // from leaving only one.
    twice->AddToGroup(sampledesign::kSampleGroups[1], 0);
    ASSERT_EQ(GroupsOf(twice).size(), 2u);
    CXNode* other = Device(3);
    ASSERT_FALSE(other->IsUngrouped());
    std::unique_ptr<QMimeData> data = Data({twice, Device(kUngroupedLoad), other});

    // No has to come before Yes: it leaves the memberships alone, so the same data can be dropped
    // again, whereas after Yes there would be nothing left to take away.
    for (DialogAnswer answer : {DA_No, DA_Yes}) {
        dialogs.asked.clear();
        dialogs.answer = answer;
        g_appliedNotices = 0;
        // The load in no group is refused by the quick test; the others go.
        EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(kUngroupedNumber)), true, false), 2u) << answer;
        ASSERT_EQ(dialogs.asked.size(), 1u) << "one question for the whole drop";
        EXPECT_EQ(dialogs.asked[0].caption, GetLang().GetText(0x39C));
        EXPECT_EQ(dialogs.asked[0].text, GetLang().GetText(917));
        EXPECT_FALSE(dialogs.asked[0].text.empty());
        EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNo);
        EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Warning);
        const bool left = answer == DA_Yes;
        EXPECT_EQ(twice->IsUngrouped(), left) << answer;
        EXPECT_EQ(other->IsUngrouped(), left) << answer;
        EXPECT_EQ(GroupsOf(twice).empty(), left) << answer;
    }
    // The counter is reset at the start of each round, so this 1 belongs to the round answered
    // with Yes, in which two loads left their groups.
    EXPECT_EQ(g_appliedNotices, 1) << "the changes of the drop are applied once";
}

TEST_F(DragAndDropHelperTest, BroadcastTakesControlDevicesOnlyAndAGroupOnALineTakesItsLoads)
{
    CXNode* control = Device(kFirstControl);
    // The load is refused by the quick test, the control device is dropped.
    std::unique_ptr<QMimeData> onBroadcast = Data({Device(0), control});
    // One accepted reference is enough for the result 2, even though the load beside it is
    // refused. Dropped alone, the same load gives 0.
    EXPECT_EQ(DropObjectRefs(onBroadcast.get(), Ref(Group(kBroadcastNumber)), true, false), 2u);
    std::unique_ptr<QMimeData> load = Data({Device(0)});
    EXPECT_EQ(DropObjectRefs(load.get(), Ref(Group(kBroadcastNumber)), true, false), 0u);
    EXPECT_FALSE(Device(0)->IsInGroup(kBroadcastNumber, 0));

    // A group dropped on a line: its loads join.
    std::unique_ptr<QMimeData> group = Data({Group(kFreshGroup)});
    EXPECT_EQ(DropObjectRefs(group.get(), Ref(line), true, false), 2u);
    // All seven loads join, including the one at address 6 that was in no group before.
    for (uint32_t address = 0; address <= kUngroupedLoad; ++address)
        EXPECT_TRUE(Device(address)->IsInGroup(kFreshGroup, 0)) << address;
    EXPECT_TRUE(dialogs.asked.empty());
    // Two drops changed something, the one on Broadcast and the one on the line, and each must
    // have applied its changes at least once.
    EXPECT_GE(g_appliedNotices, 2);
}

TEST_F(DragAndDropHelperTest, TenReferencesAskOnceAndNoChangesNothing)
{
    std::vector<const CXNode*> ten;
    for (uint32_t address = 0; address <= kUngroupedLoad; ++address)
        ten.push_back(Device(address));
    std::vector<const CXNode*> nine = ten;
    // The seven loads are filled up to ten with the control devices at 40, 41 and 42. The loop
    // ends by the size of the list, so an address without a device adds a null pointer, which the
    // assertions below catch.
    for (uint32_t address = kFirstControl; ten.size() < 10; ++address)
        ten.push_back(Device(address));
    for (const CXNode* node : ten)
        ASSERT_NE(node, nullptr);
    std::unique_ptr<QMimeData> data = Data(ten);

    dialogs.answer = DA_No;
    // The question stands before the whole drop: No gives 0, no node joins and nothing is applied.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(kFreshGroup)), true, false), 0u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, GetLang().GetText(888));
    EXPECT_EQ(dialogs.asked[0].text, GetLang().GetText(3046));
    EXPECT_FALSE(dialogs.asked[0].text.empty());
    EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNo);
    for (const CXNode* node : ten)
        EXPECT_FALSE(node->IsInGroup(kFreshGroup, 0)) << node->GetID();
    EXPECT_EQ(g_appliedNotices, 0);
    // The quick test asks nothing.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(kFreshGroup)), false, false), 2u);
    EXPECT_EQ(dialogs.asked.size(), 1u);

    dialogs.answer = DA_Yes;
    // The answer given earlier is not remembered; the same data asks again, which brings the count
    // to 2.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(kFreshGroup)), true, false), 2u);
    EXPECT_EQ(dialogs.asked.size(), 2u);
    for (uint32_t address = 0; address <= kUngroupedLoad; ++address)
        EXPECT_TRUE(Device(address)->IsInGroup(kFreshGroup, 0)) << address;

    // Nine references go without the question.
    std::unique_ptr<QMimeData> fewer = Data(nine);
    DropObjectRefs(fewer.get(), Ref(Group(sampledesign::kSampleGroups[0])), true, false);
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

TEST_F(DragAndDropHelperTest, AGroupOnAGroupRunsItsWizardOrTakesTheDefaultEvent)
{
    CXNode* source = Group(sampledesign::kSampleGroups[0]);
    CXNode* target = Group(sampledesign::kSampleGroups[1]);
    std::unique_ptr<QMimeData> data = Data({source});
    std::set<uint32_t> before = ChildIds(local->GetRoutingsContainer());
    // The code 8 differs from the 3 that the wizard answers with, so the kind of the new entry
    // tells which of the two ways made it.
    ASSERT_TRUE(GetUserProfile().SetUInt("DefaultEventForEventChoice", 8, false));

    // Switched off: the drop is refused and no wizard is configured.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(target), true, false), 0u);
    EXPECT_TRUE(wizards.configured.empty());

    SwitchGroupDropWizardOn();
    struct Case {
        const char* name;
        bool defaultEvent;
        bool shift;
        bool finish;
        bool shown;
        // The action code of the entry made, or -1 for none.
        int code;
    } cases[] = {
        {"the wizard, cancelled", false, false, false, true, -1},
        {"the wizard, finished", false, false, true, true, 3},
        {"the default event", true, false, false, false, 8},
        {"the default event with Shift: the wizard", true, true, true, true, 3},
    };
    // In the third row the preference is set and Shift is not held: the wizard is configured but
    // not shown, and the entry takes code 8 from the profile although finish is false. In the
    // fourth row Shift brings the wizard back, and its code 3 wins over the profile's 8.
    for (const Case& c : cases) {
        wizards.configured.clear();
        wizards.shown.clear();
        wizards.finish = c.finish;
        wizards.runAction = 3;
        g_shiftHeld = c.shift;
        GetSystemOptions().SetDialogPreferences(c.defaultEvent ? kDefaultEventOption : 0);

        DropObjectRefs(data.get(), Ref(target), true, false);
        ASSERT_EQ(wizards.configured.size(), 1u) << c.name;
        EXPECT_EQ(wizards.configured[0].type, 2) << c.name;
        EXPECT_EQ(wizards.configured[0].page, 2) << c.name;
        // The source stands first and the target second; the wizard stub builds the trigger from
        // the first and the other word from the last, so a swapped order would reverse the link.
        EXPECT_EQ(wizards.configured[0].objects, (std::vector<uint32_t>{source->GetID(), target->GetID()})) << c.name;
        EXPECT_EQ(wizards.shown, c.shown ? std::vector<std::string>{"DnD Group On Group 2"} : std::vector<std::string>{})
            << c.name;
        const std::vector<CXNode*> made = NewEntries(before);
        if (c.code < 0) {
            EXPECT_TRUE(made.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(made.size(), 1u) << c.name;
        EXPECT_EQ(made[0]->GetSubFamily(), CXEvents::KindForActionCode(static_cast<uint32_t>(c.code))) << c.name;
        // Adds this row's entry to the known ones, so that the next row finds only its own.
        // Without it the fourth row would see three new entries instead of one.
        before.insert(made[0]->GetID());
    }
}

TEST_F(DragAndDropHelperTest, APresenceSensorJoiningAGroupStartsTheSensorWizardWhileItIsSwitchedOn)
{
    CXNode* sensor = sampledesign::Place(*line, CProductId(SF_PresenceSensor, 0), 60, "Sample presence sensor");
    ASSERT_NE(sensor, nullptr);
    // As a device added to a design gets its keys.
    sensor->CreateChildren();
    ASSERT_NE(sensor->GetChildCount(), 0u);
    const std::set<uint32_t> before = ChildIds(local->GetRoutingsContainer());
    std::unique_ptr<QMimeData> data = Data({sensor});

    // Switched off: the sensor joins and no wizard starts.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(sampledesign::kSampleGroups[0])), true, false), 2u);
    EXPECT_TRUE(wizards.configured.empty());

    SwitchGroupDropWizardOn();
    wizards.finish = true;
    wizards.runAction = 4;
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(Group(kFreshGroup)), true, false), 2u);
    ASSERT_EQ(wizards.configured.size(), 1u);
    EXPECT_EQ(wizards.configured[0].type, 1);
    EXPECT_EQ(wizards.configured[0].page, 4);
    // Only the joined group is handed to the wizard, not the sensor. The wizard type and start
    // page differ from those of a group dropped on a group, which are both 2.
    EXPECT_EQ(wizards.configured[0].objects, std::vector<uint32_t>{kFreshGroup});
    EXPECT_EQ(wizards.shown, std::vector<std::string>{"DnD PIR sensor 1"});
    const std::vector<CXNode*> made = NewEntries(before);
    // The known entries were read before the first drop, so the count of one also proves that the
    // join with the switch off made no entry.
    ASSERT_EQ(made.size(), 1u) << "the presence entry of the sensor";
    EXPECT_EQ(made[0]->GetSubFamily(), CXEvents::KindForActionCode(4));
}

TEST_F(DragAndDropHelperTest, ADesignNodeAndALiveNodeOfItsKindAskTheFrameForTheUpload)
{
    CXParent* designLine = OtherLine();
    ASSERT_NE(designLine, nullptr);
    // Both nodes stand at address 0 of designs built in the same shape, which makes them nodes of
    // one kind.
    CXNode* live = Device(0);
    CXNode* designed = designLine->GetChildNode(0);
    ASSERT_NE(designed, nullptr);
    ASSERT_TRUE(designed->HasFlag(CXNode::DesignOnly));

    // Either way round, the live node comes first.
    for (const auto& [from, onto] : {std::pair<CXNode*, CXNode*>{live, designed}, {designed, live}}) {
        uploads.clear();
        std::unique_ptr<QMimeData> data = Data({from});
        EXPECT_EQ(DropObjectRefs(data.get(), Ref(onto), false, false), 2u);
        EXPECT_TRUE(uploads.empty()) << "the quick test posts nothing";
        EXPECT_EQ(DropObjectRefs(data.get(), Ref(onto), true, false), 2u);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].message, 0x437u);
        EXPECT_EQ(uploads[0].liveRef, Ref(live));
        EXPECT_EQ(uploads[0].designRef, Ref(designed));
    }
    // A live device dropped on the design line: the action posts the pair too.
    uploads.clear();
    // The answer, the confirmation and the notice flag are passed by reference, so one call can
    // leave its results for the next. Here notify has to stay false, because a request for an
    // upload copies nothing.
    int32_t answer = -1;
    bool confirmed = false;
    bool notify = false;
    EXPECT_TRUE(CDragAndDropHelper::DropObjectRefOntoObjectRef(Ref(live), Ref(designLine), 1, answer, false,
                                                               confirmed, notify));
    ASSERT_EQ(uploads.size(), 1u);
    // The design reference is now the line itself, since that is what the load was dropped on, and
    // not the load at the same address inside it.
    EXPECT_EQ(uploads[0].liveRef, Ref(live));
    EXPECT_EQ(uploads[0].designRef, Ref(designLine));
    EXPECT_FALSE(notify) << "no copy ran";

    // Design-only nodes change no membership.
    EXPECT_FALSE(CanDrop(designed, Group(kFreshGroup)));
    EXPECT_FALSE(CanDrop(Group(kFreshGroup), designed));

    // Without a frame the request is an internal fault.
    ClearUploadDropPoster(this);
    CaptureLog();
    std::unique_ptr<QMimeData> data = Data({live});
    DropObjectRefs(data.get(), Ref(designed), true, false);
    EXPECT_EQ(AssertsAt(699), 1u);
}

TEST_F(DragAndDropHelperTest, AProductInsertsItsChannelsFromTheFirstFreeAddress)
{
    // Sample data: a four-channel DALI driver, when the built-in products have none.
    const CProductInfo* fourChannels = nullptr;
    // An existing four-channel DALI product is preferred. The fallback borrows the subfamily of a
    // sample load, so that the line accepts the product in the same way.
    for (const auto& entity : GetNodeFactory().GetProducts()) {
        const auto* info = dynamic_cast<const CProductInfo*>(entity.get());
        if (info != nullptr && info->GetChannelCount() == 4 && info->GetFamily() == NF_DaliDevice) {
            fourChannels = info;
            break;
        }
    }
    if (fourChannels == nullptr) {
        const CProductId base = Device(0)->GetProductId();
        GetNodeFactory().AddProduct(std::make_unique<CProductInfo>(CProductId(base.GetSubFamily(), 4012345000014ull),
                                                                   "Sample four-channel driver", 4, -1,
                                                                   ProductIcons{}, 2.0),
                                    false);
        // The product was moved into the factory, so the pointer is fetched again from there by
        // its id. The factory owns it from then on.
        fourChannels = dynamic_cast<const CProductInfo*>(
            GetNodeFactory().GetProductInfo(CProductId(base.GetSubFamily(), 4012345000014ull)));
    }
    ASSERT_NE(fourChannels, nullptr);
    const CProductId product = fourChannels->GetProductId();
    std::unique_ptr<QMimeData> data = ProductData(product);
    ASSERT_NE(data, nullptr);

    const std::set<uint32_t> before = ChildIds(line);
    EXPECT_EQ(CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(data.get(), Ref(line)), 1u);
    ASSERT_TRUE(CDragAndDropHelper::DropProductLineItemOntoObjectRef(data.get(), Ref(line), nullptr, false));
    std::set<uint32_t> added;
    for (uint32_t id : ChildIds(line))
        if (before.count(id) == 0)
            added.insert(id);
    // Four channels need four addresses. 0 to 6 are taken, so the new loads stand at 7, 8, 9 and
    // 10.
    EXPECT_EQ(added, (std::set<uint32_t>{7, 8, 9, 10})) << "the loads take 0 to 6";
    for (uint32_t id : added)
        EXPECT_EQ(line->GetChildNode(id)->GetProductId().GetGtin(), product.GetGtin()) << id;

    // Dropped on a load, which takes no loads: beside it, into its line.
    CXNode* load = Device(3);
    const std::set<uint32_t> keys = ChildIds(load);
    // Counted after the first drop, so the line already holds the four new loads and must grow by
    // four more. The load's own children are compared as well, to show that nothing was put below
    // it.
    const size_t lineCount = ChildIds(line).size();
    EXPECT_EQ(CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(data.get(), Ref(load)), 1u);
    ASSERT_TRUE(CDragAndDropHelper::DropProductLineItemOntoObjectRef(data.get(), Ref(load), nullptr, false));
    EXPECT_EQ(ChildIds(line).size(), lineCount + 4);
    EXPECT_EQ(ChildIds(load), keys);
    // A product that neither the node nor its parent takes is refused.
    EXPECT_EQ(CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(data.get(), Ref(Group(kFreshGroup))), 0u);
}

TEST_F(DragAndDropHelperTest, ProductDataOfAnotherShapeIsAnInternalFault)
{
    const CProductId product = Device(0)->GetProductId();
    struct Case {
        const char* name;
        uint32_t elementSize;
        uint32_t count;
        int canLine;
        int dropLine;
    } cases[] = {
        {"element size 40", 40, 1, 750, 793},
        {"element size 48", 48, 1, 750, 793},
        {"no element", 44, 0, 754, 797},
    };
    const std::set<uint32_t> before = ChildIds(line);
    for (const Case& c : cases) {
        // Capturing starts afresh in each row. The first two rows expect the same assert numbers,
        // and without a new start the second row would count two lines instead of one.
        CaptureLog();
        std::unique_ptr<QMimeData> data = ProductData(product, c.elementSize, c.count);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(data.get(), Ref(line)), 0u) << c.name;
        EXPECT_EQ(AssertsAt(c.canLine), 1u) << c.name;
        // The real drop repeats the checks of the quick test and reports under its own numbers, so
        // a caller that skips the quick test is refused too.
        EXPECT_FALSE(CDragAndDropHelper::DropProductLineItemOntoObjectRef(data.get(), Ref(line), nullptr, false))
            << c.name;
        EXPECT_EQ(AssertsAt(c.dropLine), 1u) << c.name;
    }
    // Read after all rows: none of the refused drops may have left a node on the line.
    EXPECT_EQ(ChildIds(line), before);
    // No data at all, or data without a product: nothing, the first an internal fault.
    CaptureLog();
    EXPECT_EQ(CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(nullptr, Ref(line)), 0u);
    EXPECT_EQ(AssertsAt(741), 1u);
    // Data that merely lacks the product format is an everyday case, such as text dragged from
    // elsewhere, and is turned down with plain results.
    QMimeData text;
    text.setText("no product");
    EXPECT_EQ(CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(&text, Ref(line)), 0u);
    EXPECT_FALSE(CDragAndDropHelper::DropProductLineItemOntoObjectRef(&text, Ref(line), nullptr, false));
}

TEST_F(DragAndDropHelperTest, AFailedCopyKeepsWhatTheDropChangedBeforeIt)
{
    // The group joins the load, then a copy of a control device onto that
    // load (another product) fails: the join is still applied.
    int32_t answer = -1;
    bool confirmed = false;
    bool notify = false;
    CXNode* load = Device(kUngroupedLoad);
    // The three variables are handed on to the next call, so both calls act like two references of
    // one drop. This one changes a membership, which the drop's end has to apply later.
    ASSERT_TRUE(CDragAndDropHelper::DropObjectRefOntoObjectRef(Ref(Group(kFreshGroup)), Ref(load), 2, answer, true,
                                                               confirmed, notify));
    ASSERT_TRUE(load->IsInGroup(kFreshGroup, 0));
    EXPECT_FALSE(CDragAndDropHelper::DropObjectRefOntoObjectRef(Ref(Device(kFirstControl)), Ref(load), 2, answer,
                                                                true, confirmed, notify));
    // The flag tells that a copy was attempted, not that it succeeded: the call itself returned
    // false.
    EXPECT_TRUE(notify) << "the copy ran";
    // The drop's end: the flag set by the join is read there.
    QMimeData nothing;
    EXPECT_EQ(DropObjectRefs(&nothing, Ref(load), true, true), 0u);
    // The reference 0x7FFFFFF0 names no node, so this data has the right format but nothing that
    // can be dropped.
    std::unique_ptr<QMimeData> stale = CClipboardDataWrapper::Get().AttachObjectRefList({0x7FFFFFF0u}, 0);
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(DropObjectRefs(stale.get(), Ref(load), true, true), 0u);
    // Both drops above returned 0 and changed nothing of their own, so the one notice belongs to
    // the earlier join. It also shows that the second drop does not apply that join again.
    EXPECT_EQ(g_appliedNotices, 1);
}

// Needs the clipboard rules' real copy (a DALI device onto another product
// is refused with 3095 by the paste, not by the quick test).
TEST_F(DragAndDropHelperTest, InOneDropAFailedCopyAfterAJoinStillAppliesTheJoin)
{
    CXNode* load = Device(kUngroupedLoad);
    // A load of another product with a GTIN of its own.
    const CProductInfo* other = nullptr;
    // The product needs a GTIN and a subfamily different from the target load's. The copy is then
    // accepted by the quick test and fails only when the paste runs, which is the case this test
    // is about.
    for (const auto& entity : GetNodeFactory().GetProducts()) {
        const auto* info = dynamic_cast<const CProductInfo*>(entity.get());
        if (info != nullptr && info->GetFamily() == NF_DaliDevice && info->GetProductId().GetGtin() != 0 &&
            info->GetProductId().GetSubFamily() != load->GetSubFamily()) {
            other = info;
            break;
        }
    }
    ASSERT_NE(other, nullptr);
    CXNode* foreignLoad = sampledesign::Place(*line, other->GetProductId(), 20, "Other product");
    ASSERT_NE(foreignLoad, nullptr);
    CXNode* later = Group(sampledesign::kSampleGroups[0]);
    ASSERT_FALSE(load->IsInGroup(later->GetID(), 0));
    // The order is the test: a join that succeeds, a copy that fails, and another join that must
    // not be reached. With the failing node last, a drop that ignored the failure would pass as
    // well.
    std::unique_ptr<QMimeData> data = Data({Group(kFreshGroup), foreignLoad, later});
    // The drop reports 2 in spite of the failed copy, so a caller can't read a failure from the
    // result.
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(load), true, true), 2u);
    EXPECT_TRUE(load->IsInGroup(kFreshGroup, 0));
    EXPECT_FALSE(load->IsInGroup(later->GetID(), 0)) << "the failed copy stopped the drop";
    EXPECT_EQ(NodeCopier::LastCopyError(), 0u) << "the failure was reported and cleared";
    EXPECT_EQ(g_appliedNotices, 1) << "the join before the failure is applied";
}

TEST_F(DragAndDropHelperTest, WithShiftDesignAndLiveNodesCopyInsteadOfLinking)
{
    constexpr int32_t kCopyButton = 6;
    constexpr int32_t kReplaceButton = 128;
    CXParent* designLine = OtherLine();
    ASSERT_NE(designLine, nullptr);
    // A live load on the design line copies into it, after the confirmation,
    // over the design's load at its address.
    CXNode* live = Device(0);
    ASSERT_TRUE(live->SetName("Live load", false));
    std::unique_ptr<QMimeData> data = Data({live});
    // The answers are used in the order in which the questions come, first the one about copying
    // and then the one about replacing. The two questions counted below show that both were
    // needed.
    dialogs.buttonAnswers = {kCopyButton, kReplaceButton};
    EXPECT_EQ(DropObjectRefs(data.get(), Ref(designLine), true, true), 2u);
    EXPECT_TRUE(uploads.empty()) << "no link is asked for";
    EXPECT_EQ(dialogs.buttonQuestions.size(), 2u);
    EXPECT_EQ(NodeCopier::LastCopyError(), 0u);
    // The copy is searched by its name on the whole line, so the check does not depend on the
    // address at which it was stored. The name was set above to tell it from the design's own
    // load.
    bool copied = false;
    for (uint32_t id : ChildIds(designLine))
        copied = copied || designLine->GetChildNode(id)->GetName() == "Live load";
    EXPECT_TRUE(copied) << "the design line holds the live load's copy";

    // A design routing entry on a live router lands in the local routing entries.
    CXDomain* designLocal = OtherDesign().GetLocalDomain();
    ASSERT_NE(designLocal, nullptr);
    auto* designRoutings = dynamic_cast<CXParent*>(designLocal->GetRoutingsContainer());
    ASSERT_NE(designRoutings, nullptr);
    constexpr uint32_t kNewEntryId = 9;
    // The id must be free among the live entries, or an entry already there could be taken for the
    // copied one.
    ASSERT_EQ(local->GetRoutingsContainer()->GetChildNode(kNewEntryId), nullptr);
    CXNode* entry =
        sampledesign::Place(*designRoutings, CProductId(SF_RE_GroupLink, 0), kNewEntryId, "Design entry");
    ASSERT_NE(entry, nullptr);
    // The entry was placed after the second design had been marked, so it needs the flag by itself
    // to count as a design node.
    entry->SetFlag(CXNode::DesignOnly, true);
    const std::set<uint32_t> routerBefore = ChildIds(Router(0));
    const std::set<uint32_t> before = ChildIds(local->GetRoutingsContainer());
    int32_t answer = -1;
    bool confirmed = true;
    bool notify = false;
    EXPECT_TRUE(CDragAndDropHelper::DropObjectRefOntoObjectRef(Ref(entry), Ref(Router(0)), 1, answer, true,
                                                               confirmed, notify));
    // The router is compared as well as the routing entries, since an entry inserted below the
    // drop target would otherwise go unnoticed.
    EXPECT_EQ(ChildIds(Router(0)), routerBefore) << "nothing lands in the router";
    std::vector<std::string> added;
    for (uint32_t id : ChildIds(local->GetRoutingsContainer()))
        if (before.count(id) == 0)
            added.push_back(local->GetRoutingsContainer()->GetChildNode(id)->GetName());
    EXPECT_EQ(added, std::vector<std::string>{"Design entry"});
}

TEST_F(DragAndDropHelperTest, ATargetThatCannotTakeTheCopyIsReportedOnlyWhenTheDropIsMade)
{
    // A node on itself takes no copy of itself.
    CXNode* load = Device(0);
    ASSERT_FALSE(CanDrop(load, load, true));
    std::unique_ptr<QMimeData> data = Data({load});
    // Notifications from earlier steps may already be in the list, so the test compares sizes
    // instead of expecting an empty one.
    const size_t before = GetUserNotifications().GetNotifications().size();
    // A drag asks again with each mouse move. Three tries must leave the list as it was, or the
    // user would get a message per move.
    for (int move = 0; move < 3; ++move)
        EXPECT_EQ(DropObjectRefs(data.get(), Ref(load), false, true), 0u);
    EXPECT_EQ(GetUserNotifications().GetNotifications().size(), before) << "the mouse moves tell nothing";
    EXPECT_TRUE(dialogs.buttonQuestions.empty());

    // The paste uses the same data and target as the tries before, so the one new notification
    // comes from making the drop and not from other input.
    EXPECT_EQ(PasteObjectRefs(data.get(), Ref(load), true), 0u);
    const std::vector<UserNotification> after = GetUserNotifications().GetNotifications();
    ASSERT_EQ(after.size(), before + 1) << "the paste tells it once";
    EXPECT_EQ(after.back().Type, 40);
}

TEST_F(DragAndDropHelperTest, ReferencesOfAnotherRunChangeNothing)
{
    CXNode* load = Device(kUngroupedLoad);
    const uint32_t ref = Ref(load);
    // One element of four bytes, the reference itself, then the two trailing words 8 and 0. The
    // layout and the reference are both valid, so the refusal can only come from the missing sign
    // that this program run wrote the data.
    const uint32_t words[5] = {1, 4, ref, 8, 0};
    QMimeData foreign;
    foreign.setData(ObjectRefsFormat, QByteArray(reinterpret_cast<const char*>(words), sizeof words));
    CaptureLog();
    EXPECT_EQ(DropObjectRefs(&foreign, Ref(Group(kFreshGroup)), true, false), 0u);
    EXPECT_FALSE(load->IsInGroup(kFreshGroup, 0));
    // Checked before the next call, which reads the same data again, so the single line belongs to
    // the drop.
    EXPECT_EQ(LinesContaining("not written by this program run are refused").size(), 1u);
    std::vector<uint32_t> read;
    EXPECT_FALSE(ClipboardMatchesSelection(&foreign, {ref}, read));
}

TEST_F(DragAndDropHelperTest, OneCopiedNodeMatchesASelectionOfItsKind)
{
    CXNode* load = Device(0);
    std::vector<CXNode*> sameKind;
    CXNode* otherKind = nullptr;
    // Sorts the other six loads by whether they share the subfamily of the load at address 0. The
    // first of another kind is enough for the mixed selection.
    for (uint32_t address = 1; address <= kUngroupedLoad; ++address) {
        CXNode* node = Device(address);
        if (node->GetSubFamily() == load->GetSubFamily())
            sameKind.push_back(node);
        else if (otherKind == nullptr)
            otherKind = node;
    }
    ASSERT_FALSE(sameKind.empty());
    ASSERT_NE(otherKind, nullptr);
    std::unique_ptr<QMimeData> one = Data({load});
    std::unique_ptr<QMimeData> two = Data({load, sameKind[0]});
    // A selection matches when one node was copied and each selected node is of its kind; the
    // copied node may itself be selected. A single selected reference of another kind, or one
    // without a node, spoils the match, and two copied nodes do not match even a selection of
    // their kind.
    struct Case {
        const char* name;
        const QMimeData* data;
        std::vector<uint32_t> selected;
        bool matches;
    } cases[] = {
        {"one node onto its kind", one.get(), {Ref(sameKind[0]), Ref(load)}, true},
        {"one node onto a mixed selection", one.get(), {Ref(sameKind[0]), Ref(otherKind)}, false},
        {"one node onto a reference that is gone", one.get(), {Ref(sameKind[0]), 0x7FFFFFF0u}, false},
        {"two copied nodes", two.get(), {Ref(sameKind[0])}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> read;
        EXPECT_EQ(ClipboardMatchesSelection(c.data, c.selected, read), c.matches) << c.name;
    }
    // What the caller's list held before is no part of the clipboard's.
    std::vector<uint32_t> read{Ref(otherKind)};
    EXPECT_TRUE(ClipboardMatchesSelection(one.get(), {Ref(sameKind[0])}, read));
    // The reference put in beforehand is gone, and the list holds just the copied load. A function
    // that only appended would leave two entries here.
    EXPECT_EQ(read, std::vector<uint32_t>{Ref(load)});
}

// FormatText200 takes a va_list, so this wrapper turns an ordinary argument list into one. The
// result is kept in a variable because va_end has to run before the function returns.
size_t Format(char* buffer, size_t count, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const size_t written = FormatText200(buffer, count, format, arguments);
    va_end(arguments);
    return written;
}

TEST(FormatText200, WritesAtMostCountCharactersAndNeverPastItsBuffer)
{
    const std::string long300(300, 'x');
    struct Case {
        const char* name;
        size_t count;
        const char* format;
        const char* argument;
        // Count limits the text without its terminator: 5 leaves "Error" of "Error 42", and 0
        // leaves an empty string. A count of 1000 is limited by the buffer instead, to 199
        // characters and the terminator. In the last row the fifth byte is the first half of a
        // two-byte UTF-8 character, so the text ends after four bytes.
        std::string expected;
    } cases[] = {
        {"fits", 50, "Error %s", "42", "Error 42"},
        {"cut at count", 5, "Error %s", "42", "Error"},
        {"count 0", 0, "Error %s", "42", ""},
        {"cut at the buffer", 1000, "%s", long300.c_str(), std::string(199, 'x')},
        {"never half a character", 5, "%s", "Fehl\xC3\xA4r", "Fehl"},
    };
    for (const Case& c : cases) {
        // Eight bytes more than the function may use, all filled with a mark. If it wrote past its
        // 200 bytes, the marks checked at the end of the loop would be damaged.
        std::array<char, kFormatText200Size + 8> buffer;
        buffer.fill('#');
        const size_t written = Format(buffer.data(), c.count, c.format, c.argument);
        EXPECT_EQ(written, c.expected.size()) << c.name;
        // Building the string from the bare pointer reads up to the terminator, so this also
        // checks that one was written, even for count 0.
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.name;
        EXPECT_EQ(std::string(buffer.data() + kFormatText200Size, 8), std::string(8, '#')) << c.name;
    }
}

} // namespace

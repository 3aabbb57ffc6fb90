// The routing-entry container on the computer: entries made by drops, by the
// scene table and by an upload, the children the views see, the parent it
// keeps and the re-filing of converted entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "logic/Condition.h"
#include "logic/Conditions.h"
#include "logic/RoutingDropRequest.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/Legacy42xNode.h"
#include "model/NodeGuid.h"
#include "model/RecordWriter.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoutingTestBed.h"

namespace {

using routingtest::RoutingBed;
using routingtest::Word;

// Bit 20 of the application state's option bits, which are process-wide. A drop must leave it
// clear whether or not it made an entry, and TearDown clears it again so that a failing test does
// not hand it to the next one.
constexpr uint32_t kDropOption = 0x100000;
constexpr uint32_t kSearchFlag = CXEventBase::kOptSearchFlag;

bool DropOptionSet()
{
    return (GetApplicationState().GetOptionBits() & kDropOption) != 0;
}

// Builds the request a drop would carry. The two defaults matter: with kConditionAlways and an
// empty name the entry made keeps its own condition and name, so a test that wants either one
// carried over has to pass it.
RoutingDropRequest Request(uint32_t trigger, uint32_t action, uint32_t condition = CXNode::kConditionAlways,
                           const std::string& name = {})
{
    RoutingDropRequest request;
    request.trigger = BigSceneType(trigger);
    request.action = BigSceneType(action);
    request.conditionRef = condition;
    request.name = name;
    return request;
}

// Reads through GetChildren, the container's full list, and not GetShownChildren, which leaves
// some entries out. Children that are not routing entries fail the cast and are dropped, so the
// result can be shorter than GetChildCount.
std::vector<CXEventBase*> Entries(const CXEvents& events)
{
    std::vector<CXNode*> children;
    events.GetChildren(children);
    std::vector<CXEventBase*> entries;
    for (CXNode* child : children)
        if (auto* entry = dynamic_cast<CXEventBase*>(child))
            entries.push_back(entry);
    return entries;
}

// Every map holds the entry exactly once, under its current words.
void ExpectFiledUnderItsWords(const CXEvents& events, CXEventBase* entry)
{
    // The trigger map is looked up by TriggerKeyOf, the action map by the plain action word. Use
    // the same key function when checking a trigger, not GetTrigger.
    const std::vector<CXEventBase*> triggers = events.GetTriggerEntries(CXEvents::TriggerKeyOf(*entry));
    const std::vector<CXEventBase*> actions = events.GetActionEntries(entry->GetAction());
    // Counting the pointer tells the two failures apart: 0 means the entry was never filed under
    // its current word, 2 means it was filed twice. Other entries may share the word, so the
    // list's size would not do.
    EXPECT_EQ(std::count(triggers.begin(), triggers.end(), entry), 1);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), entry), 1);
    // The lookups above see the current words alone. An entry left behind under an old word shows
    // up here: with one child, a stale filing makes the map size 2 against a child count of 1.
    EXPECT_EQ(events.GetTriggerMapSize(), events.GetChildCount());
    EXPECT_EQ(events.GetActionMapSize(), events.GetChildCount());
}

// The entries the root was asked to distribute.
std::vector<CXNode*> g_distributed;

// The address source handed to SetNodeGuidSource is a plain function without state, so the value
// it returns has to live at namespace scope. A test sets it before the insertion that will ask for
// it.
NodeGuid g_nextGuid;

bool GuidStandIn(NodeGuid& out)
{
    out = g_nextGuid;
    return true;
}

class RoutingDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log capture and g_distributed outlive a single test, so both are started afresh
        // here, before the watcher can record anything.
        CaptureLog();
        g_distributed.clear();
        WatchDistribution();
    }
    // The root reads a routing entry it hands out first: that read marks the
    // hand-out. A bed registers the logic classes afresh: call again after one.
    static void WatchDistribution()
    {
        // Reads the current services, replaces one callback and writes the whole set back, so the
        // other callbacks registered by a bed stay in force. Setting a fresh structure instead
        // would drop them.
        RootLogicServices services = GetRootLogicServices();
        services.describeEntry = [](const CXNode* entry, LogicEntryFacts&) {
            // Several reads of one entry in a row count as one hand-out. Just the last element is
            // compared: reads of A, A, B give two elements, while A, B, A would give three.
            if (g_distributed.empty() || g_distributed.back() != entry)
                g_distributed.push_back(const_cast<CXNode*>(entry));
            // The facts are left unfilled and false is returned: the callback serves as a probe
            // and describes nothing.
            return false;
        };
        SetRootLogicServices(services);
    }
    void TearDown() override
    {
        // Beds are locals of the test bodies and are already destroyed when this runs, so the
        // restored services are the last ones set and the watcher does not reach the next test.
        SetRootLogicServices(m_SavedServices);
        SetNodeGuidSource(nullptr);
        GetApplicationState().SetOptionBitsTo(kDropOption, false);
    }

    // Initialised when the fixture is constructed, which is before SetUp installs the watcher.
    // Taking the copy inside SetUp after WatchDistribution would save the watcher itself.
    RootLogicServices m_SavedServices = GetRootLogicServices();
};

// ---- Drops ------------------------------------------------------------------------------------

TEST_F(RoutingDesignTest, ADroppedGroupMakesTheEntryKindOfItsActionCode)
{
    struct Case {
        uint32_t code;
        uint32_t kind; // 0: none is made
    };
    // Both sides of the gaps are covered: 8 makes an entry and 9 none, 80 and 82 make one and 81
    // none, 105 is the last code with a kind and 106 has none.
    const Case cases[] = {
        {0, RE_SceneRedirect},        {1, RE_BlockRedirect},       {2, RE_GroupRedirect},
        {3, RE_HoldRedirect},         {4, RE_PresenceRedirect},    {5, RE_ConstantLight},
        {6, RE_SceneLink},            {7, RE_BlockLink},           {8, RE_GroupLink},
        {9, 0},                       {13, 0},                     {14, RE_FixedLight},
        {80, RE_SceneEIO},            {81, 0},                     {82, RE_SunTracking},
        {84, RE_OLoopConstantLight},  {85, RE_BlindsControlSomfy}, {86, RE_LoopSceneRecall},
        {96, RE_BlindsControlQMotion}, {97, RE_BlindsControlRS485}, {98, RE_ColourTempSequencer},
        {105, RE_BlindsControl571},   {106, 0},                    {127, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CXEvents::KindForActionCode(c.code), c.kind);
        RoutingBed bed;
        const auto code = static_cast<uint8_t>(c.code);
        // Trigger and action get the same code, so the case does not depend on which of the two
        // words the kind is taken from. The middle parts are non-zero on purpose for the check on
        // the stored words below.
        const bool made = bed.events->CreateEntryForDroppedDevice(Request(Word(3, 1, 2, code), Word(9, 0, 5, code)));
        // Checked ahead of the branch because a refused drop must release the option just as a
        // successful one does.
        EXPECT_FALSE(DropOptionSet());
        if (c.kind == 0) {
            EXPECT_FALSE(made);
            EXPECT_EQ(bed.events->GetChildCount(), 0u);
            // A refused drop leaves the sequence state at its initial 0; a successful one moves it
            // to 1, as the next test shows.
            EXPECT_EQ(bed.events->GetSequenceState(), 0u);
            continue;
        }
        ASSERT_TRUE(made);
        const std::vector<CXEventBase*> entries = Entries(*bed.events);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->GetSubFamily(), c.kind);
        // A drop links groups, so the group and the code survive and the two middle parts are
        // cleared: for code 4, Word(3, 1, 2, 4) is stored as Word(3, 0, 0, 4).
        EXPECT_EQ(entries[0]->GetTrigger(), Word(3, 0, 0, code));
        EXPECT_EQ(entries[0]->GetAction(), Word(9, 0, 0, code));
    }
    // A code above 105 has no kind, whatever its low byte.
    EXPECT_EQ(CXEvents::KindForActionCode(0x100), 0u);
    // 0x10E has the low byte 14, the code of RE_FixedLight, and 0x100 has the low byte 0, that of
    // RE_SceneRedirect. Narrowing the code to a byte before the lookup would return those kinds
    // instead of 0.
    EXPECT_EQ(CXEvents::KindForActionCode(0x10E), 0u);
}

TEST_F(RoutingDesignTest, ADroppedSceneRedirectCarriesBothGroupsTheConditionAndTheNameAndIsFiled)
{
    RoutingBed bed;
    // The pending flag is global and may be set already, so it is cleared first; only then does
    // the later check prove that the drop raised it.
    SetChangesPending(false);
    ASSERT_TRUE(bed.events->CreateEntryForDroppedDevice(Request(Word(3, 1, 2, 0), Word(9, 2, 5, 0), 7, "Hall")));
    const std::vector<CXEventBase*> entries = Entries(*bed.events);
    ASSERT_EQ(entries.size(), 1u);
    CXEventBase* entry = entries[0];
    EXPECT_EQ(entry->GetSubFamily(), static_cast<uint32_t>(RE_SceneRedirect));
    EXPECT_EQ(entry->GetTrigger(), Word(3, 0, 0, 0));
    EXPECT_EQ(entry->GetAction(), Word(9, 0, 0, 0));
    EXPECT_EQ(entry->GetConditionRef(), 7u);
    EXPECT_EQ(entry->GetName(), "Hall");
    EXPECT_EQ(bed.events->GetSequenceState(), 1u);
    EXPECT_EQ(bed.events->GetGroupLinksDirty(), 1u);
    EXPECT_TRUE(IsChangesPending());
    // Routing finds it under its new trigger, not under the kind's first one.
    ExpectFiledUnderItsWords(*bed.events, entry);
    EXPECT_EQ(bed.events->FindForwardEntry(Word(3, 0, 0, 0), false), entry);
    EXPECT_EQ(bed.events->FindForwardEntry(Word(0, 0, 0, 0), false), nullptr);

    // Without a condition and a name the entry keeps its own.
    ASSERT_TRUE(bed.events->CreateEntryForDroppedDevice(Request(Word(4, 0, 0, 0), Word(5, 0, 0, 0))));
    // The container now holds two entries, so the new one is fetched by its trigger and not by its
    // position among the children.
    CXEventBase* plain = bed.events->FindForwardEntry(Word(4, 0, 0, 0), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetConditionRef(), CXNode::kConditionAlways);
    EXPECT_EQ(plain->GetName(), "");
}

TEST_F(RoutingDesignTest, APresenceSensorDropMakesAPresenceRedirectOnTheTriggerGroup)
{
    RoutingBed bed;
    CXNode sensor(CProductId(132), 3, nullptr);
    // The code of the requested trigger is 9, for which KindForActionCode has no kind. The sensor
    // path does not depend on it: the entry is a presence redirect with code 4, so Word(6, 2, 3,
    // 9) becomes Word(6, 0, 0, 4).
    ASSERT_TRUE(bed.events->CreatePresenceEntryForSensor(&sensor, Request(Word(6, 2, 3, 9), Word(8, 0, 0, 0), 5,
                                                                          "Corridor")));
    EXPECT_FALSE(DropOptionSet());
    const std::vector<CXEventBase*> entries = Entries(*bed.events);
    ASSERT_EQ(entries.size(), 1u);
    CXEventBase* entry = entries[0];
    EXPECT_EQ(entry->GetSubFamily(), static_cast<uint32_t>(RE_PresenceRedirect));
    EXPECT_EQ(entry->GetTrigger(), Word(6, 0, 0, 4));
    EXPECT_EQ(entry->GetConditionRef(), 5u);
    EXPECT_EQ(entry->GetName(), "Corridor");
    // The sensor path leaves both counters at 2, where a dropped group leaves them at 1. The two
    // paths are not interchangeable for code that reads these values.
    EXPECT_EQ(bed.events->GetSequenceState(), 2u);
    EXPECT_EQ(bed.events->GetGroupLinksDirty(), 2u);
    ExpectFiledUnderItsWords(*bed.events, entry);
    EXPECT_EQ(bed.events->FindForwardEntry(Word(6, 0, 0, 4), false), entry);

    // Another kind of node, or none, makes nothing.
    RoutingBed other;
    // Product id 133 is refused where 132 was accepted above. The separate bed starts its counters
    // at 0, so the checks below show that neither refused call touched them.
    CXNode device(CProductId(133), 4, nullptr);
    EXPECT_FALSE(other.events->CreatePresenceEntryForSensor(&device, Request(Word(6, 0, 0, 9), 0)));
    EXPECT_FALSE(other.events->CreatePresenceEntryForSensor(nullptr, Request(Word(6, 0, 0, 9), 0)));
    EXPECT_EQ(other.events->GetChildCount(), 0u);
    EXPECT_EQ(other.events->GetSequenceState(), 0u);
    EXPECT_EQ(other.events->GetGroupLinksDirty(), 0u);
}

TEST_F(RoutingDesignTest, AnInsertionThatFailsMakesNothingAndLetsTheDropOptionGo)
{
    // Addresses 0 and 1 are taken, so new entries get the GUID's address, which is taken too.
    RoutingBed bed;
    WatchDistribution();
    // These three entries occupy 0, 1 and 0x10. With the GUID's Data1 set to 0x10 as well, no
    // address is left for a new entry and each insertion below has to fail.
    ASSERT_NE(bed.AddEntry(RE_PresenceRedirect, 0, Word(0, 0, 0, 4), Word(0, 0, 0, 4)), nullptr);
    ASSERT_NE(bed.AddEntry(RE_PresenceRedirect, 1, Word(0, 1, 0, 4), Word(0, 1, 0, 4)), nullptr);
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 0x10, Word(1, 0, 0, 0), Word(2, 0, 0, 0)), nullptr);
    SetNodeGuidSource(&GuidStandIn);
    g_nextGuid.Data1 = 0x10;
    CXNode sensor(CProductId(132), 3, nullptr);
    // The assert counter runs on across tests, so a baseline is taken and the difference is
    // compared, never the absolute count.
    const size_t asserts = standin::AssertsIn("XEvents_w");

    EXPECT_FALSE(bed.events->CreateEntryForDroppedDevice(Request(Word(3, 0, 0, 0), Word(9, 0, 0, 0))));
    EXPECT_FALSE(DropOptionSet());
    EXPECT_FALSE(bed.events->CreatePresenceEntryForSensor(&sensor, Request(Word(6, 0, 0, 9), 0)));
    EXPECT_FALSE(DropOptionSet());
    // A failed insertion returns nullptr here, so callers of FindOrCreateFixedLightEntry must
    // expect null even when they ask for creation.
    EXPECT_EQ(bed.events->FindOrCreateFixedLightEntry(Word(4, 0, 0, 14), true), nullptr);
    EXPECT_TRUE(g_distributed.empty());

    // One assert for each of the three failed calls: the dropped group, the sensor and the fixed
    // light. The child count and the sequence state stay as the setup left them.
    EXPECT_EQ(standin::AssertsIn("XEvents_w"), asserts + 3);
    EXPECT_EQ(bed.events->GetChildCount(), 3u);
    EXPECT_EQ(bed.events->GetSequenceState(), 0u);
}

// ---- The scene table's fixed-light entries ------------------------------------------------------

TEST_F(RoutingDesignTest, AFixedLightEntryIsReusedOnlyWhenItCarriesTheSearchFlag)
{
    const uint32_t scene = Word(4, 1, 2, 14);
    RoutingBed bed;
    WatchDistribution();
    CXEvent* marked = bed.AddEntry(RE_FixedLight, 6, scene, scene, kSearchFlag);
    ASSERT_NE(marked, nullptr);
    // Reuse returns the very same object and is silent: no child is added and nothing is handed
    // out for distribution.
    EXPECT_EQ(bed.events->FindOrCreateFixedLightEntry(scene, true), marked);
    EXPECT_EQ(bed.events->GetChildCount(), 1u);
    EXPECT_TRUE(g_distributed.empty());

    // An entry on the same word without the flag is not the scene table's: a second one is made.
    RoutingBed other;
    WatchDistribution();
    CXEvent* unmarked = other.AddEntry(RE_FixedLight, 6, scene, scene, 0);
    ASSERT_NE(unmarked, nullptr);
    // The list of distributed entries is still empty at this point, as checked on the first bed,
    // so the single element expected below belongs to this call.
    CXEventBase* made = other.events->FindOrCreateFixedLightEntry(scene, true);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, unmarked);
    EXPECT_EQ(other.events->GetChildCount(), 2u);
    EXPECT_EQ(made->GetSubFamily(), static_cast<uint32_t>(RE_FixedLight));
    // Unlike a dropped group, a scene table entry keeps its full word, middle parts included, and
    // uses it as trigger and action alike.
    EXPECT_EQ(made->GetTrigger(), scene);
    EXPECT_EQ(made->GetAction(), scene);
    EXPECT_TRUE(made->IsSearchFlag());
    EXPECT_EQ(made->GetName(), "");
    ASSERT_EQ(g_distributed.size(), 1u);
    EXPECT_EQ(g_distributed[0], made);
    // Both entries sit under the same trigger and action word, so the maps have to accept
    // duplicate keys: each map holds 2 elements for the 2 children.
    ExpectFiledUnderItsWords(*other.events, made);
    // The next request finds it.
    EXPECT_EQ(other.events->FindOrCreateFixedLightEntry(scene, true), made);
    EXPECT_EQ(other.events->GetChildCount(), 2u);
    EXPECT_EQ(g_distributed.size(), 1u);
}

// ---- Children, parent, emptiness ---------------------------------------------------------------

// Counts the records a save writes.
class CountingWriter final : public IRecordWriter {
public:
    virtual ~CountingWriter() = default;
    // Returning true reports the record as written, so a save is not cut short by the writer. The
    // content is ignored.
    bool WriteRecord(const SysXMsg* /*record*/) override
    {
        ++records;
        return true;
    }
    size_t records = 0;
};

TEST_F(RoutingDesignTest, TheViewsMissTheSceneTablesFixedLightEntriesButTheContainerKeepsThem)
{
    RoutingBed bed;
    EXPECT_TRUE(bed.events->IsEmpty());
    CXEvent* plain = bed.AddEntry(RE_SceneRedirect, 4, Word(1, 0, 0, 0), Word(2, 0, 0, 0), 0);
    CXEvent* fixedUnmarked = bed.AddEntry(RE_FixedLight, 6, Word(3, 0, 0, 14), Word(3, 0, 0, 14), 0);
    // The search flag alone does not hide an entry, and neither does the fixed-light kind alone:
    // this one has the flag, the one above has the kind, and both are shown. Only the scene
    // table's entry, which has both, is left out.
    CXEvent* builtIn = bed.AddEntry(RE_PresenceRedirect, 8, Word(0, 0, 0, 4), Word(0, 0, 0, 4), kSearchFlag);
    ASSERT_TRUE(plain != nullptr && fixedUnmarked != nullptr && builtIn != nullptr);
    CXEventBase* sceneTable = bed.events->FindOrCreateFixedLightEntry(Word(5, 0, 1, 14), true);
    ASSERT_NE(sceneTable, nullptr);
    EXPECT_FALSE(bed.events->IsEmpty());

    std::vector<CXNode*> children;
    // The return value counts the children held, the hidden one included, while the vector gets
    // just the shown ones: 4 against 3. Do not use the result as the vector's length.
    EXPECT_EQ(bed.events->GetShownChildren(children), 4u);
    EXPECT_EQ(children.size(), 3u);
    EXPECT_EQ(std::count(children.begin(), children.end(), sceneTable), 0);
    for (CXNode* shown : {static_cast<CXNode*>(plain), static_cast<CXNode*>(fixedUnmarked),
                          static_cast<CXNode*>(builtIn)})
        EXPECT_EQ(std::count(children.begin(), children.end(), shown), 1);

    // The container's own work still reaches it: a rebuild of the maps, a save, a deletion.
    bed.events->RebuildTriggerMaps();
    // The rebuild has to walk the full child list. Built from the shown children, the maps would
    // lose this entry and the next request for the scene would make a duplicate.
    EXPECT_EQ(bed.events->FindEntryByTrigger(Word(5, 0, 1, 14), true), sceneTable);
    CountingWriter writer;
    bed.events->Save(&writer);
    EXPECT_EQ(writer.records, 5u); // the container and its four entries
    bed.events->DeleteChildrenFast();
    EXPECT_EQ(bed.events->GetChildCount(), 0u);
    EXPECT_TRUE(bed.events->IsEmpty());
}

TEST_F(RoutingDesignTest, AContainerKeepsItsFirstParent)
{
    RoutingBed bed;
    CXDomain first(CProductId(standin::kRouterKind), 2, nullptr);
    CXDomain second(CProductId(standin::kRouterKind), 3, nullptr);
    // Only the first domain carries the Design flag, so the flag on the container tells which
    // parent it was last attached to.
    first.SetFlag(CXNode::Design, true);
    CXEvents lone(CProductId(CXEvents::kKind), CXEvents::kAddress, nullptr);
    lone.SetParent(&first);
    EXPECT_EQ(lone.GetParent(), &first);
    EXPECT_TRUE(lone.HasFlag(CXNode::Design));
    // The second attachment is ignored without an error: parent and Design flag both stay those of
    // the first domain.
    lone.SetParent(&second);
    EXPECT_EQ(lone.GetParent(), &first);
    EXPECT_TRUE(lone.HasFlag(CXNode::Design));
    // Letting go is possible; then the next parent is taken.
    lone.SetParent(nullptr);
    EXPECT_EQ(lone.GetParent(), nullptr);
    lone.SetParent(&second);
    EXPECT_EQ(lone.GetParent(), &second);
    // The flag follows the new parent in both directions: the second domain has no Design flag, so
    // the one taken from the first must be gone.
    EXPECT_FALSE(lone.HasFlag(CXNode::Design));
    lone.SetParent(nullptr);
}

// ---- Upload -------------------------------------------------------------------------------------

TEST_F(RoutingDesignTest, AnUploadedEntryTakesTheConditionNumbersOfTheUpload)
{
    // The conditions' upload renumbered design condition 3 to 9 here.
    conditionstest::ConditionsBed bed;
    CXEvents* events = bed.Routings();
    std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(conditionstest::kAnd), 3, false));
    auto* designCondition = dynamic_cast<CCondition*>(made.get());
    ASSERT_NE(designCondition, nullptr);
    // The source has address 3 and the child is made at 9; this difference is what enters 3 -> 9
    // in the upload address map that the routing entries are translated with.
    ASSERT_NE(bed.conditions->CreateChildFrom(9, designCondition), nullptr);
    ASSERT_EQ(bed.conditions->GetUploadAddressMap().at(3), 9u);

    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t trigger;
        uint32_t condition;
        uint32_t absence;
        uint32_t expectedCondition;
        uint32_t expectedAbsence;
        bool sent;
    };
    const uint32_t none = CXNode::kConditionAlways;
    const uint32_t never = CXNode::kConditionNever;
    // Condition and absence condition are varied separately. The special values always and never
    // must pass through unchanged, 3 becomes 9, and 4, which has no mapping, stays 4. A message is
    // expected exactly where a number changed.
    const Case cases[] = {
        {"no condition", RE_SceneRedirect, Word(2, 0, 0, 0), none, none, none, none, false},
        {"never", RE_SceneRedirect, Word(2, 0, 1, 0), never, none, never, none, false},
        {"translated", RE_SceneRedirect, Word(2, 0, 2, 0), 3, none, 9, none, true},
        {"not in the upload", RE_SceneRedirect, Word(2, 0, 3, 0), 4, none, 4, none, false},
        {"absence translated", RE_PresenceRedirect, Word(2, 1, 0, 4), none, 3, none, 9, true},
        {"both translated", RE_PresenceRedirect, Word(2, 2, 0, 4), 3, 3, 9, 9, true},
    };
    uint32_t address = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source stays owned by this pointer after CreateChildFrom, which makes a node of its
        // own. Its address 40 is not used for the child; that comes from the argument, 20 to 25
        // over the six cases.
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(c.kind), 40, false));
        auto* source = dynamic_cast<CXEvent*>(node.get());
        ASSERT_NE(source, nullptr);
        // The defaults are set first so that the words written below stand. In the other order the
        // defaults could overwrite them.
        source->SetDefaults(0);
        source->SetRecordWord(CXEventBase::kWordTrigger, c.trigger, false);
        // The low byte of a word is its code, so the action takes the trigger's: Word(2, 1, 0, 4)
        // gives the action Word(7, 0, 0, 4), matching the presence kind.
        source->SetRecordWord(CXEventBase::kWordAction, Word(7, 0, 0, c.trigger & 0xFF), false);
        source->SetRecordWord(CXEventBase::kWordCondition, c.condition, false);
        source->SetAbsenceConditionRef(c.absence, false);

        // The cases share one bed, so messages of the previous case have to go before this one's
        // are judged.
        bed.ClearSent();
        const size_t asserts = standin::AssertsIn("XEvents_w");
        auto* entry = dynamic_cast<CXEvent*>(events->CreateChildFrom(address, source));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(events->GetChild(address), entry);
        ++address;
        // No case raises an assert, not even the number without a mapping: that is an ordinary
        // result and not an error.
        EXPECT_EQ(standin::AssertsIn("XEvents_w"), asserts);
        EXPECT_EQ(entry->GetSubFamily(), c.kind);
        EXPECT_EQ(entry->GetTrigger(), c.trigger);
        // The stored words: a number the upload did not give stays as it was.
        EXPECT_EQ(entry->GetRecordWord(CXEventBase::kWordCondition), c.expectedCondition);
        if (c.kind == RE_PresenceRedirect) {
            // For a presence redirect, word 9 of the record holds the absence condition, so it is
            // translated like the condition word. The check is limited to that kind.
            EXPECT_EQ(entry->GetRecordWord(CXEventBase::kWord9), c.expectedAbsence);
        }
        EXPECT_EQ(entry->GetMatchState(), 11u);
        EXPECT_EQ(events->GetSequenceState(), 2u);
        EXPECT_EQ(!bed.tree.Sent().empty(), c.sent);
        ExpectFiledUnderItsWords(*events, entry);
    }
    // The translations stay readable for the keys' and the schedules' uploads.
    EXPECT_EQ(events->TranslateNode(3), 9u);
    // A number without a mapping comes back unchanged, so the result alone does not tell whether a
    // translation took place.
    EXPECT_EQ(events->TranslateNode(4), 4u);

    // Without a source nothing is made.
    const size_t asserts = standin::AssertsIn("XEvents_w");
    EXPECT_EQ(events->CreateChildFrom(60, nullptr), nullptr);
    EXPECT_EQ(events->GetChild(60), nullptr);
    EXPECT_EQ(standin::AssertsIn("XEvents_w"), asserts + 1);
}

TEST_F(RoutingDesignTest, AnUploadedConditionWithoutTheConditionsContainerIsReportedAndKept)
{
    RoutingBed bed; // its router has no conditions container
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(RE_SceneRedirect), 40, false));
    auto* source = dynamic_cast<CXEvent*>(node.get());
    ASSERT_NE(source, nullptr);
    source->SetDefaults(0);
    source->SetRecordWord(CXEventBase::kWordTrigger, Word(2, 0, 0, 0), false);
    source->SetRecordWord(CXEventBase::kWordCondition, 3, false);
    const size_t asserts = standin::AssertsIn("XEvents_w");
    auto* entry = dynamic_cast<CXEvent*>(bed.events->CreateChildFrom(20, source));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetConditionRef(), 3u);
    // A condition number with no conditions container to translate it is reported once, unlike the
    // unmapped number in the test above, and the entry is still made and filed with its 3.
    EXPECT_EQ(standin::AssertsIn("XEvents_w"), asserts + 1);
    ExpectFiledUnderItsWords(*bed.events, entry);
}

// ---- Legacy designs ------------------------------------------------------------------------------

// A record of a version 4.2x design: a routing entry (scene redirect) at an address.
class LegacyEntry : public C42xNode {
public:
    explicit LegacyEntry(uint32_t address) : m_address(address) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t /*index*/) const override { return nullptr; }
    uint16_t GetFieldLength(unsigned /*n*/) const override { return 0; }
    bool GetFieldData(unsigned /*n*/, uint16_t /*first*/, uint16_t /*last*/, uint8_t* /*out*/) const override
    {
        return false;
    }
    bool GetProductNumber(uint8_t (&bcd)[8]) const override
    {
        // The routing entries' legacy id (00 .. 01 00 F0, the type code 10150).
        const uint8_t code[8] = {0, 0, 0, 0, 0, 0x01, 0x00, 0xF0};
        std::memcpy(bcd, code, sizeof code);
        return true;
    }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return m_address; }

private:
    uint32_t m_address;
};

TEST_F(RoutingDesignTest, AConvertedLegacyEntryIsFiledOnceUnderItsWords)
{
    RoutingBed bed;
    // A null record is accepted: the conversion reports 0 and adds no child.
    EXPECT_EQ(bed.events->ConvertFromV4(nullptr), 0u);
    EXPECT_EQ(bed.events->GetChildCount(), 0u);

    const LegacyEntry record(5);
    auto* entry = dynamic_cast<CXEventBase*>(bed.events->ConvertFromV4Ex(&record));
    ASSERT_NE(entry, nullptr);
    // The record's address is kept, so the converted entry sits at 5. The filing check after it
    // would find 2 instead of 1 if the entry were filed on insertion and again after its words
    // were set.
    EXPECT_EQ(bed.events->GetChild(5), entry);
    ExpectFiledUnderItsWords(*bed.events, entry);
    EXPECT_EQ(bed.events->FindForwardEntry(CXEvents::TriggerKeyOf(*entry), false), entry);
}

} // namespace

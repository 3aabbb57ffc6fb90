// The root's handling of the routers' differing copies of the design logic
// after caching, and of the router options every router must share.
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "products/NodeFactory.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

// Builds a small plant with a local domain that holds the design, gives its logic nodes differing
// router copies, and checks how the root detects and settles them. Copies arrive as messages that
// carry a node's fields and time stamp, and the time stamps decide which one wins. Results are
// read from the nodes, the messages the root sent, the user notifications, the progress state and
// the events an observer recorded. Other tests place routers under the root to check the search
// for the newest condition and the options all routers share. Notifications outlive a single test,
// so tests compare with a count taken beforehand.
constexpr uint32_t kNet = 0xC0000200; // 192.0.2.0
constexpr uint32_t kCommonA = 1u << 3;
constexpr uint32_t kCommonB = 1u << 12;
// Same form as the changed mask of a node's data: one bit per field number.
constexpr uint16_t kDiscoFieldBit = 1u << CXDomain::kDiscoField;

// A router that notes each hardware update with the fields marked at that moment.
class TestRouter : public CXDomain {
public:
    TestRouter(uint32_t id) : CXDomain(CProductId(standin::kRouterKind), id, nullptr) {}
    // Ends the router's thread while the recording vectors below still exist.
    ~TestRouter() override { KillThreadAndEvents(); }

    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override
    {
        // Taken before the base class runs, so the mask is the one the caller left.
        updates.push_back(GetNodeData()->GetChangedMask());
        updateArguments.emplace_back(updateTimeStamp, updateVersions);
        CXDomain::UpdateHardware(updateTimeStamp, updateVersions);
    }
    std::vector<uint16_t> updates;
    // Runs parallel to updates: entry i of both belongs to the same call.
    std::vector<std::pair<bool, bool>> updateArguments;
};

// Serves all four container kinds, as the sub family alone tells them apart. The node is handed
// over as a plain pointer, so the caller has to take it.
CXNode* MakeContainer(uint32_t subFamily, uint32_t id, bool, const CEntity*)
{
    return new standin::Branch(id, subFamily);
}

// A logic node with its name, time stamp and the CRC of its data.
void Prepare(CXNode& node, const std::string& name, uint32_t stamp)
{
    // The name goes first because the CRC is computed over the node's data. The modified marks are
    // cleared last, so that this preparation does not look like a user's change.
    WriteName(node, name);
    node.UpdateCRC(0);
    node.UpdateTimeStamp(stamp);
    node.ClearModified();
}

// A router's copy of a node: a set-fields message with the copy's fields and stamp.
struct RouterCopy {
    // Buffer and message share one heap object, so the address the message was given stays the
    // same when the copy is passed on. The buffer is declared first and therefore outlives the
    // message.
    SysXMsgBuffer buffer{};
    CXMsg msg;
};
// The message a router sends with its copy of a node.
std::unique_ptr<RouterCopy> MessageWith(const CXNode& copy, uint32_t router, uint32_t stamp)
{
    auto out = std::make_unique<RouterCopy>();
    // The address chain names the router first and then the node, by the id the design's node has
    // as well.
    out->buffer = Buffer({Hdr(12, kChain), More(router), copy.GetID()});
    EXPECT_TRUE(out->msg.ChangeTree(out->buffer.data(), false));
    // Only the fields of the record travel. The same mask goes into the operation and selects the
    // bytes of the payload, so the two always describe the same fields.
    const uint16_t mask = copy.GetRecordFieldMask();
    out->msg.AddOperation(SysXMakeOperation(SysXUIBrowseFile, mask));
    out->msg.AddTimeStamp(stamp);
    std::vector<uint8_t> fields(copy.GetRecordDataSize());
    copy.GetNodeData()->GetFields(fields.data(), mask, false, fields.size());
    out->msg.SetPayload(fields.data(), static_cast<uint16_t>(fields.size()));
    return out;
}

// Makes a short-lived node with the id and sub family of the original but its own name and stamp,
// and packs it into a message. The original is only read.
std::unique_ptr<RouterCopy> CopyOf(const CXNode& node, uint32_t router, const std::string& name, uint32_t stamp)
{
    standin::StandInNode copy(node.GetSubFamily(), node.GetID());
    Prepare(copy, name, stamp);
    return MessageWith(copy, router, stamp);
}

// Returns a snapshot; notifications added later do not appear in it.
std::vector<UserNotification> Notifications()
{
    return GetUserNotifications().GetNotifications();
}

class LogicConflictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        // Kinds and constructors have to be registered before CreateChildren below, which makes
        // the local domain's containers from them.
        AddKind(CXDomain::kRoutingsKind, 4, "Routings");
        AddKind(CXDomain::kConditionsKind, 8, "Conditions");
        CNodeFactory& factory = GetNodeFactory();
        for (const uint32_t kind : {CXDomain::kRoutingsKind, CXDomain::kConditionsKind, CXDomain::kSchedulerKind,
                                    CXDomain::kGroupsKind})
            factory.RegisterConstructor(kind, &MakeContainer);
        standin::SetStandInLocalAddress(kNet | 0x99);
        // Lets the root send what it resolves; the tests look for it in the root's sent messages.
        GetApplicationState().SetPushDesignChanges(true);
        GetProgressInfo().Reset();

        root = std::make_unique<standin::CapturingRoot>();
        root->SetName("Plant", false);
        // The design's changes go out through the application root.
        CXNode::SetAppRoot(root.get());
        local = new TestRouter(kNet | 0x01);
        local->SetIPv4(IPv4(kNet | 0x01));
        local->SetName("Local", false);
        local->SetFlag(CXNode::Design, true);
        root->SetLocalDomain(local, true);
        // What the design sends reaches the root.
        local->SetParent(root.get());
        local->CreateChildren();
        // Attached last, so the events of the setup are not recorded.
        root->AttachObserver(&observer);
    }
    void TearDown() override
    {
        // The order matters: the observer and the global pointer let go of the root first, then
        // its thread ends, and only then is the root destroyed.
        root->DetachObserver(&observer);
        CXNode::SetAppRoot(nullptr);
        root->KillThreadAndEvents();
        root.reset();
        GetApplicationState().SetPushDesignChanges(false);
        CSysXRoot::SetPresentRouterCount(0);
        GetProgressInfo().Reset();
    }

    TestRouter* AddRouter(uint32_t host, const std::string& name, bool withContainers = false)
    {
        // The id keeps only the bits of the router mask, while the address set next is complete.
        auto* router = new TestRouter((kNet | host) & CSysXRoot::kRouterIdMask);
        router->SetIPv4(IPv4(kNet | host));
        router->SetName(name, false);
        EXPECT_TRUE(root->AddRouter(router));
        if (withContainers)
            router->CreateChildren();
        // Whatever joining the root has triggered is forgotten, so a test sees only the updates it
        // causes itself.
        router->updates.clear();
        router->updateArguments.clear();
        return router;
    }
    // A design logic node under one of the local domain's containers; a
    // parent node with asParent (a condition holds its terms).
    static CXNode* AddLogic(CXParent* parent, uint32_t kind, uint32_t id, const std::string& name, uint32_t stamp,
                            bool asParent = false)
    {
        CXNode* node = asParent ? static_cast<CXNode*>(Place<standin::Branch>(parent, id, kind))
                                : Place<standin::StandInNode>(parent, kind, id);
        node->SetFlag(CXNode::Design, true);
        Prepare(*node, name, stamp);
        return node;
    }
    static void AddVersion(CXNode& node, uint32_t router, const std::string& name, uint32_t stamp)
    {
        // The message lives until the end of this statement, which is long enough for the call. A
        // failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(node.AddToVersionsEx(CopyOf(node, router, name, stamp)->msg));
    }
    // The update notifications about the root itself.
    size_t UpdatesHeard() const
    {
        size_t count = 0;
        // Counts only events whose node list is exactly the root; an event that names the root
        // among others does not count.
        for (const auto& event : observer.events)
            count += (event.low & ONT_UpdateNode) != 0 && event.nodes == std::vector<CXNode*>{root.get()} ? 1 : 0;
        return count;
    }

    std::unique_ptr<standin::CapturingRoot> root;
    TestRouter* local = nullptr;
    standin::NodeEventRecorder observer;
};

// ---- Finding and resolving the conflicts ----------------------------------------------------

TEST_F(LogicConflictTest, IdenticalLogicHasNoConflictAndEveryKindOfLogicWithVersionsHasOne)
{
    CXParent* routings = local->GetRoutingsContainer();
    CXParent* scheduler = local->GetSchedulerContainer();
    CXParent* conditions = local->GetConditionsContainer();
    ASSERT_NE(routings, nullptr);
    ASSERT_NE(scheduler, nullptr);
    ASSERT_NE(conditions, nullptr);
    CXNode* entry = AddLogic(routings, standin::kRoutingEntryKind, 4, "Entry", 100);
    CXNode* schedule = AddLogic(scheduler, standin::kScheduleKind, 5, "Schedule", 100);
    auto* condition = static_cast<CXParent*>(AddLogic(conditions, standin::kBracketKind, 6, "Condition", 100, true));
    CXNode* bracket = AddLogic(condition, standin::kBracketKind, 1, "Bracket", 100);
    // The schedule container has fields of its own that can differ, so it is prepared like a logic
    // node.
    scheduler->SetFlag(CXNode::Design, true);
    Prepare(*scheduler, "Scheduler", 100);
    EXPECT_FALSE(root->HasLogicConflicts()) << "every router holds the design's copy";

    struct Case {
        const char* what;
        CXNode* node;
    };
    const Case cases[] = {
        {"a routing entry", entry},
        {"a schedule", schedule},
        {"the schedule container itself", scheduler},
        {"a condition", condition},
        {"a bracket inside a condition", bracket},
    };
    // Each round adds one differing copy and removes it again, so a conflict found is due to this
    // node alone. The bracket lies one level deeper and is found only if the search goes into
    // conditions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddVersion(*c.node, 0x0A0001, "Other", 200);
        EXPECT_TRUE(root->HasLogicConflicts());
        c.node->CleanUpVersions();
        EXPECT_FALSE(root->HasLogicConflicts());
    }
    EXPECT_EQ(standin::AssertsIn("SysXRoot_conflicts"), 0u);
}

TEST_F(LogicConflictTest, TheNewestCopyWinsAndEqualStampsAreReportedAsUnresolved)
{
    CXParent* routings = local->GetRoutingsContainer();
    CXNode* newer = AddLogic(routings, standin::kRoutingEntryKind, 4, "Entry", 100);
    CXNode* undecided = AddLogic(routings, standin::kRoutingEntryKind, 8, "Same stamps", 100);
    CXNode* untouched = AddLogic(routings, standin::kRoutingEntryKind, 9, "Agreed", 100);
    // The design has 100 and the copies 50, 300 and 200. The winner is neither the first nor the
    // last one added, and 200 is newer than the design too, so only a real search for the maximum
    // finds 300.
    AddVersion(*newer, 0x0A0001, "Older", 50);
    AddVersion(*newer, 0x0A0002, "Newest", 300);
    AddVersion(*newer, 0x0A0003, "Newer", 200);
    // Design and both copies all have 100, so no stamp decides between three different names.
    AddVersion(*undecided, 0x0A0001, "Other", 100);
    AddVersion(*undecided, 0x0A0002, "Third", 100);
    ASSERT_TRUE(root->HasLogicConflicts());
    const size_t notes = Notifications().size();
    // Messages from the setup are dropped, so that the count below covers the resolving alone.
    root->sent.clear();

    root->FixLogicConflicts();

    // The newest router copy replaced the design's data and went to the routers.
    EXPECT_EQ(newer->GetName(), "Newest");
    // The stamp may be later than the winning copy's, but never earlier.
    EXPECT_GE(newer->GetTimeStamp(), 300u);
    EXPECT_FALSE(newer->HasVersions());
    // The undecidable one keeps its data; only its versions are gone.
    EXPECT_EQ(undecided->GetName(), "Same stamps");
    EXPECT_EQ(undecided->GetTimeStamp(), 100u);
    EXPECT_FALSE(undecided->HasVersions());
    EXPECT_EQ(untouched->GetName(), "Agreed");
    EXPECT_FALSE(root->HasLogicConflicts()) << "nothing is reported twice";

    const std::vector<UserNotification> told = Notifications();
    ASSERT_EQ(told.size(), notes + 2);
    const UserNotification& resolved = told[notes];
    const UserNotification& unresolved = told[notes + 1];
    EXPECT_EQ(resolved.Type, 30);
    EXPECT_EQ(resolved.Message, FillTextFormat(GetLang().GetTextA(3044), "Newest"));
    EXPECT_EQ(unresolved.Type, 31);
    // The unresolved text names the node together with its address, the resolved one only by its
    // new name.
    EXPECT_EQ(unresolved.Message, FillTextFormat(GetLang().GetTextA(3083), undecided->GetNameAtAddress()));

    // Only the resolved entry was sent.
    ASSERT_EQ(root->sent.size(), 1u);
    // The upper 16 bits of the operation hold its kind.
    EXPECT_EQ(root->sent[0].Operation() >> 16, static_cast<uint32_t>(SysXUIBrowseSet));
    const std::vector<uint8_t> payload = root->sent[0].Payload();
    // The name starts at byte 24 of the payload and needs 7 bytes, six letters and the closing
    // zero. The check comes first because the next line reads from there.
    ASSERT_GE(payload.size(), 24u + 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data() + 24)), "Newest");

    EXPECT_EQ(UpdatesHeard(), 1u) << "the root's observers hear once";
    EXPECT_EQ(GetProgressInfo().GetType(), 3043u);
    // The steps are routings, scheduler and conditions. They are counted even though only routings
    // had conflicts here.
    EXPECT_EQ(GetProgressInfo().GetValue(), 3u) << "one step per kind of logic";
    EXPECT_FALSE(GetProgressInfo().IsBusy());
}

TEST_F(LogicConflictTest, TheScheduleContainerSettlesItsOwnFieldsAndEachSchedule)
{
    CXParent* scheduler = local->GetSchedulerContainer();
    scheduler->SetFlag(CXNode::Design, true);
    Prepare(*scheduler, "Scheduler", 100);
    CXNode* schedule = AddLogic(scheduler, standin::kScheduleKind, 5, "Schedule", 100);
    // Container and schedule each get a newer copy with a different stamp, so each has to be
    // settled by its own versions.
    AddVersion(*scheduler, 0x0A0001, "Newer scheduler", 200);
    AddVersion(*schedule, 0x0A0001, "Newer schedule", 300);
    const size_t notes = Notifications().size();

    root->FixLogicConflicts();

    EXPECT_EQ(scheduler->GetName(), "Newer scheduler");
    EXPECT_EQ(schedule->GetName(), "Newer schedule");
    EXPECT_FALSE(scheduler->HasVersions(0, true));
    // Each is resolved once: the container's own rule does not walk the schedules again.
    EXPECT_EQ(Notifications().size(), notes + 2);
    EXPECT_EQ(UpdatesHeard(), 1u);
}

TEST_F(LogicConflictTest, WithNothingToResolveOrMissingContainersNothingIsResolved)
{
    // The containers exist here but no node has versions, so the observers are not told of a
    // change.
    root->FixLogicConflicts();
    EXPECT_EQ(UpdatesHeard(), 0u);

    // A local domain without its containers: each missing one is reported, and nothing fails.
    auto bare = std::make_unique<standin::CapturingRoot>();
    // CreateChildren is not called for this domain, which leaves it without routings, scheduler
    // and conditions.
    auto* plain = new TestRouter(kNet | 0x02);
    plain->SetFlag(CXNode::Design, true);
    bare->SetLocalDomain(plain, true);
    const size_t before = standin::AssertsIn("SysXRoot_conflicts");
    EXPECT_FALSE(bare->HasLogicConflicts());
    bare->FixLogicConflicts();
    // Three missing containers, reported once by the query and once by the resolving, make six.
    EXPECT_EQ(standin::AssertsIn("SysXRoot_conflicts"), before + 6);
    // This root is not the fixture's, so TearDown does not end its thread.
    bare->KillThreadAndEvents();
}

// ---- The newest router copy of a condition --------------------------------------------------

TEST_F(LogicConflictTest, TheFirstRouterWithTheGreatestStampHoldsTheNewestCondition)
{
    LetThrough(DF_NODES, DL_INFO);
    constexpr uint32_t kId = 6;
    struct Case {
        const char* what;
        std::vector<uint32_t> stamps; // per router; 0 holds no copy
        int expected;                 // router index, -1 for the caller's value
    };
    // With 100, 300, 300 the second router wins and the third does not replace it: a later copy
    // has to be strictly newer.
    const Case cases[] = {
        {"the newest in the middle", {100, 300, 200}, 1},
        {"equal greatest stamps: the first", {100, 300, 300}, 1},
        {"a single copy", {0, 0, 150}, 2},
        {"no router holds it", {0, 0, 0}, -1},
    };
    std::vector<TestRouter*> routers;
    for (uint32_t i = 0; i < 3; ++i)
        routers.push_back(AddRouter(10 + i, "R" + std::to_string(i), true));
    // Passed in as the starting value. It differs from a null pointer, so the test can tell a
    // value left alone from one that was cleared.
    standin::StandInNode sentinel(standin::kBracketKind, kId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CXNode*> copies;
        for (size_t i = 0; i < routers.size(); ++i) {
            CXParent* conditions = routers[i]->GetConditionsContainer();
            ASSERT_NE(conditions, nullptr);
            // The routers stay for all cases; only their conditions are replaced, which frees the
            // id for the next copy.
            conditions->DeleteChildren(0);
            // Keeps one entry per router, null where it holds no copy, so the expected router
            // index also finds the expected node.
            copies.push_back(c.stamps[i] != 0
                                 ? AddLogic(conditions, standin::kBracketKind, kId, "Condition", c.stamps[i])
                                 : nullptr);
        }
        // The counts below are per case, so each case starts a new capture and opens the log for
        // the node messages again.
        CaptureLog();
        LetThrough(DF_NODES, DL_INFO);
        CXNode* newest = &sentinel;
        root->GetMostRecentVersion(kId, newest);
        EXPECT_EQ(newest, c.expected < 0 ? &sentinel : copies[static_cast<size_t>(c.expected)]);
        size_t held = 0;
        for (uint32_t stamp : c.stamps)
            held += stamp != 0 ? 1 : 0;
        EXPECT_EQ(LinesContaining("Checking condition Condition in ").size(), held);
        // With the stamps 0, 0, 150 one router is checked and two are reported.
        EXPECT_EQ(standin::AssertsIn("SysXRoot_conflicts"), routers.size() - held) << "a router without the copy";
        if (c.expected >= 0) {
            EXPECT_FALSE(
                LinesContaining("Condition in " + routers[static_cast<size_t>(c.expected)]->GetNameAtAddress() +
                                " is the latest version")
                    .empty());
        }
    }
}

TEST_F(LogicConflictTest, ANodeOfAnotherKindAtTheConditionsIdIsSkipped)
{
    TestRouter* a = AddRouter(10, "A", true);
    TestRouter* b = AddRouter(11, "B", true);
    AddRouter(12, "No containers");
    // Its stamp of 900 would beat the real condition's 100, so it would win if the kind were not
    // checked.
    Place<standin::StandInNode>(a->GetConditionsContainer(), standin::kDeviceKind, 6u)->UpdateTimeStamp(900);
    CXNode* copy = AddLogic(b->GetConditionsContainer(), standin::kBracketKind, 6, "Condition", 100);
    CXNode* newest = nullptr;
    // Router A has the wrong kind, B the condition, and the third no container at all. The search
    // has to go on past both unusable ones.
    root->GetMostRecentVersion(6, newest);
    EXPECT_EQ(newest, copy);
    EXPECT_EQ(standin::AssertsIn("SysXRoot_conflicts"), 2u) << "the other kind and the router without containers";
}

// ---- The common router settings -------------------------------------------------------------

TEST_F(LogicConflictTest, CommonSettingsFollowTheNewestRouterThatDisagreed)
{
    struct Router {
        uint32_t flags; // DiscoFlags bits 3 and 12
        uint32_t stamp;
    };
    struct Case {
        const char* what;
        std::vector<Router> routers;
        int reference;     // the router whose settings all take; -1 when they agreed
        uint32_t expected; // the flags every router has afterwards
    };
    // Each router is compared with the current reference, which starts as the first and moves only
    // to a router that differs and is strictly newer. With 0 at 100, A at 200 and 0 at 300 it
    // moves to the second and then to the third, so all end with 0.
    const Case cases[] = {
        {"a single router", {{kCommonA, 100}}, -1, kCommonA},
        {"routers that agree", {{kCommonB, 100}, {kCommonB, 300}, {kCommonB, 200}}, -1, kCommonB},
        {"the newer second router wins", {{0, 100}, {kCommonA, 200}}, 1, kCommonA},
        {"an older second router loses", {{kCommonA | kCommonB, 300}, {0, 200}}, 0, kCommonA | kCommonB},
        {"equal stamps keep the first", {{0, 100}, {kCommonA | kCommonB, 100}}, 0, 0},
        {"only the second bit differs", {{kCommonB, 100}, {0, 200}}, 1, 0},
        // The third is compared with the second, which has become the reference.
        {"the reference moves on", {{0, 100}, {kCommonA, 200}, {0, 300}}, 2, 0},
        {"the third agrees with the new reference", {{0, 100}, {kCommonA, 300}, {kCommonA, 200}}, 1, kCommonA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the routers of the case before, as the next ones use the same hosts and ids.
        root->DeleteChildren(0);
        GetProgressInfo().Reset();
        const size_t notes = Notifications().size();
        std::vector<TestRouter*> routers;
        for (size_t i = 0; i < c.routers.size(); ++i) {
            TestRouter* router = AddRouter(static_cast<uint32_t>(10 + i), "R" + std::to_string(i));
            // Replaces only the two shared bits and keeps the router's other options.
            router->SetDiscoFlags((router->GetDiscoFlags() & ~(kCommonA | kCommonB)) | c.routers[i].flags);
            router->UpdateTimeStamp(c.routers[i].stamp);
            // Setting the flags above marks the record as changed. Without clearing this, the
            // checks for the marked field and for local changes would see the setup instead of the
            // validation.
            router->ClearModified();
            router->SetRouterFlags(CXDomain::kLocalRecordChanges, false);
            routers.push_back(router);
        }

        observer.events.clear();
        // The result tells whether the routers disagreed, not whether something failed.
        EXPECT_EQ(root->ValidateRouterCommonSettings(), c.reference >= 0);

        for (size_t i = 0; i < routers.size(); ++i) {
            SCOPED_TRACE("router " + std::to_string(i));
            TestRouter* router = routers[i];
            EXPECT_EQ(router->GetDiscoFlags() & (kCommonA | kCommonB), c.expected);
            // Every router but the reference is sent its record, changed or not.
            const bool sent = c.reference >= 0 && static_cast<int>(i) != c.reference;
            EXPECT_EQ((router->GetRouterFlags() & CXDomain::kLocalRecordChanges) != 0, sent);
            ASSERT_EQ(router->updates.size(), sent ? 1u : 0u);
            if (sent) {
                // The hardware update renews the time stamp and leaves the versions alone.
                EXPECT_EQ(router->updateArguments[0], std::make_pair(true, false));
                const bool changed = c.routers[i].flags != c.expected;
                EXPECT_EQ((router->updates[0] & kDiscoFieldBit) != 0, changed)
                    << "the record is marked only when a bit was copied";
            }
        }
        if (c.reference >= 0) {
            EXPECT_EQ(GetProgressInfo().GetType(), 3043u);
            EXPECT_EQ(GetProgressInfo().GetValue(), routers.size()) << "the reference counts as well";
            ASSERT_EQ(Notifications().size(), notes + 1);
            EXPECT_EQ(Notifications().back().Type, 30);
            EXPECT_EQ(Notifications().back().Message, GetLang().GetTextA(3144));
            EXPECT_EQ(UpdatesHeard(), 1u);
        } else {
            // Still the state after Reset, since the routers agreed.
            EXPECT_EQ(GetProgressInfo().GetType(), CProgressInfo::kNoType) << "no progress is shown";
            EXPECT_EQ(Notifications().size(), notes);
            EXPECT_EQ(UpdatesHeard(), 0u);
        }
    }
}


// ---- A condition's conflict, resolved from the newest router copy ---------------------------

// The real condition classes: the design condition takes its terms from the
// router copy that the root finds newest.
TEST(ConditionConflictTest, TheDesignConditionTakesTheTermsOfTheNewestRouterCopy)
{
    using namespace conditionstest;
    CaptureLog();
    ConditionsBed bed;
    bed.Routings();
    CCondition* design = bed.AddCondition(kAnd, 6, "Condition");
    ASSERT_NE(design, nullptr);
    // The design starts with a single term, so the three at the end can only come from the newest
    // copy.
    ASSERT_NE(bed.AddTermNode(design, kSwitch, 0), nullptr);
    design->UpdateCRC(0);
    design->UpdateTimeStamp(100);

    // Router copies: the one with the newest stamp holds three terms.
    struct Copy {
        uint32_t host;
        uint32_t stamp;
        uint32_t terms;
    };
    std::vector<CCondition*> copies;
    // The newest copy is the second of three and also has the most terms. Each copy has a
    // different number of terms, so the final count shows which one was used.
    for (const Copy& c : {Copy{10, 150, 1}, Copy{11, 300, 3}, Copy{12, 200, 2}}) {
        auto* router = new CXDomain(CProductId(standin::kRouterKind), (kNet | c.host) & CSysXRoot::kRouterIdMask, nullptr);
        router->SetIPv4(IPv4(kNet | c.host));
        ASSERT_TRUE(bed.tree.root->AddRouter(router));
        auto* conditions = Place<CConditions>(router, CProductId(CConditions::kKind), CConditions::kAddress,
                                              static_cast<const CEntity*>(nullptr));
        ASSERT_NE(conditions, nullptr);
        // The unique_ptr holds the node until the container has accepted it; release then leaves
        // it to the tree. A failed check in between returns from the test and frees the node. The
        // terms below follow the same pattern.
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kAnd), 6, false));
        auto* copy = dynamic_cast<CCondition*>(node.get());
        ASSERT_NE(copy, nullptr);
        copy->SetName("Copy " + std::to_string(c.terms), false);
        ASSERT_TRUE(conditions->AddSubNode(copy));
        node.release();
        for (uint32_t t = 0; t < c.terms; ++t) {
            std::unique_ptr<CXNode> term(GetNodeFactory().CreateNode(CProductId(kSwitch), t, false));
            ASSERT_NE(term, nullptr);
            term->SetDefaults(0);
            ASSERT_TRUE(copy->AddSubNode(term.get()));
            term.release();
        }
        // CRC and stamp come last, when the name and all terms are in place.
        copy->UpdateCRC(0);
        copy->UpdateTimeStamp(c.stamp);
        copies.push_back(copy);
    }
    CXNode* newest = nullptr;
    bed.tree.root->GetMostRecentVersion(6, newest);
    EXPECT_EQ(newest, copies[1]);

    // The message carries only the condition's own record fields and the stamp 300. The terms are
    // nodes of their own, so resolving has to fetch them from the copy in the router's tree.
    ASSERT_TRUE(design->AddToVersionsEx(MessageWith(*copies[1], 0x0A0001, 300)->msg));
    ASSERT_TRUE(bed.tree.root->HasLogicConflicts());
    bed.tree.root->FixLogicConflicts();

    EXPECT_FALSE(design->HasVersions(0, true));
    // The name ends in the number of terms, so name and term count both point to the copy with
    // stamp 300.
    EXPECT_EQ(design->GetName(), "Copy 3");
    EXPECT_EQ(design->GetTerms().size(), 3u);
    EXPECT_FALSE(bed.tree.root->HasLogicConflicts());
}

} // namespace

#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/tables/ModuleContainers.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/ChannelFilter.h"
#include "model/NodeData.h"
#include "model/NodeLayout.h"
#include "model/SysXMessageNames.h"
#include "model/SystemOptions.h"
#include "products/NodeFactory.h"
#include "model/records/ProductInfo.h"
#include "settings/ProfileKeys.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kNet = 0xC0000200; // 192.0.2.0
constexpr uint32_t kMask24 = 0xFFFFFF00;
constexpr uint32_t kRoutingsKind = CXDomain::kRoutingsKind;
constexpr uint32_t kConditionsKind = CXDomain::kConditionsKind;

template <class Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit)
{
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The predicate is asked before the clock, so a condition that already holds succeeds even
    // with a limit of zero, and one that comes true during the last sleep still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A router whose design-side answers the test chooses and whose calls it records.
class TestRouter : public CXDomain {
public:
    TestRouter(uint32_t subFamily, uint32_t id) : CXDomain(CProductId(subFamily), id, nullptr) {}
    // Stopped here rather than left to the base destructor: once this destructor has finished,
    // virtual calls no longer reach the overrides below and the recording vectors are gone.
    ~TestRouter() override { KillThreadAndEvents(); }

    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    uint32_t GetNodeStatus() const override { return missing ? kStatusMissing : 0; }
    bool Upload(bool live) override
    {
        // The mode is kept rather than a mere count, so a test can check both how often the router
        // was uploaded and with which argument.
        uploads.push_back(live);
        return true;
    }
    bool NeedsCreate() const override { return needsCreate; }
    bool UploadCreate(void* /*window*/) override
    {
        // Counted apart from the result, so that a router that was asked but created nothing can
        // be told from one that was never asked.
        ++createCalls;
        return createResult;
    }
    void CopyInto(CXNode* other) const override
    {
        // The method is const, which is why the vector it records into is mutable.
        copiedInto.push_back(other);
        // What the router's own copy brings of its record.
        if (auto* target = dynamic_cast<CXDomain*>(other))
            target->SetIPv4(GetIPv4());
    }
    bool UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t /*context*/) override
    {
        // Joins and leaves go into one list in call order, so a test sees a repeated or misplaced
        // join as well as a missing one.
        joined.emplace_back(group, join);
        return true;
    }
    // Appends to the list and keeps what the caller already has in it. RefreshGroups answers from
    // a separate vector, so a test can make the two sources overlap.
    void GetGroups(std::vector<uint32_t>& list) const override { list.insert(list.end(), groups.begin(), groups.end()); }
    std::vector<uint32_t> RefreshGroups() override { return referenced; }
    uint32_t GetChannels(std::vector<CXNode*>& /*list*/, const ChannelFilter& /*filter*/,
                         uint32_t /*statusMask*/) const override
    {
        // Only the count is answered; the list stays as it was, so tests on channels can check the
        // sum but not the contents.
        return channels;
    }
    void PushNodeData(uint16_t /*mask*/) override { PushLog().push_back(this); }
    bool CheckForDeletion() override { return asksDeletion; }

    static std::vector<const CXNode*>& PushLog()
    {
        // One log shared by all routers, because the order between routers matters. It holds plain
        // pointers to nodes that die with their root, so SetUp empties it before a test adds its
        // own.
        static std::vector<const CXNode*> log;
        return log;
    }

    bool missing = false;
    bool needsCreate = false;
    bool createResult = false;
    bool asksDeletion = false;
    int createCalls = 0;
    uint32_t channels = 0;
    std::vector<bool> uploads;
    mutable std::vector<CXNode*> copiedInto;
    std::vector<std::pair<uint32_t, bool>> joined;
    std::vector<uint32_t> groups;
    std::vector<uint32_t> referenced;
};

CXNode* MakeTestRouter(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* /*info*/)
{
    // Registered with the factory for the router kind. The copy test relies on it: the routers it
    // finds in the target root must be TestRouters, or its dynamic_cast would give null.
    return new TestRouter(subFamily, id);
}

CXNode* MakeContainer(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* /*info*/)
{
    // The factory passes the sub-family first and the id second, while Branch takes them the other
    // way round.
    return new standin::Branch(id, subFamily);
}

// The calls of the design hooks, in order.
struct HookLog {
    // Needed because the caching test starts the root's thread and polls the log while the hooks
    // may be adding to it.
    std::mutex lock;
    std::vector<std::string> calls;
    // Sticky: it starts true and a single sequence request made without the global lock turns it
    // false for the rest of the test, so one check at the end covers the whole run.
    bool globalLockHeld = true;
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(call);
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        // Returns a copy made under the lock, so the caller can walk or compare it while further
        // calls come in.
        return calls;
    }
};
HookLog& Hooks()
{
    static HookLog log;
    return log;
}
// These three are the answers the hooks below give. SetUp clears them, so a value chosen in one
// test does not reach the next.
uint32_t g_sequenceState = 0;
uint32_t g_routingsConditionState = 0;
bool g_warningsRefresh = false;

std::string Join(const std::vector<uint32_t>& groups)
{
    // {4, 9} gives "4,9" and an empty list gives empty text. That is why expected calls such as
    // "links routings " end in a space: the call was made, but with no groups named.
    std::string text;
    for (const uint32_t g : groups)
        text += (text.empty() ? "" : ",") + std::to_string(g);
    return text;
}

CSysXRoot::DesignServices RecordingServices()
{
    // A fresh set on each call, so a test can add or replace a single hook before installing it,
    // as the shift key test does.
    CSysXRoot::DesignServices s;
    s.groupSequenceState = [](const CXNode*) { return g_sequenceState; };
    // Only the routings container reports the chosen state; for a container of another kind the
    // answer is zero.
    s.conditionGroupState = [](const CXNode* container) {
        return container->GetSubFamily() == kRoutingsKind ? g_routingsConditionState : 0u;
    };
    s.rebuildTriggerMaps = [](CXNode*) { Hooks().Add("trigger maps"); };
    s.rebuildScheduleMap = [](CXNode*) { Hooks().Add("schedule map"); };
    s.takeWarningsRefresh = [](CXNode*) {
        // Reads and clears in one step, so one flagged refresh is handed out once and a second
        // question gets false.
        const bool was = g_warningsRefresh;
        g_warningsRefresh = false;
        return was;
    };
    s.updateEventWarnings = [](CXNode*) { Hooks().Add("warnings"); };
    return s;
}

// The logic containers' answers: what the root asks of them, in order.
RootLogicServices RecordingLogic()
{
    RootLogicServices s;
    s.groupSequences = [](CXNode*, const std::vector<uint32_t>& groups, bool recalculate,
                          std::vector<EventLinkSequence>&) {
        // Checked inside the hook because the lock only has to be held while the root is asking.
        // The AND keeps an earlier failure from being overwritten by a later success.
        Hooks().globalLockHeld = Hooks().globalLockHeld && CXNode::GetGlobalLock().IsHeldByCurrentThread();
        Hooks().Add("sequences " + Join(groups) + (recalculate ? " recalculated" : ""));
    };
    // A container that is not of the routings kind is logged as "schedules". The record list is
    // left empty, so the log shows the requests and never a result.
    s.groupLinks = [](CXNode* container, bool, const std::vector<uint32_t>& groups, std::vector<GroupLinkRecord>&) {
        Hooks().Add(std::string("links ") + (container->GetSubFamily() == kRoutingsKind ? "routings " : "schedules ") +
                    Join(groups));
    };
    s.describeEntry = [](const CXNode* entry, LogicEntryFacts&) {
        // Logs the entry's kind and answers false with the facts unfilled; the tests check that
        // the question was put, not what follows from it.
        Hooks().Add("describe " + std::to_string(entry->GetSubFamily()));
        return false;
    };
    s.createDefaultEntries = [](CXNode* routings) {
        // The container's parent is the router it belongs to, so the logged number is the router's
        // id and shows which router got its entries.
        Hooks().Add("built-in entries " + std::to_string(routings->GetParent()->GetID()));
    };
    s.createDefaultSchedules = [](CXNode* scheduler) {
        Hooks().Add("built-in schedules " + std::to_string(scheduler->GetParent()->GetID()));
    };
    return s;
}

void SetMasters(IPv4 key, IPv4 primary, IPv4 secondary)
{
    CDisco& disco = GetDisco();
    CCSLockGuard guard(disco.GetLock(), "test");
    disco.GetPrimaryMasters()[key] = primary;
    disco.GetSecondaryMasters()[key] = secondary;
}

void ClearMasters()
{
    // GetDisco() hands out one object for the whole process, so masters entered by one test would
    // otherwise still be there in the next.
    CDisco& disco = GetDisco();
    CCSLockGuard guard(disco.GetLock(), "test");
    disco.GetPrimaryMasters().clear();
    disco.GetSecondaryMasters().clear();
}

class DesignRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing starts before anything else is set up, since several tests count log lines and
        // asserts.
        CaptureLog();
        standin::RegisterStandInProducts();
        CNodeFactory& factory = GetNodeFactory();
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kRoutingsKind), 161, 4, "Routings", 0.0, 1, 0, 9));
        factory.AddProduct(
            std::make_unique<CProductInfo>(CProductId(kConditionsKind), 161, 8, "Conditions", 0.0, 1, 0, 9));
        factory.RegisterConstructor(standin::kRouterKind, &MakeTestRouter);
        // These kinds share one constructor that keeps the sub-family, by which the hooks tell the
        // routings container from the others.
        for (const uint32_t kind : {kRoutingsKind, kConditionsKind, standin::kSchedulerKind, standin::kContainerKind})
            factory.RegisterConstructor(kind, &MakeContainer);
        // With the pause at zero the upload tests do not wait between routers.
        ASSERT_TRUE(GetUserProfile().SetUInt(CSysXRoot::kUploadPauseKey, 0, false));
        // Options, preferences and user mode belong to the process, so they are kept here and
        // written back in TearDown.
        savedOptions = state.GetOptionBits();
        savedPreferences = GetSystemOptions().GetPreferences();
        savedMorePreferences = GetSystemOptions().GetMorePreferences();
        savedUserMode = state.GetUserMode();
        state.SetStartUpMode(0);
        GetProgressInfo().Reset();
        ClearPending();
        Hooks().calls.clear();
        Hooks().globalLockHeld = true;
        g_sequenceState = 0;
        g_routingsConditionState = 0;
        g_warningsRefresh = false;
        TestRouter::PushLog().clear();
        // The hooks go in before the root is made, so nothing it asks while being built or given
        // its local domain can reach the previous services.
        CSysXRoot::SetDesignServices(RecordingServices());
        savedLogic = GetRootLogicServices();
        SetRootLogicServices(RecordingLogic());

        root = MakeRoot();
        local = new TestRouter(standin::kRouterKind, kNet | 0x10);
        local->SetIPv4(IPv4(kNet | 0x10));
        local->SetFlag(CXNode::Design, true);
        // The root takes the local domain by plain pointer and the fixture never deletes it;
        // `local` stays usable only as long as this root does.
        root->SetLocalDomain(local, true);
        // Tests use the local domain's routings container straight after SetUp, so its children
        // have to exist by then.
        local->CreateChildren();
    }
    void TearDown() override
    {
        // A fatal failure in SetUp returns before the root is made, and gtest runs TearDown all
        // the same, so the pointer can still be null here.
        if (root)
            root->KillThreadAndEvents();
        root.reset();
        CSysXRoot::SetDesignServices(CSysXRoot::DesignServices{});
        SetRootLogicServices(savedLogic);
        // The count is static and outlives the root; the caching test sets it to 3.
        CSysXRoot::SetPresentRouterCount(0);
        ClearPending();
        ClearMasters();
        GetProgressInfo().Reset();
        state.SetOptionBits(savedOptions);
        state.SetStandAlone(0);
        state.SetUserMode(savedUserMode);
        GetSystemOptions().SetPreferences(savedPreferences);
        GetSystemOptions().SetMorePreferences(savedMorePreferences);
    }

    static std::unique_ptr<CSysXRoot> MakeRoot()
    {
        return std::make_unique<CSysXRoot>(CProductId(standin::kRootKind), 0, nullptr);
    }
    static void ClearPending()
    {
        // These four are what NotifyChangesHaveBeenApplied reads and consumes. They are global, so
        // leftovers of one test would change the path taken in the next.
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
        RetiredGroups.clear();
        RoutersToReceiveLogic.clear();
    }

    TestRouter* AddRouter(uint32_t host, const std::string& name = "")
    {
        // The id is the address cut by the root's id mask, so tests look routers up by GetID()
        // rather than by host number. The pointer returned belongs to the root's tree and must not
        // be deleted.
        auto* router = new TestRouter(standin::kRouterKind, (kNet | host) & CSysXRoot::kRouterIdMask);
        router->SetIPv4(IPv4(kNet | host));
        router->SetClusterMask(IPv4(kMask24));
        if (!name.empty())
            router->SetName(name, false);
        // EXPECT and not ASSERT, since gtest's fatal assertions can only be used in functions that
        // return void.
        EXPECT_TRUE(root->AddRouter(router));
        return router;
    }

    CApplicationState& state = GetApplicationState();
    uint32_t savedOptions = 0;
    uint32_t savedPreferences = 0;
    uint32_t savedMorePreferences = 0;
    uint32_t savedUserMode = 0;
    RootLogicServices savedLogic;
    std::unique_ptr<CSysXRoot> root;
    TestRouter* local = nullptr;
};

// ---- Upload --------------------------------------------------------------------------------

TEST_F(DesignRootTest, UploadSkipsMissingRoutersAndCreationAsksEveryRouterThatNeedsIt)
{
    // `uploads` is the expected number of Upload calls and `creates` that of UploadCreate calls.
    // The two depend on different flags: missing stops the first, while only needsCreate decides
    // the second.
    struct Case {
        const char* what;
        bool missing, needsCreate, createResult;
        size_t uploads;
        int creates;
    };
    const Case cases[] = {
        {"a present router is uploaded", false, false, false, 1, 0},
        {"a missing router is not uploaded", true, false, false, 0, 0},
        {"a router that needs creating is asked and creates", false, true, true, 1, 1},
        {"a missing router that needs creating is still asked", true, true, false, 0, 1},
    };
    std::vector<TestRouter*> routers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        TestRouter* router = AddRouter(static_cast<uint32_t>(i + 1));
        router->missing = cases[i].missing;
        router->needsCreate = cases[i].needsCreate;
        router->createResult = cases[i].createResult;
        routers.push_back(router);
    }
    // The progress reaches 4 although only the first and third routers are uploaded: missing
    // routers still count as steps, so the bar ends at its limit.
    EXPECT_TRUE(root->Upload(true));
    CProgressInfo& progress = GetProgressInfo();
    EXPECT_EQ(progress.GetType(), 851u);
    EXPECT_EQ(progress.GetValue(), 4u);
    EXPECT_EQ(progress.GetState(), PS_Finish);
    // True because the third router creates, although the fourth is asked and answers false: one
    // success is enough.
    EXPECT_TRUE(root->UploadCreate(nullptr));
    EXPECT_EQ(progress.GetType(), 1960u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(routers[i]->uploads.size(), cases[i].uploads);
        // Two of the cases expect no upload, so the first entry may only be read when there is
        // one.
        if (!routers[i]->uploads.empty()) {
            EXPECT_TRUE(routers[i]->uploads[0]) << "the upload mode is passed through";
        }
        EXPECT_EQ(routers[i]->createCalls, cases[i].creates);
    }
    // This router was the only one that created anything. With it answering false as well, the
    // routers are still asked but the call as a whole reports failure.
    routers[2]->createResult = false;
    EXPECT_FALSE(root->UploadCreate(nullptr)) << "nothing created: false";
}

TEST_F(DesignRootTest, UploadOfAnEmptyRootRunsAProgressOfLimitZero)
{
    // With nothing to upload the call still succeeds and the progress runs to its finish instead
    // of staying open. Creation differs: it reports whether something was created, so an empty
    // root gives false.
    EXPECT_TRUE(root->UploadChildren(0));
    EXPECT_EQ(GetProgressInfo().GetLimit(), 0u);
    EXPECT_EQ(GetProgressInfo().GetState(), PS_Finish);
    EXPECT_FALSE(root->UploadCreate(nullptr));
}

TEST_F(DesignRootTest, UploadPauseIsAUserSettingThatDefaultsTo20Ms)
{
    EXPECT_EQ(ProfileKeyDefaultNumber(ProfileId::kUser, CSysXRoot::kUploadPauseKey), 20u);
    // The fallback passed is 20, so reading 0 shows that the value stored by SetUp was found and
    // that the fallback was not used.
    EXPECT_EQ(GetUserProfile().GetUInt(CSysXRoot::kUploadPauseKey, 20), 0u) << "the tests run without the pause";
}

TEST_F(DesignRootTest, OnlySettledMatchStatesMakeTheRoutersHappilyMatched)
{
    // An empty root counts as not matched; a plain "all of them" test over no routers would say
    // true.
    EXPECT_FALSE(root->AreAllChildrenHappilyMatched()) << "no routers";
    TestRouter* settled = AddRouter(1);
    TestRouter* probe = AddRouter(2);
    // This router stays in a settled state throughout, so each result below depends on the probe
    // alone.
    settled->SetMatchState(2);
    // State 11 is settled although it is odd, so the settled states are a set to be listed and not
    // a matter of parity.
    const struct {
        uint32_t state;
        bool happy;
    } cases[] = {{0, false}, {1, false}, {2, true},  {3, false},  {4, true},  {5, false},
                 {6, true},  {7, false}, {8, true},  {11, true},  {14, true}, {15, false}};
    for (const auto& c : cases) {
        probe->SetMatchState(c.state);
        EXPECT_EQ(root->AreAllChildrenHappilyMatched(), c.happy) << "state " << c.state;
    }
}

TEST_F(DesignRootTest, PushNodeDataWithShiftPushesOnlyTheLocalDomain)
{
    TestRouter* a = AddRouter(1);
    TestRouter* b = AddRouter(2);
    // Static so that the hook can read it without a capture. Its value survives the test, which is
    // why it is set to false again before the first push when tests are repeated.
    static bool shift = false;
    CSysXRoot::DesignServices services = RecordingServices();
    services.isShiftKeyDown = [] { return shift; };
    CSysXRoot::SetDesignServices(services);

    shift = false;
    root->PushNodeData(0xFFFF);
    // Without shift the routers come first, in the order they were added, and the local domain
    // last.
    EXPECT_EQ(TestRouter::PushLog(), (std::vector<const CXNode*>{a, b, local}));
    TestRouter::PushLog().clear();
    shift = true;
    root->PushNodeData(0xFFFF);
    EXPECT_EQ(TestRouter::PushLog(), (std::vector<const CXNode*>{local}));
}

TEST_F(DesignRootTest, PresentOnlyListLeavesDesignRoutersOutButCountsThem)
{
    TestRouter* present = AddRouter(1);
    AddRouter(2)->SetFlag(CXNode::Discovered, false);
    present->SetFlag(CXNode::Discovered, true);
    std::vector<CXNode*> list;
    // The return value and the list differ on purpose: two routers are counted and one is listed,
    // so a caller must not take the result for the list's size.
    EXPECT_EQ(root->GetChildren(list, true), 2u);
    EXPECT_EQ(list, (std::vector<CXNode*>{present}));
    // Emptied so that the size checked below comes from the second call alone.
    list.clear();
    EXPECT_EQ(root->GetChildren(list), 2u);
    EXPECT_EQ(list.size(), 2u) << "the tree walks still see every router";
}

TEST_F(DesignRootTest, DeletionCheckAsksTheRoutersThenTheLocalDomain)
{
    TestRouter* a = AddRouter(1);
    // The result is true as soon as either side asks, so one asking router or an asking local
    // domain is enough.
    const struct {
        bool router, localAsks, result;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        a->asksDeletion = c.router;
        local->asksDeletion = c.localAsks;
        EXPECT_EQ(root->CheckForDeletion(), c.result) << c.router << c.localAsks;
    }
}

// ---- Caching ------------------------------------------------------------------------------

size_t g_notificationsAtPostCaching = 0;

TEST_F(DesignRootTest, CachingCountsRoutersAndEndsWithItsNotificationThenThePostCachingSteps)
{
    std::vector<TestRouter*> routers = {AddRouter(1), AddRouter(2), AddRouter(3)};
    // Cleared on every router first, so that progress and completion below come only from the
    // flags the loop sets.
    for (TestRouter* router : routers)
        router->SetFlag(CXNode::Cached | CXNode::DataRequested, false);
    // The limit of 3 checked in the loop corresponds to this count.
    CSysXRoot::SetPresentRouterCount(3);
    RootGroupServices groups;
    // One of the steps that follow caching, used here as a marker for the moment they run.
    groups.requestLightLevelTermData = [](CXNode*) {
        // Completion means bit 0x4 set and bit 0x2 cleared, the exact opposite of the state the
        // test starts from. A step run too soon is logged under another text.
        const bool complete = GetApplicationState().HasOptionBits(0x4) && !GetApplicationState().HasOptionBits(0x2);
        // Taken inside the hook, because a count read after the wait could not show which came
        // first. It is written before Add takes the log's lock, so the test thread sees it once it
        // has read the logged call.
        g_notificationsAtPostCaching = GetUserNotifications().GetNotifications().size();
        Hooks().Add(complete ? "post-caching after completion" : "post-caching too early");
    };
    SetRootGroupServices(groups);
    root->StartThreads(0);
    ASSERT_TRUE(root->HasRootThread());
    state.SetOptionBitsTo(0x4, false);
    state.SetOptionBitsTo(0x2, true);
    GetProgressInfo().Start(1494);

    // The routers finish one by one: after the first the progress is 1 of 3 and the root is not
    // yet complete; after the third it is 3 of 3 and CachedAllChildren is set, not before.
    for (size_t i = 0; i < routers.size(); ++i) {
        SCOPED_TRACE(i);
        routers[i]->SetFlag(CXNode::Cached, true);
        // The last router has no successor to mark.
        if (i + 1 < routers.size())
            routers[i + 1]->SetFlag(CXNode::DataRequested, true);
        root->NotifyAChildHasBeenCached(routers[i], root.get());
        EXPECT_EQ(GetProgressInfo().GetLimit(), 3u);
        EXPECT_EQ(GetProgressInfo().GetValue(), i + 1);
        EXPECT_EQ(root->HasFlag(CXNode::CachedAllChildren), i + 1 == routers.size());
    }

    // The notification list is shared by the process and may already hold entries, so only its
    // growth is compared.
    const size_t notificationsBefore = GetUserNotifications().GetNotifications().size();
    const uint32_t discoFlags = GetLocalNode().GetDiscoFlags();
    // Set beforehand so that its clearing can be seen; the flags as they were are kept to be
    // written back at the end.
    GetLocalNode().SetDiscoFlags(discoFlags | 0x4000);
    SysXMsgBuffer words = Buffer({Hdr(12, kChain | kOp), 1, SysXMakeOperation(SysXUIBrowseSet, 0)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(words.data(), false));
    root->DoCachingProcessing(msg);
    const bool ran = WaitUntil(
        [] {
            const auto calls = Hooks().Calls();
            // A prefix match, so the wait also ends on "post-caching too early". A wrong order
            // then fails at once in the comparison below instead of running into the time limit.
            return std::any_of(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.rfind("post-caching", 0) == 0; });
        },
        30s);
    // Taken out before the assertion, which would leave the test on failure with these services
    // still installed.
    SetRootGroupServices(RootGroupServices{});
    ASSERT_TRUE(ran);
    EXPECT_EQ(Hooks().Calls(), (std::vector<std::string>{"post-caching after completion"}));
    EXPECT_GT(g_notificationsAtPostCaching, notificationsBefore) << "the caching notification comes first";
    EXPECT_EQ(GetLocalNode().GetDiscoFlags() & 0x4000, 0u) << "the local node no longer says it is caching";
    GetLocalNode().SetDiscoFlags(discoFlags);
}

TEST_F(DesignRootTest, TheLastCachedReplyChecksTheGroupsWithoutRepairAndResetsTheProgress)
{
    TestRouter* router = AddRouter(1);
    router->SetFlag(CXNode::Cached, true);
    // Set directly in place of a notification per router, so the message below finds caching
    // complete.
    root->SetFlag(CXNode::CachedAllChildren, true);
    state.SetOptionBitsTo(0x4, false);
    state.SetOptionBitsTo(0x2, true);
    CProgressInfo& progress = GetProgressInfo();
    progress.StartWithLimit(1494, 2);
    progress.SetValue(1); // below its limit: no pause
    // Bit 14 of the operation marks the last reply of a router's data.
    SysXMsgBuffer words = Buffer({Hdr(12, kChain | kOp), 1, SysXMakeOperation(SysXUIBrowseSet, 0x4000)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(words.data(), false));
    root->DoCachingProcessing(msg);
    EXPECT_TRUE(state.HasOptionBits(0x4));
    // Phase 1 must have run with repair off and no pass may have run with it on: at the end of
    // caching the groups are looked at but not changed.
    EXPECT_FALSE(LinesContaining("ValidateAndRepairGroups - bRepair=0 phase 1").empty());
    EXPECT_TRUE(LinesContaining("ValidateAndRepairGroups - bRepair=1").empty());
    // The progress goes back to idle under type 1100, no longer the 1494 it was started with.
    EXPECT_EQ(progress.GetState(), PS_Idle);
    EXPECT_EQ(progress.GetType(), 1100u);
}

TEST_F(DesignRootTest, FinishedCachingSavesAGoingOnlineCopyOnlyWhenThePreferenceAsks)
{
    std::vector<std::string> saved;
    CSysXRoot::SetBackupCopySaver([&saved](const std::string& suffix) { saved.push_back(suffix); });
    const struct {
        bool preference;
        size_t copies;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preference);
        saved.clear();
        // The preference's own bit is removed first, so the case without it is really without it
        // whatever was set before, and the other bits stay as they were.
        const uint32_t others = savedPreferences & ~CSysXRoot::kPrefBackupOnGoingOnline;
        GetSystemOptions().SetPreferences(c.preference ? others | CSysXRoot::kPrefBackupOnGoingOnline : others);
        // Set for each round, so the second does not depend on what the first left behind.
        state.SetOptionBitsTo(0x4, false);
        state.SetOptionBitsTo(0x2, true);
        root->FinishCaching();
        ASSERT_EQ(saved.size(), c.copies);
        if (c.copies != 0) {
            EXPECT_EQ(saved[0], " - going online");
        }
    }
    CSysXRoot::SetBackupCopySaver(nullptr);
}

TEST_F(DesignRootTest, RootWithoutRoutersIsCachedAtTheFirstNotification)
{
    // Neither a router nor a sender is needed: with no router to wait for, the first call
    // completes the root.
    root->NotifyAChildHasBeenCached(nullptr, nullptr);
    EXPECT_TRUE(root->HasFlag(CXNode::CachedAllChildren));
}

TEST_F(DesignRootTest, MissingRouterLowersTheCachingLimitOrLeavesTheMasters)
{
    TestRouter* router = AddRouter(7, "North");
    router->SetFlag(CXNode::Cached, false);
    const IPv4 address(kNet | 7);
    struct Case {
        const char* what;
        // Bit 0x2 marks caching in progress and 0x4 caching complete. The limit starts at 5, so 4
        // means one router is no longer waited for.
        uint32_t options;
        uint32_t limit;
        bool diagnosed;
        bool mastersLeft;
    };
    const Case cases[] = {
        {"no caching: only the trace line", 0, 5, false, true},
        {"caching: completes without the router", 0x2, 4, true, true},
        {"caching complete: the router leaves the masters", 0x6, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round looks for the same line in one growing log, so the count before the call is
        // subtracted.
        const size_t diagnosed = LinesContaining("North has just been diagnosed as missing!").size();
        // Entered anew in each round, because the last case takes the router out of both maps.
        SetMasters(IPv4(kNet), address, address);
        GetProgressInfo().Reset();
        GetProgressInfo().StartWithLimit(1494, 5);
        // Both bits are cleared before the case's own are set, so none carries over; for the case
        // with options 0 the second call sets nothing.
        state.SetOptionBitsTo(0x6, false);
        state.SetOptionBitsTo(c.options, true);
        EXPECT_EQ(root->NotifyADomainIsMissing(router), 0u);
        EXPECT_EQ(LinesContaining("North has just been diagnosed as missing!").size() - diagnosed,
                  c.diagnosed ? 1u : 0u);
        EXPECT_EQ(GetProgressInfo().GetLimit(), c.limit);
        EXPECT_EQ(GetDisco().GetPrimaryMaster(IPv4(kNet)) == address, c.mastersLeft);
        EXPECT_EQ(GetDisco().GetSecondaryMaster(IPv4(kNet)) == address, c.mastersLeft);
    }
    // A null router and the local domain each return 0 and log one assert, which makes the 2
    // expected below.
    const size_t before = standin::AssertsIn("SysXRoot_w");
    EXPECT_EQ(root->NotifyADomainIsMissing(nullptr), 0u);
    EXPECT_EQ(root->NotifyADomainIsMissing(local), 0u) << "the local node is never missing";
    EXPECT_EQ(standin::AssertsIn("SysXRoot_w") - before, 2u);
}

// ---- Edits applied --------------------------------------------------------------------------

TEST_F(DesignRootTest, AppliedChangesTakeTheFullOrTheIncrementalPathAndAreConsumed)
{
    TestRouter* router = AddRouter(1);
    TestRouter* gone = AddRouter(2);
    // Missing from the start, so a logic change marked on this router must not count as an
    // indicator for the full path.
    gone->missing = true;
    struct Case {
        const char* what;
        int routerState, goneState, localState;
        uint32_t sequenceState;
        bool removedGroups;
        bool preferFull, force;
        std::vector<uint32_t> changed;
        std::vector<std::string> calls;
    };
    // The full path takes the groups out along the current sequences and
    // links, then in again along the fresh ones.
    const std::vector<std::string> full = {"sequences ",     "links routings ", "links schedules ",
                                           "sequences fresh", "links routings ", "links schedules "};
    // The incremental path asks once, naming the changed groups; the full path asks twice and
    // names none, even when groups are pending, as in the first case with group 4.
    const std::vector<std::string> incremental = {"sequences 4,9", "links routings 4,9", "links schedules 4,9"};
    const Case cases[] = {
        {"a router's condition groups to recompute", 2, 0, 0, 0, false, true, false, {4}, full},
        {"only a missing router's: no indicator", 0, 2, 0, 0, false, true, false, {}, {}},
        {"the local domain's", 0, 0, 2, 0, false, true, false, {}, full},
        {"the group sequences'", 0, 0, 0, 2, false, true, false, {}, full},
        {"groups that lost routers", 0, 0, 0, 0, true, true, false, {}, full},
        {"indicator but no full redistribution allowed", 2, 0, 0, 0, false, false, false, {4, 9}, incremental},
        {"forced", 2, 0, 0, 0, false, false, true, {}, full},
        {"no indicator, changed groups", 0, 0, 0, 0, false, true, false, {4, 9}, incremental},
        {"nothing at all", 0, 0, 0, 0, false, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hooks().calls.clear();
        // All three states are written in every round, zeros included, so an indicator from the
        // case before cannot decide this one.
        router->SetLogicChanged(c.routerState);
        gone->SetLogicChanged(c.goneState);
        local->SetLogicChanged(c.localState);
        g_sequenceState = c.sequenceState;
        // The two values differ in the top bit alone, and that bit allows the full redistribution.
        // Without it an indicator leads to the incremental path, unless the call is forced.
        GetSystemOptions().SetPreferences(c.preferFull ? 0x8000A090 : 0x0000A090);
        for (const uint32_t g : c.changed)
            AddChangedGroupNumber(GetChangedGroupNumbers(), g);
        // The group's number does not show in the expected calls: a retired group leads to the
        // full path, which passes an empty list.
        if (c.removedGroups)
            RetiredGroups.push_back(6);
        SetChangesPending(true);
        root->NotifyChangesHaveBeenApplied(c.force);
        std::vector<std::string> expected = c.calls;
        for (std::string& call : expected) {
            // With a sequence state of 2 only the second sequence request is recalculated, giving
            // "sequences  recalculated" with two spaces: one after the word, then the empty list,
            // then the suffix's own. The first request still follows the current sequences and
            // stays plain.
            if (call == "sequences fresh")
                call = c.sequenceState != 0 ? "sequences  recalculated" : "sequences ";
            else if (c.sequenceState != 0 && call == "sequences 4,9")
                call += " recalculated";
        }
        EXPECT_EQ(Hooks().Calls(), expected);
        // Checked after each case, also those that made no calls: once applied, nothing may stay
        // behind to be applied again.
        EXPECT_FALSE(IsChangesPending());
        EXPECT_TRUE(GetChangedGroupNumbers().empty());
        EXPECT_TRUE(RetiredGroups.empty());
        EXPECT_TRUE(RoutersToReceiveLogic.empty());
    }
    // Covers all the rounds, since a single request without the lock would have cleared the flag
    // for good.
    EXPECT_TRUE(Hooks().globalLockHeld) << "the pending changes are worked on under the global lock";
    EXPECT_FALSE(CXNode::GetGlobalLock().IsHeldByCurrentThread());
}

TEST_F(DesignRootTest, AppliedChangesWithoutPendingOnlySendRefreshAndClearTheSyncRequest)
{
    struct Case {
        const char* what;
        uint32_t userMode;
        bool refresh;
        bool result;
    };
    const Case cases[] = {
        {"top user: sync request cleared", kUserLevelHighest, false, true},
        {"lower user: sync request kept", kUserLevelLowest, false, false},
        {"warnings refreshed when flagged", kUserLevelLowest, true, false},
    };
    GetSystemOptions().SetMorePreferences(savedMorePreferences | 0x8000);
    // Added once, before the loop: the group has to outlast all three calls, as the last check
    // shows.
    AddChangedGroupNumber(GetChangedGroupNumbers(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hooks().calls.clear();
        SetChangesPending(false);
        state.SetUserMode(c.userMode);
        state.SetOptionBitsTo(kOptionSyncVerifyRequested, true);
        g_warningsRefresh = c.refresh;
        // The result is true exactly when the sync request was cleared, so the next line expects
        // the bit to be the opposite of the result. Refreshing the warnings does not change it.
        EXPECT_EQ(root->NotifyChangesHaveBeenApplied(false), c.result);
        EXPECT_EQ(state.HasOptionBits(kOptionSyncVerifyRequested), !c.result);
        EXPECT_EQ(Hooks().Calls(), c.refresh ? std::vector<std::string>{"warnings"} : std::vector<std::string>{});
        EXPECT_FALSE(g_warningsRefresh);
    }
    EXPECT_EQ(GetChangedGroupNumbers(), (std::vector<uint32_t>{3})) << "not pending: left for the next call";
}

TEST_F(DesignRootTest, AppliedChangesWithoutLogicContainersAreStillConsumed)
{
    // Takes away the local domain's logic containers, so there is nothing to ask for sequences or
    // links.
    local->DeleteSpecialNodes();
    AddChangedGroupNumber(GetChangedGroupNumbers(), 3);
    const size_t before = standin::AssertsIn("SysXRoot_w");
    root->NotifyChangesHaveBeenApplied(false);
    // The failure is logged once and no hook is reached, yet the change is consumed, so the next
    // call does not take up the same change again.
    EXPECT_EQ(standin::AssertsIn("SysXRoot_w") - before, 1u);
    EXPECT_TRUE(Hooks().Calls().empty());
    EXPECT_FALSE(IsChangesPending());
    EXPECT_TRUE(GetChangedGroupNumbers().empty());
}

// ---- Copying -------------------------------------------------------------------------------

TEST_F(DesignRootTest, CopyIntoAnotherRootCopiesLocalDomainRoutersAndGroups)
{
    root->SetName("Harbour", false);
    TestRouter* a = AddRouter(1, "North");
    TestRouter* b = AddRouter(2, "South");
    // Group 3 is both a membership and a reference. The copy must join {3, 5}: the two sources
    // merged, in ascending order, with 3 joined once. The other router has references only.
    a->groups = {3};
    a->referenced = {5, 3};
    b->referenced = {8};
    // Gives the local domain one routing entry, so that the target can be checked for child 4.
    local->GetRoutingsContainer()->AddSubNode(new standin::StandInNode(standin::kRoutingEntryKind, 4));

    std::unique_ptr<CSysXRoot> target = MakeRoot();
    root->CopyInto(target.get());

    EXPECT_EQ(target->GetName(), "Harbour");
    CXDomain* copyLocal = target->GetLocalDomain();
    // Fatal, because the lines below use the pointer.
    ASSERT_NE(copyLocal, nullptr);
    EXPECT_EQ(copyLocal->GetIPv4(), local->GetIPv4());
    EXPECT_TRUE(copyLocal->IsLocalNode());
    ASSERT_NE(copyLocal->GetRoutingsContainer(), nullptr);
    EXPECT_NE(copyLocal->GetRoutingsContainer()->GetChild(4), nullptr) << "the local domain's logic comes along";

    const struct {
        TestRouter* source;
        const char* name;
        std::vector<std::pair<uint32_t, bool>> joined;
    } routers[] = {{a, "North", {{3, true}, {5, true}}}, {b, "South", {{8, true}}}};
    for (const auto& r : routers) {
        SCOPED_TRACE(r.name);
        auto* copy = dynamic_cast<TestRouter*>(target->GetChildNode(r.source->GetID()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), r.name);
        EXPECT_EQ(copy->GetProductId().GetSubFamily(), r.source->GetProductId().GetSubFamily());
        // Exactly one entry: each router copied itself once, and into the very node found in the
        // target.
        EXPECT_EQ(r.source->copiedInto, (std::vector<CXNode*>{copy}));
        // The address set by the router's CopyInto must lead to the copy, not only its id.
        EXPECT_EQ(target->GetDomain(r.source->GetIPv4()), copy);
        EXPECT_EQ(copy->joined, r.joined);
    }
    const std::string idA = std::to_string(a->GetID());
    const std::string idB = std::to_string(b->GetID());
    // The order matters: sequences are recalculated and links read first, then both maps are
    // rebuilt, and the built-in entries and schedules follow router by router in the order added.
    EXPECT_EQ(Hooks().Calls(), (std::vector<std::string>{
                                   "sequences  recalculated", "links routings ", "links schedules ", "trigger maps",
                                   "schedule map", "built-in entries " + idA, "built-in schedules " + idA,
                                   "built-in entries " + idB, "built-in schedules " + idB}));
}

TEST_F(DesignRootTest, CopyIntoANodeThatIsNoRootCopiesNothing)
{
    AddRouter(1);
    standin::StandInNode notARoot(standin::kGroupKind, 1);
    const size_t before = standin::AssertsIn("SysXRoot_w");
    root->CopyInto(&notARoot);
    // The wrong target is reported by a single assert and the copy stops before the first hook.
    EXPECT_EQ(standin::AssertsIn("SysXRoot_w") - before, 1u);
    EXPECT_TRUE(Hooks().Calls().empty());
}

// ---- Lookups and small operations ------------------------------------------------------------

TEST_F(DesignRootTest, AddressVectorFindsRouterSubnetDeviceAndSubAddress)
{
    TestRouter* router = AddRouter(5);
    // In an address vector these nodes are counted from one and a zero ends the path: id 2 is
    // addressed as 3, the device's id 4 as 5 and the sub-address's id 1 as 2.
    auto* subnet = new standin::Branch(2);
    ASSERT_TRUE(router->AddSubNode(subnet));
    auto* device = new standin::Branch(4);
    ASSERT_TRUE(subnet->AddSubNode(device));
    auto* sub = new standin::StandInNode(standin::kGroupKind, 1);
    ASSERT_TRUE(device->AddSubNode(sub));
    // The vector's first element is the address in its stored form, not the number the address was
    // made from.
    const uint32_t r = IPv4(kNet | 5).Stored();
    const uint32_t unknown = IPv4(kNet | 6).Stored();
    struct Case {
        CSysXRoot::AddressVector vector;
        CXNode* node;
        size_t asserts;
    };
    // A router, subnet or device that is not found logs an assert. An unknown sub-address, such as
    // 9, gives null without one.
    const Case cases[] = {
        {{r, 0, 0, 0}, router, 0}, {{r, 3, 0, 0}, subnet, 0},  {{r, 3, 5, 0}, device, 0},
        {{r, 3, 5, 2}, sub, 0},    {{r, 3, 5, 9}, nullptr, 0}, {{r, 3, 7, 0}, nullptr, 1},
        {{r, 9, 0, 0}, nullptr, 1}, {{unknown, 0, 0, 0}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vector[1] << "." << c.vector[2] << "." << c.vector[3]);
        const size_t before = standin::AssertsIn("SysXRoot_w");
        EXPECT_EQ(root->FindNodeByAddressVector(c.vector), c.node);
        EXPECT_EQ(standin::AssertsIn("SysXRoot_w") - before, c.asserts);
    }
}

TEST_F(DesignRootTest, LocalContainerOfALogicNodeComesFromTheLocalNode)
{
    // This is the process's local node and not the fixture's `local`; the containers expected
    // below are its own.
    CXDomain& localNode = GetLocalNode();
    localNode.CreateLogicContainers();
    auto* localCondition = new standin::Branch(7, standin::kBracketKind);
    ASSERT_TRUE(localNode.GetConditionsContainer()->AddSubNode(localCondition));
    // A term of another router's copy of condition 7.
    standin::Branch otherCondition(7, standin::kBracketKind);
    auto* term = new standin::StandInNode(standin::kTermKind, 2);
    // The term's parent has id 7 in another tree. The lookup must go by that id and give the local
    // node's condition 7, never the parent itself.
    ASSERT_TRUE(otherCondition.AddSubNode(term));
    standin::StandInNode entry(standin::kRoutingEntryKind, 1);
    standin::StandInNode schedule(standin::kScheduleKind, 1);
    standin::StandInNode bracket(standin::kBracketKind, 3);
    standin::StandInNode device(standin::kDeviceKind, 1);
    // Has no parent, so there is no condition to look up: null and one assert. A node that is no
    // logic node also gives null, but without an assert.
    standin::StandInNode orphanTerm(standin::kTermKind, 2);
    struct Case {
        const char* what;
        const CXNode* node;
        CXNode* container;
        size_t asserts;
    };
    const Case cases[] = {
        {"routing entry", &entry, localNode.GetRoutingsContainer(), 0},
        {"schedule", &schedule, localNode.GetSchedulerContainer(), 0},
        {"condition", &bracket, localNode.GetConditionsContainer(), 0},
        {"term: the local copy of its condition", term, localCondition, 0},
        {"term without a condition", &orphanTerm, nullptr, 1},
        {"no logic node", &device, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = standin::AssertsIn("SysXRoot_w");
        EXPECT_EQ(root->GetLocalContainerFor(c.node), c.container);
        EXPECT_EQ(standin::AssertsIn("SysXRoot_w") - before, c.asserts);
    }
    // The local node outlives the test, so the containers made above are removed again.
    localNode.DeleteSpecialNodes();
}

TEST_F(DesignRootTest, EventsGoToTheRouterOfTheAddressByKind)
{
    TestRouter* router = AddRouter(1);
    standin::StandInNode entry(standin::kRoutingEntryKind, 1);
    standin::StandInNode schedule(standin::kScheduleKind, 1);
    standin::StandInNode device(standin::kDeviceKind, 1);
    const std::string id = std::to_string(router->GetID());
    root->AddEventToRouter(IPv4(kNet | 1), &entry);
    root->AddEventToRouter(IPv4(kNet | 1), &schedule);
    // A device is no event and no router has host 9, so this call and the next leave no trace:
    // four calls give two entries.
    root->AddEventToRouter(IPv4(kNet | 1), &device);
    root->AddEventToRouter(IPv4(kNet | 9), &entry);
    // The router reads each entry's kind and groups to decide whether it concerns it.
    EXPECT_EQ(Hooks().Calls(), (std::vector<std::string>{"describe " + std::to_string(standin::kRoutingEntryKind),
                                                         "describe " + std::to_string(standin::kScheduleKind)}));
}

TEST_F(DesignRootTest, ChannelsAreTheRoutersSumIn16BitsOrTheLocalDomainsStandAlone)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> routers;
        bool standAlone;
        uint32_t expected;
    };
    // 40000 + 30000 is 70000, and less 65536 that leaves 4464. The local domain's own 9 is not
    // part of the sum: 3 and 4 give 7.
    const Case cases[] = {
        {"no routers", {}, false, 0},
        {"the routers' sum", {3, 4}, false, 7},
        {"the sum wraps at 65536", {40000, 30000}, false, 4464},
        {"stand-alone: the local domain's", {3, 4}, true, 9},
    };
    local->channels = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case drops the routers of the one before. The old local domain goes
        // with its root, so it is made again as well.
        root = MakeRoot();
        local = new TestRouter(standin::kRouterKind, kNet | 0x10);
        local->channels = 9;
        root->SetLocalDomain(local, true);
        for (size_t i = 0; i < c.routers.size(); ++i)
            AddRouter(static_cast<uint32_t>(i + 1))->channels = c.routers[i];
        state.SetStandAlone(c.standAlone ? 1 : 0);
        std::vector<CXNode*> list;
        EXPECT_EQ(root->GetChannels(list, ChannelFilter(), 0), c.expected);
    }
}

// A node of a chosen field layout.
template <size_t N>
class LayoutNode : public CXNode {
public:
    explicit LayoutNode(const NodeLayout* layout) : CXNode(CProductId(standin::kGroupKind), 1, nullptr)
    {
        // The layout names the fields and their sizes, while N is the room for them, so N has to
        // be chosen to fit the layout.
        InitNodeData(std::make_unique<NodeDataWithBlock<N>>(this, layout));
    }
};
// Each pair is a field's number and its size in bytes. The sizes add up to 92 here and 96 in the
// next layout, within the 96 the test gives the block.
constexpr NodeLayout kWithoutField13 = MakeNodeLayout({{0, 24}, {8, 64}, {10, 4}});
// Word two takes bytes 8 to 11 and needs a field of 12 bytes; this one has 8.
constexpr NodeLayout kShortField13 = MakeNodeLayout({{0, 24}, {8, 64}, {13, 8}});

TEST_F(DesignRootTest, ReferenceNumberIsWordTwoOfField13WhenThereIsOne)
{
    standin::StandInDevice withField(1);
    LayoutNode<96> without(&kWithoutField13);
    LayoutNode<96> shortField(&kShortField13);
    struct Case {
        const char* what;
        CXNode* node;
        uint32_t write;
        bool mark;
        uint32_t read;
        bool marked;
    };
    const Case cases[] = {
        {"written and marked", &withField, 41, true, 41, true},
        {"written unmarked", &withField, 0x01020304, false, 0x01020304, false},
        {"no field 13: nothing", &without, 41, true, 0, false},
        {"field 13 too short for word 2: nothing", &shortField, 41, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = LinesContaining("Assert in file").size();
        // Clears the marks of the case before, which matters because the first two cases write to
        // the same node.
        c.node->GetNodeData()->ResetChanges();
        c.node->SetRefNumber(c.write, c.mark);
        EXPECT_EQ(c.node->GetRefNumber(), c.read);
        // A change is marked by the bit of the field's number, so field 13 is 0x2000.
        EXPECT_EQ((c.node->GetNodeData()->GetChangedMask() & (1u << 13)) != 0, c.marked);
        // A node without room for the number is an ordinary case: it reads 0 and logs no assert.
        EXPECT_EQ(LinesContaining("Assert in file").size(), before);
    }
    // Two words of four bytes lead to offset 8. The value still there is the second case's
    // 0x01020304, stored with its high byte first.
    const uint8_t* bytes = withField.GetFieldPointer(13) + 8;
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{1, 2, 3, 4})) << "network order";
    withField.GetNodeData()->ResetChanges();
    // Marking is asked for, but the value is already 0x01020304, so nothing counts as changed.
    withField.SetRefNumber(0x01020304, true);
    EXPECT_EQ(withField.GetNodeData()->GetChangedMask() & (1u << 13), 0u) << "an equal value is left as it is";
}

TEST_F(DesignRootTest, ClusterCommsPortIsTheHostOrderWordAtByte226)
{
    // 60005 is 0xEA65, so byte 226 holds 0xEA and byte 227 holds 0x65. A port of 0 is kept and
    // read back as 0, not replaced by the default.
    for (const uint16_t port : {uint16_t{60005}, uint16_t{49152}, uint16_t{0xFFFF}, uint16_t{0}}) {
        CDiscoMsg record;
        record.SetClusterUDPPort(port);
        EXPECT_EQ(record.GetClusterCommsPort(), port);
        EXPECT_EQ(record.Bytes()[226], port >> 8);
        EXPECT_EQ(record.Bytes()[227], port & 0xFF);
    }
    EXPECT_EQ(CDiscoMsg().GetClusterCommsPort(), 60005) << "a new record's port";
}

TEST_F(DesignRootTest, FirstMemberDiscoIsTheLowestAddressOrNothing)
{
    CWorkgroup workgroup;
    CDiscoMsg record;
    // A recognisable serial, to show that a failed lookup does not write to the caller's record.
    record.SetSerialNumber(77);
    EXPECT_FALSE(workgroup.GetFirstMemberDisco(record));
    EXPECT_EQ(record.GetSerialNumber(), 77u) << "left as it was";
    // The higher address is added first, so returning the first member added would give 9 and
    // fail.
    for (const uint32_t host : {9u, 3u}) {
        CDiscoMsg member;
        member.SetIPv4Address(IPv4(kNet | host));
        member.SetSerialNumber(host);
        ASSERT_TRUE(workgroup.AddOrUpdateMember(member));
    }
    EXPECT_TRUE(workgroup.GetFirstMemberDisco(record));
    EXPECT_EQ(record.GetSerialNumber(), 3u);
}

} // namespace

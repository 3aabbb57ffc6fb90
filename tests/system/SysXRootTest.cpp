/*
 * Exercises a root node by sending it hand-built messages and checking which routers, logs and
 * counters react. A fixture builds a fresh root with a local domain for each test. RecordingRouter
 * and TestRoot override the message entry points, so a test sees which commands arrived and, for
 * the root's queues, on which thread. Group membership, group operations and logs are replaced by
 * plain functions that read or fill static lists. Those lists and the discovery tables outlive a
 * single test, so the fixture clears them before the root is made. Tests that start threads poll
 * with a time limit, while the others rely on the root handling messages on the calling thread.
 */
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/ModuleContainers.h"
#include "platform/Thread.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SystemOptions.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace std::chrono_literals;

// Host numbers are OR-ed into the low octet: kNet | 0x10 is 192.0.2.16. Under kMask24 such
// addresses share one cluster, whose number is kNet itself.
constexpr uint32_t kNet = 0xC0000200; // 192.0.2.0

// Polls until the predicate holds. The predicate runs before the clock is looked at, so it is
// tried at least once even with a zero limit, and false means it still failed after the deadline
// had passed.
template <class Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}
constexpr uint32_t kMask24 = 0xFFFFFF00;

// A router that notes the commands it receives instead of handling them.
class RecordingRouter : public CXDomain {
public:
    explicit RecordingRouter(uint32_t address, uint32_t clusterMask = kMask24, bool virtualRouter = false)
        : CXDomain(CProductId(standin::kRouterKind), address & kRouterIdMask, nullptr)
    {
        SetIPv4(IPv4(address));
        SetClusterMask(IPv4(clusterMask));
        if (virtualRouter)
            SetDiscoFlags(GetDiscoFlags() | 0x2);
    }
    // Threads have to stop here, while the overrides and the members they use still exist. Once
    // the base destructor runs, this class's lock and command list are already gone.
    ~RecordingRouter() override { KillThreadAndEvents(); }

    // The base is deliberately not called, so a message ends here and a test sees the root's
    // routing alone, without a router's reaction to it.
    void MessageIn(CXMsg& msg, uint8_t* /*replyBuffer*/) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        commands.push_back(msg.GetCommand());
    }
    // Returns a copy made under the lock, so the caller can go through it while another thread
    // delivers more messages.
    std::vector<uint16_t> Commands() const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return commands;
    }
    size_t Count() const { return Commands().size(); }
    // Counts the call and then lets the real update run, so the flags and counters it maintains
    // still change as usual.
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override
    {
        ++hardwareUpdates;
        CXDomain::UpdateHardware(updateTimeStamp, updateVersions);
    }
    int hardwareUpdates = 0;

    // Gives the router a groups container holding the group records.
    void HoldGroups(std::initializer_list<uint32_t> groups)
    {
        // Builds the two levels router, container, record that RouterOf climbs back up. A failed
        // ASSERT leaves just this helper, not the test that called it, since gtest implements it
        // as a return.
        auto* container = new standin::StandInContainer(kGroupsId);
        ASSERT_TRUE(AddSubNode(container));
        for (const uint32_t g : groups) {
            auto* record = new standin::StandInNode(standin::kGroupKind, g);
            ASSERT_TRUE(container->AddSubNode(record));
        }
    }

    // Tests empty this list directly between cases, without the lock. That holds because those
    // tests start no threads, so messages arrive on the test's own thread.
    std::vector<uint16_t> commands;

private:
    mutable std::mutex m_Lock;
};

// A root that notes what its queue hands it, on which thread.
class TestRoot : public CSysXRoot {
public:
    TestRoot() : CSysXRoot(CProductId(standin::kRootKind), 0, nullptr) {}
    // Stops the root's threads before fromQueue and its lock are destroyed, because a queue thread
    // may still be inside MessageFromQ.
    ~TestRoot() override { KillThreadAndEvents(); }

    // Notes the message first and handles it afterwards. A test that sees the entry therefore
    // knows that handling has begun, not that it has finished.
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override
    {
        {
            // The inner scope gives the lock back before the base handles the message. The mutex
            // is not recursive, so a nested delivery on this thread would deadlock, and a test
            // polling FromQueue would be held up for the whole handling.
            std::lock_guard<std::mutex> guard(m_Lock);
            fromQueue.push_back({msg.GetCommand(), std::this_thread::get_id()});
        }
        CSysXRoot::MessageFromQ(msg, replyBuffer);
    }
    struct Seen {
        uint16_t command;
        std::thread::id thread;
    };
    // Hands out a copy under the lock, because tests poll this from their own thread while a queue
    // thread appends.
    std::vector<Seen> FromQueue() const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return fromQueue;
    }
    std::vector<Seen> fromQueue;

private:
    mutable std::mutex m_Lock;
};

// Records what a root's logs receive.
struct LogRecord {
    RootLogKind kind;
    uint16_t command;
    uint32_t source;
};
// One list for the logs of every kind, so the order in which different logs receive a message can
// be checked too. It lasts for the whole process and is emptied in SetUp.
std::vector<LogRecord>& LoggedMessages()
{
    static std::vector<LogRecord> records;
    return records;
}

class RecordingLog : public IRootLog {
public:
    explicit RecordingLog(RootLogKind kind) : m_Kind(kind) {}
    // The source is kept in the stored form in which it arrives. A test has to pass it through
    // IPv4::FromStored before comparing it with a written address.
    void LogMessage(const CXMsg& msg, uint32_t source, uint32_t /*arg*/) override
    {
        LoggedMessages().push_back({m_Kind, msg.GetCommand(), source});
    }

private:
    RootLogKind m_Kind;
};

// Ignores name and owner: the kind alone tells the records apart in the shared list.
std::unique_ptr<IRootLog> MakeRecordingLog(RootLogKind kind, const std::string& /*name*/, CSysXRoot* /*owner*/)
{
    return std::make_unique<RecordingLog>(kind);
}

// Clusters that are members of a group, for the group walk.
std::vector<uint32_t>& MemberClusters()
{
    static std::vector<uint32_t> clusters;
    return clusters;
}

// Does not look at the group, so the one list answers for whichever group the walk asks about. A
// test that wants different answers has to change the list between sends.
bool HasClusterMember(const CXNode* /*group*/, uint32_t cluster)
{
    for (const uint32_t c : MemberClusters())
        if (c == cluster)
            return true;
    return false;
}

// The discovery object is shared by the whole process, so entries left by one test would steer the
// group walks of the next. Both tables are emptied under its lock.
void ClearMasters()
{
    CDisco& disco = GetDisco();
    CCSLockGuard guard(disco.GetLock(), "test");
    disco.GetPrimaryMasters().clear();
    disco.GetSecondaryMasters().clear();
}

// Enters the primary and secondary master under the same key, in one locked step, so a reader that
// takes the lock cannot find one without the other.
void SetMasters(IPv4 key, IPv4 primary, IPv4 secondary)
{
    CDisco& disco = GetDisco();
    CCSLockGuard guard(disco.GetLock(), "test");
    disco.GetPrimaryMasters()[key] = primary;
    disco.GetSecondaryMasters()[key] = secondary;
}


// What the cluster walks asked of the group records: (record's router, operation, value).
struct GroupCall {
    const CXNode* router;
    std::string operation;
    uint32_t value;
};
std::vector<GroupCall>& GroupCalls()
{
    static std::vector<GroupCall> calls;
    return calls;
}
// Climbs from the record over its groups container to the router. A record without a parent gives
// null instead of a crash.
const CXNode* RouterOf(const CXNode* record)
{
    return record->GetParent() != nullptr ? record->GetParent()->GetParent() : nullptr;
}
// Reports success each time, so the walk under test carries on as if the group record had really
// been changed.
bool RecordCall(const char* operation, CXNode* record, uint32_t value)
{
    GroupCalls().push_back({RouterOf(record), operation, value});
    return true;
}

// Words of a message addressed to one router (level 1) with an operation and optional data.
SysXMsgBuffer RouterMessage(uint32_t routerId, uint16_t command, uint32_t flags = 0)
{
    // The length is in bytes: header, router id and operation are three words of four, hence 12.
    // The mask lets callers pass either a bare host number or a full address.
    return Buffer({Hdr(12, kChain | kOp | flags), routerId & CSysXRoot::kRouterIdMask, SysXMakeOperation(command, 0)});
}

// Has the same three-word shape as a router message. The kGroup flag makes the second word a group
// number instead of a router id.
SysXMsgBuffer GroupMessage(uint32_t group, uint16_t command)
{
    return Buffer({Hdr(12, kChain | kOp | kGroup), group, SysXMakeOperation(command, 0)});
}

// Gives each test a new root with its local domain at 192.0.2.16. The root owns that domain and
// the child routers added to it, so the raw pointers tests hold are good until the root is reset.
class SysXRootTest : public ::testing::Test {
protected:
    // The order matters: shared state is emptied and the services and log maker are installed
    // before the root exists, so whatever its constructor asks for already comes from the
    // recording versions.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        LoggedMessages().clear();
        MemberClusters().clear();
        GroupCalls().clear();
        ClearMasters();
        GetDisco().SetLocalClusterMask(IPv4(kMask24));
        RootGroupServices services;
        services.hasClusterMember = &HasClusterMember;
        SetRootGroupServices(services);
        SetRootLogMaker(&MakeRecordingLog);
        root = std::make_unique<TestRoot>();
        // Host 0x10 is kept clear of the low host numbers that tests give their own routers. The
        // flag makes it a virtual router, and the true passed to SetLocalDomain hands its
        // ownership to the root.
        local = new RecordingRouter(kNet | 0x10, kMask24, true);
        root->SetLocalDomain(local, true);
    }
    // The root goes first, while the log maker and the group services are still installed, so
    // anything its destruction calls still finds them.
    void TearDown() override
    {
        root.reset();
        SetRootLogMaker(nullptr);
        SetRootGroupServices(RootGroupServices{});
        ClearMasters();
    }

    // Makes a router in the local domain's cluster and hands it to the root. It uses EXPECT
    // because ASSERT returns without a value and so cannot stand in a function that returns a
    // pointer.
    RecordingRouter* AddRouter(uint32_t host)
    {
        auto* router = new RecordingRouter(kNet | host);
        EXPECT_TRUE(root->AddRouter(router));
        return router;
    }

    // Takes the buffer by value so that its words stay alive until SendInternal has returned. The
    // result of SendInternal is not checked; tests that care about it call the root directly.
    void Send(SysXMsgBuffer buffer, bool log = true)
    {
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        root->SendInternal(msg, log);
    }

    std::unique_ptr<TestRoot> root;
    RecordingRouter* local = nullptr;
};

TEST_F(SysXRootTest, ConstructionGivesTheRootItsIdentityQueuesAndLock)
{
    EXPECT_EQ(root->GetID(), CSysXRoot::kRootNodeId);
    EXPECT_EQ(root->GetLevel(), 1);
    EXPECT_EQ(root->GetRoot(), root.get());
    EXPECT_EQ(root->GetQueueSize(), CSysXRoot::kDesignQueueSize);
    EXPECT_EQ(root->GetRootQueueCapacity(), CSysXRoot::kRootQueueSize);
    EXPECT_NE(root->GetLock(), nullptr);
    EXPECT_EQ(root->GetCachingLatch(), CSysXRoot::kDefaultCachingLatch);
    // All ones stands for no scene called yet. LogToHistory replaces it with a scene word.
    EXPECT_EQ(root->GetLastScene(), 0xFFFFFFFFu);
    EXPECT_EQ(root->GetAddressPrefix(), "D");
    // Holds although SetUp has already given the root a local domain, so that domain does not
    // count as a child.
    EXPECT_TRUE(root->IsEmpty());
    EXPECT_FALSE(root->HasFlag(CXNode::Cached));
    EXPECT_NE(root->GetHistoryLog(), nullptr);
    EXPECT_NE(root->GetSceneEventLog(), nullptr);
    EXPECT_NE(root->GetEmergencyLog(), nullptr);
}

// The first member of a group is looked for among the nodes associated with
// the local domain's group record, by sub-family.
TEST_F(SysXRootTest, TheFirstNodeOfAGroupIsAMemberOfItsRecord)
{
    local->HoldGroups({5});
    CXParent* groups = local->GetGroupsContainer();
    CXNode* record = groups != nullptr ? groups->GetChild(5) : nullptr;
    ASSERT_NE(record, nullptr);
    standin::StandInNode plain(standin::kDeviceKind, 1);
    standin::StandInNode other(standin::kGroupKind, 2);
    // The order of the two calls matters: without a sub-family the lookup takes the first
    // associated node, which must be this one, while asking for the device kind has to pass over
    // it.
    record->Associate(&other);
    record->Associate(&plain);

    EXPECT_EQ(root->GetFirstNodeFromGroup(5, standin::kDeviceKind), &plain);
    EXPECT_EQ(root->GetFirstNodeFromGroup(5, CXNode::kNoSubFamily), &other);
    EXPECT_EQ(root->GetFirstNodeFromGroup(5, standin::kRouterKind), nullptr);
    EXPECT_EQ(root->GetFirstNodeFromGroup(6, CXNode::kNoSubFamily), nullptr) << "no such group";
    // Both nodes live on the stack, but the record lives on with the local domain until TearDown.
    // They have to be taken out before they go, or the record would keep pointers to dead nodes.
    record->Dissociate(&other);
    record->Dissociate(&plain);
}

// ---- Routing ----------------------------------------------------------------------------

TEST_F(SysXRootTest, GroupMessageReachesRoutersByClusterMembershipAndHeldGroups)
{
    RecordingRouter* a = AddRouter(1);
    RecordingRouter* b = AddRouter(2);
    RecordingRouter* c = AddRouter(3);
    a->HoldGroups({5});
    b->HoldGroups({6});
    c->HoldGroups({5, 6});
    local->HoldGroups({5, 6}); // the records that name the member clusters

    struct Case {
        const char* what;
        uint32_t group;
        bool clusterIsMember;
        size_t a, b, c;
    };
    // The second and fourth cases send to the same group 5. With the cluster as a member, a and c
    // get the message, giving 1, 0, 1. Without it nobody does, although a and c still hold the
    // group.
    const Case cases[] = {
        {"group 0 reaches every router", 0, false, 1, 1, 1},
        {"group 5 reaches the routers that hold it", 5, true, 1, 0, 1},
        {"group 6 reaches the routers that hold it", 6, true, 0, 1, 1},
        {"a cluster not in the group is skipped whole", 5, false, 0, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        a->commands.clear();
        b->commands.clear();
        c->commands.clear();
        MemberClusters().clear();
        if (test.clusterIsMember)
            MemberClusters().push_back(kNet);
        // Only the three routers are counted. What the local domain does with a group message is
        // checked in the test for SysXAction.
        Send(GroupMessage(test.group, SysXDirectLevelLastTP));
        EXPECT_EQ(a->Count(), test.a);
        EXPECT_EQ(b->Count(), test.b);
        EXPECT_EQ(c->Count(), test.c);
    }
}

TEST_F(SysXRootTest, GroupWalkGoesOnAfterTheSameSecondaryMasterTwice)
{
    // Three routers, each a cluster of its own, none of them a member of the
    // group. Discovery names b the secondary master of both a's and c's
    // cluster: skipping a's cluster lands on c, and c's skip finds b again,
    // so the walk goes on after b as if c's cluster had been accepted.
    auto* a = new RecordingRouter(kNet | 0x01, 0xFFFFFFFF);
    auto* b = new RecordingRouter(kNet | 0x02, 0xFFFFFFFF);
    auto* c = new RecordingRouter(kNet | 0x03, 0xFFFFFFFF);
    for (RecordingRouter* r : {a, b, c}) {
        ASSERT_TRUE(root->AddRouter(r));
        r->HoldGroups({5});
    }
    // Emptied again after the routers were added, so that the two entries below are the ones the
    // walk finds.
    ClearMasters();
    SetMasters(IPv4(kNet | 0x01), IPv4(kNet | 0x01), IPv4(kNet | 0x02));
    SetMasters(IPv4(kNet | 0x03), IPv4(kNet | 0x03), IPv4(kNet | 0x02));
    // MemberClusters is still empty from SetUp, so each cluster is refused. The one message that c
    // receives therefore comes from the repeated secondary master, not from membership.
    Send(GroupMessage(5, SysXDirectLevelLastTP));
    EXPECT_EQ(a->Count(), 0u);
    EXPECT_EQ(b->Count(), 0u);
    EXPECT_EQ(c->Count(), 1u);
}

TEST_F(SysXRootTest, ActionToAGroupReachesTheLocalDomainOnly)
{
    RecordingRouter* a = AddRouter(1);
    RecordingRouter* b = AddRouter(2);
    RecordingRouter* c = AddRouter(3);
    for (RecordingRouter* r : {a, b, c})
        r->HoldGroups({5});
    // With this entry, and with each router holding group 5, a level command would reach all
    // three. The zero count below is thus due to the command, not to the group. The local domain
    // gets it without holding the group.
    MemberClusters().push_back(kNet);
    Send(GroupMessage(5, SysXAction));
    EXPECT_EQ(local->Count(), 1u);
    EXPECT_EQ(a->Count() + b->Count() + c->Count(), 0u);
}

TEST_F(SysXRootTest, FirstBrowseFileGoesToTheLocalDomainOnlyOnce)
{
    RecordingRouter* a = AddRouter(1);
    // The message is addressed to router 1, yet the first file record of a root goes to the local
    // domain. IsFileRootSeen turns true with it, which is why the second, identical message leaves
    // the local count at 1.
    Send(RouterMessage(1, SysXUIBrowseFile));
    EXPECT_EQ(local->Count(), 1u);
    EXPECT_TRUE(root->IsFileRootSeen());
    EXPECT_EQ(local->GetID(), 0x000210u); // the RouterId of its own address
    Send(RouterMessage(1, SysXUIBrowseFile));
    EXPECT_EQ(local->Count(), 1u);
    (void)a;
}

TEST_F(SysXRootTest, BrowseRepliesAreUnwrappedAndCounted)
{
    RecordingRouter* router = AddRouter(5);
    // Each counted reply takes one off the three pending and adds one to the cached: pending runs
    // 2, 1, 0 while cached runs 1, 2, 3. The last case carries a command that is not counted, so
    // both stay at 0 and 3.
    root->AddPendingReplies(3);
    struct Case {
        const char* what;
        uint16_t embedded;
        bool addressFollows;
        int64_t pending;
        uint32_t cached;
        size_t asserts;
    };
    const Case cases[] = {
        {"a wrapped browse set counts as cached data", SysXUIBrowseSet, true, 2, 1, 0},
        {"a wrapped browse-set reply counts too", SysXBrowseSetReply, true, 1, 2, 0},
        {"without bit 31 it is reported but still unwrapped", SysXUIBrowseSet, false, 0, 3, 1},
        {"another embedded command is not counted", SysXUIBrowseGet, true, 0, 3, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        router->commands.clear();
        // The assert count keeps growing across cases, so each case compares with its own starting
        // value.
        const size_t assertsBefore = standin::AssertsIn("SysXRoot.cpp");
        // The router's reply about one of its devices, with or without its address.
        std::vector<SysXMsg> inner = {Hdr(16, kChain | kOp), More(0x000205), 7, SysXMakeOperation(test.embedded, 0)};
        // The short form is a header and an operation, 8 bytes, without the chain flag and
        // therefore without an address. It is reported once but counted like the others.
        if (!test.addressFollows)
            inner = {Hdr(8, kOp), SysXMakeOperation(test.embedded, 0)};
        // Four words give 16 bytes and the short form gives 8, so the outer message claims 28 or
        // 20 bytes in all.
        const uint32_t innerBytes = static_cast<uint32_t>(4 * inner.size());
        SysXMsgBuffer buffer =
            Buffer({Hdr(12 + innerBytes, kChain | kOp), 0x000205, SysXMakeOperation(SysXUIBrowseReply, 0)});
        // The inner message starts right behind the outer header, address and operation, which are
        // three words or 12 bytes.
        std::memcpy(reinterpret_cast<uint8_t*>(buffer.data()) + 12, inner.data(), innerBytes);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        root->SendInternal(msg, true);
        EXPECT_EQ(root->GetPendingReplyCount(), test.pending);
        EXPECT_EQ(root->GetCachedReplyCount(), test.cached);
        EXPECT_EQ(standin::AssertsIn("SysXRoot.cpp") - assertsBefore, test.asserts);
        // Without an inner address this test makes no claim about where the reply ends up; it
        // checks the counters and the report alone.
        if (test.addressFollows) {
            ASSERT_EQ(router->Count(), 1u) << "the reply goes to its router";
            // The router sees the embedded command and not SysXUIBrowseReply, which shows that the
            // wrapping was taken off before routing.
            EXPECT_EQ(router->Commands()[0], test.embedded);
        }
    }
}

// A router's reply comes addressed to the router id the request named for
// its answer, this computer's own; the data inside is the router's.
TEST_F(SysXRootTest, ABrowseReplyToTheComputerReachesTheRouterItsDataIsFor)
{
    RecordingRouter* router = AddRouter(5);
    struct Case {
        const char* what;
        std::vector<SysXMsg> inner;
    };
    // Both inner messages begin at router 0x000205, while the outer one names the local domain's
    // id. The second goes one level deeper, to 7, and still has to arrive at the same router.
    const Case cases[] = {
        {"the router's own fields", {Hdr(12, kChain | kOp), 0x000205, SysXMakeOperation(SysXUIBrowseSet, 0x7F8F)}},
        {"a device's fields", {Hdr(16, kChain | kOp), More(0x000205), 7, SysXMakeOperation(SysXUIBrowseSet, 0)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Both lists are emptied, because the check is as much about the local domain receiving
        // nothing as about the router receiving one message.
        router->commands.clear();
        local->commands.clear();
        const uint32_t innerBytes = static_cast<uint32_t>(4 * test.inner.size());
        SysXMsgBuffer buffer = Buffer(
            {Hdr(12 + innerBytes, kChain | kOp), local->GetID(), SysXMakeOperation(SysXUIBrowseReply, 0x7F8F)});
        std::memcpy(reinterpret_cast<uint8_t*>(buffer.data()) + 12, test.inner.data(), innerBytes);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        root->SendInternal(msg, true);
        ASSERT_EQ(router->Count(), 1u);
        EXPECT_EQ(router->Commands()[0], SysXUIBrowseSet);
        EXPECT_EQ(local->Count(), 0u) << "the computer's node keeps its own fields";
    }
}

TEST_F(SysXRootTest, BrowseReplyClaimingMoreThanItsPayloadIsDropped)
{
    // The inner header claims 400 bytes, but three words are there. The outer length of 24 is
    // right: 12 for its own words and 12 for these, which is where the two numbers in the log line
    // come from.
    const uint32_t inner[] = {Hdr(400, kChain | kOp), 0x000205, SysXMakeOperation(SysXUIBrowseSet, 0)};
    SysXMsgBuffer buffer = Buffer({Hdr(24, kChain | kOp), 0x000205, SysXMakeOperation(SysXUIBrowseReply, 0)});
    std::memcpy(reinterpret_cast<uint8_t*>(buffer.data()) + 12, inner, sizeof inner);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    // A dropped message still returns true, so the return value does not tell a caller that
    // anything was delivered. The command below is still the wrapper's, so the message was not
    // unwrapped either.
    EXPECT_TRUE(root->SendInternal(msg, true));
    EXPECT_EQ(msg.GetCommand(), SysXUIBrowseReply);
    EXPECT_EQ(root->GetCachedReplyCount(), 0u);
    EXPECT_FALSE(LinesContaining("browse reply of 400 bytes in a payload of 12").empty());
}

TEST_F(SysXRootTest, OverlongOrOperationlessMessagesAreDropped)
{
    RecordingRouter* a = AddRouter(1);
    // Two words, header and address, with no operation flag: there is nothing for a router to
    // carry out. SendInternal again returns true, and the untouched router shows the drop.
    SysXMsgBuffer buffer = Buffer({Hdr(8, kChain), 0x000201});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_TRUE(root->SendInternal(msg, true));
    EXPECT_EQ(a->Count(), 0u);
}


TEST_F(SysXRootTest, ContainerRecordsOfARouterStayWithThatRouter)
{
    RecordingRouter* a = AddRouter(1);
    struct Case {
        const char* what;
        uint16_t command;
        uint32_t router;
        size_t local, routerCount;
    };
    // The command decides whether the local domain gets a copy: for the same entry of router
    // 0x000201 a file record gives counts 0 and 1, a live set gives 1 and 1. In the last case the
    // entry is the local domain's own, so the router gets nothing.
    const Case cases[] = {
        {"a file record of a router's routing entry goes to that router only", SysXUIBrowseFile, 0x000201, 0, 1},
        {"so does a variable-length field record", SysXBrowseFileVarLenField, 0x000201, 0, 1},
        {"a live change to a router's routing entry reaches the local domain too", SysXUIBrowseSet, 0x000201, 1, 1},
        {"a file record of the local domain's own entry goes to it", SysXUIBrowseFile, 0x000210, 1, 0},
    };
    Send(RouterMessage(0x000210, SysXUIBrowseFile)); // the first file record goes to the local domain anyway
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        local->commands.clear();
        a->commands.clear();
        // Five words, 20 bytes: header, router, the routing-entries container, entry 7 and the
        // operation. More marks an address level that is followed by another.
        Send(Buffer({Hdr(20, kChain | kOp), More(test.router), More(SysXPseudoSubnetRoutingEntries), 7,
                     SysXMakeOperation(test.command, 0)}));
        EXPECT_EQ(local->Count(), test.local);
        EXPECT_EQ(a->Count(), test.routerCount);
    }
}


TEST_F(SysXRootTest, ALocalDomainTheRootDoesNotOwnOutlivesItAndForgetsIt)
{
    // On the stack, and handed over with false, so the root must not delete it. It outlives the
    // root within this test.
    RecordingRouter kept(kNet | 0x20, kMask24, true);
    root->SetLocalDomain(&kept, false);
    EXPECT_EQ(kept.GetRoot(), root.get());
    // Destroyed early so that the node can be looked at afterwards. The reset in TearDown then
    // finds an empty pointer and does nothing.
    root.reset();
    // The parent and both root pointers must be cleared, since they would otherwise point at the
    // destroyed root when this node is used or destroyed.
    EXPECT_EQ(kept.GetParent(), nullptr);
    EXPECT_EQ(kept.GetRoot(), nullptr);
    EXPECT_EQ(kept.GetSystemRoot(), nullptr);
}

// ---- History ----------------------------------------------------------------------------

TEST_F(SysXRootTest, HistoryLogsReceiveByCommand)
{
    AddRouter(1);
    // The user mode decides whether a ping is written to the history. The cases run at the highest
    // level, and the end of the test repeats the ping at a lower one.
    GetApplicationState().SetUserMode(0x10000000);
    struct Case {
        const char* what;
        uint16_t command;
        std::vector<RootLogKind> logs;
    };
    // The expected kinds are in order of arrival, so a level command has to reach the scene events
    // before the history. An empty list means that no log may receive the message.
    const Case cases[] = {
        {"a level command goes to the scene events and the history", SysXDirectLevelLastTP,
         {RootLogKind::SceneEvents, RootLogKind::WorkgroupHistory}},
        {"propagated history is not logged", SysXPropagateHistory, {}},
        {"an emergency command goes to the emergency log only", 75, {RootLogKind::Emergency}},
        {"a ping reaches the history at the highest access level", 128, {RootLogKind::WorkgroupHistory}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LoggedMessages().clear();
        Send(RouterMessage(1, test.command));
        // An ASSERT, because the loop below indexes the logged list by the expected size and would
        // run past its end if fewer had arrived.
        ASSERT_EQ(LoggedMessages().size(), test.logs.size());
        for (size_t i = 0; i < test.logs.size(); ++i)
            EXPECT_EQ(LoggedMessages()[i].kind, test.logs[i]);
    }
    GetApplicationState().SetUserMode(0x100);
    LoggedMessages().clear();
    Send(RouterMessage(1, 128));
    EXPECT_TRUE(LoggedMessages().empty()) << "pings stay out of the history below the highest level";
}

TEST_F(SysXRootTest, MessageIsLoggedOnlyOnceAndSourceGetsTheLocalFirstOctet)
{
    AddRouter(1);
    SysXMsgBuffer buffer = RouterMessage(1, SysXDirectLevelLastTP);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.SetSenderAddress(IPv4(0x00000201).Stored());
    root->LogToHistory(msg);
    root->LogToHistory(msg);
    ASSERT_EQ(LoggedMessages().size(), 2u); // scene events, then the history; the second call adds nothing
    EXPECT_EQ(IPv4::FromStored(LoggedMessages()[1].source).Get(), 0xC0000201u);
    EXPECT_EQ(IPv4::FromStored(msg.GetSenderAddress()).Get(), 0x00000201u) << "the message keeps its source";
}

// The root keeps the scene word of the last scene called and whether it was called here.
TEST_F(SysXRootTest, TheLastSceneCalledIsKeptWithWhereItWasCalled)
{
    // True comes first, so the second round also shows that a later scene replaces both the kept
    // word and the flag.
    for (const bool here : {true, false}) {
        SCOPED_TRACE(here);
        SysXMsgBuffer buffer = Buffer({Hdr(12, kChain | kGroup), More(1), 9});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        // The argument byte reappears unchanged in the scene word: group 9 fills the upper half,
        // 0x23 the next byte and 14 the lowest, giving 0x0009230E.
        msg.AddOperation(SysXMakeOperation(SysXCallSceneLastTP, here ? 0x23 : 0x14));
        msg.SetLocallyOriginated(here);
        root->LogToHistory(msg);
        // Group 9, block 2 scene 3 (or block 1 scene 4), a scene recall (14).
        EXPECT_EQ(root->GetLastScene(), here ? 0x0009230Eu : 0x0009140Eu);
        EXPECT_EQ(root->GetLastSceneFlag(), here);
    }
}

TEST_F(SysXRootTest, ChatIsKeptWithItsSenderARouterOrAnotherPc)
{
    CaptureLog();
    RecordingRouter* a = AddRouter(1);
    struct Case {
        uint32_t from;
        std::string payload;
        const char* text;
    };
    // The explicit lengths count the terminating zero: 6 for the five letters of hello and 10 for
    // the nine characters of the second text. The third passes 3, so its payload ends without one.
    const Case cases[] = {
        {kNet | 0x01u, std::string("hello", 6), "hello"},
        {kNet | 0x77u, std::string("from a PC", 10), "from a PC"},
        // No terminating zero: the text ends with the payload.
        {kNet | 0x77u, std::string("cut", 3), "cut"},
    };
    for (const Case& c : cases) {
        SysXMsgBuffer buffer = Buffer({Hdr(8, kChain), 0x000201});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(SysXUIChat, 0));
        msg.AddOperationData(c.from);
        msg.SetPayload(c.payload.data(), static_cast<uint16_t>(c.payload.size()));
        root->LogToHistory(msg);
    }
    // Taking moves the kept messages out, so the root's own list is empty afterwards, as the last
    // check shows.
    const std::list<CSysXRoot::ChatMessage> kept = root->TakeChatMessages();
    ASSERT_EQ(kept.size(), 3u);
    auto message = kept.begin();
    EXPECT_EQ(message->text, "hello");
    EXPECT_EQ(message->router, a);
    ++message;
    EXPECT_EQ(message->text, "from a PC");
    EXPECT_EQ(message->router, nullptr) << "another PC is no router of the root";
    EXPECT_EQ(message->from, kNet | 0x77u);
    ++message;
    // Pins the first three characters and the absence of a zero, not the exact length of the text.
    EXPECT_EQ(message->text.substr(0, 3), "cut");
    EXPECT_EQ(message->text.find('\0'), std::string::npos);
    EXPECT_TRUE(root->GetChatMessages().empty()) << "taken";
}


TEST_F(SysXRootTest, ClusterWalksVisitTheSiblingsThatHoldTheGroup)
{
    RecordingRouter* a = AddRouter(1);
    RecordingRouter* b = AddRouter(2);
    RecordingRouter* c = AddRouter(3);
    a->SetRouterMemberId(0x111);
    a->HoldGroups({5});
    b->HoldGroups({5});
    c->HoldGroups({6});
    // A new set starts with no services filled in, so hasClusterMember has to be named again
    // beside the recording ones. Creating a group record is left out on purpose, as the adding
    // step below relies on it.
    RootGroupServices services;
    services.hasClusterMember = &HasClusterMember;
    services.retireRouterMember = [](CXNode* g, uint32_t m, bool) { return RecordCall("retire router", g, m); };
    services.retireClusterMember = [](CXNode* g, uint32_t k, bool) { return RecordCall("retire cluster", g, k); };
    services.addRouterMember = [](CXNode* g, uint32_t m, bool) { return RecordCall("add router", g, m); };
    // The members are read from a const record, while the recorder takes a plain pointer for the
    // sake of the other operations. It merely looks up the record's parents, so the cast changes
    // nothing.
    services.applyRouterMembersTo = [](const CXNode* g, CXNode*) { RecordCall("apply", const_cast<CXNode*>(g), 0); };
    SetRootGroupServices(services);

    // b is the only sibling of a with group 5; it has no router member left afterwards.
    root->RemoveRouterFromClusterGroups(a, 5, false);
    ASSERT_EQ(GroupCalls().size(), 2u);
    EXPECT_EQ(GroupCalls()[0].router, b);
    EXPECT_EQ(GroupCalls()[0].operation, "retire router");
    EXPECT_EQ(GroupCalls()[0].value, 0x111u);
    EXPECT_EQ(GroupCalls()[1].operation, "retire cluster");
    EXPECT_EQ(GroupCalls()[1].value, kNet);

    // Adding takes every sibling's record of the number; c has none and no creator is installed.
    GroupCalls().clear();
    auto* record = b->GetGroupsContainer()->GetChild(5);
    root->AddRouterToClusterGroups(a, record, 0);
    ASSERT_EQ(GroupCalls().size(), 1u) << "a itself is skipped";
    EXPECT_EQ(GroupCalls()[0].router, b);

    // The first sibling other than the address's own router lends its members.
    GroupCalls().clear();
    // The target can be null because the recorder ignores its second argument. The check is about
    // which sibling's record is chosen, and a is passed over since the address is its own.
    root->CopyRouterMembersFromClusterSibling(a->GetIPv4(), 5, nullptr);
    ASSERT_EQ(GroupCalls().size(), 1u);
    EXPECT_EQ(GroupCalls()[0].router, b);
    EXPECT_EQ(GroupCalls()[0].operation, "apply");
}


TEST_F(SysXRootTest, LoadFinishedSetsTheToleranceAndEndsTheBuilding)
{
    root->SetFlag(CXNode::Building, true);
    root->LoadFinished();
    EXPECT_FALSE(root->HasFlag(CXNode::Building));
    EXPECT_FALSE(LinesContaining("File load finished!").empty());
    // The lifetime sits on the process-wide local node, not on the root under test, so it is read
    // through GetLocalNode.
    EXPECT_EQ(GetLocalNode().GetDiscoMsg().GetMasterLifetime(), 5u) << "not connected over a VPN";
}

TEST_F(SysXRootTest, OverAVpnLoadFinishedTakesTheStoredToleranceUnclamped)
{
    CUserProfile& profile = GetUserProfile();
    // The profile is shared with other tests, so both values are read first and written back at
    // the end. Where nothing was stored, the defaults 0 and 15 are written back.
    const uint32_t vpn = profile.GetUInt("Connected Over VPN", 0);
    const uint32_t tolerance = profile.GetUInt("Discovery Tolerance", 15);
    struct Case {
        uint32_t vpn;
        uint32_t tolerance;
        uint32_t expected;
    };
    // A nonzero VPN value, 7 as well as 1, takes the stored tolerance as it is, however large or
    // small: 40 stays 40 and 2 stays 2. With 0 the stored 40 is ignored and the lifetime is 5.
    const Case cases[] = {{1, 40, 40}, {1, 2, 2}, {7, 15, 15}, {0, 40, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "VPN " << c.vpn << ", tolerance " << c.tolerance);
        ASSERT_TRUE(profile.SetUInt("Connected Over VPN", c.vpn, false));
        ASSERT_TRUE(profile.SetUInt("Discovery Tolerance", c.tolerance, false));
        root->LoadFinished();
        EXPECT_EQ(GetLocalNode().GetDiscoMsg().GetMasterLifetime(), c.expected);
    }
    profile.SetUInt("Connected Over VPN", vpn, false);
    profile.SetUInt("Discovery Tolerance", tolerance, false);
}

// ---- The registry ---------------------------------------------------------------------------

TEST_F(SysXRootTest, RegistryAddsFindsAndRemovesRouters)
{
    standin::NodeEventRecorder recorder;
    root->AttachObserver(&recorder);
    RecordingRouter* a = AddRouter(1);
    auto* virtualRouter = new RecordingRouter(kNet | 0x40, kMask24, true);
    ASSERT_TRUE(root->AddRouter(virtualRouter));
    EXPECT_EQ(root->GetChildCount(), 1u) << "a virtual router is no child";
    EXPECT_EQ(recorder.Count(CSysXRoot::ONT_AddNode), 2u); // the child and the virtual router

    // The second add is refused and raises no event, so observers do not hear of the same router
    // twice.
    EXPECT_FALSE(root->AddDomain(virtualRouter, &root->GetVirtualRouters())) << "added twice";
    EXPECT_EQ(recorder.Count(CSysXRoot::ONT_AddNode), 2u);

    EXPECT_EQ(root->GetDomain(IPv4(kNet | 0x01)), a);
    EXPECT_EQ(root->GetDomain(IPv4(0x0A000201)), a) << "by RouterId: the first octet does not count";
    EXPECT_EQ(root->GetDomain(IPv4(kNet | 0x40)), virtualRouter);
    EXPECT_EQ(root->GetDomain(IPv4(kNet | 0x10)), local) << "the local domain by its own address";
    EXPECT_EQ(root->GetDomain(IPv4(kNet | 0x99)), nullptr);

    // The lookup by serial goes by the router's own node data. With these two values in place 4711
    // finds a, and 4712 finds nobody.
    a->GetNodeData()->SetFieldU32(2, 0, 0, false);
    a->GetNodeData()->SetFieldU32(2, 1, 4711, false);
    EXPECT_EQ(root->GetDomainBySerial(4711), a);
    EXPECT_EQ(root->GetDomainBySerial(4712), nullptr);

    // Removing takes the router out of the list and tells the observers once. A second removal
    // returns false and stays silent.
    EXPECT_TRUE(root->RemoveDomain(virtualRouter, &root->GetVirtualRouters()));
    EXPECT_EQ(recorder.Count(CSysXRoot::ONT_RemoveNode), 1u);
    EXPECT_FALSE(root->RemoveDomain(virtualRouter, &root->GetVirtualRouters()));
    EXPECT_EQ(recorder.Count(CSysXRoot::ONT_RemoveNode), 1u);
    // The root does not own its virtual routers, so after the removal the test has to delete this
    // one itself.
    delete virtualRouter;
    // The recorder is a local variable and the root lives on until TearDown, so it must be
    // detached before the test returns.
    root->DetachObserver(&recorder);
}

TEST_F(SysXRootTest, DeleteDomainsDeletesChildrenButOnlyEmptiesTheVirtualRouters)
{
    AddRouter(1);
    AddRouter(2);
    // The test keeps ownership through the unique_ptr. It is destroyed at the end of the test,
    // before the root, so the root's list must have let go of it by then.
    auto virtualRouter = std::make_unique<RecordingRouter>(kNet | 0x40, kMask24, true);
    ASSERT_TRUE(root->AddRouter(virtualRouter.get()));
    root->DeleteDomains(root->GetChildList());
    EXPECT_EQ(root->GetChildCount(), 0u);
    // The same call as for the children, but with the list of virtual routers, which is emptied
    // without deleting what it held.
    root->DeleteDomains(&root->GetVirtualRouters());
    EXPECT_EQ(root->GetVirtualRouters().GetCount(), 0u);
    EXPECT_TRUE(IsNodeAlive(virtualRouter.get())) << "virtual routers belong to whoever made them";
}

TEST_F(SysXRootTest, ClusterExistsHonoursMissingRouters)
{
    RecordingRouter* a = AddRouter(1);
    EXPECT_TRUE(root->ClusterExists(IPv4(kNet), true));
    a->ChangeNodeStatus(4, true, 0); // Missing
    // With true, a missing router does not count. The local domain lies in the same cluster and
    // still does not make it exist, as this check shows.
    EXPECT_FALSE(root->ClusterExists(IPv4(kNet), true));
    EXPECT_TRUE(root->ClusterExists(IPv4(kNet), false));
    EXPECT_FALSE(root->ClusterExists(IPv4(0x0A000000), false));
}

TEST_F(SysXRootTest, FirstReachableRouterNeedsPresenceAndIntegrity)
{
    RecordingRouter* a = AddRouter(1);
    RecordingRouter* b = AddRouter(2);
    // Both routers are present but have no integrity set, so neither is reachable yet. Once both
    // have it the first one added wins, and when that one goes missing the search moves on to b.
    EXPECT_EQ(root->GetFirstReachableRouter(), nullptr);
    a->SetIntegrity(5);
    b->SetIntegrity(5);
    EXPECT_EQ(root->GetFirstReachableRouter(), a);
    a->ChangeNodeStatus(4, true, 0); // Missing
    EXPECT_EQ(root->GetFirstReachableRouter(), b);
}

TEST_F(SysXRootTest, UpdateHardwareWithoutChangedChildrenReturnsAtOnce)
{
    RecordingRouter* a = AddRouter(1);
    // Brings the root's count of changed children to zero, which the next line makes sure of
    // before the real check.
    root->EndChildChange();
    ASSERT_EQ(root->GetChangedChildren(), 0u);
    // Marks the router itself without telling the root. UpdateHardware goes by the root's count,
    // so it returns before reaching the router, and the mark is still there afterwards.
    a->SetFlag(CXNode::Modified, true);
    root->UpdateHardware(true, false);
    EXPECT_TRUE(a->HasFlag(CXNode::Modified));
}

TEST_F(SysXRootTest, UpdateHardwareUnderTheRootLockGoesOnWhileItsQueueCannotDrain)
{
    RecordingRouter* a = AddRouter(1);
    // Both levels need an open change: the root's count lets UpdateHardware past its early return,
    // and the router's own mark makes it one of those to update.
    root->BeginChildChange();
    a->BeginChildChange();
    ASSERT_GT(root->GetChangedChildren(), 0u);
    ASSERT_TRUE(a->IsModified());
    root->StartThreads(0);
    root->SetFlag(CXNode::Live, true);
    {
        // The queue's thread needs the root lock for every message: while this
        // thread holds it the queue only grows.
        CCSLockGuard hold(root->GetLock(), "test");
        SysXMsgBuffer buffer = Buffer({Hdr(8, kOp), SysXMakeOperation(123, 0)});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        // Fills the queue to just over a quarter of its size, the level the update has to cope
        // with. The limit of 4000 rounds keeps the loop finite if messages were not queued, and
        // the assertion after it then fails.
        for (int i = 0; i < 4000 && root->GetQueuedCount() <= root->GetQueueSize() / 4; ++i)
            root->MessageIn(msg, nullptr);
        ASSERT_GT(root->GetQueuedCount(), root->GetQueueSize() / 4);
        // Must come back even though the queue cannot get shorter: this thread holds the lock that
        // draining needs, so waiting for it here would not end.
        root->UpdateHardware(true, false);
        EXPECT_EQ(a->hardwareUpdates, 1);
    }
    // Stands outside the block on purpose. The queue can drain only after the guard has released
    // the root lock.
    EXPECT_TRUE(WaitUntil([&] { return root->GetQueuedCount() == 0; }, 30s));
    root->SetFlag(CXNode::Live, false);
}

TEST_F(SysXRootTest, LocalDomainCannotBeDeletedAsAChild)
{
    // The local domain is held beside the child list, so the call is refused and the domain stays
    // with the root.
    EXPECT_FALSE(root->DeleteChildUsingIndex(local->GetID(), 0));
}

// ---- Threads and queues ----------------------------------------------------------------------

TEST_F(SysXRootTest, ObserverRequestsAreHandledAtOnceWithoutARunningThread)
{
    for (const uint16_t command : {uint16_t{123}, uint16_t{124}}) {
        SysXMsgBuffer buffer = Buffer({Hdr(8, kOp), SysXMakeOperation(command, 0)});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        // No thread has been started, so each request is finished before MessageIn returns. That
        // is why the list can be read without waiting.
        root->MessageIn(msg, nullptr);
    }
    const auto seen = root->FromQueue();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(root->GetQueuedCount(), 0u);
}

TEST_F(SysXRootTest, StartedRootQueuesObserverRequestsForItsQueueThread)
{
    root->StartThreads(0);
    ASSERT_TRUE(root->IsThreadRunning());
    EXPECT_TRUE(root->HasRootThread());
    SysXMsgBuffer buffer = Buffer({Hdr(8, kOp), SysXMakeOperation(123, 0)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    root->MessageIn(msg, nullptr);
    // Handling now happens on the queue's thread, so the entry may turn up after MessageIn has
    // returned.
    ASSERT_TRUE(WaitUntil([&] { return root->FromQueue().size() == 1; }, 30s));
    EXPECT_NE(root->FromQueue()[0].thread, std::this_thread::get_id());
    root->KillThreadAndEvents();
    root->KillThreadAndEvents(); // twice is harmless
    EXPECT_FALSE(root->IsThreadRunning());
    EXPECT_FALSE(root->HasRootThread());
}

// The kernel thread ids of this process's threads with the given name.
std::vector<int> ThreadsNamed(const std::string& name)
{
    // Lists the entries of /proc/self/task, one per thread. The names "." and ".." turn into 0
    // with atoi and are skipped, and a directory that cannot be opened gives an empty list.
    std::vector<int> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return ids;
    while (const dirent* entry = readdir(tasks)) {
        const int id = std::atoi(entry->d_name);
        if (id > 0 && platform::GetThreadName(static_cast<uint32_t>(id)) == name)
            ids.push_back(id);
    }
    closedir(tasks);
    return ids;
}

TEST_F(SysXRootTest, RootThreadRunsAtTheHighestPriorityWhereTheProcessMayRaiseIt)
{
    // Whether this process may raise a thread's priority at all.
    int probe = 0;
    // Tried on a thread of its own, so the test's thread keeps its priority. The join makes the
    // result ready to read.
    std::thread([&] { probe = platform::SetCurrentThreadPriority(CSysXRoot::kRootThreadPriority); }).join();
    // When raising is refused the thread stays at nice value 0, so the test passes with or without
    // the right to raise priorities.
    const int expected = probe == 0 ? platform::NiceValueOfPriority(CSysXRoot::kRootThreadPriority) : 0;

    CaptureLog();
    root->StartThreads(0);
    ASSERT_TRUE(root->HasRootThread());
    // Lies outside the range of nice values, so it cannot match by accident if the thread is never
    // found.
    int nice = 1000;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::vector<int> ids = ThreadsNamed("Root");
            // Waits for exactly one thread of that name. The new thread may not have named itself
            // yet, and with two it would be unclear whose priority is read.
            if (ids.size() != 1)
                return false;
            // getpriority can return -1 as a real nice value, so errno is the only sign of failure
            // and has to be cleared before the call.
            errno = 0;
            nice = getpriority(PRIO_PROCESS, static_cast<id_t>(ids[0]));
            return errno == 0 && nice == expected;
        },
        30s));
    EXPECT_EQ(nice, expected);
    root->KillThreadAndEvents();
    // A refusal is logged once for the process, not by every thread refused.
    const size_t refusals = LinesContaining("not applied").size();
    // Zero is allowed after a refusal too, since the one line for the process may already have
    // been written by an earlier attempt, such as the probe above.
    EXPECT_LE(refusals, 1u);
    if (probe == 0) {
        EXPECT_EQ(refusals, 0u);
    }
}

TEST_F(SysXRootTest, RootQueueIsDrainedByTheRootThreadOrAtOnceWithoutIt)
{
    SysXMsgBuffer buffer = Buffer({Hdr(8, kOp | SYSX_HDR_SEND_INTERNAL), SysXMakeOperation(SysXUIBrowseGet, 0)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    root->QueueMessage(msg);
    // Handled on the calling thread, so no wait is needed. The same message is then queued again
    // with the Root thread running and has to turn up there.
    EXPECT_EQ(root->FromQueue().size(), 1u) << "no Root thread: handled at once";

    root->StartThreads(0);
    root->QueueMessage(msg);
    ASSERT_TRUE(WaitUntil([&] { return root->FromQueue().size() == 2; }, 30s));
    EXPECT_NE(root->FromQueue()[1].thread, std::this_thread::get_id());
    EXPECT_EQ(root->GetRootQueueCount(), 0u);
}

TEST_F(SysXRootTest, ClosingARootTellsTheRoutersThatAnOnlineComputerGoesOffline)
{
    CXDomain& pc = GetLocalNode();
    // The local node is shared by the whole process, so its Live flag and discovery flags are
    // saved here and put back after the loop.
    const bool wasLive = pc.HasFlag(CXNode::Live);
    const uint32_t flags = pc.GetDiscoFlags();
    const uint32_t offline = 1u << DiscoFlags::kOffline;
    const struct {
        bool online;
        bool offlineAfter;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.online);
        auto closing = std::make_unique<TestRoot>();
        closing->SetLocalDomain(&pc, false);
        pc.SetFlag(CXNode::Live, c.online);
        // The offline bit is cleared before each round, so finding it set afterwards can only come
        // from the closing.
        pc.SetDiscoFlags(flags & ~offline);
        // Called directly so that the root can still be examined after closing. The unique_ptr
        // then runs the real destructor on the same object, so closing has to bear being done
        // twice.
        closing->DestructorHelper(false);
        EXPECT_EQ((pc.GetDiscoFlags() & offline) != 0, c.offlineAfter);
        EXPECT_EQ(closing->GetLocalDomain(), nullptr);
        EXPECT_NE(pc.GetRoot(), closing.get()) << "the local node outlives the root";
    }
    pc.SetFlag(CXNode::Live, wasLive);
    pc.SetDiscoFlags(flags);
}

TEST_F(SysXRootTest, DesignOnlyWorkgroupStartsNoThread)
{
    // Set before StartThreads, which then starts neither the queue thread nor the Root thread and
    // reports this with a single assert. The address prefix also changes from D to T.
    root->GetWorkgroup().SetFlag(CXNode::DesignOnly, true);
    const size_t before = standin::AssertsIn("SysXRoot.cpp");
    root->StartThreads(0);
    EXPECT_FALSE(root->IsThreadRunning());
    EXPECT_FALSE(root->HasRootThread());
    EXPECT_EQ(standin::AssertsIn("SysXRoot.cpp"), before + 1);
    EXPECT_EQ(root->GetAddressPrefix(), "T");
}

TEST_F(SysXRootTest, StartedRootRunsItsThreadsWhileItsRoutersStayPassive)
{
    RecordingRouter* a = AddRouter(1);
    RecordingRouter* b = AddRouter(2);
    RecordingRouter* c = AddRouter(3);
    // The routers are already children at this point, so starting the root would be the occasion
    // on which their threads could start too.
    root->StartThreads(0);
    EXPECT_TRUE(root->IsThreadRunning());
    EXPECT_TRUE(root->HasRootThread());
    // Routers in the program are images of the real ones: they work on their callers' threads.
    for (RecordingRouter* r : {a, b, c})
        EXPECT_FALSE(r->IsThreadRunning());
    root->KillThreadAndEvents();
    EXPECT_FALSE(root->IsThreadRunning());
    EXPECT_FALSE(root->HasRootThread());
}

} // namespace

// ---- Changes applied ----------------------------------------------------------------------

TEST_F(SysXRootTest, ChangesAppliedConsumeThePendingEditsAndSendTheLocalDomain)
{
    // The pending flag and the lists of group numbers are process-wide, not part of the root. One
    // entry goes into each list so that the checks below show each one being emptied.
    SetChangesPending(true);
    AddGroupNumberOnce(RetiredGroups, 5);
    AddGroupNumberOnce(ChangedLogicGroups, 7);
    AddChangedGroupNumber(GetChangedGroupNumbers(), 3);

    root->NotifyChangesHaveBeenApplied(false);

    // Consumed even though the local domain has no logic containers to recompute.
    EXPECT_FALSE(IsChangesPending());
    EXPECT_TRUE(RetiredGroups.empty());
    EXPECT_TRUE(ChangedLogicGroups.empty());
    EXPECT_TRUE(GetChangedGroupNumbers().empty());
    // The sending shows up as one UpdateHardware call on the local domain. The second round, with
    // nothing pending, raises it to 2, so sending does not depend on pending edits.
    EXPECT_EQ(local->hardwareUpdates, 1);

    // Nothing pending: the changes are still sent.
    root->NotifyChangesHaveBeenApplied(false);
    EXPECT_EQ(local->hardwareUpdates, 2);
}

TEST_F(SysXRootTest, ChangesAppliedClearTheSyncVerificationRequestOnlyForTheTopUser)
{
    struct Case {
        uint32_t userMode;
        uint32_t morePreferences;
        bool cleared;
    };
    // The mode and preferences are shared by the process, so they are kept here and restored after
    // the loop.
    const uint32_t mode = GetApplicationState().GetUserMode();
    const uint32_t more = GetSystemOptions().GetMorePreferences();
    // Clearing needs both the highest user level and bit 0x8000 of the preferences; the second and
    // third cases each lack one of them.
    for (const Case& c : {Case{kUserLevelHighest, 0x8000, true}, Case{kUserLevelHighest, 0, false},
                          Case{0x8000000, 0x8000, false}}) {
        GetApplicationState().SetUserMode(c.userMode);
        GetSystemOptions().SetMorePreferences(c.morePreferences);
        // Set again in each round, because the first case clears it and the later ones must start
        // with the request standing.
        GetApplicationState().SetOptionBitsTo(kOptionSyncVerifyRequested, true);
        // The return value tells whether the request was cleared, so it has to be the opposite of
        // the flag read on the next line.
        EXPECT_EQ(root->NotifyChangesHaveBeenApplied(false), c.cleared) << c.userMode << " " << c.morePreferences;
        EXPECT_EQ(GetApplicationState().IsSyncVerifyRequested(), !c.cleared);
    }
    GetApplicationState().SetOptionBitsTo(kOptionSyncVerifyRequested, false);
    GetApplicationState().SetUserMode(mode);
    GetSystemOptions().SetMorePreferences(more);
}

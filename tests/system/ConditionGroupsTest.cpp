/*
 * Tests how the root takes routers out of, and puts them into, the groups linked by conditions,
 * sequences, routing entries and schedules, both step by step and as the whole CleanGroups run.
 * The design's logic is replaced by three free functions that answer from g_logic and note what
 * they were asked. A subnet under each router says which groups that router uses or references.
 * The tests set these answers and the changed states, run a step, and compare the router lists,
 * the noted questions and the log lines. Two tests also use threads to show which locks a step
 * takes or leaves free. The replaced services are process-wide, so SetUp and TearDown must run in
 * pairs.
 */
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/ModuleContainers.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/SysXMessageNames.h"
#include "model/XNode.h"
#include "platform/Thread.h"
#include "system/RootServices.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace groupstest;
using namespace std::chrono_literals;


// What the design's logic containers answer, and what they were asked.
struct LogicAnswers {
    // Both containers belong to the bed's tree. They are null until AddLogicContainers makes them.
    CXNode* routings = nullptr;
    CXNode* schedules = nullptr;
    std::vector<GroupLinkRecord> routingLinks;
    std::vector<GroupLinkRecord> scheduleLinks;
    std::vector<EventLinkSequence> sequences;
    // Zero means that the sequences are up to date; with 1 the root asks for them to be
    // recalculated.
    uint32_t sequenceState = 0;
    // (container, rebuild) per group-links question; recalculate per sequences question.
    std::vector<std::pair<CXNode*, bool>> linkQuestions;
    std::vector<bool> sequenceQuestions;
};
// Global because the services are free functions with no object to keep their state in. It has no
// lock, so a test that uses threads reads the questions after the calling thread has ended.
LogicAnswers g_logic;

// Ignores which groups were asked about and returns all the links set by the test. The question is
// noted first, so it counts even when there are no links.
void GroupLinks(CXNode* container, bool rebuild, const std::vector<uint32_t>& /*groups*/,
                std::vector<GroupLinkRecord>& out)
{
    g_logic.linkQuestions.emplace_back(container, rebuild);
    // The address tells the containers apart: anything but the routing-entry container gets the
    // schedule links.
    const auto& links = container == g_logic.routings ? g_logic.routingLinks : g_logic.scheduleLinks;
    out.insert(out.end(), links.begin(), links.end());
}

void GroupSequences(CXNode* /*routings*/, const std::vector<uint32_t>& /*groups*/, bool recalculate,
                    std::vector<EventLinkSequence>& out)
{
    // The recalculate argument is what the root made of SequenceState, so noting it shows that
    // decision.
    g_logic.sequenceQuestions.push_back(recalculate);
    out.insert(out.end(), g_logic.sequences.begin(), g_logic.sequences.end());
}

uint32_t SequenceState(const CXNode* /*routings*/)
{
    return g_logic.sequenceState;
}

EventLinkSequence Sequence(const std::vector<uint32_t>& groups)
{
    EventLinkSequence sequence;
    // The group number goes into the upper 16 bits of an element: group 40 becomes 0x00280000.
    for (const uint32_t group : groups)
        sequence.emplace_back(group << 16, true);
    return sequence;
}

void ForgetPendingChanges()
{
    // These lists belong to the process and not to the bed, so what one test leaves pending would
    // reach the next.
    GetChangedGroupNumbers().clear();
    RetiredGroups.clear();
    RoutersToReceiveLogic.clear();
    RoutersToPrune.clear();
    SetChangesPending(false);
}

class ConditionGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_SavedGroups = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
        m_SavedLogic = GetRootLogicServices();
        m_SavedDesign = CSysXRoot::GetDesignServices();
        // Starts from a copy of the present services, so that those not replaced here go on
        // working as before.
        RootLogicServices logic = m_SavedLogic;
        logic.groupLinks = &GroupLinks;
        logic.groupSequences = &GroupSequences;
        logic.conditionSequencesOfGroup = nullptr;
        SetRootLogicServices(logic);
        CSysXRoot::DesignServices design = m_SavedDesign;
        design.groupSequenceState = &SequenceState;
        CSysXRoot::SetDesignServices(design);
        // Drops the answers of the test before, with container pointers into a bed that is gone.
        g_logic = LogicAnswers{};

        bed = std::make_unique<GroupsBed>();
        for (CXDomain* router : {bed->routerA, bed->routerB, bed->routerC}) {
            auto* subnet = new GroupSubnet();
            // The tree takes the subnet over. The pointer kept beside it lets a test change the
            // subnet's lists later.
            EXPECT_TRUE(router->AddSubNode(subnet));
            subnets.push_back(subnet);
        }
        DiagnosticsFeatureEntry entry = m_SavedGroups;
        entry.enabled = 1;
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask = 0xFFFFFFFF;
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, entry);
        // Comes after the bed and the subnets are made, so that changes noted while building them
        // are dropped too.
        ForgetPendingChanges();
        CaptureLog();
    }
    void TearDown() override
    {
        // A live root may make callers wait for its queue, so the flag goes off before the bed is
        // taken down, also after a test that ended early.
        if (bed)
            bed->root->SetFlag(CXNode::Live, false);
        bed.reset();
        ForgetPendingChanges();
        // The services go back once the bed that calls them is gone.
        SetRootLogicServices(m_SavedLogic);
        CSysXRoot::SetDesignServices(m_SavedDesign);
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_SavedGroups);
    }

    // The design's routing-entry, schedule and condition containers.
    void AddLogicContainers(bool routings = true, bool schedules = true)
    {
        if (routings) {
            auto* container = new standin::Branch(CXDomain::kRoutingsId);
            ASSERT_TRUE(bed->local->AddSubNode(container));
            // Kept so that GroupLinks can tell which container it is asked about.
            g_logic.routings = container;
        }
        if (schedules) {
            auto* container = new standin::Branch(CXDomain::kSchedulerId);
            ASSERT_TRUE(bed->local->AddSubNode(container));
            g_logic.schedules = container;
        }
        // Made in every case, so that a test which leaves out another container differs in that
        // one alone.
        ASSERT_TRUE(bed->local->AddSubNode(new standin::Branch(CXDomain::kConditionsId)));
    }

    void DesignRecords(std::initializer_list<uint32_t> numbers)
    {
        for (const uint32_t number : numbers)
            ASSERT_NE(bed->localGroups->FindOrAddGroup(number, false), nullptr);
    }
    static void SetMissing(CXDomain* router, bool missing)
    {
        router->WriteNodeStatus(missing ? CXDomain::kStatusMissing : 0, 0);
    }
    // The clean-up's own lines, in order.
    static std::vector<std::string> CleanLines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : TestReader().Lines()) {
            // A find from the end limited to position 0 tests for a prefix. It takes the opening
            // line, the lines of the steps and the closing time.
            if (line.rfind("CleanGroups", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
    // Queues more than a quarter of the root's capacity, which no thread drains.
    std::unique_ptr<GroupsBed> bed;
    // In the order of the routers: 0 is under A, 1 under B and 2 under C.
    std::vector<GroupSubnet*> subnets;
    DiagnosticsFeatureEntry m_SavedGroups;
    RootLogicServices m_SavedLogic;
    CSysXRoot::DesignServices m_SavedDesign;
};

const std::vector<uint32_t> kNone;

// ---- The clean-up ----------------------------------------------------------------------------------

TEST_F(ConditionGroupsTest, WithoutBothLogicContainersTheCleanUpOnlyEmptiesTheMap)
{
    struct Case {
        const char* what;
        bool routings;
        bool schedules;
    };
    // Each container is also left out alone, which shows that one of them is not enough.
    const Case cases[] = {{"no containers", false, false},
                          {"no schedule container", true, false},
                          {"no routing-entry container", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a bed of its own, since containers added for one case would still be
        // there in the next.
        TearDown();
        SetUp();
        AddLogicContainers(c.routings, c.schedules);
        CSysXRoot::GroupClusterVariants& variants = bed->root->LookupNodeMap(5);
        // Two variants make the map visibly filled, so that finding it empty afterwards means
        // something.
        variants.resize(2);

        bed->root->CleanGroups();

        const std::vector<std::string> lines = CleanLines();
        // Two lines are the opening and the time. A step that ran would have added its own between
        // them.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "CleanGroups");
        EXPECT_EQ(lines[1].rfind("CleanGroups took ", 0), 0u);
        // The ending is 13 characters long with its space. The number before it varies from run to
        // run and is not compared.
        EXPECT_EQ(lines[1].substr(lines[1].size() - 13), " microseconds");
        EXPECT_TRUE(bed->root->LookupNodeMap(5).empty());
        // The run stops before it asks the logic anything.
        EXPECT_TRUE(g_logic.linkQuestions.empty());
        EXPECT_TRUE(g_logic.sequenceQuestions.empty());
    }
}

TEST_F(ConditionGroupsTest, TheCleanUpRunsItsStepsInOrderAndMakesTheMemberships)
{
    AddLogicContainers();
    DesignRecords({20, 30, 31, 40, 41, 50, 51});
    // A references group 20 through its conditions and uses 30 and 41; the
    // routing entries link 30 to 31, the schedules 50 to 51; a sequence runs 40 -> 41.
    subnets[0]->referenced = {20};
    // The subnet's list is what A uses. The two calls that follow turn it into membership records.
    subnets[0]->inGroups = {30, 41};
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(30, true, 1));
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(41, true, 1));
    // State 1 has A's references computed afresh before the additions. This is how group 20 is
    // found.
    bed->routerA->SetLogicChanged(1);
    // Of the two links just the first concerns A: it is in 30 and so must join 31, but it is not
    // in 50 and so must stay out of 51.
    g_logic.routingLinks = {{30, {31}}};
    g_logic.scheduleLinks = {{50, {51}}};
    g_logic.sequences = {Sequence({40, 41})};
    // Called again here so that the comparison starts with the lines of the clean-up itself.
    CaptureLog();

    bed->root->CleanGroups();

    // All removals come before the first addition. In the other order, a removal could take away a
    // membership that had just been made.
    const std::vector<std::string> expected = {
        "CleanGroups",
        "CleanGroups -> RemoveRoutersFromConditionGroups",
        "CleanGroups -> RemoveRoutersFromSequenceGroups",
        "CleanGroups -> Events - RemoveRoutersFromEventBaseConditionGroups",
        "CleanGroups -> Schedules - RemoveRoutersFromEventBaseConditionGroups",
        "CleanGroups -> AddRoutersToConditionGroups",
        "CleanGroups -> AddRoutersToSequenceGroups",
        "CleanGroups -> Events - CalculateEventBaseGroupAndConditions",
        "CleanGroups -> Events - AddRoutersToEventBaseConditionGroups",
        "CleanGroups -> Schedules - CalculateEventBaseGroupAndConditions",
        "CleanGroups -> Schedules - AddRoutersToEventBaseConditionGroups",
    };
    std::vector<std::string> lines = CleanLines();
    // One line more than the steps: the closing time, checked by its beginning and then taken off.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines.back().rfind("CleanGroups took ", 0), 0u);
    lines.pop_back();
    EXPECT_EQ(lines, expected);

    // The current links for the removal, rebuilt ones for the addition.
    const std::vector<std::pair<CXNode*, bool>> questions = {
        {g_logic.routings, false}, {g_logic.schedules, false}, {g_logic.routings, true}, {g_logic.schedules, true}};
    EXPECT_EQ(g_logic.linkQuestions, questions);
    // Sequences are asked for twice, once for the removal and once for the addition, without
    // recalculation since the state is 0.
    EXPECT_EQ(g_logic.sequenceQuestions, (std::vector<bool>{false, false}));

    EXPECT_EQ(Routers(bed->groupsA, 20), std::vector<uint32_t>{kMemberA}) << "condition group";
    EXPECT_EQ(Routers(bed->groupsA, 31), std::vector<uint32_t>{kMemberA}) << "routing-entry link";
    EXPECT_FALSE(bed->groupsA->GetGroup(51) != nullptr) << "A is no member of 50";
    // A uses 41, the end of the sequence, and becomes a member of 40, which comes before it.
    EXPECT_EQ(Routers(bed->groupsA, 40), std::vector<uint32_t>{kMemberA}) << "sequence";
    // The run uses the changed state up, so a second one would not compute the references again.
    EXPECT_EQ(bed->routerA->GetLogicChanged(), 0);
    EXPECT_EQ(AllAsserts(), 0u);
}

// ---- The walks over the routers ----------------------------------------------------------------------

TEST_F(ConditionGroupsTest, ChangedStatesAreReadFromThePresentRoutersOnly)
{
    struct Case {
        const char* what;
        int a, b, c;
        bool cMissing;
        uint32_t expected;
    };
    // The answer is the highest state among the routers present: 1, 0 and 2 give 2, and with C
    // missing the same states give 1.
    const Case cases[] = {
        {"nothing changed", 0, 0, 0, false, 0},
        {"one changed", 0, 1, 0, false, 1},
        {"one to recompute with removal", 1, 0, 2, false, 2},
        {"the missing router's state is skipped", 1, 0, 2, true, 1},
        {"only the missing router changed", 0, 0, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bed->routerA->SetLogicChanged(c.a);
        bed->routerB->SetLogicChanged(c.b);
        bed->routerC->SetLogicChanged(c.c);
        // Set in both directions, so that a router missing in one case is back in the next.
        SetMissing(bed->routerC, c.cMissing);
        EXPECT_EQ(bed->root->AreRoutersConditionsGroupsChanged(), c.expected);
    }
}

TEST_F(ConditionGroupsTest, ConditionGroupsAreRecomputedForTheChangedRouters)
{
    DesignRecords({21, 22, 23});
    subnets[0]->referenced = {21};
    subnets[1]->referenced = {21};
    bed->root->CalculateRoutersConditionGroups();
    EXPECT_EQ(bed->routerA->GetReferencedGroups(), std::vector<uint32_t>{21});
    bed->root->AddRoutersToConditionGroups();
    // A's record lists B as well, since both routers are in one cluster and reference the same
    // group.
    ASSERT_EQ(Routers(bed->groupsA, 21), (std::vector<uint32_t>{kMemberA, kMemberB}));

    // Only A is to be recomputed with removal.
    bed->routerA->SetLogicChanged(2);
    // State 2 allows removal. A has it and leaves the group, while B's own state keeps B in.
    bed->root->RemoveRoutersFromConditionGroups();
    EXPECT_EQ(Routers(bed->groupsA, 21), std::vector<uint32_t>{kMemberB});
    // The design's state covers them all.
    bed->local->SetLogicChanged(2);
    // The 2 on the design counts for all routers, so B now leaves although its own state was not
    // set.
    bed->root->RemoveRoutersFromConditionGroups();
    EXPECT_EQ(Routers(bed->groupsB, 21), kNone);

    // The additions refresh the changed routers' references first.
    bed->local->SetLogicChanged(0);
    bed->routerA->SetLogicChanged(1);
    // A and C both have new references, but A alone is marked as changed.
    subnets[0]->referenced = {23};
    subnets[2]->referenced = {22};
    bed->root->AddRoutersToConditionGroups();
    EXPECT_EQ(Routers(bed->groupsA, 23), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(bed->groupsC->GetGroup(22), nullptr) << "C has not changed: its old references stand";
    EXPECT_EQ(bed->routerA->GetLogicChanged(), 0);
    // A changed design refreshes C's references without a mark on C, so group 22 is found now.
    bed->local->SetLogicChanged(1);
    bed->root->AddRoutersToConditionGroups();
    EXPECT_EQ(Routers(bed->groupsC, 22), std::vector<uint32_t>{kMemberC});
    EXPECT_EQ(bed->local->GetLogicChanged(), 0);
}

TEST_F(ConditionGroupsTest, EventBaseLinksSkipTheMissingRouters)
{
    DesignRecords({30, 31});
    subnets[0]->inGroups = {30};
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(30, true, 1));
    const std::vector<GroupLinkRecord> links = {{30, {31}}};

    // A missing router is passed over in both directions: it joins no group here, and below it
    // keeps the membership it has.
    SetMissing(bed->routerA, true);
    bed->root->AddRoutersToEventBaseConditionGroups(links);
    EXPECT_EQ(bed->groupsA->GetGroup(31), nullptr);
    SetMissing(bed->routerA, false);
    bed->root->AddRoutersToEventBaseConditionGroups(links);
    EXPECT_EQ(Routers(bed->groupsA, 31), std::vector<uint32_t>{kMemberA});

    SetMissing(bed->routerA, true);
    bed->root->RemoveRoutersFromEventBaseConditionGroups(links);
    // The same call takes A out as soon as it is present again, so the missing state alone kept it
    // in.
    EXPECT_EQ(Routers(bed->groupsA, 31), std::vector<uint32_t>{kMemberA});
    SetMissing(bed->routerA, false);
    bed->root->RemoveRoutersFromEventBaseConditionGroups(links);
    EXPECT_EQ(Routers(bed->groupsA, 31), kNone);
}

TEST_F(ConditionGroupsTest, SequenceGroupsAreLeftOnlyWhenThereIsASequence)
{
    AddLogicContainers();
    DesignRecords({41});
    subnets[0]->inGroups = {41};
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(41, true, 1));
    // The record stays but nothing under A uses 41 any more, which leaves A free to be taken out.
    subnets[0]->inGroups.clear();

    // No sequence: no lock is taken, so another thread's hold does not stop it.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        // The lock has to be held by another thread, since a lock that lets its owner in again
        // would prove nothing.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "ConditionGroupsTest");
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // Runs on a thread of its own, so that a call stuck on the lock shows as a time-out and not as
    // a hanging test.
    auto run = std::async(std::launch::async, [&] { bed->root->RemoveRoutersFromSequenceGroups(); });
    const bool finished = run.wait_for(30s) == std::future_status::ready;
    // The lock is released before the result is judged. A stuck call can then finish, and
    // run.get() returns in either case.
    release.set_value();
    holder.join();
    run.get();
    EXPECT_TRUE(finished);
    EXPECT_EQ(Routers(bed->groupsA, 41), std::vector<uint32_t>{kMemberA});

    // The same call with a sequence does take A out, so the empty answer was the reason before.
    g_logic.sequences = {Sequence({40, 41})};
    bed->root->RemoveRoutersFromSequenceGroups();
    EXPECT_EQ(Routers(bed->groupsA, 41), kNone);
    EXPECT_EQ(g_logic.sequenceQuestions, (std::vector<bool>{false, false}));
}

TEST_F(ConditionGroupsTest, SequenceGroupsAreAddedWithTheSequencesRecalculatedWhenStale)
{
    bed->root->AddRoutersToSequenceGroups();
    EXPECT_TRUE(g_logic.sequenceQuestions.empty()) << "no routing-entry container";

    AddLogicContainers();
    DesignRecords({40, 41});
    // A is entered straight into its record of 41, without a subnet that uses the group. The
    // record is enough for the sequence to bring A into 40.
    bed->groupsA->FindOrAddGroup(41, false)->AddRouterMember(NetU32(kMemberA).Stored(), false);
    g_logic.sequences = {Sequence({40, 41})};
    // Any state but the 0 of a fresh fixture is needed here to make the root ask for a
    // recalculation.
    g_logic.sequenceState = 1;
    bed->root->AddRoutersToSequenceGroups();
    EXPECT_EQ(g_logic.sequenceQuestions, std::vector<bool>{true});
    EXPECT_EQ(Routers(bed->groupsA, 40), std::vector<uint32_t>{kMemberA});
}

// A live root whose queue is over a quarter full: the wait holds no lock, and
// a caller that holds one does not wait at all.
TEST_F(ConditionGroupsTest, TheQueueWaitNeverHoldsTheLocks)
{
    AddLogicContainers();
    g_logic.sequences = {Sequence({40, 41})};
    CSysXRoot* root = bed->root;
    root->StartThreads(0);
    ASSERT_TRUE(root->IsThreadRunning());
    // The wait for the queue concerns a live root, so without this flag the test would not reach
    // it.
    root->SetFlag(CXNode::Live, true);

    // The queue's thread needs the root lock for every message: while the
    // blocker holds it the queue stays more than a quarter full.
    std::promise<void> filled;
    std::promise<void> release;
    std::thread blocker([&, done = release.get_future()]() mutable {
        CCSLockGuard held(root->GetLock(), "ConditionGroupsTest");
        SysXMsgBuffer buffer = Buffer({Hdr(8, kOp), SysXMakeOperation(123, 0)});
        CXMsg msg;
        if (msg.ChangeTree(buffer.data(), false)) {
            // Stops as soon as the count is past a quarter: with a size of 1000 that is at 251. It
            // goes by the count, since the queue's thread may already have taken a message. The
            // 4000 tries bound the loop, and the qualified call goes straight to the base class.
            for (int i = 0; i < 4000 && root->GetQueuedCount() <= root->GetQueueSize() / 4; ++i)
                root->CXQueue::MessageIn(msg, nullptr);
        }
        // Signalled while the root lock is still held, so the queue cannot drain before the test
        // lets go.
        filled.set_value();
        done.wait();
    });
    filled.get_future().wait();
    ASSERT_GT(root->GetQueuedCount(), root->GetQueueSize() / 4);

    {
        // A caller that holds the global lock goes on at once.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "ConditionGroupsTest");
        // The queue is still blocked at this point. A wait here would not end, as the release
        // comes later on this same thread. The block then frees the global lock for the checks
        // below.
        root->AddRoutersToSequenceGroups();
    }

    std::atomic<bool> done{false};
    // The thread's kernel id, and 0 until it has started.
    std::atomic<uint32_t> waiting{0};
    std::thread waiter([&] {
        waiting = platform::CurrentThreadId();
        root->AddRoutersToSequenceGroups();
        done = true;
    });
    // The caller has come to a wait; a caller that went on would be gone.
    WaitUntil([&] { return waiting != 0 && ThreadIsAsleep(waiting); });
    EXPECT_FALSE(done) << "the caller without locks waits for the queue";
    // Taking the global lock from a third thread shows that the waiting caller does not hold it.
    auto lockable = std::async(std::launch::async, [&] {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "ConditionGroupsTest");
        return true;
    });
    EXPECT_EQ(lockable.wait_for(30s), std::future_status::ready) << "the global lock stays free while it waits";
    // Lets the blocker drop the root lock, so that the queue's thread can work off the messages.
    release.set_value();
    blocker.join();
    EXPECT_TRUE(WaitUntil([&] { return done.load(); })) << "the wait ends once the queue has drained";
    // A caller that still waits is let go by ending the live state, or the join would hang instead
    // of reporting the failure.
    if (!done)
        root->SetFlag(CXNode::Live, false);
    waiter.join();
    lockable.get();
    // The live state ends before the threads are stopped.
    root->SetFlag(CXNode::Live, false);
    root->KillThreadAndEvents();
    // One question from the caller that held the lock and one from the caller that waited: both
    // went on to do the work.
    EXPECT_EQ(g_logic.sequenceQuestions.size(), 2u);
}

} // namespace

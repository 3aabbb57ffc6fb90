/*
 * Checks how the root hands out routing entries, schedules and conditions from the design in the
 * local domain to three simulated routers, A, B and C. The tests put records into the design, run
 * one of the root's rebuild, copy, add or prune operations and compare which routers hold each id,
 * written as a string such as "AC". Group membership decides most results, and it comes from two
 * sources: the design's own record of a group and the record in each router. The sets of routers
 * to serve or prune, the changed group numbers, the progress and the log are global, so the
 * fixture resets them around each test.
 */
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/tables/ModuleContainers.h"
#include "logic/Conditions.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "settings/ProgressInfo.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/DistributionTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace distributiontest;
using groupstest::kAddressA;
using groupstest::kAddressB;
using groupstest::kAddressC;
using groupstest::kMemberA;
using groupstest::kMemberB;
using groupstest::kMemberC;

// The bytes read from the top: CB is 203, 00 is 0, 71 is 113 and 0A is 10. No router of the bed
// has this address, so a lookup of it must fail.
constexpr uint32_t kAbsentRouter = 0xCB00710A; // 203.0.113.10

// The count grows through a test until CaptureLog() is called again, so a second expected report
// shows as 2, not 1.
size_t RootAsserts()
{
    return standin::AssertsIn("SysXRoot_distribution");
}

// Counts the reports made by the routers' side of the distribution. The root's are counted apart,
// so a test can tell which side noticed a bad argument.
size_t RouterAsserts()
{
    return standin::AssertsIn("XDomain_logic");
}

// RoutersToPrune and RoutersToReceiveLogic hold addresses in the form IPv4 stores them, while the
// test constants are plain host values. Each address put into or compared with those sets goes
// through here.
uint32_t Stored(uint32_t host)
{
    return IPv4(host).Stored();
}

// These globals outlive a test. A router left in RoutersToPrune would turn the next test's "prune
// all" into "prune that one", because an empty set stands for all routers there.
void ClearPipeline()
{
    RoutersToReceiveLogic.clear();
    RoutersToPrune.clear();
    GetChangedGroupNumbers().clear();
    SetChangesPending(false);
}

// Sets application option bits for a test and puts them back after it.
class OptionBits {
public:
    // The whole word is saved in the initializer list, before the body changes the bits of the
    // mask.
    OptionBits(uint32_t mask, bool on) : m_Saved(GetApplicationState().GetOptionBits())
    {
        GetApplicationState().SetOptionBitsTo(mask, on);
    }
    // Puts back the whole word, not just the bits of the mask, so an option changed by other means
    // while the object lives is undone too.
    ~OptionBits() { GetApplicationState().SetOptionBits(m_Saved); }

private:
    uint32_t m_Saved;
};

// Groups of the bed:
//  5: A and B are router members; the design's record also lists C, whose own
//     record lists only A, so C is not concerned;
//  7: A and C are router members;
//  9: only B's own record lists B; the design's record lists nobody.
class LogicDistributionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from empty globals, whatever ran earlier in the process.
        ClearPipeline();
        GetProgressInfo().Reset();
        // Saved before LetThrough() changes the entry for the groups feature, since TearDown()
        // restores this copy.
        m_SavedGroupsLog = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
        bed = std::make_unique<DistributionBed>();
        LetThrough(DF_GROUPS, DL_DETAIL);
        // Group 5 ends with the routers' own records deciding: the design's list includes C, but
        // C's record names only A. That pair of records tells a check of the router's own record
        // from one of the design's list.
        bed->Members(5, {bed->groups.routerA, bed->groups.routerB});
        bed->DesignLists(5, {kMemberC});
        bed->RouterLists(bed->groups.routerC, 5, {kMemberA});
        bed->Members(7, {bed->groups.routerA, bed->groups.routerC});
        // Group 9 is the opposite case to C in group 5: the router's record claims membership and
        // the design's does not.
        bed->DesignLists(9, {});
        bed->RouterLists(bed->groups.routerB, 9, {kMemberB});
        // Comes last so that log lines written while the bed is built are not counted by the
        // tests.
        CaptureLog();
    }
    void TearDown() override
    {
        // The bed goes first, so that whatever its destruction may leave in the globals is cleared
        // by the lines that follow.
        bed.reset();
        ClearPipeline();
        GetProgressInfo().Reset();
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_SavedGroupsLog);
    }

    // These accessors reach through the bed, so they work only between SetUp() and TearDown().
    CSysXRoot& Root() { return *bed->groups.root; }
    CXDomain* A() { return bed->groups.routerA; }
    CXDomain* B() { return bed->groups.routerB; }
    CXDomain* C() { return bed->groups.routerC; }

    // Gives the letters of the routers whose container holds the id, in the order A, B, C, and an
    // empty string if none does. The getter passed in selects which of the three containers is
    // searched.
    std::string EntryHolders(uint32_t id) const { return bed->Holders(&CXDomain::GetRoutingsContainer, id); }
    std::string ScheduleHolders(uint32_t id) const { return bed->Holders(&CXDomain::GetSchedulerContainer, id); }
    std::string ConditionHolders(uint32_t id) const { return bed->Holders(&CXDomain::GetConditionsContainer, id); }

    // Empties every router's container of the three kinds.
    void EmptyRouters()
    {
        // Only the children go; the containers stay. All three must exist in every router, so this
        // cannot follow a DeleteSpecialNodes() on a router without a rebuild in between.
        for (CXDomain* router : bed->Routers()) {
            router->GetRoutingsContainer()->DeleteChildrenFast();
            router->GetSchedulerContainer()->DeleteChildrenFast();
            router->GetConditionsContainer()->DeleteChildrenFast();
        }
    }

    std::unique_ptr<DistributionBed> bed;

private:
    DiagnosticsFeatureEntry m_SavedGroupsLog;
};

// ---- Which router gets which entry -------------------------------------------------------------------------

struct ConcernCase {
    const char* what;
    // Chooses the container: true puts the row in the scheduler, false in the routing entries.
    bool schedule;
    uint32_t kind;
    EntrySpec spec;
    // The routers that hold it after the root's rebuild, and after the
    // routers took what concerns them.
    const char* rebuilt;
    // Differs from the rebuilt value only for group 9. The rebuild needs the design's record to
    // list the router, while a router that takes its own share goes by its own record.
    const char* concerned;
};

// In a spec the third value is the group and the fourth the address of the sending router. A group
// narrows even an entry with bit 20: without a group it reaches A, B and C, with group 5 only A
// and B. A sender's address limits an Ethernet output to that one router. Group 0 on a scene
// recall means no router at all.
const ConcernCase kConcernCases[] = {
    {"presence, bit 20, no group", false, DistributionBed::kFixedLightKind, {4, kWorkgroupWide, 0, 0}, "ABC", "ABC"},
    {"presence, bit 20, group 5", false, DistributionBed::kFixedLightKind, {4, kWorkgroupWide, 5, 0}, "AB", "AB"},
    {"presence, group 5", false, DistributionBed::kFixedLightKind, {4, 0, 5, 0}, "AB", "AB"},
    {"scene Ethernet output sent by B", false, DistributionBed::kSceneEthernetOutputKind, {80, 0, 0, kAddressB},
     "B", "B"},
    {"scene recall, group 7", false, DistributionBed::kFixedLightKind, {9, 0, 7, 0}, "AC", "AC"},
    {"trigger-group action, group 7", false, DistributionBed::kFixedLightKind, {14, 0, 7, 0}, "AC", "AC"},
    {"scene recall, group 0", false, DistributionBed::kFixedLightKind, {9, 0, 0, 0}, "", ""},
    {"scene recall, group 9 that only B's own record lists", false, DistributionBed::kFixedLightKind, {9, 0, 9, 0},
     "", "B"},
    {"daylight saving enable", true, SK_DaylightSavingEnable, {12, 0, 0, 0}, "ABC", "ABC"},
    {"daylight saving disable", true, SK_DaylightSavingDisable, {13, 0, 0, 0}, "ABC", "ABC"},
    {"function test, bit 20, no group", true, SK_EmergencyFunctionTest, {71, kWorkgroupWide, 0, 0}, "ABC", "ABC"},
    {"function test, group 7", true, SK_EmergencyFunctionTest, {71, 0, 7, 0}, "AC", "AC"},
    {"duration test, bit 20, group 5", true, SK_EmergencyDurationTest, {72, kWorkgroupWide, 5, 0}, "AB", "AB"},
    {"time Ethernet output sent by C", true, SK_EIO, {81, 0, 0, kAddressC}, "C", "C"},
    {"schedule, group 5", true, SK_Schedule, {9, 0, 5, 0}, "AB", "AB"},
    {"schedule, group 9 that only B's own record lists", true, SK_Schedule, {9, 0, 9, 0}, "", "B"},
};

TEST_F(LogicDistributionTest, EachEntryReachesTheRoutersItConcerns)
{
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < std::size(kConcernCases); ++i) {
        const ConcernCase& c = kConcernCases[i];
        // Ids follow the row: row 0 gets id 10 and the last of the 16 rows gets 25. They start
        // above the ids 0 and 1 that a router's built-in entries use.
        const uint32_t id = static_cast<uint32_t>(10 + i);
        ids.push_back(id);
        if (c.schedule)
            ASSERT_NE(bed->AddSchedule(id, c.kind, c.spec), nullptr) << c.what;
        else
            ASSERT_NE(bed->AddEntry(id, c.spec, c.kind), nullptr) << c.what;
    }
    // Schedules and routing entries live in different containers, so the row's kind decides where
    // its id is looked up.
    const auto holders = [&](size_t i) {
        return kConcernCases[i].schedule ? ScheduleHolders(ids[i]) : EntryHolders(ids[i]);
    };

    // All rows are in the design before the first rebuild, so each row is judged with the others
    // present and cannot pass only because it is alone.
    Root().CleanRoutingEntries();
    Root().CleanSchedules();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(holders(i), kConcernCases[i].rebuilt) << "rebuilt: " << kConcernCases[i].what;

    // What the rebuild hands out is what the routers keep.
    Root().PruneRoutingEntries();
    Root().PruneSchedules();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(holders(i), kConcernCases[i].rebuilt) << "pruned: " << kConcernCases[i].what;

    // Without this the copies from the rebuild would still be there, and the check below would not
    // show what the add operations hand out by themselves.
    EmptyRouters();
    Root().AddRoutingEntriesToAllRouters();
    Root().AddSchedulesToAllRouters();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(holders(i), kConcernCases[i].concerned) << "concerned: " << kConcernCases[i].what;
    EXPECT_EQ(RootAsserts(), 0u);
}

TEST_F(LogicDistributionTest, AnEthernetOutputOfAnAbsentRouterGoesNowhereAndIsReported)
{
    ASSERT_NE(bed->AddEntry(10, {80, 0, 0, kAbsentRouter}, DistributionBed::kSceneEthernetOutputKind), nullptr);
    ASSERT_NE(bed->AddSchedule(11, SK_EIO, {81, 0, 0, kAbsentRouter}), nullptr);

    // The output has no group to fall back on, so with its sender unknown it reaches nobody. Each
    // rebuild adds one report: 1 after the entries, 2 after the schedules.
    Root().CleanRoutingEntries();
    EXPECT_EQ(EntryHolders(10), "");
    EXPECT_EQ(RootAsserts(), 1u);
    Root().CleanSchedules();
    EXPECT_EQ(ScheduleHolders(11), "");
    EXPECT_EQ(RootAsserts(), 2u);

    // The routers' own check gives the same result, since none of them has the sender's address.
    Root().AddLogicToAllRouters();
    EXPECT_EQ(EntryHolders(10), "");
    EXPECT_EQ(ScheduleHolders(11), "");
}

TEST_F(LogicDistributionTest, ARebuildReplacesWhatTheRoutersHeldAndMakesMissingContainers)
{
    ASSERT_NE(bed->AddEntry(10, {9, 0, 7, 0}), nullptr);
    ASSERT_NE(bed->AddSchedule(20, SK_Schedule, {9, 0, 5, 0}), nullptr);
    // Stale copies: entries the design no longer has, and one that does not concern B.
    Root().CopyAllRoutingEntriesToAllRouters();
    // Copying takes no account of groups, which is why B gets entry 10 of group 7 and C gets
    // schedule 20 of group 5. The rebuild has to remove both.
    Root().CopyAllSchedulesToAllRouters();
    EXPECT_EQ(EntryHolders(10), "ABC");
    EXPECT_EQ(ScheduleHolders(20), "ABC");
    // Added after the general copy, so that only A holds entry 11. A keeps a copy of its own,
    // which stays when the next line deletes the design's entry.
    A()->AddRoutingEntry(bed->AddEntry(11, {9, 0, 5, 0}), false);
    ASSERT_TRUE(bed->designRoutings->DeleteChildByID(11, 0));
    // Takes C's containers away altogether, so the rebuild must create them before it can put
    // anything in. Entry 10 reaching "AC" below depends on that.
    C()->DeleteSpecialNodes();

    Root().CleanAllLogic();
    EXPECT_EQ(EntryHolders(10), "AC");
    EXPECT_EQ(EntryHolders(11), "");
    EXPECT_EQ(ScheduleHolders(20), "AB");
    ASSERT_NE(C()->GetSchedulerContainer(), nullptr);
    ASSERT_NE(C()->GetConditionsContainer(), nullptr);
    // Compares the full list of ids, so any other stale entry in A would show as well, not just
    // 11.
    EXPECT_EQ(DistributionBed::Ids(A()->GetRoutingsContainer()), (std::vector<uint32_t>{10}));
    EXPECT_EQ(LinesContaining("CleanRoutingEntries starting").size(), 1u);
    EXPECT_EQ(LinesContaining("CleanRoutingEntries took").size(), 1u);
    EXPECT_EQ(LinesContaining("CleanConditions took").size(), 1u);
}

TEST_F(LogicDistributionTest, ARebuildWithoutItsDesignContainerStillLogsItsTime)
{
    // The local domain itself stays, but its design containers are gone. The rebuild reports this
    // once and still runs on to its closing log line.
    bed->local->DeleteSpecialNodes();
    Root().CleanSchedules();
    EXPECT_EQ(RootAsserts(), 1u);
    EXPECT_EQ(LinesContaining("CleanSchedules took").size(), 1u);

    // Starts a fresh capture, so the report counted above is dropped and the next count is again
    // 1.
    CaptureLog();
    // A root with no bed around it has no local domain. Here the rebuild logs its start, reports
    // once and returns before the closing line.
    standin::CapturingRoot bare;
    bare.CleanRoutingEntries();
    EXPECT_EQ(RootAsserts(), 1u);
    EXPECT_EQ(LinesContaining("CleanRoutingEntries starting").size(), 1u);
    EXPECT_TRUE(LinesContaining("CleanRoutingEntries took").empty()) << "no local domain: stops at once";
}

// ---- Conditions ------------------------------------------------------------------------------------------------

TEST_F(LogicDistributionTest, ConditionsGoWhereTheEntriesThatReferToThemGo)
{
    ASSERT_NE(bed->AddCondition(30), nullptr);
    ASSERT_NE(bed->AddCondition(31), nullptr);
    // Nothing refers to condition 32, so it must reach no router unless all conditions are copied.
    ASSERT_NE(bed->AddCondition(32), nullptr);
    CXEvent* entry = bed->AddEntry(10, {9, 0, 7, 0});
    ASSERT_NE(entry, nullptr);
    // Ties condition 30 to group 7 through the entry, and below condition 31 to group 5 through
    // the schedule. A condition has no group of its own here; its routers follow from what refers
    // to it.
    entry->SetConditionRef(30, false);
    CSchedule* schedule = bed->AddSchedule(20, SK_Schedule, {9, 0, 5, 0});
    ASSERT_NE(schedule, nullptr);
    schedule->SetConditionRef(31, false);

    Root().CleanAllLogic();
    EXPECT_EQ(ConditionHolders(30), "AC");
    EXPECT_EQ(ConditionHolders(31), "AB");
    EXPECT_EQ(ConditionHolders(32), "");

    // The routers that take an entry take its conditions with it.
    EmptyRouters();
    Root().AddRoutingEntriesToAllRouters();
    Root().AddSchedulesToAllRouters();
    EXPECT_EQ(ConditionHolders(30), "AC");
    EXPECT_EQ(ConditionHolders(31), "AB");

    // Every condition to every router, then each router keeps those it refers to.
    Root().CopyAllConditionsToAllRouters();
    EXPECT_EQ(ConditionHolders(32), "ABC");
    // Relies on the entries and schedules already being in the routers, because they decide which
    // conditions stay. Pruning them later than the conditions would leave conditions behind that
    // nothing refers to.
    Root().PruneConditions();
    EXPECT_EQ(ConditionHolders(30), "AC");
    EXPECT_EQ(ConditionHolders(31), "AB");
    EXPECT_EQ(ConditionHolders(32), "");

    // A node copied into a router brings the conditions it refers to (the
    // router class's registration lets the node core copy them).
    RegisterRouterNodeClass(GetNodeFactory());
    // B does not hold the entry, yet it gets condition 30. The copying goes by the references of
    // the node passed in, not by what the target router holds.
    CXNode::CopyReferencedConditions(entry, B());
    EXPECT_EQ(ConditionHolders(30), "ABC");
    EXPECT_EQ(RouterAsserts(), 0u);
}

TEST_F(LogicDistributionTest, AConditionWithInputTermsAsksForTheConditionGroupsToBeRecomputed)
{
    CXParent* plain = bed->AddCondition(30);
    // The second argument gives the condition an input term, which the child count of 1 confirms.
    // That term is what sets it apart from condition 30 in this test.
    CXParent* withInput = bed->AddCondition(31, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(withInput, nullptr);
    ASSERT_EQ(withInput->GetChildCount(), 1u);

    // The condition has no terms, so adding it neither raises the logic-changed value nor marks
    // changes as pending.
    A()->AddConditions(bed->designConditions, {30}, false);
    EXPECT_EQ(bed->local->GetLogicChanged(), 0);
    EXPECT_FALSE(IsChangesPending());

    // An unknown id does not stop the call: 99 is reported and skipped, while 31 is still added
    // and still asks for the recomputation.
    A()->AddConditions(bed->designConditions, {31, 99}, false);
    EXPECT_EQ(bed->local->GetLogicChanged(), 2);
    EXPECT_TRUE(IsChangesPending());
    EXPECT_EQ(RouterAsserts(), 1u) << "no condition 99 in the design";
    EXPECT_EQ(DistributionBed::Ids(A()->GetConditionsContainer()), (std::vector<uint32_t>{30, 31}));
    // GetChild() returns a plain node, and the children can be counted only through CXParent. The
    // cast also checks that the copy kept its kind.
    auto* copy = dynamic_cast<CXParent*>(A()->GetConditionsContainer()->GetChild(31));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, withInput);
    EXPECT_EQ(copy->GetParent(), A()->GetConditionsContainer());
    EXPECT_EQ(copy->GetChildCount(), 1u) << "the terms come with the condition";

    // Asked again for what it holds, the router keeps its copy and still asks for the recomputation.
    bed->local->SetLogicChanged(0);
    // Both signals are still set from the first add. They are cleared so that the checks below can
    // only see what the second call does.
    SetChangesPending(false);
    A()->AddConditions(bed->designConditions, {31}, true);
    EXPECT_EQ(A()->GetConditionsContainer()->GetChild(31), copy);
    EXPECT_EQ(bed->local->GetLogicChanged(), 2);
    EXPECT_TRUE(IsChangesPending());
    bed->local->SetLogicChanged(0);
    SetChangesPending(false);
    A()->AddConditions(bed->designConditions, {30}, true);
    EXPECT_EQ(bed->local->GetLogicChanged(), 0);
    EXPECT_FALSE(IsChangesPending());
}

// ---- Pruning ---------------------------------------------------------------------------------------------------

struct PruneCase {
    const char* what;
    bool schedule;
    uint32_t kind;
    EntrySpec spec;
    // The routers that keep the row after each was given a copy of everything.
    const char* kept;
};

// Pruning is wider than the rebuild for bit 20. A presence entry with that bit and group 5 stays
// in A, B and C, though a rebuild gives it only to A and B. Without the bit the group decides,
// giving "AB". Group 9 stays in B because pruning reads the router's own record.
const PruneCase kPruneCases[] = {
    {"presence, bit 20, group 5", false, DistributionBed::kFixedLightKind, {4, kWorkgroupWide, 5, 0}, "ABC"},
    {"presence, bit 20, no group", false, DistributionBed::kFixedLightKind, {4, kWorkgroupWide, 0, 0}, "ABC"},
    {"presence without bit 20, group 5", false, DistributionBed::kFixedLightKind, {4, 0, 5, 0}, "AB"},
    {"scene recall, no group", false, DistributionBed::kFixedLightKind, {9, 0, 0, 0}, ""},
    {"scene recall, group 7", false, DistributionBed::kFixedLightKind, {9, 0, 7, 0}, "AC"},
    {"scene recall, group 9", false, DistributionBed::kFixedLightKind, {9, 0, 9, 0}, "B"},
    {"scene Ethernet output sent by B", false, DistributionBed::kSceneEthernetOutputKind, {80, 0, 0, kAddressB}, "B"},
    {"daylight saving enable", true, SK_DaylightSavingEnable, {12, 0, 0, 0}, "ABC"},
    {"function test, bit 20, group 5", true, SK_EmergencyFunctionTest, {71, kWorkgroupWide, 5, 0}, "ABC"},
    {"duration test, group 7", true, SK_EmergencyDurationTest, {72, 0, 7, 0}, "AC"},
    {"time Ethernet output sent by C", true, SK_EIO, {81, 0, 0, kAddressC}, "C"},
    {"schedule, no group", true, SK_Schedule, {9, 0, 0, 0}, ""},
    {"schedule, group 5", true, SK_Schedule, {9, 0, 5, 0}, "AB"},
};

TEST_F(LogicDistributionTest, PruningKeepsOnlyWhatConcernsEachRouter)
{
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < std::size(kPruneCases); ++i) {
        const PruneCase& c = kPruneCases[i];
        const uint32_t id = static_cast<uint32_t>(10 + i);
        ids.push_back(id);
        if (c.schedule)
            ASSERT_NE(bed->AddSchedule(id, c.kind, c.spec), nullptr) << c.what;
        else
            ASSERT_NE(bed->AddEntry(id, c.spec, c.kind), nullptr) << c.what;
    }
    const auto holders = [&](size_t i) {
        return kPruneCases[i].schedule ? ScheduleHolders(ids[i]) : EntryHolders(ids[i]);
    };
    // Each router starts with every row, so what is missing afterwards was removed by the pruning
    // and not simply never delivered.
    Root().CopyAllRoutingEntriesToAllRouters();
    Root().CopyAllSchedulesToAllRouters();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(holders(i), "ABC") << "copied: " << kPruneCases[i].what;

    standin::NodeEventRecorder recorder;
    // Attached after the copying, so the recorder counts no updates from it. It is a local object
    // while the container lives until TearDown(), so it must be detached before the test ends.
    A()->GetRoutingsContainer()->AttachObserver(&recorder);
    Root().PruneAllLogic();
    A()->GetRoutingsContainer()->DetachObserver(&recorder);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(holders(i), kPruneCases[i].kept) << "pruned: " << kPruneCases[i].what;
    EXPECT_GE(recorder.Count(ONT_UpdateNode), 1u) << "the container's observers hear of the pruning";
}

TEST_F(LogicDistributionTest, PruneChangedLogicPrunesTheRemovedRoutersOrAllOfThem)
{
    // With no group, neither the entry nor the schedule concerns any router, and nothing refers to
    // the condition. A router therefore loses all three as soon as it is pruned, which shows
    // exactly which routers were visited.
    ASSERT_NE(bed->AddEntry(10, {9, 0, 0, 0}), nullptr);
    ASSERT_NE(bed->AddSchedule(20, SK_Schedule, {9, 0, 0, 0}), nullptr);
    ASSERT_NE(bed->AddCondition(30), nullptr);
    Root().CopyAllRoutingEntriesToAllRouters();
    Root().CopyAllSchedulesToAllRouters();
    Root().CopyAllConditionsToAllRouters();

    // Only B is visited, so A and C keep their copies. The call also empties the set.
    RoutersToPrune = {Stored(kAddressB)};
    Root().PruneChangedLogic();
    EXPECT_EQ(EntryHolders(10), "AC");
    EXPECT_EQ(ScheduleHolders(20), "AC");
    EXPECT_EQ(ConditionHolders(30), "AC");
    EXPECT_TRUE(RoutersToPrune.empty());

    // The set is now empty, which here means every router. RoutersToReceiveLogic works the other
    // way: when it is empty, nobody is served.
    Root().PruneChangedLogic();
    EXPECT_EQ(EntryHolders(10), "");
    EXPECT_EQ(ScheduleHolders(20), "");
    EXPECT_EQ(ConditionHolders(30), "");

    // The address matches no router. Entries, schedules and conditions are pruned one after the
    // other, and each looks the router up and reports it.
    RoutersToPrune = {Stored(kAbsentRouter)};
    Root().PruneChangedLogic();
    EXPECT_EQ(RootAsserts(), 3u) << "one report for each kind";
}

// ---- After edits: the routers of the changed groups ---------------------------------------------------------

TEST_F(LogicDistributionTest, TheRoutersOfTheChangedGroupsAreCollectedOnce)
{
    // Member 999 belongs to no router of the bed, and group 42 below has no record. Both are
    // passed over without a report, as the last check shows.
    bed->DesignLists(7, {kMemberB, 999});
    AddChangedGroupNumber(GetChangedGroupNumbers(), 5);
    AddChangedGroupNumber(GetChangedGroupNumbers(), 7);
    AddChangedGroupNumber(GetChangedGroupNumbers(), 42); // no record

    Root().CollectRoutersOfChangedGroups();
    EXPECT_EQ(RoutersToReceiveLogic,
              (std::set<uint32_t>{Stored(kAddressA), Stored(kAddressB), Stored(kAddressC)}));

    // Cleared by hand, so that an empty result can only mean that the second call added nothing.
    RoutersToReceiveLogic.clear();
    // Only the design's records are read. B's own record for group 9 does not count, so B is not
    // collected.
    GetChangedGroupNumbers() = {9};
    Root().CollectRoutersOfChangedGroups();
    EXPECT_TRUE(RoutersToReceiveLogic.empty()) << "the design's record 9 lists nobody";
    EXPECT_EQ(RootAsserts(), 0u);
}

TEST_F(LogicDistributionTest, TheIncrementalAddsServeOnlyTheUpdateRouters)
{
    ASSERT_NE(bed->AddCondition(30), nullptr);
    CXEvent* entry = bed->AddEntry(10, {9, 0, 7, 0});
    ASSERT_NE(entry, nullptr);
    entry->SetConditionRef(30, false);
    ASSERT_NE(bed->AddSchedule(20, SK_DaylightSavingEnable, {12, 0, 0, 0}), nullptr);

    // Nothing has been collected yet, so the call serves nobody, even for the daylight saving
    // schedule that concerns every router.
    Root().AddLogicToRouters();
    EXPECT_EQ(EntryHolders(10), "");
    EXPECT_EQ(ScheduleHolders(20), "");
    EXPECT_EQ(ConditionHolders(30), "");

    // The set and the concern must both hold. Entry 10 is for group 7, so of B and C only C takes
    // it, and A misses out for not being in the set. The schedule concerns all routers and reaches
    // both, and condition 30 follows the entry to C.
    RoutersToReceiveLogic = {Stored(kAddressC), Stored(kAddressB)};
    Root().AddLogicToRouters();
    EXPECT_EQ(EntryHolders(10), "C");
    EXPECT_EQ(ScheduleHolders(20), "BC");
    EXPECT_EQ(ConditionHolders(30), "C");
    EXPECT_TRUE(RoutersToReceiveLogic.empty());

    // A schedule the router holds already is left as it is.
    CXNode* held = C()->GetSchedulerContainer()->GetChild(20);
    // Filled again because AddLogicToRouters() emptied it; otherwise the next call would do
    // nothing and the check would prove nothing.
    RoutersToReceiveLogic = {Stored(kAddressC)};
    Root().AddSchedulesToRouters();
    // Compares the pointers: an equal id alone would also fit a copy that had been deleted and
    // made again.
    EXPECT_EQ(C()->GetSchedulerContainer()->GetChild(20), held);
    EXPECT_EQ(RootAsserts(), 0u);
}

TEST_F(LogicDistributionTest, AMissingEntryIsAddedToARouterOfItsGroup)
{
    // Group 7 has A and C as members, so the loop offers the entry to B too and B must refuse it.
    CXEvent* entry = bed->AddEntry(10, {9, 0, 7, 0});
    ASSERT_NE(entry, nullptr);
    for (CXDomain* router : bed->Routers())
        Root().AddRoutingEntryToRouterIfMissing(router, entry);
    EXPECT_EQ(EntryHolders(10), "AC");

    CXNode* held = A()->GetRoutingsContainer()->GetChild(10);
    Root().AddRoutingEntryToRouterIfMissing(A(), entry);
    EXPECT_EQ(A()->GetRoutingsContainer()->GetChild(10), held);
    // A null router is reported once and otherwise ignored.
    Root().AddRoutingEntryToRouterIfMissing(nullptr, entry);
    EXPECT_EQ(RootAsserts(), 1u);
}

TEST_F(LogicDistributionTest, ARoutersCopyIsMarkedForTheNextUpload)
{
    CXEvent* entry = bed->AddEntry(10, {9, 0, 7, 0});
    ASSERT_NE(entry, nullptr);
    // The router makes its own node from the design's entry, which is why the two pointers differ
    // below. The copy starts out modified, even though nobody has edited it.
    A()->AddRoutingEntry(entry, false);
    CXNode* copy = A()->GetRoutingsContainer()->GetChild(10);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, entry);
    EXPECT_TRUE(copy->IsModified());
    EXPECT_FALSE(copy->HasFlag(CXNode::Design)) << "a router's copy is no design node";

    // A null entry is reported by the router, not by the root, so the other counter is checked.
    A()->AddRoutingEntry(nullptr, false);
    EXPECT_EQ(RouterAsserts(), 1u);
}

// ---- Router twins ------------------------------------------------------------------------------------------

// A live schedule or routing entry exists once per router: a change made in
// one router's copy reaches the copies in the other routers and the design's
// own, through the hooks the program's start-up installs.
TEST_F(LogicDistributionTest, AChangeToOneRoutersCopyReachesItsTwins)
{
    CXNode* schedule = bed->AddSchedule(40, SK_Schedule, {9, 0, 5, 0});
    CXEvent* entry = bed->AddEntry(41, {9, 0, 5, 0});
    ASSERT_NE(schedule, nullptr);
    ASSERT_NE(entry, nullptr);
    const struct {
        const char* what;
        CXNode* design;
        // A pointer to the getter lets one loop body work on both containers. It is called below
        // with the ->* operator on each router in turn.
        CXParent* (CXDomain::*container)() const;
    } cases[] = {{"schedule", schedule, &CXDomain::GetSchedulerContainer},
                 {"routing entry", entry, &CXDomain::GetRoutingsContainer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = c.design->GetID();
        // C is left out on purpose, so that the check below can confirm that it has no twin.
        for (CXDomain* router : {A(), B()}) {
            if (c.design == schedule)
                router->AddSchedule(c.design, false);
            else
                router->AddRoutingEntry(c.design, false);
        }
        CXNode* mine = (A()->*c.container)()->GetChild(id);
        CXNode* twin = (B()->*c.container)()->GetChild(id);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(mine, twin);
        ASSERT_EQ((C()->*c.container)()->GetChild(id), nullptr);
        // A new copy is marked modified. Settling that first leaves the rename as the only change
        // under test.
        mine->UpdateHardware(false, false); // the copy's own changes are sent already
        const std::string name = std::string("Changed ") + c.what;
        // The name differs for each kind, so the second round cannot pass on a name left by the
        // first.
        ASSERT_TRUE(mine->SetName(name, true));
        mine->UpdateHardware(true, true);
        EXPECT_EQ(twin->GetName(0), name) << "the other router's copy";
        EXPECT_EQ(c.design->GetName(0), name) << "the design's copy";
    }
    EXPECT_EQ(standin::AssertsIn("XNode_w"), 0u);
}

// ---- Copying from the local domain ------------------------------------------------------------------------

TEST_F(LogicDistributionTest, ARouterCopiesItsShareFromTheLocalDomain)
{
    ASSERT_NE(bed->AddCondition(30), nullptr);
    ASSERT_NE(bed->AddCondition(31), nullptr);
    CXEvent* mine = bed->AddEntry(10, {9, 0, 5, 0});
    ASSERT_NE(mine, nullptr);
    // Condition 30 hangs on an entry of group 5 and condition 31 on one of group 9. A belongs to
    // the first group only, so it should end with just condition 30.
    mine->SetConditionRef(30, false);
    CXEvent* other = bed->AddEntry(11, {9, 0, 9, 0});
    ASSERT_NE(other, nullptr);
    other->SetConditionRef(31, false);
    ASSERT_NE(bed->AddEntry(12, {80, 0, 0, kAddressA}, DistributionBed::kSceneEthernetOutputKind), nullptr);
    ASSERT_NE(bed->AddEntry(13, {80, 0, 0, kAddressB}, DistributionBed::kSceneEthernetOutputKind), nullptr);
    ASSERT_NE(bed->AddSchedule(20, SK_Schedule, {9, 0, 5, 0}), nullptr);
    ASSERT_NE(bed->AddSchedule(21, SK_Schedule, {9, 0, 7, 0}), nullptr);
    ASSERT_NE(bed->AddSchedule(22, SK_EIO, {81, 0, 0, kAddressA}), nullptr);
    // Called after the last schedule is added, so that the map covers 20, 21 and 22 before the
    // routers copy from the design.
    bed->designScheduler->RebuildScheduleMap();

    // C's own record 5 lists A, not C: C's share of group 5 is nothing.
    for (CXDomain* router : {A(), C()}) {
        // Removes the routing entries that the bed may have put in, so the built-in ones found
        // below must come from the copying itself.
        router->GetRoutingsContainer()->DeleteChildrenFast();
        router->CopyRoutingEntriesFromLocalDomain();
        router->CopySchedulesFromLocalDomain();
        // Comes after the entries and schedules, since a router's share of the conditions depends
        // on what refers to them.
        router->CopyConditionsFromLocalDomain();
    }
    // Entry 10 matches A by group 5 and entry 12 by its sender. Entry 11 is for group 9 and 13 is
    // sent by B. Ids() leaves out the built-in entries, which is why 0 and 1 are checked
    // separately.
    EXPECT_EQ(DistributionBed::Ids(A()->GetRoutingsContainer()), (std::vector<uint32_t>{10, 12}));
    EXPECT_NE(A()->GetRoutingsContainer()->GetChild(0), nullptr) << "the built-in entries come first";
    EXPECT_NE(A()->GetRoutingsContainer()->GetChild(1), nullptr);
    // B is a member of group 5 too, but it never ran the copy, so only A shows up. C gets schedule
    // 21 through group 7.
    EXPECT_EQ(ScheduleHolders(20), "A");
    EXPECT_EQ(ScheduleHolders(21), "AC");
    EXPECT_EQ(ScheduleHolders(22), "A");
    EXPECT_EQ(ConditionHolders(30), "A");
    EXPECT_EQ(ConditionHolders(31), "");
    EXPECT_EQ(DistributionBed::Ids(C()->GetRoutingsContainer()), std::vector<uint32_t>{});

    // A second copy leaves the copies the router holds as they are.
    CXNode* held = A()->GetRoutingsContainer()->GetChild(10);
    A()->CopyRoutingEntriesFromLocalDomain();
    A()->CopySchedulesFromLocalDomain();
    EXPECT_EQ(A()->GetRoutingsContainer()->GetChild(10), held);
    EXPECT_EQ(DistributionBed::Ids(A()->GetRoutingsContainer()), (std::vector<uint32_t>{10, 12}));
    EXPECT_EQ(RouterAsserts(), 0u);
}

// ---- Progress ---------------------------------------------------------------------------------------------------

TEST_F(LogicDistributionTest, ProgressIsShownUnlessAnotherOperationShowsItsOwn)
{
    CProgressInfo& progress = GetProgressInfo();
    Root().AddSchedulesToAllRouters();
    // The operation sets its own type and limit and counts one step for each router, so three
    // routers end at 3 of 3.
    EXPECT_EQ(progress.GetType(), 3006u);
    EXPECT_EQ(progress.GetValue(), 3u);
    EXPECT_EQ(progress.GetLimit(), 3u);

    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement and put the bits back before the calls below.
    const OptionBits hidden(0x200000, true);
    // Clears the type left by the first run; otherwise the check for kNoType would fail even if
    // nothing new was shown.
    progress.Reset();
    Root().AddSchedulesToAllRouters();
    Root().CleanConditions();
    EXPECT_FALSE(progress.IsBusy());
    EXPECT_EQ(progress.GetType(), CProgressInfo::kNoType);

    // The pruning still counts its routers in a progress that runs.
    progress.StartWithLimit(851, 10);
    Root().PruneSchedules();
    EXPECT_EQ(progress.GetType(), 851u);
    EXPECT_EQ(progress.GetValue(), 3u);
}

} // namespace

#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "diagnostics/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace groupstest;

// A router's DALI subnet that uses the groups it is given, and notes the
// groups it is asked to drop.
class UsingSubnet : public standin::StandInNode {
public:
    UsingSubnet(uint32_t id, std::vector<uint32_t> groups)
        : StandInNode(standin::kDaliSubnetKind, id), m_Groups(std::move(groups))
    {
    }
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        list.insert(list.end(), m_Groups.begin(), m_Groups.end());
    }
    bool RemoveGroup(uint32_t group) override
    {
        removed.push_back(group);
        return false;
    }
    std::vector<uint32_t> removed;

private:
    std::vector<uint32_t> m_Groups;
};


class UserMode {
public:
    explicit UserMode(uint32_t mode) : m_Previous(GetApplicationState().GetUserMode())
    {
        GetApplicationState().SetUserMode(mode);
    }
    ~UserMode() { GetApplicationState().SetUserMode(m_Previous); }

private:
    uint32_t m_Previous;
};

// The groups bed: A 192.0.2.10 and B 192.0.2.11 in one cluster, C
// 198.51.100.10 in the other. A's subnet uses groups 5 and 7, B's group 7,
// C's groups 7 and 9; the sound design gives every router the records its
// cluster needs, listing every cluster that uses the group.
class GroupRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_SavedGroups = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
        bed = std::make_unique<GroupsBed>();
        subnetA = AddSubnet(bed->routerA, {5, 7, 0, 5});
        subnetB = AddSubnet(bed->routerB, {7});
        subnetC = AddSubnet(bed->routerC, {9, 7});
        BuildSoundDesign();
        CaptureLog();
    }
    void TearDown() override
    {
        bed.reset();
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_SavedGroups);
    }

    UsingSubnet* AddSubnet(CXDomain* router, std::vector<uint32_t> groups)
    {
        auto* subnet = new UsingSubnet(1, std::move(groups));
        EXPECT_TRUE(router->AddSubNode(subnet));
        return subnet;
    }

    void BuildSoundDesign()
    {
        bed->BuildSoundRecords();
    }

    static CXGroup* Group(CXGroups* groups, uint32_t number) { return groups->GetGroup(number); }

    size_t NotificationCount() const { return GetUserNotifications().GetNotifications().size(); }

    std::unique_ptr<GroupsBed> bed;
    UsingSubnet* subnetA = nullptr;
    UsingSubnet* subnetB = nullptr;
    UsingSubnet* subnetC = nullptr;
    DiagnosticsFeatureEntry m_SavedGroups;
};

// ---- The check on a sound design ------------------------------------------------------------

TEST_F(GroupRepairTest, ASoundDesignHasNoProblemAndEachRouterKnowsItsGroups)
{
    EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), 0);
    EXPECT_TRUE(LinesContaining("is missing").empty());
    EXPECT_EQ(AllAsserts(), 0u);
    // B holds the record of its sibling's group 5 beside its own 7: only noted.
    EXPECT_EQ(LinesContaining("Number of groups reported").size(), 1u);
    EXPECT_EQ(LinesContaining("Number of groups reported by router 192.0.2.11 is 2 actual is 1").size(), 1u);

    // Duplicates and 0 are gone, the list is sorted.
    EXPECT_EQ(bed->routerA->GetMyGroups(), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(bed->routerB->GetMyGroups(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(bed->routerC->GetMyGroups(), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(bed->routerA->GetGroupTxIt(), 2u);
    EXPECT_TRUE(bed->routerA->GetLostGroups().empty());

    const std::string result =
        "CSysXRoot::ValidateAndRepairGroups - " + FillTextFormat(GetLang().GetText(3285), "0");
    EXPECT_EQ(LinesContaining(result).size(), 1u);
    EXPECT_EQ(LinesContaining("phase 1 of 1 step 2").size(), 1u);
}

// ---- Damage found and repaired ---------------------------------------------------------------

struct Damage {
    const char* name;
    std::function<void(GroupsBed&)> harm;
    int checkProblems;
    int repairProblems;
    const char* line; // a part of the line that reports the damage
};

TEST_F(GroupRepairTest, TheCheckFindsEachDamageAndTheRepairMendsIt)
{
    const Damage cases[] = {
        {"a sibling's record of a group the other uses",
         [](GroupsBed& b) { b.groupsB->DeleteChildByID(5, 0); }, 1,
         // the record, its cluster and A's membership
         3, "192.0.2.11 is missing a record for group 5 which 192.0.2.10 says"},
        {"the router's own record of a group both siblings use",
         [](GroupsBed& b) { b.groupsA->DeleteChildByID(7, 0); },
         // A's own claim and B's claim
         2,
         // the record, cluster, A's membership; then B's membership and C's cluster
         5, "192.0.2.10 is missing a record for group 7 which 192.0.2.11 says"},
        {"the other cluster in a record",
         [](GroupsBed& b) { b.groupsA->GetGroup(7)->RetireClusterMember(Stored(kClusterC), false); }, 1, 1,
         "192.0.2.10 is missing Cluster Membership 198.51.100.0 for group 7 which 198.51.100.10 says"},
        {"a sibling's router membership",
         [](GroupsBed& b) { b.groupsA->GetGroup(7)->RetireRouterMember(Stored(kMemberB), false); }, 1, 1,
         "192.0.2.10 is missing Router Membership for group 7 for router serial number 102 @ 192.0.2.11"},
        {"the only record of the other cluster",
         [](GroupsBed& b) { b.groupsC->DeleteChildByID(7, 0); }, 1,
         // the record, its cluster and C's membership; then the cluster of A and B
         4, "198.51.100.10 is missing a record for group 7 which 198.51.100.10 says"},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        TearDown();
        SetUp();
        damage.harm(*bed);

        EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), damage.checkProblems);
        EXPECT_EQ(LinesContaining(damage.line).size(), 1u);
        EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), damage.checkProblems) << "a check changes nothing";

        CaptureLog();
        EXPECT_EQ(bed->root->ValidateAndRepairGroups(true), damage.repairProblems);
        EXPECT_EQ(LinesContaining("phase 2 of 2 step 2").size(), 1u);
        EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), 0) << "the repair left nothing to find";
        EXPECT_EQ(AllAsserts(), 0u);

        // The records as the sound design has them.
        EXPECT_EQ(Clusters(bed->groupsA, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
        EXPECT_EQ(Routers(bed->groupsA, 7), (std::vector<uint32_t>{kMemberA, kMemberB}));
        EXPECT_EQ(Clusters(bed->groupsB, 5), (std::vector<uint32_t>{kClusterAB}));
        EXPECT_EQ(Routers(bed->groupsB, 5), (std::vector<uint32_t>{kMemberA}));
        EXPECT_EQ(Clusters(bed->groupsC, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
        EXPECT_EQ(Routers(bed->groupsC, 7), (std::vector<uint32_t>{kMemberC}));
        EXPECT_EQ(Clusters(bed->localGroups, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    }
}

TEST_F(GroupRepairTest, AClusterAddedByARepairReachesTheDesignAndEveryRouter)
{
    bed->localGroups->DeleteChildByID(7, 0);
    bed->groupsA->GetGroup(7)->RetireClusterMember(Stored(kClusterC), false);
    bed->groupsB->GetGroup(7)->RetireClusterMember(Stored(kClusterC), false);

    EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), 2) << "A and B each miss C's cluster";
    // A's repair gives B the cluster too, so B's turn finds nothing.
    EXPECT_EQ(bed->root->ValidateAndRepairGroups(true), 1);
    EXPECT_EQ(Clusters(bed->groupsB, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    ASSERT_NE(Group(bed->localGroups, 7), nullptr) << "the design's record is made again";
    EXPECT_EQ(Clusters(bed->localGroups, 7), (std::vector<uint32_t>{kClusterC}));
}

// The design already lists the cluster that A's record lost: the repair still
// marks the design's cluster list changed, so that every router is sent it again.
TEST_F(GroupRepairTest, ARepairResendsTheDesignsClustersEvenWhenTheyAlreadyListTheCluster)
{
    bed->groupsA->GetGroup(7)->RetireClusterMember(Stored(kClusterC), false);
    CXGroup* design = Group(bed->localGroups, 7);
    ASSERT_NE(design, nullptr);
    design->GetClusterMembers()->MarkChanged(false);

    EXPECT_EQ(bed->root->ValidateAndRepairGroups(true), 1);
    EXPECT_TRUE(design->GetClusterMembers()->IsChanged());
    EXPECT_EQ(Clusters(bed->localGroups, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    EXPECT_EQ(Clusters(bed->groupsA, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(GroupRepairTest, AMissingOwnRecordIsALostGroupUntilRepaired)
{
    LetThrough(DF_GROUPS, DL_DETAIL);
    bed->groupsA->DeleteChildByID(5, 0);

    EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), 1);
    EXPECT_EQ(bed->routerA->GetLostGroups(), (std::vector<uint32_t>{5}));
    EXPECT_EQ(LinesContaining("Lost Groups: 5, ").size(), 1u);
    EXPECT_EQ(Group(bed->groupsA, 5), nullptr);

    bed->root->ValidateAndRepairGroups(true);
    ASSERT_NE(Group(bed->groupsA, 5), nullptr);
    EXPECT_EQ(Routers(bed->groupsA, 5), (std::vector<uint32_t>{kMemberA}));
    EXPECT_TRUE(bed->routerA->GetLostGroups().empty()) << "the second pass found the record";
}

// A router of another cluster need not hold a group, but a record it holds
// must list every cluster that uses the group.
TEST_F(GroupRepairTest, ARouterOfAnotherClusterIsJudgedOnlyByTheRecordsItHolds)
{
    // C holds no record 5: A's claim is nothing to it.
    ASSERT_EQ(Group(bed->groupsC, 5), nullptr);
    EXPECT_EQ(bed->routerC->CheckAndRepairGroupMembership(kMemberA, IPv4(kAddressA), 5, true), 0);
    EXPECT_EQ(Group(bed->groupsC, 5), nullptr);

    // With a record 5 of its own, it must list A's cluster, never A itself.
    Record(bed->groupsC, 5, {kClusterC}, {});
    EXPECT_EQ(bed->routerC->CheckAndRepairGroupMembership(kMemberA, IPv4(kAddressA), 5, false), 1);
    EXPECT_EQ(bed->routerC->CheckAndRepairGroupMembership(kMemberA, IPv4(kAddressA), 5, true), 1);
    EXPECT_EQ(Clusters(bed->groupsC, 5), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    EXPECT_TRUE(Routers(bed->groupsC, 5).empty());
    EXPECT_EQ(bed->routerC->CheckAndRepairGroupMembership(kMemberA, IPv4(kAddressA), 5, false), 0);
}

TEST_F(GroupRepairTest, InvalidGroupNumbersAreNeverChecked)
{
    for (const uint32_t group : {0u, 0xFFFFu, 0x10000u}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(bed->routerA->CheckAndRepairGroupMembership(kMemberB, IPv4(kAddressB), group, true), 0);
        EXPECT_EQ(bed->groupsA->GetChild(group), nullptr);
    }
}

// ---- The router's bookkeeping ----------------------------------------------------------------

TEST_F(GroupRepairTest, ARouterWithoutGroupsChecksNothingAndReportsItsRecords)
{
    bed->routerC->DeleteChildByID(1, 0); // its subnet goes; its records stay
    EXPECT_EQ(bed->routerC->ValidateAndRepairGroups(true), 0);
    EXPECT_TRUE(bed->routerC->GetMyGroups().empty());
    EXPECT_EQ(bed->routerC->GetGroupTxIt(), 0u);
    EXPECT_EQ(LinesContaining("Number of groups reported by router 198.51.100.10 is 2 actual is 0").size(), 1u);
    EXPECT_EQ(Group(bed->groupsC, 7) != nullptr, true) << "a check deletes nothing";
}

TEST_F(GroupRepairTest, AnUnsetRouterMemberIdBecomesTheSerialNumber)
{
    for (const uint32_t unset : {0u, CXDomain::kUnsetSerial}) {
        SCOPED_TRACE(unset);
        TearDown();
        SetUp();
        bed->routerB->SetSerialNumber(4242);
        bed->routerB->SetRouterMemberId(unset);

        // B's records list it as 102: under its serial number it is missing in A and itself.
        EXPECT_EQ(bed->root->ValidateAndRepairGroups(false), 2);
        EXPECT_EQ(bed->routerB->GetDiscoMsg().GetRouterId(), 4242u) << "the id stays replaced";
        EXPECT_EQ(LinesContaining("for router serial number 4242 @ 192.0.2.11").size(), 2u);
    }
}

TEST_F(GroupRepairTest, TheAnnouncementCyclesThroughTheRoutersGroups)
{
    ASSERT_EQ(bed->root->ValidateAndRepairGroups(false), 0);
    CXDomain* router = bed->routerA;
    struct Step {
        uint32_t announced;
        uint32_t index;
        uint32_t cycles;
    };
    const Step steps[] = {{5, 1, 2}, {7, 2, 2}, {5, 1, 1}, {7, 2, 1}, {5, 1, 0}, {7, 2, 0}, {5, 1, 0}};
    for (const Step& step : steps) {
        router->SetMemberOfGroup();
        EXPECT_EQ(router->GetDiscoMsg().GetMemberOfGroup(), step.announced);
        EXPECT_EQ(router->GetMyGroupIdxTx(), step.index);
        EXPECT_EQ(router->GetGroupTxIt(), step.cycles);
    }

    // A router without groups announces none.
    bed->routerC->DeleteChildByID(1, 0);
    bed->routerC->ValidateAndRepairGroups(false);
    bed->routerC->ChangeDiscoMsg([](CDiscoMsg& record) { return record.SetMemberOfGroup(9); }, false);
    bed->routerC->SetMemberOfGroup();
    EXPECT_EQ(bed->routerC->GetDiscoMsg().GetMemberOfGroup(), 0u);
}

// ---- Reporting the result --------------------------------------------------------------------

TEST_F(GroupRepairTest, ARepairAlwaysNotifiesACheckOnlyTheHighestUser)
{
    bed->groupsB->DeleteChildByID(5, 0);
    struct Case {
        uint32_t mode;
        bool repair;
        bool notified;
    };
    const Case cases[] = {
        {kUserLevelLowest, false, false},
        {kUserLevelHighest, false, true},
        {kUserLevelLowest, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repair ? "repair" : "check");
        SCOPED_TRACE(c.mode);
        UserMode mode(c.mode);
        const size_t before = NotificationCount();
        const int problems = bed->root->ValidateAndRepairGroups(c.repair);
        EXPECT_EQ(NotificationCount(), before + (c.notified ? 1 : 0));
        if (c.notified) {
            const UserNotification last = GetUserNotifications().GetNotifications().back();
            EXPECT_EQ(last.Type, c.repair ? 43 : 42);
            const std::string text =
                FillTextFormat(GetLang().GetText(c.repair ? 3284 : 3285), std::to_string(problems));
            EXPECT_NE(last.Message.find(text), std::string::npos) << last.Message;
        }
    }
}

// ---- Removing groups -------------------------------------------------------------------------

TEST_F(GroupRepairTest, RemovingAGroupFromARouterDropsTheRecordAndOnlyAMemberAsksItsChildren)
{
    // A is a member of 7; C's record 5 does not list C.
    Record(bed->groupsC, 5, {kClusterAB}, {});
    EXPECT_TRUE(bed->routerA->RemoveGroup(7));
    EXPECT_EQ(Group(bed->groupsA, 7), nullptr);
    EXPECT_EQ(subnetA->removed, (std::vector<uint32_t>{7}));

    EXPECT_TRUE(bed->routerC->RemoveGroup(5));
    EXPECT_EQ(Group(bed->groupsC, 5), nullptr);
    EXPECT_TRUE(subnetC->removed.empty()) << "C never used group 5";
    ASSERT_NE(Group(bed->groupsC, 7), nullptr);

    EXPECT_FALSE(bed->routerB->RemoveGroup(0));
}

TEST_F(GroupRepairTest, DeletingAGroupTakesOnlyThatRecord)
{
    EXPECT_TRUE(bed->routerB->DeleteGroup(5));
    EXPECT_EQ(GroupsBed::Numbers(bed->groupsB), (std::vector<uint32_t>{7}));
    EXPECT_TRUE(bed->routerB->DeleteGroup(5)) << "a group already gone is no failure";
}

TEST_F(GroupRepairTest, DeleteEmptyGroupsTakesTheUnusedGroupsEverywhereAndKeepsTheUsedOnes)
{
    // The local record 7 is used by a node of the design; 5 and 9 by none.
    standin::StandInNode user(standin::kDaliSubnetKind, 40);
    Group(bed->localGroups, 7)->Associate(&user);

    bed->root->DeleteEmptyGroups();
    EXPECT_EQ(GroupsBed::Numbers(bed->localGroups), (std::vector<uint32_t>{7}));
    EXPECT_EQ(GroupsBed::Numbers(bed->groupsA), (std::vector<uint32_t>{7}));
    EXPECT_EQ(GroupsBed::Numbers(bed->groupsB), (std::vector<uint32_t>{7}));
    EXPECT_EQ(GroupsBed::Numbers(bed->groupsC), (std::vector<uint32_t>{7}));
    EXPECT_EQ(Routers(bed->groupsA, 7), (std::vector<uint32_t>{kMemberA, kMemberB})) << "a used record is untouched";
    Group(bed->localGroups, 7)->Dissociate(&user);

    // Nothing left to delete, and an empty container: nothing happens.
    bed->localGroups->DeleteChildByID(7, 0);
    bed->root->DeleteEmptyGroups();
    EXPECT_EQ(GroupsBed::Numbers(bed->groupsA), (std::vector<uint32_t>{7}));
}

} // namespace

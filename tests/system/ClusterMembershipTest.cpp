/*
 * Tests how the root of a workgroup tree and its routers keep the cluster and router member lists
 * of groups in step with the design. The design's records and those of the routers A, B and C
 * stand in one bed that is built anew for every test. A test disturbs a few lists by hand, calls
 * an operation on the root or on a router, and reads the lists back as plain numbers. Change marks
 * on the lists, captured log lines and user notifications show what else the operation did. Member
 * values go into the records through Stored(), so a number compared with a raw list needs the same
 * conversion.
 */
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace groupstest;


// A router's DALI subnet that is in the groups it is given.
class GroupedSubnet : public standin::StandInNode {
public:
    GroupedSubnet(uint32_t id, std::vector<uint32_t> groups)
        : StandInNode(standin::kDaliSubnetKind, id), m_Groups(std::move(groups))
    {
    }
    // Answers from the fixed list alone and ignores the context. IsClusterInGroup depends on this
    // answer, so a test puts a router into a group by placing such a child under it, whatever the
    // router's records say.
    bool IsInGroup(uint32_t group, uint32_t /*context*/) const override
    {
        return std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end();
    }

private:
    std::vector<uint32_t> m_Groups;
};

// The groups bed with a consistent design: A 192.0.2.10 and B 192.0.2.11 in
// one cluster hold groups 5 and 7, C 198.51.100.10 holds 7 and 9; each design
// record lists the clusters that use the group, and so does each router's.
class ClusterMembershipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The diagnostics entry is process-wide and a test may let more lines through, so it is
        // kept here for TearDown to put back.
        m_SavedGroups = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
        bed = std::make_unique<GroupsBed>();
        bed->BuildSoundRecords({"Hall", "Stairs", "Lobby"});
        for (CXGroups* groups : {bed->localGroups, bed->groupsA, bed->groupsB, bed->groupsC}) {
            for (const uint32_t number : {5u, 7u, 9u}) {
                // Not every holder has all three groups: A has no record of 9 and C none of 5, so
                // a null here is normal.
                if (CXGroup* group = groups->GetGroup(number))
                    ClearMarks(group);
            }
        }
        // Capture comes last, so that the tests count lines of their own operation and not those
        // of building the bed.
        CaptureLog();
    }
    void TearDown() override
    {
        bed.reset();
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_SavedGroups);
    }

    // Uses ASSERT_NE, which leaves this helper but not the test that called it, so a test goes on
    // after a failure here.
    static void Record(CXGroups* groups, uint32_t number, const std::vector<uint32_t>& clusters,
                       const std::vector<uint32_t>& members, const std::string& name = {})
    {
        // The namespace is spelled out because the plain name would find this member instead of
        // the bed's helper.
        CXGroup* group = groupstest::Record(groups, number, clusters, members, name);
        ASSERT_NE(group, nullptr);
        ClearMarks(group);
    }
    // The lists start unmarked, so that a test sees what the operation marked.
    static void ClearMarks(CXGroup* group)
    {
        // Cluster and router members carry separate marks. Both must be cleared, or a test of one
        // list could see a mark left from preparing the other.
        group->GetClusterMembers()->ClearChanged();
        group->GetRouterMembers()->ClearChanged();
    }


    CSysXRoot& Root() { return *bed->root; }
    // A fresh bed for the next case of a table.
    void Rebuild()
    {
        // The old bed goes before SetUp builds the next, so two beds do not stand at once. SetUp
        // also saves the diagnostics entry again, so a test that changes the entry must do so
        // after this call, or TearDown would restore the changed one.
        bed.reset();
        SetUp();
    }

    // Owns the whole tree. Pointers taken through it, such as a design record, end with it and
    // must be fetched again after Rebuild.
    std::unique_ptr<GroupsBed> bed;
    DiagnosticsFeatureEntry m_SavedGroups;
};

using Hosts = std::vector<uint32_t>;

// ---- The routers of a cluster ----------------------------------------------------------------

TEST_F(ClusterMembershipTest, TheClusterQueriesFollowTheRouterOrderAndDiscovery)
{
    // The comparison is by order as well as content: A comes before B.
    EXPECT_EQ(Root().GetClusterMembers(IPv4(kClusterAB)), (Hosts{kMemberA, kMemberB}));
    EXPECT_EQ(Root().GetClusterMembers(IPv4(kClusterC)), (Hosts{kMemberC}));
    // A cluster discovery does not know has no routers.
    EXPECT_TRUE(Root().GetClusterMembers(IPv4(0xCB007100)).empty());

    // With the routers in the order A, B, C, the system cluster is A's and the last router's
    // cluster is C's.
    EXPECT_EQ(Root().GetSystemCluster(), IPv4(kClusterAB));
    EXPECT_EQ(Root().GetLastRouterCluster(), IPv4(kClusterC));
    // The 42 put in beforehand shows that the call replaces the contents of the list instead of
    // adding to them.
    std::vector<uint32_t> ids{42};
    Root().GetListOfRouterIDs(ids);
    EXPECT_EQ(ids, (Hosts{kAddressA & 0xFFFFFF, kAddressB & 0xFFFFFF, kAddressC & 0xFFFFFF}));
}

TEST_F(ClusterMembershipTest, ARootWithoutRoutersHasTheZeroCluster)
{
    standin::CapturingRoot empty;
    // Without routers the answer is the zero address, not a failure, so callers have to expect it.
    EXPECT_EQ(empty.GetSystemCluster(), IPv4());
    EXPECT_EQ(empty.GetLastRouterCluster(), IPv4());
    std::vector<uint32_t> ids{42};
    empty.GetListOfRouterIDs(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ClusterMembershipTest, AClusterIsInAGroupWhileOneOfItsRoutersHasAChildInIt)
{
    // Just one router of the cluster gets a child in group 7, which is enough for the whole
    // cluster to count as in it.
    ASSERT_NE(Place<GroupedSubnet>(bed->routerB, 1, std::vector<uint32_t>{7}), nullptr);
    ASSERT_NE(Place<GroupedSubnet>(bed->routerC, 1, std::vector<uint32_t>{9}), nullptr);
    EXPECT_TRUE(Root().IsClusterInGroup(7, IPv4(kClusterAB)));
    // The design's record of 5 does list this cluster. The answer is still no, because the
    // children of the routers decide here and not the records.
    EXPECT_FALSE(Root().IsClusterInGroup(5, IPv4(kClusterAB)));
    EXPECT_FALSE(Root().IsClusterInGroup(7, IPv4(kClusterC)));
    EXPECT_TRUE(Root().IsClusterInGroup(9, IPv4(kClusterC)));
    EXPECT_FALSE(Root().IsClusterInGroup(9, IPv4(0xCB007100))) << "a cluster without routers";
}

// ---- The workgroup-wide cluster membership of a group ----------------------------------------

TEST_F(ClusterMembershipTest, RetiringAClusterFromAGroupTheDesignLacksChangesNothing)
{
    // The third argument chooses between adding (true) and retiring (false), the last one forces
    // the update. Retiring from a group without a design record reports true and makes no record.
    EXPECT_TRUE(Root().UpdateSystemClusterGroupMembership(20, IPv4(kClusterC), false, true, false));
    EXPECT_EQ(bed->localGroups->GetGroup(20), nullptr);
}

TEST_F(ClusterMembershipTest, RetiringAClusterTakesItFromTheDesignAndEveryRouter)
{
    // C's own record loses the cluster as well, although C is the router that belongs to it.
    EXPECT_TRUE(Root().UpdateSystemClusterGroupMembership(7, IPv4(kClusterC), false, true, false));
    EXPECT_EQ(Clusters(bed->localGroups, 7), (Hosts{kClusterAB}));
    EXPECT_EQ(Clusters(bed->groupsA, 7), (Hosts{kClusterAB}));
    EXPECT_EQ(Clusters(bed->groupsC, 7), (Hosts{kClusterAB}));
    // Not a member any more: nothing to retire.
    EXPECT_FALSE(Root().UpdateSystemClusterGroupMembership(7, IPv4(kClusterC), false, true, false));
}

TEST_F(ClusterMembershipTest, AddingAClusterAlreadyThereChangesNothingUnlessForced)
{
    // B's record lacks the cluster, so a forced update shows on it.
    bed->groupsB->GetGroup(5)->RetireClusterMember(Stored(kClusterAB), false);
    // The same design record is watched through both calls, first for staying unmarked and then
    // for being marked.
    CXGroup* design = bed->localGroups->GetGroup(5);

    // The cluster is already in the design's list, so the update ends there: B's gap is not
    // noticed and its list stays empty.
    EXPECT_FALSE(Root().UpdateSystemClusterGroupMembership(5, IPv4(kClusterAB), true, true, false));
    EXPECT_FALSE(design->GetClusterMembers()->IsChanged());
    EXPECT_TRUE(Clusters(bed->groupsB, 5).empty());

    // Forcing passes the update on to the routers, which closes B's gap. The design's list is
    // marked even though its contents stay the same, and the cluster is not entered twice.
    EXPECT_TRUE(Root().UpdateSystemClusterGroupMembership(5, IPv4(kClusterAB), true, true, true));
    EXPECT_TRUE(design->GetClusterMembers()->IsChanged());
    EXPECT_EQ(Clusters(bed->localGroups, 5), (Hosts{kClusterAB}));
    EXPECT_EQ(Clusters(bed->groupsB, 5), (Hosts{kClusterAB}));
}

TEST_F(ClusterMembershipTest, AddingANewGroupMakesTheDesignRecordAndUpdatesEveryHolder)
{
    // A is the one router holding group 30, and the design has no record of it yet.
    Record(bed->groupsA, 30, {}, {kMemberA});
    EXPECT_TRUE(Root().UpdateSystemClusterGroupMembership(30, IPv4(kClusterC), true, true, false));
    ASSERT_NE(bed->localGroups->GetGroup(30), nullptr);
    EXPECT_EQ(Clusters(bed->localGroups, 30), (Hosts{kClusterC}));
    // A router's new record starts with the router's own cluster.
    EXPECT_EQ(Clusters(bed->groupsA, 30), (Hosts{kClusterAB, kClusterC}));
    // Only the routers that hold the group are given it.
    EXPECT_EQ(bed->groupsB->GetGroup(30), nullptr);
    // C gets no record either, although it is C's cluster that was added.
    EXPECT_EQ(bed->groupsC->GetGroup(30), nullptr);
}

// ---- Siblings ---------------------------------------------------------------------------------

TEST_F(ClusterMembershipTest, EverySiblingTakesTheRouterIntoItsRecordsOfTheRoutersGroups)
{
    // The lines counted at the end are detail lines, which would not reach the capture without
    // this.
    LetThrough(DF_GROUPS, DL_DETAIL);
    // A and B forget each other in group 7, and B then loses its record of 5 altogether. That
    // gives one group whose members must be restored and one that must stay absent.
    bed->groupsA->GetGroup(7)->RetireRouterMember(Stored(kMemberB), false);
    bed->groupsB->GetGroup(5)->RetireRouterMember(Stored(kMemberA), false);
    bed->groupsB->GetGroup(7)->RetireRouterMember(Stored(kMemberA), false);
    bed->groupsB->DeleteChildByID(5, 0);

    Root().AddSiblingGroups();

    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberA, kMemberB}));
    EXPECT_EQ(Routers(bed->groupsB, 7), (Hosts{kMemberA, kMemberB}));
    EXPECT_EQ(bed->groupsB->GetGroup(5), nullptr) << "a sibling's group is never made";
    // The other cluster's router is nobody's sibling here.
    EXPECT_EQ(Routers(bed->groupsC, 7), (Hosts{kMemberC}));
    // The marks were cleared in SetUp, and a restored member has to show as a change.
    EXPECT_TRUE(bed->groupsB->GetGroup(7)->GetRouterMembers()->IsChanged());
    // There is one such line for each of the three routers. The text with both 5 and 7 comes once,
    // because B has lost its 5 and C holds 7 and 9.
    EXPECT_EQ(LinesContaining("AddSiblingGroups - ").size(), 3u);
    EXPECT_EQ(LinesContaining(" - 5, 7, ").size(), 1u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(ClusterMembershipTest, EachRouterFindsItsSiblingsWithItsOwnMask)
{
    // Under A's mask B lies in A's cluster; under its own wider mask B's
    // cluster is 192.0.0.0, which has no routers.
    bed->routerB->SetClusterMask(IPv4(0xFFFF0000));
    // Both records of group 7 lose the other router, so each direction of the sibling search shows
    // on its own.
    bed->groupsA->GetGroup(7)->RetireRouterMember(Stored(kMemberB), false);
    bed->groupsB->GetGroup(7)->RetireRouterMember(Stored(kMemberA), false);

    Root().AddSiblingGroups();

    // A router that finds a sibling writes itself into the sibling's record. A's search therefore
    // repairs B's list, and B's failed search leaves a gap in A's list, not in its own.
    EXPECT_EQ(Routers(bed->groupsB, 7), (Hosts{kMemberA, kMemberB})) << "A judges B its sibling";
    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberA})) << "B finds no sibling";
}

TEST_F(ClusterMembershipTest, TheRootDropsTheMembersFromOutsideEachCluster)
{
    // Strangers are put in on both sides: C into the records of A and B, and A and B into those of
    // C.
    bed->groupsA->GetGroup(7)->AddRouterMember(Stored(kMemberC), false);
    bed->groupsB->GetGroup(5)->AddRouterMember(Stored(kMemberC), false);
    bed->groupsC->GetGroup(7)->AddRouterMember(Stored(kMemberA), false);
    bed->groupsC->GetGroup(9)->AddRouterMember(Stored(kMemberB), false);
    // Walks the numbers each router really holds, so GetGroup finds a record every time. The marks
    // go after the strangers are in, so that a mark seen later comes from the clean-up.
    for (CXGroups* groups : {bed->groupsA, bed->groupsB, bed->groupsC})
        for (const uint32_t number : GroupsBed::Numbers(groups))
            ClearMarks(groups->GetGroup(number));

    Root().CleanUpNonSiblingMembers();

    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberA, kMemberB}));
    // B's record of 5 lists A alone from the start, and the clean-up does not add B to it.
    EXPECT_EQ(Routers(bed->groupsB, 5), (Hosts{kMemberA}));
    EXPECT_EQ(Routers(bed->groupsC, 7), (Hosts{kMemberC}));
    EXPECT_EQ(Routers(bed->groupsC, 9), (Hosts{kMemberC}));
    EXPECT_TRUE(bed->groupsA->GetGroup(7)->GetRouterMembers()->IsChanged());
    EXPECT_FALSE(bed->groupsA->GetGroup(5)->GetRouterMembers()->IsChanged()) << "nothing dropped there";
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(ClusterMembershipTest, TheUploadTreeDropsNonSiblingMembersWithoutMarkingThem)
{
    bed->groupsA->GetGroup(7)->AddRouterMember(Stored(kMemberC), false);
    ClearMarks(bed->groupsA->GetGroup(7));
    // With this flag on the root the strangers are dropped just the same, but the lists stay
    // unmarked.
    Root().SetFlag(CXNode::DesignOnly, true);

    Root().CleanUpNonSiblingMembers();

    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberA, kMemberB}));
    EXPECT_FALSE(bed->groupsA->GetGroup(7)->GetRouterMembers()->IsChanged());
}

TEST_F(ClusterMembershipTest, ARouterDropsNonSiblingMembersOnlyWhileLive)
{
    bed->groupsA->GetGroup(7)->AddRouterMember(Stored(kMemberC), false);
    // Called on the router itself, the clean-up first looks at the router's Live flag. The root's
    // clean-up in the tests above needs no such flag on the routers.
    bed->routerA->CleanUpNonSiblingMembers();
    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberA, kMemberB, kMemberC})) << "not live";

    bed->routerA->SetFlag(CXNode::Live, true);
    bed->routerA->CleanUpNonSiblingMembers();
    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberA, kMemberB}));
    EXPECT_TRUE(bed->groupsA->GetGroup(7)->GetRouterMembers()->IsChanged());
}

TEST_F(ClusterMembershipTest, RemovingNonSiblingMembersKeepsOnlyTheGivenOnes)
{
    struct Case {
        const char* name;
        // The members to keep, as plain numbers and not in stored form, unlike the values given to
        // AddRouterMember.
        Hosts members;
        bool mark;
        Hosts left;
    };
    // The first case also keeps 999, which is no member. It must not appear in the result, since
    // the list can only hold members back from removal. An empty list holds back none, so the
    // record ends empty.
    const Case cases[] = {
        {"siblings given", {kMemberB, 999}, true, {kMemberB}},
        {"no siblings given: every member goes", {}, true, {}},
        {"without marking", {kMemberA}, false, {kMemberA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXGroup* group = bed->groupsA->GetGroup(7);
        // The cases share one record, so each first restores the members A and B that the one
        // before may have removed.
        group->GetRouterMembers()->Clear(false);
        group->AddRouterMember(Stored(kMemberA), false);
        group->AddRouterMember(Stored(kMemberB), false);
        ClearMarks(group);

        bed->routerA->RemoveNonSiblingMembers(c.members, c.mark);

        EXPECT_EQ(Routers(bed->groupsA, 7), c.left);
        // At least one member goes in every case, so the mark depends on the argument alone.
        EXPECT_EQ(group->GetRouterMembers()->IsChanged(), c.mark);
    }
}

// ---- Removal of members and clusters ---------------------------------------------------------

TEST_F(ClusterMembershipTest, ARouterRemovesAMemberOrAClusterFromAllItsRecords)
{
    // A is the one member of its record of 5, so that list ends empty, while 7 keeps B.
    bed->routerA->RemoveRouterMember(Stored(kMemberA));
    EXPECT_TRUE(Routers(bed->groupsA, 5).empty());
    EXPECT_EQ(Routers(bed->groupsA, 7), (Hosts{kMemberB}));
    EXPECT_EQ(Routers(bed->groupsB, 7), (Hosts{kMemberA, kMemberB})) << "only the router's own records";

    bed->routerA->RemoveClusterMember(Stored(kClusterC));
    EXPECT_EQ(Clusters(bed->groupsA, 7), (Hosts{kClusterAB}));
    EXPECT_EQ(Clusters(bed->groupsC, 7), (Hosts{kClusterAB, kClusterC}));

    // Without a groups container there is nothing to do.
    auto* bare = new CXDomain(CProductId(standin::kRouterKind), 0x7100A, nullptr);
    // This router was never put into a tree, so nothing else would delete it.
    std::unique_ptr<CXDomain> owner(bare);
    bare->RemoveRouterMember(Stored(kMemberA));
    bare->RemoveClusterMember(Stored(kClusterC));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(ClusterMembershipTest, ClustersThatNoLongerExistLeaveTheDesignAndEveryRouter)
{
    struct Case {
        const char* name;
        bool mark;
    };
    for (const Case c : {Case{"marked", true}, Case{"unmarked", false}}) {
        SCOPED_TRACE(c.name);
        // The pass before has already removed the clusters, and a second run on the same bed would
        // find nothing to mark.
        Rebuild();
        // The list names the clusters that still exist, not the ones to remove. Cluster C is
        // missing from it, so C goes from every record.
        Root().CleanNonExistantClusters({kClusterAB}, c.mark);

        EXPECT_EQ(Clusters(bed->localGroups, 7), (Hosts{kClusterAB}));
        // Group 9 was used by cluster C alone, so its list ends empty.
        EXPECT_TRUE(Clusters(bed->localGroups, 9).empty());
        EXPECT_EQ(Clusters(bed->groupsA, 7), (Hosts{kClusterAB}));
        EXPECT_EQ(Clusters(bed->groupsC, 7), (Hosts{kClusterAB}));
        EXPECT_TRUE(Clusters(bed->groupsC, 9).empty());
        EXPECT_EQ(Clusters(bed->groupsA, 5), (Hosts{kClusterAB}));
        EXPECT_EQ(bed->groupsC->GetGroup(9)->GetClusterMembers()->IsChanged(), c.mark);
        EXPECT_EQ(bed->localGroups->GetGroup(7)->GetClusterMembers()->IsChanged(), c.mark);
        EXPECT_FALSE(bed->groupsA->GetGroup(5)->GetClusterMembers()->IsChanged()) << "nothing gone there";
        EXPECT_EQ(AllAsserts(), 0u);
    }
}

// ---- The consistency check of the cluster members --------------------------------------------

TEST_F(ClusterMembershipTest, IdenticalHoldersMakeOneVariantPerGroup)
{
    EXPECT_TRUE(Root().ValidateGroupsClusterMembers());
    // A variant is one distinct list of clusters together with the holders that have it. Four
    // holders with the same list therefore give one variant with four entries.
    const CSysXRoot::GroupClusterVariants& stairs = Root().LookupNodeMap(7);
    ASSERT_EQ(stairs.size(), 1u);
    // The zero address stands for the design's own record, which comes before the routers.
    EXPECT_EQ(stairs[0].routers,
              (std::vector<IPv4>{IPv4(), IPv4(kAddressA), IPv4(kAddressB), IPv4(kAddressC)}));
    EXPECT_EQ(stairs[0].clusterMembers, (Hosts{Stored(kClusterAB), Stored(kClusterC)}));
    ASSERT_EQ(Root().LookupNodeMap(9).size(), 1u);
    // A and B have no record of 9, so they are not listed. A missing record is no conflict.
    EXPECT_EQ(Root().LookupNodeMap(9)[0].routers, (std::vector<IPv4>{IPv4(), IPv4(kAddressC)}));
    for (const uint32_t group : {5u, 7u, 9u})
        EXPECT_FALSE(Root().HasGroupClusterConflict(group)) << group;
    // The old text must be gone afterwards, even when there is nothing to report.
    std::string text = "old";
    EXPECT_EQ(Root().GetInconsistentGroupsText(text), 0u);
    EXPECT_TRUE(text.empty());
}

TEST_F(ClusterMembershipTest, ARouterWithAnExtraClusterMakesASecondVariantOfItsOwn)
{
    // B now lists two clusters for group 5, while the design and A list one.
    bed->groupsB->GetGroup(5)->AddClusterMember(Stored(kClusterC), false);

    EXPECT_FALSE(Root().ValidateGroupsClusterMembers());

    const CSysXRoot::GroupClusterVariants& hall = Root().LookupNodeMap(5);
    ASSERT_EQ(hall.size(), 2u);
    // The design and A still agree and share the first variant. B's different list opens a second
    // one, and two variants make the conflict.
    EXPECT_EQ(hall[0].routers, (std::vector<IPv4>{IPv4(), IPv4(kAddressA)}));
    EXPECT_EQ(hall[1].routers, (std::vector<IPv4>{IPv4(kAddressB)}));
    EXPECT_EQ(hall[1].clusterMembers, (Hosts{Stored(kClusterAB), Stored(kClusterC)}));
    EXPECT_TRUE(Root().HasGroupClusterConflict(5));
    EXPECT_FALSE(Root().HasGroupClusterConflict(7));

    EXPECT_EQ(LinesContaining("Group 5").size(), 1u);
    EXPECT_EQ(LinesContaining("\tcluster(s): 192.0.2.0 in router(s): 0.0.0.0,192.0.2.10").size(), 1u);
    EXPECT_EQ(LinesContaining("\tcluster(s): 192.0.2.0,198.51.100.0 in router(s): 192.0.2.11").size(), 1u);
    EXPECT_TRUE(LinesContaining("Group 7").empty());
}

TEST_F(ClusterMembershipTest, AGroupTheDesignLacksIsNeverRecorded)
{
    // A and C disagree about group 40, which would be a conflict if the design had a record of it.
    Record(bed->groupsA, 40, {kClusterAB}, {kMemberA});
    Record(bed->groupsC, 40, {kClusterC}, {kMemberC});

    EXPECT_TRUE(Root().ValidateGroupsClusterMembers());
    EXPECT_FALSE(Root().HasGroupClusterConflict(40));
    EXPECT_TRUE(Root().LookupNodeMap(40).empty());
}

TEST_F(ClusterMembershipTest, ValidatingAGroupAgainCountsTheDesignOnce)
{
    Root().ValidateGroupClusterMembers(7);
    Root().ValidateGroupClusterMembers(7);
    ASSERT_EQ(Root().LookupNodeMap(7).size(), 1u);
    // Four are the design and three routers. If the second call added to the first one's result,
    // there would be more.
    EXPECT_EQ(Root().LookupNodeMap(7)[0].routers.size(), 4u);
    EXPECT_FALSE(Root().HasGroupClusterConflict(7));
}

TEST_F(ClusterMembershipTest, TheMapIsEmptiedByEachValidationAndOnRequest)
{
    bed->groupsB->GetGroup(5)->AddClusterMember(Stored(kClusterC), false);
    EXPECT_FALSE(Root().ValidateGroupsClusterMembers());
    // The cause of the conflict is taken away. The next validation passes only if the variants of
    // the first one are dropped before the new ones are gathered.
    bed->groupsB->GetGroup(5)->RetireClusterMember(Stored(kClusterC), false);
    EXPECT_TRUE(Root().ValidateGroupsClusterMembers());
    EXPECT_FALSE(Root().HasGroupClusterConflict(5));

    // Asking for an unknown group makes an entry, so a look-up is not a pure read.
    EXPECT_TRUE(Root().LookupNodeMap(77).empty()) << "made empty on look-up";
    Root().ClearNodeMap();
    EXPECT_TRUE(Root().LookupNodeMap(5).empty());
}

TEST_F(ClusterMembershipTest, EnsuringGivesTheRoutersTheDesignsClustersAndSendsTheDesign)
{
    // The result tells whether something had to be evened out, not whether the memberships are
    // right.
    EXPECT_FALSE(Root().EnsureClusterMemberships()) << "nothing to do on a consistent design";

    // A now lacks C's cluster and C lacks that of A and B. Each list is wrong in a different way,
    // so taking either router as the model would fail.
    bed->groupsA->GetGroup(7)->RetireClusterMember(Stored(kClusterC), false);
    bed->groupsC->GetGroup(7)->RetireClusterMember(Stored(kClusterAB), false);
    CXGroup* design = bed->localGroups->GetGroup(7);
    ClearMarks(design);

    EXPECT_TRUE(Root().EnsureClusterMemberships());

    EXPECT_EQ(Clusters(bed->groupsA, 7), (Hosts{kClusterAB, kClusterC}));
    EXPECT_EQ(Clusters(bed->groupsC, 7), (Hosts{kClusterAB, kClusterC}));
    // The design's contents have not changed, but its list is marked so that it is sent.
    EXPECT_TRUE(design->GetClusterMembers()->IsChanged());
    // B's list was right already, yet B has a line too.
    EXPECT_EQ(LinesContaining(" --> ").size(), 3u) << "one line per router holding the group";
    EXPECT_TRUE(Root().ValidateGroupsClusterMembers());
    EXPECT_EQ(AllAsserts(), 0u);

    // A cluster the design does not list leaves the router's record too.
    bed->groupsB->GetGroup(5)->AddClusterMember(Stored(kClusterC), false);
    EXPECT_TRUE(Root().EnsureClusterMemberships());
    EXPECT_EQ(Clusters(bed->groupsB, 5), (Hosts{kClusterAB}));
    EXPECT_TRUE(Root().ValidateGroupsClusterMembers());
}

TEST_F(ClusterMembershipTest, ARouterWithoutTheRecordTakesNothing)
{
    CXGroup* design = bed->localGroups->GetGroup(9);
    // The router holds no record of 9, so the call ends without making one, marking the design or
    // writing a line.
    bed->routerA->ApplyGroupClusterMembers(design);
    EXPECT_EQ(bed->groupsA->GetGroup(9), nullptr);
    EXPECT_FALSE(design->GetClusterMembers()->IsChanged());
    EXPECT_TRUE(LinesContaining(" --> ").empty());
}

TEST_F(ClusterMembershipTest, TheCheckNotifiesTheInconsistentGroupsByName)
{
    struct Case {
        const char* name;
        bool repair;
        uint32_t text;
    };
    // The number is the text expected in the notification, which differs between checking alone
    // and repairing.
    for (const Case c : {Case{"check", false, 3163}, Case{"repair", true, 3169}}) {
        SCOPED_TRACE(c.name);
        Rebuild();
        bed->groupsB->GetGroup(5)->AddClusterMember(Stored(kClusterC), false);
        bed->groupsC->GetGroup(9)->AddClusterMember(Stored(kClusterAB), false);
        // Notifications outlive the bed, so the test compares with the count before the call
        // instead of expecting a single one.
        const size_t before = GetUserNotifications().GetNotifications().size();

        // The result tells what the check found: it is false even when a repair was asked for.
        EXPECT_FALSE(Root().CheckAndRepairClusterMemberships(c.repair));

        const std::vector<UserNotification> notes = GetUserNotifications().GetNotifications();
        ASSERT_EQ(notes.size(), before + 1);
        EXPECT_EQ(notes.back().Type, 41);
        const std::string& format = GetLang().GetText(c.text);
        // Without a place for the names in the text, the comparison below could pass with no group
        // named.
        EXPECT_NE(format.find("%s"), std::string::npos);
        // Group 5 is Hall and 9 is Lobby. Stairs, group 7, is consistent and stays out.
        EXPECT_EQ(notes.back().Message, FillTextFormat(format, "Hall, Lobby"));
    }
}

TEST_F(ClusterMembershipTest, AConsistentCheckNotifiesNothingAndEmptiesTheMap)
{
    const size_t before = GetUserNotifications().GetNotifications().size();
    // Two variants put in by hand look like a conflict left from an earlier check. It must not be
    // reported, and must be gone afterwards.
    Root().LookupNodeMap(5).push_back(CSysXRoot::GroupClusterVariant{});
    Root().LookupNodeMap(5).push_back(CSysXRoot::GroupClusterVariant{});

    EXPECT_TRUE(Root().CheckAndRepairClusterMemberships(false));

    EXPECT_EQ(GetUserNotifications().GetNotifications().size(), before);
    EXPECT_TRUE(Root().LookupNodeMap(5).empty());
}

TEST_F(ClusterMembershipTest, TheInconsistentGroupsTextNamesTheDesignRecords)
{
    bed->groupsA->GetGroup(7)->RetireClusterMember(Stored(kClusterC), false);
    bed->groupsC->GetGroup(9)->AddClusterMember(Stored(kClusterAB), false);
    bed->localGroups->GetGroup(9)->SetName("", false);
    // The validation has to come first, since the text is made from the variants it leaves in the
    // map.
    ASSERT_FALSE(Root().ValidateGroupsClusterMembers());

    std::string text;
    // Groups 7 and 9 disagree with the design, so the count is two, in the order of the group
    // numbers.
    EXPECT_EQ(Root().GetInconsistentGroupsText(text), 2u);
    // An unnamed record goes by its type name.
    EXPECT_EQ(text, "Stairs, " + bed->localGroups->GetGroup(9)->GetName(0));
}

} // namespace

/*
 * Checks how routers join and leave groups, and how router members spread back along event
 * sequences from action groups to trigger and condition groups. A change starts at one router and
 * is followed through its own group record, the records of its siblings in the cluster, the local
 * design's record and the global lists of pending changes. For an ordinary group the answer of a
 * membership update tells whether the whole cluster came in or went out, so false can still mean
 * that records changed. The fixture replaces a process-wide service with one fed from test
 * globals, and both that service and the pending lists must be reset because they outlive a bed.
 */
#include "system/XDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/tables/ModuleContainers.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace groupstest;


// The conditions container's sequences of a group, as the test sets them.
std::map<uint32_t, std::vector<EventLinkSequence>> g_conditionSequences;
// Holds the groups asked for, in order, so a test can prove which lookups took place and that
// there were no others.
std::vector<uint32_t> g_sequenceQueries;

// Stands in for the service that finds the sequences of a condition group. It appends to the
// output without clearing it, and a group with no entry adds nothing but is still noted as asked
// for.
void ConditionSequencesOfGroup(const CXNode* /*conditions*/, uint32_t group, std::vector<EventLinkSequence>& out)
{
    g_sequenceQueries.push_back(group);
    const auto found = g_conditionSequences.find(group);
    if (found != g_conditionSequences.end())
        out.insert(out.end(), found->second.begin(), found->second.end());
}

std::vector<CXNode*> g_collectedFrom;

// Hands back the subnet itself as its only input, so the result shows which nodes were visited and
// in what order.
void CollectInputs(CXNode* subnet, std::vector<CXNode*>& inputs)
{
    g_collectedFrom.push_back(subnet);
    inputs.push_back(subnet);
}

EventLink Link(uint32_t group, std::vector<uint32_t> conditionGroups = {}, uint8_t terminal = 0)
{
    // The group sits in the upper 16 bits of the address: group 40 becomes 40 * 65536 = 2621440.
    // It must fit in 16 bits, or its top bits are lost in the shift.
    EventLink link(group << 16, true);
    link.conditionGroups = std::move(conditionGroups);
    link.terminal = terminal;
    return link;
}

// Takes the links by value so that they can be moved into the sequence. Their order matters, since
// the tests address links by index, with the trigger before its action.
EventLinkSequence Sequence(std::vector<EventLink> links, uint8_t loop = 0)
{
    EventLinkSequence sequence;
    for (EventLink& link : links)
        sequence.push_back(std::move(link));
    sequence.m_Loop = loop;
    return sequence;
}


// These lists are global and survive a bed. Besides isolating the tests from each other, this is
// called in the middle of a test to separate the changes made while preparing from those of the
// step under test.
void ForgetPendingChanges()
{
    GetChangedGroupNumbers().clear();
    RetiredGroups.clear();
    ChangedLogicGroups.clear();
    RoutersToReceiveLogic.clear();
    RoutersToPrune.clear();
    SetChangesPending(false);
}

class RouterMembershipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three settings are saved before anything is replaced, because TearDown puts back
        // exactly these copies.
        m_SavedGroups = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
        m_SavedLogic = GetRootLogicServices();
        m_SavedDiagnostics = CSysXRoot::GetDiagnosticsServices();
        // Starts from the current services and swaps a single hook, so the root's other logic
        // services keep working as they did.
        RootLogicServices logic = m_SavedLogic;
        logic.conditionSequencesOfGroup = &ConditionSequencesOfGroup;
        SetRootLogicServices(logic);
        g_conditionSequences.clear();
        g_sequenceQueries.clear();
        // Built after the hook is in place, so nothing done by the bed can reach the original
        // lookup.
        bed = std::make_unique<GroupsBed>();
        subnetA = AddSubnet(bed->routerA, 1);
        subnetB = AddSubnet(bed->routerB, 1);
        subnetC = AddSubnet(bed->routerC, 1);
        // The design's conditions container: the sequences of a condition group come from it.
        ASSERT_TRUE(bed->local->AddSubNode(new standin::Branch(CXDomain::kConditionsId)));
        EnableGroupLog();
        // Comes after the design is complete, so entries left behind by building it cannot be
        // mistaken for results of a test.
        ForgetPendingChanges();
        CaptureLog();
    }
    void TearDown() override
    {
        // The bed goes first, while the test's services are still set, and the pending lists are
        // cleared after it so that nothing its destruction adds is left for the next test.
        bed.reset();
        ForgetPendingChanges();
        SetRootLogicServices(m_SavedLogic);
        CSysXRoot::SetDiagnosticsServices(m_SavedDiagnostics);
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_SavedGroups);
    }

    // Opens the groups feature at detail level with all sub-feature bits set, so tests that count
    // log lines do not depend on the settings that were active before. The other fields keep their
    // saved values.
    void EnableGroupLog()
    {
        DiagnosticsFeatureEntry entry = m_SavedGroups;
        entry.enabled = 1;
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask = 0xFFFFFFFF;
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, entry);
    }

    static GroupSubnet* AddSubnet(CXDomain* router, uint32_t id)
    {
        auto* subnet = new GroupSubnet(id);
        // An EXPECT, because the function returns a value. The node belongs to the router's tree
        // from here on, so the returned pointer is good only as long as the bed.
        EXPECT_TRUE(router->AddSubNode(subnet));
        return subnet;
    }

    // A design record, named, with its clusters.
    void DesignRecord(uint32_t number, std::vector<uint32_t> clusters = {})
    {
        // An existing record is reused, so a second call for the same number adds clusters to it.
        // Routers that get the group later are expected to carry the name set here.
        CXGroup* group = bed->localGroups->FindOrAddGroup(number, false);
        ASSERT_NE(group, nullptr);
        group->SetName("Group " + std::to_string(number), false);
        for (const uint32_t cluster : clusters)
            group->AddClusterMember(Stored(cluster), false);
    }

    // Tells a missing record from one that exists with no members left; several tests depend on
    // that difference.
    static bool Holds(CXGroups* groups, uint32_t number) { return groups->GetGroup(number) != nullptr; }

    std::unique_ptr<GroupsBed> bed;
    // Plain pointers into the routers' trees, not owned here. Tests set inGroups and referenced on
    // them to decide what a router finds in use below it.
    GroupSubnet* subnetA = nullptr;
    GroupSubnet* subnetB = nullptr;
    GroupSubnet* subnetC = nullptr;
    DiagnosticsFeatureEntry m_SavedGroups;
    RootLogicServices m_SavedLogic;
    CSysXRoot::DiagnosticsServices m_SavedDiagnostics;
};

const std::vector<uint32_t> kNone;
const std::vector<uint32_t> kAB{kClusterAB};

// ---- Joining and leaving ---------------------------------------------------------------------------

TEST_F(RouterMembershipTest, TheDefaultAndBroadcastGroupsOnlyJoinTheRouter)
{
    // 0 and 0xFFFF are accepted as they are: joining and leaving both answer true, although no
    // record is made and nothing is queued. A true answer for these two groups therefore says
    // nothing about a record.
    for (const uint32_t group : {0u, 0xFFFFu}) {
        for (const bool join : {true, false}) {
            SCOPED_TRACE(std::to_string(group) + (join ? " join" : " leave"));
            EXPECT_TRUE(bed->routerA->UpdateDomainGroupMembership(group, join, 1));
            EXPECT_FALSE(Holds(bed->groupsA, group));
            EXPECT_FALSE(Holds(bed->localGroups, group));
            EXPECT_TRUE(GetChangedGroupNumbers().empty());
            EXPECT_TRUE(RetiredGroups.empty());
            EXPECT_FALSE(IsChangesPending());
        }
    }
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, TheFirstJoinOfAClusterBringsTheClusterIntoTheWorkgroup)
{
    // The record starts with no clusters, so the cluster found in it later can only have come from
    // the join.
    DesignRecord(5);
    subnetA->inGroups = {5};

    EXPECT_TRUE(bed->routerA->UpdateDomainGroupMembership(5, true, 1));

    // The router's own record is created by the join and takes its name from the design's record,
    // which therefore has to exist first.
    EXPECT_EQ(Routers(bed->groupsA, 5), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(bed->groupsA, 5), kAB);
    EXPECT_EQ(bed->groupsA->GetGroup(5)->GetName(), "Group 5") << "the design's name";
    // The design's record lists the router and the cluster.
    EXPECT_EQ(Routers(bed->localGroups, 5), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(bed->localGroups, 5), kAB);
    // The sibling holds the group for the cluster; the other cluster's router does not.
    EXPECT_EQ(Routers(bed->groupsB, 5), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(bed->groupsB, 5), kAB);
    EXPECT_FALSE(Holds(bed->groupsC, 5));
    // The edit waits for distribution.
    EXPECT_EQ(GetChangedGroupNumbers(), std::vector<uint32_t>{5});
    EXPECT_EQ(RoutersToReceiveLogic.count(IPv4(kAddressA).Stored()), 1u);
    EXPECT_TRUE(IsChangesPending());

    // The sibling's join adds it, but the cluster was already in the workgroup.
    EXPECT_FALSE(bed->routerB->UpdateDomainGroupMembership(5, true, 1));
    // False although three records change: the answer is about the cluster, which A had already
    // brought in. Both siblings now list each other.
    EXPECT_EQ(Routers(bed->groupsA, 5), (std::vector<uint32_t>{kMemberA, kMemberB}));
    EXPECT_EQ(Routers(bed->groupsB, 5), (std::vector<uint32_t>{kMemberA, kMemberB}));
    EXPECT_EQ(Routers(bed->localGroups, 5), (std::vector<uint32_t>{kMemberA, kMemberB}));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, JoiningAgainAnswersFalseWithoutTheClusterBookkeeping)
{
    DesignRecord(5);
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(5, true, 1));
    // Damage that the cluster bookkeeping would mend if it ran.
    bed->localGroups->GetGroup(5)->RetireClusterMember(Stored(kClusterAB), false);
    // After this the design's record has lost the cluster and B's record has lost A, while A's own
    // record is untouched. Only that last record decides whether the router is already a member.
    bed->groupsB->GetGroup(5)->RetireRouterMember(Stored(kMemberA), false);

    // The router finds itself in its own record and stops there, so neither piece of damage is
    // mended.
    EXPECT_FALSE(bed->routerA->UpdateDomainGroupMembership(5, true, 1));

    EXPECT_EQ(Clusters(bed->localGroups, 5), kNone) << "the root's cluster membership was not asked";
    EXPECT_EQ(Routers(bed->groupsB, 5), kNone) << "the siblings were not walked";
    EXPECT_EQ(Routers(bed->groupsA, 5), std::vector<uint32_t>{kMemberA});
}

TEST_F(RouterMembershipTest, ARouterIsAMemberOfAGroupOnlyByItsOwnRecord)
{
    DesignRecord(5);
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(5, true, 1));
    // B holds the record as A's sibling, without itself among its router members.
    ASSERT_NE(bed->groupsB->GetGroup(5), nullptr);
    // A record alone does not make a router a member. B has one for group 5, but it lists only A,
    // so the answer for B is false.
    const struct {
        const char* what;
        CXDomain* router;
        uint32_t group;
        bool member;
    } cases[] = {
        {"the router that joined", bed->routerA, 5, true},
        {"a sibling holding the record", bed->routerB, 5, false},
        {"a group without a record", bed->routerA, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.router->IsRouterMemberOfGroup(c.group), c.member);
        // Both questions must give the same answer for a router, so they are checked side by side
        // for each case.
        EXPECT_EQ(c.router->IsGroupMember(c.group), c.member);
    }
    EXPECT_EQ(AllAsserts(), 0u);

    // Without a groups container the question has a plain answer.
    bed->routerC->DeleteChildByID(CXDomain::kGroupsId, 0);
    // The container has just been destroyed, so the bed's groupsC pointer must not be used in the
    // rest of this test.
    ASSERT_EQ(bed->routerC->GetGroupsContainer(), nullptr);
    EXPECT_FALSE(bed->routerC->IsRouterMemberOfGroup(5));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, LeavingKeepsTheClusterWhileASiblingStaysAndDropsItAfterTheLast)
{
    DesignRecord(7);
    subnetA->inGroups = {7};
    subnetB->inGroups = {7};
    subnetC->inGroups = {7};
    // The three answers follow the clusters: A brings its cluster in, B finds it already there,
    // and C brings in the other one.
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(7, true, 1));
    ASSERT_FALSE(bed->routerB->UpdateDomainGroupMembership(7, true, 1));
    ASSERT_TRUE(bed->routerC->UpdateDomainGroupMembership(7, true, 1));
    ASSERT_EQ(Clusters(bed->localGroups, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    // Drops what the joins queued, so the retired group and the routers to prune seen below come
    // from the leaves alone.
    ForgetPendingChanges();

    // A leaves; B still uses the group.
    subnetA->inGroups.clear();
    // False because B keeps the cluster in the group. A's own record is not deleted but goes on
    // listing B, just as B's record does.
    EXPECT_FALSE(bed->routerA->UpdateDomainGroupMembership(7, false, 1));
    EXPECT_EQ(Routers(bed->groupsA, 7), std::vector<uint32_t>{kMemberB});
    EXPECT_EQ(Routers(bed->groupsB, 7), std::vector<uint32_t>{kMemberB});
    EXPECT_EQ(Routers(bed->localGroups, 7), (std::vector<uint32_t>{kMemberB, kMemberC}));
    EXPECT_EQ(Clusters(bed->localGroups, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    // C lists the clusters of the group and not A's router members, so A leaving changes nothing
    // in C's record as long as the cluster stays.
    EXPECT_EQ(Clusters(bed->groupsC, 7), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    EXPECT_EQ(RetiredGroups, std::vector<uint32_t>{7});
    EXPECT_EQ(RoutersToPrune.count(IPv4(kAddressA).Stored()), 1u);
    EXPECT_TRUE(IsChangesPending());

    // B, the last of the cluster, leaves: the cluster goes from the design and every router.
    subnetB->inGroups.clear();
    // True this time, since no router of the cluster is left. The cluster has to be taken out of
    // C's record too, which the earlier leave did not touch.
    EXPECT_TRUE(bed->routerB->UpdateDomainGroupMembership(7, false, 1));
    EXPECT_EQ(Clusters(bed->localGroups, 7), std::vector<uint32_t>{kClusterC});
    EXPECT_EQ(Clusters(bed->groupsC, 7), std::vector<uint32_t>{kClusterC});
    EXPECT_FALSE(Holds(bed->groupsA, 7)) << "the sibling's emptied record goes";
    // The record of the router that leaves last is still there at this point, holding only the
    // other cluster, while its address is queued for pruning.
    EXPECT_EQ(Clusters(bed->groupsB, 7), std::vector<uint32_t>{kClusterC});
    EXPECT_EQ(Routers(bed->localGroups, 7), std::vector<uint32_t>{kMemberC});
    EXPECT_EQ(RoutersToPrune.count(IPv4(kAddressB).Stored()), 1u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, LeavesThatChangeNothingAnswerFalse)
{
    DesignRecord(5);
    // A record that exists in A but lists only its sibling B, which is how a router looks when its
    // cluster uses the group and it does not.
    Record(bed->groupsA, 5, {kClusterAB}, {kMemberB});

    // Not a member: the warning, nothing changes.
    EXPECT_FALSE(bed->routerA->UpdateDomainGroupMembership(5, false, 1));
    // The warning belongs to this case alone: a record exists and the router is missing from it.
    // The next leave has no record and must not create one.
    EXPECT_EQ(LinesContaining("WARNING: UpdateDomainGroupMembership - Retiring from group but not in it!").size(), 1u);
    EXPECT_EQ(Routers(bed->groupsA, 5), std::vector<uint32_t>{kMemberB});
    EXPECT_TRUE(RetiredGroups.empty());

    // Without a record.
    EXPECT_FALSE(bed->routerA->UpdateDomainGroupMembership(6, false, 1));
    EXPECT_FALSE(Holds(bed->groupsA, 6));

    // While a design loads, and for the local node.
    DesignRecord(8);
    ASSERT_TRUE(bed->routerC->UpdateDomainGroupMembership(8, true, 1));
    // While this option is set a leave is turned down, even for a real member such as C here.
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, true);
    EXPECT_FALSE(bed->routerC->UpdateDomainGroupMembership(8, false, 1));
    // The option is application-wide and has to be cleared again. The check in between is not
    // fatal, so this line is reached even if it fails.
    GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);
    EXPECT_EQ(Routers(bed->groupsC, 8), std::vector<uint32_t>{kMemberC});
    // The local node is no router of a cluster, so joining and leaving both answer false for it.
    EXPECT_FALSE(bed->local->UpdateDomainGroupMembership(5, true, 1));
    EXPECT_FALSE(bed->local->UpdateDomainGroupMembership(5, false, 1));
    EXPECT_TRUE(RetiredGroups.empty());
}

TEST_F(RouterMembershipTest, RemoveFromGroupWaitsForTheLastSubnetOfTheRouter)
{
    DesignRecord(5);
    // With two subnets using the group, one of them leaving must not be enough to take the router
    // out.
    GroupSubnet* second = AddSubnet(bed->routerA, 2);
    subnetA->inGroups = {5};
    second->inGroups = {5};
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(5, true, 1));

    // Subnet 1 left the group; subnet 2 still uses it.
    subnetA->inGroups.clear();
    // Returns 0 because subnet 2 still answers for group 5: the router asks the subnets it has
    // left before it gives up its membership.
    EXPECT_EQ(bed->routerA->RemoveFromGroup(5, 1, 1), 0u);
    EXPECT_TRUE(Holds(bed->groupsA, 5));
    EXPECT_EQ(Routers(bed->groupsA, 5), std::vector<uint32_t>{kMemberA});

    second->inGroups.clear();
    // Returns 1 once no subnet uses the group. The router leaves, its cluster goes with it as B
    // never joined, and the record is deleted in the same call.
    EXPECT_EQ(bed->routerA->RemoveFromGroup(5, 2, 1), 1u);
    EXPECT_FALSE(Holds(bed->groupsA, 5)) << "a router that is not live deletes the record at once";
    EXPECT_EQ(LinesContaining("RemoveFromGroup - Group: 5 should have been deleted!").size(), 1u);
    EXPECT_EQ(Clusters(bed->localGroups, 5), kNone);
    EXPECT_EQ(Routers(bed->localGroups, 5), kNone);

    // Nothing to leave: false.
    EXPECT_EQ(bed->routerA->RemoveFromGroup(5, 2, 1), 0u);
}

// ---- Condition and event-base groups --------------------------------------------------------------

TEST_F(RouterMembershipTest, ReferencedGroupsAreJoinedAndLeftAgain)
{
    DesignRecord(20);
    DesignRecord(21);
    subnetA->referenced = {0, 20, 21};
    // Gathers the referenced groups of the subnets into the router's own list. It must run before
    // the join below, which takes no argument and works from that list. Group 0 is still in the
    // list here and is passed over only when joining.
    bed->routerA->RefreshGroups();
    ASSERT_EQ(bed->routerA->GetReferencedGroups(), (std::vector<uint32_t>{0, 20, 21}));

    bed->routerA->AddRouterToConditionGroups();
    EXPECT_EQ(Routers(bed->groupsA, 20), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Routers(bed->groupsA, 21), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(bed->localGroups, 21), kAB);
    EXPECT_EQ(Routers(bed->localGroups, 21), std::vector<uint32_t>{kMemberA});
    EXPECT_FALSE(Holds(bed->groupsA, 0)) << "group 0 is left out";

    // The router uses group 20 itself: it stays there; 21 it only referenced.
    subnetA->inGroups = {20};
    // Goes through the same list and leaves each group unless a subnet is itself in it. That keeps
    // 20, which is in inGroups by now, and drops 21 from A, from its sibling B and from the
    // design.
    bed->routerA->RemoveRouterFromConditionGroups();
    EXPECT_EQ(Routers(bed->groupsA, 20), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Routers(bed->groupsA, 21), kNone);
    EXPECT_EQ(Clusters(bed->groupsA, 21), kNone);
    EXPECT_EQ(Clusters(bed->localGroups, 21), kNone);
    EXPECT_EQ(Routers(bed->localGroups, 21), kNone);
    EXPECT_EQ(Routers(bed->groupsB, 21), kNone);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, EventBaseLinksFollowTheRoutersOfTheirGroup)
{
    DesignRecord(30);
    DesignRecord(31);
    DesignRecord(32);
    subnetA->inGroups = {30};
    // Only A joins group 30, which makes it the only router the first link below applies to.
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(30, true, 1));
    // In the first link, members of group 30 are to join 31 and 32. The second has group 0 and so
    // names no members to carry over to 33.
    const std::vector<GroupLinkRecord> links = {{30, {31, 32}}, {0, {33}}};

    bed->routerA->AddRouterToEventBaseConditionGroups(links);
    // C is given the same links but is not a member of 30, so it gains no record for 31.
    bed->routerC->AddRouterToEventBaseConditionGroups(links);
    EXPECT_EQ(Routers(bed->groupsA, 31), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Routers(bed->groupsA, 32), std::vector<uint32_t>{kMemberA});
    EXPECT_FALSE(Holds(bed->groupsA, 33)) << "a link without a group makes no member";
    EXPECT_FALSE(Holds(bed->groupsC, 31)) << "C is no member of group 30";
    EXPECT_EQ(Clusters(bed->localGroups, 32), kAB);

    // A uses 32 itself now: only 31 is left.
    subnetA->inGroups = {30, 32};
    // Of the linked groups only 31 is left, because a subnet now uses 32. The group the link
    // starts from, 30, is not touched by the removal.
    bed->routerA->RemoveRouterFromEventBaseConditionGroups(links);
    EXPECT_EQ(Routers(bed->groupsA, 31), kNone);
    EXPECT_EQ(Routers(bed->groupsA, 32), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Routers(bed->groupsA, 30), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(bed->localGroups, 31), kNone);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, SequenceGroupsAreLeftUnlessTheRouterUsesThem)
{
    DesignRecord(40);
    DesignRecord(41);
    subnetA->inGroups = {40, 41};
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(40, true, 1));
    ASSERT_TRUE(bed->routerA->UpdateDomainGroupMembership(41, true, 1));
    // The router joined both groups while they were in use; dropping 41 here leaves it a member
    // with no device behind the membership.
    subnetA->inGroups = {40};

    // The link with group 0 is passed over, 40 is kept because the subnet still uses it, and 41 is
    // left in the router and in the design together with its cluster.
    bed->routerA->RemoveRouterFromSequenceGroups({Sequence({Link(0), Link(40), Link(41)})});

    EXPECT_EQ(Routers(bed->groupsA, 40), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Routers(bed->groupsA, 41), kNone);
    EXPECT_EQ(Routers(bed->localGroups, 41), kNone);
    EXPECT_EQ(Clusters(bed->localGroups, 41), kNone);
    EXPECT_EQ(Clusters(bed->localGroups, 40), kAB);
    EXPECT_EQ(AllAsserts(), 0u);
}

// ---- Router members along a sequence --------------------------------------------------------------

TEST_F(RouterMembershipTest, RouterMembersSpreadBackAlongTheLinksToTheConditionGroups)
{
    for (const uint32_t group : {40u, 41u, 45u})
        DesignRecord(group);
    // The action group 41 is used by both routers of the cluster.
    Record(bed->groupsA, 41, {kClusterAB}, {kMemberA, kMemberB});

    // Index 0 is the trigger, group 40, and index 1 the action, group 41. The members of 41, A and
    // B, are copied back to 40 and also to 45, the condition group of the action.
    bed->routerA->UpdateLRMsForLink(Sequence({Link(40), Link(41, {45})}), 0, 1, 1);

    // The trigger group takes the action group's routers and the design's name.
    EXPECT_EQ(Routers(bed->groupsA, 40), (std::vector<uint32_t>{kMemberA, kMemberB}));
    EXPECT_EQ(bed->groupsA->GetGroup(40)->GetName(), "Group 40");
    EXPECT_EQ(Clusters(bed->groupsA, 40), kAB);
    // The design gains only A, the router the call was made on, although A's own record for group
    // 40 lists both routers.
    EXPECT_EQ(Routers(bed->localGroups, 40), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(bed->localGroups, 40), kAB);
    // So does the group of the action's condition.
    EXPECT_EQ(Routers(bed->groupsA, 45), (std::vector<uint32_t>{kMemberA, kMemberB}));
    EXPECT_EQ(Clusters(bed->localGroups, 45), kAB);
    // Only the condition group is looked up for further sequences, and only once; the trigger and
    // action groups are not asked about.
    EXPECT_EQ(g_sequenceQueries, std::vector<uint32_t>{45});
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, ALinkWithoutItsActionGroupGoesOnOnlyFromATerminalTrigger)
{
    for (const uint32_t group : {40u, 45u})
        DesignRecord(group);
    // Only the trigger has a record in A. Group 41 has none, so there are no action members to
    // pass on.
    Record(bed->groupsA, 40, {kClusterAB}, {kMemberA});

    // The trigger is not terminal here, so the missing action group ends the work and 45 gets no
    // record.
    bed->routerA->UpdateLRMsForLink(Sequence({Link(40), Link(41, {45})}), 0, 1, 1);
    EXPECT_FALSE(Holds(bed->groupsA, 45));

    // With the terminal mark set, the trigger's own members take the place of the missing ones: A
    // goes from 40 to 45, while 41 still gets no record.
    bed->routerA->UpdateLRMsForLink(Sequence({Link(40, {}, 1), Link(41, {45})}), 0, 1, 1);
    EXPECT_EQ(Routers(bed->groupsA, 45), std::vector<uint32_t>{kMemberA}) << "the trigger's members";
    EXPECT_FALSE(Holds(bed->groupsA, 41));

    // An index past the chain names no link.
    bed->routerA->UpdateLRMsForLink(Sequence({Link(40, {}, 1), Link(41, {46})}), 0, 0xFFFF, 1);
    // The chain has one link, so index 0 is the only valid one; both indexes here are past the end
    // and must be turned down before a link is read.
    bed->routerA->UpdateLRMsForLink(Sequence({Link(40, {}, 1)}), 3, 4, 1);
    EXPECT_FALSE(Holds(bed->groupsA, 46));
}

TEST_F(RouterMembershipTest, SequencesAreFollowedAtMostTheMaximumDepth)
{
    // The levels expected below hold only for a maximum of 2, so the test stops at once if that
    // limit is changed.
    ASSERT_EQ(CSysXRoot::GetMaxSequenceDepth(), 2u);
    for (const uint32_t group : {40u, 41u, 45u, 50u, 51u, 52u, 53u})
        DesignRecord(group);
    Record(bed->groupsA, 41, {kClusterAB}, {kMemberA});
    // 41's condition group 45 is the action of a second chain, whose condition
    // group 51 is the action of a third.
    g_conditionSequences[45] = {Sequence({Link(50), Link(45, {51})})};
    // Linked this way, the chains reach 41 to 45, 45 to 51 and 51 to 53, one level deeper than the
    // limit lets the router follow.
    g_conditionSequences[51] = {Sequence({Link(52), Link(51, {53})})};
    const EventLinkSequence first = Sequence({Link(40), Link(41, {45})});

    // The second argument is the depth already reached. Being equal to the maximum is enough to
    // stop, so not even the first chain is handled.
    bed->routerA->UpdateLRMsForSequence(first, 2);
    EXPECT_FALSE(Holds(bed->groupsA, 40)) << "at the maximum depth nothing happens";

    // At depth 0 the members of 41 reach 40 and 45. At depth 1 the chain found for 45 passes them
    // on to 50 and 51. The chain of 51 would be depth 2, so 52 and 53 stay without a record.
    bed->routerA->UpdateLRMsForSequence(first, 0);
    for (const uint32_t group : {40u, 45u, 50u, 51u}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(Routers(bed->groupsA, group), std::vector<uint32_t>{kMemberA});
    }
    EXPECT_FALSE(Holds(bed->groupsA, 52)) << "the third level is not followed";
    EXPECT_FALSE(Holds(bed->groupsA, 53));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(RouterMembershipTest, AChainCarriesItsRouterMembersBackToTheTriggerInOnePass)
{
    for (const uint32_t group : {60u, 61u, 62u})
        DesignRecord(group);
    Record(bed->groupsA, 62, {kClusterAB}, {kMemberA});
    // The trigger already has a different member from the action, which shows whether members are
    // merged or replaced and in which direction they move.
    Record(bed->groupsA, 60, {kClusterAB}, {kMemberC});

    // Works from the last pair of links to the first: 62 gives A to 61, and 61 then gives A to 60.
    // Going the other way, 61 would still be empty when 60 was handled and a second pass would be
    // needed.
    bed->routerA->UpdateLRMsForSequence(Sequence({Link(60), Link(61), Link(62)}), 0);

    EXPECT_EQ(Routers(bed->groupsA, 61), std::vector<uint32_t>{kMemberA});
    // The incoming member is added to those already there, so 60 ends up with A next to its
    // original C.
    EXPECT_EQ(Routers(bed->groupsA, 60), (std::vector<uint32_t>{kMemberA, kMemberC}));
    EXPECT_EQ(Routers(bed->groupsA, 62), std::vector<uint32_t>{kMemberA}) << "members never travel forwards";
    EXPECT_EQ(Routers(bed->localGroups, 61), std::vector<uint32_t>{kMemberA});
}

// ---- Input units -------------------------------------------------------------------------------------

TEST_F(RouterMembershipTest, InputUnitsComeFromTheDaliSubnetsOnly)
{
    // A copy of the saved services with one hook replaced; TearDown restores the originals even
    // when a check fails.
    CSysXRoot::DiagnosticsServices services = m_SavedDiagnostics;
    services.collectInputUnitData = &CollectInputs;
    CSysXRoot::SetDiagnosticsServices(services);
    // SetUp does not clear this list, so it has to be emptied here before the visits are counted.
    g_collectedFrom.clear();
    GroupSubnet* second = AddSubnet(bed->routerA, 2);

    std::vector<CXNode*> inputs;
    bed->routerA->CollectInputUnitData(inputs);

    // The router also has its groups container as a child, yet only the two subnets are passed to
    // the hook, in the order of their ids 1 and 2.
    EXPECT_EQ(inputs, (std::vector<CXNode*>{subnetA, second}));
    EXPECT_EQ(g_collectedFrom, (std::vector<CXNode*>{subnetA, second})) << "the groups container is no subnet";
}

} // namespace

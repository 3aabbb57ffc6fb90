/*
 * Checks that the root keeps the lowest and highest router address of each /24 cluster as that
 * cluster's primary and secondary master while routers are added, removed, moved or swapped
 * offline. The tests start from a fresh bed, change the design through the root, and then compare
 * views that must agree: discovery's masters by cluster key, the masters in each router's own
 * record, and the root's child under the id cut from the address. Address changes also carry group
 * membership, so those tests compare the cluster and router members of group 5 in the local domain
 * and in the routers.
 */
#include "system/SysXRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/IPv4.h"
#include "logic/GroupMemb.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace groupstest;

constexpr uint32_t kGroup = 5;

uint32_t NetC(uint32_t host)
{
    // The OR acts as an addition only because the last octet of the cluster key is zero, so host
    // must stay within 0 to 255; a larger value would spill into the network part.
    return kClusterC | host; // 198.51.100.host
}
uint32_t NetAB(uint32_t host)
{
    return kClusterAB | host; // 192.0.2.host
}

std::string Text(uint32_t address)
{
    return IPv4Text(IPv4(address));
}

// A router's child that stands for the devices of one group below it.
class GroupedNode : public standin::StandInNode {
public:
    GroupedNode(uint32_t id, uint32_t group) : StandInNode(standin::kDaliSubnetKind, id), m_Group(group) {}
    // The context plays no part in the answer. A node built with group 5 makes its router count as
    // still using group 5, which decides whether a cluster stays listed when another router moves
    // away.
    bool IsInGroup(uint32_t group, uint32_t /*context*/) const override { return group == m_Group; }

private:
    uint32_t m_Group;
};

// A missing group and a group with no clusters both give an empty list, so a comparison with an
// empty list does not prove that the record exists.
std::vector<uint32_t> Clusters(const CXGroup* group)
{
    return group != nullptr ? groupstest::MemberValues(group->GetClusterMembers()) : std::vector<uint32_t>{};
}
std::vector<uint32_t> Routers(const CXGroup* group)
{
    return group != nullptr ? groupstest::MemberValues(group->GetRouterMembers()) : std::vector<uint32_t>{};
}

// The masters a router's record names, and discovery's masters of a key.
struct Masters {
    uint32_t primary;
    uint32_t secondary;
    // Both addresses must match, so a pair with the right routers in swapped roles is unequal.
    bool operator==(const Masters&) const = default;
};
// Lets a failed EXPECT_EQ print dotted addresses; without it the test library would fall back to
// dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Masters& m)
{
    return out << Text(m.primary) << " / " << Text(m.secondary);
}
// Reads the copy a router carries itself. It is held apart from discovery's maps, so the tests
// compare it as well as DiscoMasters to catch a change that reaches only one of them.
Masters RecordMasters(const CXDomain* router)
{
    return {router->GetDiscoMsg().GetPrimaryMasterAddress().Get(), router->GetDiscoMsg().GetSecondaryMasterAddress().Get()};
}
Masters DiscoMasters(uint32_t key)
{
    return {GetDisco().GetPrimaryMaster(IPv4(key)).Get(), GetDisco().GetSecondaryMaster(IPv4(key)).Get()};
}
// Either map holding the key is enough for true, so a cluster forgotten by only one of them still
// counts as known.
bool DiscoKnows(uint32_t key)
{
    CDisco& disco = GetDisco();
    // Held across both lookups and released after the result has been worked out, so the two
    // counts describe the same moment.
    CCSLockGuard guard(disco.GetLock(), "RouterMastersTest");
    return disco.GetPrimaryMasters().count(IPv4(key)) != 0 || disco.GetSecondaryMasters().count(IPv4(key)) != 0;
}

// The groups bed: the local domain 192.0.2.1, routers A 192.0.2.10 and
// B 192.0.2.11 of one cluster and C 198.51.100.10 of the other, each with a
// groups container; the root is an offline design.
class RouterMastersTest : public ::testing::Test {
protected:
    void SetUp() override { Rebuild(); }
    void TearDown() override { bed.reset(); }

    // One bed at a time: a bed that goes clears discovery's masters.
    void Rebuild()
    {
        // The old bed must go before the new one is built. A plain assignment would run
        // make_unique first and destroy the old bed afterwards, wiping the masters the new bed had
        // just set.
        bed.reset();
        bed = std::make_unique<GroupsBed>();
    }

    // The id, address, mask and member id are all set before the router is handed to the root,
    // because the root places it in a cluster and works out the masters while adding it. The check
    // is an EXPECT since a fatal assertion cannot be used in a function that returns a value.
    CXDomain* NewRouter(uint32_t address, uint32_t member)
    {
        auto* router = new CXDomain(CProductId(standin::kRouterKind), address & CXDomain::kRouterIdMask, nullptr);
        router->SetIPv4(IPv4(address));
        router->SetClusterMask(IPv4(kMask24));
        router->SetRouterMemberId(member);
        EXPECT_TRUE(bed->root->AddRouter(router));
        return router;
    }
    // The root files its routers under the masked address, so after a move the old address must
    // give nullptr and the new one the same router object.
    CXNode* ChildAt(uint32_t address) const { return bed->root->GetChild(address & CSysXRoot::kRouterIdMask); }
    // Takes a router out of the design and destroys it.
    void Remove(CXDomain*& router)
    {
        // When the root refuses, the assertion returns before the delete, so a router that is
        // still part of the design is not destroyed.
        ASSERT_TRUE(bed->root->RemoveRouter(router));
        delete router;
        // The parameter is a reference so that the caller's own pointer is cleared; other copies
        // of the pointer are left dangling.
        router = nullptr;
    }

    // Group 5 in the local domain (the clusters of A and B and of C) and in
    // each router, which lists itself as a router member.
    void UseGroupEverywhere()
    {
        CXGroup* local = bed->localGroups->AddGroup(kGroup, false);
        ASSERT_NE(local, nullptr);
        local->AddClusterMember(NetU32(kClusterAB).Stored(), false);
        local->AddClusterMember(NetU32(kClusterC).Stored(), false);
        const std::pair<CXGroups*, uint32_t> routers[] = {
            {bed->groupsA, kMemberA}, {bed->groupsB, kMemberB}, {bed->groupsC, kMemberC}};
        // Each router starts out listing just itself. A sibling's member id found in a record
        // later must therefore have been written by the change under test.
        for (const auto& [groups, member] : routers) {
            CXGroup* group = groups->AddGroup(kGroup, false);
            ASSERT_NE(group, nullptr);
            group->AddRouterMember(NetU32(member).Stored(), false);
        }
    }
    CXGroup* LocalGroup() const { return bed->localGroups->GetGroup(kGroup); }
    static CXGroup* RouterGroup(const CXDomain* router)
    {
        // The cast gives nullptr for a missing container as well as for a child of another type,
        // and Routers then turns the missing group into an empty list.
        auto* groups = dynamic_cast<CXGroups*>(router->GetGroupsContainer());
        return groups != nullptr ? groups->GetGroup(kGroup) : nullptr;
    }

    std::unique_ptr<GroupsBed> bed;
};

// ---- Offline masters --------------------------------------------------------------------------

TEST_F(RouterMastersTest, OfflineAdditionsInAnyOrderMakeTheLowestAndHighestTheMastersOfEveryMember)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> hosts; // added to 198.51.100.0/24, where C is .10
    };
    const Case cases[] = {
        {"middle, low, high", {5, 3, 20}},
        {"high, middle, low", {20, 5, 3}},
        {"low, high, middle", {3, 20, 5}},
        {"low, middle, high", {3, 5, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        std::vector<CXDomain*> cluster = {bed->routerC};
        // Counted up before use, so the three new routers get the member ids 201, 202 and 203.
        uint32_t member = 200;
        for (const uint32_t host : c.hosts)
            cluster.push_back(NewRouter(NetC(host), ++member));

        // The same pair is right for each order, because the hosts are 3, 5 and 20 next to C's 10.
        // Adding 20, 5, 3 in turn takes the pair from 10/10 to 10/20, 5/20 and finally 3/20.
        const Masters expected{NetC(3), NetC(20)};
        EXPECT_EQ(DiscoMasters(kClusterC), expected);
        // Routers in the middle are checked too: their records name the masters of the cluster, so
        // an addition that shifts an end has to rewrite records of routers added earlier.
        for (const CXDomain* router : cluster) {
            SCOPED_TRACE(Text(router->GetIPv4().Get()));
            EXPECT_EQ(RecordMasters(router), expected);
        }
        // The other cluster keeps its own.
        const Masters ab{kAddressA, kAddressB};
        EXPECT_EQ(DiscoMasters(kClusterAB), ab);
        EXPECT_EQ(RecordMasters(bed->routerA), ab);
        EXPECT_EQ(RecordMasters(bed->routerB), ab);
        // The root answers with router nodes where discovery answers with addresses; both must
        // point at the same two ends.
        EXPECT_EQ(bed->root->GetPrimaryMaster(IPv4(kClusterC)), ChildAt(NetC(3)));
        EXPECT_EQ(bed->root->GetSecondaryMaster(IPv4(kClusterC)), ChildAt(NetC(20)));
    }
}

TEST_F(RouterMastersTest, OfflineRemovalHandsTheMastershipToTheRemainingEnds)
{
    struct Case {
        const char* what;
        uint32_t removedHost;
        Masters expected;
    };
    // The cluster holds hosts 3, 10 and 20. Taking out 20 leaves 3/10, taking out 3 leaves 10/20,
    // and taking out 10 changes neither end.
    const Case cases[] = {
        {"the secondary master goes", 20, {NetC(3), NetC(10)}},
        {"the primary master goes", 3, {NetC(10), NetC(20)}},
        {"a middle router goes", 10, {NetC(3), NetC(20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        std::vector<CXDomain*> cluster = {NewRouter(NetC(3), 201), bed->routerC, NewRouter(NetC(20), 202)};
        auto gone = std::find_if(cluster.begin(), cluster.end(),
                                 [&](CXDomain* r) { return r->GetIPv4().Get() == NetC(c.removedHost); });
        ASSERT_NE(gone, cluster.end());
        CXDomain* removed = *gone;
        // Dropped from the list before it is deleted, because the loop below reads the record of
        // each router left in the list.
        cluster.erase(gone);
        // Remove clears only the local pointer passed to it, so the bed's own pointer to C has to
        // be cleared here or it would dangle.
        if (removed == bed->routerC)
            bed->routerC = nullptr;
        Remove(removed);

        EXPECT_EQ(DiscoMasters(kClusterC), c.expected);
        for (const CXDomain* router : cluster) {
            SCOPED_TRACE(Text(router->GetIPv4().Get()));
            EXPECT_EQ(RecordMasters(router), c.expected);
        }
    }
}

TEST_F(RouterMastersTest, RemovingTheLastRouterOfAClusterForgetsItsKey)
{
    Remove(bed->routerA);
    EXPECT_EQ(DiscoMasters(kClusterAB), (Masters{kAddressB, kAddressB}));
    EXPECT_EQ(RecordMasters(bed->routerB), (Masters{kAddressB, kAddressB}));
    Remove(bed->routerB);
    // With no router left there is no master to name, so the key itself must leave both of
    // discovery's maps and the root must stop reporting the cluster.
    EXPECT_FALSE(DiscoKnows(kClusterAB));
    EXPECT_FALSE(bed->root->ClusterExists(IPv4(kClusterAB), false));
    EXPECT_TRUE(DiscoKnows(kClusterC)) << "the other cluster stays";
}

// ---- Address changes ---------------------------------------------------------------------------

TEST_F(RouterMastersTest, AddressChangeWithinTheNetworkMovesTheRouterWithItsSubtree)
{
    UseGroupEverywhere();
    // Group 77 is not the group under test, so this node only shows whether the subtree survives
    // and has no say in the membership of group 5.
    auto* subnet = new GroupedNode(3, 77);
    ASSERT_TRUE(bed->routerA->AddSubNode(subnet));
    // Kept from before the move, to prove that the router still has the same container object and
    // not a rebuilt one.
    CXGroups* groupsA = bed->groupsA;
    const uint32_t moved = NetAB(20);

    // The new address comes first and the old one second. Going from .10 to .20 passes B at .11,
    // so the roles of the two routers change over.
    ASSERT_TRUE(bed->root->ChangeRouterIPv4(bed->routerA, IPv4(moved), IPv4(kAddressA)));
    EXPECT_EQ(ChildAt(moved), bed->routerA);
    EXPECT_EQ(ChildAt(kAddressA), nullptr);
    EXPECT_EQ(bed->routerA->GetIPv4().Get(), moved);
    EXPECT_EQ(bed->routerA->GetID(), moved & CSysXRoot::kRouterIdMask);
    EXPECT_EQ(bed->routerA->GetChild(3), subnet) << "the subtree goes with the router";
    EXPECT_EQ(bed->routerA->GetGroupsContainer(), groupsA);

    // Masters: B became the lowest, the moved router the highest.
    const Masters expected{kAddressB, moved};
    EXPECT_EQ(DiscoMasters(kClusterAB), expected);
    EXPECT_EQ(RecordMasters(bed->routerA), expected);
    EXPECT_EQ(RecordMasters(bed->routerB), expected);
    // Same cluster: the memberships stay; the sibling lists the router for the group.
    EXPECT_EQ(Clusters(LocalGroup()), (std::vector<uint32_t>{kClusterAB, kClusterC}));
    // B listed only itself before the move, so A's entry was written by the address change. The
    // member id stays kMemberA although the address is new.
    EXPECT_EQ(Routers(RouterGroup(bed->routerB)), (std::vector<uint32_t>{kMemberA, kMemberB}));
    EXPECT_EQ(Routers(RouterGroup(bed->routerC)), std::vector<uint32_t>{kMemberC}) << "another cluster";
}

// Moving to the other network takes the old cluster out of the group only when
// no router of it is left in the group; the new cluster always comes in.
TEST_F(RouterMastersTest, AddressChangeToAnotherNetworkCarriesTheClusterMembership)
{
    struct Case {
        const char* what;
        bool siblingInGroup;
        std::vector<uint32_t> clusters;
    };
    const Case cases[] = {
        {"B is still in the group: both clusters", true, {kClusterAB, kClusterC}},
        {"no router of the old cluster is left in it", false, {kClusterC}},
    };
    // A fresh bed for each case is needed because a successful move changes the masters, the
    // records and the clusters of the group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        UseGroupEverywhere();
        // The group's old cluster is listed alone, so that the new one must be added.
        LocalGroup()->RetireClusterMember(NetU32(kClusterC).Stored(), false);
        // B's record lists B as a router member in both cases, yet only the first keeps the old
        // cluster. What counts is whether a device below B answers that it is in group 5, not the
        // entry in the record.
        if (c.siblingInGroup) {
            ASSERT_TRUE(bed->routerB->AddSubNode(new GroupedNode(4, kGroup)));
        }
        const uint32_t moved = NetC(20);

        ASSERT_TRUE(bed->root->ChangeRouterIPv4(bed->routerA, IPv4(moved), IPv4(kAddressA)));
        EXPECT_EQ(ChildAt(moved), bed->routerA);
        // The list starts as the old cluster alone. With B's device in the group it grows to both
        // clusters; without it the old one goes as the new one comes in.
        EXPECT_EQ(Clusters(LocalGroup()), c.clusters);
        EXPECT_EQ(Routers(RouterGroup(bed->routerC)), (std::vector<uint32_t>{kMemberA, kMemberC}));
        // The masters of both networks shift: B is left alone in the old cluster, while the new
        // one runs from C at .10 to the moved router at .20.
        EXPECT_EQ(DiscoMasters(kClusterAB), (Masters{kAddressB, kAddressB}));
        EXPECT_EQ(DiscoMasters(kClusterC), (Masters{kAddressC, moved}));
        EXPECT_EQ(RecordMasters(bed->routerC), (Masters{kAddressC, moved}));
        EXPECT_EQ(RecordMasters(bed->routerA), (Masters{kAddressC, moved}));
    }
}

// A change that cannot be made leaves the design exactly as it was: above all,
// a router whose new RouterId another router holds is not taken out first.
TEST_F(RouterMastersTest, RefusedAddressChangeLeavesTheDesignAsItWas)
{
    UseGroupEverywhere();
    auto* subnet = new GroupedNode(3, 77);
    ASSERT_TRUE(bed->routerA->AddSubNode(subnet));
    struct Case {
        const char* what;
        bool nullRouter;
        uint32_t address;
        uint32_t old;
        const char* logged;
    };
    // The first two cases name the correct old address but a target that is taken. The others fail
    // on the router itself: A is offered with B's address, with an address nobody holds, or not at
    // all.
    const Case cases[] = {
        {"B holds the RouterId", false, kAddressB, kAddressA, "cannot move to 192.0.2.11"},
        {"C holds the RouterId across networks", false, kAddressC, kAddressA, "cannot move to 198.51.100.10"},
        {"the router is not the one at the old address", false, NetAB(30), kAddressB, nullptr},
        {"no router at the old address", false, NetAB(30), NetAB(40), nullptr},
        {"no router at all", true, NetAB(30), kAddressA, nullptr},
    };
    // The bed is not rebuilt between cases, so damage left by one refusal would also show up in
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the call, because lines from earlier cases can still be in the capture; a
        // silent refusal must leave this number as it is.
        const size_t refusals = LinesContaining("CSysXRoot::ChangeRouterIPv4 - ").size();
        EXPECT_FALSE(bed->root->ChangeRouterIPv4(c.nullRouter ? nullptr : bed->routerA, IPv4(c.address), IPv4(c.old)));
        if (c.logged != nullptr) {
            // Exactly one line can be expected without subtracting older ones, since each logged
            // case names a different target address.
            EXPECT_EQ(LinesContaining(c.logged).size(), 1u);
        } else {
            EXPECT_EQ(LinesContaining("CSysXRoot::ChangeRouterIPv4 - ").size(), refusals);
        }

        EXPECT_EQ(ChildAt(kAddressA), bed->routerA);
        EXPECT_EQ(ChildAt(kAddressB), bed->routerB);
        EXPECT_EQ(ChildAt(kAddressC), bed->routerC);
        EXPECT_EQ(bed->routerA->GetIPv4().Get(), kAddressA);
        // A refused move must not have detached the router on the way, so the parent, the child
        // and the groups container are all compared with the originals.
        EXPECT_EQ(bed->routerA->GetParent(), bed->root);
        EXPECT_EQ(bed->routerA->GetChild(3), subnet);
        EXPECT_EQ(bed->routerA->GetGroupsContainer(), bed->groupsA);
        EXPECT_EQ(DiscoMasters(kClusterAB), (Masters{kAddressA, kAddressB}));
        EXPECT_EQ(RecordMasters(bed->routerA), (Masters{kAddressA, kAddressB}));
        EXPECT_EQ(DiscoMasters(kClusterC), (Masters{kAddressC, kAddressC}));
        EXPECT_EQ(Clusters(LocalGroup()), (std::vector<uint32_t>{kClusterAB, kClusterC}));
        // A successful move within the cluster would have added kMemberA here, so a list with B
        // alone shows that the membership step did not run.
        EXPECT_EQ(Routers(RouterGroup(bed->routerB)), std::vector<uint32_t>{kMemberB});
        EXPECT_EQ(Routers(RouterGroup(bed->routerC)), std::vector<uint32_t>{kMemberC});
    }
}

// The root's swap: addresses, not node ids. The router at b moves on to c
// (unless c is a), then the router at a moves to b.
TEST_F(RouterMastersTest, SwapMovesTheRoutersByAddressAndRefusesATakenTarget)
{
    struct Case {
        const char* what;
        bool routerAtB;
        uint32_t a, b, c;
        uint32_t aEndsAt;     // where the router first at a ends
        uint32_t otherEndsAt; // where the router first at b ends (when there is one)
    };
    // B has to leave before A can arrive. In the third case B goes from .11 to .40, and A then
    // takes .11. In the fourth C holds the target, so B keeps .11 and A's own move is refused in
    // turn. When c equals a, B is not moved at all.
    const Case cases[] = {
        {"(a, b, a) with b free: a moves to b", false, kAddressA, NetAB(30), kAddressA, NetAB(30), 0},
        {"(a, b, a) with b taken: both stay", true, kAddressA, kAddressB, kAddressA, kAddressA, kAddressB},
        {"(a, b, c): b moves on to c, a to b", true, kAddressA, kAddressB, NetAB(40), kAddressB, NetAB(40)},
        {"(a, b, c) with c taken: b stays, so a stays", true, kAddressA, kAddressB, kAddressC, kAddressA, kAddressB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        // The pointers follow the objects and not the addresses, so they still identify the two
        // routers after the swap.
        CXDomain* first = bed->routerA;
        // In the case with a free target B exists but stands at another address and is not looked
        // at, which is why otherEndsAt is 0 there.
        CXDomain* other = c.routerAtB ? bed->routerB : nullptr;
        bed->root->SwapNodeIDs(c.a, c.b, c.c);
        EXPECT_EQ(ChildAt(c.aEndsAt), first);
        EXPECT_EQ(first->GetIPv4().Get(), c.aEndsAt);
        if (other != nullptr) {
            EXPECT_EQ(ChildAt(c.otherEndsAt), other);
            EXPECT_EQ(other->GetIPv4().Get(), c.otherEndsAt) << "a refused move leaves the record as it was";
        }
        // C must stay where it is even in the case where its address is the requested target.
        EXPECT_EQ(ChildAt(kAddressC), bed->routerC);
    }
}

} // namespace

// The node's side of groups and conditions (the groups and conditions
// containers of the root's design root are stood in for), its base answers to
// text-protocol queries, and the family tests of the base class.
#include "model/XNode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BrenikNetMsg.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "foundation/TimeState.h"
#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/NodeSubFamily.h"
#include "model/u32xMemb.h"
#include "products/NodeFactory.h"
#include "model/records/ProductInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/StandInTreeNodes.h"

using namespace standin;

namespace {

// SetUp registers these three kinds with AddKind under the family named beside each. Without that
// a node of such a kind would have no product information, and the family tests of the base class
// assert on such a node.
constexpr uint32_t kRouter17Kind = SF_Router;      // family Router (17)
constexpr uint32_t kRVoxSubnetKind = SF_RVoxSubnet; // family RVoxSubnet (1)
constexpr uint32_t kDMXSubnetKind = SF_DMXSubnet;  // family DMXSubnet (2)

// IDs under which the two containers hang below their router. The same numbers serve for the
// design tree and for a router's own groups container, so a lookup by child ID finds either.
constexpr uint32_t kGroupsAddress = 0xFFFB;
constexpr uint32_t kConditionsAddress = 0xFFFC;




// A device whose group list is given, as the device classes read theirs.
class ListedDevice : public StandInDevice {
public:
    explicit ListedDevice(uint32_t id) : StandInDevice(id) {}
    // Hands out a copy of the list a test has set. Joining and leaving change the group nodes and
    // not this list, so a test has to keep the two in step itself, or let them differ on purpose.
    void GetGroups(std::vector<uint32_t>& list) const override { list = groups; }
    std::vector<uint32_t> groups;
};

// Answering true here makes GetGroupsNode pick the groups of the design root, where another device
// in the same subnet gets those of its own router.
class KeyDevice : public StandInDevice {
public:
    explicit KeyDevice(uint32_t id) : StandInDevice(id) {}
    bool IsKey() const override { return true; }
};

// A DMX subnet with or without its membership list.
class DmxSubnet : public StandInNode {
public:
    DmxSubnet(uint32_t id, bool withMembership) : StandInNode(kDMXSubnetKind, id), m_bMembership(withMembership) {}
    // A null answer marks a subnet that cannot keep group numbers. JoinGroup then leaves it out,
    // for a numbered group as well as for group 0.
    Cu32xMemb* GetGroupMembership() override { return m_bMembership ? &m_Membership : nullptr; }

private:
    bool m_bMembership;
    Cu32xMemb m_Membership;
};

// A subnet that notes what its children tell it of groups they leave.
class NotedSubnet : public StandInSubnet {
public:
    explicit NotedSubnet(uint32_t id) : StandInSubnet(id) {}
    // Records the call and does not pass it on to the base class. The fixed answer 77 lets a test
    // see that the child hands back what its parent returned.
    uint32_t RemoveFromGroup(uint32_t group, uint32_t id, uint32_t context) override
    {
        told.push_back({group, id, context});
        return 77;
    }
    struct Told {
        uint32_t group, id, context;
    };
    std::vector<Told> told;
};

// A node that keeps a condition reference.
class ConditionUser : public StandInDevice {
public:
    explicit ConditionUser(uint32_t id) : StandInDevice(id) {}
    uint32_t GetConditionRef() const override { return reference; }
    // The expectation on notify sits inside the override, so a repair that writes silently fails
    // whichever test caused it. Each call is recorded, even one that stores the value already
    // held, which lets a test count needless writes.
    bool SetConditionRef(uint32_t value, bool notify) override
    {
        writes.push_back(value);
        EXPECT_TRUE(notify);
        reference = value;
        return true;
    }
    // Starts as the reference that EvaluateCondition answers with 1 without a lookup, so a fresh
    // node depends on no condition in the design tree.
    uint32_t reference = 0xFFFFFFFF;
    std::vector<uint32_t> writes;
};

// The answer to SupportsExtendedQuery decides whether the base class serves query 158. A device
// without it declines that query and logs nothing.
class ExtendedDevice : public StandInDevice {
public:
    explicit ExtendedDevice(uint32_t id) : StandInDevice(id) {}
    bool SupportsExtendedQuery() const override { return true; }
};

// What the installed groups and conditions stand-ins were asked.
struct CreatorCall {
    CXNode* container;
    uint32_t group;
    bool mark;
};
std::vector<CreatorCall> g_creatorCalls;

// Notes the call before anything can fail, so a refused creation still counts as asked. On success
// the container owns the new node and the caller gets a plain pointer to it.
CXNode* CreateGroup(CXNode* container, uint32_t group, bool mark)
{
    g_creatorCalls.push_back({container, group, mark});
    auto* parent = dynamic_cast<CXParent*>(container);
    auto* node = new StandInNode(kGroupKind, group);
    // A container that is not a CXParent, or is null, makes the cast yield null. In that case, and
    // when AddSubNode refuses, nobody has taken the node over, so it is deleted here and null is
    // returned.
    if (parent == nullptr || !parent->AddSubNode(node)) {
        delete node;
        return nullptr;
    }
    return node;
}

struct EvaluatorCall {
    CXNode* conditions;
    uint32_t time, bracket, depth, context;
};
std::vector<EvaluatorCall> g_evaluatorCalls;
// TearDown clears the recorded calls but leaves this value as the last test set it. A test whose
// outcome depends on the evaluator's answer has to set it first.
uint32_t g_evaluatorResult = 1;

uint32_t EvaluateBracket(CXNode* conditions, uint32_t time, uint32_t bracket, uint32_t depth, uint32_t context)
{
    g_evaluatorCalls.push_back({conditions, time, bracket, depth, context});
    return g_evaluatorResult;
}

// What the installed membership stand-ins were asked: (group record, value, mark).
struct MemberCall {
    CXNode* record;
    uint32_t value;
    bool mark;
};
// Cluster records and router member records go to separate lists, so a test can tell which of the
// two a group node received and how often.
std::vector<MemberCall> g_clusterCalls;
std::vector<MemberCall> g_routerMemberCalls;

// Builds access functions whose answers are computed from the router's ID, so a recorded value
// shows which router it came from: router 5 gives cluster 0xC0A80005 and member 1005. The two add
// functions record the call and report success without changing the group node.
ClusterMembershipAccess StandInMembershipAccess()
{
    ClusterMembershipAccess access;
    access.routerClusterId = [](const CXNode* router) { return 0xC0A80000u + router->GetID(); };
    access.routerMemberId = [](const CXNode* router) { return 1000u + router->GetID(); };
    access.addClusterMember = [](CXNode* record, uint32_t cluster, bool mark) {
        g_clusterCalls.push_back({record, cluster, mark});
        return true;
    };
    access.addRouterMember = [](CXNode* record, uint32_t member, bool mark) {
        g_routerMemberCalls.push_back({record, member, mark});
        return true;
    };
    return access;
}

// root -> router 5 -> subnet 2 -> device 4 ("Lamp"); the root's design root
// holds groups 0, 5 and 7 and conditions 1 and 3.
class GroupsTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // Kinds are registered before the trees are built, because a node's family answers come
        // from the product information of its kind.
        RegisterStandInTreeProducts();
        AddKind(kRouter17Kind, NF_Router, "Stand-in router 17");
        AddKind(kRVoxSubnetKind, NF_RVoxSubnet, "Stand-in RVox subnet");
        AddKind(kDMXSubnetKind, NF_DMXSubnet, "Stand-in DMX subnet");

        design = std::make_unique<DesignRouter>(false, true);
        groups = new StandInContainer(kGroupsAddress);
        ASSERT_TRUE(design->AddSubNode(groups));
        for (uint32_t number : {0u, 5u, 7u}) {
            auto* group = new StandInNode(kGroupKind, number);
            ASSERT_TRUE(groups->AddSubNode(group));
        }
        conditions = new StandInContainer(kConditionsAddress, nullptr, kConditionsKind);
        ASSERT_TRUE(design->AddSubNode(conditions));
        for (uint32_t id : {1u, 3u})
            ASSERT_TRUE(conditions->AddSubNode(new StandInNode(kBracketKind, id)));

        root = std::make_unique<DesignedRoot>();
        // The root is given a borrowed pointer; the fixture's unique_ptr keeps ownership. Since
        // design is declared before root, the root is destroyed first and its pointer stays valid
        // for as long as the root exists.
        root->design = design.get();
        router = new StandInRouter(5);
        ASSERT_TRUE(root->AddSubNode(router));
        subnet = new StandInSubnet(2);
        ASSERT_TRUE(router->AddSubNode(subnet));
        device = new ListedDevice(4);
        ASSERT_TRUE(subnet->AddSubNode(device));
        device->SetName("Lamp", false);
        // Drops what building the trees logged, so a test that counts lines sees those of its own
        // calls.
        TestReader().Clear();
    }
    void TearDown() override
    {
        SetGroupCreator(nullptr);
        SetBracketLogicEvaluator(nullptr);
        SetClusterMembershipAccess(ClusterMembershipAccess{});
        g_clusterCalls.clear();
        g_routerMemberCalls.clear();
        g_creatorCalls.clear();
        g_evaluatorCalls.clear();
    }

    // Yields null for a number the design tree does not hold, which is how the tests see that a
    // group was not created.
    CXNode* Group(uint32_t number) const { return groups->GetChild(number); }
    // Asks the group node whether it holds the node, not the node's own list. The group must
    // exist, since the result of Group is used unchecked; that is why the test for group 9 asserts
    // that it is there before calling this.
    bool In(uint32_t number, CXNode* node) const { return Group(number)->Associated(node); }

    std::unique_ptr<DesignRouter> design;
    StandInContainer* groups = nullptr;
    StandInContainer* conditions = nullptr;
    std::unique_ptr<DesignedRoot> root;
    StandInRouter* router = nullptr;
    StandInSubnet* subnet = nullptr;
    ListedDevice* device = nullptr;
};

// ---- Groups -------------------------------------------------------------------------------------------

TEST_F(GroupsTree, JoiningARealGroupLeavesTheDefaultGroupAndLeavingItReturns)
{
    device->JoinGroupOnly(0);
    EXPECT_TRUE(In(0, device));
    device->JoinGroup(5, false);
    EXPECT_TRUE(In(5, device));
    EXPECT_FALSE(In(0, device));

    // Group 5 was its only group: back into group 0.
    device->LeaveGroupKeepDefault(5);
    EXPECT_FALSE(In(5, device));
    EXPECT_TRUE(In(0, device));

    // Still listed in group 7: it stays out of group 0.
    device->JoinGroup(5, false);
    device->JoinGroup(7, false);
    // Joining did not fill this list, so it is set by hand. It still names group 5, the one being
    // left; the entry for 7 is what keeps the device out of the default group.
    device->groups = {5, 7};
    device->LeaveGroupKeepDefault(5);
    EXPECT_FALSE(In(0, device));
    EXPECT_TRUE(In(7, device));
    // Only group 0 listed counts as ungrouped.
    device->groups = {0};
    device->LeaveGroupKeepDefault(7);
    EXPECT_TRUE(In(0, device));
}

TEST_F(GroupsTree, RoutersAndNonDmxSubnetsNeverJoin)
{
    struct Case {
        const char* what;
        CXNode* node;
        bool joins;
    };
    // The extra nodes are hung into the live tree because the groups container is found through a
    // node's ancestors. A detached node would not join either, and the refusals below would then
    // prove nothing.
    auto* rvox = new StandInNode(kRVoxSubnetKind, 3);
    ASSERT_TRUE(router->AddSubNode(rvox));
    auto* dmxWithout = new DmxSubnet(4, false);
    ASSERT_TRUE(router->AddSubNode(dmxWithout));
    auto* dmxWith = new DmxSubnet(6, true);
    ASSERT_TRUE(router->AddSubNode(dmxWith));
    auto* router17 = new StandInNode(kRouter17Kind, 9);
    ASSERT_TRUE(root->AddSubNode(router17));
    const Case cases[] = {
        {"DALI subnet", subnet, false},
        {"RVox subnet", rvox, false},
        {"Router", router17, false},
        {"DMX subnet without membership", dmxWithout, false},
        {"DMX subnet with membership", dmxWith, true},
        {"Domain router", router, true},
        {"device", device, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both numbers are tried because the refusal must hold for the default group too;
        // otherwise a router or subnet kept out of group 5 could still turn up in group 0.
        c.node->JoinGroup(5, false);
        EXPECT_EQ(In(5, c.node), c.joins);
        c.node->JoinGroup(0, false);
        EXPECT_EQ(In(0, c.node), c.joins);
    }
}

TEST_F(GroupsTree, AMissingGroupIsCreatedOnlyWhenAsked)
{
    // Starting in group 0 gives the later check something to observe: the device leaves the
    // default group even when the group it wants cannot be created.
    device->JoinGroup(0, false);
    device->JoinGroup(9, false);
    EXPECT_EQ(Group(9), nullptr);
    // Asked, but nobody to create it yet: nothing happens beyond leaving group 0.
    device->JoinGroup(9, true);
    EXPECT_EQ(Group(9), nullptr);
    EXPECT_FALSE(In(0, device));

    SetGroupCreator(&CreateGroup);
    // With a creator installed, the second argument alone decides whether it is called. Passing
    // false for the missing group 9 must not reach it.
    device->JoinGroup(9, false);
    EXPECT_TRUE(g_creatorCalls.empty());
    device->JoinGroup(9, true);
    ASSERT_EQ(g_creatorCalls.size(), 1u);
    EXPECT_EQ(g_creatorCalls[0].container, groups);
    EXPECT_EQ(g_creatorCalls[0].group, 9u);
    // The creator receives false although JoinGroup was given true: the request to create and the
    // mark handed to the creator are separate flags.
    EXPECT_FALSE(g_creatorCalls[0].mark);
    ASSERT_NE(Group(9), nullptr);
    EXPECT_TRUE(In(9, device));
    // An existing group is not created again.
    device->JoinGroup(5, true);
    EXPECT_EQ(g_creatorCalls.size(), 1u);
}

TEST_F(GroupsTree, LeavingAllGroupsLeavesEachListedGroup)
{
    device->JoinGroup(5, false);
    device->JoinGroup(7, false);
    device->JoinGroup(0, false);
    // The missing group 8 stands between two real ones, so the check on group 7 shows that the
    // walk goes on after a number it cannot find. Group 0 is not listed, which is why the device
    // is still in it afterwards.
    device->groups = {5, 8, 7};
    const size_t before = AllAsserts();
    device->LeaveGroup(CXNode::kAllGroups);
    // Group 8 is listed but does not exist.
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_FALSE(In(5, device));
    EXPECT_FALSE(In(7, device));
    EXPECT_TRUE(In(0, device));
    // Leaving a group that does not exist is nothing.
    device->LeaveGroup(8);
    EXPECT_EQ(AllAsserts(), before + 1);
}

TEST_F(GroupsTree, WithoutGroupsContainerNothingHappens)
{
    // A node without a parent has no way to a groups container. Joining, even with creation asked
    // for, and both ways of leaving must then return without an assert and without touching the
    // design groups.
    ListedDevice alone(1);
    alone.groups = {5};
    alone.JoinGroup(5, true);
    alone.LeaveGroup(CXNode::kAllGroups);
    alone.LeaveGroupKeepDefault(5);
    EXPECT_FALSE(In(5, &alone));
    EXPECT_FALSE(In(0, &alone));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(GroupsTree, RemoveFromGroupLeavesAndTellsTheParent)
{
    auto* noted = new NotedSubnet(3);
    ASSERT_TRUE(router->AddSubNode(noted));
    auto* member = new ListedDevice(6);
    ASSERT_TRUE(noted->AddSubNode(member));
    member->JoinGroup(5, false);

    // The member lists no groups, so leaving group 5 puts it back into group 0. The 99 is replaced
    // by the member's own ID 6 on the way up, while the context 1 passes through unchanged.
    EXPECT_EQ(member->RemoveFromGroup(5, 99, 1), 77u);
    EXPECT_FALSE(In(5, member));
    EXPECT_TRUE(In(0, member));
    ASSERT_EQ(noted->told.size(), 1u);
    // The parent hears this node's id, not the one given.
    EXPECT_EQ(noted->told[0].group, 5u);
    EXPECT_EQ(noted->told[0].id, 6u);
    EXPECT_EQ(noted->told[0].context, 1u);

    // With no parent to tell there is no answer to hand back, and the result is 0.
    ListedDevice alone(1);
    EXPECT_EQ(alone.RemoveFromGroup(5, 1, 0), 0u);
}

TEST_F(GroupsTree, FirstNodeFromGroupAsksOnlyNodesOfTheKind)
{
    // The expectations count detail lines of the groups facility, so that level has to be let
    // through first.
    LetThrough(DF_GROUPS, DL_DETAIL);
    auto* grouped = new GroupedDevice(8);
    ASSERT_TRUE(subnet->AddSubNode(grouped));
    // The membership list stores numbers in network byte order, whereas GetFirstNodeFromGroup
    // below takes the group in host order. Adding a plain 3 would make the lookup miss on a
    // little-endian machine.
    grouped->Groups().AddMember(htonl(3), false);
    const std::string kind = GetSubFamilyNames().GetName(static_cast<int32_t>(kDeviceKind));

    EXPECT_EQ(grouped->GetFirstNodeFromGroup(3, CXNode::kNoSubFamily), grouped);
    EXPECT_EQ(grouped->GetFirstNodeFromGroup(3, kDeviceKind), grouped);
    EXPECT_EQ(grouped->GetFirstNodeFromGroup(4, kDeviceKind), nullptr);
    EXPECT_EQ(LinesContaining("GetFirstNodeFromGroup - G:3, " + kind + " IsInGroup(1)").size(), 2u);
    EXPECT_EQ(LinesContaining("GetFirstNodeFromGroup - G:4, " + kind + " IsInGroup(0)").size(), 1u);
    // Another kind is not asked at all.
    EXPECT_EQ(grouped->GetFirstNodeFromGroup(3, kGroupKind), nullptr);
    // Still three lines: two for group 3, asked with no kind and with the node's own, and one for
    // group 4. The call with another kind added none, so the kind is compared before membership
    // is.
    EXPECT_EQ(LinesContaining("GetFirstNodeFromGroup").size(), 3u);
}

TEST_F(GroupsTree, GroupBaseAnswers)
{
    CXNode* group = Group(5);
    size_t before = AllAsserts();
    EXPECT_FALSE(group->IsInGroup(5, 0));
    // Asking a group node whether it is in a group is reported, while the same question to a
    // device below is answered quietly. The check allows more than one assert per call.
    EXPECT_GT(AllAsserts(), before);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_FALSE(device->IsGroup());

    before = AllAsserts();
    EXPECT_FALSE(device->IsInGroup(5, 0));
    EXPECT_EQ(AllAsserts(), before);
    EXPECT_TRUE(device->IsUngrouped());
    EXPECT_EQ(device->GetGroupLimit(), 0xFFFFu);
    // The two base answers just above, ungrouped and a limit of 0xFFFF, bring two asserts between
    // them; IsInGroup on the device has already been shown to add none.
    EXPECT_EQ(AllAsserts(), before + 2);
}

TEST_F(GroupsTree, KeysUseTheDesignGroupsOthersTheirRouters)
{
    auto* routerGroups = new StandInContainer(kGroupsAddress);
    ASSERT_TRUE(router->AddSubNode(routerGroups));
    auto* key = new KeyDevice(9);
    ASSERT_TRUE(subnet->AddSubNode(key));
    // The device and the key share a subnet, so the different results come from IsKey and not from
    // their place in the tree.
    EXPECT_EQ(device->GetGroupsNode(), routerGroups);
    EXPECT_EQ(key->GetGroupsNode(), groups);
    ListedDevice alone(1);
    EXPECT_EQ(alone.GetGroupsNode(), nullptr);
}

TEST_F(GroupsTree, ClusterMembershipGoesToTheGroupNodeAndTheRoutersOwnGroup)
{
    SetClusterMembershipAccess(StandInMembershipAccess());
    auto* routerGroups = new StandInContainer(kGroupsAddress);
    ASSERT_TRUE(router->AddSubNode(routerGroups));
    auto* routerGroup7 = new StandInNode(kGroupKind, 7);
    ASSERT_TRUE(routerGroups->AddSubNode(routerGroup7));
    const uint32_t cluster = 0xC0A80000u + router->GetID();

    // The call leaves three records: the cluster 0xC0A80005 on the given design group, the same
    // cluster on the router's own group 7, and the member 1005 on the router's group alone. The
    // order of the two cluster records is checked as well.
    device->UpdateClusterMembership(7, Group(7));
    ASSERT_EQ(g_clusterCalls.size(), 2u);
    EXPECT_EQ(g_clusterCalls[0].record, Group(7));
    EXPECT_EQ(g_clusterCalls[1].record, routerGroup7);
    for (const MemberCall& call : g_clusterCalls)
        EXPECT_EQ(call.value, cluster);
    ASSERT_EQ(g_routerMemberCalls.size(), 1u);
    EXPECT_EQ(g_routerMemberCalls[0].record, routerGroup7);
    EXPECT_EQ(g_routerMemberCalls[0].value, 1000u + router->GetID());

    // A group the router does not hold: only the given group node learns of the cluster.
    g_clusterCalls.clear();
    g_routerMemberCalls.clear();
    // The router's container holds group 7 but no group 5. That is an ordinary state and raises no
    // assert, as the count at the end of the test confirms.
    device->UpdateClusterMembership(5, Group(5));
    ASSERT_EQ(g_clusterCalls.size(), 1u);
    EXPECT_EQ(g_clusterCalls[0].record, Group(5));
    EXPECT_TRUE(g_routerMemberCalls.empty());

    // The default group, the all-groups number and design nodes record nothing.
    g_clusterCalls.clear();
    device->UpdateClusterMembership(0, Group(0));
    device->UpdateClusterMembership(0xFFFF, Group(7));
    // Set after the other two cases, because once the flag is on the device records nothing and
    // those cases would pass for the wrong reason.
    device->SetFlag(CXNode::Design, true);
    device->UpdateClusterMembership(7, Group(7));
    EXPECT_TRUE(g_clusterCalls.empty());
    EXPECT_TRUE(g_routerMemberCalls.empty());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(GroupsTree, ClusterMembershipWithoutTheRoutersGroupsContainerReports)
{
    SetClusterMembershipAccess(StandInMembershipAccess());
    const size_t before = AllAsserts();
    // The fixture's router has no groups container of its own. The given group node gets its
    // cluster record all the same, and the missing container costs one assert instead of the
    // router's records.
    device->UpdateClusterMembership(7, Group(7));
    EXPECT_EQ(AllAsserts(), before + 1);
    ASSERT_EQ(g_clusterCalls.size(), 1u);
    EXPECT_EQ(g_clusterCalls[0].record, Group(7));
    EXPECT_TRUE(g_routerMemberCalls.empty());
}

// ---- Conditions -------------------------------------------------------------------------------------

TEST_F(GroupsTree, ConditionsWithoutLookingAnythingUp)
{
    LetThrough(DF_CONDITIONS, DL_INFO);
    SetBracketLogicEvaluator(&EvaluateBracket);
    // Bracket 1 exists, so the 0 comes from the depth of 10, where evaluation stops to break a
    // circle of conditions. Depth 9 in the next call is still accepted. The logged text is
    // compared literally, so a change of wording has to be made here too.
    EXPECT_EQ(device->EvaluateCondition(1, 0, 10, 0), 0u);
    EXPECT_EQ(LinesContaining("You have circular conditions configured!  Check your programming to ensure the "
                              "desired outcome.")
                  .size(),
              1u);
    // The two highest values are fixed answers and not IDs: 0xFFFFFFFF gives 1 and 0xFFFFFFFE
    // gives 0. Neither reaches the evaluator, which the empty call list at the end confirms.
    EXPECT_EQ(device->EvaluateCondition(0xFFFFFFFF, 0, 9, 0), 1u);
    EXPECT_EQ(LinesContaining("@CXNode::EvaluateCondition - Testing condition bracketID = 4294967295 :: "
                              "IsBracketLogigMet is ALWAYS returned true")
                  .size(),
              1u);
    EXPECT_EQ(device->EvaluateCondition(0xFFFFFFFE, 0, 0, 0), 0u);
    EXPECT_EQ(LinesContaining("@CXNode::EvaluateCondition - Testing condition bracketID = 4294967294 :: "
                              "IsBracketLogigMet is NEVER returned false")
                  .size(),
              1u);
    EXPECT_TRUE(g_evaluatorCalls.empty());
}

TEST_F(GroupsTree, ConditionsAskTheDesignConditions)
{
    LetThrough(DF_CONDITIONS, DL_INFO);
    SetBracketLogicEvaluator(&EvaluateBracket);
    g_evaluatorResult = 1;
    // Depth 2 reaches the evaluator as 3, since each level adds one and the limit on circular
    // conditions depends on that count. Time 1234 and context 7 are passed on as given.
    EXPECT_EQ(device->EvaluateCondition(3, 1234, 2, 7), 1u);
    ASSERT_EQ(g_evaluatorCalls.size(), 1u);
    EXPECT_EQ(g_evaluatorCalls[0].conditions, conditions);
    EXPECT_EQ(g_evaluatorCalls[0].time, 1234u);
    EXPECT_EQ(g_evaluatorCalls[0].bracket, 3u);
    EXPECT_EQ(g_evaluatorCalls[0].depth, 3u);
    EXPECT_EQ(g_evaluatorCalls[0].context, 7u);
    EXPECT_EQ(LinesContaining("bracketID = 3 :: IsBracketLogigMet returned true").size(), 1u);

    // Time 0 means now, in local time.
    g_evaluatorResult = 0;
    // The clock is read before and after the call, because it may advance in between; the time the
    // evaluator received has to lie within the two readings.
    const uint32_t before = MyTimeNow(false, true);
    EXPECT_EQ(device->EvaluateCondition(3, 0, 0, 0), 0u);
    const uint32_t after = MyTimeNow(false, true);
    ASSERT_EQ(g_evaluatorCalls.size(), 2u);
    EXPECT_GE(g_evaluatorCalls[1].time, before);
    EXPECT_LE(g_evaluatorCalls[1].time, after);
    // Anything but 1 reads as false.
    g_evaluatorResult = 2;
    // The caller gets the evaluator's 2 unchanged, and only the log line reduces it to false. The
    // count of two below includes the line from the earlier result 0.
    EXPECT_EQ(device->EvaluateCondition(3, 5, 0, 0), 2u);
    EXPECT_EQ(LinesContaining("bracketID = 3 :: IsBracketLogigMet returned false").size(), 2u);
}

TEST_F(GroupsTree, ConditionsWithoutContainerAreMet)
{
    LetThrough(DF_CONDITIONS, DL_INFO);
    ListedDevice alone(1);
    SetBracketLogicEvaluator(&EvaluateBracket);
    // When there is nothing to evaluate against, the condition counts as met and one assert is
    // raised, so a missing container does not block what depends on the condition.
    EXPECT_EQ(alone.EvaluateCondition(3, 0, 0, 0), 1u);
    EXPECT_EQ(AllAsserts(), 1u);
    // Nobody installed to evaluate counts as no container.
    SetBracketLogicEvaluator(nullptr);
    EXPECT_EQ(device->EvaluateCondition(3, 0, 0, 0), 1u);
    EXPECT_EQ(AllAsserts(), 2u);
    EXPECT_EQ(LinesContaining("@CXNode::EvaluateCondition - last possible return").size(), 2u);
    EXPECT_TRUE(g_evaluatorCalls.empty());
}

TEST_F(GroupsTree, VerifyConditionReferences)
{
    struct Case {
        uint32_t reference;
        bool passes;
        bool logs;
    };
    // 0x10003 has 3 as its low word, and condition 3 exists, yet it must fail: the whole 32-bit
    // value is compared. 0xFFFE and 0xFFFF fail without a log line, unlike a dangling ID;
    // RepairConditionRef turns these two into their 32-bit forms.
    const Case cases[] = {
        {0xFFFFFFFF, true, false}, {0xFFFFFFFE, true, false}, {1, true, false},     {3, true, false},
        {2, false, true},          {0x10003, false, true},    {0xFFFE, false, false}, {0xFFFF, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        TestReader().Clear();
        EXPECT_EQ(device->VerifyConditionRef(c.reference), c.passes);
        const std::string line = "VerifyConditionRef failure - Condition: " + std::to_string(c.reference) +
                                 " doesn't exist, see Lamp @ ";
        EXPECT_EQ(LinesContaining(line).size(), c.logs ? 1u : 0u);
    }
    ListedDevice alone(1);
    TestReader().Clear();
    // Without a conditions container the reference cannot be checked. It passes with an assert and
    // is not treated as dangling.
    EXPECT_TRUE(alone.VerifyConditionRef(2));
    EXPECT_EQ(AllAsserts(), 1u);
}

TEST_F(GroupsTree, RepairConditionReferences)
{
    struct Case {
        uint32_t stored;
        uint32_t repaired;
        bool written;
    };
    // The 16-bit values become the 32-bit ones ending in the same word. A dangling ID such as 12
    // becomes 0xFFFFFFFF, which evaluates as met. Values that are already good stay as they are.
    const Case cases[] = {
        {0xFFFE, 0xFFFFFFFE, true}, {0xFFFF, 0xFFFFFFFF, true}, {12, 0xFFFFFFFF, true},
        {3, 3, false},              {0xFFFFFFFE, 0xFFFFFFFE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestReader().Clear();
        auto* user = new ConditionUser(20);
        ASSERT_TRUE(subnet->AddSubNode(user));
        user->reference = c.stored;
        // ValidConditionRefOr works out the repaired value without storing it, which the empty
        // write list shows. RepairConditionRef stores it, and only when it differs from the
        // present one.
        EXPECT_EQ(user->ValidConditionRefOr(c.stored), c.repaired);
        EXPECT_TRUE(user->writes.empty());
        EXPECT_EQ(user->RepairConditionRef(), c.repaired);
        EXPECT_EQ(user->reference, c.repaired);
        EXPECT_EQ(user->writes.size(), c.written ? 1u : 0u);
        // Removes the user so that ID 20 is free for the next case.
        subnet->DeleteChildByID(20, 0);
    }
    // A dangling id is logged once per repair.
    TestReader().Clear();
    auto* user = new ConditionUser(20);
    ASSERT_TRUE(subnet->AddSubNode(user));
    user->reference = 12;
    user->RepairConditionRef();
    EXPECT_EQ(LinesContaining("Condition: 12 doesn't exist").size(), 1u);
}

TEST_F(GroupsTree, FindInRouterConditions)
{
    EXPECT_EQ(device->FindInRouterConditions(3), conditions->GetChild(3));
    // Guards the comparison above, which would also hold if both sides were null.
    EXPECT_NE(device->FindInRouterConditions(3), nullptr);
    EXPECT_EQ(device->FindInRouterConditions(2), nullptr);
    EXPECT_EQ(AllAsserts(), 0u);
    ListedDevice alone(1);
    // A missing condition is answered quietly with null, but a missing container is reported as
    // well.
    EXPECT_EQ(alone.FindInRouterConditions(3), nullptr);
    EXPECT_EQ(AllAsserts(), 1u);
}

// ---- Text-protocol queries ---------------------------------------------------------------------------

uint32_t ReplyValue(const uint8_t* reply)
{
    uint32_t value = 0;
    // Copies the bytes because a byte buffer need not be aligned for a 32-bit read. The value is
    // taken in host byte order.
    std::memcpy(&value, reply, 4);
    return value;
}

TEST_F(GroupsTree, StatusQueriesAnswerTheWordOrOneBit)
{
    // 0x80000005 has bits 0, 2 and 31 set. Command 110 answers the whole word, and 111 to 142
    // answer one bit each, at command minus 111: 113 reads bit 2 and gives 1, while 141 reads bit
    // 30 and gives 0.
    device->WriteNodeStatus(0x80000005, 0);
    struct Case {
        uint16_t command;
        uint32_t answer;
    };
    const Case cases[] = {{110, 0x80000005}, {111, 1}, {112, 0}, {113, 1}, {141, 0}, {142, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The high word is filled to show that the low 16 bits alone select the query.
        BrenikNetMsg query(0xABCD0000u | c.command);
        uint8_t reply[8] = {};
        // The length works in both directions: it carries the buffer's capacity in and the number
        // of bytes answered out, here 8 and then 4. It therefore has to be set again before each
        // query.
        uint32_t length = sizeof(reply);
        EXPECT_TRUE(device->ServiceBrenikNetQuery(query, reply, length));
        EXPECT_EQ(ReplyValue(reply), c.answer);
        EXPECT_EQ(length, 4u);
    }
}

TEST_F(GroupsTree, StatusBitQueryLogsTheWordAndTheBit)
{
    LetThrough(DF_BRENIKNET, DL_DETAIL);
    device->WriteNodeStatus(0x80000005, 0);
    BrenikNetMsg query(142);
    uint8_t reply[4] = {};
    uint32_t length = sizeof(reply);
    EXPECT_TRUE(device->ServiceBrenikNetQuery(query, reply, length));
    // 2147483653 is 0x80000005 in decimal, and 31 is the bit number 142 - 111.
    EXPECT_EQ(LinesContaining("QueryNodeStatus bits - whole: 2147483653, (pSysXAVMsg->s.c.c.cmd - "
                              "SAV_QueryDisabled): 31")
                  .size(),
              1u);
}

TEST_F(GroupsTree, QueriesTheNodeLeavesToOthers)
{
    LetThrough(DF_BRENIKNET, DL_DETAIL);
    // 143 lies just past the last status bit command. Of the five, 158 is the extended query this
    // device does not support, hence four log lines for five refusals.
    for (uint16_t command : {uint16_t{143}, uint16_t{100}, uint16_t{104}, uint16_t{157}, uint16_t{158}}) {
        SCOPED_TRACE(command);
        BrenikNetMsg query(command);
        // The buffer is filled beforehand so that a refused query can be seen to leave both reply
        // and length alone.
        uint8_t reply[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        uint32_t length = sizeof(reply);
        EXPECT_FALSE(device->ServiceBrenikNetQuery(query, reply, length));
        EXPECT_EQ(length, sizeof(reply));
        EXPECT_EQ(reply[0], 1);
    }
    // Every unhandled one is logged with the node's information; the unique
    // id query without extended queries silently.
    EXPECT_EQ(LinesContaining("ServiceBrenikNetQuery - Unhandled BrenikNet Command: 143 [ID:4]").size(), 1u);
    EXPECT_EQ(LinesContaining("ServiceBrenikNetQuery - Unhandled BrenikNet Command:").size(), 4u);
    EXPECT_EQ(LinesContaining("Lamp @ .3.5").size(), 4u);
}

TEST_F(GroupsTree, ExtendedQueryAnswersTheLowWordOfTheUniqueId)
{
    auto* extended = new ExtendedDevice(9);
    ASSERT_TRUE(subnet->AddSubNode(extended));
    extended->SetUniqueID(0x11223344, 0x55667788, false);
    BrenikNetMsg query(158);
    uint8_t reply[4] = {};
    uint32_t length = sizeof(reply);
    EXPECT_TRUE(extended->ServiceBrenikNetQuery(query, reply, length));
    // Compared with the low 32 bits of the node's own GetUniqueID and not with a literal, so the
    // test does not fix how SetUniqueID joins its two words.
    EXPECT_EQ(ReplyValue(reply), static_cast<uint32_t>(extended->GetUniqueID()));
    EXPECT_EQ(length, 4u);
}

TEST_F(GroupsTree, NameQueryIsBoundedByTheReplyBuffer)
{
    struct Case {
        const char* name;
        uint32_t capacity;
        std::string copied;
        bool terminated;
    };
    // The returned length counts the name without its terminating zero. "Lamp" in 5 bytes has room
    // for the zero; in 4 bytes the name fills the buffer and stays unterminated, so a reader must
    // go by the length.
    const Case cases[] = {
        {"Lamp", 16, "Lamp", true},
        {"Lamp", 5, "Lamp", true},
        {"Lamp", 4, "Lamp", false},
        {"A rather long lamp name", 8, "A rather", false},
        // Without a name the type name answers.
        {"", 16, "Stand-in LED", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " in " << c.capacity);
        device->SetName(c.name, false);
        // Larger than the biggest capacity of 16, so there are bytes behind the buffer in each
        // case. The 0xEE filling makes a write there visible.
        uint8_t reply[20];
        std::memset(reply, 0xEE, sizeof(reply));
        uint32_t length = c.capacity;
        BrenikNetMsg query(106);
        EXPECT_TRUE(device->ServiceBrenikNetQuery(query, reply, length));
        EXPECT_EQ(length, c.copied.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply), c.copied.size()), c.copied);
        EXPECT_EQ(reply[c.copied.size()], c.terminated ? 0 : 0xEE);
        // Nothing past the buffer's length is touched.
        for (size_t i = c.capacity; i < sizeof(reply); ++i)
            ASSERT_EQ(reply[i], 0xEE) << i;
    }
}

TEST_F(GroupsTree, OldNameQueryReportsAndAnswersAsTheNew)
{
    BrenikNetMsg query(105);
    uint8_t reply[16] = {};
    uint32_t length = sizeof(reply);
    EXPECT_TRUE(device->ServiceBrenikNetQuery(query, reply, length));
    // The old command asserts once and then gives the same reply and length as command 106.
    EXPECT_EQ(AllAsserts(), 1u);
    EXPECT_EQ(length, 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply), "Lamp");
}

TEST_F(GroupsTree, ValueQueriesNeedRoomForTheirWord)
{
    BrenikNetMsg query(110);
    uint8_t reply[4] = {9, 9, 9, 9};
    // One byte short of a word: the query is refused with an assert, and neither buffer nor length
    // changes. A null buffer is refused in the same way even when the length is sufficient.
    uint32_t length = 3;
    EXPECT_FALSE(device->ServiceBrenikNetQuery(query, reply, length));
    EXPECT_EQ(AllAsserts(), 1u);
    EXPECT_EQ(reply[0], 9);
    EXPECT_EQ(length, 3u);
    length = 4;
    EXPECT_FALSE(device->ServiceBrenikNetQuery(query, nullptr, length));
    EXPECT_EQ(AllAsserts(), 2u);
}

TEST_F(GroupsTree, BaseHasNoDeviceType)
{
    // The base class answers 0 and logs one line naming the node, so a class with a device type
    // has to override this.
    EXPECT_EQ(device->GetBrenikNetDeviceType(), 0u);
    EXPECT_EQ(LinesContaining("GetBrenikNetDeviceType() for Lamp @ .3.5 has no meaningfull data").size(), 1u);
}

// ---- Family tests -------------------------------------------------------------------------------------

TEST_F(GroupsTree, ChildTypesFollowTheFamilyTable)
{
    struct Case {
        CXNode* parent;
        uint32_t family;
        bool holds;
    };
    // The question covers direct children only. The root may hold a router, but not a DALI device,
    // although one sits further down in its tree.
    const Case cases[] = {
        {root.get(), NF_Domain, true},      {root.get(), NF_Router, true},   {root.get(), NF_DaliDevice, false},
        {router, NF_DaliSubnet, true},      {router, NF_GroupsRoot, true},   {router, NF_DaliDevice, false},
        {subnet, NF_DaliDevice, true},      {subnet, NF_DMXDevice, false},   {groups, NF_Group, true},
        {groups, NF_GroupsRoot, false},     {device, NF_DaliSubControl, false}, {router, NF_Root, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent->GetFamily() << " holds " << c.family);
        EXPECT_EQ(c.parent->CanAddChildType(c.family), c.holds);
    }
    // Families without parents may be held by nothing.
    EXPECT_FALSE(router->CanAddChildType(NF_Workgroup));
    EXPECT_FALSE(root->CanAddChildType(NF_Disco));
}

TEST_F(GroupsTree, FamilyTestsWithoutProductInformationReport)
{
    StandInNode unknown(kUnregisteredKind, 1);
    // The test depends on this kind staying unregistered, so it stops here if product information
    // turns up.
    ASSERT_EQ(unknown.GetProductInfo(), nullptr);
    const struct {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers, which lets one
        // table hold all four questions.
        bool (*ask)(const CXNode&);
    } tests[] = {
        {"IsLogicEntry", [](const CXNode& n) { return n.IsLogicEntry(); }},
        {"IsSubnet", [](const CXNode& n) { return n.IsSubnet(); }},
        {"IsReservedLogicEntry", [](const CXNode& n) { return n.IsReservedLogicEntry(); }},
        {"IsOutputDevice", [](const CXNode& n) { return n.IsOutputDevice(); }},
    };
    for (const auto& t : tests) {
        SCOPED_TRACE(t.what);
        const size_t before = AllAsserts();
        EXPECT_FALSE(t.ask(unknown));
        EXPECT_EQ(AllAsserts(), before + 1);
        // The result is left unchecked, since it differs from question to question. What counts is
        // that a registered node adds no assert.
        t.ask(*device);
        EXPECT_EQ(AllAsserts(), before + 1);
    }
}

TEST_F(GroupsTree, LogicEntryFamilyCheck)
{
    struct Case {
        uint32_t kind;
        bool asserts;
    };
    const Case cases[] = {
        {kRoutingEntryKind, false}, {kTermKind, false}, {kScheduleKind, false},
        {kBracketKind, true},       {kSchedulerKind, true}, {kDeviceKind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        StandInNode node(c.kind, 2);
        const size_t before = AllAsserts();
        // The base answer is false for all six kinds. What separates them is the assert: routing
        // entries, terms and schedules pass quietly, the other three are reported.
        EXPECT_FALSE(node.CheckLogicEntryFamily());
        EXPECT_EQ(AllAsserts() > before, c.asserts);
    }
}

TEST_F(GroupsTree, FirstLiveChildSkipsNodesThatAreGone)
{
    CNodeVector list;
    auto* first = new StandInNode(kWorkgroupKind, 1);
    auto* second = new StandInNode(kWorkgroupKind, 2);
    StandInNode group(kGroupKind, 3);
    list.Add(first);
    list.Add(second);
    list.Add(&group);
    EXPECT_EQ(CXNode::FindFirstLiveChild(list, CXNode::kNoSubFamily), first);
    EXPECT_EQ(CXNode::FindFirstLiveChild(list, kGroupKind), &group);
    EXPECT_EQ(CXNode::FindFirstLiveChild(list, kDeviceKind), nullptr);
    // The list does not own its nodes, and the deleted one stays in it as a dangling entry. The
    // search has to recognise it as gone and move on to the next match in list order.
    delete first;
    EXPECT_EQ(CXNode::FindFirstLiveChild(list, CXNode::kNoSubFamily), second);
    delete second;
    EXPECT_EQ(CXNode::FindFirstLiveChild(list, kWorkgroupKind), nullptr);
    EXPECT_EQ(CXNode::FindFirstLiveChild(list, CXNode::kNoSubFamily), &group);
}

TEST_F(GroupsTree, DeleteNodeTakesTheSubtree)
{
    auto* branch = new StandInSubnet(7);
    auto* leaf = new StandInDevice(1);
    ASSERT_TRUE(branch->AddSubNode(leaf));
    CXNode::DeleteNode(branch);
    // Both pointers dangle by now and may be given to IsNodeAlive but not dereferenced. The leaf
    // is checked too, because deleting a branch must take its children along.
    EXPECT_EQ(IsNodeAlive(leaf), nullptr);
    EXPECT_EQ(IsNodeAlive(branch), nullptr);
    CXNode::DeleteNode(nullptr);
}

// A member that notes that it was asked to leave its groups and answers as set.
class LeavingDevice : public StandInDevice {
public:
    LeavingDevice(uint32_t id, bool leaves) : StandInDevice(id), m_bLeaves(leaves) {}
    // Records the request and changes no group, so a test can tell whether the child was asked
    // apart from what it answered.
    bool RemoveFromAllGroups(bool notify) override
    {
        asked.push_back(notify);
        return m_bLeaves;
    }
    std::vector<bool> asked;

private:
    bool m_bLeaves;
};

TEST_F(GroupsTree, AParentsChildrenLeaveAllGroupsUntilOneCannot)
{
    auto* line = new StandInSubnet(9);
    ASSERT_TRUE(router->AddSubNode(line));
    auto* first = new LeavingDevice(1, true);
    auto* refusing = new LeavingDevice(2, false);
    auto* last = new LeavingDevice(3, true);
    for (CXNode* child : {static_cast<CXNode*>(first), static_cast<CXNode*>(refusing), static_cast<CXNode*>(last)})
        ASSERT_TRUE(line->AddSubNode(child));

    // Children are asked in order, and the first refusal ends the walk with false. A group change
    // already made by an earlier child is not undone by this: the first child is asked only once.
    EXPECT_FALSE(line->RemoveFromAllGroups(true));
    EXPECT_EQ(first->asked, std::vector<bool>{true});
    EXPECT_EQ(refusing->asked, std::vector<bool>{true});
    EXPECT_TRUE(last->asked.empty()) << "the children after the one that could not are left alone";

    // Without the refusing child every child leaves and the parent answers so;
    // a node without groups of its own has nothing to leave.
    delete line->RemoveSubNode(refusing->GetID(), false);
    EXPECT_TRUE(line->RemoveFromAllGroups(false));
    // One entry, because the earlier walk never reached this child; its value false shows that the
    // notify argument is passed down.
    EXPECT_EQ(last->asked, std::vector<bool>{false});
    StandInNode plain(kWorkgroupKind, 4);
    EXPECT_TRUE(plain.RemoveFromAllGroups(true));
}

TEST_F(GroupsTree, TheLocalLogicContainerFollowsTheFamilyOfTheNode)
{
    Branch local(1);
    auto* routings = new Branch(0xFFFD);
    // This local hides the fixture's member of the same name. The design tree plays no part in
    // this test; the containers are direct children of the local branch.
    auto* conditions = new Branch(0xFFFC);
    auto* schedules = new Branch(0xFFFE);
    for (CXNode* container : {static_cast<CXNode*>(routings), static_cast<CXNode*>(conditions),
                              static_cast<CXNode*>(schedules)})
        ASSERT_TRUE(local.AddSubNode(container));
    auto* bracket = new Branch(3, kBracketKind);
    ASSERT_TRUE(conditions->AddSubNode(bracket));

    // The kind selects the container and, for a term, the ID selects the bracket: term 3 belongs
    // in bracket 3, and term 4 finds none. The nodes for the conditions and the scheduler are
    // answered with the local container of their own kind.
    struct Case {
        uint32_t kind;
        uint32_t id;
        CXParent* container;
    } cases[] = {
        {kRoutingEntryKind, 7, routings},
        {kBracketKind, 7, conditions},
        {kConditionsKind, 0xFFFC, conditions},
        {kTermKind, 3, bracket},
        {kTermKind, 4, nullptr}, // no local bracket of the term's id
        {kSchedulerKind, 0xFFFE, schedules},
        {kScheduleKind, 7, schedules},
        {kDeviceKind, 7, nullptr},
        {kGroupKind, 7, nullptr},
    };
    for (const Case& c : cases) {
        // The node is never added to the tree; its kind and ID are enough for the lookup.
        StandInNode node(c.kind, c.id);
        EXPECT_EQ(local.GetLocalLogicContainer(&node), c.container) << c.kind << " " << c.id;
    }
    // A local node without its containers has none to give.
    Branch bare(2);
    StandInNode entry(kRoutingEntryKind, 7);
    EXPECT_EQ(bare.GetLocalLogicContainer(&entry), nullptr);
    EXPECT_EQ(local.GetLocalLogicContainer(nullptr), nullptr);
}

} // namespace

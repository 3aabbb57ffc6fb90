// The group-membership field with real DALI loads on a line under a router
// that records what reaches it of the domain's membership, in a system whose
// local domain holds a groups container;
// a second such system stands for the design side of an upload. And the text
// forms of a group list.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "devices/GroupListValue.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "devices/GroupsField.h"
#include "model/ApplicationState.h"
#include "model/SysXMsg.h"
#include "model/VarLenField.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace {

constexpr uint32_t kLoadKind = 89; // an LED load

// What JoinGroup and the upload make a missing group with: the container's AddGroup.
CXNode* MakeGroup(CXNode* container, uint32_t group, bool markChanged)
{
    auto* groups = dynamic_cast<CXGroups*>(container);
    return groups != nullptr ? groups->AddGroup(group, markChanged) : nullptr;
}

bool RegisterKinds()
{
    groupstest::RegisterGroupKinds();
    return true;
}

GroupListValue ListOf(const std::vector<uint32_t>& numbers)
{
    GroupListValue value{};
    std::copy_n(numbers.begin(), std::min(numbers.size(), value.size()), value.begin());
    return value;
}

std::vector<uint32_t> HostValues(const Cu32xMemb& field)
{
    std::vector<uint32_t> values;
    for (const uint32_t net : field.GetValues())
        values.push_back(ntohl(net));
    return values;
}

// In the ordinary start-up mode the loads keep their groups in the membership
// field (in the other modes, as DALI group bits).
class RouterStartUp {
public:
    RouterStartUp() : m_Saved(GetApplicationState().GetStartUpMode()) { GetApplicationState().SetStartUpMode(5); }
    ~RouterStartUp() { GetApplicationState().SetStartUpMode(m_Saved); }
    RouterStartUp(const RouterStartUp&) = delete;
    RouterStartUp& operator=(const RouterStartUp&) = delete;

private:
    int32_t m_Saved;
};

// root -> router (recording the domain membership) -> DALI line -> loads; the
// root's local domain holds the groups container with group 0.
class GroupSystem {
public:
    GroupSystem(bool appRoot, std::vector<std::unique_ptr<CDaliDeviceProductInfo>>& products)
        : tree(appRoot), m_Products(products)
    {
        router = tree.Add(tree.root, std::make_unique<standin::MembershipRouter>(6));
        line = tree.Add(router, std::make_unique<loadtest::RecordingDaliLine>(3));
        local = new CXDomain(CProductId(standin::kRouterKind), 0x14, nullptr);
        tree.root->SetLocalDomain(local, true);
        local->SetParent(tree.root);
        local->SetFlag(CXNode::Design, true);
        std::unique_ptr<CXNode> made(
            GetNodeFactory().CreateNodeBySubFamily(CXGroups::kKind, SysXPseudoSubnetGroups, false));
        groups = dynamic_cast<CXGroups*>(made.get());
        if (groups != nullptr && local->AddSubNode(groups))
            made.release();
        else
            groups = nullptr;
        Group(0);
    }

    // Group n of the local domain, made when missing.
    CXNode* Group(uint32_t n) { return groups != nullptr ? groups->FindOrAddGroup(n, false) : nullptr; }

    CDaliGenericDE* AddLoad(uint32_t shortAddress, const std::vector<uint32_t>& memberships = {})
    {
        m_Products.push_back(loadtest::MakeLoadProduct(kLoadKind));
        auto* load = tree.Add(line, std::make_unique<CDaliGenericDE>(kLoadKind, shortAddress, m_Products.back().get()));
        for (const uint32_t group : memberships) {
            Group(group);
            load->SetGroupMemberEx(group, false);
        }
        load->BuildGroupAssociations();
        return load;
    }

    // The groups of the local domain the node is associated with.
    std::vector<uint32_t> AssociatedGroups(CXNode* node) const
    {
        std::vector<uint32_t> list;
        std::vector<CXNode*> children;
        groups->GetChildren(children);
        for (CXNode* group : children)
            if (group->Associated(node))
                list.push_back(group->GetID());
        return list;
    }

    standin::StandInTree tree;
    standin::MembershipRouter* router = nullptr;
    loadtest::RecordingDaliLine* line = nullptr;
    CXDomain* local = nullptr;
    CXGroups* groups = nullptr;

private:
    std::vector<std::unique_ptr<CDaliDeviceProductInfo>>& m_Products;
};

class GroupsFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(live.groups, nullptr) << "the local domain takes the factory's groups container";
        ASSERT_NE(live.Group(0), nullptr);
        m_SavedCreator = GetGroupCreator();
        SetGroupCreator(&MakeGroup);
    }
    void TearDown() override { SetGroupCreator(m_SavedCreator); }

    static CGroupsField& FieldOf(CXNode& node)
    {
        auto* field = dynamic_cast<CGroupsField*>(node.GetGroupMembership());
        EXPECT_NE(field, nullptr);
        return *field;
    }

    bool logCaptured = (CaptureLog(), true);
    bool registered = RegisterKinds();
    RouterStartUp startUp;
    ManualClock clock;
    // Before the systems: the loads point to their records until the trees have gone.
    std::vector<std::unique_ptr<CDaliDeviceProductInfo>> products;
    std::vector<std::unique_ptr<CProductInfo>> infos;
    GroupSystem live{true, products};

private:
    GroupCreator m_SavedCreator = nullptr;
};

TEST_F(GroupsFieldTest, AnEmptyFieldIsUngrouped)
{
    CDaliGenericDE* load = live.AddLoad(1);
    CGroupsField& field = FieldOf(*load);
    EXPECT_TRUE(field.IsEmpty());
    EXPECT_EQ(field.GetOwner(), load);
    EXPECT_EQ(field.GetFlags(), CVarLenField::kInitialFlags);
    std::vector<uint32_t> groups;
    field.GetGroups(groups);
    EXPECT_EQ(groups, (std::vector<uint32_t>{0}));
    EXPECT_TRUE(field.IsMemberOrUngrouped(0));
    EXPECT_FALSE(field.IsMemberOrUngrouped(5));

    // A list that already names groups gets no 0, and no repeat.
    field.AddMember(htonl(5), false);
    groups = {5};
    field.GetGroups(groups);
    EXPECT_EQ(groups, (std::vector<uint32_t>{5}));
    EXPECT_FALSE(field.IsMemberOrUngrouped(0));
    EXPECT_TRUE(field.IsMemberOrUngrouped(5));
}

TEST_F(GroupsFieldTest, ANullOwnerIsReported)
{
    CGroupsField field(nullptr);
    field.BuildGroupAssociations(false);
    field.UploadGroups(nullptr);
    EXPECT_EQ(standin::AssertsIn("GroupsField"), 3u);
}

// Only the families that can be ungrouped are associated with group 0 when
// their field is empty.
TEST_F(GroupsFieldTest, TheUngroupedAssociationFollowsTheFamily)
{
    CDaliGenericDE* load = live.AddLoad(1);
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{0})) << "a DALI load";

    const struct {
        const char* what;
        int32_t family;
        bool membershipField; // the node answers a group-membership field
        bool associated;
        size_t asserts;
    } cases[] = {
        {"DALI subnet", NF_DaliSubnet, false, false, 0},
        {"RVox subnet", NF_RVoxSubnet, false, false, 0},
        {"router", NF_Router, false, false, 0},
        {"DMX subnet without a membership field", NF_DMXSubnet, false, false, 0},
        {"DMX subnet with a membership field", NF_DMXSubnet, true, true, 0},
        {"DMX device", NF_DMXDevice, true, true, 0},
        {"node without a family", NF_None, false, true, 1},
    };
    uint32_t id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        infos.push_back(std::make_unique<CProductInfo>(CProductId(200 + id), 161, c.family, c.what, 0.0, 1, 0, 9));
        CXNode* node = nullptr;
        if (c.membershipField)
            node = live.tree.Add(live.router, std::make_unique<standin::StandInDevice>(id, infos.back().get()));
        else
            node = live.tree.Add(live.router, std::make_unique<standin::StandInNode>(200 + id, id, infos.back().get()));
        ++id;
        ASSERT_EQ(static_cast<int32_t>(node->GetFamily()), c.family);
        const size_t before = standin::AssertsIn("GroupsField");
        CGroupsField field(node);
        field.BuildGroupAssociations(false);
        EXPECT_EQ(live.Group(0)->Associated(node), c.associated);
        EXPECT_EQ(standin::AssertsIn("GroupsField") - before, c.asserts);
    }
    // The real DALI line under the load is no member either.
    EXPECT_FALSE(live.Group(0)->Associated(live.line));
}

TEST_F(GroupsFieldTest, BuildingJoinsEachGroupAndTheParentsAbove)
{
    CDaliGenericDE* load = live.AddLoad(1, {3, 5});
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{3, 5}));
    // The router above the line joins too, so that a group message finds its
    // way down; the DALI line itself is never a member.
    EXPECT_EQ(live.AssociatedGroups(live.router), (std::vector<uint32_t>{3, 5}));
    EXPECT_TRUE(live.AssociatedGroups(live.line).empty());

    // A group the field names but the container lacks is made only when asked.
    FieldOf(*load).AddMember(htonl(9), false);
    FieldOf(*load).BuildGroupAssociations(true);
    EXPECT_EQ(live.groups->GetChild(9), nullptr);
    uint32_t createFlag = 0;
    load->GetGroupCount(createFlag);
    ASSERT_NE(live.groups->GetChild(9), nullptr);
    EXPECT_TRUE(live.groups->GetChild(9)->Associated(load));
}

TEST_F(GroupsFieldTest, SetGroupsLeavesWhatTheListLacksAndJoinsTheRest)
{
    CDaliGenericDE* load = live.AddLoad(1, {5, 7});
    live.Group(3);
    CGroupsField& field = FieldOf(*load);
    live.router->updates.clear();

    field.SetGroups(ListOf({5, 3}));
    EXPECT_EQ(HostValues(field), (std::vector<uint32_t>{3, 5}));
    EXPECT_TRUE(field.IsChanged());
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(live.router->updates, (std::vector<std::pair<uint32_t, bool>>{{3, true}}));

    // The numbers after the first 0 are no part of the list.
    field.SetGroups(ListOf({3, 0, 5}));
    EXPECT_EQ(HostValues(field), (std::vector<uint32_t>{3}));

    field.SetGroups(ListOf({}));
    EXPECT_TRUE(field.IsEmpty());
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{0}));
}

TEST_F(GroupsFieldTest, AddNewGroupsJoinsOnlyTheGroupsNotHeld)
{
    CDaliGenericDE* load = live.AddLoad(1, {5});
    live.router->updates.clear();

    FieldOf(*load).AddNewGroups(ListOf({5, 5, 9}));
    EXPECT_EQ(HostValues(FieldOf(*load)), (std::vector<uint32_t>{5, 9}));
    EXPECT_EQ(live.router->updates, (std::vector<std::pair<uint32_t, bool>>{{9, true}}));
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{5, 9}));

    // Nothing is removed by an add, not even by an empty list.
    FieldOf(*load).AddNewGroups(ListOf({}));
    EXPECT_EQ(HostValues(FieldOf(*load)), (std::vector<uint32_t>{5, 9}));
}

TEST_F(GroupsFieldTest, RemoveGroupAnswersWhetherTheNumberWasValidAndHeld)
{
    CDaliGenericDE* empty = live.AddLoad(1);
    EXPECT_TRUE(FieldOf(*empty).RemoveGroup(0, true)) << "ungrouped, and so in group 0";
    EXPECT_FALSE(FieldOf(*empty).IsChanged());
    EXPECT_EQ(live.AssociatedGroups(empty), (std::vector<uint32_t>{0}));

    CDaliGenericDE* load = live.AddLoad(2, {5, 7});
    CGroupsField& field = FieldOf(*load);
    const struct {
        uint32_t group;
        bool answer;
        std::vector<uint32_t> left;
    } cases[] = {
        {0xFFFF, false, {5, 7}},
        {0x10000, false, {5, 7}},
        {0, false, {5, 7}}, // grouped, so not in group 0
        {9, false, {5, 7}},
        {7, true, {5}},
        {5, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(field.RemoveGroup(c.group, true), c.answer);
        EXPECT_EQ(HostValues(field), c.left);
    }
    EXPECT_EQ(LinesContaining("ValidateGroupNumber - Invalid Group 65535").size(), 1u);
    // The last group gone, the load falls back to the Ungrouped group.
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{0}));
}

TEST_F(GroupsFieldTest, RemoveAllGroupsLetsTheParentsKeepTheGroupsOfOtherChildren)
{
    CDaliGenericDE* load = live.AddLoad(1, {3, 5});
    live.AddLoad(2, {5});
    ASSERT_EQ(live.AssociatedGroups(live.router), (std::vector<uint32_t>{3, 5}));

    EXPECT_TRUE(FieldOf(*load).RemoveAllGroups(true));
    EXPECT_TRUE(FieldOf(*load).IsEmpty());
    EXPECT_TRUE(FieldOf(*load).IsChanged());
    EXPECT_EQ(live.AssociatedGroups(load), (std::vector<uint32_t>{0}));
    EXPECT_EQ(live.AssociatedGroups(live.router), (std::vector<uint32_t>{5}));
}

TEST_F(GroupsFieldTest, FullAt256Groups)
{
    CDaliGenericDE* load = live.AddLoad(1);
    CGroupsField& field = FieldOf(*load);
    for (uint32_t group = 1; group <= 255; ++group)
        field.AddMember(htonl(group), false);
    EXPECT_FALSE(field.IsFull());
    EXPECT_FALSE(load->IsGroupMembershipFull());
    field.AddMember(htonl(256), false);
    EXPECT_TRUE(field.IsFull());
    EXPECT_TRUE(load->IsGroupMembershipFull());

    GroupListValue value{};
    field.CopyGroupNumbers(value);
    EXPECT_EQ(value.front(), 1u);
    EXPECT_EQ(value.back(), 256u);
    // More than a list holds: the first 256 are copied, nothing beyond the value.
    field.AddMember(htonl(257), false);
    value.fill(0);
    field.CopyGroupNumbers(value);
    EXPECT_EQ(value.back(), 256u);
}

TEST_F(GroupsFieldTest, UploadMakesTheLiveMembershipsThoseOfTheDesign)
{
    GroupSystem design{false, products};
    live.Group(3);
    CDaliGenericDE* liveLoad = live.AddLoad(1, {3, 7});
    CDaliGenericDE* designLoad = design.AddLoad(1, {3, 4});
    design.Group(4)->SetName("Hall", false);
    ASSERT_EQ(live.groups->GetChild(4), nullptr);

    FieldOf(*liveLoad).UploadGroups(designLoad);
    EXPECT_EQ(HostValues(FieldOf(*liveLoad)), (std::vector<uint32_t>{3, 4}));
    CXNode* hall = live.groups->GetChild(4);
    ASSERT_NE(hall, nullptr) << "the design's group is made on the live side";
    EXPECT_EQ(hall->GetName(), "Hall");
    EXPECT_EQ(hall->GetMatchedNode(), design.Group(4));
    EXPECT_EQ(live.AssociatedGroups(liveLoad), (std::vector<uint32_t>{3, 4}));
    EXPECT_FALSE(design.Group(4)->Associated(liveLoad)) << "the design side is left alone";

    // A design load without groups leaves the live one ungrouped.
    CDaliGenericDE* ungrouped = design.AddLoad(2);
    FieldOf(*liveLoad).UploadGroups(ungrouped);
    EXPECT_TRUE(FieldOf(*liveLoad).IsEmpty());
    EXPECT_EQ(live.AssociatedGroups(liveLoad), (std::vector<uint32_t>{0}));
}

TEST_F(GroupsFieldTest, UploadSkipsTheNumbersNoGroupHas)
{
    GroupSystem design{false, products};
    CDaliGenericDE* liveLoad = live.AddLoad(1);
    CDaliGenericDE* designLoad = design.AddLoad(1, {6});
    FieldOf(*designLoad).AddMember(htonl(0xFFFF), false);
    FieldOf(*designLoad).AddMember(0, false);

    FieldOf(*liveLoad).UploadGroups(designLoad);
    EXPECT_EQ(HostValues(FieldOf(*liveLoad)), (std::vector<uint32_t>{6}));
    EXPECT_EQ(live.groups->GetChild(0xFFFF), nullptr);
    EXPECT_EQ(standin::AssertsIn("GroupsField"), 2u);
}

// ---- The text forms of a group list ---------------------------------------------------

TEST(GroupListValueText, ParseStoresTheDigitRunsInOrder)
{
    const struct {
        const char* text;
        std::vector<uint32_t> numbers;
    } cases[] = {
        {"3, -7;12", {3, 7, 12}},
        {"", {}},
        {"Hall, Stairs", {}},
        {"  42  ", {42}},
        {"1a2b3", {1, 2, 3}},
        {"0, 4", {0, 4}},             // stored, though its readers stop at the 0
        {"007", {7}},
        {"4294967295", {0xFFFFFFFF}},
        {"99999999999999999999, 5", {0xFFFFFFFF, 5}}, // too large for 32 bits: no group, not wrapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GroupListValue value;
        value.fill(0xAAAAAAAA);
        ParseNumberList(value, c.text);
        EXPECT_EQ(value, ListOf(c.numbers));
    }
}

TEST(GroupListValueText, ParseStopsAtTheSizeOfTheList)
{
    std::string text;
    for (uint32_t n = 1; n <= 300; ++n)
        text += std::to_string(n) + ",";
    GroupListValue value{};
    ParseNumberList(value, text);
    EXPECT_EQ(value.front(), 1u);
    EXPECT_EQ(value.back(), 256u);
}

TEST(GroupListValueText, FormatJoinsTheNumbersUntilTheFirstZero)
{
    const struct {
        std::string before;
        std::vector<uint32_t> numbers;
        std::string after;
    } cases[] = {
        {"", {3, 7, 12}, "3, 7, 12"},
        {"", {}, ""},
        {"Groups", {4}, "Groups, 4"},
        {"", {5, 0, 6}, "5"},
        // Read back, a signed form would lose its minus sign and name group 1.
        {"", {0xFFFFFFFF}, "4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        std::string text = c.before;
        FormatNumberList(ListOf(c.numbers), text);
        EXPECT_EQ(text, c.after);
    }

    GroupListValue full{};
    for (uint32_t n = 0; n < full.size(); ++n)
        full[n] = n + 1;
    std::string text;
    FormatNumberList(full, text);
    GroupListValue back{};
    ParseNumberList(back, text);
    EXPECT_EQ(back, full);
}

} // namespace

/*
 * Exercises the groups container CXGroups in two settings, inside a router and inside the local
 * domain, which follow different rules for creating, deleting and uploading groups. Most tests
 * build a GroupsBed, a small tree with routers A, B and C and a local domain, act on one container
 * and then read back the group numbers and the member lists. A and B share one cluster, while C
 * belongs to another, so effects that should spread or stop at a cluster can be told apart. Faults
 * that the code reports rather than returns are checked through the captured log and through
 * assertion counts taken before and after the call.
 */
#include "logic/XGroups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/GroupMemb.h"
#include "logic/LogicNodeClasses.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/Legacy42xNode.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsgTrace.h"
#include "model/VarLenField.h"
#include "products/NodeFactory.h"
#include "system/GroupNameOrNumber.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MatchedTrees.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace groupstest;
using standin::AssertsIn;

// The groups keep members in network order.
uint32_t Net(uint32_t host)
{
    // The constants such as kClusterAB are in host order, so a test that calls a member method
    // directly has to convert them here first. Clusters and Routers convert the other way when
    // they read.
    return NetU32(host).Stored();
}

// Keeps the application state's start-up words as the test found them.
class ApplicationStateGuard {
public:
    // Both words are read before the test body changes them, so the guard has to be declared ahead
    // of the first setter call.
    ApplicationStateGuard()
        : m_StandAlone(GetApplicationState().GetStandAlone()), m_Mode(GetApplicationState().GetStartUpMode())
    {
    }
    ~ApplicationStateGuard()
    {
        // A destructor also runs when a failed ASSERT leaves the test early, so later tests in the
        // process don't inherit the changed words.
        GetApplicationState().SetStandAlone(m_StandAlone);
        GetApplicationState().SetStartUpMode(m_Mode);
    }

private:
    int32_t m_StandAlone;
    int32_t m_Mode;
};

// Shared set-up for the container tests: it captures the log, opens the groups feature for detail
// lines and puts the feature's entry back afterwards.
class XGroupsTest : public ::testing::Test {
protected:
    // The container's detail lines (level 3) are let through.
    void SetUp() override
    {
        CaptureLog();
        // The entry must be read before LetThrough changes it, otherwise TearDown would put back
        // the opened level.
        m_Saved = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
        LetThrough(DF_GROUPS, DL_DETAIL);
    }
    void TearDown() override { GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_Saved); }

    // The diagnostics entry of the groups feature as it was before SetUp; it is process-wide, so
    // it outlives the fixture.
    DiagnosticsFeatureEntry m_Saved{};

    // Reads the cluster list back in host order, keeping the list's own order. A group without a
    // list and a group with an empty list both give an empty vector, so callers can't tell the two
    // apart.
    static std::vector<uint32_t> Clusters(const CXGroup* group)
    {
        std::vector<uint32_t> values;
        if (const CGroupMemb* list = group->GetClusterMembers())
            for (const uint32_t stored : list->GetValues())
                values.push_back(NetU32::FromStored(stored).Get());
        return values;
    }
    // Same reading for the router list; the order matters because tests compare whole vectors,
    // such as A before B.
    static std::vector<uint32_t> Routers(const CXGroup* group)
    {
        std::vector<uint32_t> values;
        if (const CGroupMemb* list = group->GetRouterMembers())
            for (const uint32_t stored : list->GetValues())
                values.push_back(NetU32::FromStored(stored).Get());
        return values;
    }
};

// ---- Construction and default children ------------------------------------------------------

TEST_F(XGroupsTest, ConstructionGivesTheContainerItsIdentity)
{
    GroupsBed bed;
    CXGroups* groups = bed.groupsA;
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->GetSubFamily(), CXGroups::kKind);
    EXPECT_EQ(groups->GetID(), CXGroups::kAddress);
    EXPECT_EQ(groups->GetQueueSize(), CXGroups::kQueueSize);
    EXPECT_TRUE(groups->HasFlag(CXGroups::kConstructionFlag));
    EXPECT_TRUE(groups->IsGroupsRoot());
    EXPECT_EQ(groups->GetTypeName(), GetLang().GetTextA(942));
    // The two containers answer differently: false inside a router, true in the local domain. The
    // router's container still takes groups through AddGroup, so this answer doesn't govern that
    // call.
    EXPECT_FALSE(groups->CanHaveChildren());
    EXPECT_TRUE(bed.localGroups->CanHaveChildren());
    EXPECT_EQ(groups->GetSubject()->GetLock() != nullptr, true);
}

TEST_F(XGroupsTest, CreateChildrenMakesTheDefaultGroupsOfEachKindOfContainer)
{
    ApplicationStateGuard state;
    struct Case {
        const char* what;
        int32_t standAlone;
        int32_t mode;
        bool localDomain;
        // The expected group numbers in child order; an empty list also skips the checks on the
        // first child below.
        std::vector<uint32_t> numbers;
    };
    // Ends up with seventeen entries, 0 to 16, because the Ungrouped group stands in front of the
    // numbered ones.
    std::vector<uint32_t> sixteen{0};
    for (uint32_t n = 1; n <= 16; ++n)
        sixteen.push_back(n);
    const Case cases[] = {
        {"a router's container starts empty", 0, 5, false, {}},
        {"the local domain's holds the Ungrouped group", 0, 5, true, {0}},
        {"stand-alone: the Ungrouped group in a router's container too", 1, 5, false, {0}},
        {"stand-alone under the layout mode 0: groups 1 to 16 as well", 1, 0, true, sixteen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state words are set before CreateChildren, whose result depends on them. The bed is
        // new in each round, so groups of one case can't show up in the next.
        GetApplicationState().SetStandAlone(c.standAlone);
        GetApplicationState().SetStartUpMode(c.mode);
        GroupsBed bed;
        CXGroups* groups = c.localDomain ? bed.localGroups : bed.groupsA;
        groups->CreateChildren();
        EXPECT_EQ(GroupsBed::Numbers(groups), c.numbers);
        if (!c.numbers.empty()) {
            // Group 0 has a kind of its own but is still a CXGroup, so code that casts children to
            // CXGroup reaches it as well.
            EXPECT_EQ(groups->GetChildNode(0)->GetSubFamily(), CXGroups::kUngroupedKind);
            EXPECT_NE(dynamic_cast<CXGroup*>(groups->GetChildNode(0)), nullptr);
        }
        if (c.numbers.size() > 1) {
            // With 0 to 16 present without a gap, position 16 and group number 16 mean the same
            // child.
            EXPECT_EQ(groups->GetChildNode(16)->GetSubFamily(), CXGroups::kGroupKind);
        }
    }
}

// ---- Adding groups -----------------------------------------------------------------------------

TEST_F(XGroupsTest, AddGroupInARouterContainerAddsTheRoutersCluster)
{
    GroupsBed bed;
    CXGroup* routerGroup = bed.groupsA->AddGroup(5, true);
    ASSERT_NE(routerGroup, nullptr);
    EXPECT_EQ(routerGroup->GetSubFamily(), CXGroups::kGroupKind);
    // No cluster was passed in: the container took it from the router it sits in.
    EXPECT_EQ(Clusters(routerGroup), std::vector<uint32_t>{kClusterAB});
    EXPECT_TRUE(routerGroup->IsModified());

    // The same number 5 is free here because each container numbers its own groups. There is no
    // router to take a cluster from, so the group starts without members.
    CXGroup* workgroupGroup = bed.localGroups->AddGroup(5, false);
    ASSERT_NE(workgroupGroup, nullptr);
    EXPECT_EQ(workgroupGroup->GetMemberCount(), 0u);
    EXPECT_TRUE(workgroupGroup->HasFlag(CXNode::Design));

    // A number already taken, and numbers out of range, make no group.
    EXPECT_EQ(bed.groupsA->AddGroup(5, true), nullptr);
    // Both the 16-bit and the 32-bit all-ones values are refused, so the check looks at the full
    // 32-bit argument and not just at its low half.
    EXPECT_EQ(bed.groupsA->AddGroup(0xFFFF, true), nullptr);
    EXPECT_EQ(bed.groupsA->AddGroup(0xFFFFFFFF, true), nullptr);
    // For a taken number AddGroup answers null, while FindOrAddGroup hands back the group that is
    // there. Callers that may meet an existing group need the second.
    EXPECT_EQ(bed.groupsA->FindOrAddGroup(5, true), routerGroup);
    EXPECT_EQ(GroupsBed::Numbers(bed.groupsA), std::vector<uint32_t>{5});
}

TEST_F(XGroupsTest, ANodeRecordsItsRoutersClusterAndMemberInTheGroup)
{
    GroupsBed bed;
    // The logic's registration installs what the membership reads of routers and groups.
    RegisterLogicNodeClasses(GetNodeFactory());
    // The subnet is handed to router A's tree and isn't deleted by the test; its place below the
    // router is what links it to the router's container.
    auto* subnet = new GroupSubnet();
    ASSERT_TRUE(bed.routerA->AddSubNode(subnet));
    CXGroup* design = Record(bed.localGroups, 7, {}, {});
    CXGroup* routerGroup = Record(bed.groupsA, 7, {}, {});

    // Only the local domain's group is passed in. The router's own group 7 is reached through the
    // subnet's parent router and the number, and it alone records the router as a member; the
    // design group gets just the cluster.
    subnet->UpdateClusterMembership(7, design);
    EXPECT_EQ(Clusters(design), std::vector<uint32_t>{kClusterAB});
    EXPECT_EQ(Clusters(routerGroup), std::vector<uint32_t>{kClusterAB});
    EXPECT_EQ(Routers(routerGroup), std::vector<uint32_t>{kMemberA});
    EXPECT_TRUE(Routers(design).empty());
}

TEST_F(XGroupsTest, AddNewGroupTakesTheLowestFreeNumber)
{
    GroupsBed bed;
    bed.localGroups->CreateChildren(); // group 0
    bed.localGroups->AddGroup(1, false);
    bed.localGroups->AddGroup(3, false);
    // With 0, 1 and 3 taken, the first gap is 2. Once that is filled, the next free number is 4,
    // since 3 is in use.
    CXGroup* first = bed.localGroups->AddNewGroup();
    CXGroup* second = bed.localGroups->AddNewGroup();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetID(), 2u);
    EXPECT_EQ(second->GetID(), 4u);

    // A router's container holds no Ungrouped group: number 0 is never given.
    CXGroup* routers = bed.groupsA->AddNewGroup();
    ASSERT_NE(routers, nullptr);
    EXPECT_EQ(routers->GetID(), 1u);
    EXPECT_EQ(bed.groupsA->GetGroup(0), nullptr);

    // The free address an insert asks for is never 0 either, from wherever it looks.
    for (uint32_t from : {0u, 1u, 2u}) {
        // The argument is both the starting point and the result, so each round needs a fresh
        // copy. Group 1 was made above, which leaves 2 as the answer for all three starts.
        uint32_t address = from;
        ASSERT_TRUE(bed.groupsA->FindFreeAddress(address));
        EXPECT_EQ(address, 2u) << "from " << from;
    }
}

TEST_F(XGroupsTest, LastSceneTermsGetTheirGroups)
{
    GroupsBed bed;
    // Builds the nesting that the container searches: conditions, then a bracket, then the terms.
    // The group has to be found two levels below the node that is passed in.
    auto conditions = std::make_unique<CConditions>(CProductId(CConditions::kKind), CConditions::kAddress, nullptr);
    auto* bracket = new CCondition(CProductId(standin::kBracketKind), 1, nullptr);
    ASSERT_TRUE(conditions->AddSubNode(bracket));
    // An ASSERT inside this lambda leaves only the lambda, so a term that can't be added doesn't
    // stop the test at that point.
    const auto addTerm = [&](uint32_t id, uint32_t group) {
        auto* term = new CConditionTerm(CProductId(CConditions::kTermLastScene), id, nullptr);
        ASSERT_TRUE(bracket->AddSubNode(term));
        // The group number sits in the upper 16 bits of the scene word: group 7 gives 0x00070000,
        // and the lower half stays 0.
        term->SetSceneWord(group << 16, false);
    };
    addTerm(1, 7);
    addTerm(2, 9);
    addTerm(3, 0xFFFF); // refused by the number check
    // Group 9 exists before the call, so the result also shows that a term naming an existing
    // group doesn't add a second one.
    bed.groupsA->AddGroup(9, false);
    bed.groupsA->AddGroupsUsedByLastSceneTerms(conditions.get());
    EXPECT_EQ(GroupsBed::Numbers(bed.groupsA), (std::vector<uint32_t>{7, 9}));
    // Group 7 was made by the call itself, and it comes out marked as modified.
    EXPECT_TRUE(bed.groupsA->GetGroup(7)->IsModified());

    // A null conditions node is reported by exactly one assertion and the call returns; the count
    // is compared as a difference because earlier tests may have raised it.
    const size_t before = AssertsIn("XGroups");
    bed.groupsA->AddGroupsUsedByLastSceneTerms(nullptr);
    EXPECT_EQ(AssertsIn("XGroups"), before + 1);
}

// ---- Lookup ------------------------------------------------------------------------------------

TEST_F(XGroupsTest, GetGroupFromDescriptionFindsNamesBeforeNumbers)
{
    GroupsBed bed;
    CXGroups* groups = bed.localGroups;
    groups->CreateChildren(); // group 0, Ungrouped
    // Named otherwise, group 0 shows that "0" and "Ungrouped" never find it by number.
    groups->GetGroup(0)->SetName("Spare", true);
    // The result of AddGroup is used unchecked in these lines, which relies on the numbers being
    // in range and not yet taken in this container.
    groups->AddGroup(3, false)->SetName("Kitchen", true);
    groups->AddGroup(5, false);
    groups->AddGroup(7, false); // unnamed: found by its type name
    // Group 12 carries the name "5" while a group 5 exists, which sets a name match against a
    // number match for the same text.
    groups->AddGroup(12, false)->SetName("5", true);
    // Groups 20 and 21 differ only in letter case. Since the comparison ignores case, both match
    // "hall", and the lower number wins even though 21 has the exact spelling.
    groups->AddGroup(20, false)->SetName("Hall", true);
    groups->AddGroup(21, false)->SetName("hall", true);
    // A group without a name is matched by its type text, a space and its number, so the expected
    // text is built from the language table and not written out.
    const std::string unnamed7 = GetLang().GetTextA(941) + " 7";
    std::string shouted7 = unnamed7;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the step through unsigned char.
    for (char& c : shouted7)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        std::string text;
        // When false, only names count, so "3" finds nothing although group 3 exists.
        bool matchNumber;
        // When true, "0" is taken as a plain number and reaches group 0; when false, "0" and
        // "Ungrouped" give no group, with or without surrounding spaces.
        bool numberIsLiteral;
        int expected; // -1: none
    };
    const Case cases[] = {
        {"kitchen", true, false, 3},
        {"KITCHEN", false, false, 3},
        {"5", true, false, 12},     // the name "5" wins over group 5
        {"3", true, false, 3},      // no group is named "3": found by number
        {"3", false, false, -1},    // names only
        {"20", true, false, 20},
        {"hall", true, false, 20},  // the lowest of two name matches
        {"0", true, false, -1},
        {" 0 ", true, false, -1},
        {"Ungrouped", true, false, -1},
        {" Ungrouped ", true, false, -1},
        {"0", true, true, 0},       // taken literally, 0 is group 0
        {"Nothing", true, false, 0}, // reads as 0: group 0 by number
        {"spare", true, false, 0},
        {unnamed7, true, false, 7},
        {shouted7, false, false, 7},
        {"99", true, false, -1},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing spaces visible in a failure message, which matters
        // for the padded cases.
        SCOPED_TRACE("\"" + c.text + "\"");
        CXGroup* found = groups->GetGroupFromDescription(c.text, c.matchNumber, c.numberIsLiteral);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            // The found group is read on the next line, so a missing one has to end the test here.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetID(), static_cast<uint32_t>(c.expected));
        }
    }
    // The wide form takes UTF-16 text and ignores case too; with number matching off, the hit on
    // group 3 can only come from its name.
    CXGroup* wide = groups->GetGroupFromDescriptionW(u"KiTcHeN", false, false);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetID(), 3u);
}

// ---- Member-list commands ------------------------------------------------------------------------

TEST_F(XGroupsTest, RouterMemberCommandDeletesARouterGroupLeftWithoutRouters)
{
    GroupsBed bed;
    // A list with members creates the group; an empty list for a missing group creates none.
    bed.Deliver(bed.groupsA, 5, SysXUIBrowseSetLocalGroupMembers, 1, {kMemberA, kMemberB});
    CXGroup* group = bed.groupsA->GetGroup(5);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Routers(group), (std::vector<uint32_t>{kMemberA, kMemberB}));
    bed.Deliver(bed.groupsA, 6, SysXUIBrowseSetLocalGroupMembers, 1, {});
    EXPECT_EQ(bed.groupsA->GetGroup(6), nullptr);

    // The same command with an empty list takes away the last router, and the group goes with it.
    // The pointer taken above must not be used after this.
    bed.Deliver(bed.groupsA, 5, SysXUIBrowseSetLocalGroupMembers, 1, {});
    EXPECT_EQ(bed.groupsA->GetGroup(5), nullptr);
    // Exactly one line is expected, so a deletion that ran or logged twice would fail as well.
    EXPECT_EQ(LinesContaining("@CSysXGroups::MessageIn -> Deleting Group: 5").size(), 1u);

    // The local domain's container keeps a group whose router list empties.
    bed.localGroups->AddGroup(5, false);
    // A member is put in first so that the next command really empties a list; an already empty
    // list would not show the difference from the router's container.
    bed.Deliver(bed.localGroups, 5, SysXUIBrowseSetLocalGroupMembers, 1, {kMemberA});
    bed.Deliver(bed.localGroups, 5, SysXUIBrowseSetLocalGroupMembers, 1, {});
    EXPECT_NE(bed.localGroups->GetGroup(5), nullptr);
}

// The empty cluster list is sent three times to the same group, with one use fewer each time:
// first a router member holds the group, then an associated node, then nothing. Only the third
// command deletes it.
TEST_F(XGroupsTest, ClusterMemberCommandDeletesOnlyAnUnusedWorkgroupGroup)
{
    GroupsBed bed;
    CXGroups* local = bed.localGroups;
    bed.Deliver(local, 5, SysXUIBrowseSetGlobalGroupMembers, 0, {kClusterAB});
    CXGroup* group = local->GetGroup(5);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Clusters(group), std::vector<uint32_t>{kClusterAB});

    // Still a router member: the group stays.
    group->AddRouterMember(Net(kMemberA), false);
    bed.Deliver(local, 5, SysXUIBrowseSetGlobalGroupMembers, 0, {});
    // This has to be an ASSERT, because the old pointer is used again right below and would be
    // invalid if the group had gone.
    ASSERT_EQ(local->GetGroup(5), group);
    // Still an associated node: the group stays.
    group->RetireRouterMember(Net(kMemberA), false);
    standin::StandInNode user(standin::kDeviceKind, 40);
    group->Associate(&user);
    bed.Deliver(local, 5, SysXUIBrowseSetGlobalGroupMembers, 0, {});
    ASSERT_EQ(local->GetGroup(5), group);
    // Taking the association away removes the last use and also ends it while the stack object is
    // still alive.
    group->Dissociate(&user);
    bed.Deliver(local, 5, SysXUIBrowseSetGlobalGroupMembers, 0, {});
    EXPECT_EQ(local->GetGroup(5), nullptr);

    // Our own list coming back creates no group; one from elsewhere does.
    bed.Deliver(local, 8, SysXUIBrowseSetGlobalGroupMembers, 0, {kClusterC}, true);
    EXPECT_EQ(local->GetGroup(8), nullptr);
    // The router's container creates a group from a cluster list too, and keeps both clusters,
    // including one the router doesn't belong to.
    bed.Deliver(bed.groupsA, 8, SysXUIBrowseSetGlobalGroupMembers, 0, {kClusterAB, kClusterC});
    ASSERT_NE(bed.groupsA->GetGroup(8), nullptr);
    // A router's group is not deleted by the cluster command, even when emptied.
    bed.Deliver(bed.groupsA, 8, SysXUIBrowseSetGlobalGroupMembers, 0, {});
    EXPECT_NE(bed.groupsA->GetGroup(8), nullptr);
}

TEST_F(XGroupsTest, GroupCommandsReachTheGroupCreatingItWhenMissing)
{
    GroupsBed bed;
    // The command brings no members, yet the new group has router B's cluster: creating it in a
    // router's container adds that cluster, as a direct AddGroup does.
    bed.Deliver(bed.groupsB, 9, SysXUIBrowseSetGlobalGroup, 0, {});
    CXGroup* group = bed.groupsB->GetGroup(9);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Clusters(group), std::vector<uint32_t>{kClusterAB});
    // A message without an Operation word is an internal fault, handled as command 0.
    SysXMsgBuffer buffer{};
    // Only the address is written into the zeroed buffer and no operation is added afterwards,
    // which leaves the message in the state this check needs.
    bed.groupsB->BuildAddress(buffer.data(), false);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    const size_t before = AssertsIn("SysXMessageWrapper");
    bed.groupsB->MessageIn(msg, nullptr);
    // More than one assertion may be raised while the message is handled, so the test asks only
    // for an increase.
    EXPECT_GT(AssertsIn("SysXMessageWrapper"), before);
}

// ---- Maintenance ---------------------------------------------------------------------------------

TEST_F(XGroupsTest, CheckForDeletionDeletesUnusedGroupsInBatches)
{
    GroupsBed bed;
    for (CXGroups* groups : {bed.groupsA, bed.localGroups}) {
        SCOPED_TRACE(groups == bed.localGroups ? "local domain" : "router");
        for (uint32_t n = 1; n <= 35; ++n) {
            CXGroup* group = groups->AddGroup(n, false);
            ASSERT_NE(group, nullptr);
            // Every group but 1-5 unused: 30 of them.
            if (n > 5)
                group->SetFlag(CXNode::MarkedUnused, true);
        }
        // One call deletes at most 22 groups here and returns true while unused ones remain. Of
        // the 30 marked groups, 6 to 35, it takes 6 to 27, leaving 28 to 35 and the five in use,
        // 13 in all.
        EXPECT_TRUE(groups->CheckForDeletion());
        EXPECT_EQ(groups->GetChildCount(), 35u - 22u);
        // The walk went in number order: 6 to 27 went first.
        EXPECT_EQ(groups->GetGroup(27), nullptr);
        EXPECT_NE(groups->GetGroup(28), nullptr);
        // The second call removes the remaining eight and returns false, as nothing is left to do.
        // A caller can therefore repeat the call for as long as it answers true.
        EXPECT_FALSE(groups->CheckForDeletion());
        EXPECT_EQ(GroupsBed::Numbers(groups), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
        // With no unused group left, a further call changes nothing and also answers false.
        EXPECT_FALSE(groups->CheckForDeletion());
    }
}

TEST_F(XGroupsTest, ChangeClusterRenamesTheClusterInEveryGroup)
{
    GroupsBed bed;
    CXGroup* five = bed.groupsA->AddGroup(5, false); // cluster AB
    CXGroup* six = bed.groupsA->AddGroup(6, false);
    // Group 6 got cluster AB when it was created. Adding C and retiring AB leaves it with C alone,
    // so the rename has to pass it by.
    six->AddClusterMember(Net(kClusterC), false);
    six->RetireClusterMember(Net(kClusterAB), false);
    const uint32_t renamed = 0xCB007100; // 203.0.113.0

    struct Case {
        const char* what;
        uint32_t from;
        uint32_t to;
    };
    const Case refused[] = {
        {"old 0.0.0.0", 0, renamed},
        {"new 0.0.0.0", kClusterAB, 0},
        {"old broadcast", 0xFFFFFFFF, renamed},
        {"new broadcast", kClusterAB, 0xFFFFFFFF},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A refused rename must leave the list as it was, so group 5 is checked after every case
        // and not only at the end.
        EXPECT_FALSE(bed.groupsA->ChangeCluster(Net(c.from), Net(c.to)));
        EXPECT_EQ(Clusters(five), std::vector<uint32_t>{kClusterAB});
    }
    // The address is acceptable here, but no group holds it. False therefore covers both a refused
    // address and a rename that found nothing to change.
    EXPECT_FALSE(bed.groupsA->ChangeCluster(Net(0xC0A80000), Net(renamed))); // a cluster no group has
    EXPECT_TRUE(bed.groupsA->ChangeCluster(Net(kClusterAB), Net(renamed)));
    EXPECT_EQ(Clusters(five), std::vector<uint32_t>{renamed});
    EXPECT_EQ(Clusters(six), std::vector<uint32_t>{kClusterC});
}

// ---- The services of the lower floors ---------------------------------------------------------------

TEST_F(XGroupsTest, RoutersOfOneClusterKeepTheirMembersThroughTheRootsClusterHelpers)
{
    GroupsBed bed;
    CSysXRoot* root = bed.root;
    // Router A starts to use group 5: its group takes A, and the cluster's
    // other router learns of A; the router of the other cluster does not.
    CXGroup* a5 = bed.groupsA->AddGroup(5, true);
    a5->SetName("Stairs", true);
    a5->AddRouterMember(Net(kMemberA), true);
    // Router B had no group 5, so the call creates it there, with the name taken from A's group
    // and the cluster shared by both.
    root->AddRouterToClusterGroups(bed.routerA, a5, 0);
    CXGroup* b5 = bed.groupsB->GetGroup(5);
    ASSERT_NE(b5, nullptr);
    EXPECT_EQ(Routers(b5), std::vector<uint32_t>{kMemberA});
    EXPECT_EQ(Clusters(b5), std::vector<uint32_t>{kClusterAB});
    EXPECT_EQ(b5->GetName(1), "Stairs");
    EXPECT_EQ(bed.groupsC->GetGroup(5), nullptr);

    // Router B uses it too: A's group takes B's list from its sibling.
    b5->AddRouterMember(Net(kMemberB), true);
    // The sibling's list is merged in: A's group held only A and now holds A and B, in that order.
    root->CopyRouterMembersFromClusterSibling(bed.routerA->GetIPv4(), 5, a5);
    EXPECT_EQ(Routers(a5), (std::vector<uint32_t>{kMemberA, kMemberB}));

    // The workgroup's group knows the clusters; the cluster check reads it.
    CXGroup* w5 = bed.localGroups->AddGroup(5, false);
    w5->AddClusterMember(Net(kClusterAB), false);
    // The answer comes from the cluster list of the group in the local domain, which holds AB but
    // not C.
    EXPECT_TRUE(root->IsWorkgroupMember(5, IPv4(kClusterAB)));
    EXPECT_FALSE(root->IsWorkgroupMember(5, IPv4(kClusterC)));

    // A stops: B's group keeps the cluster and B.
    a5->RetireRouterMember(Net(kMemberA), true);
    root->RemoveRouterFromClusterGroups(bed.routerA, 5, true);
    ASSERT_EQ(bed.groupsB->GetGroup(5), b5);
    EXPECT_EQ(Routers(b5), std::vector<uint32_t>{kMemberB});
    EXPECT_EQ(Clusters(b5), std::vector<uint32_t>{kClusterAB});

    // B stops too: A's group, left without routers, retires the cluster and
    // goes (the root is not live).
    b5->RetireRouterMember(Net(kMemberB), true);
    root->RemoveRouterFromClusterGroups(bed.routerB, 5, true);
    // A's group still listed B until this call, so removing B empties it. The pointer a5 is no
    // longer valid from here on, whereas b5 stays in its container and is used further down.
    EXPECT_EQ(bed.groupsA->GetGroup(5), nullptr);

    // The cluster is retired from the group of every router that still has it.
    root->RetireClusterFromGroupInAllRouters(5, IPv4(kClusterAB), 0);
    EXPECT_TRUE(Clusters(b5).empty());
    root->AddClusterToGroupInAllRouters(5, IPv4(kClusterC), 0);
    // Router B isn't in cluster C, yet its group takes it: the group's list covers every cluster
    // that uses the group, not just the router's own.
    EXPECT_EQ(Clusters(b5), std::vector<uint32_t>{kClusterC});
}

TEST_F(XGroupsTest, InstalledServicesReachTheGroups)
{
    GroupsBed bed;
    CXGroup* group = bed.groupsA->AddGroup(4, false);
    // The node core creates groups through the container.
    ASSERT_NE(GetGroupCreator(), nullptr);
    // The creator is a function reached through a getter, so the node core can make groups without
    // calling the container class directly.
    CXNode* created = GetGroupCreator()(bed.groupsB, 4, false);
    EXPECT_EQ(created, bed.groupsB->GetGroup(4));

    // The last-scene queries.
    EXPECT_EQ(bed.groupsA->GetLastSceneInBlock(4, 0), 0xFFFF);
    EXPECT_EQ(bed.groupsA->GetLastSceneInGroup(4), 0xFFFF);
    // The upper four bits of the scene number give the block and the lower four the scene within
    // it: 0x23 is scene 3 of block 2. The block query returns 3, while the group query returns the
    // full 0x23.
    group->LogSceneRecall(0x23);
    EXPECT_EQ(bed.groupsA->GetLastSceneInBlock(4, 2), 3u);
    EXPECT_EQ(bed.groupsA->GetLastSceneInGroup(4), 0x23u);
    const size_t asserts = AssertsIn("XGroups");
    // Block 8 is out of range. The result is again 0xFFFF, and the assertion is what sets it apart
    // from a block without a recall.
    EXPECT_EQ(bed.groupsA->GetLastSceneInBlock(4, 8), 0xFFFF);
    EXPECT_EQ(AssertsIn("XGroups"), asserts + 1);
    // A missing group isn't treated as an internal fault: the query logs one line naming the group
    // and returns 0xFFFF.
    EXPECT_EQ(bed.groupsA->GetLastSceneInBlock(6, 0), 0xFFFF);
    EXPECT_EQ(LinesContaining("GetLastSceneInBlock - Group 6 does not exist!").size(), 1u);
    EXPECT_EQ(bed.groupsA->GetLastSceneInGroup(6), 0xFFFF);
    EXPECT_EQ(LinesContaining("GetLastSceneInGroup - Group 6 does not exist!").size(), 1u);

    // The routing engine's colours.
    const GroupColourAccess& colours = GetGroupColourAccess();
    ASSERT_NE(colours.setColour, nullptr);
    ColourValue colour;
    colour.SetMirek(370);
    EXPECT_TRUE(colours.setColour(bed.groupsA, 4, colour));
    ColourValue read;
    EXPECT_TRUE(colours.getColour(bed.groupsA, 4, read));
    // Compares the stored word, so the colour has to come back unchanged and not merely as a
    // similar temperature.
    EXPECT_EQ(read.GetWord(), colour.GetWord());
    // For a missing group the getter returns false, so callers must look at the result before
    // using the colour.
    EXPECT_FALSE(colours.getColour(bed.groupsA, 6, read));
    HueSaturationRecord record;
    record.flag = 1;
    record.hue = 1000;
    record.saturation = 2000;
    EXPECT_TRUE(colours.setHueSaturation(bed.groupsA, 4, record));
    HueSaturationRecord back;
    EXPECT_TRUE(colours.getHueSaturation(bed.groupsA, 4, back));
    EXPECT_EQ(back.hue, 1000);
    EXPECT_EQ(back.saturation, 2000);
}

TEST_F(XGroupsTest, InstallServicesKeepsTheEntriesOthersInstalled)
{
    RootGroupServices others;
    // The lambda captures nothing, so it converts to a plain function pointer, which can be
    // compared for equality below.
    others.requestLightLevelTermData = [](CXNode*) {};
    // This is a copy and not a reference; it has to be taken before the next line replaces the
    // installed set.
    const RootGroupServices saved = GetRootGroupServices();
    SetRootGroupServices(others);
    {
        // Building the bed installs the groups' services on top of the entry set above. The inner
        // block ends the bed's life before the saved set is put back.
        GroupsBed bed;
        const RootGroupServices& now = GetRootGroupServices();
        EXPECT_EQ(now.requestLightLevelTermData, others.requestLightLevelTermData);
        EXPECT_NE(now.logEvent, nullptr);
        EXPECT_NE(now.addClusterMember, nullptr);
        EXPECT_NE(now.retireRouterMember, nullptr);
    }
    SetRootGroupServices(saved);
}

TEST_F(XGroupsTest, LogEventLogsAMissingGroupOtherThanUngrouped)
{
    GroupsBed bed;
    // Builds a message addressed to one group: header word, then the group number, then an
    // operation that recalls scene 3. The operation is added last because ChangeTree first has to
    // accept the address.
    const auto groupMessage = [](uint32_t group, SysXMsgBuffer& buffer, CXMsg& msg) {
        buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
        buffer[1] = group;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(SysXCallSceneLastTP, 3));
    };
    SysXMsgBuffer buffer{};
    CXMsg msg;
    groupMessage(9, buffer, msg);
    bed.groupsA->LogEvent(msg, IPv4(kAddressB).Stored());
    EXPECT_EQ(LinesContaining("LogEvent - GROUP 9 does not exist - from 192.0.2.11 | ").size(), 1u);

    // The second message gets a buffer of its own, as the first one is delivered again further
    // down.
    SysXMsgBuffer ungrouped{};
    CXMsg zero;
    groupMessage(0, ungrouped, zero);
    bed.groupsA->LogEvent(zero, IPv4(kAddressB).Stored());
    // The router's container has no group 0 here, and a missing Ungrouped group is a normal state
    // that must not fill the log.
    EXPECT_TRUE(LinesContaining("LogEvent - GROUP 0 does not exist").empty());

    // A group that exists records the recall.
    CXGroup* group = bed.groupsA->AddGroup(9, false);
    // The same message that was only logged as missing above now finds its group, which records
    // scene 3.
    bed.groupsA->LogEvent(msg, IPv4(kAddressB).Stored());
    EXPECT_EQ(group->GetLastSceneInGroup(), 3u);
}

// ---- Design side ------------------------------------------------------------------------------------

TEST_F(XGroupsTest, ExportFolderNamesStayInsideTheirFolder)
{
    struct Case {
        std::string name;
        std::string folder;
    };
    // Each character that is special in a path becomes one underscore. A name that is empty or
    // made only of dots becomes "_", because "." and ".." would point at the folder itself or its
    // parent. "../up" loses its separator and so stays a single folder name, while the dot ending
    // "x." is kept.
    const Case cases[] = {
        {"Groups @ 1", "Groups @ 1"},
        {"a:b/c\\d|e\"f?g*h<i>j", "a_b_c_d_e_f_g_h_i_j"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "_"},
        {"../up", ".._up"},
        {"x.", "x."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        EXPECT_EQ(CXGroups::MakeExportFolderName(c.name), c.folder);
    }

    TempFolder temp("xgroups");
    ASSERT_FALSE(temp.path.empty());
    // The target lies one level below the temporary folder, so anything created outside it would
    // land where the count below finds it.
    const std::filesystem::path target = temp.Path() / "target";
    std::filesystem::create_directory(target);
    for (const std::string& name : {std::string(".."), std::string("."), std::string(""), std::string("../escape")}) {
        SCOPED_TRACE(name);
        const std::filesystem::path made = target / CXGroups::MakeExportFolderName(name);
        // The first three names all map to "_"; creating a directory that already exists is not an
        // error, so the repeats pass.
        std::filesystem::create_directory(made);
        ASSERT_TRUE(std::filesystem::is_directory(made));
        // canonical resolves dot segments and links, so the real parent is compared and not the
        // spelling of the path.
        EXPECT_EQ(std::filesystem::canonical(made).parent_path(), std::filesystem::canonical(target));
    }
    // Everything made stays below the target: nothing beside it.
    size_t besides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        besides += entry.path().filename() != "target";
    EXPECT_EQ(besides, 0u);
}

TEST_F(XGroupsTest, ExportWritesTheLocalGroupsIntoTheirFolder)
{
    GroupsBed bed;
    bed.localGroups->CreateChildren();
    bed.localGroups->AddGroup(2, false)->SetName("Hall", true);
    TempFolder temp("xgroups");
    ASSERT_FALSE(temp.path.empty());
    bed.localGroups->ExportToFileSystem(temp.path);
    // The expected folder is worked out with the same name function that the cases above check,
    // applied to the container's own name.
    const std::filesystem::path folder =
        temp.Path() / CXGroups::MakeExportFolderName(bed.localGroups->GetNameAtAddress());
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file();
    // The container's list and one file per group (two groups).
    EXPECT_EQ(files, 3u);
    // Exporting again writes into the folder that is there.
    bed.localGroups->ExportToFileSystem(temp.path);
    // The export doesn't return a result that is checked here, so the log is what shows whether
    // the second run met a problem with the existing folder.
    EXPECT_TRUE(LinesContaining("CXGroups ExportToFileSystem failure").empty());
}

// A legacy record: an address, a name (field 8) and children.
class LegacyRecord : public C42xNode {
public:
    explicit LegacyRecord(uint32_t address, std::string name = {}) : m_address(address), m_name(std::move(name)) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return static_cast<uint16_t>(children.size()); }
    const C42xNode* GetChild(uint16_t index) const override
    {
        // The pointer leads into the vector, so it is good only until another child is added; the
        // tests add all children before converting.
        return index < children.size() ? &children[index] : nullptr;
    }
    uint16_t GetFieldLength(unsigned n) const override
    {
        // The length counts the closing zero: "Hall" reports 5. Other fields, and a record without
        // a name, report 0.
        return n == 8 && !m_name.empty() ? static_cast<uint16_t>(m_name.size() + 1) : 0;
    }
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        // first and last are both included in the range. For "Hall" the last valid position is 4,
        // the closing zero; a larger last or a reversed range is refused before anything is
        // copied.
        if (n != 8 || last >= m_name.size() + 1 || first > last)
            return false;
        std::memcpy(out, m_name.c_str() + first, last - first + 1u);
        return true;
    }
    bool GetProductNumber(uint8_t (&)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return m_address; }

    // The element type is still incomplete at this point, which std::vector allows since C++17.
    std::vector<LegacyRecord> children;

private:
    uint32_t m_address;
    std::string m_name;
};

TEST_F(XGroupsTest, ConvertFromV4ImportsGroupNamesIntoBothContainers)
{
    GroupsBed bed;
    LegacyRecord legacy(CXGroups::kLegacyAddress);
    legacy.children.emplace_back(0, "Hall");
    legacy.children.emplace_back(4);
    // The call is made on router A's container only, yet the local domain's container receives the
    // same groups.
    bed.groupsA->ConvertFromV4(&legacy);
    // Legacy addresses count from 0 and group numbers from 1, so the children at 0 and 4 become
    // groups 1 and 5.
    EXPECT_EQ(GroupsBed::Numbers(bed.groupsA), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(GroupsBed::Numbers(bed.localGroups), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(bed.groupsA->GetGroup(1)->GetName(1), "Hall");
    EXPECT_EQ(bed.localGroups->GetGroup(1)->GetName(1), "Hall");
    // A legacy group without a name is still created; it just stays unnamed.
    EXPECT_EQ(bed.groupsA->GetGroup(5)->GetName(1), "");
    // Imported, not edited: nothing is marked to be sent.
    EXPECT_FALSE(bed.localGroups->GetGroup(1)->IsModified());

    // Another address is not the legacy groups container: nothing is imported.
    LegacyRecord other(0xFFF5);
    // The child would be a valid group on its own, so the empty result below comes from the
    // container's address alone.
    other.children.emplace_back(8, "Stairs");
    const size_t before = AssertsIn("XGroups_w");
    bed.groupsB->ConvertFromV4(&other);
    EXPECT_EQ(AssertsIn("XGroups_w"), before + 1);
    EXPECT_TRUE(GroupsBed::Numbers(bed.groupsB).empty());
}

TEST_F(XGroupsTest, UploadAndMatchingOfAMatchedPair)
{
    GroupsBed live;
    // The design side: a container of a design, on its own.
    auto designContainer = [] {
        // The container is made without a parent, so it has no router whose cluster it could pass
        // on to new groups. That is why group 1 needs its cluster added by hand below.
        auto groups = std::make_unique<CXGroups>(CProductId(CXGroups::kKind), CXGroups::kAddress, nullptr);
        groups->SetFlag(CXNode::Design, true);
        return groups;
    };
    std::unique_ptr<CXGroups> source = designContainer();
    CXGroups* target = live.groupsA;
    target->AddGroup(1, false)->SetName("Hall", false);
    target->AddGroup(2, false);
    source->AddGroup(1, false)->SetName("Hall", false);
    // The member lists are part of the configuration compared.
    source->GetGroup(1)->AddClusterMember(Net(kClusterAB), false);
    source->AddGroup(2, false)->SetName("Kitchen", false);
    source->AddGroup(3, false)->SetName("Stairs", false);
    source->AddGroup(4, false); // unnamed: nothing to upload

    standin::Pair(*target, *source, 6);
    // The containers are paired first with state 6; merging then pairs their groups by number and
    // rates each pair. Not all groups agree, so the containers stay at 6, whereas group 1 rises to
    // 8.
    EXPECT_EQ(target->MergeMatchState(source.get()), 6u);
    CXGroup* hall = target->GetGroup(1);
    CXGroup* kitchen = target->GetGroup(2);
    EXPECT_EQ(hall->GetMatchedNode(), source->GetGroup(1));
    EXPECT_EQ(source->GetGroup(1)->GetMatchedNode(), hall);
    EXPECT_EQ(hall->GetMatchState(), 8u);    // the same configuration
    EXPECT_EQ(kitchen->GetMatchState(), 6u); // the names differ
    EXPECT_EQ(source->GetGroup(2)->GetMatchState(), 6u);
    // Group 3 exists only in the design, so there is nothing to pair it with.
    EXPECT_EQ(source->GetGroup(3)->GetMatchedNode(), nullptr);

    // A router's container creates no missing group: group 3 is reported.
    const size_t before = AssertsIn("XGroups_w");
    EXPECT_TRUE(target->Upload(true));
    // Groups 3 and 4 are both missing in the router, but only the named group 3 is reported, since
    // group 4 has nothing to upload.
    EXPECT_EQ(AssertsIn("XGroups_w"), before + 1);
    EXPECT_EQ(kitchen->GetName(1), "Kitchen");
    EXPECT_TRUE(kitchen->IsModified());
    EXPECT_EQ(target->GetGroup(3), nullptr);
    // True means that something was changed. The name is already in place now, so the second
    // upload answers false.
    EXPECT_FALSE(target->Upload(true)); // nothing changes a second time

    // The local domain's container makes what is missing.
    standin::Pair(*live.localGroups, *source, 6);
    EXPECT_TRUE(live.localGroups->Upload(true));
    ASSERT_NE(live.localGroups->GetGroup(3), nullptr);
    EXPECT_EQ(live.localGroups->GetGroup(3)->GetName(1), "Stairs");
    EXPECT_EQ(live.localGroups->GetGroup(4), nullptr);

    // Two empty containers are equal.
    std::unique_ptr<CXGroups> empty = designContainer();
    standin::Pair(*live.groupsC, *empty, 6);
    live.groupsC->MergeMatchState(empty.get());
    EXPECT_EQ(live.groupsC->GetMatchState(), 8u);
    EXPECT_EQ(empty->GetMatchState(), 8u);
    // The design containers were declared after the bed and are destroyed before it, so the
    // matches are undone while both sides still exist.
    live.groupsC->ClearMatch();
    live.localGroups->ClearMatch();
    target->ClearMatch();
}

TEST_F(XGroupsTest, GroupNameOrNumberFallsBackToTheNumber)
{
    // The local node of the test program holds no such group.
    const size_t before = AssertsIn("GroupNameOrNumber");
    // The fallback is the group type text followed by the number, the same form that an unnamed
    // group is found by. It raises one assertion as well.
    EXPECT_EQ(GetGroupNameOrNumber(4322), GetLang().GetTextA(941) + " 4322");
    EXPECT_EQ(AssertsIn("GroupNameOrNumber"), before + 1);
}

// The message traces sit below the groups: the start-up gives them the
// program's group text, so a traced group reads as it does everywhere else.
TEST_F(XGroupsTest, TracesNameGroupsWithTheProgramsGroupText)
{
    // Checks the installed function itself; the text comparison below can't do that, because a
    // different function could produce the same text.
    EXPECT_EQ(GetGroupNameOrNumberQuery(), &GetGroupNameOrNumber);
    const size_t before = AssertsIn("GroupNameOrNumber");
    EXPECT_EQ(TraceGroupNameOrNumber(4322), GetLang().GetTextA(941) + " 4322");
    EXPECT_EQ(AssertsIn("GroupNameOrNumber"), before + 1) << "the program's group text was asked";
}

} // namespace

/*
 * Tests the table of node families through its lookups: from a family number to its row or name,
 * and from a parent and child pair to whether the parent may hold the child. Placement is decided
 * by the two parent columns of the child's row, so a child number without a row is reported and
 * refused. The fixture captures the log, and the tests count the reports of this one module.
 */
#include "model/records/NodeFamily.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/LogCapture.h"

namespace {

constexpr const char* kAssert = "Assert in file NodeFamily";

size_t Asserts()
{
    return LinesContaining(kAssert).size();
}

class NodeFamilyTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

TEST_F(NodeFamilyTest, FamilyToRow)
{
    struct Case {
        int32_t family;
        const char* name;
        int32_t parent1;
        int32_t parent2;
    };
    const Case cases[] = {
        {NF_DaliSubnet, "DaliSubnet", NF_Router, NF_Domain},
        {NF_DaliSubControl, "DaliSubControl", NF_DaliControl, NF_None},
        {NF_History, "History", NF_None, NF_None},
        {NF_Workgroup, "Workgroup", NF_None, NF_None}, // the first row
        {NF_Dali2Device, "Dali2Device", NF_DaliSubnet, NF_None},
        {NF_Router, "Router", NF_Root, NF_Disco},
    };
    for (const Case& c : cases) {
        const NodeFamilyInfo* row = GetNodeFamily(c.family);
        ASSERT_NE(row, nullptr) << c.family;
        EXPECT_EQ(row->family, c.family);
        EXPECT_STREQ(row->name, c.name);
        EXPECT_EQ(row->parentFamily1, c.parent1) << c.name;
        EXPECT_EQ(row->parentFamily2, c.parent2) << c.name;
        EXPECT_EQ(GetNodeFamilyName(c.family), c.name);
    }
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(NodeFamilyTest, FamilyWithoutRowGivesNoRowAndReports)
{
    // 6 and 7 are gaps inside the number range, NF_None is the value for no family, and 28 is the
    // first number after it.
    for (int32_t family : {6, 7, int32_t{NF_None}, -1, 28, INT32_MAX, INT32_MIN}) {
        // Clearing in each round makes the count belong to one number alone.
        TestReader().Clear();
        EXPECT_EQ(GetNodeFamily(family), nullptr) << family;
        EXPECT_EQ(Asserts(), 1u) << family;
        // Its callers always pass table members; a stray number gives an empty name.
        EXPECT_EQ(GetNodeFamilyName(family), "") << family;
    }
}

// For each child family, the parent families that may hold it; every other
// number, the no-family value and numbers outside the table included, may not.
TEST_F(NodeFamilyTest, PlacementByParentColumns)
{
    struct Case {
        int32_t child;
        std::set<int32_t> parents;
    };
    const std::set<int32_t> routerOrDomain = {NF_Router, NF_Domain};
    const Case cases[] = {
        {NF_DaliSubnet, routerOrDomain},
        {NF_RVoxSubnet, routerOrDomain},
        {NF_DMXSubnet, routerOrDomain},
        {NF_ConditionRoot, routerOrDomain},
        {NF_GroupsRoot, routerOrDomain},
        {NF_RouterRoot, routerOrDomain},
        {NF_SchedulerRoot, routerOrDomain},
        {NF_DaliControl, {NF_DaliSubnet}},
        {NF_Dali2Control, {NF_DaliSubnet}},
        {NF_DaliDevice, {NF_DaliSubnet}},
        {NF_Dali2Device, {NF_DaliSubnet}},
        {NF_DaliSubControl, {NF_DaliControl}},
        {NF_Group, {NF_GroupsRoot}},
        {NF_Router, {NF_Root, NF_Disco}},
        {NF_Domain, {NF_Root, NF_Disco}},
        {NF_Workgroup, {}},
        {NF_Disco, {}},
        {NF_Root, {}},
        {NF_History, {}},
    };
    for (const Case& c : cases) {
        // The sweep covers -1 to 28, so NF_None itself is tried as a parent. Rows such as
        // Workgroup hold NF_None in both parent columns, and a bare comparison with the columns
        // would wrongly accept it.
        for (int32_t parent = -1; parent <= NF_None + 1; ++parent)
            EXPECT_EQ(CanFamilyHoldChild(parent, c.child), c.parents.contains(parent))
                << "parent " << parent << " child " << c.child;
    }
    // The sweep also passes parents without a row, such as 6, and they must raise no report: only
    // a missing child row counts.
    EXPECT_EQ(Asserts(), 0u) << "every child family has a row";
}

TEST_F(NodeFamilyTest, ChildFamilyWithoutRowMayNotBeHeld)
{
    // Both calls must refuse and report once each, hence two. The second shows that NF_None as
    // parent does not match a child that has no row.
    for (int32_t child : {6, 7, int32_t{NF_None}, -1, 28}) {
        TestReader().Clear();
        EXPECT_FALSE(CanFamilyHoldChild(NF_Router, child)) << child;
        EXPECT_FALSE(CanFamilyHoldChild(NF_None, child)) << child;
        EXPECT_EQ(Asserts(), 2u) << child;
    }
}

} // namespace

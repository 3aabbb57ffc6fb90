// Which vendor properties of the OPC server a node has: the rows of
// kOpcItemCaptions whose node test accepts it, in table order.
#include "devices/OpcNodeTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "model/OpcItemCaptions.h"
#include "model/records/Entity.h"
#include "model/records/ProductId.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

// The row numbers of the properties the node has.
std::vector<size_t> RowsOf(const CXNode& node)
{
    std::vector<size_t> rows;
    for (size_t i = 0; i < kOpcItemCaptionCount; ++i) {
        if (OpcItemAppliesTo(kOpcItemCaptions[i], node))
            rows.push_back(i);
    }
    return rows;
}

class OpcNodeTestsTest : public ::testing::Test {
protected:
    // A plain node of the kind whose record gives it the family.
    const CXNode& Node(uint32_t kind, int32_t family)
    {
        entities.push_back(std::make_unique<CEntity>(CProductId(kind), family, 0, 0));
        nodes.push_back(std::make_unique<standin::StandInNode>(kind, 1000 + static_cast<uint32_t>(nodes.size()),
                                                               entities.back().get()));
        return *nodes.back();
    }

    loadtest::LoadTestBed bed;
    std::vector<std::unique_ptr<CEntity>> entities;
    std::vector<std::unique_ptr<CXNode>> nodes;
};

TEST_F(OpcNodeTestsTest, EachKindOfNodeHasItsProperties)
{
    const std::vector<size_t> everyNode = {17, 18};
    const std::vector<size_t> load = {0, 5, 6, 13, 17, 18};
    struct Case {
        const char* what;
        uint32_t kind;
        int32_t family;
        std::vector<size_t> rows;
    };
    const Case cases[] = {
        {"multisensor", 131, 22, {7, 17, 18}},
        {"external light sensor", 134, 22, {7, 17, 18}},
        {"presence sensor", 132, 22, everyNode},
        {"DMX device", 77, 20, load},
        {"serial-dimmer unit", 69, 25, {0, 1, 2, 3, 4, 5, 6, 13, 17, 18}},
        {"DALI load kind without a load class", 86, 21, load},
        {"emergency kind without a load class", 83, 21, {8, 9, 10, 11, 12, 14, 15, 16, 17, 18}},
        {"a kind past the loads", 92, 21, everyNode},
        {"a group", 12, 12, everyNode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RowsOf(Node(c.kind, c.family)), c.rows);
    }
}

TEST_F(OpcNodeTestsTest, AnEmergencyUnitIsALoadWhenItIsADeviceTypeSixLoad)
{
    CDaliGenericDE* unit = bed.Add<CDaliGenericDE>(83, 1);
    EXPECT_EQ(RowsOf(*unit), (std::vector<size_t>{8, 9, 10, 11, 12, 14, 15, 16, 17, 18}));
    unit->AddDeviceType(6);
    EXPECT_EQ(RowsOf(*unit), (std::vector<size_t>{0, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));

    // A DT6 load of a kind past the load kinds is a load too.
    CDaliGenericDE* other = bed.Add<CDaliGenericDE>(92, 2);
    EXPECT_FALSE(IsOpcLoadNode(*other));
    other->AddDeviceType(6);
    EXPECT_TRUE(IsOpcLoadNode(*other));
}

TEST_F(OpcNodeTestsTest, TheEndRowAcceptsNoNode)
{
    EXPECT_FALSE(OpcItemAppliesTo(kOpcItemCaptions[kOpcItemCaptionCount - 1], Node(131, 22)));
}

} // namespace

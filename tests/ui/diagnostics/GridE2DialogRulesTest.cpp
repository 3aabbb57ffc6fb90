// The node-data window's content: every stored field of the node in order,
// its bytes exactly as held, sixteen to a line.
#include "ui/diagnostics/GridE2DialogRules.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/NodeData.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

class GridE2DialogRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        // The tree is built after the products its nodes are made from are registered, and anew
        // for each test, so a name written in one test does not reach the next.
        tree = std::make_unique<standin::StandInTree>();
    }
    void TearDown() override { tree.reset(); }
    std::unique_ptr<standin::StandInTree> tree;
};

TEST_F(GridE2DialogRulesTest, BytesAreHexSixteenToALine)
{
    uint8_t bytes[18];
    // The cast wraps past 255: i = 15 gives 0xFF, i = 16 gives 272, stored as 0x10, and i = 17
    // gives 289, stored as 0x21.
    for (uint8_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(GridE2DialogRules::BytesText(bytes, 18),
              "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\n10 21");
    EXPECT_EQ(GridE2DialogRules::BytesText(bytes, 0), "");
    // A null pointer yields no text even with a non-zero length.
    EXPECT_EQ(GridE2DialogRules::BytesText(nullptr, 4), "");
}

TEST_F(GridE2DialogRulesTest, EveryStoredFieldIsARowWithItsBytesAsHeld)
{
    CXNode& device = *tree->device;
    WriteName(device, "Lamp");
    const GridE2DialogRules::Content content = GridE2DialogRules::Read(device);
    EXPECT_EQ(content.title, "Node Data for " + device.GetFullName());

    const NodeData& data = *device.GetNodeData();
    std::vector<unsigned> fields;
    for (const NodeDataRow& row : content.rows)
        fields.push_back(row.field);
    // The DALI load layout: fields 0-4, 7-10 and 12-15.
    EXPECT_EQ(fields, (std::vector<unsigned>{0, 1, 2, 3, 4, 7, 8, 9, 10, 12, 13, 14, 15}));
    for (const NodeDataRow& row : content.rows) {
        const uint16_t length = data.GetFieldLength(row.field);
        // Two digits a byte and one separator between bytes, space or newline alike: 16 bytes give
        // 47 characters.
        EXPECT_EQ(row.bytes.size(), length * 3u - 1) << "field " << row.field;
        EXPECT_EQ(row.bytes, GridE2DialogRules::BytesText(data.GetFieldData(row.field), length));
    }
    // Row 6 is field 8, since fields 5 and 6 have no row; rows are indexed by position, not by
    // field number.
    const NodeDataRow& name = content.rows[6];
    EXPECT_EQ(name.bytes.substr(0, 12), "4C 61 6D 70 ") << "\"Lamp\" as stored";
    EXPECT_EQ(content.rows[2].bytes.substr(0, 23), "FF FF FF FF FF FF FF FF") << "no unique id yet";
}

TEST_F(GridE2DialogRulesTest, NoStoreNoRows)
{
    EXPECT_TRUE(GridE2DialogRules::Rows(nullptr).empty());
}

} // namespace

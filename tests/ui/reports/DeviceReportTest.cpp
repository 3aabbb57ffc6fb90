/*
 * Checks the device report from the gathering of nodes to the finished table, against a small
 * design built in memory. The document collects the nodes of the chosen kinds, and a view attached
 * to it turns each node into a row of texts and fills its table while the document generates. One
 * option word steers both: its bits pick the kinds, the address notation and the grouping.
 * Generate is given no design, so the fixture must install its own as the application root first.
 * The static functions of the view model are also tested alone, without a document.
 */
#include "ui/reports/DeviceReportDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "ui/reports/DeviceReportViewModel.h"
#include "ui/reports/ReportTable.h"

namespace {

using Model = CDeviceReportViewModel;

constexpr uint32_t kV5 = Model::kNotationV5;
constexpr uint32_t kV4 = Model::kNotationV4;
constexpr uint32_t kAllKinds = Model::kKindBits;

// One router at 10.0.1.20 with two DALI lines of five luminaires each.
class DeviceReportTest : public ::testing::Test {
protected:
    // The products are loaded before the design is built, and the root is installed last, once the
    // design is complete. A failed ASSERT here makes GoogleTest skip the test body but still run
    // TearDown, so TearDown must cope with a design that is only partly set up.
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::Shape{1, 1, 2, 5, false}));
        ASSERT_EQ(design->GetRouters().size(), 1u);
        router = design->GetRouters().front();
        router->SetIPv4(IPv4::Parse("10.0.1.20"));
        line = router->GetChild(1);
        ASSERT_NE(line, nullptr);
        device = sampledesign::LineDevices(line).at(4);
        CXNode::SetAppRoot(design.get());
    }
    // Undoes SetUp in reverse: the root pointer is cleared while the design still exists, so it
    // never points to a destroyed object, and the products go only after the nodes.
    void TearDown() override
    {
        CXNode::SetAppRoot(nullptr);
        design.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder data{"tessary-device-report"};
    // Owns the whole tree. The three plain pointers below only point into it and are invalid once
    // it is reset.
    std::unique_ptr<CSysXRoot> design;
    CXDomain* router = nullptr;
    CXNode* line = nullptr;
    CXNode* device = nullptr;
};

TEST_F(DeviceReportTest, AddressesFollowTheNotationAndTheKindsChosen)
{
    const struct {
        const char* what;
        int node; // 0 router, 1 line, 2 device
        uint32_t options;
        std::string address;
        std::string fullAddress;
        std::string subnet;
    } cases[] = {
        {"V4 device", 2, kV4 | kAllKinds, "2.5", "1.20.2.5", "2"},
        {"V4 line", 1, kV4 | kAllKinds, "2", "1.20.2", "N/A"},
        {"V4 router", 0, kV4 | kAllKinds, "1.20", "10.0.1.20", "N/A"},
        // V5: the full address by the kinds chosen, not by the node.
        {"V5 routers and devices: device", 2, kV5 | Model::kRouters | Model::kLoadDevices, "", "10.0.1.20", ""},
        {"V5 routers and devices: line", 1, kV5 | Model::kRouters | Model::kLoadDevices, "", "10.0.1.20", "N/A"},
        {"V5 lines", 1, kV5 | Model::kSubnets, "", "1.20.2", "N/A"},
        {"V5 devices", 2, kV5 | Model::kLoadDevices, "", "1.20.2.5", ""},
        {"V5 no kind", 2, kV5, "", "-", ""},
    };
    // The order must match the node numbers in the cases: 0 router, 1 line, 2 device.
    CXNode* nodes[] = {router, line, device};
    for (const auto& c : cases) {
        const CXNode& node = *nodes[c.node];
        const std::vector<std::string> row = Model::RowTexts(node, c.options);
        // This stops the test before the indexing below could run past a short row.
        ASSERT_EQ(row.size(), static_cast<size_t>(Model::kItemCount)) << c.what;
        const std::string address = c.address.empty() ? node.GetAddressPath(true, 0, 0) : c.address;
        EXPECT_EQ(row[Model::kAddress], address) << c.what;
        EXPECT_EQ(row[Model::kFullAddress], c.fullAddress) << c.what;
        // The router's column holds the plain IP address in both notations and for all three
        // nodes, even for the router itself.
        EXPECT_EQ(row[Model::kRouterAddress], "10.0.1.20") << c.what;
        // For a device the subnet is the line above it, so the path is asked of the line and not
        // of the node under test.
        if (c.subnet.empty())
            EXPECT_EQ(row[Model::kSubnet], line->GetAddressPath(true, 0, 0)) << c.what;
        else
            EXPECT_EQ(row[Model::kSubnet], c.subnet) << c.what;
    }
}

// A load whose group list the test sets.
class GroupedLoad : public standin::StandInNode {
public:
    // The ungrouped state is derived from the same list that GetGroups hands out, so the two
    // answers can't contradict each other.
    explicit GroupedLoad(std::vector<uint32_t> groups) : StandInNode(1, 0), m_Groups(std::move(groups)) {}
    bool IsLoadDevice() const override { return true; }
    bool IsUngrouped() const override { return m_Groups.empty(); }
    // Replaces what the caller's list held; nothing is appended.
    void GetGroups(std::vector<uint32_t>& list) const override { list = m_Groups; }

private:
    std::vector<uint32_t> m_Groups;
};

TEST_F(DeviceReportTest, GroupsShowOneGroupSeveralOrNone)
{
    GroupedLoad twice({7, 8});
    GroupedLoad once({9});
    GroupedLoad none({});
    const std::string several = GetLang().GetText(1520);
    const std::string ungrouped = GetLang().GetText(912);
    // An empty text would let the comparison pass on a cell that was left blank.
    ASSERT_FALSE(several.empty());
    // The notation matters only for several groups: V5 shows a text for them and V4 shows "0". A
    // single group shows its number, here 9, and a load without groups shows the same text in both
    // notations. Lines and routers can't be grouped and show "N/A".
    const struct {
        const char* what;
        const CXNode* node;
        uint32_t options;
        std::string groups;
    } cases[] = {
        {"two groups, V5", &twice, kV5 | kAllKinds, several},
        {"two groups, V4", &twice, kV4 | kAllKinds, "0"},
        {"one group, V4", &once, kV4 | kAllKinds, "9"},
        {"no group", &none, kV5 | kAllKinds, ungrouped},
        {"no group, V4", &none, kV4 | kAllKinds, ungrouped},
        {"a line", line, kV5 | kAllKinds, "N/A"},
        {"a router", router, kV4 | kAllKinds, "N/A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Model::RowTexts(*c.node, c.options)[Model::kGroups], c.groups) << c.what;
}

TEST_F(DeviceReportTest, UniqueIdentifierIsTheNumberOrUnknown)
{
    // The first argument is the low 32 bits and the second the part above them: 0x123489ABCDEF is
    // 20016857337327 in decimal. A value wider than 32 bits shows that the high part isn't
    // dropped.
    device->SetUniqueID(0x89ABCDEFu, 0x1234u, false);
    EXPECT_EQ(Model::RowTexts(*device, kV5 | kAllKinds)[Model::kUniqueId], "20016857337327");
    const std::string unknown = GetLang().GetTextA(1267);
    ASSERT_FALSE(unknown.empty());
    // A line has no identifier of its own.
    ASSERT_EQ(line->GetUniqueID(), ~0ull);
    EXPECT_EQ(Model::RowTexts(*line, kV5 | kAllKinds)[Model::kUniqueId], unknown);
}

TEST_F(DeviceReportTest, GenerateListsTheChosenKindsAndRowsSkipDeletedNodes)
{
    // Asked of the router, this gathers the devices of both lines, the first line's five before
    // the second's.
    const auto devices = sampledesign::LineDevices(router);
    // The comparison covers the order as well as the content. The design has no control devices,
    // so that kind gives an empty list and not an error.
    const struct {
        const char* what;
        uint32_t kinds;
        std::vector<CXNode*> nodes;
    } cases[] = {
        {"routers", Model::kRouters, {router}},
        {"lines", Model::kSubnets, {router->GetChild(0), line}},
        {"loads", Model::kLoadDevices, devices},
        {"controls", Model::kControlDevices, {}},
    };
    for (const auto& c : cases) {
        CDeviceReportDoc doc;
        doc.Generate(kV5 | c.kinds);
        EXPECT_EQ(doc.GetNodes(), c.nodes) << c.what;
        EXPECT_EQ(doc.GetOptions(), kV5 | c.kinds);
        EXPECT_EQ(doc.GetReportDocType(), 3);
    }

    CDeviceReportDoc doc;
    doc.Generate(kV4 | Model::kLoadDevices);
    ASSERT_EQ(doc.GetNodes().size(), 10u);
    EXPECT_EQ(doc.GetNodeAt(9), device);
    // The ten nodes have the indexes 0 to 9; one past the end gives null.
    EXPECT_EQ(doc.GetNodeAt(10), nullptr);
    // The first line's third luminaire goes after the report was made.
    CXNode* gone = dynamic_cast<CXParent*>(router->GetChild(0))->RemoveSubNode(devices[2]->GetID(), false);
    ASSERT_EQ(gone, devices[2]);
    delete gone;
    const std::vector<CDeviceReportDoc::Row> rows = doc.BuildRows();
    // A record index is the place in the gathered list, not the row number. With index 2 gone, row
    // 2 carries index 3 and the last of the nine rows carries 9, so a row still leads to its own
    // node.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[1].recordIndex, 1u);
    EXPECT_EQ(rows[2].recordIndex, 3u);
    EXPECT_EQ(rows.back().recordIndex, 9u);
    EXPECT_EQ(rows.back().items[Model::kAddress], "2.5");
    EXPECT_EQ(rows.back().items[Model::kName], device->GetName(0));
}

TEST_F(DeviceReportTest, ViewFillsItsTableWhenTheDocumentHasGathered)
{
    // The columns used for grouping are also the hidden ones, since the group headings already
    // show their values.
    const struct {
        uint32_t options;
        std::vector<size_t> groupColumns;
        std::vector<int> hidden;
    } cases[] = {
        {kV4 | kAllKinds, {}, {}},
        {kV5 | kAllKinds | Model::kGroupByProduct, {Model::kProduct}, {Model::kProduct}},
        {kV5 | kAllKinds | Model::kGroupByRouter, {Model::kRouterAddress, Model::kSubnet},
         {Model::kRouterAddress, Model::kSubnet}},
    };
    for (const auto& c : cases) {
        CDeviceReportDoc doc;
        CDeviceReportViewModel view(&doc);
        // The view must be attached before Generate, because that call fills the table. It is
        // detached again before the table is read, which shows that the table keeps its own
        // contents.
        doc.AddView(&view);
        doc.Generate(c.options);
        doc.RemoveView(&view);
        const CReportTable& table = view.Table();
        ASSERT_EQ(table.GetColumns().size(), 12u);
        // Two lines and ten luminaires, then the router.
        ASSERT_EQ(table.GetRecords().size(), 13u) << c.options;
        for (size_t i = 0; i < table.GetRecords().size(); ++i) {
            // No node has been deleted, so record index and position agree here.
            EXPECT_EQ(table.RecordIndexOf(i), static_cast<uint32_t>(i));
            EXPECT_EQ(table.GetRecords()[i].items.size(), 12u);
            EXPECT_EQ(table.GetRecords()[i].items[Model::kName].data, static_cast<uint32_t>(i));
            // Each record shows its own node's texts, none left over from the row before.
            const std::vector<std::string> texts = Model::RowTexts(*doc.GetNodeAt(i), c.options);
            for (size_t item = 0; item < texts.size(); ++item) {
                EXPECT_EQ(table.GetRecords()[i].items[item].DisplayText(), texts[item]) << i << " item " << item;
                // The items up to and including the name carry a data value besides their text;
                // the later ones have text only.
                EXPECT_EQ(table.GetRecords()[i].items[item].data.has_value(), item <= Model::kName);
            }
        }
        // The router comes after the lines and devices, at the last of the 13 places.
        EXPECT_EQ(doc.GetNodeAt(12), router);
        EXPECT_EQ(table.GetGroupColumns(), c.groupColumns) << c.options;
        for (size_t column = 0; column < 12; ++column) {
            // Every column is compared, so one that is hidden without being listed fails as well.
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), static_cast<int>(column)) != c.hidden.end();
            EXPECT_EQ(table.GetColumns()[column].hidden, hidden) << c.options << " column " << column;
        }
    }
}

TEST(DeviceReportViewModelTest, RouterColumnIsNamedByTheKindsChosen)
{
    // The wide column with caption 437 belongs to a report of routers alone, whatever the
    // grouping. As soon as another kind is chosen, the column is 50 wide and has caption 1564.
    const struct {
        uint32_t options;
        uint32_t caption;
        int width;
    } cases[] = {
        {kV5 | Model::kRouters, 437, 80},
        {kV5 | Model::kRouters | Model::kGroupByRouter, 437, 80},
        {kV5 | Model::kRouters | Model::kSubnets, 1564, 50},
        {kV4 | Model::kLoadDevices, 1564, 50},
    };
    for (const auto& c : cases) {
        const auto columns = Model::Columns(c.options);
        ASSERT_EQ(columns.size(), 12u);
        EXPECT_EQ(columns[Model::kRouterAddress].caption, GetLang().GetText(c.caption)) << c.options;
        EXPECT_EQ(columns[Model::kRouterAddress].width, c.width) << c.options;
        // These two captions are fixed English words and not read from the language texts.
        EXPECT_EQ(columns[Model::kTypeName].caption, "Default Name");
        EXPECT_EQ(columns[Model::kFullAddress].caption, "Full Address");
    }
}

TEST(DeviceReportViewModelTest, RowsAreGroupedByTheOptionWord)
{
    using Items = std::vector<int>;
    const Items router{Model::kRouterAddress};
    const Items routerAndSubnet{Model::kRouterAddress, Model::kSubnet};
    // In these cases the subnet becomes a second level under the router exactly where both device
    // kinds are chosen; with load devices alone the router is the only level. Without a grouping
    // bit the list is empty and the rows stay ungrouped.
    const struct {
        uint32_t options;
        Items items;
    } cases[] = {
        {Model::kGroupByProduct | kAllKinds, {Model::kProduct}},
        {Model::kGroupByRouter | kAllKinds, routerAndSubnet},
        {Model::kGroupByRouter | Model::kRouters | Model::kLoadDevices, router},
        {Model::kGroupByRouter | Model::kLoadDevices | Model::kControlDevices, routerAndSubnet},
        {Model::kGroupByRouter | Model::kSubnets | Model::kLoadDevices, router},
        {kAllKinds, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Model::GroupItems(c.options), c.items) << c.options;
}

TEST(DeviceReportViewModelTest, ProductGroupsAloneCountTheirRows)
{
    // The count of 3 is added only when the product is the sole grouping item. A second item
    // beside it drops the count again.
    const struct {
        std::vector<int> items;
        std::string caption;
    } cases[] = {
        {{Model::kProduct}, "LED driver (3)"},
        {{Model::kRouterAddress}, "LED driver"},
        {{Model::kProduct, Model::kSubnet}, "LED driver"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Model::GroupCaption("LED driver", 3, c.items), c.caption);
}

} // namespace

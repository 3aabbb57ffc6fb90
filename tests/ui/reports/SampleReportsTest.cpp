// The grouping, device and emergency reports made from the sample design, as
// the user first meets them: each row stands for what the design holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Lang.h"
#include "model/XNode.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesignTest.h"
#include "ui/reports/DeviceReportDoc.h"
#include "ui/reports/DeviceReportViewModel.h"
#include "ui/reports/EmergencyReportDialogModel.h"
#include "ui/reports/EmergencyReportDoc.h"
#include "ui/reports/EmergencyReportViewModel.h"
#include "ui/reports/GroupingReportDoc.h"
#include "ui/reports/GroupingReportViewModel.h"
#include "ui/reports/ReportTable.h"

namespace {

// Makes the sample design the application root for the length of each test. The base class's SetUp
// runs first, because design is read right after it, and TearDown goes in reverse, so the global
// root is already null when the base class tears down.
class SampleReportsTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        CXNode::SetAppRoot(design.get());
    }
    void TearDown() override
    {
        CXNode::SetAppRoot(nullptr);
        SampleDesignTest::TearDown();
    }

    // Returns the first line device whose name matches exactly, or null when none does, so a
    // caller that goes on to use the node checks it first.
    CXNode* SampleNode(const std::string& name) const
    {
        for (CXNode* node : sampledesign::LineDevices(design.get())) {
            if (node->GetName(0) == name)
                return node;
        }
        return nullptr;
    }
};

// Item indexes of a grouping row in the normal layout.
constexpr size_t kGroupNumberItem = 2;
constexpr size_t kKindItem = 3;

TEST_F(SampleReportsTest, GroupingReportListsTheDevicesUnderTheirGroupsAndNothingElse)
{
    CGroupingReportDoc doc;
    CGroupingReportViewModel view(&doc, false);
    // The view is attached before the data is gathered and detached straight after; its table is
    // read later, so the records have to outlast the detaching.
    doc.AddView(&view);
    doc.GetGroupingsData(0x23, {});
    doc.RemoveView(&view);

    // Each name keeps a list of (group number, kind) pairs rather than one pair, so a device
    // listed twice leaves two entries and fails the comparison below.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> rows;
    const CReportTable& table = view.Table();
    for (size_t i = 0; i < table.GetRecords().size(); ++i) {
        const CXNode* node = doc.GetNodeAt(*table.RecordIndexOf(i));
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->IsLoadDevice() || node->IsControlDevice()) << node->GetName(0) << " has a row";
        const auto& items = table.GetRecords()[i].items;
        rows[node->GetName(0)].emplace_back(items[kGroupNumberItem].value, items[kKindItem].value);
    }
    const std::string load = CGroupingReportViewModel::KindText(0x1);
    const std::string control = CGroupingReportViewModel::KindText(0x2);
    // If both kinds read alike, the kind column could not tell a load row from a control row, and
    // the cases below would prove nothing about it.
    ASSERT_NE(load, control);
    const struct {
        const char* name;
        const char* group;
        const std::string& kind;
    } cases[] = {
        {"Sample luminaire 1.1", "1", load},       {"Sample luminaire 1.3", "1", load},
        {"Sample luminaire 1.4", "2", load},       {"Sample luminaire 1.6", "2", load},
        {"Sample luminaire 1.7", "0", load},       {"Sample scene buttons", "1", control},
        {"Sample rotary", "0", control},
    };
    for (const auto& c : cases) {
        // Exactly one row is expected. For luminaire 1.7 that is {{"0", load}}, where 0 stands for
        // no group; a device without a row gives an empty list from rows[] and fails as well.
        const std::vector<std::pair<std::string, std::string>> expected{{c.group, c.kind}};
        EXPECT_EQ(rows[c.name], expected) << c.name;
    }
}

TEST_F(SampleReportsTest, DeviceReportListsTheRouterItsLinesAndLuminairesWithTheirGroups)
{
    using Model = CDeviceReportViewModel;
    CDeviceReportDoc doc;
    Model view(&doc);
    doc.AddView(&view);
    doc.Generate(Model::kNotationV4 | Model::kKindBits);
    doc.RemoveView(&view);

    std::map<const CXNode*, std::vector<std::string>> rows;
    const CReportTable& table = view.Table();
    for (size_t i = 0; i < table.GetRecords().size(); ++i) {
        std::vector<std::string> texts;
        for (const ReportItem& item : table.GetRecords()[i].items)
            texts.push_back(item.value);
        rows[doc.GetNodeAt(*table.RecordIndexOf(i))] = texts;
    }
    CXNode* router = Router(0);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(rows.count(router), 1u);
    EXPECT_EQ(rows.count(router->GetChild(0)), 1u) << "the DALI line";
    // The groups column of a device in no group holds a text from the language table, so the
    // expected value is fetched rather than written out.
    const std::string ungrouped = GetLang().GetText(912);
    const struct {
        const char* name;
        std::string groups;
    } cases[] = {
        {"Sample luminaire 1.1", "1"},
        {"Sample luminaire 1.5", "2"},
        {"Sample luminaire 1.7", ungrouped},
    };
    for (const auto& c : cases) {
        const CXNode* luminaire = SampleNode(c.name);
        ASSERT_NE(luminaire, nullptr) << c.name;
        // Asserted before rows[luminaire] is indexed: a missing key would yield an empty vector,
        // and reading its kName item would run past the end.
        ASSERT_EQ(rows.count(luminaire), 1u) << c.name;
        EXPECT_EQ(rows[luminaire][Model::kName], c.name);
        EXPECT_EQ(rows[luminaire][Model::kGroups], c.groups) << c.name;
    }
}

TEST_F(SampleReportsTest, EmergencyReportWithAFunctionPeriodListsTheThreeHourUnit)
{
    using Dialog = CEmergencyReportDialogModel;
    for (const Dialog::PeriodEntry& period : Dialog::FunctionPeriods()) {
        if (period.value == Dialog::kNoPeriod)
            continue;
        // A fresh dialog, document and view for each period keep the choice made in one pass out
        // of the next.
        Dialog dialog;
        dialog.SetFunctionPeriod(period.value);
        ASSERT_EQ(dialog.RefusalText(), 0u);
        CEmergencyReportDoc doc;
        CEmergencyReportViewModel view(&doc);
        doc.AddView(&view);
        doc.Generate(dialog.GetOptionWord());
        doc.RemoveView(&view);
        const CReportTable& table = view.Table();
        // Each period has to give this one record, which also makes reading record 0 below valid.
        ASSERT_EQ(table.GetRecords().size(), 1u) << "period " << period.value;
        EXPECT_EQ(doc.GetNodeAt(*table.RecordIndexOf(0)), SampleNode("Sample luminaire 1.5"));
        EXPECT_EQ(table.GetRecords()[0].items[CEmergencyReportViewModel::kRatedDurationColumn].DisplayText(), "3 h");
    }
}

} // namespace

/*
 * Checks the grouping report from the typed group list to the exported text. The dialog model
 * reads the list, joins kinds and scope into an option word and refuses to generate when a choice
 * is lacking. The document holds records, each with a node, a kind word and its groups, and the
 * view model turns them into table rows that lead back to their record by index. The row tests run
 * on a small design whose nodes the records only point to, so the design has to outlive their use
 * and a deleted node must yield no row.
 */
#include "ui/reports/GroupingReportDialogModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/reports/GroupingReportDoc.h"
#include "ui/reports/GroupingReportViewModel.h"
#include "ui/reports/ReportTable.h"

namespace {

using Dialog = CGroupingReportDialogModel;
using Numbers = std::vector<uint32_t>;

TEST(GroupingReportDialogModelTest, GroupListTextsGiveTheirNumbers)
{
    // Numbers stand alone or as a range in brackets; other characters only separate, so "-4" gives
    // 4 and "a;b" gives nothing. Within brackets a first number needs its end: "[3]" and "[4-]"
    // add nothing, and neither does the falling range "[5-2]". After a finished range the text
    // goes on as usual, so "[1-2 9]" gives 1, 2 and 9. A range that passes 65535 is cut there,
    // while a single number above it is dropped.
    const struct {
        std::string text;
        Numbers numbers;
    } cases[] = {
        {"1, 5, [10-12]", {1, 5, 10, 11, 12}},
        {"[3]", {}},
        {"[3-3]", {3}},
        {"[5-2]", {}},
        {"", {}},
        {"a;b", {}},
        {"7 8", {7, 8}},
        {"[1-2 9]", {1, 2, 9}},
        {"[4-]6", {6}},
        {"[2-3][20-21]", {2, 3, 20, 21}},
        {"0", {0}},
        {"-4", {4}},
        {"65535", {65535}},
        {"[65534-70000]", {65534, 65535}},
        {"[65535-65535]", {65535}},
        {"65536, 2", {2}},
        {"99999999999999999999999, 3", {3}},
        {"[70000-70002], 1", {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialog::ParseGroupList(c.text), c.numbers) << '"' << c.text << '"';
}

TEST(GroupingReportDialogModelTest, GroupListIsReadOnlyToFiveHundredBytes)
{
    // A number that straddles the cut keeps only its digits before it.
    const struct {
        // With 498 blanks only two more bytes are read, so "123" becomes 12. With 496 blanks the
        // text ends after "[1-3": the range counts although its bracket is not closed, and its end
        // is 3 instead of 30.
        size_t fill;
        std::string tail;
        Numbers numbers;
    } cases[] = {
        {497, "123", {123}},
        {498, "123", {12}},
        {499, "123", {1}},
        {500, "123", {}},
        {496, "[1-30]", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(c.fill, ' ') + c.tail;
        EXPECT_EQ(Dialog::ParseGroupList(text), c.numbers) << c.fill << " blanks, then " << c.tail;
    }
}

TEST(GroupingReportDialogModelTest, NumbersAboveTheHighestGroupAreLoggedAndLeftOut)
{
    CaptureLog();
    EXPECT_EQ(Dialog::ParseGroupList("70000"), Numbers{});
    EXPECT_FALSE(LinesContaining("Group list: a number above 65535 is left out").empty());
    CaptureLog();
    // The braces make a list with the one element 65535; parentheses would make 65535 zeros.
    EXPECT_EQ(Dialog::ParseGroupList("[65535-65536]"), Numbers{65535});
    EXPECT_FALSE(LinesContaining("Group list: a range ends at 65535").empty());
}

TEST(GroupingReportDialogModelTest, OptionWordJoinsKindsAndScope)
{
    // The kinds fill the low five bits and the scope adds one bit above them: 0x20 for all groups,
    // 0x40 for ungrouped only, 0x80 for listed groups. So 0x14 with listed groups gives 0x94. A
    // scope outside the three, such as 7, counts as all groups.
    const struct {
        uint32_t kinds;
        int scope;
        uint32_t word;
        bool editable;
    } cases[] = {
        {0x1F, Dialog::kAllGroups, 0x3F, false},
        {0x01, Dialog::kUngroupedOnly, 0x41, false},
        {0x14, Dialog::kListedGroups, 0x94, true},
        {0x02, 7, 0x22, false},
    };
    for (const auto& c : cases) {
        Dialog dialog;
        dialog.SetKinds(c.kinds);
        dialog.SetScope(c.scope);
        EXPECT_EQ(dialog.GetOptionWord(), c.word) << c.kinds << '/' << c.scope;
        EXPECT_EQ(dialog.IsGroupListEditable(), c.editable) << c.scope;
    }
}

TEST(GroupingReportDialogModelTest, SelectAllChecksEveryKindThenClearsThemAndNamesTheNextPress)
{
    Dialog dialog;
    // Starting with a single kind checked shows that the first press completes the set instead of
    // clearing it.
    dialog.SetKinds(Dialog::kSchedules);
    EXPECT_EQ(dialog.ToggleSelectAll(), Dialog::kSelectAllDoneText);
    EXPECT_EQ(dialog.GetKinds(), Dialog::kKindBits);
    EXPECT_TRUE(dialog.CanGenerate());
    EXPECT_EQ(dialog.ToggleSelectAll(), Dialog::kClearAllDoneText);
    EXPECT_EQ(dialog.GetKinds(), 0u);
    EXPECT_FALSE(dialog.CanGenerate());
    EXPECT_EQ(dialog.ToggleSelectAll(), Dialog::kSelectAllDoneText) << "and round again";
    EXPECT_EQ(dialog.GetKinds(), Dialog::kKindBits);
}

TEST(GroupingReportDialogModelTest, GenerateIsRefusedWithoutKindOrListedGroups)
{
    // The kinds are looked at before the list, so no kind with the list "1" still answers 902.
    // Only an empty list is refused: "x" holds no number, yet it passes with no groups.
    const struct {
        uint32_t kinds;
        int scope;
        std::string text;
        bool refused;
        uint32_t instruction;
        uint32_t content;
        Numbers groups;
    } cases[] = {
        {0, Dialog::kAllGroups, "", true, 902, 904, {}},
        {0, Dialog::kListedGroups, "1", true, 902, 904, {}},
        {0x1, Dialog::kListedGroups, "", true, 903, 899, {}},
        {0x1, Dialog::kListedGroups, "x", false, 0, 0, {}},
        {0x1, Dialog::kListedGroups, "4, [6-7]", false, 0, 0, {4, 6, 7}},
        // The text is kept but not read outside the listed-groups scope.
        {0x1, Dialog::kAllGroups, "4", false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        Dialog dialog;
        dialog.SetKinds(c.kinds);
        dialog.SetScope(c.scope);
        dialog.SetGroupListText(c.text);
        // The 99 must be gone after each call, also after a refusal, which shows that the output
        // is emptied and not added to.
        Numbers groups{99};
        const auto refusal = dialog.CheckGenerate(groups);
        ASSERT_EQ(refusal.has_value(), c.refused) << c.kinds << " \"" << c.text << '"';
        // The button depends on the kinds alone. With listed groups and an empty text it stays
        // enabled, and the refusal comes only when generating.
        EXPECT_EQ(dialog.CanGenerate(), c.kinds != 0);
        if (refusal) {
            EXPECT_EQ(refusal->titleId, 1529u);
            EXPECT_EQ(refusal->instructionId, c.instruction);
            EXPECT_EQ(refusal->contentId, c.content);
        }
        EXPECT_EQ(groups, c.groups) << '"' << c.text << '"';
    }
}

} // namespace

namespace {

// A small design: one router with a DALI line of four luminaires.
class GroupingReportRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The products are loaded before the design is built, and TearDown goes the other way: the
        // design is destroyed before its products are unloaded.
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::Shape{1, 1, 1, 4, false}));
        devices = sampledesign::LineDevices(design->GetRouters().front());
        ASSERT_EQ(devices.size(), 4u);
    }
    void TearDown() override
    {
        design.reset();
        sampledesign::UnloadProducts();
    }
    static std::string GroupText(uint32_t group)
    {
        return group == 0 ? GetLang().GetText(912) : GetLang().GetText(941) + " " + std::to_string(group);
    }

    TempFolder data{"tessary-grouping-report"};
    std::unique_ptr<CSysXRoot> design;
    // Pointers into the design, which owns the nodes; they are valid until the design is reset or
    // a test deletes one.
    std::vector<CXNode*> devices;
};

GroupingRecord Record(CXNode* node, uint32_t kind, std::vector<uint32_t> values, uint32_t group = 0,
                      std::string text = {})
{
    GroupingRecord record{node, kind, std::move(values)};
    record.group = group;
    record.text = std::move(text);
    return record;
}

TEST_F(GroupingReportRowsTest, RecordsGiveRowsByScopeAndKind)
{
    CGroupingReportDoc doc;
    // The low bits of the second value are the kind, the bits from 0x20 up the scope. Under 0x20,
    // kinds 1 and 2 give one row per listed value, so {5, 6} makes two rows and an empty list
    // none, while kind 4 takes its group from the record. Under 0x40 and 0x80 the record's own
    // group makes a single row. Eight records thus give six rows.
    doc.SetRecords({
        Record(devices[0], 0x21, {5, 6}),                // a load in two groups: two rows
        Record(devices[1], 0x21, {0}),                   // in none: one row under the ungrouped text
        Record(devices[2], 0x22, {}),                    // a device with no entry: no row
        Record(devices[3], 0x24, {}, 7, "Trigger"),      // a routing entry: its group and text
        Record(devices[1], 0x41, {}, 0),                 // ungrouped scope
        Record(devices[2], 0x82, {}, 9),                 // listed groups
        Record(devices[0], 0x01, {5}),                   // no scope bit: no row
        Record(nullptr, 0x21, {5}),                      // no node: no row
    });
    const struct {
        size_t record;
        uint32_t group;
        uint32_t kindText;
        std::optional<std::string> text;
    } expected[] = {
        {0, 5, 1193, std::nullopt}, {0, 6, 1193, std::nullopt}, {1, 0, 1193, std::nullopt},
        {3, 7, 1255, "Trigger"},    {4, 0, 1193, std::nullopt}, {5, 9, 301, std::nullopt},
    };
    for (bool byNumber : {false, true}) {
        CGroupingReportViewModel view(&doc, byNumber);
        view.AddRecords();
        const CReportTable& table = view.Table();
        ASSERT_EQ(table.GetRecords().size(), std::size(expected)) << byNumber;
        for (size_t i = 0; i < std::size(expected); ++i) {
            const auto& e = expected[i];
            const std::vector<ReportItem>& items = table.GetRecords()[i].items;
            ASSERT_EQ(items.size(), e.text ? 5u : 4u) << i;
            EXPECT_EQ(table.RecordIndexOf(i), static_cast<uint32_t>(e.record)) << i;
            EXPECT_EQ(items[0].value, doc.GetRecords()[e.record].node->GetNameAtAddress(0)) << i;
            // Name and number swap columns with the flag, so the second column is the one grouped
            // by in both passes.
            EXPECT_EQ(items[byNumber ? 2 : 1].value, GroupText(e.group)) << i;
            EXPECT_EQ(items[byNumber ? 1 : 2].value, std::to_string(e.group)) << i;
            EXPECT_EQ(items[3].value, GetLang().GetText(e.kindText)) << i;
            if (e.text) {
                EXPECT_EQ(items[4].value, *e.text) << i;
            }
        }
        // Grouped by the hidden second column: the group name, or with Ctrl the number.
        EXPECT_EQ(table.GetGroupColumn(), std::optional<size_t>(1));
        EXPECT_TRUE(table.GetColumns()[1].hidden);
        std::string title;
        EXPECT_EQ(table.GetColumns()[1].caption, GetLang().GetTextTitle(title, byNumber ? 916 : 915));
        EXPECT_EQ(table.GetColumns()[2].caption, GetLang().GetTextTitle(title, byNumber ? 915 : 916));
        for (size_t c = 0; c < table.GetColumns().size(); ++c)
            EXPECT_FALSE(table.GetColumns()[c].caption.empty()) << "column " << c << " has a header";
    }
}

TEST_F(GroupingReportRowsTest, RowsOfDeletedNodesAreLeftOut)
{
    CGroupingReportDoc doc;
    doc.SetRecords({Record(devices[0], 0x21, {5}), Record(devices[1], 0x21, {5}), Record(devices[2], 0x21, {5})});
    auto* line = dynamic_cast<CXParent*>(devices[1]->GetParent());
    ASSERT_NE(line, nullptr);
    // The line hands the node back and no longer owns it, so the test deletes it. The document
    // still holds the old pointer, and the view has to notice that the node is gone.
    CXNode* gone = line->RemoveSubNode(devices[1]->GetID(), false);
    ASSERT_EQ(gone, devices[1]);
    delete gone;
    CGroupingReportViewModel view(&doc, false);
    view.AddRecords();
    ASSERT_EQ(view.Table().GetRecords().size(), 2u);
    EXPECT_EQ(view.Table().RecordIndexOf(0), 0u);
    // The second row belongs to the third record: rows close up, record indices do not.
    EXPECT_EQ(view.Table().RecordIndexOf(1), 2u);
    EXPECT_EQ(doc.GetNodeAt(2), devices[2]);
    EXPECT_EQ(doc.GetNodeAt(3), nullptr);
    EXPECT_EQ(doc.GetReportDocType(), 2);
}

TEST_F(GroupingReportRowsTest, DeviceRowExportsFourCellsUnderFiveCaptions)
{
    CGroupingReportDoc doc;
    doc.SetRecords({Record(devices[0], 0x21, {5}), Record(devices[1], 0x28, {}, 4, "Daily")});
    CGroupingReportViewModel view(&doc, false);
    view.AddRecords();
    const std::string text = CGroupingReportViewModel::Exporter().Text(view.Table(), ',');
    std::vector<std::string> lines;
    // Only text that ends in a line break is collected, so the count of three also shows that the
    // last row is terminated.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u) << text;
    // Counts separators outside quotes, so a comma within a device name does not add a cell.
    const auto cells = [](const std::string& line) {
        size_t count = 0;
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                ++count;
        }
        return count + 1;
    };
    EXPECT_EQ(cells(lines[0]), 5u) << lines[0];
    EXPECT_EQ(cells(lines[1]), 4u) << lines[1];
    EXPECT_EQ(cells(lines[2]), 5u) << lines[2];
    EXPECT_EQ(lines[1], "\"" + devices[0]->GetNameAtAddress(0) + "\",\"" + GroupText(5) + "\",\"5\",\"" +
                            GetLang().GetText(1193) + "\"");
    EXPECT_NE(lines[2].find("\"Daily\""), std::string::npos) << lines[2];
}

TEST_F(GroupingReportRowsTest, GatheringAsksTheApplicationRoot)
{
    // The document takes its design from this global root. It is set back to null before TearDown
    // destroys the design, so no pointer to a destroyed root remains.
    CXNode::SetAppRoot(design.get());
    CGroupingReportDoc doc;
    CGroupingReportViewModel view(&doc, false);
    // AddRecords is not called here: the rows appear because gathering refreshes the attached
    // view.
    doc.AddView(&view);
    doc.GetGroupingsData(0x21, {});
    CXNode::SetAppRoot(nullptr);
    // Every luminaire is ungrouped here: one row each under the ungrouped text.
    std::vector<CXNode*> listed;
    for (size_t i = 0; i < view.Table().GetRecords().size(); ++i) {
        CXNode* node = doc.GetNodeAt(*view.Table().RecordIndexOf(i));
        if (node != nullptr && node->IsLoadDevice()) {
            listed.push_back(node);
            EXPECT_EQ(view.Table().GetRecords()[i].items[1].value, GroupText(0));
        }
    }
    EXPECT_EQ(listed, devices);
    doc.RemoveView(&view);
}

} // namespace

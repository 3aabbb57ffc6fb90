// The shared report parts: the document's node lookup, the report table's
// order and grouping, the view's selection, Find and context menu decisions,
// and the title.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "model/XNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/ui/reports/NodeListDocument.h"
#include "ui/reports/DiagnosticReportDoc.h"
#include "ui/reports/ReportDocumentBase.h"
#include "ui/reports/ReportTitle.h"
#include "ui/reports/ReportViewBaseModel.h"

using namespace standin;

namespace {

// A node standing alone, named by its own prefix, so its reference text needs no tree.
class LoneNode : public StandInNode {
public:
    explicit LoneNode(uint32_t id) : StandInNode(kDeviceKind, id) {}
    // Node 1 is "N1", node 2 "N2" and so on, which keeps the three reference texts distinct.
    std::string GetAddressPrefix() const override { return "N" + std::to_string(GetID()); }
};

// The first item carries the text and the index that leads to a node in the document; the second
// carries the group text, so column 1 is the one to group by. Without an index the row leads to no
// node.
ReportRecord Row(std::optional<uint32_t> index, const std::string& text, const std::string& group = {})
{
    ReportRecord record;
    record.items.push_back(ReportItem::MakeText(text, index));
    record.items.push_back(ReportItem::MakeText(group));
    return record;
}

// Three nodes with ids 1 to 3 sit at positions 0 to 2, in the owner list and in the document
// alike, and the view's table has one row for each with the matching index. Position, record index
// and row number therefore agree until a test adds rows.
class ReportFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is captured before anything else, so the tests can count the lines that hold
        // "Assert".
        CaptureLog();
        RegisterStandInProducts();
        for (uint32_t id = 1; id <= 3; ++id)
            owned.push_back(std::make_unique<LoneNode>(id));
        for (const auto& node : owned)
            document.nodes.push_back(node.get());
        view.SetDocument(&document);
        for (uint32_t i = 0; i < 3; ++i)
            view.Table().AddRecord(Row(i, "device " + std::to_string(i + 1)));
    }

    // The node at the position goes; the document keeps its stale pointer.
    void Delete(size_t position)
    {
        // The node is destroyed under the same global lock the document holds while it uses one,
        // so no node can vanish in the middle of a use.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        owned[position].reset();
    }

    // Runs Find over the rows and returns the nodes it reached, in call order. The callback checks
    // on each call that the reference belongs to the node and that the lock is held; afterwards
    // the pointers serve only for comparing addresses.
    std::vector<CXNode*> Found(const std::vector<ReportRow>& selected) const
    {
        std::vector<CXNode*> found;
        view.Find(selected, [&](CXNode& node, const std::string& reference) {
            EXPECT_EQ(reference, node.GetIdentifierText());
            EXPECT_TRUE(CXNode::GetGlobalLock().IsHeldByCurrentThread()) << "the node is used under the lock";
            found.push_back(&node);
        });
        return found;
    }

    // Members are destroyed in reverse order, so the view goes first, then the document, and the
    // nodes last. Keep this order: the document holds bare pointers into this list, and the view
    // is given a pointer to the document.
    std::vector<std::unique_ptr<CXNode>> owned;
    NodeListDocument document;
    CReportViewBaseModel view;
};

} // namespace

TEST_F(ReportFrameworkTest, EachDocumentNamesItsKind)
{
    // The values are written as numbers and not by name, so renumbering a document kind fails
    // here.
    EXPECT_EQ(CReportDocumentBase().GetReportDocType(), 5);
    EXPECT_EQ(CDiagnosticReportDoc().GetReportDocType(), 1);
}

TEST_F(ReportFrameworkTest, TheDocumentUsesOnlyLiveNodesUnderTheGlobalLock)
{
    Delete(1);
    struct Case {
        size_t index;
        bool used;
    };
    // Index 1 is in range but its node is gone, 3 is one past the end and 1000 is far beyond. In
    // all three the callback must not run and the result is false, so a caller can tell from the
    // result alone whether its work was done.
    const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {1000, false}};
    for (const Case& c : cases) {
        bool called = false;
        const bool used = document.UseRecordNode(c.index, "test", [&](CXNode& node) {
            called = true;
            EXPECT_EQ(&node, document.nodes[c.index]);
            EXPECT_TRUE(CXNode::GetGlobalLock().IsHeldByCurrentThread());
        });
        EXPECT_EQ(used, c.used) << c.index;
        EXPECT_EQ(called, c.used) << c.index;
    }
    // The lock must be given back once the call returns, not just taken for it.
    EXPECT_FALSE(CXNode::GetGlobalLock().IsHeldByCurrentThread());
}

TEST_F(ReportFrameworkTest, RecordsKeepTheirAddedOrderUnderGroupsOrderedByText)
{
    CReportTable table;
    table.AddColumn("Name", 100);
    table.AddColumn("Kind", 100);
    table.AddRecord(Row(0, "c", "Missing"));
    table.AddRecord(Row(1, "a", "Line"));
    table.AddRecord(Row(2, "b", "Missing"));
    table.AddRecord(Row(3, "d", "Line"));

    std::vector<std::string> ungrouped;
    for (const ReportRow& row : table.GetRows())
        ungrouped.push_back(table.GetRecords()[row.record].items[0].value);
    EXPECT_EQ(ungrouped, (std::vector<std::string>{"c", "a", "b", "d"}));

    // "Line" sorts before "Missing" although a "Missing" record was added first. Inside each group
    // the added order stays: a (1) and d (3), then c (0) and b (2).
    table.SetGroupColumn(1);
    std::vector<std::string> shown;
    for (const ReportRow& row : table.GetRows()) {
        if (row.isGroup) {
            // A group row stands for no single record, so it has no index and a selected group can
            // lead to no node.
            EXPECT_EQ(table.RecordIndexOf(row), std::nullopt);
            shown.push_back("[" + row.groupText + "]");
        } else {
            shown.push_back(table.GetRecords()[row.record].items[0].value);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"[Line]", "a", "d", "[Missing]", "c", "b"}));
    // The rows under the groups still name the records they were made from.
    EXPECT_EQ(table.RecordIndexOf(table.GetRows()[1]), 1u);
    // Row 5 is "b", after two group rows and three records. It was made with index 2, so the index
    // comes from the record and not from the place on screen.
    EXPECT_EQ(table.RecordIndexOf(table.GetRows()[5]), 2u);
}

TEST_F(ReportFrameworkTest, GroupsNestByTheColumnsOutermostFirst)
{
    CReportTable table;
    for (const char* caption : {"Name", "Router", "Subnet"})
        table.AddColumn(caption, 100);
    auto add = [&](const std::string& name, const std::string& router, const std::string& subnet) {
        ReportRecord record;
        for (const std::string& text : {name, router, subnet})
            record.items.push_back(ReportItem::MakeText(text));
        table.AddRecord(std::move(record));
    };
    add("d1", "10.0.0.2", "1");
    add("d2", "10.0.0.1", "2");
    add("d3", "10.0.0.2", "1");
    add("d4", "10.0.0.1", "1");
    add("d5", "10.0.0.2", "2");
    add("d6", "10.0.0.2", "2");

    const struct {
        std::vector<size_t> columns;
        std::vector<std::string> shown;
    } cases[] = {
        {{}, {"d1", "d2", "d3", "d4", "d5", "d6"}},
        {{1, 2},
         {"0:10.0.0.1", "1:1", "d4", "1:2", "d2", "0:10.0.0.2", "1:1", "d1", "d3", "1:2", "d5", "d6"}},
        {{2, 1},
         {"0:1", "1:10.0.0.1", "d4", "1:10.0.0.2", "d1", "d3", "0:2", "1:10.0.0.1", "d2", "1:10.0.0.2", "d5", "d6"}},
    };
    for (const auto& c : cases) {
        // One table serves all cases, so each call must replace the grouping before it and not add
        // to it.
        table.SetGroupColumns(c.columns);
        std::vector<std::string> shown;
        for (const ReportRow& row : table.GetRows()) {
            if (row.isGroup)
                shown.push_back(std::to_string(row.level) + ":" + row.groupText);
            else
                shown.push_back(table.GetRecords()[row.record].items[0].value);
        }
        EXPECT_EQ(shown, c.shown) << c.columns.size();
        // The single-column getter gives the outermost column, 1 for {1, 2} and 2 for {2, 1}, and
        // nothing when the table is ungrouped.
        EXPECT_EQ(table.GetGroupColumn(), c.columns.empty() ? std::nullopt : std::optional<size_t>(c.columns[0]));
    }
}

// Sorted as text, "10" would come before "2"; by number the order is 1, 2, 10. The two records
// with 10 share one group. The cast to int keeps the group text at "10" where to_string on the
// double would give "10.000000".
TEST_F(ReportFrameworkTest, NumberGroupsAreOrderedByNumber)
{
    CReportTable table;
    table.AddColumn("Group", 100);
    for (double number : {10.0, 2.0, 10.0, 1.0})
        table.AddRecord(ReportRecord{{ReportItem::MakeNumber(number, std::to_string(static_cast<int>(number)))}});
    table.SetGroupColumn(0);
    std::vector<std::string> groups;
    for (const ReportRow& row : table.GetRows()) {
        if (row.isGroup)
            groups.push_back(row.groupText);
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"1", "2", "10"}));
}

TEST_F(ReportFrameworkTest, FindGoesToEverySelectedLiveNodeSoTheLastStaysSelected)
{
    // The rows are copied once and reused after each deletion, like a selection that outlives the
    // nodes behind it.
    const std::vector<ReportRow> rows = view.Table().GetRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Found(rows), (std::vector<CXNode*>{document.nodes[0], document.nodes[1], document.nodes[2]}));

    struct Case {
        size_t deleted;
        std::vector<size_t> found;
    };
    // The deletions add up: node 1 goes first and leaves 0 and 2, then node 2 goes and leaves 0,
    // then node 0 goes and nothing is found. The survivors must still come in row order.
    const Case cases[] = {{1, {0, 2}}, {2, {0}}, {0, {}}};
    for (const Case& c : cases) {
        Delete(c.deleted);
        std::vector<CXNode*> expected;
        for (size_t i : c.found)
            expected.push_back(document.nodes[i]);
        EXPECT_EQ(Found(rows), expected) << "node " << c.deleted << " deleted too";
    }
    EXPECT_TRUE(LinesContaining("Assert").empty()) << "a deleted node is skipped silently";
}

TEST_F(ReportFrameworkTest, TheSelectedNodeIsTheFirstRowThatYieldsOne)
{
    // These become rows 3 and 4. The first carries no index at all, the second carries 7 while the
    // document has only three nodes.
    view.Table().AddRecord(Row(std::nullopt, "no index"));
    view.Table().AddRecord(Row(7, "beyond the records"));
    const std::vector<ReportRow> rows = view.Table().GetRows();
    // Rows 3 and 4 yield no node and are passed over, so row 1 decides. A row without a node must
    // not end the search.
    EXPECT_EQ(view.GetSelectedNode({rows[3], rows[4], rows[1]}), document.nodes[1]);
    EXPECT_EQ(view.GetSelectedNode({rows[3]}), nullptr);
    EXPECT_EQ(view.GetSelectedNode({}), nullptr);
    // Row 4 was asked for once and logged once. Row 3 was asked for twice without a line, so a
    // missing index counts as normal and only one out of range is reported.
    EXPECT_EQ(LinesContaining("Assert").size(), 1u) << "the index beyond the records";

    std::vector<CXNode*> collected;
    // The nodes come in the order of the selection, not of the table, and row 3 adds no null
    // entry.
    view.CollectSelectedNodes({rows[2], rows[3], rows[0]}, collected);
    EXPECT_EQ(collected, (std::vector<CXNode*>{document.nodes[2], document.nodes[0]}));
}

TEST_F(ReportFrameworkTest, TheContextMenuOffersTheAssociatedConditionOnlyAfterADiagnosticRowWithOne)
{
    // Reduces each menu item to its command and text ids, so whole menus can be compared in one
    // go, order included.
    const auto commands = [](const std::vector<MenuItem>& items) {
        std::vector<std::pair<int32_t, int32_t>> list;
        for (const MenuItem& item : items)
            list.emplace_back(item.commandId, item.textId);
        return list;
    };
    using List = std::vector<std::pair<int32_t, int32_t>>;
    const List full{{51841, 1524}, {0, -1}, {51616, 848}};
    const List withAssociated{{51841, 1524}, {51892, 1525}, {0, -1}, {51616, 848}};
    const List groupRow{{51616, 848}};

    EXPECT_EQ(commands(view.ContextMenuItems(true)), groupRow);
    EXPECT_EQ(commands(view.ContextMenuItems(false)), full);

    // A device report's row never sets an associated node.
    document.associated = {document.nodes[2], nullptr, nullptr};
    std::vector<CXNode*> collected;
    view.CollectSelectedNodes(view.Table().GetRows(), collected);
    EXPECT_EQ(commands(view.ContextMenuItems(false)), full);

    // Takes the same nodes and associations as the fixture's document, so a different menu can
    // only come from the kind. The table belongs to the view and keeps its rows when the document
    // is changed.
    NodeListDocument diagnostic(RDT_DIAGNOSTIC);
    diagnostic.nodes = document.nodes;
    diagnostic.associated = document.associated;
    view.SetDocument(&diagnostic);
    const std::vector<ReportRow> rows = view.Table().GetRows();
    struct Case {
        std::vector<size_t> selected;
        List menu;
    };
    // Each selected row overwrites what the one before it left, even with nothing: {1, 0} ends on
    // row 0 and offers the extra command, {0, 1} ends on row 1 and takes it away again.
    const Case cases[] = {
        {{0}, withAssociated},
        {{1}, full},
        {{1, 0}, withAssociated}, // the last selected row's associated node
        {{0, 1}, full},
    };
    for (const Case& c : cases) {
        std::vector<ReportRow> selected;
        for (size_t i : c.selected)
            selected.push_back(rows[i]);
        // Called for its side effect: it makes the view remember the associated node that the next
        // call builds the menu from. The menu itself is given no selection, so this has to come
        // first.
        view.CollectSelectedNodes(selected, collected);
        EXPECT_EQ(commands(view.ContextMenuItems(false)), c.menu) << c.selected.size() << " rows, first " << c.selected[0];
        // On a group row the remembered node makes no difference; the short menu comes back in all
        // the cases.
        EXPECT_EQ(commands(view.ContextMenuItems(true)), groupRow);
    }
}

TEST_F(ReportFrameworkTest, FindingTheAssociatedConditionNeedsItAlive)
{
    NodeListDocument diagnostic(RDT_DIAGNOSTIC);
    diagnostic.nodes = document.nodes;
    diagnostic.associated = {document.nodes[2]};
    view.SetDocument(&diagnostic);
    EXPECT_EQ(view.AssociatedReference(), "") << "nothing selected yet";
    std::vector<CXNode*> collected;
    view.CollectSelectedNodes({view.Table().GetRows()[0]}, collected);
    // The reference is cut to its first 49 characters; a shorter one comes back whole.
    EXPECT_EQ(view.AssociatedReference(), document.nodes[2]->GetIdentifierText().substr(0, 49));
    EXPECT_TRUE(LinesContaining("Assert").empty());
    // The node goes after it was remembered, so whether it still lives has to be checked on each
    // request and not just when the row is selected. The answer is then empty and one assertion is
    // logged, unlike Find, which skips a deleted node silently.
    Delete(2);
    EXPECT_EQ(view.AssociatedReference(), "");
    EXPECT_EQ(LinesContaining("Assert").size(), 1u);
}

TEST(ReportTitleTest, TheTitleIsTheMinuteTheRootsNameAndTheReportsName)
{
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    const std::string diagnostic = GetLang().GetText(1527);
    // An empty text would let the title comparison pass without showing that the report's name is
    // in it.
    ASSERT_FALSE(diagnostic.empty());
    const MyTime when(2024, 3, 5, 14, 7, 0);
    EXPECT_EQ(MakeReportTitle(when, "Plant", diagnostic), "2024-03-05 14-07 Plant " + diagnostic);
    // The seconds are dropped and not rounded, so 9:05:59 stays 09-05. Hours and minutes are
    // padded to two digits and joined by a hyphen.
    EXPECT_EQ(MakeReportTitle(MyTime(2024, 12, 31, 9, 5, 59), "Hall 2", "x"), "2024-12-31 09-05 Hall 2 x");
}

TEST(ReportTitleTest, TheOfferedFileNameNamesNoOtherFolder)
{
    struct Case {
        const char* title;
        const char* name;
    };
    // Each slash becomes one hyphen and the rest stays as it is, dots, umlauts and backslashes
    // included. With no slash left, "..-..-etc-passwd" is a plain name within the chosen folder
    // and no longer a path that climbs out of it.
    const Case cases[] = {
        {"2024-03-05 14-07 Plant Diagnostics", "2024-03-05 14-07 Plant Diagnostics"},
        {"2024-03-05 14-07 ../../etc/passwd Devices", "2024-03-05 14-07 ..-..-etc-passwd Devices"},
        {"2024-03-05 14-07 /tmp/x Devices", "2024-03-05 14-07 -tmp-x Devices"},
        {"2024-03-05 14-07 Büro A\\B Devices", "2024-03-05 14-07 Büro A\\B Devices"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileNameFor(c.title), c.name) << c.title;
}

/*
 * Turns the gathered grouping records into the rows of the report table. AddRecords sets up the
 * columns and copies in what BuildRows returns. BuildRows decides which groups a record stands for
 * and calls AddRow for each pair, and AddRow builds the cell texts. The layout flag swaps items 1
 * and 2 both in Columns and in AddRow, so the two must change together. m_GroupNames serves as a
 * name cache for one BuildRows pass.
 */
#include "ui/reports/GroupingReportViewModel.h"

#include "ui/reports/GroupingReportDoc.h"
#include "ui/reports/ReportTable.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/XNode.h"
#include "system/XDomain.h"
#include "ui/reports/ReportTexts.h"

namespace {

constexpr uint32_t kLoadOrControl = 0x3;
constexpr uint32_t kEntryOrSchedule = 0xC;
constexpr uint32_t kAllGroups = 0x20;
constexpr uint32_t kUngrouped = 0x40;
constexpr uint32_t kListed = 0x80;
constexpr uint32_t kUngroupedTextId = 912;

using reporttexts::Number;
using reporttexts::Text;
using reporttexts::Title;

} // namespace

CGroupingReportViewModel::CGroupingReportViewModel(const CGroupingReportDoc* document, bool groupByNumber)
    : CReportViewBaseModel(document), m_pGroupingDocument(document), m_bGroupByNumber(groupByNumber)
{
}

void CGroupingReportViewModel::AddRecords()
{
    Table().Clear();
    // Columns are added only while the table has none, so a repeated call does not double them.
    if (Table().GetColumns().empty()) {
        for (const Column& column : Columns())
            Table().AddColumn(column.caption, column.width);
    }
    if (m_pGroupingDocument == nullptr)
        return;
    for (const Row& row : BuildRows(m_pGroupingDocument->GetRecords())) {
        ReportRecord record;
        for (size_t item = 0; item < row.items.size(); ++item) {
            // Only the first item carries the record index, which leads from a row back to its
            // record even when one record gave several rows.
            record.items.push_back(ReportItem::MakeText(
                row.items[item], item == 0 ? std::optional<uint32_t>(static_cast<uint32_t>(row.recordIndex))
                                           : std::nullopt));
        }
        Table().AddRecord(std::move(record));
    }
    Table().SetGroupColumn(kGroupedItem);
    Table().SetColumnHidden(kGroupedItem, true);
}

std::vector<CGroupingReportViewModel::Column> CGroupingReportViewModel::Columns() const
{
    Column name{Title(915), 100};
    Column number{Title(916), 100};
    return {
        {Text(895), 350},
        m_bGroupByNumber ? number : name,
        m_bGroupByNumber ? name : number,
        {Text(896), 100},
        {Text(168), 200},
    };
}

std::string CGroupingReportViewModel::KindText(uint32_t kind)
{
    // The low five bits must hold exactly one set bit: 0x21 masks to 1 and gets text 1193, while
    // 0x3 matches no case and stays empty.
    switch (kind & 0x1F) {
    case 1:
        return Text(1193);
    case 2:
        return Text(301);
    case 4:
        return Text(1255);
    case 8:
        return Text(914);
    case 16:
        return Text(189);
    default:
        return {};
    }
}

std::string CGroupingReportViewModel::GroupName(uint32_t group)
{
    if (group == 0)
        return Text(kUngroupedTextId);
    if (const auto found = m_GroupNames.find(group); found != m_GroupNames.end())
        return found->second;
    std::string name;
    const CXParent* groups = GetLocalNode().GetGroupsContainer();
    if (const CXNode* node = groups != nullptr ? groups->GetChildNode(group) : nullptr) {
        name = node->GetName(0);
        // Only names read from a node are cached; the numbered fallback is built again on each
        // call.
        m_GroupNames.emplace(group, name);
    } else {
        name = Text(941) + " " + Number(group);
    }
    return name;
}

void CGroupingReportViewModel::AddRow(std::vector<Row>& rows, const GroupingRecord& record, size_t index,
                                      uint32_t group)
{
    // Held until the row is finished, because GroupName also reads nodes of the model.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupingReportView::AddRecord");
    const CXNode* node = IsNodeAlive(record.node);
    if (node == nullptr)
        return;
    Row row{index, {node->GetNameAtAddress(0)}};
    if (m_bGroupByNumber)
        row.items.push_back(Number(group));
    row.items.push_back(GroupName(group));
    if (!m_bGroupByNumber)
        row.items.push_back(Number(group));
    row.items.push_back(KindText(record.kind));
    if (record.kind & kEntryOrSchedule)
        row.items.push_back(record.text);
    rows.push_back(std::move(row));
}

std::vector<CGroupingReportViewModel::Row> CGroupingReportViewModel::BuildRows(const std::vector<GroupingRecord>& records)
{
    std::vector<Row> rows;
    for (size_t index = 0; index < records.size(); ++index) {
        const GroupingRecord& record = records[index];
        if (record.node == nullptr)
            continue;
        // Kind 0x21 with values {3, 7} gives two rows with the same index, and with no values
        // gives none. Kind 0x24 fails the second test and gets one row for record.group.
        if ((record.kind & kAllGroups) && (record.kind & kLoadOrControl)) {
            // A device under the all-groups scope: a row per group it is in.
            for (uint32_t group : record.values)
                AddRow(rows, record, index, group);
        } else if (record.kind & (kAllGroups | kUngrouped | kListed)) {
            AddRow(rows, record, index, record.group);
        }
    }
    // The next build reads the names afresh, so a renamed group shows its new name.
    m_GroupNames.clear();
    return rows;
}

#pragma once
// What the grouping report's view shows: five columns in one of two layouts,
// and one row per node and group, grouped by the group's name or, in the
// alternative layout (Ctrl held while the report is generated), by its number.
// A row of a device has four items: the text column is left out.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/GroupingRecord.h"
#include "ui/reports/ReportExportWriter.h"
#include "ui/reports/ReportRecordsTarget.h"
#include "ui/reports/ReportViewBaseModel.h"

class CGroupingReportDoc;

class CGroupingReportViewModel : public CReportViewBaseModel, public IReportRecordsTarget {
public:
    struct Column {
        std::string caption;
        int width = 0;
    };
    struct Row {
        size_t recordIndex = 0;
        std::vector<std::string> items;
    };

    // groupByNumber: the alternative layout, taken when Ctrl is down as the view is made.
    CGroupingReportViewModel(const CGroupingReportDoc* document, bool groupByNumber);
    bool GroupsByNumber() const { return m_bGroupByNumber; }

    // The five columns by item index.
    std::vector<Column> Columns() const;
    // The item the rows are grouped by, which the view hides.
    static constexpr int kGroupedItem = 1;

    // The rows of the records, in record order; nodes that are gone are left
    // out. Each row is made under the global system lock.
    std::vector<Row> BuildRows(const std::vector<GroupingRecord>& records);

    // The columns and the document's rows, grouped by the hidden grouped item.
    void AddRecords() override;

    // The cells are the base's quoted texts; a device row, without the text
    // item, writes one cell fewer than there are captions.
    using Exporter = CReportExportWriter;
    // Rows are dragged under the report's own format name.
    std::string DragFormat() const override { return "GroupingReportView"; }

    // The kind column's text of a kind word (its bits 0 to 4); empty for none.
    static std::string KindText(uint32_t kind);

private:
    void AddRow(std::vector<Row>& rows, const GroupingRecord& record, size_t index, uint32_t group);
    std::string GroupName(uint32_t group);

    const CGroupingReportDoc* m_pGroupingDocument;
    bool m_bGroupByNumber;
    // Group names looked up while rows are made.
    std::map<uint32_t, std::string> m_GroupNames;
};

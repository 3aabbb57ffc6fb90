#pragma once
// The grouping report's data: the application root's grouping records for an
// option word and group list, gathered once and never refreshed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/GroupingRecord.h"
#include "ui/reports/ReportDocumentBase.h"

class CXNode;

class CGroupingReportDoc : public CReportDocumentBase {
public:
    int GetReportDocType() const override { return RDT_GROUPING; }
    size_t GetRecordCount() const override { return m_vNodeGroupings.size(); }
    CXNode* GetRecordNode(size_t index) const override
    {
        return index < m_vNodeGroupings.size() ? m_vNodeGroupings[index].node : nullptr;
    }

    // Asks the application root for the records (without a root the report is
    // empty), then lets the views add their rows.
    void GetGroupingsData(uint32_t options, const std::vector<uint32_t>& groups);
    // The records as given (a test, or a caller with records of its own).
    void SetRecords(std::vector<GroupingRecord> records) { m_vNodeGroupings = std::move(records); }
    const std::vector<GroupingRecord>& GetRecords() const { return m_vNodeGroupings; }
    // The node of a record; null (after an assertion report) past the end.
    CXNode* GetNodeAt(size_t index) const;

private:
    std::vector<GroupingRecord> m_vNodeGroupings;
};

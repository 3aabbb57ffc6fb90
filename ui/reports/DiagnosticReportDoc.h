#pragma once
// The diagnostic report's data: the findings the application root reports for
// a category mask, gathered once.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/DiagnosticsRecord.h"
#include "ui/reports/ReportDocumentBase.h"

class CDiagnosticReportDoc : public CReportDocumentBase {
public:
    static constexpr uint32_t kCategoryCount = 17;
    // The model's counting pass that fills the counters category 2 needs.
    static constexpr uint32_t kCountingPass = 0x40000;
    static constexpr uint32_t kInputConflictCategory = 0x4;
    static constexpr size_t kCounterCount = 65534;

    int GetReportDocType() const override { return RDT_DIAGNOSTIC; }
    size_t GetRecordCount() const override { return m_Records.size(); }
    CXNode* GetRecordNode(size_t index) const override;
    CXNode* GetAssociatedNode(size_t index) const override;

    // Asks the application root for the findings of the mask (a counting pass
    // first when category 2 is asked for), then lets the views add their rows.
    void Generate(uint32_t mask);
    // The node and associated node of a record; both null beyond the records.
    std::pair<CXNode*, CXNode*> GetRecordNodes(size_t index) const;

    const std::vector<DiagnosticsRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<DiagnosticsRecord> m_Records;
    std::vector<uint32_t> m_Counters;
};

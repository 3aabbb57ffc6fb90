#pragma once
// The emergency report's data: the option word it was asked with and the
// lines the model gave for it, one per emergency unit and test kind that
// matched, each with its match word. Gathered once, never refreshed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/EmergencyReportEntry.h"
#include "ui/reports/ReportDocumentBase.h"

class CEmergencyReportDoc : public CReportDocumentBase {
public:
    int GetReportDocType() const override { return RDT_EMERGENCY; }

    // Keeps the word, asks the application root (when there is one) for the
    // matching lines, then lets the views make their rows.
    void Generate(uint32_t options);
    // The same from the given root, or nothing when it is null.
    void GenerateFrom(CXNode* root, uint32_t options);

    uint32_t GetOptionWord() const { return m_Options; }
    const std::vector<EmergencyReportEntry>& GetEntries() const { return m_Entries; }
    // The line's node (raw); null, after an assertion report, beyond the lines.
    CXNode* GetNodeAt(size_t index) const;

    size_t GetRecordCount() const override { return m_Entries.size(); }
    CXNode* GetRecordNode(size_t index) const override { return GetNodeAt(index); }

private:
    void Gather(CXNode* root, uint32_t options);

    uint32_t m_Options = 0;
    std::vector<EmergencyReportEntry> m_Entries;
};

#pragma once
// The device report's data: the option word and the nodes the application
// root listed for it, gathered once and never refreshed; the rows are made
// from them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/reports/ReportDocumentBase.h"

class CXNode;

class CDeviceReportDoc : public CReportDocumentBase {
public:

    struct Row {
        size_t recordIndex = 0;
        std::vector<std::string> items;
    };

    int GetReportDocType() const override { return RDT_DEVICES; }
    size_t GetRecordCount() const override { return m_Nodes.size(); }
    CXNode* GetRecordNode(size_t index) const override { return index < m_Nodes.size() ? m_Nodes[index] : nullptr; }
    uint32_t GetOptions() const { return m_Options; }

    // Keeps the word and asks the application root for the nodes of the
    // chosen kinds; without a root (an assertion report) the report is empty.
    // Then the views add their rows.
    void Generate(uint32_t options);
    // The nodes as given (a caller of its own root, or a test).
    void SetNodes(uint32_t options, std::vector<CXNode*> nodes);
    const std::vector<CXNode*>& GetNodes() const { return m_Nodes; }
    // The node of a record; null (after an assertion report) past the end.
    CXNode* GetNodeAt(size_t index) const;

    // One row per node still alive, in order, each made under the global
    // system lock.
    std::vector<Row> BuildRows() const;
    // The same rows handed over one by one as they are made (after the lock
    // is let go): the visitor may take the texts.
    void VisitRows(const std::function<void(size_t recordIndex, std::vector<std::string>& texts)>& visit) const;

private:
    uint32_t m_Options = 0;
    std::vector<CXNode*> m_Nodes;
};

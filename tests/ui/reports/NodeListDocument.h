#pragma once
// A report document of plain node pointers, of any kind, with an associated
// node per record: the report tests' stand-in for a gathered document.
#include <cstddef>
#include <vector>

#include "ui/reports/ReportDocumentBase.h"

class CXNode;

class NodeListDocument : public CReportDocumentBase {
public:
    explicit NodeListDocument(int kind = RDT_DEVICES) : m_Kind(kind) {}
    int GetReportDocType() const override { return m_Kind; }
    size_t GetRecordCount() const override { return nodes.size(); }
    CXNode* GetRecordNode(size_t index) const override { return index < nodes.size() ? nodes[index] : nullptr; }
    CXNode* GetAssociatedNode(size_t index) const override
    {
        return index < associated.size() ? associated[index] : nullptr;
    }
    std::vector<CXNode*> nodes;
    std::vector<CXNode*> associated;

private:
    int m_Kind;
};

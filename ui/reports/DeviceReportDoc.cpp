/*
 * Holds the option word and a list of plain node pointers, and makes rows from them on request.
 * Generate or SetNodes fills the list; VisitRows makes the texts later, and BuildRows collects
 * what it hands over. A node may be gone by then, so VisitRows asks IsNodeAlive before it touches
 * one.
 */
#include "ui/reports/DeviceReportDoc.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Diagnostics.h"
#include "model/GroupingRecord.h"
#include "model/XNode.h"
#include "ui/reports/DeviceReportViewModel.h"

void CDeviceReportDoc::Generate(uint32_t options)
{
    m_Options = options;
    // Emptied before the root is looked up, so a run without a root does not keep the nodes of an
    // earlier one.
    m_Nodes.clear();
    CXNode* root = CXNode::GetAppRoot();
    if (root == nullptr) {
        ReportAssert(__FILE__, __LINE__);
    } else {
        std::vector<GroupingRecord> records;
        root->CollectForReport(records, options);
        m_Nodes.reserve(records.size());
        for (const GroupingRecord& record : records)
            m_Nodes.push_back(record.node);
    }
    UpdateViews();
}

// Unlike Generate, this does not call UpdateViews.
void CDeviceReportDoc::SetNodes(uint32_t options, std::vector<CXNode*> nodes)
{
    m_Options = options;
    m_Nodes = std::move(nodes);
}

CXNode* CDeviceReportDoc::GetNodeAt(size_t index) const
{
    if (index >= m_Nodes.size()) {
        ReportAssert(__FILE__, __LINE__);
        return nullptr;
    }
    return m_Nodes[index];
}

std::vector<CDeviceReportDoc::Row> CDeviceReportDoc::BuildRows() const
{
    std::vector<Row> rows;
    rows.reserve(m_Nodes.size());
    VisitRows([&rows](size_t index, std::vector<std::string>& texts) { rows.push_back(Row{index, std::move(texts)}); });
    return rows;
}

void CDeviceReportDoc::VisitRows(const std::function<void(size_t, std::vector<std::string>&)>& visit) const
{
    std::vector<std::string> texts;
    for (size_t index = 0; index < m_Nodes.size(); ++index) {
        bool alive = false;
        {
            // One hold of the lock spans both the check and the reading of the node, so the answer
            // of IsNodeAlive still counts while the texts are made.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDeviceReportView::AddRecords");
            if (CXNode* node = IsNodeAlive(m_Nodes[index])) {
                CDeviceReportViewModel::RowTexts(*node, m_Options, texts);
                alive = true;
            }
        }
        // A dead node is skipped but keeps its index: with node 1 of three gone, the visitor gets
        // 0 and 2, which still fit GetRecordNode.
        if (alive)
            visit(index, texts);
    }
}

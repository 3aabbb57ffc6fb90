/*
 * Gathers diagnostics records from the application root and serves the two nodes of a record by
 * index. Generate passes m_Records and m_Counters to the root's GetDiagnosticsData and then
 * updates the views, with or without a root. Both node getters go through GetRecordNodes, so an
 * index past the end gives null.
 */
#include "ui/reports/DiagnosticReportDoc.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"

CXNode* CDiagnosticReportDoc::GetRecordNode(size_t index) const
{
    return GetRecordNodes(index).first;
}

CXNode* CDiagnosticReportDoc::GetAssociatedNode(size_t index) const
{
    return GetRecordNodes(index).second;
}

std::pair<CXNode*, CXNode*> CDiagnosticReportDoc::GetRecordNodes(size_t index) const
{
    if (index >= m_Records.size())
        return {nullptr, nullptr};
    return {m_Records[index].node, m_Records[index].associated};
}

void CDiagnosticReportDoc::Generate(uint32_t mask)
{
    CXNode* root = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetAppRootLock(), "CDiagnosticReportDoc::Generate");
        root = CXNode::GetAppRoot();
    }
    if (root == nullptr) {
        ReportAssert(__FILE__, __LINE__);
    } else {
        m_Counters.assign(kCounterCount, 0);
        // The counting pass has to come before the main pass, which is handed the same counters.
        if ((mask & kInputConflictCategory) != 0)
            root->GetDiagnosticsData(m_Records, kCountingPass, m_Counters);
        root->GetDiagnosticsData(m_Records, mask, m_Counters);
    }
    UpdateViews();
}

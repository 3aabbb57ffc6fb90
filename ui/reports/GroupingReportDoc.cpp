/*
 * Fetches the grouping records from the application root, lets the views build their rows once the
 * list is complete, and gives out a record's node by index.
 */
#include "ui/reports/GroupingReportDoc.h"

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

void CGroupingReportDoc::GetGroupingsData(uint32_t options, const std::vector<uint32_t>& groups)
{
    m_vNodeGroupings.clear();
    if (CXNode* root = CXNode::GetAppRoot()) {
        root->CollectDiagnostics(m_vNodeGroupings, options, groups);
        DIAG_LOG(DF_REPORTS | 0x8000, DL_DETAIL, 0, "GetGroupingsData:m_vNodeGroupings.size(): %u\n",
                 static_cast<uint32_t>(m_vNodeGroupings.size()));
    }
    // Also reached without a root, so the views are updated for an empty list too.
    UpdateViews();
}

CXNode* CGroupingReportDoc::GetNodeAt(size_t index) const
{
    if (index >= m_vNodeGroupings.size()) {
        ReportAssert(__FILE__, __LINE__);
        return nullptr;
    }
    return m_vNodeGroupings[index].node;
}

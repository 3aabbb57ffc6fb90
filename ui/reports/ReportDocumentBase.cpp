/*
 * Gives checked access to the nodes behind a report's records and tells the attached views to fill
 * themselves. UseRecordNode checks the index and leaves the lock and the liveness test to
 * UseLiveNode.
 */
#include "ui/reports/ReportDocumentBase.h"

#include <algorithm>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "ui/reports/ReportRecordsTarget.h"

bool CReportDocumentBase::UseRecordNode(size_t index, const char* hint,
                                        const std::function<void(CXNode&)>& use) const
{
    if (index >= GetRecordCount())
        return false;
    return UseLiveNode(GetRecordNode(index), hint, use);
}

bool CReportDocumentBase::UseLiveNode(CXNode* node, const char* hint, const std::function<void(CXNode&)>& use)
{
    if (node == nullptr)
        return false;
    // The check and the use under one hold: the model deletes nodes only under this lock.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), hint);
    CXNode* alive = IsNodeAlive(node);
    if (alive == nullptr)
        return false;
    // The reference is good only during this call; use must not keep it, since the lock is
    // released on return.
    use(*alive);
    return true;
}

void CReportDocumentBase::AddView(IReportRecordsTarget* view)
{
    if (view != nullptr && std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end())
        m_Views.push_back(view);
}

void CReportDocumentBase::RemoveView(IReportRecordsTarget* view)
{
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

void CReportDocumentBase::UpdateViews()
{
    // The loop walks m_Views itself, so AddRecords must not attach or detach a view.
    for (IReportRecordsTarget* view : m_Views)
        view->AddRecords();
}

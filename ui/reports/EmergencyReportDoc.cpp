#include "ui/reports/EmergencyReportDoc.h"

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"

namespace {
constexpr const char* kModule = "EmergencyReportDoc";
}

void CEmergencyReportDoc::Generate(uint32_t options)
{
    {
        // The root is read afresh and used only while its lock is held; the
        // rows are made after it is released.
        CCSLockGuard guard(&CXNode::GetAppRootLock(), "CEmergencyReportDoc::Generate");
        Gather(CXNode::GetAppRoot(), options);
    }
    UpdateViews();
}

void CEmergencyReportDoc::GenerateFrom(CXNode* root, uint32_t options)
{
    Gather(root, options);
    UpdateViews();
}

void CEmergencyReportDoc::Gather(CXNode* root, uint32_t options)
{
    m_Options = options;
    m_Entries.clear();
    if (root != nullptr)
        root->CheckEmergencyTestTimes(m_Entries, options);
}

CXNode* CEmergencyReportDoc::GetNodeAt(size_t index) const
{
    if (index >= m_Entries.size()) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return m_Entries[index].device;
}

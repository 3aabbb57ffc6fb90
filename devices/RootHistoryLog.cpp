#include "devices/RootHistoryLog.h"

#include "devices/EmergencyLogDE.h"
#include "devices/HistoryRouterDE.h"
#include "devices/HistoryWorkgroupDE.h"
#include "devices/SceneEventLogDE.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

CRootHistoryLog::CRootHistoryLog(std::unique_ptr<CHistoryBaseDE> history)
    : m_pHistory(std::move(history)), m_bEmergency(dynamic_cast<CEmergencyLogDE*>(m_pHistory.get()) != nullptr)
{
}

CRootHistoryLog::~CRootHistoryLog() = default;

void CRootHistoryLog::LogMessage(const CXMsg& msg, uint32_t source, uint32_t arg)
{
    m_pHistory->MessageIn(msg, arg, source);
    // An outcome waits for the user's emergency report, whatever the log records.
    if (m_bEmergency && CEmergencyLogDE::IsTestResult(msg))
        SetNewResults(true);
}

CXNode* CRootHistoryLog::GetNode()
{
    return m_pHistory.get();
}

std::unique_ptr<IRootLog> CRootHistoryLog::Make(RootLogKind kind, const std::string& name, CSysXRoot* owner)
{
    std::unique_ptr<CHistoryBaseDE> history;
    switch (kind) {
    case RootLogKind::WorkgroupHistory:
        history = std::make_unique<CHistoryWorkgroupDE>(name);
        break;
    case RootLogKind::SceneEvents:
        history = std::make_unique<CSceneEventLogDE>(name);
        break;
    case RootLogKind::Emergency:
        history = std::make_unique<CEmergencyLogDE>(name);
        break;
    }
    if (!history)
        return nullptr;
    history->SetSystemRoot(owner);
    return std::make_unique<CRootHistoryLog>(std::move(history));
}

void CRootHistoryLog::Install()
{
    SetRootLogMaker(&CRootHistoryLog::Make);
    CXDomain::DesignServices services = CXDomain::GetDesignServices();
    services.makeHistoryLog = &CHistoryRouterDE::MakeForRouter;
    CXDomain::SetDesignServices(services);
}

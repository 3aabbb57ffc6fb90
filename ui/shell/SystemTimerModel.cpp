#include "ui/shell/SystemTimerModel.h"

#include "comms/NetworkSettings.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {
constexpr uint32_t kDiscoCachingBit = 1u << 14;
}

bool CSystemTimerModel::IsAliveAndPending(const void* node)
{
    auto* xnode = static_cast<const CXNode*>(node);
    CCSLockGuard system(&CXNode::GetGlobalLock(), "CCTMainFrame::ProcessTimer");
    return IsNodeAlive(xnode) != nullptr && xnode->HasPendingState();
}

bool CSystemTimerModel::IsDaylightSavingActive()
{
    return ::IsDaylightSavingActive();
}

bool CSystemTimerModel::ReEnumerateAdapters()
{
    // A changed list reaches discovery, which rebuilds its per-adapter sockets.
    return NetworkSettings().ReEnumerateAdaptersAndInterfaces();
}

bool CSystemTimerModel::DispatchPendingNotifications()
{
    CObserverNotification& registry = GetObserverNotification();
    registry.ArmWake();
    registry.DispatchPending();
    return registry.HasPending();
}

void CSystemTimerModel::SaveCacheBackupCopy(const std::string& suffix)
{
    if (m_SaveCopy)
        m_SaveCopy(suffix);
    else
        DIAG_LOG(DF_UI, DL_DETAIL, 0, "No cache-file manager: no backup copy%s", suffix.c_str());
}

std::string CSystemTimerModel::Text(uint32_t id)
{
    return GetLang().GetText(id);
}

bool CSystemTimerModel::IsProgressRunning()
{
    const ProgressState state = GetProgressInfo().GetState();
    return state != PS_Idle && state != PS_Finish;
}

bool CSystemTimerModel::TakeProgressAdvanced()
{
    CProgressInfo& progress = GetProgressInfo();
    const bool changed = progress.GetChanged();
    progress.SetChanged(false);
    return changed;
}

uint32_t CSystemTimerModel::ProgressType()
{
    return GetProgressInfo().GetType();
}

uint32_t CSystemTimerModel::ProgressValue()
{
    return GetProgressInfo().GetValue();
}

uint32_t CSystemTimerModel::ProgressLimit()
{
    return GetProgressInfo().GetLimit();
}

uint32_t CSystemTimerModel::ProgressInterval()
{
    return GetProgressInfo().GetInterval();
}

uint32_t CSystemTimerModel::RetryCount()
{
    return GetProgressInfo().GetRetryPhase();
}

void CSystemTimerModel::SetRetryCount(uint32_t count)
{
    GetProgressInfo().SetRetryPhase(count);
}

void CSystemTimerModel::CopyProgressToFrameRecord()
{
    m_FrameRecord.Assign(GetProgressInfo());
}

void CSystemTimerModel::EndProgress()
{
    GetProgressInfo().SetState(PS_Finish);
    GetProgressInfo().Reset();
}

bool CSystemTimerModel::HasAppRoot()
{
    return CXNode::GetAppRoot() != nullptr;
}

void CSystemTimerModel::RetryCachingFailures()
{
    if (CXNode* root = CXNode::GetAppRoot())
        root->RetryCachingFailures();
}

void CSystemTimerModel::ReportCachingFailures()
{
    if (CXNode* root = CXNode::GetAppRoot())
        root->ReportCachingFailures();
}

void CSystemTimerModel::EndCachingFlags()
{
    GetApplicationState().SetOptionBitsTo(kOptionCachingRunning, false);
    CXDomain& local = GetLocalNode();
    local.SetDiscoFlags(local.GetDiscoFlags() & ~kDiscoCachingBit);
}

uint32_t CSystemTimerModel::RoutersFound()
{
    return CSysXRoot::GetPresentRouterCount();
}

void CSystemTimerModel::ClearOptionBits(uint32_t mask)
{
    GetApplicationState().SetOptionBitsTo(mask, false);
}

void CSystemTimerModel::NotifyUser(uint32_t type, const std::string& text)
{
    GetUserNotifications().Notify(type, text.c_str());
}

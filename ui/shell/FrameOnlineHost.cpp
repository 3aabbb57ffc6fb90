/*
 * Carries out the single steps of going online and offline on the main window and on process-wide
 * state: the application state, the system tree, the time source and the diagnostics reader. The
 * order of the steps is the caller's, and nothing is remembered here between them. AfterConnect
 * and AfterDisconnect are counterparts: both set the operation flag, refresh the title, rebuild
 * the reader's sockets and then start a new file. The root is fetched anew at each use, because it
 * may be absent or of another type.
 */
#include "ui/shell/FrameOnlineHost.h"

#include "comms/Disco.h"
#include "diagnostics/DiagnosticReader.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/DlgGoOnline.h"
#include "ui/shell/TaskMessageBox.h"

namespace {
constexpr uint32_t kConnectionOptionBits = 0x4 | 0x2 | 0x400000;
constexpr uint32_t kOnlineOption = 0x10000;
constexpr uint32_t kBackupWhenOffline = 0x100000;
// This computer is the time source: its clock, not the routers', gives the time.
constexpr uint32_t kComputerTimeSource = 0x4;
constexpr uint32_t kLiveOperationLevel = 0x2000000;
constexpr uint32_t kCachingProgressText = 484;
constexpr uint32_t kUploadProgressText = 1249;
} // namespace

bool CFrameOnlineHost::EndViewEditing()
{
    return m_Frame.EndViewEditing(true);
}

int CFrameOnlineHost::AskToSaveChanges()
{
    // The cast gives null when the application root is missing or is not a CSysXRoot, and that
    // null is passed on.
    return m_Frame.FileCommands().AskToSaveChanges(dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()));
}

std::optional<ConnectChoice> CFrameOnlineHost::RunConnectDialog()
{
    CDlgGoOnline dialog(&m_Frame, m_pPrompts);
    // An empty optional tells the caller that the user backed out, as distinct from any choice
    // made.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

void CFrameOnlineHost::BeforeConnect()
{
    CApplicationState& state = GetApplicationState();
    state.SetOperationFlag(1);
    state.SetOptionBitsTo(kConnectionOptionBits, false);
}

void CFrameOnlineHost::PrepareCacheFile()
{
    m_Frame.PrepareCacheFile();
}

CDiagnosticReader& CFrameOnlineHost::Reader()
{
    return m_pReader != nullptr ? *m_pReader : GetDiagnosticReader();
}

void CFrameOnlineHost::AfterConnect(const std::string& name)
{
    m_Frame.UpdateFrameTitle(true);
    // With the preference bit 0x4 set the comparison is false and the override is off; with it
    // clear the override is on. LeaveRouterClock turns it off again.
    TimeState::RouterZoneOverride.store((GetSystemOptions().GetPreferences() & kComputerTimeSource) == 0);
    CApplicationState& state = GetApplicationState();
    // The user mode is compared as a number, not tested for a bit: 0x2000000 and everything above
    // takes the live flag from the application state, anything lower gets 1.
    m_Frame.UserModes().SetOperationFlag(
        state.GetUserMode() >= kLiveOperationLevel ? state.GetLiveOperationFlag() : 1, true);
    // A live system has no design file of its own.
    m_Frame.FileManager().SetFullPath(std::string());
    if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
        m_Frame.DesignState().SetFilePath(root, std::string());
    (void)Reader().RebuildSockets(true);
    Reader().StartNewFile();
    GetUserNotifications().PushWentOnline(name.c_str());
}

bool CFrameOnlineHost::IsCachingOrUploading()
{
    const CProgressInfo& progress = GetProgressInfo();
    if (!progress.IsBusy())
        return false;
    const std::string type = progress.GetTypeText();
    const CLang& lang = GetLang();
    // The running job is recognised by its displayed text alone. Whoever starts caching or
    // uploading must show exactly the language texts 484 and 1249, or this answers false.
    return type == lang.GetText(kCachingProgressText) || type == lang.GetText(kUploadProgressText);
}

bool CFrameOnlineHost::AskGoOfflineDuringProgress()
{
    const CLang& lang = GetLang();
    // The two texts are shown as they are: a translation may hold a '%'.
    const std::string content = lang.GetText(852) + "\n\n" + lang.GetText(853);
    // Only the return value 7 counts as a no; every other result lets going offline proceed.
    return ShowTaskMessageBox(lang.GetText(50).c_str(), lang.GetText(1237).c_str(), content.c_str(), 0x44) != 7;
}

bool CFrameOnlineHost::BackupWhenGoingOffline()
{
    return (GetSystemOptions().GetPreferences() & kBackupWhenOffline) != 0;
}

void CFrameOnlineHost::SaveBackupCopy(const std::string& suffix)
{
    (void)m_Frame.CacheFileManager().SaveBackupCopy(CXNode::GetAppRoot(), suffix);
}

void CFrameOnlineHost::CheckGroups()
{
    // The lock is taken before the root is fetched and held until the method returns, so the fetch
    // and the repair of the groups happen under one hold.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCTMainFrame::Disconnect");
    if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
        (void)root->ValidateAndRepairGroups(false);
    else
        ReportAssert("CTMainFrame", 1106);
}

std::string CFrameOnlineHost::LocalWorkgroupName()
{
    return GetLocalNode().CopyDiscoMsg().GetWorkgroupName();
}

uint32_t CFrameOnlineHost::RouterCount()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCTMainFrame::Disconnect");
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    // Without a system root the answer is 0, which a caller cannot tell from a system that has no
    // routers.
    return root != nullptr ? static_cast<uint32_t>(root->GetRouters().size()) : 0;
}

void CFrameOnlineHost::StoreRouterCount(const std::string& entry, uint32_t count)
{
    GetUserProfile().SetRouterCount(entry, count);
}

void CFrameOnlineHost::LeaveRouterClock()
{
    TimeState::RouterZoneOverride.store(false);
}

void CFrameOnlineHost::AfterDisconnect()
{
    m_Frame.UserModes().SetOperationFlag(0, true);
    m_Frame.UpdateFrameTitle(true);
    (void)Reader().RebuildSockets(false);
    Reader().StartNewFile();
    // The target is the limited broadcast address, which reaches the local network segment only.
    if (RootsStartDiscovery())
        GetDisco().SendOwnDiscoTo(IPv4(NetU32::FromOctets(255, 255, 255, 255)));
}

void CFrameOnlineHost::ClearOnlineOption()
{
    GetApplicationState().SetOptionBitsTo(kOnlineOption, false);
}

void CFrameOnlineHost::ShowOnlineCommands()
{
    m_Frame.UpdateModeIndicators();
    m_Frame.UpdateCommandStates();
}

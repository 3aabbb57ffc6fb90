#include "ui/shell/SystemRootModel.h"

#include "comms/Disco.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "subnets/Win32DaliSubnet.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "system/Win32FileMngr.h"

namespace {
constexpr uint32_t kOptionClosing = 0x4000;
constexpr uint32_t kPrefConnectAtStartup = 0x1;
} // namespace

CSysXRoot* CSystemRootModel::CreateSysXRoot(bool designOnly, bool connect, const std::string& workgroupName,
                                            bool localNetworkSettings)
{
    CWorkgroup record;
    record.SetDesignOnly(designOnly);
    record.SetOnline(connect);
    if (!workgroupName.empty())
        record.SetName(workgroupName, false);
    return ::CreateSysXRoot(record, m_pObserver, localNetworkSettings);
}

CSysXRoot* CSystemRootModel::CreateConnectingRoot(const std::string& workgroupName, const IPv4Interface& pcInterface)
{
    CWorkgroup record;
    record.SetOnline(true);
    record.SetName(workgroupName, false);
    record.SetInterface(pcInterface);
    return ::CreateSysXRoot(record, m_pObserver, false);
}

uint32_t CSystemRootModel::LoadDesignFile(CSysXRoot* root, const std::string& path, DesignFileProblem& problem)
{
    CWin32FileMngr file(path);
    const uint32_t result = file.StartThread(root, false) == 0 ? 0 : 1;
    problem = file.GetLoadProblem();
    if (result != 0 && problem.kind == DesignFileProblem::None)
        problem.kind = DesignFileProblem::NoFile;
    return result;
}

CSysXRoot* CSystemRootModel::GetAppRoot()
{
    return dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
}

CSysXRoot* CSystemRootModel::GetUploadRoot()
{
    return GetLoopbackRoot();
}

void CSystemRootModel::ClearAppRoot()
{
    CXNode::SetAppRoot(nullptr);
}

void CSystemRootModel::ClearUploadRoot()
{
    SetLoopbackRoot(nullptr);
}

bool CSystemRootModel::IsStandAlone()
{
    return GetApplicationState().IsStandAlone();
}

bool CSystemRootModel::IsTextProtocolServer()
{
    return GetApplicationState().IsTextProtocolServer();
}

bool CSystemRootModel::IsConnectAtStartup()
{
    return (GetSystemOptions().GetPreferences() & kPrefConnectAtStartup) != 0;
}

std::string CSystemRootModel::ConnectToSystemName()
{
    return GetUserProfile().GetString("Connect To System", "");
}

bool CSystemRootModel::IsLocalNodeLive()
{
    return ::IsLocalNodeLive();
}

bool CSystemRootModel::PrepareStandAloneRoot(CSysXRoot* root)
{
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    CXNode* line = local != nullptr ? local->GetChild(local->GetFirstChildAddress()) : nullptr;
    if (line == nullptr)
        return false;
    line->SetName(GetLang().GetText(1776), false);
    root->SetFlag(CXNode::Live, false);
    root->ClearBuildingFlag();
    return true;
}

uint32_t CSystemRootModel::ConnectStandAloneLine(CSysXRoot* root, const std::string& port, uint32_t discoverType)
{
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    auto* line = local != nullptr ? dynamic_cast<CWin32DaliSubnet*>(local->GetChild(local->GetFirstChildAddress()))
                                  : nullptr;
    if (line == nullptr) {
        ReportAssert("CTMainFrame", 1267);
        return CWin32DaliSubnet::kCouldNotOpen;
    }
    // 0 leaves the line unsearched and unpolled. Set before the port opens,
    // so before the line's thread reads it.
    line->SetDiscoverType(discoverType);
    line->SetName(port, false);
    const uint32_t code = line->OpenPort(port);
    if (code != CWin32DaliSubnet::kConnected)
        return code;
    // The line's thread is already starting the engine: the discovery runs there too.
    line->DiscoverOnLine();
    root->SetFlag(CXNode::Live, true);
    // The root is no longer missing once its line is there.
    root->ClearNodeStatus(CDaliSubnet::kStatusMissing, 0);
    return code;
}

std::string CSystemRootModel::RootName(CSysXRoot* root)
{
    // An unnamed root (a new design) goes by its type, as in its tree.
    return root != nullptr ? root->GetName(0) : std::string();
}

void CSystemRootModel::PushWentOffline(const std::string& name)
{
    GetUserNotifications().PushWentOffline(name.c_str());
}

void CSystemRootModel::ClearUploadStates(CSysXRoot* uploadRoot)
{
    // Dropping the matches with the system that closes rewrites the partner
    // addresses, which is no change the user made to the upload design: an
    // upload design that had none keeps having none, so Exit does not ask.
    // Under the global lock, as the mark is read for the save question.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CSystemRootModel::ClearUploadStates");
    const bool changed = uploadRoot->HasFlag(CXNode::Building);
    uploadRoot->RecurseUploadState(0);
    if (!changed)
        uploadRoot->ClearBuildingFlag();
}

void CSystemRootModel::SetClosing(bool on)
{
    GetApplicationState().SetOptionBitsTo(kOptionClosing, on);
}

bool CSystemRootModel::IsProgressRunning()
{
    const ProgressState state = GetProgressInfo().GetState();
    return state != PS_Idle && state != PS_Finish;
}

void CSystemRootModel::EndProgress()
{
    GetProgressInfo().SetState(PS_Finish);
    GetProgressInfo().Reset();
}

void CSystemRootModel::StopDiscovery()
{
    if (RootsStartDiscovery())
        GetDisco().KillThreadAndEvents();
}

void CSystemRootModel::KillThreadAndEvents(CSysXRoot* root)
{
    root->KillThreadAndEvents();
}

void CSystemRootModel::DestructorHelper(CSysXRoot* root, bool textProtocol)
{
    // The root's tear-down here does not stop a text-protocol server's threads itself.
    if (textProtocol)
        root->KillThreadAndEvents();
    root->DestructorHelper(false);
}

void CSystemRootModel::DeleteRoot(CSysXRoot* root)
{
    delete root;
}

/*
 * Builds, hands over and tears down the application root and the upload root for start-up, opening
 * a design file, connecting and going offline. A change of system follows one path: CloseSystem
 * empties the panes and deletes the application root through DeleteRootNode, the model makes a new
 * root, and SetRootInPanes shows it. The upload root outlasts these changes and goes in Shutdown.
 * The host's questions come before CloseSystem, so a refusal leaves the application root in place.
 */
#include "ui/shell/FrameRoots.h"

#include <algorithm>
#include <cctype>

#include "foundation/Diagnostics.h"
#include "settings/UserProfile.h"
#include "system/Win32FileMngr.h"
#include "ui/kit/ViewManager.h"
#include "ui/shell/FrameTimerControl.h"
#include "ui/shell/ShellInterfaces.h"

namespace {
constexpr DiagnosticsFeatureWord kProgressShutdownFeature = 0x1000010;
constexpr uint32_t kDefaultDiscoverType = 1;
// The profile's entry names hold at most 98 characters.
constexpr size_t kMostEntryChars = 98;

// The longest prefix of at most limit bytes that does not end inside a character.
std::string CutUtf8(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // The byte at limit is the first one cut off. While it is a continuation byte (10xxxxxx) the
    // cut would split a character, so it moves back to the lead byte, which is dropped too: with
    // limit 4, "abc" and a two-byte character become "abc".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
} // namespace

CSysXRoot* CFrameRoots::CreateRoot(bool designOnly, bool connect, const std::string& workgroupName,
                                   bool localNetworkSettings)
{
    CSysXRoot* root = m_Model.CreateSysXRoot(designOnly, connect, workgroupName, localNetworkSettings);
    // A failed creation leaves the flag as it was; DeleteRootNode clears it when a root of the
    // normal mode goes.
    if (root != nullptr)
        m_Automation.SetAddressSpaceChanged();
    return root;
}

void CFrameRoots::SetRootInPanes(CSysXRoot* root)
{
    m_Panes->SetRootInPanes(root);
}

uint32_t CFrameRoots::OpenDesignFile(const std::string& path)
{
    if (m_Model.GetAppRoot() != nullptr)
        CloseSystem();
    CSysXRoot* root = CreateRoot(false, false, std::string(), false);
    if (root == nullptr)
        return 1;
    // The load explains a failure in m_StartupProblem. The root goes to the panes whatever the
    // result, so a failed load still leaves a root to work on.
    const uint32_t result = m_Model.LoadDesignFile(root, path, m_StartupProblem);
    SetRootInPanes(root);
    return result;
}

std::string CFrameRoots::KnownDesignFile(const std::string& fileToOpen)
{
    // The extension is matched case-blind, as it was when the whole command line
    // was lower-cased; the path itself stays as given.
    std::string lowered = fileToOpen;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (fileToOpen.empty() || CWin32FileMngr::HasKnownExtension({kDesignExtension}, lowered))
        return fileToOpen;
    DIAG_LOG(DF_UI, DL_WARNING, 0, "Not a design file, not opened: %s", fileToOpen.c_str());
    return std::string();
}

void CFrameRoots::StartupOpen(bool createUploadRoot, const std::string& named)
{
    m_StartupProblem = DesignFileProblem();
    // The stand-alone mode drives a line: what it names is the line's port.
    const std::string port = m_Model.IsStandAlone() && KnownDesignFile(named).empty() ? named : std::string();
    // The name is either a port or a design file. In the stand-alone mode "COM3" becomes the port
    // and this stays empty, while "plan.tessary" leaves the port empty and is kept here. Each path
    // checks an unknown name just once, so its warning is logged once.
    const std::string fileToOpen = port.empty() ? KnownDesignFile(named) : std::string();
    bool connect = false;
    std::string workgroupName;
    if (createUploadRoot) {
        CSysXRoot* upload = CreateRoot(true, false, std::string(), false);
        m_Panes->SetRootInUploadTree(upload);
        // A connection at start-up takes precedence over a named design file.
        if (m_Model.IsConnectAtStartup()) {
            if (!m_Model.IsStandAlone()) {
                connect = true;
                workgroupName = m_Model.ConnectToSystemName();
            }
        } else if (!fileToOpen.empty()) {
            DIAG_LOG(DF_UI, DL_INFO, 0, "m_strFilePathNameExtToOpenOnStartup: %s", fileToOpen.c_str());
            // Loaded (0) and failed (1) both end the start here, so no second application root is
            // made over the one OpenDesignFile built.
            if (OpenDesignFile(fileToOpen) != 2)
                return;
        }
    }
    if (m_Model.IsStandAlone()) {
        CSysXRoot* root = CreateRoot(false, false, std::string(), false);
        if (root == nullptr)
            ReportAssert("CTMainFrame", 2030);
        else if (!m_Model.PrepareStandAloneRoot(root))
            ReportAssert("CTMainFrame", 2034);
        else if (!port.empty())
            (void)m_Model.ConnectStandAloneLine(
                root, port, GetUserProfile().GetUInt("Dali Discovery Type", kDefaultDiscoverType));
        SetRootInPanes(root);
        return;
    }
    CSysXRoot* root = CreateRoot(false, connect, workgroupName, true);
    SetRootInPanes(root);
}

void CFrameRoots::CloseSystem()
{
    // The name is read while the root still exists, and the auto-save stops before its system is
    // taken down.
    if (m_Model.IsLocalNodeLive()) {
        m_Model.PushWentOffline(m_Model.RootName(m_Model.GetAppRoot()));
        m_Timers.Stop(kAutoSaveTimer);
    }
    CViewManager::SetGroupToFilterBy(0, true);
    m_DevicePanels.CloseAllPanels();
    m_Panes->ClearTreesAndLists();
    m_Panes->CloseHistoryPanes();
    if (CSysXRoot* upload = m_Model.GetUploadRoot())
        m_Model.ClearUploadStates(upload);
    // The closing mark is set around the deletion alone, and comes off again even when there was
    // no root to delete.
    m_Model.SetClosing(true);
    DeleteRootNode(m_Model.GetAppRoot());
    m_Model.SetClosing(false);
}

void CFrameRoots::DeleteRootNode(CSysXRoot* root)
{
    // Null is a normal argument, as CloseSystem and Shutdown pass whatever the model holds.
    // Without this return a null root would match an absent upload root below.
    if (root == nullptr)
        return;
    if (m_Model.IsStandAlone()) {
        m_Panes->SetRootInPanes(nullptr);
        m_Model.KillThreadAndEvents(root);
        m_Model.DestructorHelper(root, false);
        m_Model.ClearAppRoot();
        m_Model.DeleteRoot(root);
        return;
    }
    // The upload root, made design-only in StartupOpen, skips the progress, discovery and thread
    // steps below.
    if (root == m_Model.GetUploadRoot()) {
        m_Model.DestructorHelper(root, m_Model.IsTextProtocolServer());
        m_Model.ClearUploadRoot();
        m_Panes->SetRootInUploadTree(nullptr);
        m_Model.DeleteRoot(root);
        return;
    }
    m_Automation.ClearAddressSpaceChanged();
    // Whatever uses the root lets go before it is deleted: first the panes, then a running
    // progress, then the discovery.
    m_Panes->SetRootInPanes(nullptr);
    if (m_Model.IsProgressRunning()) {
        DIAG_LOG(kProgressShutdownFeature, DL_WARNING, 0,
                 "CCTMainFrame::DeleteRootNode() Shutting down transport with incomplete progress monitoring.");
        m_Model.EndProgress();
    }
    m_Model.StopDiscovery();
    if (!m_Model.IsTextProtocolServer()) {
        m_Model.KillThreadAndEvents(root);
        m_Model.DestructorHelper(root, false);
    } else {
        m_Model.DestructorHelper(root, true);
    }
    // The model forgets the root before it is freed, so GetAppRoot cannot hand out a deleted one.
    m_Model.ClearAppRoot();
    m_Model.DeleteRoot(root);
}

void CFrameRoots::Shutdown()
{
    CloseSystem();
    DeleteRootNode(m_Model.GetUploadRoot());
}

void CFrameRoots::ToggleOnline(IGoOnlineHost& host)
{
    // An edit that refuses to end blocks the change, and only the commands are refreshed. A result
    // of 2 skips even that, as the system has not changed.
    if (host.EndViewEditing()) {
        uint32_t result = 0;
        if (m_Model.IsLocalNodeLive()) {
            result = Disconnect(host);
            if (result == 0)
                host.ClearOnlineOption();
        } else {
            result = ConnectWithDialog(host);
        }
        if (result == 2)
            return;
    }
    host.ShowOnlineCommands();
}

uint32_t CFrameRoots::ConnectWithDialog(IGoOnlineHost& host)
{
    // Not saved (1) stops here as well as cancelled (2); Disconnect stops only for 2.
    if (host.AskToSaveChanges() != 0)
        return 2;
    const std::optional<ConnectChoice> choice = host.RunConnectDialog();
    if (!choice)
        return 2;
    return ConnectToSystem(host, *choice) ? 0 : 2;
}

bool CFrameRoots::ConnectToSystem(IGoOnlineHost& host, const ConnectChoice& choice)
{
    if (m_Model.GetAppRoot() == nullptr) {
        ReportAssert("CTMainFrame", 1241);
        return false;
    }
    CloseSystem();
    host.BeforeConnect();
    CSysXRoot* root = nullptr;
    if (choice.serialPort) {
        root = CreateRoot(false, false, std::string(), false);
        if (root != nullptr)
            (void)m_Model.ConnectStandAloneLine(root, choice.name, choice.discoverType);
    } else {
        root = m_Model.CreateConnectingRoot(choice.name, choice.pcInterface);
        if (root != nullptr) {
            // CreateRoot raises this flag itself; a root from CreateConnectingRoot bypasses it, so
            // the flag is raised here.
            m_Automation.SetAddressSpaceChanged();
            host.PrepareCacheFile();
        }
    }
    SetRootInPanes(root);
    host.AfterConnect(choice.name);
    return true;
}

bool CFrameRoots::ConnectToLastSystem(IGoOnlineHost& host)
{
    // Online already: the system the client asks for is there.
    if (m_Model.IsLocalNodeLive())
        return false;
    const std::string name = m_Model.ConnectToSystemName();
    if (name.empty()) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "No system to connect to: \"Connect To System\" is empty");
        return false;
    }
    CloseSystem();
    host.BeforeConnect();
    CSysXRoot* root = CreateRoot(false, true, name, true);
    SetRootInPanes(root);
    host.AfterConnect(name);
    return root != nullptr;
}

std::string CFrameRoots::RouterCountEntry(const std::string& workgroupName)
{
    // The prefix takes 11 of the 98 bytes, which leaves 87 for the workgroup name.
    return CutUtf8("BRENWRKGRP_" + workgroupName, kMostEntryChars);
}

uint32_t CFrameRoots::Disconnect(IGoOnlineHost& host)
{
    if (host.IsCachingOrUploading() && !host.AskGoOfflineDuringProgress())
        return 2;
    if (host.BackupWhenGoingOffline())
        host.SaveBackupCopy(" - going offline");
    host.CheckGroups();
    if (host.AskToSaveChanges() == 2)
        return 2;
    host.LeaveRouterClock();
    // The name and the count describe the system that is about to close, so they are stored before
    // CloseSystem deletes its root.
    host.StoreRouterCount(RouterCountEntry(host.LocalWorkgroupName()), host.RouterCount());
    CloseSystem();
    SetRootInPanes(CreateRoot(false, false, std::string(), true));
    host.AfterDisconnect();
    return 0;
}

/*
 * Stands in for shell services so that callers can use them without testing for null: the calls
 * are logged or do nothing, and those with a result give a harmless one, such as an empty list.
 * CUntrackedDesignRootState does more, as it reports the root's real live state and remembers file
 * paths, but it never reports unsaved changes.
 */
#include "ui/shell/ShellStandIns.h"

#include "foundation/Diagnostics.h"
#include "system/SysXRoot.h"

void CLoggingMessageBoxes::ShowError(uint32_t textId)
{
    // Logged as an error, unlike the other calls here, because the message reaches nobody
    // otherwise. Only the text number is written, not the text.
    DIAG_LOG(DF_UI, DL_ERROR, 0, "Message box of text %u: no message boxes yet", textId);
}

std::vector<std::string> CLoggingRecentFileStore::LoadRecentFiles()
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "Recent File List: no settings store yet, the list starts empty");
    return {};
}

void CLoggingRecentFileStore::SaveRecentFiles(const std::vector<std::string>& files)
{
    // The entries are dropped and only their count is logged, so a later load is empty again.
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "Recent File List: no settings store yet, %zu entries not saved", files.size());
}

void CLoggingUserModes::SetCurrentAccessLevel(uint32_t level)
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "Current access level %u: no user modes yet", level);
}

void CLoggingUserModes::SetUserModeByLevel(uint32_t level)
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "User mode by access level %u: no user modes yet", level);
}

int CAbsentAutomationServer::Start(const std::vector<std::string>& /*arguments*/)
{
    DIAG_LOG(DF_UI, DL_INFO, 0, "OPC and COM automation are not there: not started");
    // 0 is the interface's "go on", so the start-up continues although no server runs; any of the
    // failure codes would report a failed start.
    return 0;
}

void CAbsentAutomationServer::Stop()
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "OPC and COM automation are not there: nothing to stop");
}

void CAbsentSplashWindow::Prepare(const std::string& bitmapPath, uint32_t steps)
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No splash window is there (%s, %u steps)", bitmapPath.c_str(), steps);
}

void CAbsentSplashWindow::Create()
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No splash window is there: none shown");
}

void CAbsentDevicePanels::CloseAllPanels()
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No device panels are there: none to close");
}

void CAbsentFileTransfer::CancelTransfers()
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No router file transfer is there: nothing to cancel");
}

void CAbsentPanes::SetRootInPanes(CSysXRoot* root)
{
    // The root is only tested for null here and never read, so its state does not matter.
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No panes are there to show the application root (%s)", root ? "set" : "null");
}

void CAbsentPanes::SetRootInUploadTree(CSysXRoot* root)
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No upload tree is there to show the upload root (%s)", root ? "set" : "null");
}

void CAbsentPanes::ClearTreesAndLists()
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "No trees are there to clear");
}

bool CUntrackedDesignRootState::HasUnsavedChanges(CSysXRoot* root)
{
    // A null root gives the same answer but no log line, as there is no design whose changes could
    // be missed.
    if (root != nullptr)
        DIAG_LOG(DF_UI, DL_DETAIL, 0, "Unsaved changes of a design: not tracked yet, none reported");
    return false;
}

bool CUntrackedDesignRootState::IsLive(CSysXRoot* root)
{
    return root != nullptr && root->IsLive();
}

std::string CUntrackedDesignRootState::GetFilePath(CSysXRoot* root)
{
    // A root without a stored path gives an empty string, and find keeps the question from adding
    // an entry to the map.
    const auto found = m_Paths.find(root);
    return found != m_Paths.end() ? found->second : std::string();
}

CXNode* CUntrackedDesignRootState::AsNode(CSysXRoot* root)
{
    return root;
}

/*
 * Replaces seven of the shell's service pointers with objects that CShellBindings owns; the device
 * panels, file transfer and panes stay as the caller gave them. The binding object must therefore
 * outlive everyone who uses the services. Access-level calls look up the installed check at each
 * call, and mode changes go to the main frame's CUserModes once it is set.
 */
#include "ui/shell/ShellBindings.h"

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "opc/AutomationBus.h"
#include "opc/OpcServerApp.h"
#include "system/XDomain.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/kit/RegMgr.h"
#include "ui/shell/TaskMessageBox.h"

namespace {
constexpr uint32_t kErrorBox = 0x10; // the error icon, the OK button
constexpr const char* kRecentFileSection = "Recent File List";

std::string RecentFileEntry(int index)
{
    // The index counts from 0 and the entry names from 1: index 0 is "File1", index 3 is "File4".
    return "File" + std::to_string(index + 1);
}
} // namespace

ShellServices CShellBindings::Bind(ShellServices services)
{
    services.messageBoxes = &m_MessageBoxes;
    services.recentFiles = &m_RecentFiles;
    services.passwords = &m_Passwords;
    services.userModes = &m_UserModes;
    services.splash = &m_Splash;
    services.crashReporter = &m_CrashReporter;
    services.automation = &m_Automation;
    // The registration run tells its failure in a message box, as the program's errors are told.
    GetOpcServerApp().SetMessageCallback(
        [](const std::string& text) { ShowTaskMessageBoxText(text.c_str(), kErrorBox); });
    return services;
}

void CShellBindings::SetAutomationBus(std::unique_ptr<IAutomationBus> bus)
{
    // This object owns the bus and the automation server gets only a bare pointer. The bus member
    // is declared before the server, so on destruction the server goes first and the bus is still
    // there.
    m_pAutomationBus = std::move(bus);
    m_Automation.SetBus(m_pAutomationBus.get());
}

void CShellBindings::CTaskMessageBoxes::ShowError(uint32_t textId)
{
    ShowTaskMessageBoxText(GetLang().GetText(textId).c_str(), kErrorBox);
}

std::vector<std::string> CShellBindings::CRegistryRecentFiles::LoadRecentFiles()
{
    CRegMgr store(kRecentFileSection);
    std::vector<std::string> files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string file = store.GetString(RecentFileEntry(i), "");
        // The first empty entry ends the list: with "File1" and "File3" filled and "File2" empty,
        // only "File1" is loaded.
        if (file.empty())
            break;
        files.push_back(std::move(file));
    }
    return files;
}

void CShellBindings::CRegistryRecentFiles::SaveRecentFiles(const std::vector<std::string>& files)
{
    CRegMgr store(kRecentFileSection);
    // Every slot is written, also the unused ones: saving two files blanks "File3" and "File4", so
    // old entries do not come back at the next load. Files beyond the fourth are not saved.
    for (int i = 0; i < kRecentFileCount; ++i)
        store.SetString(RecentFileEntry(i), i < static_cast<int>(files.size()) ? files[static_cast<size_t>(i)] : "");
}

bool CShellBindings::CCheckedPasswords::VerifyLevel(uint32_t level)
{
    return GetAccessLevelCheck().CheckAccessLevelPassword(static_cast<int32_t>(level), true, 0);
}

bool CShellBindings::CFrameForUserModes::IsLocalNodeLive()
{
    return GetLocalNode().IsLive();
}

// This and the methods below only pass the call on. The user modes can thus be given this adapter
// at construction, and the installed check is not looked up until a call needs it.
bool CShellBindings::CInstalledAccessCheck::CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode)
{
    return GetAccessLevelCheck().CheckAccessLevelPassword(level, remember, mode);
}

bool CShellBindings::CInstalledAccessCheck::IsAccessLevelOpen(int32_t level)
{
    return GetAccessLevelCheck().IsAccessLevelOpen(level);
}

void CShellBindings::CInstalledAccessCheck::SetCurrentAccessLevel(int32_t level)
{
    GetAccessLevelCheck().SetCurrentAccessLevel(level);
}

int32_t CShellBindings::CInstalledAccessCheck::GetCurrentAccessLevel()
{
    return GetAccessLevelCheck().GetCurrentAccessLevel();
}

bool CShellBindings::CInstalledAccessCheck::GetAccessLevelPassword(int32_t level, std::string& text)
{
    return GetAccessLevelCheck().GetAccessLevelPassword(level, text);
}

void CShellBindings::CInstalledAccessCheck::SetAccessLevelPassword(const std::string& text, int32_t level)
{
    GetAccessLevelCheck().SetAccessLevelPassword(text, level);
}

// Frame and access are members of CShellBindings declared before the user modes, so they are
// already built when their references are passed on here.
CShellBindings::CBoundUserModes::CBoundUserModes(IUserModeFrame& frame, IAccessLevelCheck& access)
    : m_Modes(GetApplicationState(), frame, access)
{
}

void CShellBindings::CBoundUserModes::SetCurrentAccessLevel(uint32_t level)
{
    // Goes straight to the installed check, whether or not the frame has set its own modes.
    GetAccessLevelCheck().SetCurrentAccessLevel(static_cast<int32_t>(level));
}

void CShellBindings::CBoundUserModes::SetUserModeByLevel(uint32_t level)
{
    // The frame's modes come first, so that its indicators and panes follow; m_Modes works on a
    // frame whose refreshes do nothing. The frame has to set null before its modes go away, as the
    // pointer is not owned.
    CUserModes& modes = m_pFrameModes != nullptr ? *m_pFrameModes : m_Modes;
    modes.SetUserModeByLevel(static_cast<int32_t>(level));
}

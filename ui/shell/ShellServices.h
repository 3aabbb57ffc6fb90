#pragma once
// The set of plug-in services that the application object hands to the main
// frame. Each pointer is set once CShellBindings has bound its services; the
// others to the logging stand-ins that CShellStandIns owns.
#include "ui/shell/ShellStandIns.h"

struct ShellServices {
    IShellMessageBoxes* messageBoxes = nullptr;
    IRecentFileStore* recentFiles = nullptr;
    IAccessLevelPasswords* passwords = nullptr;
    IUserModes* userModes = nullptr;
    IAutomationServer* automation = nullptr;
    ICrashReporter* crashReporter = nullptr;
    ISplashWindow* splash = nullptr;
    IDevicePanels* devicePanels = nullptr;
    IFileTransfer* fileTransfer = nullptr;
    IFramePanes* panes = nullptr;
};

// Owns one stand-in of each service.
class CShellStandIns {
public:
    ShellServices Services()
    {
        // The password check and the crash reporter have no stand-in:
        // CShellBindings binds the real ones.
        return {&m_MessageBoxes, &m_RecentFiles, nullptr,        &m_UserModes,    &m_Automation,
                nullptr,         &m_Splash,      &m_DevicePanels, &m_FileTransfer, &m_Panes};
    }

private:
    CLoggingMessageBoxes m_MessageBoxes;
    CLoggingRecentFileStore m_RecentFiles;
    CLoggingUserModes m_UserModes;
    CAbsentAutomationServer m_Automation;
    CAbsentSplashWindow m_Splash;
    CAbsentDevicePanels m_DevicePanels;
    CAbsentFileTransfer m_FileTransfer;
    CAbsentPanes m_Panes;
};

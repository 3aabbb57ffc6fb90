#pragma once
// The shell's own services in place of the stand-ins wherever they exist: the
// message boxes, the recent-file list in the settings store, the access level
// checks, the user modes, the splash window, the crash reporter and the automation server. The application object binds them before it starts.
#include <memory>
#include <string>
#include <vector>

#include "opc/AutomationBus.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/AutomationServer.h"
#include "ui/shell/CrashReporter.h"
#include "ui/shell/OpcServerSteps.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/SplashWindow.h"
#include "ui/shell/UserModes.h"

class CShellBindings {
public:
    // Up to four recent files, "File1" to "File4" in "Recent File List".
    static constexpr int kRecentFileCount = 4;

    // The given services with the built ones put in.
    ShellServices Bind(ShellServices services);
    // The automation's bus side, started and stopped with the automation server.
    void SetAutomationBus(std::unique_ptr<IAutomationBus> bus);

private:
    class CTaskMessageBoxes final : public IShellMessageBoxes {
    public:
        void ShowError(uint32_t textId) override;
    };
    class CRegistryRecentFiles final : public IRecentFileStore {
    public:
        std::vector<std::string> LoadRecentFiles() override;
        void SaveRecentFiles(const std::vector<std::string>& files) override;
    };
    class CCheckedPasswords final : public IAccessLevelPasswords {
    public:
        bool VerifyLevel(uint32_t level) override;
    };

    // The frame's side of the user modes before the main frame exists: there
    // are no panes to refresh yet, and the frame's timers run the
    // access-level time-out and the input check.
    class CFrameForUserModes final : public IUserModeFrame {
    public:
        bool IsLocalNodeLive() override;
        void StopIdentify() override {}
        void UpdateModeIndicators() override {}
        void RefreshChannelGraphViewMode() override {}
        void RefreshPickers() override {}
        void ScheduleRebuildProperties() override {}
        void UpdateDevMenuVisibility() override {}
        bool StartFrameTimer(uint32_t, uint32_t) override { return true; }
        void StopFrameTimer(uint32_t) override {}
    };
    // Whatever access check is installed when a check is made.
    class CInstalledAccessCheck final : public IAccessLevelCheck {
    public:
        bool CheckAccessLevelPassword(int32_t level, bool remember, int32_t mode) override;
        bool IsAccessLevelOpen(int32_t level) override;
        void SetCurrentAccessLevel(int32_t level) override;
        int32_t GetCurrentAccessLevel() override;
        bool GetAccessLevelPassword(int32_t level, std::string& text) override;
        void SetAccessLevelPassword(const std::string& text, int32_t level) override;
    };
    class CBoundUserModes final : public IUserModes {
    public:
        CBoundUserModes(IUserModeFrame& frame, IAccessLevelCheck& access);
        void SetCurrentAccessLevel(uint32_t level) override;
        void SetUserModeByLevel(uint32_t level) override;
        // Once the main frame exists the access-level time-out switches the
        // frame's levels, so that the frame's mode indicators, menus and panes
        // follow and the next step down is timed; before, there is no frame
        // to refresh.
        void SetFrameUserModes(CUserModes* modes) override { m_pFrameModes = modes; }

    private:
        CUserModes m_Modes;
        CUserModes* m_pFrameModes = nullptr;
    };

    CTaskMessageBoxes m_MessageBoxes;
    CRegistryRecentFiles m_RecentFiles;
    CCheckedPasswords m_Passwords;
    CFrameForUserModes m_Frame;
    CInstalledAccessCheck m_Access;
    CBoundUserModes m_UserModes{m_Frame, m_Access};
    CSplashWindow m_Splash;
    CCrashReporter m_CrashReporter;
    COpcServerSteps m_OpcServer;
    std::unique_ptr<IAutomationBus> m_pAutomationBus;
    CAutomationServer m_Automation{m_OpcServer, nullptr};
};

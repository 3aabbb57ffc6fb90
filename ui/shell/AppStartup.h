#pragma once
// The application's start-up and exit sequences without the window system: the
// model's services, the plug-in services and the main frame are reached
// through interfaces, so the order can be run against fakes.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/shell/ParseAppCommandLine.h"
#include "ui/shell/ShellServices.h"

// What the start-up asks of the model's process-wide services.
class IStartupModel {
public:
    virtual ~IStartupModel() = default;
    // The node factory and its products; on the way the language table, the
    // diagnostics writer and the user profile come into being.
    virtual void LoadProducts() = 0;
    virtual void StartDiagnostics() = 0;
    // The main window has closed: the diagnostics go off.
    virtual void StopDiagnostics() = 0;
    virtual void InitCrcTable() = 0;
    // False when the sockets cannot be used: the start ends silently.
    virtual bool StartNetworking() = 0;
    virtual std::string CrashReportName() = 0;
    virtual void InitLanguage() = 0;
    virtual void UpdateDaylightSavingFlag() = 0;
    // User mode 0x1000000, stand-alone word 0.
    virtual void ResetUserMode() = 0;
    virtual CommandLineProfileFlags ReadProfileFlags() = 0;
    virtual void ApplyCommandLine(const AppCommandLine& line) = 0;
    // Enables the user notifications and raises the firewall checks (types 2, then 1).
    virtual void RaiseStartupNotifications() = 0;
};

// The main frame as the start-up sees it.
class IMainFrameHost {
public:
    virtual ~IMainFrameHost() = default;
    virtual bool CreateFrame() = 0;
    // Builds the frame's window and opens the system; false when it failed.
    virtual bool LoadFrame() = 0;
    virtual void ShowFrame() = 0;
    // The exit: the frame pointer is cleared.
    virtual void ReleaseFrame() = 0;
};

class CAppStartup {
public:
    static constexpr uint32_t kStartFailedTextId = 35;
    static constexpr uint32_t kSplashSteps = 6;

    CAppStartup(IStartupModel& model, const ShellServices& services, IMainFrameHost& frame)
        : m_Model(model), m_Services(services), m_Frame(frame)
    {
    }

    // True when the message loop should run.
    bool InitInstance(const std::vector<std::string>& arguments);
    int ExitInstance();

    const AppCommandLine& GetCommandLine() const { return m_CommandLine; }
    bool IsNoSplash() const { return m_bNoSplash; }

private:
    void PrepareSplash(const std::vector<std::string>& arguments);

    IStartupModel& m_Model;
    ShellServices m_Services;
    IMainFrameHost& m_Frame;
    AppCommandLine m_CommandLine;
    bool m_bNoSplash = false;
    bool m_bAutomationStarted = false;
};

#pragma once
// The start-up's steps on the program's own process-wide services.
#include "ui/shell/AppStartup.h"

class CSystemStartupModel final : public IStartupModel {
public:
    void LoadProducts() override;
    void StartDiagnostics() override;
    void StopDiagnostics() override;
    void InitCrcTable() override;
    bool StartNetworking() override { return true; } // the sockets need no start here
    std::string CrashReportName() override;
    void InitLanguage() override;
    void UpdateDaylightSavingFlag() override;
    void ResetUserMode() override;
    CommandLineProfileFlags ReadProfileFlags() override;
    void ApplyCommandLine(const AppCommandLine& line) override;
    void RaiseStartupNotifications() override;
};

#pragma once
// The main window's side of going online and offline: the questions as task
// boxes, the connect dialog over the window, and the frame's own state.
#include "ui/shell/DlgGoOnlineState.h"
#include "ui/shell/GoOnlineHost.h"

class CCmdHandler;
class CDiagnosticReader;

class CFrameOnlineHost : public IGoOnlineHost {
public:
    explicit CFrameOnlineHost(CCmdHandler& frame) : m_Frame(frame) {}

    // The connect dialog's messages and questions (the task boxes when null).
    void SetConnectPrompts(CDlgGoOnlineState::IPrompts* prompts) { m_pPrompts = prompts; }
    // The diagnostics reader whose sockets and log file follow the system (the process's when null).
    void SetDiagnosticReader(CDiagnosticReader* reader) { m_pReader = reader; }

    bool EndViewEditing() override;
    int AskToSaveChanges() override;
    std::optional<ConnectChoice> RunConnectDialog() override;
    void BeforeConnect() override;
    void PrepareCacheFile() override;
    void AfterConnect(const std::string& name) override;
    bool IsCachingOrUploading() override;
    bool AskGoOfflineDuringProgress() override;
    bool BackupWhenGoingOffline() override;
    void SaveBackupCopy(const std::string& suffix) override;
    void CheckGroups() override;
    std::string LocalWorkgroupName() override;
    uint32_t RouterCount() override;
    void StoreRouterCount(const std::string& entry, uint32_t count) override;
    void LeaveRouterClock() override;
    void AfterDisconnect() override;
    void ClearOnlineOption() override;
    void ShowOnlineCommands() override;

private:
    CCmdHandler& m_Frame;
    CDiagnosticReader& Reader();

    CDlgGoOnlineState::IPrompts* m_pPrompts = nullptr;
    CDiagnosticReader* m_pReader = nullptr;
};

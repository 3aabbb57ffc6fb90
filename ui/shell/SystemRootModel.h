#pragma once
// The frame's root handling on the program's own model: the root factory, the
// design-file manager, the application state and the process-wide progress.
#include "ui/shell/FrameRoots.h"

class CObserver;

class CSystemRootModel final : public IRootModel {
public:
    explicit CSystemRootModel(CObserver* frameObserver) : m_pObserver(frameObserver) {}

    CSysXRoot* CreateSysXRoot(bool designOnly, bool connect, const std::string& workgroupName,
                              bool localNetworkSettings) override;
    CSysXRoot* CreateConnectingRoot(const std::string& workgroupName, const IPv4Interface& pcInterface) override;
    uint32_t LoadDesignFile(CSysXRoot* root, const std::string& path, DesignFileProblem& problem) override;
    CSysXRoot* GetAppRoot() override;
    CSysXRoot* GetUploadRoot() override;
    void ClearAppRoot() override;
    void ClearUploadRoot() override;
    bool IsStandAlone() override;
    bool IsTextProtocolServer() override;
    bool IsConnectAtStartup() override;
    std::string ConnectToSystemName() override;
    bool IsLocalNodeLive() override;
    bool PrepareStandAloneRoot(CSysXRoot* root) override;
    uint32_t ConnectStandAloneLine(CSysXRoot* root, const std::string& port, uint32_t discoverType) override;
    std::string RootName(CSysXRoot* root) override;
    void PushWentOffline(const std::string& name) override;
    void ClearUploadStates(CSysXRoot* uploadRoot) override;
    void SetClosing(bool on) override;
    bool IsProgressRunning() override;
    void EndProgress() override;
    void StopDiscovery() override;
    void KillThreadAndEvents(CSysXRoot* root) override;
    void DestructorHelper(CSysXRoot* root, bool textProtocol) override;
    void DeleteRoot(CSysXRoot* root) override;

private:
    CObserver* m_pObserver;
};

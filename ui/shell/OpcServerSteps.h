#pragma once
// The automation server's steps carried out by the process-wide OPC server.
#include <string>

#include "ui/shell/AutomationServer.h"

class COpcServerSteps final : public CAutomationServer::IServerSteps {
public:
    bool InitTrace() override;
    // The server has no separate toolkit entry: what it would set up comes
    // with the server itself, so there is nothing to prepare or release.
    bool InitToolkitEntry() override { return true; }
    int ProcessCommandLine(const std::string& firstArgument) override;
    bool CreateRequestList() override;
    bool Start() override;
    void Stop() override;
    void RemovePublicGroups() override;
    void ReleaseToolkitEntry() override {}
    void ReleaseTrace() override;
    void SetAddressSpaceChanged() override;
    void ClearAddressSpaceChanged() override;
};

#pragma once
// The automation server the application starts and stops: the OPC server's
// start-up and exit steps in their order, and the bus side (the automation
// object and the address space on the session bus) once the server runs.
#include <string>
#include <vector>

#include "ui/shell/ShellInterfaces.h"

class IAutomationBus;

class CAutomationServer final : public IAutomationServer {
public:
    static constexpr int kGoOn = 0;
    static constexpr int kRegistrationDone = 1;
    static constexpr int kTraceFailed = 4;
    static constexpr int kToolkitFailed = 5;

    // The OPC server's steps, in the order they are called.
    class IServerSteps {
    public:
        virtual ~IServerSteps() = default;
        virtual bool InitTrace() = 0;
        virtual bool InitToolkitEntry() = 0;
        // 1 when the argument was a registration switch, else 0.
        virtual int ProcessCommandLine(const std::string& firstArgument) = 0;
        virtual bool CreateRequestList() = 0;
        virtual bool Start() = 0;
        virtual void Stop() = 0;
        virtual void RemovePublicGroups() = 0;
        virtual void ReleaseToolkitEntry() = 0;
        virtual void ReleaseTrace() = 0;
        virtual void SetAddressSpaceChanged() = 0;
        virtual void ClearAddressSpaceChanged() = 0;
    };

    // bus may be null: the server then runs without the session bus.
    CAutomationServer(IServerSteps& server, IAutomationBus* bus);

    // arguments[0] is the program; the server is given the first argument after it.
    int Start(const std::vector<std::string>& arguments) override;
    // Undoes what Start set up; a second call does nothing.
    void Stop() override;
    void SetAddressSpaceChanged() override { m_Server.SetAddressSpaceChanged(); }
    void ClearAddressSpaceChanged() override { m_Server.ClearAddressSpaceChanged(); }

    void SetBus(IAutomationBus* bus) { m_pBus = bus; }

private:
    IServerSteps& m_Server;
    IAutomationBus* m_pBus;
    bool m_bTrace = false;
    bool m_bToolkit = false;
    bool m_bBusStarted = false;
};

#pragma once
// The automation side on the session bus, started and stopped by the shell:
// the automation object on the main thread's connection, the address space on
// its own connection thread. Only the session bus of the user running the
// program is used, never the system bus or one reached over TCP.
#include <cstddef>
#include <memory>

#include "opc/AutomationBus.h"

class CAddressSpaceBusThread;
class CBrenikBusObject;

class CAutomationBusSide final : public IAutomationBus {
public:
    CAutomationBusSide();
    ~CAutomationBusSide() override;

    // On the main thread, with the Qt application object made. False, with a
    // log line, when the session bus is not a local one or cannot be reached,
    // or a bus name is another process's; what could be started is stopped.
    bool Start() override;
    void Stop() override;
    // How many callers of the address space have a server of their own now.
    size_t ClientCount() const;
    // How many callers of the address space wait for it to start.
    size_t WaitingCallerCount() const;

private:
    std::unique_ptr<CBrenikBusObject> m_pBrenik;
    std::unique_ptr<CAddressSpaceBusThread> m_pAddressSpace;
};

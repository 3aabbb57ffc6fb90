#pragma once
// The bus side of the automation: the automation object and the address space
// published on the session bus. The shell's automation server starts it after
// the OPC server has started and stops it after the server has stopped.
class IAutomationBus {
public:
    virtual ~IAutomationBus() = default;
    // On the main thread; false when the bus side could not be started (it
    // has logged why and stopped what it had started).
    virtual bool Start() = 0;
    // On the main thread; harmless when not started.
    virtual void Stop() = 0;
};

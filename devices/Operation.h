#pragma once
// COperation: one DALI transaction of the line engine (read or write of a
// device's memory, a poll, the removal of a device's configuration) while a
// device owns it as its current operation. The line engine's operations
// derive from it; a device reads only what is declared here, and asks its
// subnet to make the operation it needs (IDaliSubnet::CreateOperation), so
// the device floor knows none of the concrete operation classes.
#include <cstdint>

class CBaseDaliDE;
class IDaliSubnet;

// The operations a device asks its subnet for.
enum class OperationKind : uint8_t {
    Read,          // COperationRead (device, subnet, start, length, kind)
    Write,         // COperationWrite: the E2 bytes that differ from the shadow image
    PollControl,   // COperationPollControl: poll of a control device
    DeleteAction,  // COperationDeleteAction: the device's configuration leaves the line
    PollLux,       // COperationPollLux: one QUERY ACTUAL LEVEL per poll
    WriteMap,      // COperationWriteMap: the device's memory map
};

// What the device passes with the request; start, length and kind only for a read.
struct OperationRequest {
    OperationKind kind = OperationKind::Read;
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t readKind = 0;
};

class COperation {
public:
    // Phases: idle, waiting to be queued; any other value while a frame is in flight.
    static constexpr uint32_t kPhaseIdle = 0;
    static constexpr uint32_t kPhaseWaiting = 1;
    // States: running; 2..7 finished with that result code.
    static constexpr uint32_t kStateRunning = 1;
    // The priority word that puts a waiting operation before every work bit.
    static constexpr uint32_t kDefaultPriority = 0x80000;

    COperation(CBaseDaliDE* device, IDaliSubnet* subnet) : m_pDevice(device), m_pSubnet(subnet) {}
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;
    virtual ~COperation() = default;

    // 1 while a transaction is under way, else the result code.
    virtual uint32_t CreateTransaction() = 0;
    // The reply of the frame in flight.
    virtual void HandleTransaction(uint32_t reply) = 0;

    CBaseDaliDE* GetDevice() const { return m_pDevice; }
    IDaliSubnet* GetSubnet() const { return m_pSubnet; }
    // The device lets go of the operation before it deletes it: nothing the
    // operation does afterwards may reach device or subnet.
    void Detach()
    {
        m_pDevice = nullptr;
        m_pSubnet = nullptr;
    }
    uint32_t GetPriority() const { return m_Priority; }
    uint32_t GetPhase() const { return m_Phase; }
    uint32_t GetState() const { return m_State; }
    bool IsInterruptible() const { return m_bInterruptible; }

protected:
    CBaseDaliDE* m_pDevice;
    IDaliSubnet* m_pSubnet;
    uint32_t m_Priority = kDefaultPriority;
    uint32_t m_Phase = kPhaseIdle;
    uint32_t m_State = kStateRunning;
    bool m_bInterruptible = true;
};

#pragma once
// CWin32DaliSubnet: the DALI line whose interface sits on a serial port of
// this computer (the stand-alone mode), and the node class of every DALI line
// in a design. The port is opened only in the stand-alone mode; a line of a
// design never starts its thread, so its engine carries out work at once and
// nothing is written.
//
// With the port open a receive thread of its own reads the interface's bytes,
// cuts them into packets and queues them; the line's queue thread hands them
// to the engine. The engine's packets are written by its sender's thread.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ExLock.h"
#include "platform/SerialPort.h"
#include "subnets/DaliSubnet.h"

class CWin32DaliSubnet : public CDaliSubnet {
public:
    // Interface types.
    static constexpr int32_t kCommPort = 1;
    static constexpr int32_t kUsb = 2;
    // The node flag every serial line carries from construction.
    static constexpr uint32_t kSerialLineFlag = 0x400;
    // The node flag of a line whose port is connected.
    static constexpr uint32_t kConnectedFlag = 2;
    // Connect's answers.
    static constexpr uint32_t kConnected = 0;
    static constexpr uint32_t kCouldNotOpen = 2;
    static constexpr uint32_t kSetupFailed = 5;
    // The line settings of the interface.
    static constexpr uint32_t kBaudRate = 19200;
    static constexpr uint32_t kReadIntervalMs = 12;
    static constexpr uint32_t kWriteTotalMs = 500;
    // The step of the receive thread's and the disconnect's waits, and how
    // many more steps each gives before it goes on.
    static constexpr uint32_t kWaitStepMs = 5000;
    static constexpr uint32_t kMoreWaitSteps = 10;
    // The most ports the interface list holds.
    static constexpr size_t kMaxListedPorts = 20;
    using PortList = std::vector<std::unique_ptr<CWin32DaliSubnet>>;

    // A line of a design, made by the node factory.
    CWin32DaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    // A candidate interface on a port.
    CWin32DaliSubnet(uint32_t subnetNumber, int32_t interfaceType, const std::string& portName);
    // Stops the receive thread and closes the port before the node goes.
    ~CWin32DaliSubnet() override;

    // ---- The port ----------------------------------------------------------------------------
    // Connects, and on success marks the line connected and starts its queue
    // thread (which sends the interface its start command). Connect's code.
    uint32_t OpenPort(const std::string& name);
    // Opens and sets up the port (a device name such as "ttyUSB0" is looked
    // for in /dev, a path is taken as it is), finds the interface's style and
    // starts the receive thread: kConnected, kCouldNotOpen, or kSetupFailed
    // when a later step failed (the port is closed again).
    uint32_t Connect(const std::string& name);
    // Stops the receive thread and closes the port.
    void Disconnect();
    bool IsPortOpen() const;
    // Whether the last connect found a new-style interface (its carrier
    // detect line follows DTR, which is left low).
    bool IsNewStyleInterface() const { return m_NewStyle; }
    // The interface detection on an open port: raise DTR and RTS, read the
    // carrier detect, drop DTR, read it again. A port without modem lines is
    // taken as an old-style interface. True for a new-style interface.
    bool DetectInterfaceStyle(platform::SerialPort& port) const;

    // A missing line notes an emergency test started on it as a fault in the
    // emergency-test log, then queues the message.
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    // One child per call, round robin over the addresses.
    void Simulate(uint32_t kind, uint32_t value) override;
    int32_t GetSimulationCursor() const { return m_SimulationCursor; }

    // ---- The interface list ------------------------------------------------------------------
    // Empties the list and fills it with one line per serial port of the
    // machine (at most 20), each named after its port.
    static void EnumerateCommPorts(PortList& list);
    // The same from the ports of a tty class folder (for a machine's copy of it).
    static void EnumerateCommPorts(PortList& list, const std::string& classFolder);
    // The process-wide list, filled on first use.
    static PortList& CommPortList();

    // The queue thread's own events: a received packet (one per call), the
    // time-out, the wake-up; then the engine's service step.
    void CustomEvents(uint32_t event) override;
    // Writes the packet within the port's write time-out; false while no
    // port is open or when the bytes did not go out.
    bool Write(const uint8_t* packet, bool shortForm) override;
    void SendInterfaceReset() override;

    // ---- The bytes from the interface ------------------------------------------------------
    // A packet is its length byte and at most 31 bytes.
    static constexpr uint32_t kPacketSize = 32;
    static constexpr uint32_t kQueueSlots = 500;
    // More than this between two bytes of one packet drops the packet.
    static constexpr uint32_t kMaxByteGapMs = 250;
    using Packet = std::array<uint8_t, kPacketSize>;

    // One byte as it arrives at the tick count now (milliseconds): a first
    // byte below 32 is a length byte, one from 32 to 254 starts a three-byte
    // message (kept with a length byte of 3), 0xFF where a packet would start
    // is ignored. A whole packet is traced and queued.
    void ProcessRxByte(uint8_t byte, uint32_t nowMs);
    // Queues a packet for the engine; false (the packet dropped) when 500 wait.
    bool Push(const Packet& packet);
    // Hands the oldest packet to the engine, under the queue's lock; false when none waits.
    bool GetDaliMessage();
    uint32_t GetQueuedPacketCount() const;
    // A copy of the index-th waiting packet (0 the oldest); false past the last.
    bool CopyQueuedPacket(uint32_t index, Packet& out) const;
    // "RX = [...]" or "TX = [...]" (the direction given) with the bytes, "0x%02X, " apart.
    void TraceDaliPacket(const char* direction, const uint8_t* bytes, uint32_t length) const;

    int32_t GetInterfaceType() const { return m_InterfaceType; }
    // "Comm Port" for any type but USB.
    std::string GetInterfaceTypeText() const;
    const std::string& GetPortName() const { return m_PortName; }

private:
    // The receive thread's body: bytes to packets until the exit wake-up.
    void ThreadProcInstance();
    // Connect's failure: both log lines, then the port closed.
    uint32_t FailConnect(uint32_t code, const char* text, int error);

    int32_t m_SimulationCursor = -1;
    // The port; the lock keeps a write from a port being closed under it.
    std::unique_ptr<platform::SerialPort> m_pPort;
    mutable std::mutex m_PortLock;
    std::thread m_RxThread;
    // Set by the receive thread as it ends, for the stop's timed wait.
    std::mutex m_RxDoneLock;
    std::condition_variable m_RxDoneChanged;
    bool m_RxDone = true;
    std::atomic<bool> m_NewStyle{false};
    int32_t m_InterfaceType = kCommPort;
    std::string m_PortName;
    // The packet being assembled: its bytes, how many it needs (length byte
    // included) and has, and when its last byte came.
    Packet m_RxBuffer{};
    uint8_t m_ExpectedLength = 0;
    uint8_t m_ReceivedCount = 0;
    uint32_t m_LastByteMs = 0;
    // Received packets, oldest first, in a ring.
    mutable CExLock m_QueueLock{"m_csDALIMsgQueue"};
    std::array<Packet, kQueueSlots> m_Queue{};
    uint32_t m_QueueHead = 0;
    uint32_t m_QueueCount = 0;
};

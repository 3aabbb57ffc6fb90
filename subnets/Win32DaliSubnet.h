#pragma once
// CWin32DaliSubnet: the DALI line whose interface sits on a serial port of
// this computer (the stand-alone mode), and the node class of every DALI line
// in a design. The port is opened only in the stand-alone mode; a line of a
// design never starts its thread, so its engine carries out work at once and
// nothing is written.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/ExLock.h"
#include "subnets/DaliSubnet.h"

class CWin32DaliSubnet : public CDaliSubnet {
public:
    // Interface types.
    static constexpr int32_t kCommPort = 1;
    static constexpr int32_t kUsb = 2;
    // The node flag every serial line carries from construction.
    static constexpr uint32_t kSerialLineFlag = 0x400;

    // A line of a design, made by the node factory.
    CWin32DaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    // A candidate interface on a port.
    CWin32DaliSubnet(uint32_t subnetNumber, int32_t interfaceType, const std::string& portName);
    ~CWin32DaliSubnet() override;

    // The queue thread's own events: a received packet (one per call), the
    // time-out, the wake-up; then the engine's service step.
    void CustomEvents(uint32_t event) override;
    // False while no port is open.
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

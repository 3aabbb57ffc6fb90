#include "subnets/Win32DaliSubnet.h"

#include <cstdio>
#include <string>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "model/records/ProductId.h"

namespace {
constexpr const char* kModule = "Win32DaliSubnet";
constexpr uint8_t kLengthLimit = 32;
constexpr uint8_t kIgnoredByte = 0xFF;
} // namespace

CWin32DaliSubnet::CWin32DaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDaliSubnet(productId, id, productInfo)
{
    SetFlag(kSerialLineFlag, true);
}

CWin32DaliSubnet::CWin32DaliSubnet(uint32_t subnetNumber, int32_t interfaceType, const std::string& portName)
    : CDaliSubnet(CProductId(kSubFamily, 0), subnetNumber, nullptr), m_InterfaceType(interfaceType), m_PortName(portName)
{
    SetFlag(kSerialLineFlag, true);
}

CWin32DaliSubnet::~CWin32DaliSubnet()
{
    // The thread and the sender call Write: they end while this class exists.
    KillThreadAndEvents();
}

void CWin32DaliSubnet::CustomEvents(uint32_t event)
{
    CalculateTimeout();
    switch (event) {
    case EventWakeup:
        MyResetEvent(EventWakeup);
        break;
    case EventCommsIn:
        // One packet per round; a packet pushed meanwhile sets the event again.
        MyResetEvent(EventCommsIn);
        GetDaliMessage();
        if (GetQueuedPacketCount() != 0)
            MySetEvent(EventCommsIn);
        break;
    case EventCommsTimeout:
        // Nothing in this line arms the driver timer.
        ReportAssert(kModule, __LINE__);
        MyResetEvent(EventCommsTimeout);
        break;
    default:
        break;
    }
    ServiceDriver();
}

bool CWin32DaliSubnet::Write(const uint8_t* packet, bool /*shortForm*/)
{
    if (packet == nullptr)
        return false;
    DIAG_LOG(FeatureWord(0), DL_DETAIL, 0, "CWin32DaliSubnet::Write - no port open, %u bytes not sent",
             static_cast<unsigned>(packet[0]) + 1u);
    return false;
}

void CWin32DaliSubnet::SendInterfaceReset()
{
    const uint8_t reset[] = {0x01, 0x8C};
    Write(reset, false);
}

std::string CWin32DaliSubnet::GetInterfaceTypeText() const
{
    return m_InterfaceType == kUsb ? "USB" : "Comm Port";
}

// ---- The bytes from the interface -----------------------------------------------------------

void CWin32DaliSubnet::ProcessRxByte(uint8_t byte, uint32_t nowMs)
{
    if (m_ReceivedCount != 0 && nowMs - m_LastByteMs > kMaxByteGapMs) {
        Log(0, DL_DETAIL, "Too big a gap between bytes in the same packet\n");
        m_ReceivedCount = 0;
    }
    m_LastByteMs = nowMs;
    if (m_ReceivedCount == 0) {
        if (byte == kIgnoredByte)
            return;
        if (byte < kLengthLimit) {
            m_RxBuffer[0] = byte;
            m_ExpectedLength = static_cast<uint8_t>(byte + 1);
            m_ReceivedCount = 1;
        } else {
            // A three-byte message is kept with its length byte.
            m_RxBuffer[0] = 3;
            m_RxBuffer[1] = byte;
            m_ExpectedLength = 4;
            m_ReceivedCount = 2;
        }
    } else {
        m_RxBuffer[m_ReceivedCount++] = byte;
    }
    if (m_ReceivedCount < m_ExpectedLength)
        return;
    TraceDaliPacket("RX", m_RxBuffer.data(), m_ReceivedCount);
    Push(m_RxBuffer);
    m_ReceivedCount = 0;
}

bool CWin32DaliSubnet::Push(const Packet& packet)
{
    {
        CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::Push");
        if (m_QueueCount >= kQueueSlots) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        m_Queue[(m_QueueHead + m_QueueCount) % kQueueSlots] = packet;
        ++m_QueueCount;
    }
    if (IsThreadRunning())
        MySetEvent(EventCommsIn);
    return true;
}

bool CWin32DaliSubnet::GetDaliMessage()
{
    CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::GetDaliMessage");
    if (m_QueueCount == 0)
        return false;
    const Packet& packet = m_Queue[m_QueueHead];
    ProcessInterfaceMessage(packet.data(), kPacketSize);
    m_QueueHead = (m_QueueHead + 1) % kQueueSlots;
    --m_QueueCount;
    return true;
}

uint32_t CWin32DaliSubnet::GetQueuedPacketCount() const
{
    CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::GetQueuedPacketCount");
    return m_QueueCount;
}

bool CWin32DaliSubnet::CopyQueuedPacket(uint32_t index, Packet& out) const
{
    CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::CopyQueuedPacket");
    if (index >= m_QueueCount)
        return false;
    out = m_Queue[(m_QueueHead + index) % kQueueSlots];
    return true;
}

void CWin32DaliSubnet::TraceDaliPacket(const char* direction, const uint8_t* bytes, uint32_t length) const
{
    if (bytes == nullptr || !DiagShouldLog(FeatureWord(0), DL_DETAIL))
        return;
    std::string text;
    char part[8];
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(part, sizeof(part), i + 1 < length ? "0x%02X, " : "0x%02X", static_cast<unsigned>(bytes[i]));
        text += part;
    }
    Log(0, DL_DETAIL, "%s = [%s]", direction, text.c_str());
}

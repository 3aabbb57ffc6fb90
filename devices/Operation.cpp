// COperation: the fields every operation starts with and the helpers they
// share: frames, memory reads and writes, retries and the reply checks.
#include "devices/Operation.h"

#include "devices/BaseDaliDE.h"
#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "Operation";

// The retry logs of the engine's operations.
constexpr uint32_t kFeatureRetries = DF_SUBNETS | 0x100000;

// DALI addresses and commands the helpers send.
constexpr uint8_t kAddressDtr = 0xA3;
constexpr uint8_t kAddressDtr1 = 0xC3;
constexpr uint8_t kAddressDtr2 = 0xC5;
constexpr uint8_t kAddressWriteMemory = 0xC9;
constexpr uint8_t kAddressSearchHigh = 0xB1;
constexpr uint8_t kAddressSearchMiddle = 0xB3;
constexpr uint8_t kAddressSearchLow = 0xB5;
constexpr uint8_t kAddressProgramShort = 0xB7;
constexpr uint8_t kAddressQueryShort = 0xBB;
constexpr uint8_t kAddressTerminate = 0xA1;
constexpr uint8_t kReadMemoryLocation = 197;
constexpr uint8_t kEnableWriteMemory = 129;

constexpr uint8_t kMaxShortAddress = 63;

} // namespace

COperation::COperation(CBaseDaliDE* device, IDaliSubnet* subnet) : m_pSubnet(subnet), m_pDevice(device)
{
    if (device != nullptr) {
        m_ShortAddress = device->GetShortAddress();
        m_Destination = static_cast<uint8_t>(2 * m_ShortAddress + 1);
    }
    if (subnet == nullptr) {
        // Finished from the start: the first CreateTransaction ends it.
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_SystemSize = static_cast<uint8_t>(subnet->GetLineSystemSize());
    m_State = kStateFirst;
}

void COperation::HandleTransaction(uint32_t /*reply*/)
{
    m_State = kStateFinished;
}

// ---- Frames ---------------------------------------------------------------------------------

uint32_t COperation::SendFrame(uint8_t flags, uint8_t address, uint32_t data)
{
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return m_pSubnet->SendDaliFrame(flags | m_Priority, address, data);
}

uint32_t COperation::GetReply(uint32_t n) const
{
    if (n > kMaxReplySlot) {
        ReportAssert(kModule, __LINE__);
        return kReplyMissing;
    }
    if (m_pSubnet == nullptr) {
        // No line, no reply: a made-up data byte would be taken for the device's answer.
        ReportAssert(kModule, __LINE__);
        return kReplyMissing;
    }
    return m_pSubnet->GetReply(n);
}

void COperation::ReadDeviceMemory(uint8_t addressByte, uint32_t memoryAddress, uint32_t count, uint8_t command,
                                  bool forceHigh)
{
    SendFrame(kFlagsForward, kAddressDtr, memoryAddress & 0xFF);
    if (memoryAddress > 0xFF || forceHigh)
        SendFrame(kFlagsOwn, kAddressDtr2, (memoryAddress >> 8) & 0xFF);
    // The device advances its address after every byte it answers.
    for (uint32_t i = 0; i < count; ++i)
        SendFrame(kFlagsOwnQuery, addressByte, command);
}

void COperation::ReadMemoryBank(uint8_t addressByte, uint32_t bankAndOffset, uint32_t count)
{
    SendFrame(kFlagsForward, kAddressDtr1, (bankAndOffset >> 8) & 0xFF);
    SendFrame(kFlagsForward, kAddressDtr, bankAndOffset & 0xFF);
    for (uint32_t i = 0; i < count; ++i)
        SendFrame(kFlagsQuery, addressByte, kReadMemoryLocation);
}

void COperation::WriteMemoryBank(const uint8_t* data, uint32_t bankAndOffset)
{
    if (data == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The setup frames and the enable are configuration frames: sent twice.
    SendFrame(kFlagsTwice, kAddressDtr1, (bankAndOffset >> 8) & 0xFF);
    SendFrame(kFlagsTwice, kAddressDtr, bankAndOffset & 0xFF);
    SendFrame(kFlagsTwice, m_Destination, kEnableWriteMemory);
    for (uint32_t i = 0; i < 4; ++i)
        SendFrame(kFlagsForward, kAddressWriteMemory, data[i]);
}

uint32_t COperation::PanelDataLocation(uint32_t address)
{
    // The first two bytes of every bank are its header.
    const uint32_t bank = 64 + address / 128;
    const uint32_t offset = 2 + address % 128;
    return (bank << 8) | offset;
}

void COperation::ProgramShortAddress(uint32_t randomAddressWord, bool verify)
{
    m_bInterruptible = 0;
    SendFrame(kFlagsForward, kAddressSearchHigh, (randomAddressWord >> 16) & 0xFF);
    SendFrame(kFlagsForward, kAddressSearchMiddle, (randomAddressWord >> 8) & 0xFF);
    SendFrame(kFlagsForward, kAddressSearchLow, randomAddressWord & 0xFF);
    // 2a + 1; 0xFF (a = 0x7F or above) removes the short address.
    SendFrame(kFlagsForward, kAddressProgramShort, (2 * ((randomAddressWord >> 24) & 0xFF) + 1) & 0xFF);
    if (verify)
        SendFrame(kFlagsQuery, kAddressQueryShort, 0);
    else
        SendFrame(kFlagsForward, kAddressTerminate, 0);
}

// ---- States and retries -----------------------------------------------------------------------

void COperation::SetState(uint32_t state)
{
    if (state >= kStateCount)
        ReportAssert(kModule, __LINE__);
    else
        m_Retries[state] = 0;
    m_State = state;
}

void COperation::ClearRetries()
{
    if (m_State < kStateCount)
        m_Retries[m_State] = 0;
}

bool COperation::Retry(uint32_t state, uint32_t next, uint32_t limit)
{
    if (state < kStateCount) {
        if (++m_Retries[state] < limit) {
            m_State = state;
            DIAG_LOG(kFeatureRetries, DL_DETAIL, 0, "\x1b" "31mReTrying State %u\n", static_cast<unsigned>(state));
            return false;
        }
    } else {
        // No counter to count with: give up at once.
        ReportAssert(kModule, __LINE__);
    }
    DIAG_LOG(kFeatureRetries, DL_ERROR, 0, "\x1b" "31mReTry of State %u Abandoned\n", static_cast<unsigned>(state));
    m_State = next;
    return true;
}

// ---- The line ---------------------------------------------------------------------------------

void COperation::SetSubnetProgress(uint32_t kind, uint8_t value)
{
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pSubnet->SetOperationProgress(kind, value);
}

bool COperation::ValidateDevice()
{
    if (m_ShortAddress > kMaxShortAddress) {
        ReportAssert(kModule, __LINE__);
    } else if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        // A swap of addresses may have put another node at the address.
        auto* device = dynamic_cast<CBaseDaliDE*>(m_pSubnet->GetLineChild(m_ShortAddress));
        if (device != m_pDevice) {
            DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "Pointer Changed for Address %lu\n",
                     static_cast<unsigned long>(m_ShortAddress) + 1);
            m_pDevice = device;
        }
    }
    if (m_pDevice != nullptr)
        return true;
    DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "Operation Pointer is NULL for Address %lu\n",
             static_cast<unsigned long>(m_ShortAddress) + 1);
    ReportAssert(kModule, __LINE__);
    m_State = kStateFinished;
    return false;
}

void COperation::ReportEvent(uint32_t code, uint16_t parameter)
{
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pSubnet->ReportEvent(code, parameter);
}

void COperation::ReportNonCompliance()
{
    m_bNonCompliantSeen = 1;
    ReportEvent(kEventNonCompliance, DestinationParameter());
}

// ---- Replies ----------------------------------------------------------------------------------

bool COperation::CheckReply(bool strict, uint32_t n)
{
    const uint32_t reply = GetReply(n);
    if (reply > kReplyFailed) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (reply <= 0xFF)
        return true;
    if (reply == kReplyMissing) {
        const uint32_t line = m_pSubnet != nullptr ? m_pSubnet->GetLineId() + 1 : 0;
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "%u CheckReply:Got Abnormal QueryNot\n", static_cast<unsigned>(line));
    }
    if (!Retry(m_State, kStateFinished, kRetryLimit))
        return false;

    if (reply == kReplyNone) {
        if (m_pDevice == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        if (strict) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "[1] %s status set to NSNonCompliant(DALI COMPLIANCE)",
                     m_pDevice->GetNameAtAddress().c_str());
            m_pDevice->SetNodeStatus(kStatusNonCompliant, 2);
            ReportNonCompliance();
        } else {
            m_bGoneMissing = 1;
            // Marks the device missing unless its partner is under test; true when newly marked.
            if (!m_pDevice->IsBuddyUnderTest())
                return false;
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                     "\x1b" "31mCOperationDiscover::CheckReply() device at address %u has gone missing",
                     static_cast<unsigned>(m_Destination / 2 + 1));
            ReportEvent(kEventNoReply, DestinationParameter());
        }
    } else if (reply == kReplyCollision) {
        ReportEvent(kEventMultiReply, DestinationParameter());
        m_Result = kResultMismatch;
    }
    return false;
}

uint32_t COperation::CheckReplies(bool acceptNoReply, uint32_t n)
{
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return kReplyMissing;
    }
    const uint32_t reply = m_pSubnet->FindFailedReply(n);
    if (reply <= 0xFF || (reply == kReplyNone && acceptNoReply) || reply >= kReplyMissing)
        return reply;
    if (!Retry(m_State, kStateFinished, kRetryLimit))
        return kReplyRetrying;
    m_Result = kResultMismatch;
    ReportEvent(reply == kReplyNone ? kEventNoReply : kEventMultiReply, DestinationParameter());
    return reply;
}

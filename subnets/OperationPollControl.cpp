// COperationPollControl: the checksum, memory byte and load-check polls of a
// control device.
#include "subnets/OperationPollControl.h"

#include "devices/BaseDaliDE.h"
#include "foundation/Diagnostics.h"

namespace {

// The maker's commands to its control devices (sent with the 0x08 flag).
constexpr uint8_t kQueryChecksum = 156;
constexpr uint8_t kReadE2 = 154;
constexpr uint8_t kQueryVersionNumber = 151;
constexpr uint8_t kQueryActualLevel = 160;

// Cleared when a polled byte matches: the device answers as designed.
constexpr uint32_t kStatusPollMismatch = 0x0C;

} // namespace

COperationPollControl::COperationPollControl(CBaseDaliDE* device, IDaliSubnet* subnet) : COperation(device, subnet)
{
    if (device == nullptr) {
        ReportAssert("OperationPollControl", __LINE__);
        return;
    }
    // The device's rotating index restarts when it is at or past the image's end.
    m_PollAddress = device->NextPollIndex(device->GetFieldLength(CBaseDaliDE::kE2Field));
    if (!IsFinished())
        m_State = device->IsVersion4OrLater() ? kStateChecksum : kStateMemoryByte;
    DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "\x1b" "37mCOperationPollControl::COperationPollControl() address %u, E2 address %u",
             static_cast<unsigned>(m_ShortAddress) + 1, static_cast<unsigned>(m_PollAddress) + 1);
}

uint32_t COperationPollControl::CreateTransaction()
{
    // Without its device the operation ends with its result: answering "running"
    // with no frame queued would have the engine ask again for ever.
    if (!ValidateDevice())
        return m_Result;
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "@COperationPollControl State: %u m_Destination: %u, m_PollAddress %u",
             static_cast<unsigned>(m_State), static_cast<unsigned>(m_Destination), static_cast<unsigned>(m_PollAddress));
    switch (m_State) {
    case kStateChecksum:
        SendFrame(kFlagsOwnQuery, m_Destination, kQueryChecksum);
        return kResultRunning;
    case kStateMemoryByte:
        ReadDeviceMemory(m_Destination, m_PollAddress, 1, kReadE2, false);
        return kResultRunning;
    case kStateLoadCheck:
        SendFrame(kFlagsQuery, m_Destination, kQueryVersionNumber);
        return kResultRunning;
    case kStateActualLevel:
        SendFrame(kFlagsQuery, m_Destination, kQueryActualLevel);
        return kResultRunning;
    default:
        return m_Result;
    }
}

bool COperationPollControl::EndForPendingWrite(const char* log)
{
    if (!m_pDevice->QueueWriteIfChanged())
        return false;
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "%s", log);
    m_State = kStateFinished;
    return true;
}

void COperationPollControl::HandleTransaction(uint32_t /*reply*/)
{
    if (!ValidateDevice())
        return;
    const uint32_t reply = GetReply(0);
    switch (m_State) {
    case kStateChecksum: {
        if (!CheckReply(false, 0))
            return;
        const uint8_t checksum = m_pDevice->GetFieldChecksum(CBaseDaliDE::kE2Field);
        if (reply == checksum) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "COperationPollControl::HandleTransaction() address %u checksum match %u",
                     static_cast<unsigned>(m_ShortAddress) + 1, static_cast<unsigned>(checksum));
            SetState(kStateMemoryByte);
            return;
        }
        if (EndForPendingWrite("Poll CSum: Bailing out as a write is pending\n"))
            return;
        if (!Retry(kStateChecksum, kStateFinished, kRetryLimit))
            return;
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                 "COperationPollControl::HandleTransaction() address %u checksum mismatch returned %u calculated %u",
                 static_cast<unsigned>(m_ShortAddress) + 1, static_cast<unsigned>(reply),
                 static_cast<unsigned>(checksum));
        ReportEvent(kEventChecksumMismatch, DestinationParameter());
        m_Result = kResultMismatch;
        return;
    }
    case kStateMemoryByte: {
        if (!CheckReply(false, 0))
            return;
        const uint8_t stored = m_pDevice->GetDataByte(m_PollAddress);
        if (reply == stored) {
            m_pDevice->ClearNodeStatus(kStatusPollMismatch, 2);
            // Every sixteenth address also looks for a load at this address.
            if (m_PollAddress % 16 == 0)
                SetState(kStateLoadCheck);
            else
                m_State = kStateFinished;
            return;
        }
        if (EndForPendingWrite("Poll E2: Bailing out as a write is pending"))
            return;
        if (!Retry(kStateMemoryByte, kStateFinished, kRetryLimit))
            return;
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "E2 mismatch @ %u returned = %u stored = %u",
                 static_cast<unsigned>(m_ShortAddress) + 1, static_cast<unsigned>(reply),
                 static_cast<unsigned>(stored));
        ReportEvent(kEventE2Mismatch, DestinationParameter());
        m_Result = kResultMismatch;
        return;
    }
    case kStateLoadCheck:
        // A backward frame (or several) answers only when a load shares the
        // address; no slot or a failed transaction says nothing about it.
        if (reply <= 0xFF || reply == kReplyCollision) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "Found Load at control address @ %u\n",
                     static_cast<unsigned>(m_ShortAddress) + 1);
            ReportEvent(kEventLoadAtControlAddress, DestinationParameter());
            m_Result = kResultMismatch;
        }
        m_State = kStateFinished;
        return;
    case kStateActualLevel:
        if (!CheckReply(false, 0))
            return;
        m_pDevice->StorePollReply(kQueryActualLevel, reply);
        m_State = kStateFinished;
        return;
    default:
        m_State = kStateFinished;
        return;
    }
}

// COperationWriteMap: the unlock, write and lock of the ballast's map bank.
#include "subnets/OperationWriteMap.h"

#include "devices/BaseDaliDE.h"
#include "devices/TarqLoadDE.h"
#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "OperationWriteMapData";

constexpr uint8_t kAddressDtr = 0xA3;
constexpr uint8_t kAddressDtr1 = 0xC3;
// WRITE MEMORY LOCATION with its read-back: the gear answers the byte it stored.
constexpr uint8_t kAddressWriteMemory = 0xC7;
constexpr uint8_t kEnableWriteMemory = 129;
// The bank's lock byte: 0x55 opens it, anything else closes it.
constexpr uint8_t kLockByteOffset = 2;
constexpr uint8_t kUnlock = 0x55;
constexpr uint8_t kLock = 0xFF;

} // namespace

// Without a device the operation starts out finished, a state that matches none of the three
// working steps in the switches below.
COperationWriteMap::COperationWriteMap(CBaseDaliDE* device, IDaliSubnet* subnet) : COperation(device, subnet)
{
    DIAG_LOG(DF_SUBNETS, DL_INFO, 0, "COperationWriteMap::COperationWriteMap()");
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
    }
}

// The prefix is sent anew for each step because the offset changes: 2 for the lock byte, 3 for the
// data. For the map address 0x203 the bank put in DTR1 is 0x203 >> 8 = 2.
void COperationWriteMap::SendWritePrefix(uint8_t offset)
{
    SendFrame(kFlagsTwice, kAddressDtr, offset);
    SendFrame(kFlagsTwice, kAddressDtr1, (m_MapAddress >> 8) & 0xFF);
    SendFrame(kFlagsTwice, m_Destination, kEnableWriteMemory);
}

uint32_t COperationWriteMap::CreateTransaction()
{
    if (!ValidateDevice())
        return m_Result;
    switch (m_State) {
    case kStateUnlock:
        SendWritePrefix(kLockByteOffset);
        SendFrame(kFlagsQuery, kAddressWriteMemory, kUnlock);
        return kResultRunning;
    case kStateWrite:
        SendWritePrefix(m_MapAddress & 0xFF);
        SendFrame(kFlagsQuery, kAddressWriteMemory, m_Data[0]);
        // This byte needs no prefix of its own: the gear moves DTR on by one after each memory
        // write, so the first byte lands at offset 3 and this one at 4.
        SendFrame(kFlagsQuery, kAddressWriteMemory, m_Data[1]);
        return kResultRunning;
    case kStateLock:
        SendWritePrefix(kLockByteOffset);
        SendFrame(kFlagsQuery, kAddressWriteMemory, kLock);
        return kResultRunning;
    default:
        return m_Result;
    }
}

// Call this before the state moves on, as the log line prints m_State to show which step failed.
// The short address is printed counted from one.
void COperationWriteMap::ReportFailure()
{
    DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
             "\x1b" "31mCOperationWriteMap::HandleTransaction() map writing failed @ %u state %u",
             static_cast<unsigned>(m_ShortAddress) + 1, static_cast<unsigned>(m_State));
    ReportEvent(kEventMapWriteFailed, DestinationParameter());
}

void COperationWriteMap::HandleTransaction(uint32_t /*reply*/)
{
    if (!ValidateDevice())
        return;
    switch (m_State) {
    case kStateUnlock:
        // Replies are numbered by query frame, so the three prefix frames take no index.
        if (GetReply(0) == kUnlock) {
            SetState(kStateWrite);
            return;
        }
        // A bank that stays locked takes no map.
        ReportFailure();
        m_State = kStateFinished;
        return;
    case kStateWrite:
        // The load's copy of the map changes only when both bytes read back as written; a
        // half-stored pair leaves it as it was.
        if (GetReply(0) == m_Data[0] && GetReply(1) == m_Data[1]) {
            if (auto* load = dynamic_cast<CTarqLoadDE*>(m_pDevice))
                load->StoreMap(m_Data[0], m_Data[1]);
            else
                ReportAssert(kModule, __LINE__);
        } else {
            ReportFailure();
        }
        // The bank is locked again whatever the write did.
        SetState(kStateLock);
        return;
    case kStateLock:
        // A missing lock confirmation raises the same event even when the map itself was stored,
        // and the operation ends either way.
        if (GetReply(0) != kLock)
            ReportFailure();
        m_State = kStateFinished;
        return;
    default:
        m_State = kStateFinished;
        return;
    }
}

#include "system/EthMsgBuffs.h"

#include <cstring>

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "EthMsgBuffs";
}

CTxdMessageEntry::CTxdMessageEntry(const UdpPrefix& prefix, uint32_t length, const uint8_t* message,
                                   const CDestination& destination, uint32_t timeout)
    : CBufferEntry(prefix, timeout), m_Length(length), m_Destination(destination)
{
    if (message == nullptr || length == 0) {
        ReportAssert(kModule, __LINE__);
        m_Length = 0;
        return;
    }
    m_pMessage = std::make_unique<uint8_t[]>(length);
    std::memcpy(m_pMessage.get(), message, length);
}

CTxdMessageEntry::~CTxdMessageEntry() = default;

void CTxdMessageEntry::Trace() const
{
    DIAG_LOG(DF_TRANSPORT, DL_DETAIL, 0, "CTxdMessageEntry - this: 0x%08x - SN:%04u\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), static_cast<unsigned>(m_Prefix.GetSeqNum()));
}

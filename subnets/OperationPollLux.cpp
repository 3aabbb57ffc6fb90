// COperationPollLux: the light-sensor poll of a panel.
#include "subnets/OperationPollLux.h"

#include "devices/BaseDaliDE.h"

namespace {

constexpr uint8_t kQueryActualLevel = 160;

} // namespace

COperationPollLux::COperationPollLux(CBaseDaliDE* device, IDaliSubnet* subnet) : COperation(device, subnet) {}

uint32_t COperationPollLux::CreateTransaction()
{
    // Without its device the operation ends (a "running" answer without a frame would be asked again for ever).
    if (!ValidateDevice())
        return m_Result;
    if (m_State != kStateQuery)
        return m_Result;
    SendFrame(kFlagsQuery, m_Destination, kQueryActualLevel);
    return kResultRunning;
}

void COperationPollLux::HandleTransaction(uint32_t /*reply*/)
{
    if (!ValidateDevice())
        return;
    if (m_State == kStateQuery) {
        if (!CheckReply(false, 0))
            return;
        m_pDevice->StorePollReply(kQueryActualLevel, GetReply(0));
    }
    m_State = kStateFinished;
}

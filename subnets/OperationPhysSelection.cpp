// COperationPhysSelection: enter, look for the selected device, leave.
#include "subnets/OperationPhysSelection.h"

#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "OperationPhysSelection";

constexpr uint8_t kBroadcastCommand = 0xFF;
constexpr uint8_t kBroadcastArc = 0xFE;
constexpr uint8_t kAddressTerminate = 0xA1;
constexpr uint8_t kAddressInitialise = 0xA5;
constexpr uint8_t kAddressPhysicalSelection = 0xBD;
constexpr uint8_t kAddressQueryShort = 0xBB;

constexpr uint8_t kStoreActualLevelInDtr = 33;
constexpr uint8_t kStoreDtrAsScene15 = 79;
constexpr uint8_t kGoToScene15 = 31;
// The common level the line shows while the installer looks for the lamp.
constexpr uint8_t kSelectionLevel = 146;

} // namespace

COperationPhysSelection::COperationPhysSelection(IDaliSubnet* subnet, uint32_t startState)
    : COperation(nullptr, subnet)
{
    if (subnet == nullptr)
        return;
    if (startState < kStateEnter || startState > kStateLeave) {
        ReportAssert(kModule, __LINE__);
        m_State = kStateFinished;
        return;
    }
    m_State = startState;
}

uint32_t COperationPhysSelection::CreateTransaction()
{
    switch (m_State) {
    case kStateEnter:
        // STORE ACTUAL LEVEL IN DTR is a configuration command: gear ignores
        // it unless it comes twice.
        SendFrame(kFlagsTwice, kBroadcastCommand, kStoreActualLevelInDtr);
        SendFrame(kFlagsTwice, kBroadcastCommand, kStoreDtrAsScene15);
        SendFrame(kFlagsForward, kBroadcastArc, kSelectionLevel);
        SendFrame(kFlagsTwice, kAddressInitialise, 0);
        SendFrame(kFlagsForward, kAddressPhysicalSelection, 0);
        break;
    case kStateLook:
        SendFrame(kFlagsQuery, kAddressQueryShort, 0);
        break;
    case kStateLeave:
        SendFrame(kFlagsForward, kAddressTerminate, 0);
        SendFrame(kFlagsForward, kBroadcastCommand, kGoToScene15);
        break;
    default:
        return m_Result;
    }
    return kResultRunning;
}

void COperationPhysSelection::HandleTransaction(uint32_t reply)
{
    if (m_State != kStateLook) {
        m_State = kStateFinished;
        return;
    }
    // No reply: nobody has been selected yet; the next tick asks again.
    if (reply >= kReplyNone) {
        m_State = kStateFinished;
        return;
    }
    if (m_pSubnet != nullptr)
        m_pSubnet->PhysicalSelectionFound(static_cast<uint8_t>(reply / 2));
    m_State = kStateLeave;
}

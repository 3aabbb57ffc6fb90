// COperationDeleteAction: the device's configuration leaves the line, then its node.
#include "subnets/OperationDeleteAction.h"

#include "devices/BaseDaliDE.h"
#include "devices/DaliSubnetInterface.h"
#include "model/XNode.h"

namespace {

// The EnOcean switch: its gateway forgets it on a RESET.
constexpr uint32_t kSwitchKind = 155;
constexpr uint8_t kReset = 32;
constexpr uint8_t kAddressDtr = 0xA3;
constexpr uint8_t kNoShortAddress = 255;
constexpr uint8_t kStoreDtrAsShortAddress = 128;
// The reason the device's own children are deleted with.
constexpr uint32_t kDeleteReason = 6;

} // namespace

COperationDeleteAction::COperationDeleteAction(CBaseDaliDE* device, IDaliSubnet* subnet) : COperation(device, subnet)
{
    if (!IsFinished() && device != nullptr)
        m_State = device->GetSubFamily() == kSwitchKind ? kStateReset : kStateRemoveAddress;
}

uint32_t COperationDeleteAction::CreateTransaction()
{
    // Without its device the operation ends (a "running" answer without a frame would be asked again for ever).
    if (!ValidateDevice())
        return m_Result;
    switch (m_State) {
    case kStateReset:
        SendFrame(kFlagsTwice, m_Destination, kReset);
        return kResultRunning;
    case kStateRemoveAddress:
        SendFrame(kFlagsForward, kAddressDtr, kNoShortAddress);
        SendFrame(kFlagsTwice, m_Destination, kStoreDtrAsShortAddress);
        return kResultRunning;
    default:
        return m_Result;
    }
}

void COperationDeleteAction::HandleTransaction(uint32_t /*reply*/)
{
    m_State = kStateFinished;
    if (!ValidateDevice())
        return;
    CXNode* child = m_pSubnet->GetLineChild(m_ShortAddress);
    if (child == nullptr)
        return;
    child->DeleteChildren(kDeleteReason);
    CXNode* removed = m_pSubnet->RemoveLineChild(m_ShortAddress);
    if (removed == nullptr)
        return;
    // The node that goes may own this operation: it lets go of it first, so
    // that destroying the node does not destroy the operation under our feet.
    auto* device = dynamic_cast<CBaseDaliDE*>(removed);
    const bool ownsThis = device != nullptr && device->GetOperation() == this;
    if (ownsThis)
        device->ReleaseOperation();
    delete removed;
    if (ownsThis)
        delete this;
}

// CDaliSubnet: what the operations ask of their line, and the device
// operations the line makes when a device asks for one.
#include "subnets/DaliSubnet.h"

#include "devices/BaseDaliDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "subnets/OperationDeleteAction.h"
#include "subnets/OperationPollControl.h"
#include "subnets/OperationPollLux.h"
#include "subnets/OperationRead.h"
#include "subnets/OperationWrite.h"
#include "subnets/OperationWriteMap.h"

namespace {

constexpr const char* kModule = "DaliSubnet_ops";

} // namespace

COperation* CDaliSubnet::CreateOperation(const OperationRequest& request, CBaseDaliDE& device)
{
    switch (request.kind) {
    case OperationKind::PollControl:
        return new COperationPollControl(&device, this);
    case OperationKind::DeleteAction:
        return new COperationDeleteAction(&device, this);
    case OperationKind::PollLux:
        return new COperationPollLux(&device, this);
    case OperationKind::Read:
        return new COperationRead(&device, this, request.start, request.length, request.readKind);
    case OperationKind::Write:
        return new COperationWrite(&device, this);
    case OperationKind::WriteMap:
        return new COperationWriteMap(&device, this);
    }
    ReportAssert(kModule, __LINE__);
    return nullptr;
}

uint32_t CDaliSubnet::GetLineSystemSize() const
{
    return GetSystemSize();
}

CXNode* CDaliSubnet::GetLineChild(uint8_t address) const
{
    return GetChildNode(address);
}

uint32_t CDaliSubnet::GetLineId() const
{
    return GetID();
}

void CDaliSubnet::SwapLineChildIds(uint32_t a, uint32_t b, uint32_t c)
{
    // The parent's swap: the line's own override would move the devices again.
    // It re-parents devices, whose parents readers find under the global lock;
    // the bus's replies come in under the line's lock alone, after which the
    // global one may not be taken, so the swap waits for the line's next round.
    if (!GetGlobalLock().IsHeldByCurrentThread() && PostCall([this, a, b, c] { CXSubNet::SwapNodeIDs(a, b, c); }))
        return;
    CCSLockGuard system(&GetGlobalLock(), "CDaliSubnet::SwapLineChildIds");
    CCSLockGuard node(GetLock(), "CDaliSubnet::SwapLineChildIds");
    CXSubNet::SwapNodeIDs(a, b, c);
}

CXNode* CDaliSubnet::RemoveLineChild(uint8_t address)
{
    if (GetChildNode(address) == nullptr)
        return nullptr;
    // Work queued for the address has nobody to do it any more.
    uint16_t kept = 0;
    for (uint16_t i = 0; i < m_PendingCount; ++i)
        if (m_Pending[i].address != address)
            m_Pending[kept++] = m_Pending[i];
    m_PendingCount = kept;
    // The transaction just handled was the device's last.
    if (m_CurrentAddress == address)
        m_CurrentAddress = kNoAddress;
    ForgetFadeRequest(address);
    return RemoveSubNodeUsingNodeID(address, true);
}

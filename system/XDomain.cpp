#include "system/XDomain.h"

#include <cstring>
#include <memory>

#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/SysXMessageWrapper.h"

namespace {
constexpr const char* kModule = "XDomain.cpp";
constexpr size_t kRouterBlock = 1116;

// Byte offsets of the words used here, within the discovery record.
constexpr unsigned kDiscoFlagsOffset = 8;
constexpr unsigned kSerialOffset = 32;
constexpr unsigned kAddressOffset = 44;
constexpr unsigned kClusterMaskOffset = 52;
constexpr unsigned kRouterMemberOffset = 236;
constexpr uint32_t kVirtualRouterBit = 0x2;
} // namespace

CXDomain::CXDomain(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXQueue(productId, id, productInfo, kQueueSize)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kRouterBlock>>(this, &kXDomainLayout));
    SetChildList(std::make_unique<CNodeVector>());
    SetSerialNumber(kUnsetSerial);
}

CXDomain::~CXDomain()
{
    KillThreadAndEvents();
}

uint32_t CXDomain::DiscoWord(unsigned offset) const
{
    const NodeData* data = GetNodeData();
    const uint8_t* record = data != nullptr ? data->GetFieldData(kDiscoField) : nullptr;
    if (record == nullptr || offset + 4 > data->GetFieldLength(kDiscoField)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    NetU32 word;
    std::memcpy(&word, record + offset, sizeof word);
    return word.Get();
}

void CXDomain::SetDiscoWord(unsigned offset, uint32_t value)
{
    NodeData* data = GetNodeData();
    uint8_t* record = data != nullptr ? data->GetFieldData(kDiscoField) : nullptr;
    if (record == nullptr || offset + 4 > data->GetFieldLength(kDiscoField)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const NetU32 word(value);
    std::memcpy(record + offset, &word, sizeof word);
}

uint32_t CXDomain::GetAddress() const
{
    return DiscoWord(kAddressOffset);
}

IPv4 CXDomain::GetIPv4() const
{
    return IPv4(DiscoWord(kAddressOffset));
}

void CXDomain::SetIPv4(IPv4 address)
{
    SetDiscoWord(kAddressOffset, address.Get());
}

IPv4 CXDomain::GetClusterMask() const
{
    return IPv4(DiscoWord(kClusterMaskOffset));
}

void CXDomain::SetClusterMask(IPv4 mask)
{
    SetDiscoWord(kClusterMaskOffset, mask.Get());
}

IPv4 CXDomain::GetNetworkAddress() const
{
    return IPv4(GetIPv4().Get() & GetClusterMask().Get());
}

uint32_t CXDomain::GetDiscoFlags() const
{
    return DiscoWord(kDiscoFlagsOffset);
}

void CXDomain::SetDiscoFlags(uint32_t flags)
{
    SetDiscoWord(kDiscoFlagsOffset, flags);
}

uint32_t CXDomain::GetSerialNumber() const
{
    return DiscoWord(kSerialOffset);
}

void CXDomain::SetSerialNumber(uint32_t serial)
{
    SetDiscoWord(kSerialOffset, serial);
}

uint32_t CXDomain::GetRouterMemberId() const
{
    const uint32_t id = DiscoWord(kRouterMemberOffset);
    return id == 0 || id == kUnsetSerial ? GetSerialNumber() : id;
}

void CXDomain::SetRouterMemberId(uint32_t id)
{
    SetDiscoWord(kRouterMemberOffset, id);
}

bool CXDomain::IsVirtualRouter() const
{
    return (GetDiscoFlags() & kVirtualRouterBit) != 0;
}

void CXDomain::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    CXParent::MessageIn(msg, replyBuffer);
}

CXParent* CXDomain::ContainerAt(uint32_t id) const
{
    return dynamic_cast<CXParent*>(GetChild(id));
}

CXParent* CXDomain::GetGroupsContainer() const
{
    return ContainerAt(kGroupsId);
}

CXParent* CXDomain::GetConditionsContainer() const
{
    return ContainerAt(kConditionsId);
}

bool CXDomain::HoldsGroup(uint32_t group) const
{
    const CXParent* groups = GetGroupsContainer();
    return groups != nullptr && groups->GetChild(group) != nullptr;
}

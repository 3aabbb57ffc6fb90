#include "subnets/DaliSubnet.h"

// Skeleton: the bodies follow.
CXNode* CDaliSubnet::HandleNewDevice(const FindRecord&, const CProductId&, bool) { return nullptr; }
uint8_t CDaliSubnet::AllocateAddressForDevice(const FindRequest&) { return 255; }
uint8_t CDaliSubnet::FindMissingByRandomAddress(uint32_t, uint32_t, uint8_t) const { return 255; }
uint8_t CDaliSubnet::FindSingleMissingOfKind(uint32_t) const { return 255; }
bool CDaliSubnet::FindFreeAddress(uint32_t& address, uint32_t mode) { return CXSubNet::FindFreeAddress(address, mode); }
void CDaliSubnet::SwapNodeIDs(uint32_t first, uint32_t second, uint32_t flags) { CXSubNet::SwapNodeIDs(first, second, flags); }
bool CDaliSubnet::AreScenePanelKinds(const CProductId&, const CProductId&) { return false; }
void CDaliSubnet::ReportDeviceEvent(uint32_t code, uint8_t shortAddress)
{
    ReportEvent(code, static_cast<uint16_t>(uint32_t{shortAddress} << 9 | 0x100));
}

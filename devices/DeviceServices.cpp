#include "devices/DeviceServices.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/Device.h"
#include "devices/KeyBase.h"
#include "foundation/CSLockGuard.h"
#include "model/DaliRandomAddress.h"
#include "model/XNode.h"
#include "system/42xSysXRoot.h"

namespace {

constexpr uint32_t kNoRandomAddress = 0xFFFFFFFF;
// The 24 bits all ones: gear whose random address was never set (nor derived
// from a unique id), which must not pair two unknown loads as the same gear.
constexpr uint32_t kUnsetRandomAddress = 0xFFFFFF;
// A key whose node-status bit 0 is set does not count for its device.
constexpr uint32_t kKeyLeftOut = 0x1;

bool RandomAddressOfDaliDevice(const CXNode& node, uint32_t& address)
{
    const auto* device = dynamic_cast<const CBaseDaliDE*>(&node);
    if (device == nullptr)
        return false;
    const uint32_t value = device->GetRandomAddress();
    if (value == kNoRandomAddress || value == kUnsetRandomAddress)
        return false;
    address = value;
    return true;
}

// The distinct input condition types of the device's keys, in key order.
void KeyConditionTypesOfDevice(const CXNode* node, std::vector<uint32_t>& types)
{
    const auto* device = dynamic_cast<const CDevice*>(node);
    if (device == nullptr)
        return;
    std::vector<CXNode*> children;
    {
        CCSLockGuard guard(device->GetLock(), "CXNode::CollectDiagnostics");
        device->GetChildren(children);
    }
    for (const CXNode* child : children) {
        const auto* key = dynamic_cast<const CKeyBase*>(child);
        if (key == nullptr || (key->GetNodeStatus() & kKeyLeftOut) != 0)
            continue;
        uint32_t group = 0;
        const uint32_t type = key->GetInputConditionType(group);
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    }
}

} // namespace

void InstallDeviceServices()
{
    // The devices of a 4.2x design name their groups through their router's table.
    SetLegacyGroupIdLookup(&LookUpLegacyGroupId);
    SetRandomAddressQuery(&RandomAddressOfDaliDevice);
    SetKeyConditionTypesQuery(&KeyConditionTypesOfDevice);
}

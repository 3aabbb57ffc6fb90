#include "devices/DeviceServices.h"

#include <cstdint>

#include "devices/BaseDaliDE.h"
#include "model/DaliRandomAddress.h"
#include "model/XNode.h"
#include "system/42xSysXRoot.h"

namespace {

constexpr uint32_t kNoRandomAddress = 0xFFFFFFFF;
// The 24 bits all ones: gear whose random address was never set (nor derived
// from a unique id), which must not pair two unknown loads as the same gear.
constexpr uint32_t kUnsetRandomAddress = 0xFFFFFF;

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

} // namespace

void InstallDeviceServices()
{
    // The devices of a 4.2x design name their groups through their router's table.
    SetLegacyGroupIdLookup(&LookUpLegacyGroupId);
    SetRandomAddressQuery(&RandomAddressOfDaliDevice);
}

#include "model/DaliDeviceTypeNames.h"

#include "foundation/tables/TableCheck.h"

constexpr const char* kDaliDeviceTypeNames[kDaliDeviceTypeCount] = TABLE_ROWS(kDaliDeviceTypeNames,
    "Standard Device",                         // 0, IEC 62386-201 (fluorescent lamps)
    "Device For Emergency Lighting",           // 1, -202
    "Device For HID Lamps",                    // 2, -203
    "Device For Low Voltage Halogen Lamps",    // 3, -204
    "Device For Dimming Of Incandescent Lamps", // 4, -205
    "Converter",                               // 5, -206 (conversion into DC voltage)
    "LED",                                     // 6, -207
    "Relay",                                   // 7, -208 (switching function)
);

namespace {

// The bound comes from the header, so a missing row would be a null pointer.
constexpr bool EveryRowFilled()
{
    for (const char* name : kDaliDeviceTypeNames) {
        if (name == nullptr)
            return false;
    }
    return true;
}
static_assert(EveryRowFilled(), "one name per device type");

} // namespace

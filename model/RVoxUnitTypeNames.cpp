#include "model/RVoxUnitTypeNames.h"

#include "foundation/tables/TableCheck.h"

#include "model/sample/RVoxUnitModelNames.inc"

using namespace rvox_sample;

constexpr const char* kRVoxUnitTypeNames[kRVoxUnitTypeCount] = TABLE_ROWS(kRVoxUnitTypeNames,
    "No Device Present", // 0
    kUnit01,             // 1
    kUnit02,             // 2
    kUnit03,             // 3
    kUnit04,             // 4
    kUnit05,             // 5
    kUnit06,             // 6
    kUnit07,             // 7
    kUnit08,             // 8
    kUnit04,             // 9, same unit name as 4
    kUnit03,             // 10, same unit name as 3
    kUnit11,             // 11
    kUnit12,             // 12
    kUnit13,             // 13
    kUnit14,             // 14
    kUnit15,             // 15
    kUnit16,             // 16
    kUnit17,             // 17
    kUnit18,             // 18
    kUnit19,             // 19
    kUnit20,             // 20
    "Sine Wave Dimmer",  // 21
    kUnit22,             // 22
    "SCR Dimmer",        // 23
    "Output",            // 24
    "Transistor Dimmer", // 25
    "Feedback",          // 26
    "Relay",             // 27
    "Dimmer",            // 28
    kUnit29,             // 29
);

namespace {

// The bound comes from the header, so a missing row would be a null pointer.
constexpr bool EveryRowFilled()
{
    for (const char* name : kRVoxUnitTypeNames) {
        if (name == nullptr)
            return false;
    }
    return true;
}
static_assert(EveryRowFilled(), "one name per unit type");

} // namespace

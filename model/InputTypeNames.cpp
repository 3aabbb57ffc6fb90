/*
 * Holds the table of input type names and a bounds-checked lookup into it, with a compile-time
 * check that no name is missing.
 */
#include "model/InputTypeNames.h"

#include "foundation/tables/TableCheck.h"

constexpr const char* kInputTypeNames[kInputTypeCount] = TABLE_ROWS(kInputTypeNames,
    "Single Press",          // 0
    "Timed Press",           // 1
    "Toggle Block",          // 2
    "Toggle Solo",           // 3
    "Touch Dim Block",       // 4
    "Touch Dim Solo",        // 5
    "Modifier",              // 6
    "Edge Mode",             // 7
    "Slider",                // 8
    "Analogue Input",        // 9
    "Rotary",                // 10
    "PIR",                   // 11
    "Light Sensor",          // 12
    "Input Unit",            // 13
    "Corvantis",             // 14
    "Temperature Sensor",    // 15
    "Temperature Set Point", // 16
);

namespace {

// The bound comes from the header, so a missing row would be a null pointer.
constexpr bool EveryRowFilled()
{
    // Runs in the compiler only, through the static_assert below, so a gap stops the build.
    for (const char* name : kInputTypeNames) {
        if (name == nullptr)
            return false;
    }
    return true;
}
static_assert(EveryRowFilled(), "one name per input type");

} // namespace

const char* LookupInputTypeName(uint16_t inputType)
{
    // The bound is tested before the table is read: 16 gives "Temperature Set Point", 17 gives
    // "Unknown".
    return inputType < kInputTypeCount ? kInputTypeNames[inputType] : "Unknown";
}

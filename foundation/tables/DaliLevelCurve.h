#pragma once
// The logarithmic DALI dimming curve in both directions: light level (512
// units per percent, 51200 = 100 %) of each arc power level, and the arc level
// to send for each light level. Both are fixed before any thread starts.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kDaliArcLevelCount = 256;     // arc levels 0 to 255
constexpr size_t kDaliLightLevelCount = 51201; // light levels 0 to 51200
constexpr uint16_t kDaliFullLight = 51200;

// Entry n is the light level of arc level n. Entry 255 (the mask arc level)
// repeats 51200 so that any byte indexes the table; readers handle 255 first.
extern const std::array<uint16_t, kDaliArcLevelCount> kDaliLogCurve;

// Entry L is the smallest arc level (0 to 254) whose light level is at least L,
// so the gear never gives less light than asked for.
extern const std::array<uint8_t, kDaliLightLevelCount> kDaliArcLevelFromLight;

#pragma once
// Output levels to DALI arc power levels (0 to 254, 255 the mask that changes
// nothing), on the logarithmic curve of the DALI standard or linearly.
#include <array>
#include <cstdint>

#include "foundation/tables/DaliLevelCurve.h"

// 0 gives 0; 1 to 51200 the arc level of the curve (level x 254 / 51200 with
// linear); the special and mask levels 255. Any other value above 51200
// reports an assertion and is answered unchanged.
uint16_t LevelToArc(uint16_t level, bool linear);

// The light-to-arc table: for each level 0 to 51200 the smallest arc level
// whose light is at least that level. Built with the curve at compile time.
const std::array<uint8_t, kDaliLightLevelCount>& BuildLevelToArcTable();

// Entry L of kDaliArcLevelFromLight for a light level 0 to 51200. A level
// above 51200 is a special code that has no arc level of the curve: it is
// reported and gives 255, the mask arc level that changes nothing.
uint8_t ArcLevelFromLight(uint16_t level);

#pragma once
// Names of the unit types of the RVox serial dimming bus, 0 to 29, where 0 means
// that no unit is present. This is not the unit-type byte by which an RVox device
// finds its product information; nothing converts between the two numberings.
#include <cstddef>

constexpr size_t kRVoxUnitTypeCount = 30;

// Entry n names unit type n. Two pairs of unit types share a name (9 with 4, 10
// with 3); both rows of each pair stay, as a removal would shift every later type.
extern const char* const kRVoxUnitTypeNames[kRVoxUnitTypeCount];

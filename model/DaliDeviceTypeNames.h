#pragma once
// Names of the DALI device types, numbered as control gear answers QUERY DEVICE
// TYPE (IEC 62386, one part per type). Device type 8 (colour control) and above
// have no name here.
#include <cstddef>

constexpr size_t kDaliDeviceTypeCount = 8;

// Entry n names device type n.
extern const char* const kDaliDeviceTypeNames[kDaliDeviceTypeCount];

#pragma once
// The names of the time styles of schedule times, indexed by the style code.
#include <cstddef>

constexpr size_t kTimeStyleCount = 5;

// 0 "Clock", 1 "Before Sunrise", 2 "Before Sunset", 3 "After Sunrise", 4 "After Sunset".
extern const char* const kTimeStyleNames[kTimeStyleCount];

#pragma once
// The names of the address levels as the message trace prints them, indexed by
// the level (level 0 is the workgroup).
#include <cstddef>

constexpr size_t kSysXLevelNameCount = 6;

extern const char* const kSysXLevelNames[kSysXLevelNameCount];

// The name of a level; a level above 5 reports an assertion and is "Unknown".
const char* GetSysXLevelName(unsigned level);

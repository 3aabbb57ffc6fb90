#pragma once
// The states of the process-wide progress record and the names under which its
// log lines and the main frame's progress line show them.
#include <cstddef>
#include <cstdint>

enum ProgressState : uint8_t {
    PS_Idle = 0,
    PS_Start = 1,
    PS_LimitChanged = 2,
    PS_Increment = 3,
    PS_Finish = 4,
};

constexpr size_t kProgressStateCount = 5;

// Entry s names state s. The state is always one of the five: no range check.
extern const char* const kProgressStateNames[kProgressStateCount];

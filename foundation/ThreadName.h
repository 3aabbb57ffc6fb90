#pragma once
// Names a thread for the debugger (and the system's thread lists) right after it starts.
#include <cstdint>

void SetThreadName(uint32_t threadId, const char* name);

#pragma once
// Thread identities, thread names and sleeps.
#include <cstdint>
#include <string>

namespace platform {

// The kernel's id of the calling thread (never 0).
uint32_t CurrentThreadId();

// Names a thread of this process as a debugger and the system tools show it.
// Names are cut to the 15 characters the system keeps. False when the thread
// is not one of this process or the name could not be set.
bool NameThread(uint32_t threadId, const char* name);

// The name of a thread of this process, empty when it cannot be read.
std::string GetThreadName(uint32_t threadId);

void SleepMs(uint32_t milliseconds);

// Runs the calling thread at a scheduling priority given on the Windows scale
// (-15 idle, -2 lowest .. 2 highest, 15 time-critical): each step is five
// nice values, bounded to the system's range. 0 on success, else the error
// (raising a thread's priority takes a privilege an ordinary user lacks).
int SetCurrentThreadPriority(int32_t priority);
// The nice value the scale gives for a priority.
int NiceValueOfPriority(int32_t priority);

} // namespace platform

#pragma once
// What a thread of this process is doing, as /proc tells it. A test that wakes
// a thread waiting in a call waits for this first, so that the wake-up meets a
// thread that is really waiting; a thread found asleep for a moment elsewhere
// only makes the wake-up come early, which the call under test must handle too.
#include <sys/syscall.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ThreadProcFile(uint32_t threadId, const char* name)
{
    std::ifstream in("/proc/self/task/" + std::to_string(threadId) + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the thread sleeps in the kernel (on anything).
inline bool ThreadIsAsleep(uint32_t threadId)
{
    const std::string text = ThreadProcFile(threadId, "stat");
    // The state follows the command name, which is in brackets and may hold any character.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return false;
    const char state = text[close + 2];
    return state == 'S' || state == 'D';
}

// Whether the thread waits in the kernel for a lock (a mutex, a condition or an event).
inline bool ThreadWaitsOnALock(uint32_t threadId)
{
    const std::string text = ThreadProcFile(threadId, "syscall");
    return text.rfind(std::to_string(SYS_futex) + " ", 0) == 0 && ThreadIsAsleep(threadId);
}

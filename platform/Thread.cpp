/*
 * Wraps the Linux calls for thread ids, names, priorities and sleeping. Threads are known by
 * kernel id throughout: the same number picks the comm file under /proc and the target of
 * setpriority.
 */
#include "platform/Thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
constexpr size_t kMaxThreadName = 15;

std::string CommPath(uint32_t threadId)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", threadId);
    return path;
}
} // namespace

uint32_t CurrentThreadId()
{
    // Kept per thread, so only a thread's first call enters the kernel.
    thread_local const uint32_t id = static_cast<uint32_t>(gettid());
    return id;
}

bool NameThread(uint32_t threadId, const char* name)
{
    if (name == nullptr)
        return false;
    // pthread_setname_np refuses longer names instead of cutting them.
    const std::string cut(name, strnlen(name, kMaxThreadName));
    if (threadId == CurrentThreadId())
        return pthread_setname_np(pthread_self(), cut.c_str()) == 0;
    std::ofstream comm(CommPath(threadId));
    if (!comm)
        return false;
    comm << cut;
    // The write happens here, so a failure shows in the stream state returned next.
    comm.flush();
    return static_cast<bool>(comm);
}

std::string GetThreadName(uint32_t threadId)
{
    std::ifstream comm(CommPath(threadId));
    std::string name;
    std::getline(comm, name);
    return name;
}

int NiceValueOfPriority(int32_t priority)
{
    // Widened first, as negating or multiplying an extreme priority would overflow 32 bits.
    // Priority 2 gives -10; 15 gives -75, bounded to -20.
    const int64_t nice = -int64_t{priority} * 5;
    return static_cast<int>(std::clamp<int64_t>(nice, -20, 19));
}

int SetCurrentThreadPriority(int32_t priority)
{
    // Linux keeps a nice value per thread: the kernel's thread id names it.
    if (setpriority(PRIO_PROCESS, CurrentThreadId(), NiceValueOfPriority(priority)) != 0)
        return errno;
    return 0;
}

void SleepMs(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform

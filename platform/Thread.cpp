#include "platform/Thread.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pthread.h>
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
    thread_local const uint32_t id = static_cast<uint32_t>(gettid());
    return id;
}

bool NameThread(uint32_t threadId, const char* name)
{
    if (name == nullptr)
        return false;
    const std::string cut(name, strnlen(name, kMaxThreadName));
    if (threadId == CurrentThreadId())
        return pthread_setname_np(pthread_self(), cut.c_str()) == 0;
    std::ofstream comm(CommPath(threadId));
    if (!comm)
        return false;
    comm << cut;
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

void SleepMs(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform

#pragma once
// A recursive mutex that reports, as a Windows mutex does, whether a wait got it,
// timed out, found it abandoned by an owner thread that ended, or failed.
#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace platform {

enum class WaitResult { Acquired, Timeout, Abandoned, Failed };

// Aligned to a cache line: the lock word and the holder change together on every
// acquisition, and nothing else should share their line.
class alignas(64) RecursiveMutex {
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    // False when the mutex could not be created; every wait then fails.
    bool IsValid() const { return m_valid; }
    int CreateError() const { return m_createError; }

    // Waits up to timeoutMs for the mutex. Abandoned hands the ownership to the
    // caller with the mutex made consistent again, as Windows does. On Failed,
    // *error (when given) receives the system error code.
    WaitResult Wait(uint32_t timeoutMs, int* error = nullptr);

    // Releases one level of the calling thread's hold; false when it holds none.
    bool Release();

    bool IsHeldByCurrentThread() const;

private:
    void TakeOwnership();

    std::atomic<uint32_t> m_owner{0}; // thread id of the holder, 0 when free
    int m_depth = 0;                  // touched only by the holder
    pthread_mutex_t m_mutex;
    bool m_valid = false;
    int m_createError = 0;
};

} // namespace platform

#include "platform/RecursiveMutex.h"

#include <cerrno>
#include <ctime>

#include "platform/Thread.h"

namespace platform {

RecursiveMutex::RecursiveMutex()
{
    pthread_mutexattr_t attr;
    m_createError = pthread_mutexattr_init(&attr);
    if (m_createError != 0)
        return;
    // Robust, so that a holder that ends without releasing is reported as abandoned.
    m_createError = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (m_createError == 0)
        m_createError = pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    if (m_createError == 0)
        m_createError = pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    m_valid = m_createError == 0;
}

RecursiveMutex::~RecursiveMutex()
{
    if (m_valid)
        pthread_mutex_destroy(&m_mutex);
}

WaitResult RecursiveMutex::Wait(uint32_t timeoutMs, int* error)
{
    if (!m_valid) {
        if (error)
            *error = m_createError != 0 ? m_createError : EINVAL;
        return WaitResult::Failed;
    }
    // An uncontended lock is taken without reading the clock for a deadline.
    int rc = pthread_mutex_trylock(&m_mutex);
    if (rc == EBUSY) {
#if defined(__SANITIZE_THREAD__)
        // ThreadSanitizer does not know pthread_mutex_clocklock; the wall-clock wait it does know
        // is good enough for the sanitizer run.
        constexpr clockid_t kClock = CLOCK_REALTIME;
#else
        constexpr clockid_t kClock = CLOCK_MONOTONIC;
#endif
        timespec deadline{};
        clock_gettime(kClock, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
#if defined(__SANITIZE_THREAD__)
        rc = pthread_mutex_timedlock(&m_mutex, &deadline);
#else
        rc = pthread_mutex_clocklock(&m_mutex, kClock, &deadline);
#endif
    }
    switch (rc) {
    case 0:
        TakeOwnership();
        return WaitResult::Acquired;
    case ETIMEDOUT:
        return WaitResult::Timeout;
    case EOWNERDEAD:
        pthread_mutex_consistent(&m_mutex);
        // The dead holder's levels are gone with it: the caller holds it once.
        m_owner.store(0, std::memory_order_relaxed);
        TakeOwnership();
        return WaitResult::Abandoned;
    default:
        if (error)
            *error = rc;
        return WaitResult::Failed;
    }
}

void RecursiveMutex::TakeOwnership()
{
    const uint32_t self = CurrentThreadId();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
    } else {
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }
}

bool RecursiveMutex::IsHeldByCurrentThread() const
{
    return m_owner.load(std::memory_order_relaxed) == CurrentThreadId();
}

bool RecursiveMutex::Release()
{
    // Only the holder may release; asking the system to unlock for anyone else is an error there.
    if (!m_valid || !IsHeldByCurrentThread())
        return false;
    if (--m_depth == 0)
        m_owner.store(0, std::memory_order_relaxed);
    return pthread_mutex_unlock(&m_mutex) == 0;
}

} // namespace platform

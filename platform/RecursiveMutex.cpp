#include "platform/RecursiveMutex.h"

#include <cerrno>
#include <ctime>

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
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int rc = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline);
    switch (rc) {
    case 0:
        return WaitResult::Acquired;
    case ETIMEDOUT:
        return WaitResult::Timeout;
    case EOWNERDEAD:
        pthread_mutex_consistent(&m_mutex);
        return WaitResult::Abandoned;
    default:
        if (error)
            *error = rc;
        return WaitResult::Failed;
    }
}

bool RecursiveMutex::Release()
{
    return m_valid && pthread_mutex_unlock(&m_mutex) == 0;
}

} // namespace platform

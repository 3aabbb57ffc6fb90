#pragma once
// The lock of the global system lock, the application-root lock, the request
// queue lock and every node lock: recursive, with a label and a hint, waiting
// in steps and giving up (with a log line at every step) after a limit.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/CSLock.h"

namespace platform {
class RecursiveMutex;
}

class CExLock : public CCSLock {
public:
    static constexpr uint32_t kDefaultStepMs = 5000;
    static constexpr uint32_t kDefaultLimitMs = 60000;
    static constexpr size_t kLabelSize = 100;

    explicit CExLock(const char* name);
    ~CExLock() override;

    // The timeout argument is kept for callers' sake; the step rule always applies.
    bool Lock(const char* hint, int32_t timeout) override;
    bool Unlock() override;
    bool IsHeldByCurrentThread() const override;

    const char* GetLabel() const { return m_strLabel; }
    uint32_t GetInstanceNumber() const { return m_nInstance; }

    // The wait step and the limit after which Lock gives up (5000 and 60000 ms).
    // Tests shorten them; the destructor waits in the same steps.
    void SetWaitTimes(uint32_t stepMs, uint32_t limitMs);

private:
    void LogWaitLine(const char* what, uint32_t total, uint32_t result, const char* hint, bool withTotal);

    std::unique_ptr<platform::RecursiveMutex> m_pMutex;
    uint32_t m_nInstance = 0;
    char m_strLabel[kLabelSize] = {};
    uint32_t m_nStepMs = kDefaultStepMs;
    uint32_t m_nLimitMs = kDefaultLimitMs;
};

// The global system lock "m_csObjectRefs" as the floors below the node model
// reach it (the model keeps it); the start-up installs it. Null before.
void SetGlobalSystemLock(CExLock* lock);
CExLock* GetGlobalSystemLock();

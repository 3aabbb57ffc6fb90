#pragma once
// The lock base: a recursive lock that remembers its last acquirer and the hint
// (what the holder is doing), for the diagnostics of a lock that cannot be had.
#include <atomic>
#include <cstdint>
#include <string>

class CCSLock {
public:
    static constexpr size_t kHintSize = 100;

    CCSLock();
    virtual ~CCSLock();
    CCSLock(const CCSLock&) = delete;
    CCSLock& operator=(const CCSLock&) = delete;

    virtual bool Lock(const char* hint, int32_t timeout) = 0;
    virtual bool Unlock() = 0;
    // Whether the calling thread holds the lock now; cheap (no system call), so
    // that a debug check may ask it on every question to the user.
    virtual bool IsHeldByCurrentThread() const = 0;

    int32_t GetRecursionCount() const { return m_nRecursion.load(std::memory_order_relaxed); }
    uint32_t GetWhoHasLock() const { return m_WhoHasLock.load(std::memory_order_relaxed); }
    std::string GetLockHint() const;

protected:
    // The hint is read by waiting threads for their time-out lines while the
    // holder may replace it, so it is copied under a small guard of its own.
    void StoreHint(const char* hint);
    void ReadHint(char (&out)[kHintSize]) const;

    std::atomic<int32_t> m_nRecursion{0};
    std::atomic<uint32_t> m_WhoHasLock{0}; // last acquirer; not cleared on release
    uint32_t m_HintThread = 0;             // touched only by the holder
    char m_strLockHint[kHintSize] = {};

private:
    mutable std::atomic_flag m_hintGuard = ATOMIC_FLAG_INIT;
};

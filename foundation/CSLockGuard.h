#pragma once
// Holds a lock for a scope. Code that must let the lock go early calls Unlock
// itself and clears the guard's pointer (Release), so the guard does nothing at the end.
#include "foundation/CSLock.h"

class CCSLockGuard {
public:
    CCSLockGuard(CCSLock* lock, const char* hint) : m_pLock(lock)
    {
        if (m_pLock != nullptr)
            m_pLock->Lock(hint, -1);
    }
    ~CCSLockGuard()
    {
        if (m_pLock != nullptr)
            m_pLock->Unlock();
    }
    CCSLockGuard(const CCSLockGuard&) = delete;
    CCSLockGuard& operator=(const CCSLockGuard&) = delete;

    // Lets the lock go now; the end of the scope then does nothing.
    void Unlock()
    {
        if (m_pLock != nullptr)
            m_pLock->Unlock();
        m_pLock = nullptr;
    }
    // Forgets the lock without unlocking it (the caller has already let it go).
    void Release() { m_pLock = nullptr; }
    CCSLock* Get() const { return m_pLock; }

private:
    CCSLock* m_pLock;
};

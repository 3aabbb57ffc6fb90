#include "foundation/CSLock.h"

#include <cstring>

CCSLock::CCSLock() = default;

CCSLock::~CCSLock() = default;

void CCSLock::StoreHint(const char* hint)
{
    // Only the holder stores, so it may compare without the guard: the other
    // threads only read. Holders that pass the same hint again (the common
    // case: a queue taken by its producers in turn) then write nothing, and
    // the hint's memory is not pulled from core to core with the lock.
    const size_t length = strnlen(hint, kHintSize - 1);
    if (std::memcmp(m_strLockHint, hint, length) == 0 && m_strLockHint[length] == '\0')
        return;
    while (m_hintGuard.test_and_set(std::memory_order_acquire)) {
    }
    std::memcpy(m_strLockHint, hint, length);
    m_strLockHint[length] = '\0';
    m_hintGuard.clear(std::memory_order_release);
}

void CCSLock::ReadHint(char (&out)[kHintSize]) const
{
    while (m_hintGuard.test_and_set(std::memory_order_acquire)) {
    }
    std::memcpy(out, m_strLockHint, kHintSize);
    m_hintGuard.clear(std::memory_order_release);
}

std::string CCSLock::GetLockHint() const
{
    char hint[kHintSize];
    ReadHint(hint);
    return hint;
}

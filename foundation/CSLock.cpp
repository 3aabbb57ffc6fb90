#include "foundation/CSLock.h"

#include <cstring>

CCSLock::CCSLock() = default;

CCSLock::~CCSLock() = default;

void CCSLock::StoreHint(const char* hint)
{
    while (m_hintGuard.test_and_set(std::memory_order_acquire)) {
    }
    std::strncpy(m_strLockHint, hint, kHintSize - 1);
    m_strLockHint[kHintSize - 1] = '\0';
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

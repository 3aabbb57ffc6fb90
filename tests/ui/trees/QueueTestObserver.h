#pragma once
// The observer an update queue records for in its tests: its notify lock and
// the low pending codes the pump would read.
#include <cstdint>

#include "foundation/ExLock.h"
#include "foundation/Observer.h"

class QueueTestObserver : public CObserver {
public:
    void OnLanguageChange() override {}
    CExLock& NotifyLock() { return m_csNotify; }
    uint32_t PendingLow() const
    {
        uint32_t low = 0;
        uint32_t high = 0;
        GetPendingCodes(low, high);
        return low;
    }
};

#include "foundation/ExLock.h"

#include <atomic>

#include <cerrno>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "platform/RecursiveMutex.h"
#include "platform/Thread.h"
#include "platform/Tick.h"

namespace {
constexpr DiagnosticsFeatureWord kLockFeature = DF_SYSTEM | DSF_SYSTEM_LOCKS;
constexpr uint32_t kResultTimeout = 258;   // WAIT_TIMEOUT
constexpr uint32_t kResultAbandoned = 128; // WAIT_ABANDONED
constexpr int kDestructorRetries = 10;

std::atomic<uint32_t> g_instances{0};
} // namespace

CExLock::CExLock(const char* name)
{
    m_nInstance = g_instances.fetch_add(1, std::memory_order_relaxed);
    if (name == nullptr) {
        ReportAssert("CriticalSection.cpp", __LINE__);
        name = "name not set in constructor";
    }
    std::snprintf(m_strLabel, sizeof m_strLabel, "HM %s %d", name, static_cast<int>(m_nInstance));
    m_pMutex = std::make_unique<platform::RecursiveMutex>();
    if (!m_pMutex->IsValid()) {
        DIAG_LOG(kLockFeature, DL_ERROR, 0, "CreateMutex (%s). Failure - gle:%ld\n", m_strLabel,
                 static_cast<long>(m_pMutex->CreateError()));
    }
    char hint[kLabelSize + 16]; // cut to the hint's size when stored
    std::snprintf(hint, sizeof hint, "%s not set", m_strLabel);
    StoreHint(hint);
}

CExLock::~CExLock()
{
    if (!m_pMutex->IsValid())
        return;
    int error = 0;
    auto got = [&] {
        const platform::WaitResult r = m_pMutex->Wait(m_nStepMs, &error);
        return r == platform::WaitResult::Acquired || r == platform::WaitResult::Abandoned;
    };
    bool obtained = got();
    for (int ctr = 1; !obtained && ctr <= kDestructorRetries; ++ctr) {
        DIAG_LOG(kLockFeature, DL_ERROR, 0, "CExLock::~CExLock failed to obtain resource after 5 secs, ctr: %u, gle: %u",
                 static_cast<unsigned>(ctr), static_cast<unsigned>(error));
        obtained = got();
    }
    if (obtained) {
        // Let go of the wait's hold and of any the destroying thread still had.
        while (m_pMutex->IsHeldByCurrentThread())
            m_pMutex->Release();
    } else {
        // Another thread still holds the mutex and will release it: leave its
        // memory in place rather than free what that thread is about to touch.
        (void)m_pMutex.release();
    }
}

void CExLock::SetWaitTimes(uint32_t stepMs, uint32_t limitMs)
{
    m_nStepMs = stepMs;
    m_nLimitMs = limitMs;
}

void CExLock::LogWaitLine(const char* what, uint32_t total, uint32_t result, const char* hint, bool withTotal)
{
    if (!DiagShouldLog(kLockFeature, DL_ERROR))
        return;
    char holderHint[kHintSize];
    ReadHint(holderHint);
    const unsigned caller = platform::CurrentThreadId();
    const unsigned holder = m_WhoHasLock.load(std::memory_order_relaxed);
    if (withTotal)
        DiagLog(kLockFeature, DL_ERROR, 0,
                             "Lock: %s(%u ms) - %s result:%u [Calling ThreadId: %u pstrHint: %s] [m_WhoHasLock: %u "
                             "m_strLockHint: %s]",
                             what, total, m_strLabel, result, caller, hint, holder, holderHint);
    else
        DiagLog(kLockFeature, DL_ERROR, 0,
                             "Lock: %s - %s result:%u [Calling ThreadId: %u pstrHint: %s] [m_WhoHasLock: %u "
                             "m_strLockHint: %s]",
                             what, m_strLabel, result, caller, hint, holder, holderHint);
}

bool CExLock::Lock(const char* hint, int32_t /*timeout*/)
{
    if (hint == nullptr) {
        ReportAssert("CriticalSection.cpp", __LINE__);
        hint = "CS Hint not set";
    }
    const uint32_t self = platform::CurrentThreadId();
    uint32_t total = 0;
    for (;;) {
        int error = 0;
        const platform::WaitResult result = m_pMutex->Wait(m_nStepMs, &error);
        switch (result) {
        case platform::WaitResult::Acquired:
            if (m_WhoHasLock.load(std::memory_order_relaxed) != self)
                m_WhoHasLock.store(self, std::memory_order_relaxed);
            // A nested acquisition keeps the hint of the outermost one.
            if (self != m_HintThread || m_nRecursion.load(std::memory_order_relaxed) == 0)
                StoreHint(hint);
            m_nRecursion.fetch_add(1, std::memory_order_relaxed);
            if (m_HintThread != self)
                m_HintThread = self;
            return true;
        case platform::WaitResult::Timeout:
            total += m_nStepMs;
            LogWaitLine("WAIT_TIMEOUT", total, kResultTimeout, hint, true);
            if (total <= m_nLimitMs)
                continue;
            LogWaitLine("WAIT_TIMEOUT", total, kResultTimeout, hint, true);
            return false;
        case platform::WaitResult::Abandoned:
            // The holder ended without releasing. Its hold is void: forget it and
            // let the mutex go, so the lock stays usable for the next caller.
            m_nRecursion.store(0, std::memory_order_relaxed);
            m_pMutex->Release();
            DIAG_LOG(kLockFeature, DL_ERROR, 0, "Lock: WAIT_ABANDONED - %s result:%u", m_strLabel, kResultAbandoned);
            return false;
        case platform::WaitResult::Failed:
            LogWaitLine("WAIT_FAILED", 0, static_cast<uint32_t>(error), hint, false);
            return false;
        }
    }
}

bool CExLock::Unlock()
{
    const uint32_t self = platform::CurrentThreadId();
    const uint32_t who = m_WhoHasLock.load(std::memory_order_relaxed);
    if (who != 0 && who != self)
        return false;
    // Only the thread that really holds the mutex gives up a level; a stray
    // extra Unlock by the last holder changes nothing.
    if (m_pMutex->IsHeldByCurrentThread()) {
        if (m_nRecursion.fetch_sub(1, std::memory_order_relaxed) <= 1)
            m_nRecursion.store(0, std::memory_order_relaxed);
        m_pMutex->Release();
    }
    return true;
}

bool CExLock::IsHeldByCurrentThread() const
{
    // The mutex keeps its holder's thread id; the last acquirer above is not cleared on release.
    return m_pMutex != nullptr && m_pMutex->IsHeldByCurrentThread();
}

namespace {
std::atomic<CExLock*> g_pGlobalSystemLock{nullptr};
} // namespace

void SetGlobalSystemLock(CExLock* lock)
{
    g_pGlobalSystemLock.store(lock, std::memory_order_release);
}

CExLock* GetGlobalSystemLock()
{
    return g_pGlobalSystemLock.load(std::memory_order_acquire);
}

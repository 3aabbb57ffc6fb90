#include "foundation/Subject.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"

namespace {
constexpr const char* kModule = "Subject.cpp";
} // namespace

CSubject::CSubject()
{
    // The registry is built before any subject, so it is destroyed after every
    // subject that lives until the exit handlers.
    (void)GetObserverNotification();
}

CSubject::~CSubject() = default;

void CSubject::CreateLock(const char* name)
{
    if (GetLock() != nullptr)
        return;
    m_pOwnLock = std::make_unique<CExLock>(name);
    m_pLock.store(m_pOwnLock.get(), std::memory_order_release);
}

void CSubject::SetLock(CCSLock* lock)
{
    if (OwnsLock() || lock == nullptr)
        ReportAssert(kModule, __LINE__);
    m_pLock.store(lock, std::memory_order_release);
}

bool CSubject::OwnsLock() const
{
    return m_pOwnLock != nullptr && GetLock() == m_pOwnLock.get();
}

void CSubject::AttachObserver(CObserver* observer)
{
    CCSLock* lock = GetLock();
    if (observer == nullptr || lock == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!GetObserverNotification().IsRegistered(observer))
        return;
    if (!lock->Lock("CSubject::AttachObserver", -1))
        return;
    if (std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
    m_ObserverCount.store(m_Observers.size(), std::memory_order_release);
    lock->Unlock();
}

void CSubject::DetachObserver(CObserver* observer)
{
    CCSLock* lock = GetLock();
    if (observer == nullptr || lock == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!GetObserverNotification().IsRegistered(observer))
        return;
    if (!lock->Lock("CSubject::DetachObserver", -1))
        return;
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
    m_ObserverCount.store(m_Observers.size(), std::memory_order_release);
    lock->Unlock();
}

bool CSubject::IsAttached(CObserver* observer) const
{
    CCSLock* lock = GetLock();
    if (lock == nullptr || !lock->Lock("CSubject::IsAttached", -1))
        return false;
    const bool attached = std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end();
    lock->Unlock();
    return attached;
}

bool CSubject::NotifyObservers(uint32_t low, uint32_t high, void* payload)
{
    CCSLock* lock = GetLock();
    if (lock == nullptr || !HasObservers())
        return false;
    // Copy and let go: observers run without the subject's lock, so one that
    // takes another lock cannot meet a thread that holds that lock and wants
    // this one.
    if (!lock->Lock("CSubject::NotifyObservers", -1))
        return false;
    const std::vector<CObserver*> observers = m_Observers;
    lock->Unlock();

    CObserverNotification& registry = GetObserverNotification();
    bool waitForSignal = false;
    for (CObserver* observer : observers) {
        if (observer == nullptr)
            continue;
        bool wants = false;
        if (!registry.NotifyIfRegistered(observer, low, high, payload, wants))
            continue; // unregistered without detaching: never called
        if (wants) {
            DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "bWaitForSignalAccum = true");
            waitForSignal = true;
        }
    }
    if (waitForSignal)
        WaitForNotifyToBeProcessed();
    return waitForSignal;
}

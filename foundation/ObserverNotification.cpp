/*
 * Keeps the registered observers and the calls now running in two lists under m_mutex, and lets
 * that mutex go before it notifies an observer. NotifyIfRegistered and DispatchPending both enter
 * through BeginCall, which refuses an unregistered observer, and leave through a CallScope, whose
 * end wakes a waiting Unregister. The pump's wake-up has its own mutex and an atomic flag, so
 * arming it does not contend with the lists. A pump arms first, then looks for pending codes, then
 * sleeps.
 */
#include "foundation/ObserverNotification.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "platform/Thread.h"

namespace {
constexpr const char* kModule = "ObserverNotification.cpp";
} // namespace

// The observer is added and the subject read under one lock, as in SetLanguageSubject. When the
// two run at once, the observer is therefore either in that method's copy or sees the new subject
// here, and is not missed.
void CObserverNotification::Register(CObserver* observer)
{
    if (observer == nullptr)
        return;
    CSubject* language = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (IsRegisteredLocked(observer)) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        m_Observers.push_back(observer);
        language = m_pLanguageSubject;
    }
    // Outside the registry's lock: attaching asks the registry again.
    if (language != nullptr)
        language->AttachObserver(observer);
}

void CObserverNotification::Unregister(CObserver* observer)
{
    if (observer == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CSubject* language = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!IsRegisteredLocked(observer)) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        language = m_pLanguageSubject;
    }
    // Undo what Register did while the observer is still registered (detaching
    // needs that), so the language table keeps no pointer to a window that has gone.
    if (language != nullptr)
        language->DetachObserver(observer);

    const uint32_t self = platform::CurrentThreadId();
    // Once erased, the observer is refused by BeginCall, so the calls waited for can only grow
    // fewer. Calls on this thread are left out because they cannot end before this method returns:
    // with calls running on threads 1 and 2, an Unregister on thread 1 waits for thread 2 only.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
    m_callEnded.wait(lock, [&] {
        return std::none_of(m_Calls.begin(), m_Calls.end(), [&](const std::pair<CObserver*, uint32_t>& call) {
            return call.first == observer && call.second != self;
        });
    });
}

bool CObserverNotification::IsRegistered(CObserver* observer) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return IsRegisteredLocked(observer);
}

bool CObserverNotification::IsRegisteredLocked(CObserver* observer) const
{
    return observer != nullptr && std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end();
}

// The check and the new entry share one lock. With two separate locks, an Unregister in between
// would find no call to wait for and return just before the observer is called.
bool CObserverNotification::BeginCall(CObserver* observer, uint32_t thread)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!IsRegisteredLocked(observer))
        return false;
    m_Calls.emplace_back(observer, thread);
    return true;
}

void CObserverNotification::EndCall(CObserver* observer, uint32_t thread)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Removes a single entry, because nested calls on one thread leave equal pairs.
        const auto call = std::find(m_Calls.begin(), m_Calls.end(), std::make_pair(observer, thread));
        if (call != m_Calls.end())
            m_Calls.erase(call);
    }
    m_callEnded.notify_all();
}

bool CObserverNotification::NotifyIfRegistered(CObserver* observer, uint32_t low, uint32_t high, void* payload,
                                               bool& wantsWait)
{
    wantsWait = false;
    const uint32_t thread = platform::CurrentThreadId();
    if (!BeginCall(observer, thread))
        return false;
    // Built only after BeginCall succeeded; otherwise its end could remove the entry of an outer
    // call on this thread.
    const CallScope call{*this, observer, thread};
    wantsWait = observer->Notify(low, high, payload);
    return true;
}

uint32_t CObserverNotification::DispatchPending()
{
    // A copy, because an observer may register or unregister others while it runs. One registered
    // meanwhile waits for the next pump.
    std::vector<CObserver*> observers;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        observers = m_Observers;
    }
    const uint32_t thread = platform::CurrentThreadId();
    uint32_t delivered = 0;
    for (CObserver* observer : observers) {
        if (observer == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // One that an earlier observer unregistered during this pump is left out.
        if (!BeginCall(observer, thread))
            continue;
        const CallScope call{*this, observer, thread};
        uint32_t low = 0;
        uint32_t high = 0;
        observer->GetPendingCodes(low, high);
        if (low == 0 && high == 0)
            continue;
        // Not cleared here: each observer clears what it handled.
        observer->ObserverNotify(low, high, nullptr);
        // Only low words are joined: 1 and 4 from two observers give 5, while an observer with
        // just a high word is notified but adds nothing.
        delivered |= low;
    }
    return delivered;
}

bool CObserverNotification::HasPending() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::any_of(m_Observers.begin(), m_Observers.end(), [](const CObserver* observer) {
        uint32_t low = 0;
        uint32_t high = 0;
        observer->GetPendingCodes(low, high);
        return low != 0 || high != 0;
    });
}

void CObserverNotification::SetWake(const void* owner, Wake wake)
{
    std::lock_guard<std::mutex> guard(m_wakeMutex);
    m_Wake = std::move(wake);
    m_pWakeOwner = owner;
}

void CObserverNotification::ClearWake(const void* owner)
{
    // Declared outside the guarded block, so the function taken out is destroyed after the mutex
    // is released.
    Wake gone;
    {
        std::lock_guard<std::mutex> guard(m_wakeMutex);
        if (owner != m_pWakeOwner)
            return;
        gone.swap(m_Wake);
        m_pWakeOwner = nullptr;
    }
}

// Must come before the look for pending codes. Armed after it, a code added in between would find
// the flag still set, call no wake-up and leave the pump asleep.
void CObserverNotification::ArmWake()
{
    m_bWakeCalled.store(false, std::memory_order_seq_cst);
}

void CObserverNotification::NotePending()
{
    // Once per arming: a burst of codes from a busy thread costs one wake-up.
    if (m_bWakeCalled.exchange(true, std::memory_order_seq_cst))
        return;
    // Held through the call, which is what makes ClearWake wait for it; the wake-up itself must
    // therefore not call SetWake or ClearWake.
    std::lock_guard<std::mutex> guard(m_wakeMutex);
    if (m_Wake)
        m_Wake();
}

void CObserverNotification::SetLanguageSubject(CSubject* subject)
{
    std::vector<CObserver*> observers;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pLanguageSubject = subject;
        // For null the copy stays empty, so the loop below never uses a null subject.
        if (subject != nullptr)
            observers = m_Observers;
    }
    for (CObserver* observer : observers)
        subject->AttachObserver(observer);
}

CObserverNotification& GetObserverNotification()
{
    static CObserverNotification registry;
    return registry;
}

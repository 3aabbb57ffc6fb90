#pragma once
// The registry of live observers and the pump. A subject calls only observers
// that are registered, and Unregister returns only when no other thread is
// still inside a call to that observer, so a window may be destroyed once it
// has unregistered. The pump runs on the main thread and hands every observer
// its pending codes with a null payload.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class CObserver;
class CSubject;

class CObserverNotification {
public:
    CObserverNotification() = default;
    CObserverNotification(const CObserverNotification&) = delete;
    CObserverNotification& operator=(const CObserverNotification&) = delete;

    // Registering also attaches the observer to the language table's subject,
    // once the table exists, so every registered observer hears of a language change.
    void Register(CObserver* observer);
    // Waits for calls to the observer still running on other threads; an
    // observer's own call (it unregisters from inside a notification) is not waited for.
    // So never unregister while holding a lock that the observer's Notify takes.
    void Unregister(CObserver* observer);
    bool IsRegistered(CObserver* observer) const;

    // The pump, main thread only: every registered observer with pending codes
    // gets them with a null payload. Answers the union of the low words delivered.
    uint32_t DispatchPending();
    // Whether any registered observer holds pending codes.
    bool HasPending() const;

    // The pump's wake-up, so that a pump with nothing to deliver can sleep.
    // An observer that gets pending codes calls it, from the thread that added
    // them, once until the pump re-arms it. The owner's ClearWake takes it
    // out again (another owner's wake-up stays) and waits for a call that is
    // running; without a wake-up nothing is called.
    using Wake = std::function<void()>;
    void SetWake(const void* owner, Wake wake);
    void ClearWake(const void* owner);
    // The pump, before it looks for pending codes: codes added from now on
    // call the wake-up again.
    void ArmWake();
    // Called by an observer whose pending codes were added to.
    void NotePending();

    // The language table announces its subject when it is built (and null when
    // it goes); observers registered before then are attached at once.
    void SetLanguageSubject(CSubject* subject);

    // For subjects: calls the observer's Notify when it is registered. False when
    // it was skipped; wantsWait tells what Notify answered.
    bool NotifyIfRegistered(CObserver* observer, uint32_t low, uint32_t high, void* payload, bool& wantsWait);

private:
    bool IsRegisteredLocked(CObserver* observer) const;
    // Marks a call as running on this thread when the observer is registered.
    bool BeginCall(CObserver* observer, uint32_t thread);
    void EndCall(CObserver* observer, uint32_t thread);
    // Ends a begun call when its scope ends, also when the observer throws, or
    // Unregister would wait for good.
    struct CallScope {
        CObserverNotification& registry;
        CObserver* observer;
        uint32_t thread;
        ~CallScope() { registry.EndCall(observer, thread); }
    };

    mutable std::mutex m_mutex; // the list and the calls; never held while an observer runs
    std::condition_variable m_callEnded;
    std::vector<CObserver*> m_Observers;
    std::vector<std::pair<CObserver*, uint32_t>> m_Calls; // observer, calling thread
    CSubject* m_pLanguageSubject = nullptr;
    std::atomic<bool> m_bWakeCalled{false};
    std::mutex m_wakeMutex; // held while the wake-up runs or is replaced
    Wake m_Wake;
    const void* m_pWakeOwner = nullptr;
};

// The process-wide registry, built on first use.
CObserverNotification& GetObserverNotification();

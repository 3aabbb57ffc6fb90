#pragma once
// A model object that others watch: it keeps the list of its observers and
// tells them of a change on whatever thread made it. The lock guards only the
// list; it is held while the list is copied and never while observers run, so
// an observer may take other locks (or attach and detach) without a deadlock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CCSLock;
class CExLock;
class CObserver;

class CSubject {
public:
    CSubject();
    ~CSubject();
    CSubject(const CSubject&) = delete;
    CSubject& operator=(const CSubject&) = delete;

    // Gives the subject a lock of its own; does nothing when it already has one.
    void CreateLock(const char* name);
    // Makes the subject use a lock owned elsewhere (a node borrows its parent's).
    void SetLock(CCSLock* lock);
    CCSLock* GetLock() const { return m_pLock.load(std::memory_order_acquire); }
    bool OwnsLock() const;

    // Only registered observers are attached or detached; each is in the list at most once.
    void AttachObserver(CObserver* observer);
    void DetachObserver(CObserver* observer);
    bool IsAttached(CObserver* observer) const;

    // Calls Notify of every attached observer that is still registered, in
    // order of attachment. True when one of them asked to wait for the main thread.
    bool NotifyObservers(uint32_t low, uint32_t high, void* payload);
    // Whether anybody is attached, without the lock: a subject nobody watches
    // is told of many changes (a design load), and each would take the lock
    // for nothing.
    bool HasObservers() const { return m_ObserverCount.load(std::memory_order_acquire) != 0; }

private:
    std::vector<CObserver*> m_Observers; // under the lock
    std::atomic<size_t> m_ObserverCount{0}; // its size, written under the lock
    // A lent lock replaces the pointer in use; the subject's own lock stays
    // alive with it, since another thread may be inside it.
    std::unique_ptr<CExLock> m_pOwnLock;
    std::atomic<CCSLock*> m_pLock{nullptr};
};

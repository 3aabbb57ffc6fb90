#pragma once
// CMsgQ: the bounded first-in-first-out queue of system messages that carries
// work from any thread to the one worker thread of a queue node. A full queue
// never blocks a producer: it drops its oldest message, and it slows producers
// down by holding them back once less than a quarter of it is free: they wait
// until the consumer has freed half of it, 10 ms and then 300 ms at the most.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/ExLock.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"

class CCSLock;

// What the queue needs of the node that owns it (the queue node): its handling
// of one message, its node lock, and its name and number for the log lines.
// The name and the number are read on producers' threads, the queue's lock
// held when the queue is full: they must take no lock and change no state.
class CMsgQOwner {
public:
    virtual ~CMsgQOwner() = default;

    // The owner's handling of one queued message; context is PopAndProcess's, unchanged.
    virtual void MessageFromQ(CXMsg& msg, uint8_t* context) = 0;
    // The owner's own node lock, taken around MessageFromQ; null while it has none.
    virtual CCSLock* GetQueueNodeLock() const = 0;
    // The node's own name text and its node number (the log lines name the
    // subnet of the number plus one).
    virtual std::string GetQueueOwnerName() const = 0;
    virtual uint32_t GetQueueOwnerNumber() const = 0;
};

class CMsgQ {
public:
    explicit CMsgQ(uint16_t capacity);
    // Releases only the queue's own storage: owners flush first (FlushQ logs what it drops).
    ~CMsgQ();
    CMsgQ(const CMsgQ&) = delete;
    CMsgQ& operator=(const CMsgQ&) = delete;

    void SetOwner(CMsgQOwner* owner) { m_pOwner.store(owner, std::memory_order_release); }
    CMsgQOwner* GetOwner() const { return m_pOwner.load(std::memory_order_acquire); }

    // The root raises the capacity of a queue once it is initialised; a smaller
    // value is refused (an assertion report), as messages would be stranded.
    void RaiseCapacity(uint16_t capacity);

    // Queues a copy of the message (any thread) and returns the free places
    // after the call. Lengths of 4 to 1500 bytes are accepted.
    uint16_t QueueIt(const SysXMsg* words);
    // Drains the queue on the owner's thread, handing each message and the
    // context to the owner's MessageFromQ; true when the queue held a message
    // when the call began.
    bool PopAndProcess(uint8_t* context);
    // Discards every queued message.
    void FlushQ();

    // Count divided by capacity.
    float QUsage() const;
    // True when half the capacity (integer halving) is less than the count.
    bool IsOverHalfFull() const;

    uint16_t GetCapacity() const { return m_Qsz.load(std::memory_order_relaxed); }
    uint16_t GetCount() const { return m_QdMsgs.load(std::memory_order_seq_cst); }

private:
    // Capacity less count, as a signed value (a queue over capacity reads negative).
    int32_t FreeCount() const;
    std::string OwnerIdText() const;
    std::string OwnerName() const;
    void ProcessOne(std::unique_ptr<SysXMsg[]> buffer, CMsgQOwner* owner, uint8_t* context);
    // The producer's back-off: waits up to ms until half the queue is free;
    // true when it is (at once or before the time is up).
    bool WaitForSpace(uint32_t ms);
    bool HasSpaceForWaiters() const;
    // The consumer's side: wakes the producers in the back-off once they may go on.
    void SignalSpace();

    // Both counters are read without the lock by the producers' back-off and
    // by the transport's throttle, so they are atomic; they change only under m_csQueue.
    std::atomic<uint16_t> m_Qsz;
    std::atomic<uint16_t> m_QdMsgs{0};
    // One heap copy per message, as long as the message (whole words).
    std::deque<std::unique_ptr<SysXMsg[]>> m_FIFO;
    std::atomic<CMsgQOwner*> m_pOwner{nullptr};
    // Reused for every popped message. Handlers may build on the message they
    // are given, which CXMsg allows up to a whole message, so the popped copy
    // is moved into this whole-message buffer before the work message sees it.
    SysXMsgBuffer m_WorkWords{};
    CXMsg m_WorkMsg;
    // On cache lines of its own: the consumer writes the work message for every
    // message while the producers take the lock.
    alignas(64) CExLock m_csQueue{"m_csQueue"};
    // Producers held back wait on m_SpaceFreed; the consumer looks at the
    // waiter count after every message and only takes m_SpaceLock when a
    // producer waits, so that a queue nobody waits on pays one atomic read.
    std::mutex m_SpaceLock;
    std::condition_variable m_SpaceFreed;
    std::atomic<uint32_t> m_SpaceWaiters{0};
};

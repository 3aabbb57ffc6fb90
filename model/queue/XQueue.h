#pragma once
// CXQueue: the parent node that owns a worker thread. The thread waits on
// eight wake-up events (0 ends it, 1 drains the message queue, 7 says the
// timed list changed, the others belong to the subclasses) with a time-out
// taken from the head of the timed list; every event is handled under the
// global system lock and then the node lock, which the node lends to every
// node below it.
//
// A node without a running thread (never started, stopped, a thread that
// could not be created, or a design-only node) handles every message at once
// on the caller's thread.
//
// The virtual operations CXQueue adds are declared in their fixed order; do
// not reorder them or insert others in between.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>

#include "model/queue/MsgQ.h"
#include "model/XParent.h"
#include "platform/Event.h"

class CExLock;

class CXQueue : public CXParent {
public:
    // The wake-up events, by index.
    enum : uint32_t {
        EventWatchExit = 0,
        EventMessageReady = 1,
        EventCommsIn = 2,
        EventCommsTimeout = 3,
        EventTXComplete = 4,
        EventTimeChange = 5,
        EventMessageCheckTxBuffer = 6,
        EventWakeup = 7
    };
    static constexpr uint32_t kEventCount = 8;
    // What QServiceEvent is given when the wait timed out.
    static constexpr uint32_t kTimeoutPseudoEvent = 11;
    // m_EventTimeOut when there is no timed work.
    static constexpr uint32_t kNoTimeout = 0xFFFFFFFF;
    static constexpr size_t kThreadStackSize = 40960;
    // Names are kept below 200 bytes.
    static constexpr size_t kNameSize = 200;
    // The feature word of the queue's log lines.
    static constexpr uint32_t kLogFeature = 0x0020000E;
    // The step in which a stop waits for the thread, each overrun logged.
    static constexpr uint32_t kStopWaitStepMs = 5000;

    CXQueue(const CProductId& productId, uint32_t id, const CEntity* productInfo, uint16_t queueSize);
    ~CXQueue() override;

    // ---- CXNode and CXParent operations the queue overrides ---------------------
    // The form that also drops the children and the versions.
    void DestructorHelper() override { DestructorHelper(false); }
    void KillThreadAndEvents() override;
    CCSLock* GetLock() const override;
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    bool SaveToFlash() override;
    void UpdateHardware(bool updateTimeStamp, bool updateVersions) override;
    bool SetToBeSaved() override;
    void DeleteChildren(uint32_t reason) override;
    void DeleteChildrenFast() override;
    bool ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) override;
    // This node's thread first, then the children's; nothing for a design-only node.
    void StartThreads(int32_t priority) override;

    // ---- The operations CXQueue adds to the virtual interface, in order ---------
    // True when the message is handled on the caller's thread: every message
    // while no thread runs, else the browse and group-browse commands.
    virtual bool IsBrowseMessage(const CXMsg& msg) const;
    virtual void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) = 0;
    virtual void CustomEvents(uint32_t event);
    virtual bool IsSameEvent(uint32_t a, uint32_t b) const { return a == b; }
    virtual void UpdateClock() {}
    virtual uint32_t GetNextTimeout() const { return kNoTimeout; }
    virtual void CalculateTimeout();
    virtual uint32_t GetEventCount() const { return kEventCount; }
    virtual void WaitForThreadAndCleanupEvents();
    virtual void MyCreateThread(int32_t priority);
    virtual void CreateEvents();
    virtual void CreateCustomEvents() {}
    // Runs first on the new thread; a nonzero answer ends the thread.
    virtual uint32_t CustomThreadStart();
    virtual bool PopAndProcess();
    // ---- End of the operations CXQueue adds -------------------------------------

    // The destructor's form (fromDestructor) only stops the thread.
    void DestructorHelper(bool fromDestructor);

    // Runs the call on the queue's thread, under the global system lock and
    // the node lock, before the thread's next round of custom events; false
    // (nothing queued) when no thread runs. Any thread may post.
    bool PostCall(std::function<void()> call);
    // The nearest queue node at or above the node whose thread runs; null when none.
    static CXQueue* FindRunningQueue(CXNode* node);

    // Events of the node; false when no thread runs.
    bool MySetEvent(uint32_t n);
    bool MyResetEvent(uint32_t n);

    void CreateObjectMutext();
    std::unique_ptr<platform::Event> CreateNamedEvent(const char* name, uint32_t index);
    // Handles one signalled event (or the time-out pseudo-event); true ends the thread.
    bool QServiceEvent(uint32_t event);

    // The timed list, ordered by due time (units of m_CurrentTime).
    void AddToTimedList(CXTNode* item, uint32_t dueTime);
    bool RemoveFromTimedList(CXTNode* item, bool wake);
    void ClearTimedList();
    void ServiceTimedList(uint32_t now, bool wake);
    void TraceTheList();
    CXTNode* GetTimedListHead() const { return m_pTimedList; }

    // ms > 0 arms the tick deadline that long from now; 0 disarms it.
    void SetTickDeadline(uint32_t ms);

    // The rules of the thread's wait, apart so that they can be checked.
    // The wait of one round: a time-out of 5 or less gets 5 added (the member
    // keeps the sum); the wait is ten times that, as an unsigned 32-bit product.
    static uint32_t WaitMsFor(uint32_t& eventTimeOut);
    // After a time-out: the milliseconds to sleep when fewer than eventTimeOut
    // (the member's own value) have passed; above 50 the sleep is cut to 50 and
    // overlong is set.
    static uint32_t SleepAfterTimeout(uint32_t eventTimeOut, uint32_t elapsedMs, bool& overlong);
    // CalculateTimeout's distance: 1 when due <= now (unsigned), else due - now.
    static uint32_t TimeoutUntil(uint32_t due, uint32_t now);
    // The tick-deadline step: the remaining milliseconds in 10 ms units,
    // rounded up and at least 1, when below the time-out.
    static uint32_t ApplyTickDeadline(uint32_t eventTimeOut, uint32_t deadline, uint32_t tick);

    uint32_t GetEventTimeOut() const { return m_EventTimeOut.load(std::memory_order_relaxed); }
    void SetEventTimeOut(uint32_t value) { m_EventTimeOut.store(value, std::memory_order_relaxed); }
    uint32_t GetCurrentTime() const { return m_CurrentTime.load(std::memory_order_relaxed); }
    bool HasNoThread() const { return m_bNoThread.load(std::memory_order_acquire); }
    bool IsThreadRunning() const { return m_bHaveThread.load(std::memory_order_acquire); }
    // Whether the caller runs on this node's own queue thread (also before the
    // creator has marked the thread as running).
    bool IsOnOwnThread() const;
    uint16_t GetQueueSize() const { return m_QueueSize; }
    uint16_t GetQueuedCount() const { return m_MsgQ.GetCount(); }
    const std::string& GetThreadDisplayName() const { return m_szName; }
    // The system name of event n ("%d %s %s"); empty while the events are closed.
    std::string GetEventName(uint32_t n) const;

    // Test seam: makes every thread creation fail while set.
    static void SetThreadCreationFailsForTest(bool fail);
    // Test seam: the step of the stop's wait (kStopWaitStepMs when 0).
    static void SetStopWaitStepForTest(uint32_t ms);
    // Test seam: called on the creating thread right after a thread is created,
    // before the creator goes on (null for none).
    static void SetThreadCreatedHookForTest(void (*hook)());

protected:
    // The calling thread's scheduling priority, applied from inside the thread;
    // where the process may not, the first refusal of the process is logged.
    static void ApplyThreadPriority(int32_t priority, const std::string& name);

    // Message words of the subclasses and the DALI engine write these directly.
    std::atomic<uint32_t> m_EventTimeOut{kNoTimeout};
    std::atomic<uint32_t> m_CurrentTime{0};
    std::atomic<uint32_t> m_TickDeadline{0};
    std::atomic<bool> m_bTickDeadline{false};

private:
    // The queue reaches its owner through this, so the owner interface does
    // not enter the node's virtual interface.
    class QueueOwner : public CMsgQOwner {
    public:
        explicit QueueOwner(CXQueue& queue) : m_Queue(queue) {}
        void MessageFromQ(CXMsg& msg, uint8_t* context) override { m_Queue.MessageFromQ(msg, context); }
        CCSLock* GetQueueNodeLock() const override { return m_Queue.GetLock(); }
        std::string GetQueueOwnerName() const override
        {
            // A producer's full-queue line reads it while a thread start may rename it.
            std::lock_guard<std::mutex> guard(m_Queue.m_NameLock);
            return m_Queue.m_szName;
        }
        uint32_t GetQueueOwnerNumber() const override { return m_Queue.GetID(); }

    private:
        CXQueue& m_Queue;
    };

    static void* ThreadEntry(void* self);
    void ThreadProcInstance();
    // Handles what was queued on the caller's thread (a start that failed).
    void DrainQueueHere();
    // Stops the threads of every queue node below this one, with no node lock held.
    void StopThreadsBelow();
    static void StopQueuesIn(CXParent& parent);
    // The posted calls: run (on the thread, under both locks), asked for, and
    // dropped by the stop, which also marks the node as having no thread.
    void RunPostedCalls();
    // Clears the producers' flag, then the message-ready event (the thread's
    // only ways to let a producer set it again).
    void ResetMessageReady();
    bool HasPostedCalls();
    void DropPostedCalls();

    std::string m_szName;
    mutable std::mutex m_NameLock; // guards m_szName against other threads' reads
    pthread_t m_hThread{};
    std::array<std::unique_ptr<platform::Event>, kEventCount> m_hEvents;
    std::array<std::string, kEventCount> m_EventNames;
    std::atomic<bool> m_bNoThread{true};
    std::string m_szEventPrefix;
    int32_t m_ThreadPriority = 0;
    uint16_t m_QueueSize;
    QueueOwner m_QueueOwner{*this};
    CMsgQ m_MsgQ;
    // Held by the node base (CreateOwnNodeLock): children's subjects borrow
    // it, and their notifications run until the base destructor has finished.
    std::atomic<CExLock*> m_pcsObjects{nullptr};
    CXTNode* m_pTimedList = nullptr;
    // Calls posted from other threads; under m_CallsLock (a leaf lock).
    std::mutex m_CallsLock;
    std::vector<std::function<void()>> m_PostedCalls;

    // Leaf locks: the event array (setters on any thread against the stop),
    // and thread creation against stopping.
    mutable std::mutex m_EventsLock;
    // True from a producer's setting of the message-ready event until the
    // thread resets it to drain the queue: the producers in between leave the
    // set event alone instead of taking the event locks once per message.
    std::atomic<bool> m_bMessageReadySet{false};
    std::mutex m_ThreadLock;
    std::atomic<bool> m_bHaveThread{false};
    // Set by the thread as its last act: the stop waits for it.
    platform::Event m_ThreadEnded{true, false};
};

// The timed-list trace's facts of a schedule item: the text of its execution
// time and its time-of-day word; false for an item that is no schedule. The
// schedules install it; until then no item is traced as one.
using ScheduleItemTraceQuery = bool (*)(const CXTNode* item, std::string& executeTime, uint32_t& timeOfDay);
void SetScheduleItemTraceQuery(ScheduleItemTraceQuery query);

// Events of any event array (the system root's own events use them too).
// A null array reports an assertion; MyResetEvent then answers -1.
bool MySetEvent(uint32_t n, platform::Event* const* events);
int MyResetEvent(uint32_t n, platform::Event* const* events);

#include "model/queue/XQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/ThreadName.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "platform/Thread.h"
#include "platform/Tick.h"
#include "model/records/ProductId.h"

namespace {
constexpr const char* kModule = "XQueue";

// Index order of the wake-up events.
constexpr const char* kEventNames[] = {
    "EventWatchExit",    "EventMessageReady", "EventCommsIn",
    "EventCommsTimeout", "EventTXComplete",   "EventTimeChange",
    "EventMessageCheckTxBuffer", "EventWakeup",
};
static_assert(std::size(kEventNames) == CXQueue::kEventCount);

std::atomic<ScheduleItemTraceQuery> g_scheduleItemTrace{nullptr};
std::atomic<bool> g_failThreadCreation{false};
std::atomic<uint32_t> g_stopWaitStepMs{0};
std::atomic<void (*)()> g_threadCreatedHook{nullptr};

// The queue node whose thread is the calling one: a stop asked from the
// thread itself cannot wait for it.
thread_local const CXQueue* t_pOwnQueue = nullptr;

std::string CutName(std::string text)
{
    if (text.size() >= CXQueue::kNameSize)
        text.resize(CXQueue::kNameSize - 1);
    return text;
}

// Items fire at the head while now - due is not negative as a signed number.
bool IsLater(uint32_t dueTime, uint32_t other)
{
    return static_cast<int32_t>(dueTime - other) < 0;
}
} // namespace

// ---- Free event helpers ---------------------------------------------------------

bool MySetEvent(uint32_t n, platform::Event* const* events)
{
    if (events == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    platform::Event* event = events[n];
    if (event == nullptr) {
        // An event being made on another thread may be there a moment later.
        platform::SleepMs(500);
        event = events[n];
    }
    if (event == nullptr) {
        DIAG_LOG(CXQueue::kLogFeature, DL_INFO, 0, "MySetEvent - SetEvent failure - EventNumber: 0x%08x, gle: %u",
                 n, 6u);
        ReportAssert(kModule, __LINE__);
        return false;
    }
    event->Set();
    return true;
}

int MyResetEvent(uint32_t n, platform::Event* const* events)
{
    if (events == nullptr) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    platform::Event* event = events[n];
    if (event == nullptr) {
        DIAG_LOG(CXQueue::kLogFeature, DL_DETAIL, 0,
                 "MyResetEvent - ResetEvent failure - EventNumber: 0x%08x, gle: %u", n, 6u);
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    event->Reset();
    return 1;
}

// ---- Construction -----------------------------------------------------------------

CXQueue::CXQueue(const CProductId& productId, uint32_t id, const CEntity* productInfo, uint16_t queueSize)
    : CXParent(productId, id, productInfo), m_QueueSize(queueSize), m_MsgQ(queueSize)
{
    m_MsgQ.SetOwner(&m_QueueOwner);
}

CXQueue::~CXQueue()
{
    DestructorHelper(true);
    m_MsgQ.FlushQ();
    m_MsgQ.SetOwner(nullptr);
}

void CXQueue::DestructorHelper(bool fromDestructor)
{
    if (IsThreadRunning())
        DIAG_LOG(DF_QUEUES, DL_ERROR, 0, "KillThreadAndEvents() should be called on the derived Destructor on %s",
                 m_szName.c_str());
    KillThreadAndEvents();
    // The node lock itself belongs to the node base and goes with it.
    if (!fromDestructor)
        CXParent::DestructorHelper();
}

// ---- Locks and the overridden parent operations ---------------------------------

CCSLock* CXQueue::GetLock() const
{
    if (CExLock* own = m_pcsObjects.load(std::memory_order_acquire))
        return own;
    return GetParent() != nullptr ? GetParent()->GetLock() : nullptr;
}

bool CXQueue::SaveToFlash()
{
    if (!IsModified() && GetChangedChildren() == 0 && GetChildrenToSave() == 0 && !IsSavePending())
        return false;
    CCSLockGuard guard(GetLock(), "CXQueue::SaveToFlash");
    return CXParent::SaveToFlash();
}

void CXQueue::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    if (!IsModified() && GetChangedChildren() == 0)
        return;
    CCSLockGuard guard(GetLock(), "CXQueue::UpdateHardware");
    CXParent::UpdateHardware(updateTimeStamp, updateVersions);
}

bool CXQueue::SetToBeSaved()
{
    CCSLockGuard guard(GetLock(), "CXQueue::SetToBeSaved");
    return CXParent::SetToBeSaved();
}

void CXQueue::DeleteChildren(uint32_t reason)
{
    StopThreadsBelow();
    CCSLockGuard guard(GetLock(), "CXQueue::DeleteChildren");
    CXParent::DeleteChildren(reason);
}

void CXQueue::DeleteChildrenFast()
{
    // A child's thread may be waiting for the locks taken below; it could not
    // end while its node is destroyed under them.
    StopThreadsBelow();
    CCSLockGuard system(&GetGlobalLock(), "CXQueue::DeleteChildrenFast");
    CCSLockGuard node(GetLock(), "CXQueue::DeleteChildrenFast");
    CXParent::DeleteChildrenFast();
}

bool CXQueue::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    CCSLockGuard guard(GetLock(), "CXQueue::ServiceBrenikNetQuery");
    return CXParent::ServiceBrenikNetQuery(query, reply, replyLength);
}

void CXQueue::StartThreads(int32_t priority)
{
    if (HasFlag(DesignOnly))
        return;
    MyCreateThread(priority);
    CXParent::StartThreads(priority);
}

void CXQueue::StopThreadsBelow()
{
    StopQueuesIn(*this);
}

void CXQueue::StopQueuesIn(CXParent& parent)
{
    std::vector<CXNode*> children;
    {
        CCSLockGuard guard(parent.GetLock(), "CXQueue::StopThreadsBelow");
        if (parent.GetChildList() == nullptr)
            return;
        parent.GetChildren(children);
    }
    for (CXNode* child : children) {
        auto* below = dynamic_cast<CXParent*>(child);
        if (below == nullptr)
            continue;
        StopQueuesIn(*below);
        if (auto* queue = dynamic_cast<CXQueue*>(below))
            queue->KillThreadAndEvents();
    }
}

// ---- Messages ---------------------------------------------------------------------

bool CXQueue::IsBrowseMessage(const CXMsg& msg) const
{
    if (HasNoThread())
        return true;
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    switch (operation >> 16) {
    case SysXUIBrowseSet:
    case SysXUIBrowseReply:
    case SysXUIBrowseFile:
    // A design file's variable-length field belongs to the record before it:
    // queued, a save right after the open could go without it.
    case SysXBrowseFileVarLenField:
    case SysXRecursiveTransientReply:
    case SysXRecursiveFieldsReply:
    case SysXBrowseSetReply:
    case SysXUIBrowseSetLocalGroup:
    case SysXUIBrowseSetGlobalGroup:
    case SysXUIBrowseSetLocalGroupMembers:
    case SysXUIBrowseSetGlobalGroupMembers:
        return true;
    default:
        return false;
    }
}

void CXQueue::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!IsBrowseMessage(msg)) {
        m_MsgQ.QueueIt(msg.GetWords());
        // The queue's count is raised before the flag is read (both sequentially
        // consistent), and the thread clears the flag before it resets the event
        // and reads the count: either this producer sets the event, or the
        // thread sees this message.
        if (!m_bMessageReadySet.exchange(true, std::memory_order_seq_cst) && !MySetEvent(EventMessageReady))
            m_bMessageReadySet.store(false, std::memory_order_seq_cst);
        return;
    }
    CCSLockGuard system(msg.NeedsSystemLock() ? &GetGlobalLock() : nullptr, "CXQueue::MessageIn");
    CCSLockGuard node(GetLock(), "CXQueue::MessageIn");
    UpdateClock();
    try {
        MessageFromQ(msg, replyBuffer);
    } catch (...) {
        LogWithNodeInfo(0x400E, DL_DETAIL, false, "CXQueue::MessageIn - caught exception from MessageFromQ");
    }
}

bool CXQueue::PopAndProcess()
{
    const bool handled = m_MsgQ.PopAndProcess(nullptr);
    ResetMessageReady();
    // A second reset after an empty look would undo the setting of a producer
    // that queued in between, and its message would wait for the next one.
    if (m_MsgQ.GetCount() != 0) {
        DIAG_LOG(kLogFeature, DL_DETAIL, 0, "PopAndProcess - Q not cleared - QSz:%u",
                 static_cast<unsigned>(m_MsgQ.GetCount()));
        if (IsThreadRunning())
            MySetEvent(EventMessageReady);
    }
    return handled;
}

void CXQueue::ResetMessageReady()
{
    m_bMessageReadySet.store(false, std::memory_order_seq_cst);
    MyResetEvent(EventMessageReady);
}

void CXQueue::DrainQueueHere()
{
    // The queue's own drain takes the system lock where the message needs it and the node lock.
    while (m_MsgQ.PopAndProcess(nullptr)) {
    }
}

// ---- Events -------------------------------------------------------------------------

bool CXQueue::MySetEvent(uint32_t n)
{
    std::lock_guard<std::mutex> guard(m_EventsLock);
    if (n >= kEventCount || !m_hEvents[n])
        return false;
    platform::Event* events[kEventCount];
    for (uint32_t i = 0; i < kEventCount; ++i)
        events[i] = m_hEvents[i].get();
    return ::MySetEvent(n, events);
}

bool CXQueue::MyResetEvent(uint32_t n)
{
    std::lock_guard<std::mutex> guard(m_EventsLock);
    if (n >= kEventCount || !m_hEvents[n]) {
        DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "CXQueue::MyResetEvent called with no thread");
        return false;
    }
    platform::Event* events[kEventCount];
    for (uint32_t i = 0; i < kEventCount; ++i)
        events[i] = m_hEvents[i].get();
    return ::MyResetEvent(n, events) == 1;
}

std::string CXQueue::GetEventName(uint32_t n) const
{
    std::lock_guard<std::mutex> guard(m_EventsLock);
    return n < kEventCount && m_hEvents[n] ? m_EventNames[n] : std::string();
}

void CXQueue::CreateObjectMutext()
{
    if (CExLock* own = m_pcsObjects.load(std::memory_order_acquire)) {
        DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "CreateObjectMutext = m_pcsObjects(0x%08x) == NULL",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(own)));
        return;
    }
    m_pcsObjects.store(&CreateOwnNodeLock(GetFullName().c_str()), std::memory_order_release);
}

std::unique_ptr<platform::Event> CXQueue::CreateNamedEvent(const char* name, uint32_t index)
{
    char text[3 * kNameSize];
    std::snprintf(text, sizeof text, "%d %s %s", static_cast<int>(getpid()), m_szEventPrefix.c_str(), name);
    if (index < kEventCount)
        m_EventNames[index] = text;
    return std::make_unique<platform::Event>(true, false);
}

void CXQueue::CreateEvents()
{
    {
        std::lock_guard<std::mutex> guard(m_EventsLock);
        for (uint32_t i = 0; i < kEventCount; ++i)
            m_hEvents[i] = CreateNamedEvent(kEventNames[i], i);
        m_bMessageReadySet.store(false, std::memory_order_seq_cst);
    }
    CreateCustomEvents();
}

// ---- The thread ---------------------------------------------------------------------

void CXQueue::SetThreadCreationFailsForTest(bool fail)
{
    g_failThreadCreation.store(fail);
}

void CXQueue::SetStopWaitStepForTest(uint32_t ms)
{
    g_stopWaitStepMs.store(ms);
}

void CXQueue::SetThreadCreatedHookForTest(void (*hook)())
{
    g_threadCreatedHook.store(hook);
}

void CXQueue::MyCreateThread(int32_t priority)
{
    if (HasFlag(DesignOnly))
        return;
    std::lock_guard<std::mutex> guard(m_ThreadLock);
    if (IsThreadRunning())
        return;

    {
        std::lock_guard<std::mutex> name(m_NameLock);
        m_szName = CutName(GetNameAtAddress());
    }
    m_szEventPrefix = CutName("Event :" + m_szName);
    CreateObjectMutext();
    CreateEvents();
    m_ThreadEnded.Reset();
    // From here producers queue; the events exist, so their wake-up is not lost.
    m_bNoThread.store(false, std::memory_order_release);

    m_ThreadPriority = priority;
    int error = EAGAIN;
    if (!g_failThreadCreation.load()) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        // Windows reserves the program's default stack and commits the given
        // size; a Linux thread gets exactly what it is given, so the larger
        // default stays.
        size_t stack = 0;
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_setstacksize(&attributes, std::max(stack, kThreadStackSize));
        // The thread counts as running before it can run: what its start work
        // sends out may be answered, on another thread, before pthread_create
        // returns here, and that answer's wake-up must not be held back.
        m_bHaveThread.store(true, std::memory_order_release);
        error = pthread_create(&m_hThread, &attributes, &CXQueue::ThreadEntry, this);
        pthread_attr_destroy(&attributes);
        if (auto* hook = g_threadCreatedHook.load(); hook != nullptr && error == 0)
            hook();
    }
    if (error == 0)
        return;
    m_bHaveThread.store(false, std::memory_order_release);

    DIAG_LOG(kLogFeature, DL_DETAIL, 0, "CreateThread - failure - gle: %u", static_cast<unsigned>(error));
    // Without a thread nothing would ever take the queued messages: the node
    // goes back to handling them on the caller's thread.
    m_bNoThread.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> events(m_EventsLock);
        for (auto& event : m_hEvents)
            event.reset();
    }
    DrainQueueHere();
}

void CXQueue::ApplyThreadPriority(int32_t priority, const std::string& name)
{
    if (priority == 0)
        return;
    const int error = platform::SetCurrentThreadPriority(priority);
    // Raising a priority needs a privilege the user may lack; once is enough to say so.
    static std::atomic<bool> reported{false};
    if (error != 0 && !reported.exchange(true))
        DIAG_LOG(kLogFeature, DL_DETAIL, 0, "Thread priority %d of %s not applied: %s", static_cast<int>(priority),
                 name.c_str(), std::strerror(error));
}

void* CXQueue::ThreadEntry(void* self)
{
    static_cast<CXQueue*>(self)->ThreadProcInstance();
    return nullptr;
}

uint32_t CXQueue::CustomThreadStart()
{
    DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
             "CustomThreadStart - Not particularly customized if this is called should it be overridden");
    return 0;
}

uint32_t CXQueue::WaitMsFor(uint32_t& eventTimeOut)
{
    if (eventTimeOut <= 5)
        eventTimeOut += 5;
    return eventTimeOut * 10u;
}

uint32_t CXQueue::SleepAfterTimeout(uint32_t eventTimeOut, uint32_t elapsedMs, bool& overlong)
{
    overlong = false;
    if (elapsedMs >= eventTimeOut)
        return 0;
    const uint32_t rest = eventTimeOut - elapsedMs;
    if (rest > 50) {
        overlong = true;
        return 50;
    }
    return rest;
}

uint32_t CXQueue::TimeoutUntil(uint32_t due, uint32_t now)
{
    return due <= now ? 1 : due - now;
}

uint32_t CXQueue::ApplyTickDeadline(uint32_t eventTimeOut, uint32_t deadline, uint32_t tick)
{
    // The deadline counts milliseconds, the wait 10 ms units: rounded up, so
    // that the wait does not end before the deadline is due.
    const int32_t remaining = static_cast<int32_t>(deadline - tick);
    const uint32_t ms = remaining < 1 ? 1u : static_cast<uint32_t>(remaining);
    const uint32_t units = (ms + 9) / 10;
    return units < eventTimeOut ? units : eventTimeOut;
}

bool CXQueue::IsOnOwnThread() const
{
    return t_pOwnQueue == this;
}

void CXQueue::ThreadProcInstance()
{
    t_pOwnQueue = this;
    SetThreadName(platform::CurrentThreadId(), m_szName.c_str());
    ApplyThreadPriority(m_ThreadPriority, m_szName);

    // The events stay until the thread has ended: the stop closes them after the wait.
    platform::Event* events[kEventCount];
    {
        std::lock_guard<std::mutex> guard(m_EventsLock);
        for (uint32_t i = 0; i < kEventCount; ++i)
            events[i] = m_hEvents[i].get();
    }

    const uint32_t started = CustomThreadStart();
    if (started != 0) {
        DIAG_LOG(kLogFeature, DL_ERROR, 0, "CustomeThreadStart failed in thread %s (ret is %u)", m_szName.c_str(),
                 started);
    } else {
        for (;;) {
            DIAG_LOG(kLogFeature, DL_DETAIL, 0, "m_EventTimeOut: %u, %s", GetEventTimeOut(), m_szName.c_str());
            uint32_t timeOut = GetEventTimeOut();
            const uint32_t waitMs = WaitMsFor(timeOut);
            SetEventTimeOut(timeOut);
            const uint32_t before = platform::TickCount32();
            const int result = platform::WaitForAnyEvent(events, kEventCount, waitMs);
            uint32_t event = EventWatchExit;
            if (result == platform::kWaitTimeout) {
                bool overlong = false;
                const uint32_t sleep = SleepAfterTimeout(timeOut, platform::TickCount32() - before, overlong);
                if (overlong) {
                    ReportAssert(kModule, __LINE__);
                    DIAG_LOG(kLogFeature, DL_ERROR, 0, "Thread wanted to sleep for %u ms...", timeOut);
                }
                if (sleep != 0)
                    platform::SleepMs(sleep);
                event = kTimeoutPseudoEvent;
            } else if (result >= 0 && result < static_cast<int>(kEventCount)) {
                event = static_cast<uint32_t>(result);
            }
            // Any other result is a failed wait: it ends the thread.
            if (QServiceEvent(event))
                break;
        }
    }
    t_pOwnQueue = nullptr;
    m_ThreadEnded.Set();
}

bool CXQueue::QServiceEvent(uint32_t event)
{
    if (event == EventWatchExit) {
        DIAG_LOG(kLogFeature, DL_INFO, 0, "Q-Exit: %u: (%s)", GetID() + 1, m_szName.c_str());
        MyResetEvent(EventWatchExit);
        return true;
    }
    {
        // A queue's own clock is read under its node lock (timers, messages).
        CCSLockGuard node(m_pcsObjects.load(std::memory_order_acquire), "CXQueue::QServiceEvent");
        UpdateClock();
    }
    if (event == EventMessageReady) {
        ResetMessageReady();
        while (PopAndProcess()) {
        }
    }
    {
        CCSLockGuard system(&GetGlobalLock(), "CXQueue::QServiceEvent");
        CCSLockGuard node(m_pcsObjects.load(std::memory_order_acquire), "CXQueue::QServiceEvent");
        RunPostedCalls();
        CustomEvents(event);
    }
    // A call posted after the list was taken may have had its wake-up reset
    // by the custom events: wake again so that it does not wait for other work.
    if (HasPostedCalls())
        MySetEvent(EventWakeup);
    if (m_bTickDeadline.load())
        SetEventTimeOut(ApplyTickDeadline(GetEventTimeOut(), m_TickDeadline.load(), platform::TickCount32()));
    return false;
}

void CXQueue::CustomEvents(uint32_t event)
{
    ServiceTimedList(GetCurrentTime(), true);
    CalculateTimeout();
    if (event == EventWakeup)
        MyResetEvent(EventWakeup);
}

void CXQueue::CalculateTimeout()
{
    if (m_pTimedList == nullptr) {
        SetEventTimeOut(kNoTimeout);
        return;
    }
    const uint32_t timeOut = TimeoutUntil(m_pTimedList->GetNextTime(), GetCurrentTime());
    if (timeOut == 0)
        ReportAssert(kModule, __LINE__);
    SetEventTimeOut(timeOut);
}

void CXQueue::SetTickDeadline(uint32_t ms)
{
    if (ms > 0) {
        m_TickDeadline.store(platform::TickCount32() + ms);
        m_bTickDeadline.store(true);
    } else {
        m_bTickDeadline.store(false);
        SetEventTimeOut(kNoTimeout);
    }
}

// ---- Calls posted from other threads ----------------------------------------------

bool CXQueue::PostCall(std::function<void()> call)
{
    if (!call) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    {
        // The stop sets "no thread" under this lock before it drops the list, so
        // a call is either refused here or dropped there, never left behind.
        std::lock_guard<std::mutex> guard(m_CallsLock);
        if (HasNoThread() || !IsThreadRunning())
            return false;
        m_PostedCalls.push_back(std::move(call));
    }
    MySetEvent(EventWakeup);
    return true;
}

CXQueue* CXQueue::FindRunningQueue(CXNode* node)
{
    for (CXNode* at = node; at != nullptr; at = at->GetParent()) {
        auto* queue = dynamic_cast<CXQueue*>(at);
        if (queue != nullptr && queue->IsThreadRunning() && !queue->HasNoThread())
            return queue;
    }
    return nullptr;
}

bool CXQueue::HasPostedCalls()
{
    std::lock_guard<std::mutex> guard(m_CallsLock);
    return !m_PostedCalls.empty();
}

void CXQueue::RunPostedCalls()
{
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> guard(m_CallsLock);
        calls.swap(m_PostedCalls);
    }
    // Outside the list's lock: a call may post again.
    for (std::function<void()>& call : calls) {
        try {
            call();
        } catch (...) {
            LogWithNodeInfo(0x400E, DL_DETAIL, false, "CXQueue::RunPostedCalls - caught exception from a posted call");
        }
        call = nullptr;
    }
}

void CXQueue::DropPostedCalls()
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_CallsLock);
        m_bNoThread.store(true, std::memory_order_release);
        dropped.swap(m_PostedCalls);
    }
    // Destroyed unlocked, should what they hold post or stop anything.
    if (!dropped.empty())
        DIAG_LOG(kLogFeature, DL_DETAIL, 0, "KillThreadAndEvents %s dropped %u posted calls", m_szName.c_str(),
                 static_cast<unsigned>(dropped.size()));
}

// ---- Stopping -----------------------------------------------------------------------

void CXQueue::KillThreadAndEvents()
{
    if (HasNoThread())
        return;
    if (t_pOwnQueue == this) {
        // The thread cannot wait for itself: it ends once the handler returns,
        // and whoever frees the node stops it properly then.
        ReportAssert(kModule, __LINE__);
        MySetEvent(EventWatchExit);
        return;
    }
    std::lock_guard<std::mutex> guard(m_ThreadLock);
    if (HasNoThread())
        return; // stopped meanwhile by another caller
    DIAG_LOG(kLogFeature, DL_DETAIL, 0, "KillThreadAndEvents %s, ID: %u", GetProductId().ToString().c_str(), GetID());
    MySetEvent(EventWatchExit);
    WaitForThreadAndCleanupEvents();
    {
        // Without a thread an item can no longer take itself out of the list:
        // a list kept over a restart would hold items freed meanwhile.
        CCSLockGuard node(GetLock(), "CXQueue::KillThreadAndEvents");
        ClearTimedList();
    }
    // Calls not run would run after the node has gone, or on a later thread
    // that no longer expects them.
    DropPostedCalls();
    m_MsgQ.FlushQ();
}

void CXQueue::WaitForThreadAndCleanupEvents()
{
    if (!IsThreadRunning()) {
        ReportAssert(kModule, __LINE__);
    } else {
        // The thread runs the node's own code: the node may not go while it
        // does, so the wait goes on, every overrun logged.
        const uint32_t configured = g_stopWaitStepMs.load();
        const uint32_t step = configured != 0 ? configured : kStopWaitStepMs;
        uint32_t retries = 0;
        while (!m_ThreadEnded.Wait(step)) {
            ++retries;
            DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
                     "WaitForThreadAndCleanupEvents: failed to end thread %ld: (%s) after 5 secs, ctr: %u, gle: %u",
                     static_cast<long>(GetID()) + 1, m_szName.c_str(), retries, 0u);
        }
        pthread_join(m_hThread, nullptr);
        m_hThread = pthread_t{};
        m_bHaveThread.store(false, std::memory_order_release);
    }
    std::lock_guard<std::mutex> events(m_EventsLock);
    for (uint32_t i = 0; i < kEventCount; ++i) {
        m_hEvents[i].reset();
        m_EventNames[i].clear();
    }
}

// ---- The timed list -------------------------------------------------------------------

void CXQueue::AddToTimedList(CXTNode* item, uint32_t dueTime)
{
    if (item == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (HasNoThread())
        return;
    if (item == m_pTimedList || item->GetNextInTime() != nullptr || item->GetPrevInTime() != nullptr) {
        // Already listed: inserting it again would tie the list into a loop.
        ReportAssert(kModule, __LINE__);
        RemoveFromTimedList(item, false);
    }
    item->SetNextTime(dueTime);
    if (dueTime == 0)
        return; // an item without a due time is not listed

    CXTNode* previous = nullptr;
    CXTNode* next = m_pTimedList;
    // Before the first item that is due later: equal times keep their order of insertion.
    while (next != nullptr && !IsLater(dueTime, next->GetNextTime())) {
        if (next == item) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        previous = next;
        next = next->GetNextInTime();
    }
    item->SetPrevInTime(previous);
    item->SetNextInTime(next);
    if (previous != nullptr)
        previous->SetNextInTime(item);
    else
        m_pTimedList = item;
    if (next != nullptr)
        next->SetPrevInTime(item);
    MySetEvent(EventWakeup);
}

bool CXQueue::RemoveFromTimedList(CXTNode* item, bool wake)
{
    if (item == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (HasNoThread())
        return false;
    bool changed = false;
    CXTNode* previous = item->GetPrevInTime();
    CXTNode* next = item->GetNextInTime();
    if (previous != nullptr) {
        previous->SetNextInTime(next);
        changed = true;
    } else if (m_pTimedList == item) {
        m_pTimedList = next;
        changed = true;
    }
    if (next != nullptr) {
        next->SetPrevInTime(previous);
        changed = true;
    }
    item->ClearTimeLinks();
    if (wake && IsThreadRunning())
        MySetEvent(EventWakeup);
    return changed;
}

void CXQueue::ClearTimedList()
{
    if (HasNoThread()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    while (m_pTimedList != nullptr) {
        CXTNode* head = m_pTimedList;
        RemoveFromTimedList(head, true);
        if (m_pTimedList == head) {
            // Links that do not let go of the item: drop the list rather than loop.
            ReportAssert(kModule, __LINE__);
            m_pTimedList = nullptr;
        }
    }
}

void CXQueue::ServiceTimedList(uint32_t now, bool wake)
{
    if (HasNoThread()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    while (m_pTimedList != nullptr) {
        CXTNode* head = m_pTimedList;
        const uint32_t due = head->GetNextTime();
        if (static_cast<int32_t>(now - due) < 0) {
            head->SetNextTimeUp(due - now);
            return;
        }
        RemoveFromTimedList(head, wake);
        // Status bit 0 holds the items back; a node without a status word (all ones) does not.
        const uint32_t status = GetNodeStatus();
        if (status != 0xFFFFFFFF && (status & 1) != 0)
            continue;
        if (head->TimeUp(due))
            return;
    }
}

void SetScheduleItemTraceQuery(ScheduleItemTraceQuery query)
{
    g_scheduleItemTrace.store(query);
}

void CXQueue::TraceTheList()
{
    constexpr uint32_t feature = DF_SCHEDULER | 0x200000;
    if (!DiagShouldLog(feature, DL_DETAIL))
        return;
    CCSLockGuard guard(GetLock(), "CXQueue::TraceTheList");
    const uint32_t now = GetCurrentTime();
    DiagLog(feature, DL_DETAIL, 0, "\x1b" "38m" "TraceTheList() time is now %X", now);
    if (m_pTimedList == nullptr) {
        DiagLog(feature, DL_DETAIL, 0, "\x1b" "38m" "CXQueue::TraceTheList() list is empty");
        return;
    }
    const ScheduleItemTraceQuery scheduleFacts = g_scheduleItemTrace.load();
    for (CXTNode* item = m_pTimedList; item != nullptr; item = item->GetNextInTime()) {
        std::string executeTime;
        uint32_t timeOfDay = 0;
        if (scheduleFacts != nullptr && scheduleFacts(item, executeTime, timeOfDay))
            DiagLog(feature, DL_DETAIL, 0, "\x1b" "38m" "ExecuteTime_RealT: %s TimeOfDay.W: %u", executeTime.c_str(),
                    timeOfDay);
        const uint32_t due = item->GetNextTime();
        const int32_t ahead = static_cast<int32_t>(due - now);
        const bool toGo = ahead >= 0;
        const uint32_t distance = toGo ? static_cast<uint32_t>(ahead) : 0u - static_cast<uint32_t>(ahead);
        const char* unit;
        uint32_t amount;
        if (distance < 60) {
            unit = toGo ? "seconds to go " : "seconds ago   ";
            amount = distance;
        } else if (distance < 3600) {
            unit = toGo ? "minutes to go " : "minutes ago   ";
            amount = distance / 60;
        } else {
            unit = toGo ? "hours to go   " : "hours ago     ";
            amount = distance / 3600;
        }
        DiagLog(feature, DL_DETAIL, 0, "\x1b" "38m" "\titem time %X %2u %s- %s", due, amount, unit,
                             item->GetNameAtAddress().c_str());
    }
}

#include "foundation/Observer.h"

#include <mutex>

#include "foundation/Diagnostics.h"
#include "foundation/InstalledService.h"
#include "foundation/ObserverNotification.h"
#include "platform/Event.h"
#include "platform/Thread.h"

namespace {
constexpr const char* kModule = "Observer.cpp";
constexpr uint32_t kNotifyWaitMs = 20000;
constexpr unsigned kInvalidHandle = 6; // ERROR_INVALID_HANDLE

std::atomic<uint32_t> m_dwMainThreadID{0};

// "Event Notify Processed": auto-reset, not set. Made by the first observer and
// kept to the end of the process, so a late notifier never finds it freed.
std::atomic<platform::Event*> g_pNotifyProcessed{nullptr};
std::once_flag g_notifyProcessedOnce;

ObserverNotificationCode Words(uint32_t low, uint32_t high) { return (static_cast<uint64_t>(high) << 32) | low; }
} // namespace

CObserver::CObserver()
{
    std::call_once(g_notifyProcessedOnce, [] {
        g_pNotifyProcessed.store(new platform::Event(false, false), std::memory_order_release);
    });
    // Built before any observer, so destroyed after every observer that lives
    // until the exit handlers.
    (void)GetObserverNotification();
}

CObserver::~CObserver()
{
    // An observer that is destroyed while registered would be called by the pump
    // after it has gone: flag the wrong use and take it out.
    CObserverNotification& registry = GetObserverNotification();
    if (registry.IsRegistered(this)) {
        ReportAssert(kModule, __LINE__);
        registry.Unregister(this);
    }
}

bool CObserver::Notify(uint32_t low, uint32_t high, void* payload)
{
    if (low != 0 || high != 0)
        ObserverNotify(low, high, payload);
    return false;
}

void CObserver::ObserverNotify(uint32_t /*low*/, uint32_t /*high*/, void* /*payload*/)
{
    // No window work here. A language change is not recorded as pending: nothing
    // in the base would clear it, and the pump would then report work forever.
}

void CObserver::AddPendingCodes(uint32_t low, uint32_t high)
{
    if (low == 0 && high == 0)
        m_Pending.store(0, std::memory_order_release);
    else {
        m_Pending.fetch_or(Words(low, high), std::memory_order_acq_rel);
        // After the codes are in place, so that a pump that wakes finds them.
        GetObserverNotification().NotePending();
    }
}

void CObserver::ClearPendingCodes(uint32_t low, uint32_t high)
{
    m_Pending.fetch_and(~Words(low, high), std::memory_order_acq_rel);
}

bool CObserver::TakePendingCodes(uint32_t low, uint32_t high)
{
    const uint64_t mask = Words(low, high);
    // Clearing bits that are not pending changes nothing, so one atomic step
    // both tests and takes.
    const uint64_t before = m_Pending.fetch_and(~mask, std::memory_order_acq_rel);
    return (before & mask) != 0;
}

intptr_t CObserver::OnNotifyMessage(uint32_t codes, void* payload)
{
    if (codes == 0)
        return 1;
    ObserverNotify(codes, 0, payload);
    if (m_bOwnsPayloads && payload != nullptr)
        delete static_cast<std::vector<CXNode*>*>(payload);
    return 1;
}

namespace {
InstalledRecord<ObservedNodeServices> g_NodeServices;
} // namespace

void SetObservedNodeServices(const ObservedNodeServices& services)
{
    g_NodeServices.Set(services);
}

void CObserver::AttachNodeToObserver(CXNode* node)
{
    const ObservedNodeServices* nodes = g_NodeServices.Find();
    if (node == nullptr || nodes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_csNotify.Lock("CObserver::AttachNodeToObserver", -1);
    const uint64_t serial = nodes->serialOf(node);
    bool known = false;
    for (size_t i = 0; i < m_AttachedNodes.size(); ++i) {
        if (m_AttachedNodes[i] == node && m_AttachedSerials[i] == serial)
            known = true;
    }
    if (!known) {
        m_AttachedNodes.push_back(node);
        m_AttachedSerials.push_back(serial);
        nodes->attach(node, this);
    }
    m_csNotify.Unlock();
}

void CObserver::DetachFromAllNodes()
{
    const ObservedNodeServices* nodes = g_NodeServices.Find();
    CExLock* global = GetGlobalSystemLock();
    if (nodes == nullptr || global == nullptr) {
        // Nothing can have been attached.
        return;
    }
    // The global system lock keeps a node that passes the check alive until it
    // is detached (it comes before the observer's own lock, as everywhere).
    CExLock& objectRefs = *global;
    objectRefs.Lock("CObserver::DetachFromAllNodes", -1);
    m_csNotify.Lock("CObserver::DetachFromAllNodes", -1);
    for (size_t i = 0; i < m_AttachedNodes.size(); ++i) {
        CXNode* node = m_AttachedNodes[i];
        if (nodes->isAlive(node, m_AttachedSerials[i]))
            nodes->detach(node, this);
    }
    m_AttachedNodes.clear();
    m_AttachedSerials.clear();
    m_csNotify.Unlock();
    objectRefs.Unlock();
}

void SetMainThreadID(uint32_t threadId)
{
    m_dwMainThreadID.store(threadId, std::memory_order_release);
}

uint32_t GetMainThreadID()
{
    return m_dwMainThreadID.load(std::memory_order_acquire);
}

void WaitForNotifyToBeProcessed()
{
    DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "WaitForNotifyToBeProcessed - m_dwMainThreadID(%u) =!= (%u)dwCurrentThreadID",
             static_cast<unsigned>(GetMainThreadID()), static_cast<unsigned>(platform::CurrentThreadId()));
    platform::Event* event = g_pNotifyProcessed.load(std::memory_order_acquire);
    if (event == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (event->Wait(kNotifyWaitMs))
        DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "WaitForNotifyToBeProcessed - Signalled!");
    else
        DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "WaitForNotifyToBeProcessed - WARNING - Event not signalled!");
}

void SignalNotifyProcessed()
{
    const uint32_t current = platform::CurrentThreadId();
    DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "SignalNotifyProcessed - m_dwMainThreadID(%u) =!= (%u)dwCurrentThreadID",
             static_cast<unsigned>(GetMainThreadID()), static_cast<unsigned>(current));
    if (current != GetMainThreadID())
        return;
    platform::Event* event = g_pNotifyProcessed.load(std::memory_order_acquire);
    if (event == nullptr) {
        // Before the first observer there is no event to set (an invalid handle).
        DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "SignalNotifyProcessed - SetEvent failure - gle: %u", kInvalidHandle);
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Setting our own event cannot fail; the line keeps its error word, 0.
    event->Set();
    DIAG_LOG(kNotifyFeature, DL_DETAIL, 0, "SignalNotifyProcessed - SetEvent - gle: %u", 0u);
}

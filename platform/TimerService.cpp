#include "platform/TimerService.h"

#include <atomic>
#include <chrono>

#include "platform/Thread.h"
#include "platform/Tick.h"

namespace platform {

TimerService::TimerService()
{
    // Started last, once every member it reads is made.
    m_thread = std::thread([this] { Run(); });
}

TimerService::~TimerService()
{
    // The cancelled callbacks are destroyed unlocked, should what they hold call the service.
    decltype(m_pending) cancelled;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        cancelled.swap(m_pending);
        m_dueOf.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

TimerId TimerService::Start(uint32_t delayMs, std::function<void()> callback)
{
    const uint64_t due = TickCount64() + delayMs;
    TimerId id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = ++m_lastId;
        m_pending.emplace(std::pair(due, id), std::move(callback));
        m_dueOf.emplace(id, due);
    }
    m_changed.notify_all();
    return id;
}

bool TimerService::Cancel(TimerId id)
{
    decltype(m_pending)::node_type cancelled; // destroyed after the lock is released
    std::lock_guard lock(m_mutex);
    const auto found = m_dueOf.find(id);
    if (found == m_dueOf.end())
        return false;
    cancelled = m_pending.extract(std::pair(found->second, id));
    m_dueOf.erase(found);
    return true;
}

void TimerService::Run()
{
    NameThread(CurrentThreadId(), "timer_service");
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_pending.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto first = m_pending.begin();
        const uint64_t now = TickCount64();
        if (first->first.first > now) {
            // Woken early by a new or cancelled timer, the loop looks again.
            m_changed.wait_for(lock, std::chrono::milliseconds(first->first.first - now));
            continue;
        }
        std::function<void()> callback = std::move(first->second);
        m_dueOf.erase(first->first.second);
        m_pending.erase(first);
        // Unlocked, so that the callback may start and cancel timers.
        lock.unlock();
        callback();
        callback = nullptr;
        lock.lock();
    }
}

namespace {
std::atomic<ITimerService*> g_installed{nullptr};
} // namespace

ITimerService& GetTimerService()
{
    if (ITimerService* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static TimerService defaultService;
    return defaultService;
}

void SetTimerService(ITimerService* service) { g_installed.store(service, std::memory_order_release); }

} // namespace platform

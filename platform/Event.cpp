#include "platform/Event.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace platform {

namespace {
// One lock for every event keeps a wait on several events free of lost wake-ups.
std::mutex& EventsLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

Event::~Event() = default;

void Event::Set()
{
    std::lock_guard<std::mutex> guard(EventsLock());
    m_set = true;
    for (Waiter* w : m_waiters)
        w->cv.notify_all();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> guard(EventsLock());
    m_set = false;
}

bool Event::Wait(uint32_t timeoutMs)
{
    Event* self = this;
    return WaitForAnyEvent(&self, 1, timeoutMs) == 0;
}

int WaitForAnyEvent(Event* const* events, size_t count, uint32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const bool infinite = timeoutMs == kInfinite;
    const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);

    std::unique_lock<std::mutex> lock(EventsLock());
    Event::Waiter waiter;
    bool registered = false;
    int result = kWaitTimeout;
    for (;;) {
        for (size_t i = 0; i < count; ++i) {
            if (events[i]->m_set) {
                if (!events[i]->m_manualReset)
                    events[i]->m_set = false;
                result = static_cast<int>(i);
                break;
            }
        }
        if (result != kWaitTimeout)
            break;
        if (!infinite && Clock::now() >= deadline)
            break;
        if (!registered) {
            for (size_t i = 0; i < count; ++i)
                events[i]->m_waiters.push_back(&waiter);
            registered = true;
        }
        if (infinite)
            waiter.cv.wait(lock);
        else
            waiter.cv.wait_until(lock, deadline);
    }
    if (registered) {
        for (size_t i = 0; i < count; ++i) {
            auto& ws = events[i]->m_waiters;
            ws.erase(std::remove(ws.begin(), ws.end(), &waiter), ws.end());
        }
    }
    return result;
}

} // namespace platform

#pragma once
// Installs, while it lives, one-shot timers that run only when the test moves
// their time on: Advance runs, on the test's thread, every timer that falls due,
// in due order, each at its own moment, so a callback that starts a timer again
// sees it run within the same Advance when it falls due there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/TimerService.h"

class ManualTimers final : public platform::ITimerService {
public:
    ManualTimers() { platform::SetTimerService(this); }
    ~ManualTimers() override { platform::SetTimerService(nullptr); }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    platform::TimerId Start(uint32_t delayMs, std::function<void()> callback) override
    {
        std::lock_guard lock(m_mutex);
        const platform::TimerId id = ++m_lastId;
        m_pending.emplace(id, Timer{m_now + delayMs, std::move(callback)});
        return id;
    }

    bool Cancel(platform::TimerId id) override
    {
        decltype(m_pending)::node_type cancelled; // destroyed after the lock is released
        std::lock_guard lock(m_mutex);
        cancelled = m_pending.extract(id);
        return !cancelled.empty();
    }

    void Advance(uint64_t ms)
    {
        std::unique_lock lock(m_mutex);
        const uint64_t until = m_now + ms;
        for (;;) {
            auto next = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (it->second.due <= until && (next == m_pending.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_pending.end())
                break;
            m_now = next->second.due;
            std::function<void()> callback = std::move(next->second.callback);
            m_pending.erase(next);
            lock.unlock();
            callback();
            callback = nullptr;
            lock.lock();
        }
        m_now = until;
    }

    size_t PendingCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

private:
    struct Timer {
        uint64_t due;
        std::function<void()> callback;
    };
    mutable std::mutex m_mutex;
    std::map<platform::TimerId, Timer> m_pending; // by id, so equal due times run in start order
    platform::TimerId m_lastId = 0;
    uint64_t m_now = 0;
};

#pragma once
// One-shot timers, in place of the Windows multimedia one-shot timers: a callback
// runs once, a delay after it was started, unless it is cancelled first. The
// code reaches them through GetTimerService(), so tests install timers that run
// when the test moves time on instead of waiting.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {

using TimerId = uint64_t; // 0 is never the id of a timer

class ITimerService {
public:
    virtual ~ITimerService() = default;
    // Runs the callback once, delayMs after now. Callbacks may start and cancel timers.
    virtual TimerId Start(uint32_t delayMs, std::function<void()> callback) = 0;
    // True when the timer was pending and now never runs; false when it has run
    // or is running, was cancelled already, or is unknown.
    virtual bool Cancel(TimerId id) = 0;
};

// Runs the callbacks on a thread of its own, in order of due time (TickCount64).
// Destruction cancels the pending timers and waits for a running callback, so
// none runs after it; a callback must not destroy its own service.
class TimerService final : public ITimerService {
public:
    TimerService();
    ~TimerService() override;
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    TimerId Start(uint32_t delayMs, std::function<void()> callback) override;
    bool Cancel(TimerId id) override;

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Keyed by due tick, then id, so timers due at the same tick run in start order.
    std::map<std::pair<uint64_t, TimerId>, std::function<void()>> m_pending;
    std::unordered_map<TimerId, uint64_t> m_dueOf;
    TimerId m_lastId = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

// The installed service, else the process-wide TimerService (made on first use).
ITimerService& GetTimerService();
// Installs a service in place of the default; null goes back to the default.
// The service must outlive its installation.
void SetTimerService(ITimerService* service);

} // namespace platform

#pragma once
// Auto-reset and manual-reset events, and a wait on several of them with a
// time-out, in the manner of the Windows event objects the model threads use.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;
// Result of a wait that timed out (the Windows WAIT_TIMEOUT value).
constexpr int kWaitTimeout = 258;

class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was set within the time-out; an auto-reset event is reset by the wait.
    bool Wait(uint32_t timeoutMs);

private:
    friend int WaitForAnyEvent(Event* const* events, size_t count, uint32_t timeoutMs);
    struct Waiter {
        std::condition_variable cv;
    };
    bool m_manualReset;
    bool m_set;
    std::vector<Waiter*> m_waiters;
};

// Waits until one of the events is set and returns the lowest index of a set
// event (resetting it when it is auto-reset), or kWaitTimeout.
int WaitForAnyEvent(Event* const* events, size_t count, uint32_t timeoutMs);

} // namespace platform

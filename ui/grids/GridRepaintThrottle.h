#pragma once
// The one way the grid asks for a repaint: requests closer together than three
// paint durations (100 to 500 ms) are merged into one timer-driven paint, and a
// full repaint asked in between is not lost. Qt-free: the window gives it the
// paint, its timer and the tick source, which tests replace.
#include <cstdint>
#include <functional>

class GridRepaintThrottle {
public:
    struct Hooks {
        std::function<void(bool full)> paint;
        std::function<void(int32_t delayMs)> startTimer;
        std::function<void()> killTimer;
        // Milliseconds of a monotonic clock; the platform tick when empty.
        std::function<uint64_t()> ticks;
    };

    static constexpr int32_t kMinDelayMs = 100;
    static constexpr int32_t kMaxDelayMs = 500;

    explicit GridRepaintThrottle(Hooks hooks);

    void Request(bool full);
    // The timer fired.
    void OnTimer();
    // Every paint, throttled or direct, reports its duration as it ends.
    void PaintDone(uint64_t durationMs);

    int32_t DelayMs() const;
    bool TimerArmed() const { return m_timerArmed; }
    bool FullPending() const { return m_fullPending; }

private:
    uint64_t Now() const;
    void PaintPending();

    Hooks m_hooks;
    uint64_t m_lastDurationMs = 0;
    uint64_t m_lastPaintEnd = 0;
    bool m_fullPending = false;
    bool m_timerArmed = false;
};

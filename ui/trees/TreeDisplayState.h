#pragma once
// The display state that every project tree shares: the blink phase, which
// the frame's one-second timer toggles so that some marks alternate, and the
// wide-indent flag, set while the trees show the upload comparison. The frame
// sets both; the trees read them when they paint. Main thread.
#include <atomic>

class CTreeDisplayState {
public:
    static bool GetBlinkPhase() { return s_blinkPhase.load(std::memory_order_relaxed); }
    static void SetBlinkPhase(bool on) { s_blinkPhase.store(on, std::memory_order_relaxed); }
    static bool IsWideIndent() { return s_wideIndent.load(std::memory_order_relaxed); }
    static void SetWideIndent(bool on) { s_wideIndent.store(on, std::memory_order_relaxed); }

private:
    static std::atomic<bool> s_blinkPhase;
    static std::atomic<bool> s_wideIndent;
};

#pragma once
// Keeps the tick of the last keyboard or mouse input of the application's
// windows, for the access-level time-out's input check, and tells of the
// events after which command states may have changed.

#include <QObject>

#include <functional>

#include "ui/shell/FrameTimerWork.h"

class CInputTickFilter final : public QObject, public ILastInputClock {
public:
    CInputTickFilter();
    uint32_t LastInputTick() override { return m_LastTick; }
    // Called on input, focus and activation changes, drops, clipboard
    // changes, and calls and socket activity that reach the main thread;
    // never on timer ticks or painting. Empty: nothing is called.
    void SetActivityHook(std::function<void()> hook) { m_Activity = std::move(hook); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    uint32_t m_LastTick;
    std::function<void()> m_Activity;
};

#pragma once
// The frame window's timers on Qt: one repeating QTimer per id, each tick
// handed to the frame's timer work on the main thread.
#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QTimer>

#include "ui/shell/FrameTimerControl.h"

class CFrameTimers final : public IFrameTimerControl {
public:
    explicit CFrameTimers(QObject* owner, std::function<void(uint32_t)> onTimer)
        : m_pOwner(owner), m_OnTimer(std::move(onTimer))
    {
    }

    bool Start(uint32_t id, uint32_t milliseconds) override;
    void Stop(uint32_t id) override;
    void StopAll();
    bool IsActive(uint32_t id) const;
    int Interval(uint32_t id) const;

private:
    QObject* m_pOwner;
    std::function<void(uint32_t)> m_OnTimer;
    std::map<uint32_t, std::unique_ptr<QTimer>> m_Timers;
};

#pragma once
// Keeps the tick of the last keyboard or mouse input of the application's
// windows, for the access-level time-out's input check.

#include <QObject>

#include "ui/shell/FrameTimerWork.h"

class CInputTickFilter final : public QObject, public ILastInputClock {
public:
    CInputTickFilter();
    uint32_t LastInputTick() override { return m_LastTick; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    uint32_t m_LastTick;
};

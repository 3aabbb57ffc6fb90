#pragma once
// The frame window's timers by id, as the frame's logic starts and stops them.
#include <cstdint>

class IFrameTimerControl {
public:
    virtual ~IFrameTimerControl() = default;
    // Starts or restarts the timer; false when it could not be made.
    virtual bool Start(uint32_t id, uint32_t milliseconds) = 0;
    virtual void Stop(uint32_t id) = 0;
};

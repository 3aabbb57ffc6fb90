#pragma once
// The one-shot timer that spaces a picker's writes: the pane model starts it
// and is told when it fires (OnTimer with the id). The window gives it a
// Qt timer; tests fire it by hand.
#include <cstdint>

class IPickerApplyTimer {
public:
    virtual ~IPickerApplyTimer() = default;
    virtual void Start(uint32_t id, uint32_t milliseconds) = 0;
    virtual void Kill(uint32_t id) = 0;
};

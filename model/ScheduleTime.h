#pragma once
// One 16-byte point of a colour-and-intensity curve, as it lies in the field's
// data: a time word, a kind, a minutes value and a colour, multi-byte values in
// network byte order.
#include <cstdint>

#include "foundation/ColourValue.h"
#include "foundation/NetValues.h"

class ScheduleTime {
public:
    // Kinds of the minutes value: a clock time, or an offset from dawn or dusk.
    enum Kind : uint8_t { Clock = 0, FromDawn = 1, FromDusk = 2 };

    ScheduleTime() = default;
    ScheduleTime(uint16_t minutes, uint8_t kind, uint32_t time, const ColourValue& colour);

    uint32_t GetTime() const { return m_Time.Get(); }
    uint8_t GetKind() const { return m_Kind; }
    uint16_t GetStoredMinutes() const { return m_Minutes.Get(); }
    const ColourValue& GetColour() const { return m_Colour; }

    // Minutes since midnight: the stored minutes, moved by today's dawn or dusk
    // for those kinds; 0 for an unknown kind.
    uint32_t GetMinutes() const;

private:
    NetU32 m_Time;
    uint8_t m_Kind = Clock;
    uint8_t m_Reserved = 0;
    NetU16 m_Minutes;
    ColourValue m_Colour;
};

static_assert(sizeof(ScheduleTime) == 16, "the 16-byte point record of the field's data");
